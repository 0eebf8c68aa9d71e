// The card window's text: two header lines and one line per listed port, each 120 characters
// with in-band colour markers. The window draws it; vylctl prints it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hardware/Ports.h"

namespace vyl::hardware {

inline constexpr std::size_t kListingWidth = 120;

// Marker characters: each ends the run before it and sets the colour of the run after it.
namespace marker {
inline constexpr char Red = '<';
inline constexpr char Green = '>';
inline constexpr char Yellow = '@';
inline constexpr char Cyan = '^';
}  // namespace marker
inline constexpr std::string_view kCardWindowMarkers = "<>@^";

// Header line 1 of a card window, padded to 120; header line 2 is blank.
std::string CardHeaderLine(std::uint8_t card);
// The line of one port, with its markers, padded (or cut) to 120 characters.
std::string CardPortLine(std::uint8_t card, const SlotPorts& ports, std::size_t portIndex);
// Both header lines, then one line per listed port.
std::vector<std::string> CardWindowLines(std::uint8_t card, const SlotPorts& ports);

// A listed output port whose type bits hold 2 or 3 is a standard output; the card window
// clears those bits in the ports it edits.
void ClearInvalidOutputTypes(std::uint8_t card, SlotPorts& ports);

// A time as the listing shows it: the value (x 10 when in 10 ms steps) and its unit, "1000 msec"
// or "5 sec"; its column starts under its heading.
std::string ListingTime(std::uint32_t value, bool inSeconds);

// A line without its markers.
std::string StripMarkers(std::string_view line, std::string_view markers = kCardWindowMarkers);

struct ColourRun {
    // The marker that starts the run; 0 for the run at the start of the line.
    char marker;
    std::string text;
};
// Splits a line at its markers (the points window uses its own marker set).
std::vector<ColourRun> SplitColourRuns(std::string_view line,
                                       std::string_view markers = kCardWindowMarkers);

}  // namespace vyl::hardware
