/*
 * Builds the fixed-width text of a card window: a header line for the card type, a blank line,
 * then one line per port, each 120 characters. Each port line starts with its right-aligned
 * number, and a card-specific helper appends the port's fields from its mode, option and time-unit
 * bits. Marker characters are interleaved as colour switches, and padTo places fields by counting
 * only the characters that are shown. StripMarkers and SplitColourRuns read a finished line back
 * as plain text or as coloured runs.
 */
#include "hardware/HardwareListing.h"

#include <algorithm>
#include <array>

namespace vyl::hardware {

namespace {

// resize counts marker characters too, so a line that carries markers shows fewer than 120
// characters; a longer line is cut.
std::string padded(std::string line) {
    line.resize(kListingWidth, ' ');
    return line;
}

// Indexed by the mode's type bits; each entry is 10 characters, so the debounce column always
// starts at the same place.
constexpr std::array<std::string_view, 4> kDigitalTypes = {"DIGITAL   ", "WATCHDOG  ", "INTERVAL  ",
                                                           "TOTALIZER "};

// Indexed by SensorOf's code. The three 13-character Sinclair entries get an 8-character wattage
// from rfLine, which makes 21, the same width as the other entries.
constexpr std::array<std::string_view, 8> kSensorTexts = {
    "CELWAVE       500W   ", "DECIBEL      1000W   ", "SINCLAIR 206 ",
    "SINCLAIR 306 ",         "SINCLAIR 406 ",         "ZETRON        100W   ",
    "ZETRON        400W   ", "DECIBEL       350W   ",
};

// Where the values start, as the header's words say: "DEBOUNCE" and "INPUT TYPE" on the
// digital card, "INTERVAL" on the output cards; and the columns without a heading, at the
// same place on every line, so that nothing shifts with a value's width or an option left out.
namespace column {
inline constexpr std::size_t Debounce = 24;
inline constexpr std::size_t InputType = 36;
inline constexpr std::size_t DigitalDetail = 53;
inline constexpr std::size_t Interval = 22;
inline constexpr std::size_t ResetOnPowerUp = 35;
inline constexpr std::size_t OffState = 56;
}  // namespace column

// Pads the line with spaces up to a column of the shown text, in which markers take no room.
void padTo(std::string& l, std::size_t column) {
    const auto markers = static_cast<std::size_t>(std::count_if(l.begin(), l.end(), [](char c) {
        return kCardWindowMarkers.find(c) != std::string_view::npos;
    }));
    const std::size_t shown = l.size() - markers;
    if (shown < column) {
        l.append(column - shown, ' ');
    }
}

void digitalLine(std::string& l, const PortEdit& p, std::size_t portIndex) {
    const std::uint8_t type = p.portMode & digital::kTypeMask;
    l += "  ";
    l += kDigitalTypes[type];
    padTo(l, column::Debounce);
    l += marker::Green;
    l += ListingTime(p.debounce, (p.timeUnits & units::kDebounceSec) != 0);
    padTo(l, column::InputType);
    l += marker::Cyan;
    const bool inverted = (p.portMode & digital::kInverted) != 0;
    // Digital and interval inputs show their contact sense. Watchdog and totalizer inputs show the
    // edge they count, and the both-edges bit takes priority over inversion.
    if (type == digital::Digital || type == digital::Interval) {
        l += inverted ? "Normally Closed" : "Normally Open";
    } else if ((p.portMode & digital::kBothEdges) != 0) {
        l += "Both";
    } else {
        l += inverted ? "High to Low" : "Low to High";
    }
    padTo(l, column::DigitalDetail);
    l += marker::Yellow;
    if (type == digital::Watchdog) {
        l += ListingTime(p.interval, (p.timeUnits & units::kIntervalSec) != 0) + " Timer";
    } else if (type == digital::Interval) {
        l += (p.timeUnits & units::kIntervalMin) != 0 ? ".01 min resolution" : ".01 sec resolution";
    } else if (type == digital::Totalizer && (portIndex == 14 || portIndex == 15) &&
               (p.portOptions & 0x01) != 0) {
        l += portIndex == 14 ? "Reset by input 13" : "Reset by input 14";
    }
    l += marker::Cyan;
}

void analogLine(std::string& l, const PortEdit& p, std::size_t portIndex) {
    l += "  ";
    // Port indices 8 to 10 have fixed labels. In every case the type and range parts together are
    // 31 shown characters wide: for example, "+VOLTAGE" (8) plus 23, or "ANALOG      " (12) plus
    // 19. This keeps the enable column aligned.
    switch (portIndex) {
        case 8:
            l += "+VOLTAGE";
            l += marker::Green;
            l += "    0 to 20 VOLTS      ";
            break;
        case 9:
            l += "+CURRENT";
            l += marker::Green;
            l += std::string(23, ' ');
            break;
        case 10:
            l += "-VOLTAGE";
            l += marker::Green;
            l += "    -30 to -60 VOLTS   ";
            break;
        default:
            l += "ANALOG      ";
            l += marker::Green;
            l += p.portMode == 1 ? "0 to 10 VOLTS      " : "0 to 5 VOLTS       ";
            break;
    }
    l += marker::Yellow;
    // Option values above 2 leave the enable column blank.
    switch (p.portOptions) {
        case 0:
            l += "ALWAYS ON  ";
            break;
        case 1:
            l += "ENABLE 1  ";
            break;
        case 2:
            l += "ENABLE 2  ";
            break;
        default:
            break;
    }
    l += marker::Cyan;
}

void rfLine(std::string& l, const SlotPorts& ports, std::size_t portIndex) {
    l += "  ";
    // Ports from kRfPowerInputs onward list VSWR readings, numbered from 0 again. That branch
    // returns before adding any colour marker.
    if (portIndex >= kRfPowerInputs) {
        l += "VSWR     ";
        l += ">   ";
        l += VswrListingText(ports, portIndex - kRfPowerInputs);
        return;
    }
    const PortEdit& p = ports[portIndex];
    l += "RF POWER    ";
    l += marker::Green;
    const std::uint8_t code = SensorOf(p.portMode);
    l += kSensorTexts[code];
    if (IsSinclair(code)) {
        l += p.timeUnits != 0 ? " 990W   " : "  20W   ";
    }
    l += marker::Yellow;
    l += p.portOptions != 0 ? "ENABLE WITH PTT  " : "ALWAYS ENABLED   ";
    l += marker::Cyan;
}

void processorLine(std::string& l, std::size_t portIndex) {
    static constexpr std::array<std::string_view, 3> kInputs = {"POWER SUPPLY ", "TEMPERATURE  ",
                                                                "AUDIO MONITOR"};
    l += "  ";
    if (portIndex < kInputs.size()) {
        l += kInputs[portIndex];
    }
}

void outputLine(std::string& l, std::uint8_t card, const PortEdit& p, std::size_t portIndex) {
    const bool timed = (p.portMode & output::kTypeMask) == output::Timed;
    l += "  ";
    // Every mode other than Timed lists as STANDARD. Only a timed port gets an interval and the
    // Cyan marker that follows it.
    l += timed ? "TIMED    " : "STANDARD ";
    padTo(l, column::Interval);
    l += marker::Green;
    if (timed) {
        l += ListingTime(p.interval, (p.timeUnits & units::kIntervalSec) != 0);
        l += marker::Cyan;
    }
    if (card == card::RelayOutput) {
        if ((p.portOptions & output::kResetOnPowerUp) != 0) {
            padTo(l, column::ResetOnPowerUp);
            l += "Reset on power up.";
        }
        // Only port indices 4 to 7 of a relay card show their off state.
        if (portIndex >= 4 && portIndex < 8) {
            padTo(l, column::OffState);
            l += (p.portOptions & output::kOffClosed) != 0 ? "Normally Closed" : "Normally Open";
        }
    }
    l += marker::Yellow;
}

}  // namespace

std::string ListingTime(std::uint32_t value, bool inSeconds) {
    // Widened to 64 bits because a value counted in 10 ms steps is multiplied by 10, which could
    // overflow 32 bits. Example: 100 steps gives "1000 msec"; 5 in seconds gives "5 sec".
    const std::uint64_t shown = inSeconds ? value : std::uint64_t{value} * 10;
    return std::to_string(shown) + (inSeconds ? " sec" : " msec");
}

std::string CardHeaderLine(std::uint8_t card) {
    switch (card) {
        case card::DigitalInput:
            return padded(" ADDRESS  TYPE          DEBOUNCE    INPUT TYPE");
        case card::AnalogInput:
            return padded(" ADDRESS  TYPE        RANGE              ENABLE");
        case card::RfInput:
            return padded(" ADDRESS  TYPE        SENSOR               PTT ENABLE    ");
        case card::OpenCollectorOutput:
        case card::RelayOutput:
            return padded(" ADDRESS  TYPE        INTERVAL    ");
        case card::Processor:
            return padded(" ADDRESS  TYPE         ");
        // An unknown card type gets a line of 120 spaces.
        default:
            return padded("");
    }
}

std::string CardPortLine(std::uint8_t card, const SlotPorts& ports, std::size_t portIndex) {
    // Checked before ports is indexed, so an index past the slot yields a blank line.
    if (portIndex >= kPortsPerSlot) {
        return padded("");
    }
    const std::size_t n = portIndex + 1;
    // The port number is right-aligned in four characters, followed by four spaces: "   1    " or
    // "  12    ", 8 characters either way.
    std::string l = (n < 10 ? "   " : "  ") + std::to_string(n) + "    ";
    const PortEdit& p = ports[portIndex];
    switch (card) {
        case card::DigitalInput:
            digitalLine(l, p, portIndex);
            break;
        case card::AnalogInput:
            analogLine(l, p, portIndex);
            break;
        case card::RfInput:
            rfLine(l, ports, portIndex);
            break;
        case card::Processor:
            processorLine(l, portIndex);
            break;
        case card::OpenCollectorOutput:
        case card::RelayOutput:
            outputLine(l, card, p, portIndex);
            break;
        default:
            break;
    }
    return padded(std::move(l));
}

std::vector<std::string> CardWindowLines(std::uint8_t card, const SlotPorts& ports) {
    // A card's window always has 2 plus PortCount(card) lines.
    std::vector<std::string> lines = {CardHeaderLine(card), padded("")};
    for (std::size_t p = 0; p < PortCount(card); ++p) {
        lines.push_back(CardPortLine(card, ports, p));
    }
    return lines;
}

void ClearInvalidOutputTypes(std::uint8_t card, SlotPorts& ports) {
    if (!IsOutputCard(card)) {
        return;
    }
    for (std::size_t p = 0; p < PortCount(card); ++p) {
        // Only type values above Timed are reset; the other mode bits are kept.
        if ((ports[p].portMode & output::kTypeMask) > output::Timed) {
            ports[p].portMode &= static_cast<std::uint8_t>(~output::kTypeMask);
        }
    }
}

std::string StripMarkers(std::string_view line, std::string_view markers) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (markers.find(c) == std::string_view::npos) {
            out += c;
        }
    }
    return out;
}

std::vector<ColourRun> SplitColourRuns(std::string_view line, std::string_view markers) {
    // Starts with a run whose marker is 0, so text before the first marker has somewhere to go. An
    // empty line yields that single run, and adjacent markers yield empty runs.
    std::vector<ColourRun> runs{{0, {}}};
    for (char c : line) {
        if (markers.find(c) != std::string_view::npos) {
            runs.push_back({c, {}});
        } else {
            runs.back().text += c;
        }
    }
    return runs;
}

}  // namespace vyl::hardware
