/*
 * Checks every record of a configuration image against what the editors would accept, and produces
 * one text finding for each stored value they would not. CheckStoredValues walks each block in
 * kBlocks and each of its records, building a Walk that carries the record, its place text and the
 * shared output list. prepare first sets up the record's kind (a point's type, or a hardware
 * port's card and port) or skips the record. Then each field is checked by its Allowed kind.
 * ByKind fields are sent to a handler looked up in kKindRules by block, field offset and name.
 * StoredValueLines and StoredValuesNotice each rerun the whole check.
 */
#include "reports/StoredValues.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <optional>
#include <span>

#include "compare/Compare.h"
#include "directories/Directory.h"
#include "directories/DirectoryRules.h"
#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "platform/Prompter.h"
#include "points/PointTypes.h"

namespace vyl::reports {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Prints at least two upper-case hex digits: 5 gives "0x05" and 0x1234 gives "0x1234"; the buffer
// holds any unsigned value.
std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", v);
    return buf;
}

// Phrases an inclusive range: (3,3) gives "3", (0,1) gives "0 or 1" and (0,255) gives "0 to 255".
std::string allows(long lo, long hi) {
    if (lo == hi) {
        return std::to_string(lo);
    }
    return std::to_string(lo) + (hi == lo + 1 ? " or " : " to ") + std::to_string(hi);
}

// One record being walked: where it is, what kind it is, and where its findings go.
struct Walk {
    // Used by prepare to find the card listed for a hardware record's slot.
    const ConfigImage& image;
    BlockId block;
    std::size_t record;
    ConstRecordRef rec;
    // Prefix of every finding's text, as "place: text".
    std::string place;
    // Shared by every Walk of one check, so it must outlive the Walk; findings are appended in
    // walk order.
    std::vector<StoredValueIssue>& out;
    // A point's type; a port's card and port number.
    std::uint8_t pointType = 0;
    std::uint8_t card = 0;
    // Set only by prepare, and only for the Point and Hardware blocks; they stay 0 for other
    // blocks.
    std::size_t port = 0;

    // A view of the field's bytes inside the record, taken by offset and width; nothing is copied.
    Bytes bytes(const FieldInfo& f) const { return rec.bytes().subspan(f.offset, f.width); }
    void add(const std::string& text) const { addAt(place, text); }
    void addAt(const std::string& where, const std::string& text) const {
        // Each finding keeps the block and record index next to its text, so callers can tell
        // where it came from without parsing the line.
        out.push_back({block, record, where + ": " + text});
    }
    // "LABEL is VALUE; the editor allows ALLOWED."
    void refuse(std::string_view label, const std::string& value,
                const std::string& allowed) const {
        add(std::string(label) + " is " + value + "; the editor allows " + allowed + ".");
    }
    void range(std::string_view label, long value, long lo, long hi) const {
        // Bounds are inclusive; a value inside them adds nothing.
        if (value < lo || value > hi) {
            refuse(label, std::to_string(value), allows(lo, hi));
        }
    }
};

long numberOf(Bytes b, Coding coding) {
    // Values are big-endian. Bytes 0xFF 0xFE read as 65534 for Word and as -2 for SWord. Word24
    // takes three bytes, and any other coding reads the first byte alone, so the field must be at
    // least as wide as its coding needs.
    switch (coding) {
        case Coding::Word:
            return (long{b[0]} << 8) | b[1];
        case Coding::SWord:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>((b[0] << 8) | b[1]));
        case Coding::Word24:
            return (long{b[0]} << 16) | (long{b[1]} << 8) | b[2];
        default:
            return b[0];
    }
}

long numberOf(const Walk& w, const FieldInfo& f) {
    return numberOf(w.bytes(f), f.coding);
}

bool printable(std::uint8_t b) {
    // Space (0x20) through tilde (0x7E).
    return b >= 0x20 && b <= 0x7E;
}

// The stored form of a dial key: 0x30 plus its tone code, or "!" as typed.
bool storedKey(std::uint8_t b) {
    // Sixteen tone codes 0x30 to 0x3F, plus '!' kept as its own character.
    return (b >= 0x30 && b <= 0x3F) || b == '!';
}

std::size_t textLength(Bytes b) {
    // The count of bytes before the first zero, or the whole width when there is no zero.
    return static_cast<std::size_t>(std::find(b.begin(), b.end(), 0) - b.begin());
}

void checkName(const Walk& w, const FieldInfo& f) {
    // A zero byte ends the name; after it only spaces and further zeros pass. "AB", 0, space
    // passes, while "AB", 0, "X" is reported. Bytes before the zero must be printable. Only the
    // first problem is reported, so a field gives at most one finding.
    bool ended = false;
    for (std::uint8_t b : w.bytes(f)) {
        if (b == 0) {
            ended = true;
            continue;
        }
        if (ended && b != ' ') {
            w.add(std::string(f.allowed.label) +
                  " holds characters after a zero byte; the editor pads a name with spaces.");
            return;
        }
        if (!printable(b)) {
            w.add(std::string(f.allowed.label) + " holds the byte " + hex(b) +
                  "; the editor allows printable characters only.");
            return;
        }
    }
}

void checkKeys(const Walk& w, const FieldInfo& f) {
    const Bytes b = w.bytes(f);
    // Only the keys before the first zero count. Each of them must be a stored key, and then their
    // number must lie within allowed.lo to allowed.hi.
    const std::size_t n = textLength(b);
    const std::string label(f.allowed.label);
    for (std::size_t i = 0; i < n; ++i) {
        if (!storedKey(b[i])) {
            w.add(label + " holds the byte " + hex(b[i]) +
                  "; the editor allows the keys 0-9, *, #, A-D and ! only.");
            return;
        }
    }
    const auto lo = static_cast<std::size_t>(f.allowed.lo);
    const auto hi = static_cast<std::size_t>(f.allowed.hi);
    if (n < lo || n > hi) {
        w.add(label + " has " + std::to_string(n) + (n == 1 ? " key" : " keys") +
              "; the editor allows " + (lo == hi ? "exactly " : "at most ") + std::to_string(hi) +
              ".");
    }
}

void checkText(const Walk& w, const FieldInfo& f) {
    const Bytes b = w.bytes(f);
    // Only the characters before the first zero are checked, and only the upper length limit
    // applies.
    const std::size_t n = textLength(b);
    const std::string label(f.allowed.label);
    for (std::size_t i = 0; i < n; ++i) {
        if (!printable(b[i])) {
            w.add(label + " holds the byte " + hex(b[i]) +
                  "; the editor allows printable characters only.");
            return;
        }
    }
    if (n > static_cast<std::size_t>(f.allowed.hi)) {
        w.add(label + " has " + std::to_string(n) + " characters; the editor allows at most " +
              std::to_string(f.allowed.hi) + ".");
    }
}

void checkOneBit(const Walk& w, const FieldInfo& f) {
    // Zero, meaning no group, or exactly one set bit passes: 0x04 passes and 0x05 is refused.
    const std::uint8_t b = w.bytes(f)[0];
    if (b != 0 && !std::has_single_bit(b)) {
        w.refuse(f.allowed.label, hex(b), "one of groups 1 to 8 (a single bit)");
    }
}

// ---- General block ----

void slaveFormat(Walk& w, const FieldInfo& f) {
    const std::uint8_t v = w.bytes(f)[0];
    // Refused when bit 0x08 is set, when bits 0x10 and 0x04 are both set, or when the top three
    // bits are other than 000, 011 or 111. For example 0x63 passes and 0x40 is refused.
    const std::uint8_t stop = v & 0xE0;
    // New Database leaves the stop bits clear, which reads as one stop bit.
    if ((v & 0x08) != 0 || (v & 0x14) == 0x14 || (stop != 0 && stop != 0x60 && stop != 0xE0)) {
        w.refuse(f.allowed.label, hex(v),
                 "5 to 8 data bits with even, odd or no parity and 1 or 2 stop bits");
    }
}

void shifts(Walk& w, const FieldInfo& f) {
    const Bytes b = w.bytes(f);
    // A BCD byte whose tens nibble is at most maxTens and whose units nibble is at most 9.
    const auto bcd = [](std::uint8_t v, unsigned maxTens) {
        return (v >> 4) <= maxTens && (v & 0x0F) <= 9;
    };
    for (std::size_t s = 0; s < general::kShiftCount; ++s) {
        const std::string where = "Shift " + std::to_string(s + 1);
        // Each shift is kShiftEntrySize bytes, one after another in the field. Every problem of an
        // entry is reported on its own under "Shift N".
        const auto* e = b.data() + s * general::kShiftEntrySize;
        const std::uint8_t days = e[general::kShiftDayMask];
        const std::uint8_t hour = e[general::kShiftHourBcd];
        const std::uint8_t minute = e[general::kShiftMinuteBcd];
        if (days > 0x7F) {
            w.addAt(where,
                    "Days is " + hex(days) + "; the editor allows MON to SUN (0x00 to 0x7F).");
        }
        // Hours are BCD, so 0x19 passes while 0x1A fails the digit test and 0x24 fails the 0x23
        // limit.
        if (!bcd(hour, 2) || hour > 0x23) {
            w.addAt(where,
                    "Start hour is stored as " + hex(hour) + "; the editor allows 00 to 23.");
        }
        // Only the quarter hours, stored in BCD, are accepted.
        if (minute != 0x00 && minute != 0x15 && minute != 0x30 && minute != 0x45) {
            w.addAt(where, "Start minute is stored as " + hex(minute) +
                               "; the editor allows 00, 15, 30 or 45.");
        }
    }
}

void cardTable(Walk& w, const FieldInfo& f) {
    const Bytes b = w.bytes(f);
    // The processor slot must hold the processor card. Any other slot passes when it is empty or
    // when SlotChoiceOf gives it a nonzero choice.
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (s == kProcessorSlotIndex) {
            if (b[s] != hardware::card::Processor) {
                w.addAt("Processor card", "Card is " + hex(b[s]) + "; the editor allows " +
                                              hex(hardware::card::Processor) + ".");
            }
        } else if (hardware::SlotChoiceOf(b[s]) == 0 && b[s] != hardware::card::Empty) {
            w.addAt("Slot " + std::to_string(s + 1),
                    "Card is " + hex(b[s]) + "; the editor allows 0x00 to 0x50 in steps of 0x10.");
        }
    }
}

// ---- Groups ----

void groupDirectories(Walk& w, const FieldInfo& f) {
    const Bytes b = w.bytes(f);
    // One byte per shift, each a directory index that must be below kDirectoryCount.
    for (std::size_t s = 0; s < b.size(); ++s) {
        if (b[s] >= kDirectoryCount) {
            w.add("Shift " + std::to_string(s + 1) + " directory is " + std::to_string(b[s]) +
                  "; the editor allows 0 to 5 (DIR A to DIR F).");
        }
    }
}

// ---- Directories ----

// Answers as a user who keeps the line would: No to "change it?", and notes the first refusal.
class LineChecker : public Prompter {
  public:
    // The text of the first OK-only message, or empty when the validator showed none.
    std::string refusal;
    Answer show(const Message& m) override {
        // Any message with more buttons than OK is a question and is answered No, so the line is
        // kept unchanged. An OK-only message is a refusal and is noted.
        if (m.buttons != Buttons::Ok) {
            return Answer::No;
        }
        if (refusal.empty()) {
            refusal = m.text;
        }
        return Answer::Ok;
    }
    DiscardAnswer confirmDiscard(const std::string&) override { return DiscardAnswer::Keep; }
};

void directoryLines(Walk& w, const FieldInfo& f) {
    // The stored bytes are decoded and encoded again, and the two texts are compared to find bytes
    // the editor would drop. The stored field must fit in a DirectoryRecord.
    DirectoryRecord record{};
    const Bytes stored = w.bytes(f);
    std::copy(stored.begin(), stored.end(), record.begin());
    const DecodedDirectory dir = DecodeDirectory(record);

    // What the editor shows, written back as it writes it: anything else was dropped on the
    // way in. An empty directory may be stored as nothing or as "&", and the last "&" may be
    // left out.
    const DirectoryRecord written = EncodeDirectory(dir);
    std::string had(stored.begin(),
                    stored.begin() + static_cast<std::ptrdiff_t>(textLength(stored)));
    const std::string would(written.begin(),
                            written.begin() + static_cast<std::ptrdiff_t>(textLength(written)));
    // A trailing '&' is added when missing, so that an empty text and a text without its last '&'
    // compare equal to the re-encoded one.
    if (had.empty() || had.back() != '&') {
        had += '&';
    }
    if (had != would) {
        // The first index where the texts differ, or the length of had when it is a prefix of
        // would. The byte shown is 0x00 when that index lies beyond the stored field.
        const std::size_t at = static_cast<std::size_t>(
            std::mismatch(had.begin(), had.end(), would.begin(), would.end()).first - had.begin());
        const std::uint8_t byte = at < stored.size() ? stored[at] : 0;
        w.add("the text from byte " + std::to_string(at) + " (" + hex(byte) +
              ") is not one the directory editor can show or store.");
    }

    const std::size_t lines = dir.lineCount();
    for (std::size_t l = 0; l < lines; ++l) {
        const std::string where = w.place + ", line " + std::to_string(l + 1);
        // A line directly after one whose first command is AUTO ACK is reported without being
        // validated.
        if (l > 0 && dir.lines[l - 1].first() == DirCommand::AutoAck) {
            w.addAt(where, "the line editor refuses it: Entries after AUTO ACK are not allowed.");
            continue;
        }
        LineEditBuffer buffer = BufferFromLine(dir.lines[l]);
        LineChecker checker;
        // A line is reported only when the validator rejects it and also showed an OK message. A
        // rejection made through a question alone gives no finding.
        if (!ValidateLine(buffer, checker).accepted && !checker.refusal.empty()) {
            w.addAt(where, "the line editor refuses it: " + checker.refusal);
        }
    }
}

// ---- Points ----

bool knownPointType(std::uint8_t t) {
    using namespace points;
    // Unused is handled by prepare before this is asked.
    return IsDigitalFamily(t) || IsCounterFamily(t) || IsAnalogFamily(t) || IsRfFamily(t) ||
           IsOutput(t) || IsAudio(t) || IsModbus(t) || t == type::NoDialog;
}

// The dialogs with a DTMF tag and an alarm state.
bool hasTag(std::uint8_t t) {
    using namespace points;
    return IsDigitalFamily(t) || IsAnalogFamily(t) || IsRfFamily(t) || t == type::NoDialog;
}

bool calibrated(std::uint8_t t) {
    return points::IsAnalogFamily(t) || points::IsRfFamily(t);
}

// Card inputs whose binary range is a byte: the analog family but Modbus, and VSWR.
bool byteRange(std::uint8_t t) {
    // Matched by type code order, Battery through MinusVoltage inclusive, plus Vswr.
    return (t >= points::type::Battery && t <= points::type::MinusVoltage) ||
           t == points::type::Vswr;
}

bool signedModbus(const Walk& w) {
    // Bit 0x10 of the decimal code marks a signed range for a Modbus analog point, as scaleCode
    // accepts it.
    return w.pointType == points::type::ModbusAnalog && (w.rec.get(point::decimalCode) & 0x10) != 0;
}

void pointTag(Walk& w, const FieldInfo& f) {
    if (hasTag(w.pointType)) {
        checkKeys(w, f);
    }
}

void pointLatched(Walk& w, const FieldInfo& f) {
    if (hasTag(w.pointType)) {
        w.range(f.allowed.label, numberOf(w, f), 0, 1);
    }
}

void setpointCount(Walk& w, const FieldInfo& f) {
    if (byteRange(w.pointType)) {
        w.range(f.allowed.label, numberOf(w, f), 0, 255);
    }
}

void scaledDecimal(Walk& w, const FieldInfo& f) {
    // Four digits with an implied decimal point.
    if (calibrated(w.pointType)) {
        w.range(f.allowed.label, numberOf(w, f), -9999, 9999);
    }
}

void binaryMinimum(Walk& w, const FieldInfo& f) {
    // The Modbus minimum is a 16-bit value, compared only against the maximum in binaryMaximum.
    if (calibrated(w.pointType) && w.pointType != points::type::ModbusAnalog) {
        w.range(f.allowed.label, numberOf(w, f), 0, 255);
    }
}

void binaryMaximum(Walk& w, const FieldInfo& f) {
    const std::uint8_t t = w.pointType;
    // Points that are not calibrated have no binary range, so nothing is checked.
    if (!calibrated(t)) {
        return;
    }
    const long max = numberOf(w, f);
    // For byte-range types a maximum over 255 is reported as out of range, and the ordering check
    // is skipped.
    if (byteRange(t) && max > 255) {
        w.range(f.allowed.label, max, 0, 255);
        return;
    }
    long low = w.rec.get(point::binMin);
    long high = max;
    // For a signed Modbus range, both values are read as 16-bit signed, so a stored maximum of
    // 0xFFFF reads as -1. Unsigned, the minimum is read as 0 to 65535.
    if (t == points::type::ModbusAnalog) {
        const bool isSigned = signedModbus(w);
        low = isSigned ? long{w.rec.get(point::binMin)} : long{static_cast<std::uint16_t>(low)};
        high = isSigned ? long{static_cast<std::int16_t>(static_cast<std::uint16_t>(max))} : max;
    } else if (low < 0 || low > 255) {
        return;  // the minimum is reported on its own
    }
    // A minimum equal to the maximum is refused too: min 100 with max 100 gives a finding.
    if (low >= high) {
        w.add(std::string(f.allowed.label) + " is " + std::to_string(high) +
              " and the Binary Minimum " + std::to_string(low) +
              "; the editor allows only a maximum above the minimum.");
    }
}

void scaleCode(Walk& w, const FieldInfo& f) {
    const std::uint8_t t = w.pointType;
    const std::uint8_t v = w.bytes(f)[0];
    // For totalizers the same byte is the display format, 0 to 4.
    if (t == points::type::Totalizer || t == points::type::ModbusTotalizer) {
        w.range("Display Format", v, 0, 4);
    } else if (t == points::type::ModbusAnalog) {
        // The low nibble gives 1 to 3 decimals, bit 0x10 may be set, and bits 0xE0 must be clear:
        // 0x12 passes, while 0x22 and 0x14 are refused.
        if ((v & 0xE0) != 0 || (v & 0x0F) < 1 || (v & 0x0F) > 3) {
            w.refuse(f.allowed.label, hex(v), "1 to 3 decimals, with 0x10 for a signed range");
        }
    } else if (calibrated(t)) {
        w.range(f.allowed.label, v, 1, 3);
    }
}

void fahrenheit(Walk& w, const FieldInfo& f) {
    if (w.pointType == points::type::Temperature) {
        w.range(f.allowed.label, numberOf(w, f), 0, 1);
    }
}

struct SourceRange {
    // Both bounds are inclusive.
    long lo;
    long hi;
};

// The slot a point of the type gets from the port selection; nothing for the types it does
// not give.
std::optional<SourceRange> slotsOf(std::uint8_t t) {
    using namespace points;
    // The processor types are fixed to the processor slot and Modbus types to the Modbus slot; a
    // NoDialog point's slot is not checked. Every other type may use slots 1 to 15.
    if (t == type::Battery || t == type::Temperature || t == type::AudioMonitor) {
        return SourceRange{kProcessorSlot, kProcessorSlot};
    }
    if (IsModbus(t)) {
        return SourceRange{kModbusSlot, kModbusSlot};
    }
    if (t == type::NoDialog) {
        return std::nullopt;
    }
    return SourceRange{1, 15};
}

// The ports as the editors number them (1 and up).
std::optional<SourceRange> portsOf(std::uint8_t t) {
    using namespace points;
    // Types not listed, such as NoDialog and the Modbus types, have no port check.
    switch (t) {
        case type::Digital:
        case type::Watchdog:
        case type::Totalizer:
        case type::Interval:
        case type::StandardOutput:
        case type::TimerOutput:
            return SourceRange{1, 16};
        case type::Analog:
        case type::ForwardPower:
        case type::ReflectedPower:
            return SourceRange{1, 8};
        case type::PlusVoltage:
            return SourceRange{9, 9};
        case type::Current:
            return SourceRange{10, 10};
        case type::MinusVoltage:
            return SourceRange{11, 11};
        case type::Vswr:
            return SourceRange{9, 12};
        case type::Battery:
            return SourceRange{1, 1};
        case type::Temperature:
            return SourceRange{2, 2};
        case type::AudioMonitor:
            return SourceRange{3, 3};
        default:
            return std::nullopt;
    }
}

void pointSlot(Walk& w, const FieldInfo& f) {
    if (const auto r = slotsOf(w.pointType)) {
        w.range(f.allowed.label, numberOf(w, f), r->lo, r->hi);
    }
}

void pointPort(Walk& w, const FieldInfo& f) {
    if (const auto r = portsOf(w.pointType)) {
        // The port is stored 0-based, so 1 is added before comparing: a PlusVoltage point must
        // store 8 to show as port 9.
        w.range(f.allowed.label, numberOf(w, f) + 1, r->lo, r->hi);
    }
}

// Its entry in kKindRules still makes HasKindRule true for the type field.
void pointType(Walk&, const FieldInfo&) {
    // Checked before the record's other fields, which mean nothing for an unknown type.
}

// ---- Hardware ports ----

std::uint8_t portByte(const Walk& w, ByteField f) {
    return w.rec.get(f);
}

// A stored 0 is shown as the smallest time, so only a count of 10 ms steps the field cannot
// show as msec is outside.
void time(const Walk& w, std::string_view label, std::uint16_t value, bool seconds) {
    // Seconds values are never refused here. In msec, only the largest count, 65535, is refused,
    // shown as 655350 msec.
    if (!seconds && value > 65534) {
        w.refuse(label, std::to_string(value * 10u) + " msec", "10 to 655340 msec");
    }
}

void portMode(Walk& w, const FieldInfo& f) {
    using namespace hardware;
    // The mode byte means something different for each card type. Cards not listed have no mode
    // check.
    const std::uint8_t v = w.bytes(f)[0];
    const std::string label(f.allowed.label);
    switch (w.card) {
        case card::DigitalInput: {
            const std::uint8_t type = v & digital::kTypeMask;
            const bool edgeBoth = (v & digital::kBothEdges) != 0;
            // The bits 0x3C must be clear, and the both-edges option is accepted only on watchdog
            // and totalizer inputs.
            if ((v & 0x3C) != 0 ||
                (edgeBoth && type != digital::Watchdog && type != digital::Totalizer)) {
                w.refuse(label, hex(v), "an input type 0 to 3 with the options 0x40 and 0x80");
            }
            break;
        }
        case card::AnalogInput:
            // Inputs 9 to 11 have fixed ranges and keep whatever is stored.
            if (w.port < 8) {
                w.range(label, v, 0, 1);
            }
            break;
        case card::RfInput:
            if (w.port < kRfPowerInputs && v > sensor::kMask) {
                w.refuse(label, hex(v), "a sensor code 0 to 7");
            }
            break;
        case card::OpenCollectorOutput:
        case card::RelayOutput:
            w.range(label, v, 0, 1);
            break;
        case card::Processor:
            // A processor port's mode must equal its 1-based port number: port index 2 must hold
            // 3.
            w.range(label, v, static_cast<long>(w.port) + 1, static_cast<long>(w.port) + 1);
            break;
        default:
            break;
    }
}

void debounce(Walk& w, const FieldInfo& f) {
    // Only digital inputs have a debounce time. Its unit comes from the debounce bit of the port's
    // time-units byte.
    if (w.card == hardware::card::DigitalInput) {
        time(w, f.allowed.label, w.rec.get(port::debounce),
             (portByte(w, port::timeUnits) & hardware::units::kDebounceSec) != 0);
    }
}

void timeUnits(Walk& w, const FieldInfo& f) {
    using namespace hardware;
    const std::uint8_t v = w.bytes(f)[0];
    const std::string label(f.allowed.label);
    // Digital inputs allow only the low three bits. Output cards allow 0 or the interval-seconds
    // bit. On an RF power input with a Sinclair sensor, the byte is read as the power range, 0 or
    // 1.
    if (w.card == card::DigitalInput && (v & 0xF8) != 0) {
        w.refuse(label, hex(v), "0x00 to 0x07");
    } else if (IsOutputCard(w.card) && v != 0 && v != units::kIntervalSec) {
        w.refuse(label, hex(v), "0x00 or 0x02");
    } else if (w.card == card::RfInput && w.port < kRfPowerInputs &&
               IsSinclair(SensorOf(portByte(w, port::portMode)))) {
        w.range("Sinclair Power Range", v, 0, 1);
    }
}

void portOptions(Walk& w, const FieldInfo& f) {
    using namespace hardware;
    const long v = w.bytes(f)[0];
    const std::string label(f.allowed.label);
    switch (w.card) {
        case card::DigitalInput:
            // The reset by input 13 or 14 of the totalizers on inputs 15 and 16.
            w.range(label, v, 0, w.port >= 14 ? 1 : 0);
            break;
        case card::AnalogInput:
            w.range(label, v, 0, 2);
            break;
        case card::RfInput:
            if (w.port < kRfPowerInputs) {
                w.range(label, v, 0, 1);
            }
            break;
        case card::OpenCollectorOutput:
            w.range(label, v, 0, 0);
            break;
        case card::RelayOutput:
            // Relay ports 1 to 4 allow 0 or 1, and later ports allow 0 to 3.
            w.range(label, v, 0, w.port < 4 ? 1 : 3);
            break;
        default:
            break;
    }
}

void interval(Walk& w, const FieldInfo&) {
    using namespace hardware;
    // The label and unit depend on the port's mode: the watchdog on digital inputs, the timed mode
    // on output cards, and the third processor port, counted in seconds.
    const std::uint8_t mode = portByte(w, port::portMode);
    const bool seconds = (portByte(w, port::timeUnits) & units::kIntervalSec) != 0;
    const std::uint16_t v = w.rec.get(port::interval);
    if (w.card == card::DigitalInput && (mode & digital::kTypeMask) == digital::Watchdog) {
        time(w, "Watchdog Timer", v, seconds);
    } else if (IsOutputCard(w.card) && (mode & output::kTypeMask) == output::Timed) {
        time(w, "Output Timer", v, seconds);
    } else if (w.card == card::Processor && w.port == 2 && v > 255) {
        w.refuse("Audio Timer", std::to_string(v) + " sec", "1 to 255 sec");
    }
}

using Rule = void (*)(Walk&, const FieldInfo&);

// Ties a field of one block to its handler; the field is held by reference to its static
// FieldInfo.
struct KindRule {
    BlockId block;
    const FieldInfo& field;
    Rule rule;
};

// Order does not matter, since at most one entry matches a block and field. Setpoint and
// scaled-decimal fields share one handler each.
const KindRule kKindRules[] = {
    {BlockId::General, general::SlaveFormat.info, slaveFormat},
    {BlockId::General, general::Shifts.info, shifts},
    {BlockId::General, general::slotCardType.info, cardTable},
    {BlockId::Group, group::ShiftDirectory.info, groupDirectories},
    {BlockId::Directory, directory::text.info, directoryLines},
    {BlockId::Point, point::dtmfTag.info, pointTag},
    {BlockId::Point, point::latched.info, pointLatched},
    {BlockId::Point, point::binLowSetpoint.info, setpointCount},
    {BlockId::Point, point::binHighSetpoint.info, setpointCount},
    {BlockId::Point, point::pointType.info, pointType},
    {BlockId::Point, point::slot.info, pointSlot},
    {BlockId::Point, point::fahrenheit.info, fahrenheit},
    {BlockId::Point, point::port.info, pointPort},
    {BlockId::Point, point::decMaxScaled.info, scaledDecimal},
    {BlockId::Point, point::binMin.info, binaryMinimum},
    {BlockId::Point, point::decMinScaled.info, scaledDecimal},
    {BlockId::Point, point::binMax.info, binaryMaximum},
    {BlockId::Point, point::decLowSetpointScaled.info, scaledDecimal},
    {BlockId::Point, point::decHighSetpointScaled.info, scaledDecimal},
    {BlockId::Point, point::decimalCode.info, scaleCode},
    {BlockId::Hardware, port::portMode.info, portMode},
    {BlockId::Hardware, port::debounce.info, debounce},
    {BlockId::Hardware, port::timeUnits.info, timeUnits},
    {BlockId::Hardware, port::portOptions.info, portOptions},
    {BlockId::Hardware, port::interval.info, interval},
};

const KindRule* kindRuleOf(BlockId block, const FieldInfo& f) {
    for (const auto& r : kKindRules) {
        // Matched by block, offset and name rather than by address, so a copy of a FieldInfo still
        // finds its rule.
        if (r.block == block && r.field.offset == f.offset && r.field.name == f.name) {
            return &r;
        }
    }
    return nullptr;
}

void checkField(Walk& w, const FieldInfo& f) {
    const Allowed& a = f.allowed;
    // Carried and Derived fields are never checked. A ByKind field with no entry in kKindRules is
    // silently passed over.
    switch (a.allow) {
        case Allow::Carried:
        case Allow::Derived:
            return;
        case Allow::Range:
            w.range(a.label, numberOf(w, f), a.lo, a.hi);
            return;
        case Allow::Name:
            checkName(w, f);
            return;
        case Allow::Keys:
            checkKeys(w, f);
            return;
        case Allow::Text:
            checkText(w, f);
            return;
        case Allow::OneBit:
            checkOneBit(w, f);
            return;
        case Allow::ByKind:
            if (const KindRule* r = kindRuleOf(w.block, f)) {
                r->rule(w, f);
            }
            return;
    }
}

// Sets up the record's kind; false when nothing of it is checked.
bool prepare(Walk& w) {
    // A point of type Unused is skipped without a finding. An unknown type gives one finding and
    // skips the record's other fields.
    switch (w.block) {
        case BlockId::Point: {
            w.pointType = w.rec.get(point::pointType);
            if (w.pointType == points::type::Unused) {
                return false;
            }
            if (!knownPointType(w.pointType)) {
                w.add("Type is " + hex(w.pointType) + "; the editor allows none of this kind.");
                return false;
            }
            return true;
        }
        case BlockId::Hardware: {
            // Hardware records are laid out kPortsPerSlot to a slot, so the index splits into the
            // slot and the port within it. Ports beyond the card's port count are skipped.
            w.port = w.record % kPortsPerSlot;
            w.card = hardware::ListedCard(w.image, w.record / kPortsPerSlot);
            return w.port < hardware::PortCount(w.card);
        }
        default:
            // All other blocks are always checked field by field.
            return true;
    }
}

}  // namespace

bool HasKindRule(BlockId block, const FieldInfo& field) {
    // True when a field of the block is handled by a kind rule, including the empty pointType
    // rule.
    return kindRuleOf(block, field) != nullptr;
}

std::vector<StoredValueIssue> CheckStoredValues(const ConfigImage& image) {
    std::vector<StoredValueIssue> out;
    // Findings come out ordered by block in kBlocks, then by record, then by field.
    for (const auto& block : kBlocks) {
        for (std::size_t r = 0; r < block.recordCount; ++r) {
            Walk w{image, block.id, r, image.record(block.id, r), compare::PlaceOf(block.id, r),
                   out};
            if (!prepare(w)) {
                continue;
            }
            for (const auto& f : block.fields) {
                checkField(w, f);
            }
        }
    }
    return out;
}

std::vector<std::string> StoredValueLines(const ConfigImage& image) {
    std::vector<std::string> lines;
    // Only the text is kept; the block and record index are dropped.
    for (auto& issue : CheckStoredValues(image)) {
        lines.push_back(std::move(issue.line));
    }
    return lines;
}

std::string StoredValuesNotice(const ConfigImage& image) {
    // Runs the whole check again just to count. With n = 1 the notice reads "1 stored value is
    // outside …", and with n = 0 the result is empty.
    const std::size_t n = CheckStoredValues(image).size();
    if (n == 0) {
        return {};
    }
    return std::to_string(n) +
           (n == 1 ? " stored value is outside" : " stored values are outside") +
           " what the editors allow - see the Warnings summary.";
}

}  // namespace vyl::reports
