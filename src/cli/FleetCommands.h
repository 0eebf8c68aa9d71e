// "vylctl fleet": write, verify or read every unit of a fleet file at once, or check their
// data files.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace vyl::cli {

inline constexpr std::string_view kFleetUsage =
    "fleet write|verify|read|check FLEET.csv [--verify] [--into DIR] [--jobs N] [--json OUT] "
    "[--strict]";

// `terminal`: `out` is the user's terminal, where one line per unit is redrawn in place.
int RunFleet(std::span<const std::string> args, std::ostream& out, std::ostream& err,
             bool terminal);

}  // namespace vyl::cli
