// The port of a card or of the processor that a point reads or drives, and the rule that such
// a source serves one point. Modbus register points have no source in this sense: each point
// is its own register, whatever register kind it shares with others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"

namespace vyl::points {

struct PointSource {
    std::uint8_t slot = 0;  // 1-15, 16 for the processor card
    std::uint8_t port = 0;  // port index on the card
    friend bool operator==(const PointSource&, const PointSource&) = default;
};

// The source of a point the hardware gives a type (not a register) on a port its card has;
// nothing for an unused point, a register, or a slot or port byte that names no port.
std::optional<PointSource> HardwareSourceOf(ConstRecordRef point, const ConfigImage& image);

// "Slot 3: Port 5" or "CPU: Port 2", as the point dialogs' captions name a source.
std::string SourceName(const PointSource& source);

// What the source is, by the type it gives a point: "Digital", "RF VSWR", "Audio Monitor".
std::string_view SourceKind(std::uint8_t pointType);

// "Point 7", "Points 7, 18 and 29", "Points 7, 18, 29 and 2 more" (point indices, in order).
std::string PointNumbers(const std::vector<std::size_t>& points);

}  // namespace vyl::points
