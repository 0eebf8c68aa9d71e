/*
 * Turns the byte fields of a point record into the text that the point dialogs show, and writes
 * the unit codes back into a record. textOf turns an out-of-range code into an empty view, so a
 * bad byte adds nothing rather than indexing past a table. pointWord numbers points from 1, and
 * slotPortSource builds the bracketed source. Each caption function joins "POINT n", a kind and a
 * source, or a Modbus register number when the record's type is a Modbus register. Only the
 * digital caption reads a port record to find its kind.
 */
#include "points/PointTexts.h"

#include "directories/DigitCoding.h"
#include "hardware/CardTypes.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"

namespace vyl::points {

namespace {

template <std::size_t N>
std::string_view textOf(const std::array<std::string_view, N>& table, std::uint8_t code) {
    return code < N ? table[code] : std::string_view{};
}

std::string pointWord(std::size_t pointIndex) {
    return "POINT " + std::to_string(pointIndex + 1);
}

// " [Slot 3: Port 5]"
std::string slotPortSource(ConstRecordRef rec, bool cpu, std::string_view portWord) {
    std::string s = " [";
    // When cpu is set, the slot byte is not read at all; the caller decides from the point type
    // whether the source is the processor.
    s += cpu ? std::string("CPU") : "Slot " + std::to_string(rec.get(point::slot));
    s += ": ";
    s += portWord;
    // Port bytes are stored from 0 and shown from 1, so port byte 4 prints as 5.
    s += std::to_string(int{rec.get(point::port)} + 1);
    s += "]";
    return s;
}

}  // namespace

UnitCodes UnitCodesOf(ConstRecordRef rec) {
    return {rec.get(point::unitPrefix), rec.get(point::unitCode), rec.get(point::unitRate)};
}

void SetUnitCodes(RecordRef rec, const UnitCodes& codes) {
    rec.set(point::unitPrefix, codes.prefix);
    rec.set(point::unitCode, codes.unit);
    rec.set(point::unitRate, codes.rate);
}

// This is a linear search of the code map of the alphabetical list. Code 15 finds item 1 ("AMPS");
// code 19 is in no entry and gives -1.
int UnitItemOfCode(std::uint8_t code) {
    for (std::size_t i = 0; i < kUnitItemCodes.size(); ++i) {
        if (kUnitItemCodes[i] == code) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string UnitsPreview(const UnitCodes& c) {
    std::string s = "UNITS: ";
    s += textOf(kPrefixPreview, c.prefix);
    s += textOf(kUnitPreview, c.unit);
    s += textOf(kRatePreview, c.rate);
    return s;
}

std::string UnitsLine(const UnitCodes& c) {
    std::string named;
    named += textOf(kPrefixLine, c.prefix);
    named += textOf(kUnitLine, c.unit);
    named += textOf(kRateLine, c.rate);
    // The line reads "Units: None" only when all three codes add nothing, because each is 0 or out
    // of range. Prefix code 5 alone gives "Units: Kilo ".
    return "Units: " + (named.empty() ? std::string("None") : named);
}

int GroupIndexOfMask(std::uint8_t mask) {
    // A zero mask is treated as bit 0, so it lands on group index 0.
    std::uint8_t m = mask == 0 ? 1 : mask;
    // Each step rotates the mask right by one bit until only bit 0 is left, so the step count is
    // the position of the set bit; 0x08 reaches 1 after 3 steps. Rotation keeps the number of set
    // bits, so a mask with two bits never becomes 1 and falls through to 0 after eight steps.
    for (int steps = 0; steps < 8; ++steps) {
        if (m == 1) {
            return steps;
        }
        m = static_cast<std::uint8_t>((m >> 1) | (m << 7));
    }
    return 0;
}

std::string DtmfTagKeys(ConstRecordRef rec) {
    return DecodeDigits(rec.get(point::dtmfTag));
}

std::string ThreeDigitNumber(std::size_t n) {
    std::string s = std::to_string(n);
    // Numbers above 999 keep all their digits and are not cut.
    return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

std::string ModbusRegisterNumber(std::uint8_t pointType, std::size_t pointNumber) {
    switch (pointType) {
        case type::ModbusDigital:
            return "00" + ThreeDigitNumber(pointNumber);
        case type::ModbusAnalog:
        case type::ModbusTotalizer:
            return "40" + ThreeDigitNumber(pointNumber);
        default:
            return {};
    }
}

std::optional<std::string> ControlCodeKeys(const ConfigImage& image) {
    std::string stored = image.general().get(general::ControlCode);
    // Cutting to 7 leaves 7 characters, so a stored value longer than 7 can never pass the size
    // check; only a stored length of exactly 3 yields keys.
    if (stored.size() > 7) {
        stored.resize(7);
    }
    if (stored.size() != 3) {
        return std::nullopt;
    }
    return DecodeDigits(stored);
}

std::string DigitalDialogCaption(const ConfigImage& image, ConstRecordRef rec,
                                 std::size_t pointIndex) {
    if (rec.get(point::pointType) == type::ModbusDigital) {
        // The register number comes from the point number, index + 1, so index 4 shows "00005".
        return pointWord(pointIndex) + "  MODBUS DIGITAL REGISTER: " +
               ModbusRegisterNumber(type::ModbusDigital, pointIndex + 1);
    }
    std::string_view kind;
    // The kind comes from the low nibble of the port's mode byte, where 0-3 pick DIGITAL through
    // TOTALIZER. With no port record, or a nibble of 4 or more, the kind is empty and only the
    // number and the source remain.
    if (auto port = SourcePort(image, rec.get(point::slot), rec.get(point::port))) {
        static constexpr std::array<std::string_view, 4> kKinds = {"  DIGITAL", "  WATCHDOG",
                                                                   "  INTERVAL", "  TOTALIZER"};
        kind = textOf(kKinds, port->get(vyl::port::portMode) & 0x0F);
    }
    return pointWord(pointIndex) + std::string(kind) + slotPortSource(rec, false, "Port ");
}

std::string AnalogDialogCaption(const ConfigImage&, ConstRecordRef rec, std::size_t pointIndex) {
    const std::uint8_t t = rec.get(point::pointType);
    if (t == type::ModbusAnalog) {
        return pointWord(pointIndex) +
               "  MODBUS ANALOG REGISTER: " + ModbusRegisterNumber(t, pointIndex + 1);
    }
    std::string_view kind;
    switch (t) {
        case type::Analog:
            kind = "  ANALOG";
            break;
        case type::Vswr:
            kind = "  RF VSWR";
            break;
        case type::ForwardPower:
            kind = "  FORWARD RF POWER";
            break;
        case type::ReflectedPower:
            kind = "  REFLECTED RF POWER";
            break;
        case type::PlusVoltage:
            kind = "  VOLTAGE";
            break;
        case type::MinusVoltage:
            kind = "  NEGATIVE VOLTAGE";
            break;
        case type::Current:
            kind = "  CURRENT";
            break;
        case type::Temperature:
            kind = "  TEMPERATURE";
            break;
        case type::Battery:
            kind = "  POWER SUPPLY";
            break;
        default:
            break;
    }
    // Battery and temperature points are placed on the processor card, so their source shows "CPU"
    // whatever the slot byte holds.
    const bool cpu = t == type::Battery || t == type::Temperature;
    return pointWord(pointIndex) + std::string(kind) + slotPortSource(rec, cpu, "Port ");
}

std::string TotalDialogCaption(const ConfigImage&, ConstRecordRef rec, std::size_t pointIndex) {
    if (rec.get(point::pointType) == type::ModbusTotalizer) {
        return pointWord(pointIndex) + "  MODBUS TOTALIZER REGISTER: " +
               ModbusRegisterNumber(type::ModbusTotalizer, pointIndex + 1);
    }
    return pointWord(pointIndex) + "  TOTALIZER" + slotPortSource(rec, false, "Port ");
}

std::string IntervalPointDialogCaption(const ConfigImage&, ConstRecordRef rec,
                                       std::size_t pointIndex) {
    return pointWord(pointIndex) + "  INTERVAL" + slotPortSource(rec, false, "Port ");
}

std::string OutputPointDialogCaption(const ConfigImage& image, ConstRecordRef rec,
                                     std::size_t pointIndex) {
    const std::uint8_t t = rec.get(point::pointType);
    // The relay wording depends on the card type in the point's slot, so a standard output on a
    // relay output card reads "RELAY OUTPUT".
    const bool relay = SourceCardType(image, rec.get(point::slot)) == hardware::card::RelayOutput;
    std::string_view kind;
    switch (t) {
        case type::StandardOutput:
            kind = relay ? "  RELAY OUTPUT" : "  OUTPUT";
            break;
        case type::TimerOutput:
            kind = relay ? "  TIMED RELAY O/P" : "  TIMED O/P";
            break;
        case type::AudioMonitor:
            kind = "  AUDIO MONITOR";
            break;
        default:
            break;
    }
    return pointWord(pointIndex) + std::string(kind) +
           slotPortSource(rec, t == type::AudioMonitor, "Port");
}

}  // namespace vyl::points
