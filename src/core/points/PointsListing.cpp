/*
 * Builds the text of the points window from working copies of the point records. PointsWindowLines
 * runs each copy through PreparePointForListing, which may rewrite it, and only then formats it
 * with PointLine, so the copies change as a side effect. Each line holds fixed columns for number,
 * on/off state, name, type, slot, port and group, divided by marker characters. A details text
 * chosen by the listed type follows, and padded sets every line to 120 characters.
 */
#include "points/PointsListing.h"

#include <algorithm>
#include <utility>

#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "points/Analog.h"
#include "points/PointDefaults.h"
#include "points/PointTexts.h"
#include "points/PointTypes.h"

namespace vyl::points {

namespace {

std::string padded(std::string line) {
    // resize both pads with spaces and cuts a longer line, so a long details text is cut off at
    // 120.
    line.resize(kPointsListingWidth, ' ');
    return line;
}

// A stored name byte as the line shows it: a marker character or a control byte would
// recolour or break the line, so those show as '?'.
char nameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || kPointsWindowMarkers.find(c) != std::string_view::npos) {
        return '?';
    }
    return c;
}

std::string nameColumn(ConstRecordRef rec) {
    std::string stored = rec.get(point::name);
    // The name ends at its first NUL, or uses the whole stored field when it has none. The result
    // is then forced to 17 characters, padded with spaces or cut.
    stored = stored.substr(0, stored.find('\0'));
    std::transform(stored.begin(), stored.end(), stored.begin(), nameChar);
    stored.resize(17, ' ');
    return stored;
}

// "1"-"8" for the single bit set; nothing for no bit or several.
std::string groupColumn(std::uint8_t mask) {
    // Only a mask with exactly one bit set names a group: 0x04 gives "3", while 0 or 0x05 leave
    // the column empty. GroupIndexOfMask instead reads those masks as group 1.
    for (int bit = 0; bit < 8; ++bit) {
        if (mask == (1u << bit)) {
            return std::to_string(bit + 1);
        }
    }
    return {};
}

std::string numberColumn(std::size_t n, std::size_t width) {
    std::string s = std::to_string(n);
    if (s.size() < width) {
        // The number is left-aligned by padding on the right; a number wider than width is kept
        // whole.
        s.append(width - s.size(), ' ');
    }
    return s;
}

// A port time as the line shows it: x 10 in 10 ms steps.
std::string portTime(ConstRecordRef port) {
    const bool sec = (port.get(vyl::port::timeUnits) & hardware::units::kIntervalSec) != 0;
    const std::uint32_t value = port.get(vyl::port::interval);
    // Without the seconds flag, the value counts 10 ms steps, so 25 shows as "250 msec". With the
    // flag, the value is shown as seconds unchanged.
    return std::to_string(sec ? value : value * 10) + (sec ? " sec" : " msec");
}

struct Setpoints {
    std::string low;
    std::string high;
};

// The conversion objects are used only through being constructed with entry. The two setpoint
// texts are read from entry afterwards, and Modbus analog points go through their own conversion.
Setpoints setpointTexts(ConstRecordRef rec, std::uint8_t listedType) {
    AnalogEntry entry;
    if (listedType == type::ModbusAnalog) {
        ModbusAnalog conversion(rec, entry);
    } else {
        Analog conversion(rec, entry);
    }
    return {entry.lowSetpointText, entry.highSetpointText};
}

std::string outputCode(const ConfigImage& image, std::size_t pointNumber) {
    const auto code = ControlCodeKeys(image);
    // When the ControlCode has no valid keys, the code is just the three-digit point number, such
    // as "007" for point 7.
    return code.value_or(std::string()) + ThreeDigitNumber(pointNumber);
}

std::string details(ConstRecordRef rec, std::uint8_t t, std::size_t pointNumber,
                    const ConfigImage& image) {
    // The port record may be missing. Digital details then come out empty and watchdog details
    // come out empty, and a timed output lists no time; analog and standard output details never
    // use it.
    const auto port = SourcePort(image, rec.get(point::slot), rec.get(point::port));
    switch (t) {
        case type::Digital: {
            if (!port) {
                return {};
            }
            // The port mode's inverted flag picks the contact wording, and the point's latched
            // byte adds latching or momentary.
            const bool closed =
                (port->get(vyl::port::portMode) & hardware::digital::kInverted) != 0;
            std::string s = closed ? "Normally Closed" : "Normally Open";
            s += rec.get(point::latched) != 0 ? " - Latching" : " - Momentary";
            return s;
        }
        case type::Watchdog:
            return port ? "Timeout: " + portTime(*port) : std::string();
        case type::Battery:
        case type::Temperature:
        case type::Analog:
        case type::PlusVoltage:
        case type::Current:
        case type::ModbusAnalog: {
            const auto s = setpointTexts(rec, t);
            return "Low: " + s.low + "  High: " + s.high;
        }
        case type::MinusVoltage: {
            // The unit compares a negative supply the other way round.
            const auto s = setpointTexts(rec, t);
            return "Low: " + s.high + "  High: " + s.low;
        }
        case type::ForwardPower:
            return "Low alarm: " + setpointTexts(rec, t).low + " Watts";
        case type::ReflectedPower:
            return "High alarm: " + setpointTexts(rec, t).high + " Watts";
        case type::Vswr:
            return "High alarm: " + setpointTexts(rec, t).high;
        case type::StandardOutput: {
            const std::string code = outputCode(image, pointNumber);
            // With control keys "123", point 7 gives "ON Code: 1230071  OFF Code: 1230070".
            return "ON Code: " + code + "1" + "  OFF Code: " + code + "0";
        }
        case type::TimerOutput: {
            std::string s = "Timed Output: ";
            if (port) {
                s += portTime(*port);
            }
            return s + "  ON Code: " + outputCode(image, pointNumber) + "1";
        }
        default:
            return {};
    }
}

}  // namespace

std::string PointDetails(ConstRecordRef rec, std::uint8_t listedType, std::size_t pointIndex,
                         const ConfigImage& image) {
    // The public form takes a 0-based index, while details works with the 1-based number that the
    // output codes use.
    return details(rec, listedType, pointIndex + 1, image);
}

PointRecords CopyPoints(const ConfigImage& image) {
    PointRecords points{};
    for (std::size_t i = 0; i < kPointCount; ++i) {
        // Each record is copied byte for byte into the returned array, so edits to the window's
        // copies leave the image unchanged.
        const auto stored = image.point(i).bytes();
        std::copy(stored.begin(), stored.end(), points[i].begin());
    }
    return points;
}

void ResetUnattachedPoint(RecordRef rec) {
    rec.set(point::disabled, 1);
    rec.set(point::slot, 0);
    rec.set(point::port, 0);
    rec.set(point::pointType, type::Unused);
    // The name is cleared across the field's offset and width, so every byte becomes NUL and
    // nameColumn shows blanks.
    const auto name = rec.bytes().subspan(point::name.info.offset, point::name.info.width);
    std::fill(name.begin(), name.end(), std::uint8_t{0});
}

std::uint8_t PreparePointForListing(RecordRef rec, const ConfigImage& image) {
    // The reset runs before the derived type is applied, so a slot-0 record reaches
    // ApplyDerivedType already marked unused.
    if (rec.get(point::slot) == 0) {
        ResetUnattachedPoint(rec);
    }
    return ApplyDerivedType(rec, image);
}

std::string PointsHeaderLine() {
    return padded(" No.      POINT NAME       TYPE     SL PT GR");
}

std::string PointLine(ConstRecordRef rec, std::uint8_t t, std::size_t pointIndex,
                      const ConfigImage& image) {
    const std::size_t n = pointIndex + 1;
    // The number is right-aligned in four columns: point 7 gives "   7" and point 123 gives "
    // 123".
    std::string l = n < 10 ? "   " : n < 100 ? "  " : " ";
    l += std::to_string(n);
    l += marker::Green;
    // The state text ends with a marker: ">" after ON turns the name green, and "<" after OFF
    // turns it red.
    l += rec.get(point::disabled) == 0 ? "  ON >" : " OFF <";
    l += nameColumn(rec);
    l += marker::Cyan;
    std::string typeName(PointsWindowTypeName(t));
    typeName.resize(10, ' ');
    l += typeName;
    l += marker::Green;
    // Unused points skip the slot, port and group columns, so their details follow straight after
    // the type.
    if (t != type::Unused) {
        const std::uint8_t slot = rec.get(point::slot);
        // The processor-slot check comes first, so a processor point shows "C" even when its type
        // is Modbus. Modbus points put the three-digit register number where the port goes and
        // switch to pale cyan for the group column.
        if (slot == kProcessorSlot) {
            l += "C  ";
        } else if (IsModbus(t)) {
            l += t == type::ModbusDigital ? "00" : "40";
        } else {
            l += numberColumn(slot, 3);
        }
        if (IsModbus(t)) {
            l += ThreeDigitNumber(n);
            l += ' ';
            l += marker::PaleCyan;
        } else {
            l += numberColumn(std::size_t{rec.get(point::port)} + 1, 3);
        }
        l += groupColumn(rec.get(point::groupMask));
        l += "  ";
    }
    l += marker::Yellow;
    l += details(rec, t, n, image);
    l += marker::Cyan;
    return padded(std::move(l));
}

std::vector<std::string> PointsWindowLines(PointRecords& points, const ConfigImage& image) {
    std::vector<std::string> lines;
    // The reserve covers exactly the two header lines and one line per point.
    lines.reserve(kPointsHeaderLines + kPointCount);
    lines.push_back(PointsHeaderLine());
    lines.push_back(padded(""));
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const std::uint8_t t = PreparePointForListing(RefOf(points[i]), image);
        lines.push_back(PointLine(RefOf(std::as_const(points[i])), t, i, image));
    }
    return lines;
}

}  // namespace vyl::points
