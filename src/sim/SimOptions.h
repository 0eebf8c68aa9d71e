// vyl-unit-sim's command line: one unit on a data file, or several named units each keeping
// its files in one folder, on pseudo-terminals or on TCP ports.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/Unit.h"

namespace vyl::sim {

// The most units one process serves: each holds a thread and two descriptors.
inline constexpr std::size_t kMaxUnits = 1000;

struct ListenAddress {
    std::string host = "127.0.0.1";  // a dotted IPv4 address
    int port = 0;                    // 0: the system picks a free port for each unit
};

struct UnitPlan {
    std::string name;  // "unit01"; empty for the single unit of --image
    UnitOptions options;
    std::string imagePath;
    std::string voicesPath;  // empty: the voices are held in memory only
    // Written at start with the New Database content when the image file is missing.
    bool createImage = false;
    std::optional<ListenAddress> listen;  // this unit's own port; none: a pseudo-terminal
};

struct SimPlan {
    bool help = false;
    bool version = false;
    // The folder of --image-dir (made when missing); empty in the single-unit form.
    std::string imageDir;
    std::vector<UnitPlan> units;
};

struct ParsedArguments {
    std::optional<SimPlan> plan;
    std::string error;  // usage error when there is no plan
};

ParsedArguments ParseArguments(const std::vector<std::string>& args);

// The name of unit `index` (from 0) of `count`: "unit" and the number, zero-padded to the
// width of `count` and at least two digits, so that the names sort in their order.
std::string UnitName(std::size_t index, std::size_t count);

std::string HelpText();

}  // namespace vyl::sim
