/*
 * Compares two configuration images record by record and lists each difference in the words the
 * editors show. A row table, built once by Rows, ties byte ranges of a block's record to a
 * renderer that turns them into labelled values, and sometimes to a meaning key; bytes no row
 * covers get rows shown only as bytes. compareImages skips equal records, finds each row's changed
 * bytes, renders both sides and emits one Difference per changed value, falling back to per-byte
 * hex when nothing rendered changed. Compare works byte for byte; CompareFiles applies write-time
 * changes to copies first and counts differences only in stored form instead of listing them.
 */
#include "compare/Compare.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "database/Secrets.h"
#include "directories/DigitCoding.h"
#include "directories/Directory.h"
#include "directories/DirectoryListing.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwareListing.h"
#include "hardware/Ports.h"
#include "points/Analog.h"
#include "points/PointTexts.h"
#include "points/PointTypes.h"
#include "settings/GeneralDialogBehaviour.h"
#include "settings/GroupDialogBehaviour.h"
#include "settings/PLCDialogBehaviour.h"
#include "settings/ShiftDialogBehaviour.h"

namespace vyl::compare {

namespace {

using Shows = std::vector<Shown>;

// A byte from a damaged record must not reach a terminal or the screen as a control: such
// bytes show as "?", and a change only in them is reported as bytes.
std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // For example, the bytes A, B, 0x01 show as "AB?", the same as A, B, 0x02.
        out += u < 0x20 || u > 0x7E ? '?' : c;
    }
    return out + "\"";
}

std::string withoutTrailingSpaces(std::string s) {
    // For an all-space or empty string find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // everything is erased: "   " becomes "".
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

std::string hexByte(std::uint8_t b) {
    char buf[8];
    // Always two upper-case hex digits: 10 gives "0x0A", 255 gives "0xFF".
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

std::string onOff(std::uint8_t b) {
    return b != 0 ? "on" : "off";
}

// A list choice by its text; a stored value the list does not hold by its number.
template <std::size_t N>
std::string item(const std::array<std::string_view, N>& items, std::size_t index) {
    // For example, index 7 in a three-item list gives "value 7" rather than reading past the
    // array.
    return index < N ? std::string(items[index]) : "value " + std::to_string(index);
}

Shows one(std::string_view field, std::string value) {
    // No place of its own, so emit uses the record's place; not positional, so Text prints it as
    // "place: field value".
    return {Shown{std::string(field), std::move(value), false, {}}};
}

std::uint8_t generalByte(const ConfigImage& image, ByteField f) {
    return image.general().get(f);
}

std::string bcdPair(std::uint8_t hour, std::uint8_t minute) {
    char buf[8];
    // Bytes print as hex, so BCD 0x07 and 0x30 show as "07:30"; a byte that is not valid BCD, such
    // as 0x1A, shows as "1A".
    std::snprintf(buf, sizeof buf, "%02X:%02X", hour, minute);
    return buf;
}

std::string days(std::uint8_t mask) {
    if (mask == 0) {
        return "DTMF selection mode";
    }
    std::string out;
    // Bit d of the mask selects kDayLabels[d]; mask 0x05 lists labels 0 and 2, separated by one
    // space, and bits beyond the label count are ignored.
    for (std::size_t d = 0; d < ShiftDialogBehaviour::kDayLabels.size(); ++d) {
        if ((static_cast<unsigned>(mask) >> d) & 1u) {
            out += (out.empty() ? "" : " ") + std::string(ShiftDialogBehaviour::kDayLabels[d]);
        }
    }
    return out;
}

Range of(const FieldInfo& f) {
    return {f.offset, f.width};
}

// ---- What a row's bytes mean ----

std::string rawKey(std::span<const std::uint8_t> rec, const Row& row) {
    std::string key;
    for (const auto& r : row.ranges) {
        // The ranges are joined in the row's order; as the default key this makes equal keys mean
        // equal bytes, so a changed row with no meaning never counts as a stored form on its own.
        key.append(rec.begin() + r.offset, rec.begin() + r.offset + r.width);
    }
    return key;
}

// A name padded with spaces or zeros: the padding is not part of it.
std::string nameKey(std::span<const std::uint8_t> rec, const Row& row) {
    std::string key = rawKey(rec, row);
    // The two-character string is needed because a plain " \0" literal would stop at the NUL;
    // trailing spaces and zeros in any mix go, so "AB \0\0" gives "AB", while "AB\0 C" keeps
    // everything.
    key.erase(key.find_last_not_of(std::string(" \0", 2)) + 1);
    return key;
}

// A terminated text: what follows the terminator is not part of it.
std::string textKey(std::span<const std::uint8_t> rec, const Row& row) {
    std::string key = rawKey(rec, row);
    // With no terminator find gives npos and substr keeps the whole range.
    return key.substr(0, key.find('\0'));
}

// A directory's text: an empty one may be stored as nothing or as "&", and its last "&" may
// be left out.
std::string directoryKey(std::span<const std::uint8_t> rec, const Row& row) {
    std::string key = textKey(rec, row);
    // Both the empty text and "X" gain a closing "&", so "" and "&" compare equal, as do "X" and
    // "X&".
    if (key.empty() || key.back() != '&') {
        key += '&';
    }
    return key;
}

// Nothing of the record is seen: a point that is unused and attached to nothing, or a port
// its slot's card does not have (a new card gives all sixteen their starting values).
bool unusedRecord(const ConfigImage& image, BlockId block, std::size_t r) {
    if (block == BlockId::Point) {
        const auto p = image.point(r);
        // Both bytes must be zero; a point with type 0 still attached to a slot is compared.
        return p.get(point::pointType) == 0 && p.get(point::slot) == 0;
    }
    if (block == BlockId::Hardware) {
        // Record r is port r % kPortsPerSlot of slot r / kPortsPerSlot; it is unused when that
        // port index is at or past the port count of the card listed for the slot.
        return r % kPortsPerSlot >=
               hardware::PortCount(hardware::ListedCard(image, r / kPortsPerSlot));
    }
    // Directory, group and general records are always seen.
    return false;
}

// ---- General block ----

template <std::size_t Shift>
Shows shiftRow(const ConfigImage& image, std::size_t) {
    auto shifts = image.general().get(general::Shifts);
    // Shift number Shift starts Shift * kShiftEntrySize bytes into the Shifts field; its place
    // "Shift N" replaces the record's place in the output.
    const auto* e = shifts.data() + Shift * general::kShiftEntrySize;
    const std::string place = "Shift " + std::to_string(Shift + 1);
    return {Shown{"days", days(e[general::kShiftDayMask]), false, place},
            Shown{"start", bcdPair(e[general::kShiftHourBcd], e[general::kShiftMinuteBcd]), false,
                  place}};
}

std::string slotPlace(std::size_t slotIndex) {
    // The processor card's slot is named; other slots are numbered from 1.
    return slotIndex == kProcessorSlotIndex ? std::string("Processor card")
                                            : "Slot " + std::to_string(slotIndex + 1);
}

template <std::size_t Slot>
Shows cardRow(const ConfigImage& image, std::size_t) {
    const std::uint8_t code = image.cardTypeOfSlot(Slot);
    // The processor code gets its own name; code 0 or a code SlotChoiceOf knows gets CardName;
    // anything else shows as "code 0x..", so an unknown byte is still visible.
    std::string name = code == hardware::card::Processor ? std::string("PROCESSOR")
                       : hardware::SlotChoiceOf(code) != 0 || code == 0
                           ? std::string(hardware::CardName(code))
                           : "code " + hexByte(code);
    return {Shown{"card", std::move(name), false, slotPlace(Slot)}};
}

// The index is a template argument because a row's renderer is a plain function pointer that
// cannot capture it; the fold pushes one General row per shift, each covering that shift's entry
// bytes, with no meaning key.
template <std::size_t... S>
void addShiftRows(std::vector<Row>& rows, std::index_sequence<S...>) {
    (rows.push_back({BlockId::General,
                     {Range{static_cast<std::uint16_t>(general::Shifts.info.offset +
                                                       S * general::kShiftEntrySize),
                            static_cast<std::uint16_t>(general::kShiftEntrySize)}},
                     shiftRow<S>}),
     ...);
}

// One single-byte row per slot, at slotCardType's offset plus the slot index.
template <std::size_t... S>
void addCardRows(std::vector<Row>& rows, std::index_sequence<S...>) {
    (rows.push_back({BlockId::General,
                     {Range{static_cast<std::uint16_t>(general::slotCardType.info.offset + S), 1}},
                     cardRow<S>}),
     ...);
}

// Names and texts mean what they hold up to their padding or terminator.
Meaning meaningOf(const FieldInfo& f) {
    // Coded fields are compared as text up to their terminator; every other coding gets no key and
    // so compares byte for byte.
    switch (f.coding) {
        case Coding::Name:
            return nameKey;
        case Coding::Text:
        case Coding::Coded:
            return textKey;
        default:
            return nullptr;
    }
}

void addGeneralRows(std::vector<Row>& rows) {
    using G = GeneralDialogBehaviour;
    // The renderers are capture-free lambdas, so they convert to the function pointer a Row holds.
    const auto add = [&](const FieldInfo& f, Shows (*show)(const ConfigImage&, std::size_t)) {
        rows.push_back({BlockId::General, {of(f)}, show, meaningOf(f)});
    };
    add(general::SiteName.info, [](const ConfigImage& i, std::size_t) {
        return one("Site Name", quoted(withoutTrailingSpaces(i.general().get(general::SiteName))));
    });
    add(general::ShiftChangeCode.info, [](const ConfigImage& i, std::size_t) {
        return one("Shift Change Code",
                   quoted(DecodeDigits(i.general().get(general::ShiftChangeCode))));
    });
    add(general::SlaveAddress.info, [](const ConfigImage& i, std::size_t) {
        return one("Slave Address", std::to_string(generalByte(i, general::SlaveAddress)));
    });
    add(general::AccessCode.info, [](const ConfigImage& i, std::size_t) {
        return one("Access Code", quoted(DecodeDigits(i.general().get(general::AccessCode))));
    });
    add(general::SquelchPolarity.info, [](const ConfigImage& i, std::size_t) {
        return one("Squelch Polarity",
                   generalByte(i, general::SquelchPolarity) != 0 ? "Busy High" : "Busy Low");
    });
    add(general::SecurityLevel.info, [](const ConfigImage& i, std::size_t) {
        return one("Security", item(G::kSecurityLabels, generalByte(i, general::SecurityLevel)));
    });
    add(general::RingsBeforeAnswer.info, [](const ConfigImage& i, std::size_t) {
        const std::uint8_t r = generalByte(i, general::RingsBeforeAnswer);
        // 0 shows the Never item; any other count r shows item r - 1, so 3 shows kRingsItems[2],
        // and a value past the list shows as "value N".
        return one("Rings Before Answer", r == 0 ? std::string(G::kRingsItems[G::kNeverIndex])
                                                 : item(G::kRingsItems, std::size_t{r} - 1));
    });
    add(general::PrinterEnabled.info, [](const ConfigImage& i, std::size_t) {
        return one("Printer Enable", onOff(generalByte(i, general::PrinterEnabled)));
    });
    add(general::DialToneDetect.info, [](const ConfigImage& i, std::size_t) {
        return one("Dial Tone Detect", onOff(generalByte(i, general::DialToneDetect)));
    });
    add(general::SlaveBaudIndex.info, [](const ConfigImage& i, std::size_t) {
        return one("Data Port Baud Rate",
                   item(PLCDialogBehaviour::kBaudItems, generalByte(i, general::SlaveBaudIndex)));
    });
    add(general::PrinterBaudIndex.info, [](const ConfigImage& i, std::size_t) {
        return one("Printer Baud Rate",
                   item(PLCDialogBehaviour::kBaudItems, generalByte(i, general::PrinterBaudIndex)));
    });
    add(general::RadioWarmup.info, [](const ConfigImage& i, std::size_t) {
        return one(
            "Radio Warmup Time",
            std::to_string(generalByte(i, general::RadioWarmup) * G::kWarmupStepMs) + " mSec.");
    });
    add(general::PulseDialling.info, [](const ConfigImage& i, std::size_t) {
        // The byte is inverted: 0 shows Tone Dialling "on".
        return one("Tone Dialling", onOff(generalByte(i, general::PulseDialling) == 0));
    });
    add(general::TempAckTime.info, [](const ConfigImage& i, std::size_t) {
        return one("Temporary Ack Time",
                   std::to_string(generalByte(i, general::TempAckTime)) + " Min.");
    });
    add(general::SlaveFormat.info, [](const ConfigImage& i, std::size_t) {
        const std::uint8_t f = generalByte(i, general::SlaveFormat);
        // 0x10 picks parity label 0, otherwise 0x04 picks label 1, otherwise label 2; the low two
        // bits index the bits list, and "2" stop bits only when all of 0xE0 is set. For example,
        // 0xE7 gives bits item 3, two stop bits and parity label 1.
        const std::size_t parity = (f & 0x10) != 0 ? 0 : (f & 0x04) != 0 ? 1 : 2;
        return Shows{
            {"Bits per Char", std::string(PLCDialogBehaviour::kBitsItems[f & 3u]), false, {}},
            {"Stop Bits", (f & 0xE0) == 0xE0 ? "2" : "1", false, {}},
            {"Parity", std::string(PLCDialogBehaviour::kParityLabels[parity]), false, {}}};
    });
    // Shift and card rows sit between the other General fields; the stable sort in buildRows keeps
    // this order, which is the order their differences are listed in.
    addShiftRows(rows, std::make_index_sequence<general::kShiftCount>());
    addCardRows(rows, std::make_index_sequence<kSlotCount>());
    add(general::TapPassword.info, [](const ConfigImage& i, std::size_t) {
        return one("TAP Password", quoted(i.general().get(general::TapPassword)));
    });
    add(general::AnnounceNewOnly.info, [](const ConfigImage& i, std::size_t) {
        return one("Announce New Alarms Only", onOff(generalByte(i, general::AnnounceNewOnly)));
    });
    add(general::ControlCode.info, [](const ConfigImage& i, std::size_t) {
        return one("Control Code", quoted(DecodeDigits(i.general().get(general::ControlCode))));
    });
}

// ---- Groups ----

template <std::size_t Shift>
Shows groupShiftRow(const ConfigImage& image, std::size_t r) {
    // Byte Shift of ShiftDirectory names the directory; a byte past kDirectoryLabels shows as
    // "value N".
    const std::uint8_t dir = image.group(r).get(group::ShiftDirectory)[Shift];
    return one(std::string(GroupDialogBehaviour::kShiftLabels[Shift]) + " directory",
               item(GroupDialogBehaviour::kDirectoryLabels, dir));
}

template <std::size_t... S>
void addGroupShiftRows(std::vector<Row>& rows, std::index_sequence<S...>) {
    (rows.push_back({BlockId::Group,
                     {Range{static_cast<std::uint16_t>(group::ShiftDirectory.info.offset + S), 1}},
                     groupShiftRow<S>}),
     ...);
}

void addGroupRows(std::vector<Row>& rows) {
    const auto add = [&](const FieldInfo& f, Shows (*show)(const ConfigImage&, std::size_t)) {
        rows.push_back({BlockId::Group, {of(f)}, show, meaningOf(f)});
    };
    add(group::GroupName.info, [](const ConfigImage& i, std::size_t r) {
        return one("Group Name", quoted(withoutTrailingSpaces(i.group(r).get(group::GroupName))));
    });
    add(group::AckCode.info, [](const ConfigImage& i, std::size_t r) {
        return one("Acknowledge Code", quoted(DecodeDigits(i.group(r).get(group::AckCode))));
    });
    add(group::InterrogateCode.info, [](const ConfigImage& i, std::size_t r) {
        return one("Interrogate Code",
                   quoted(DecodeDigits(i.group(r).get(group::InterrogateCode))));
    });
    add(group::GroupEnabled.info, [](const ConfigImage& i, std::size_t r) {
        return one("This Group", onOff(i.group(r).get(group::GroupEnabled)));
    });
    add(group::ShortCycles.info, [](const ConfigImage& i, std::size_t r) {
        return one("Short Cycles", std::to_string(i.group(r).get(group::ShortCycles)));
    });
    add(group::ShortTimer.info, [](const ConfigImage& i, std::size_t r) {
        return one("Short Timer", std::to_string(i.group(r).get(group::ShortTimer)) + " Min.");
    });
    add(group::LongTimer.info, [](const ConfigImage& i, std::size_t r) {
        return one("Long Timer", std::to_string(i.group(r).get(group::LongTimer)) + " Min.");
    });
    // One row per shift, each covering a single byte of ShiftDirectory.
    addGroupShiftRows(rows, std::make_index_sequence<4>());
    add(group::AutoAck.info, [](const ConfigImage& i, std::size_t r) {
        return one("Auto ACK", onOff(i.group(r).get(group::AutoAck)));
    });
    add(group::AckRequest.info, [](const ConfigImage& i, std::size_t r) {
        return one("ACK Request", onOff(i.group(r).get(group::AckRequest)));
    });
}

// ---- Directories: the lines as the directory window lists them ----

Shows directoryLines(const ConfigImage& image, std::size_t r) {
    // The record starts zeroed, so bytes past the stored text decode as zero.
    DirectoryRecord record{};
    auto stored = image.directory(r).get(directory::text);
    std::copy(stored.begin(), stored.end(), record.begin());
    const DecodedDirectory dir = DecodeDirectory(record);
    Shows shows;
    for (std::size_t l = 0; l < dir.lineCount() && l < kDirectoryLines; ++l) {
        std::string t;
        for (const auto& s : ListingRowOf(dir, l).segments) {
            t += s.text;
        }
        const auto b = t.find_first_not_of(' ');
        shows.push_back(
            {"line " + std::to_string(l + 1),
             b == std::string::npos ? std::string() : withoutTrailingSpaces(t.substr(b)),
             true,
             {}});
    }
    return shows;
}

// ---- Points ----

void addPointRows(std::vector<Row>& rows) {
    const auto add = [&](std::vector<Range> ranges, Shows (*show)(const ConfigImage&, std::size_t),
                         Meaning meaning = nullptr) {
        // Without a meaning the row compares by raw bytes in Meaning mode too.
        rows.push_back({BlockId::Point, std::move(ranges), show, meaning});
    };
    add(
        {of(point::name.info)},
        [](const ConfigImage& i, std::size_t r) {
            return one("Name", quoted(withoutTrailingSpaces(i.point(r).get(point::name))));
        },
        meaningOf(point::name.info));
    add(
        {of(point::dtmfTag.info)},
        [](const ConfigImage& i, std::size_t r) {
            return one("DTMF Tag", quoted(points::DtmfTagKeys(i.point(r))));
        },
        meaningOf(point::dtmfTag.info));
    add({of(point::latched.info)}, [](const ConfigImage& i, std::size_t r) {
        return one("Latched", onOff(i.point(r).get(point::latched)));
    });
    add({of(point::groupMask.info)}, [](const ConfigImage& i, std::size_t r) {
        // The mask is mapped to an index into kGroupItems, and the shown text is that item.
        return one("Group", std::string(points::kGroupItems[static_cast<std::size_t>(
                                points::GroupIndexOfMask(i.point(r).get(point::groupMask)))]));
    });
    add({of(point::disabled.info)}, [](const ConfigImage& i, std::size_t r) {
        return one("Disabled", onOff(i.point(r).get(point::disabled)));
    });
    add({of(point::pointType.info)}, [](const ConfigImage& i, std::size_t r) {
        const std::uint8_t t = i.point(r).get(point::pointType);
        std::string name = PointTypeName(t);
        // A type with no name shows as its hex code, such as "code 0x3F".
        return one("Type", name.empty() ? "code " + hexByte(t) : name);
    });
    add({of(point::slot.info), of(point::port.info)}, [](const ConfigImage& i, std::size_t r) {
        const std::uint8_t slot = i.point(r).get(point::slot);
        const std::uint8_t port = i.point(r).get(point::port);
        // Slot numbers show as stored, while the port is shown from 1: slot 3, port 0 gives "slot
        // 3, port 1".
        std::string where = slot == points::kModbusSlot      ? std::string("Modbus register")
                            : slot == points::kProcessorSlot ? std::string("processor card")
                                                             : "slot " + std::to_string(slot);
        return one("Source", where + ", port " + std::to_string(port + 1));
    });
    // One row covers all three fields, so a change in any of them shows the whole Units line once.
    add({of(point::unitPrefix.info), of(point::unitCode.info), of(point::unitRate.info)},
        [](const ConfigImage& i, std::size_t r) {
            return one("Units", points::UnitsLine(points::UnitCodesOf(i.point(r))));
        });
    // Setpoints in engineering units, for the points whose dialogs show them so.
    add({of(point::binLowSetpoint.info), of(point::binHighSetpoint.info),
         of(point::decMaxScaled.info), of(point::binMin.info), of(point::binLowReset.info),
         of(point::scaleRatio.info), of(point::binHighReset.info), of(point::decMinScaled.info),
         of(point::binMax.info), of(point::decLowSetpointScaled.info),
         of(point::decHighSetpointScaled.info), of(point::decimalCode.info)},
        [](const ConfigImage& i, std::size_t r) -> Shows {
            const std::uint8_t t = i.point(r).get(point::pointType);
            // Other types render nothing here; a change in these bytes then finds no changed value
            // and is listed as bytes.
            if (!points::IsAnalogFamily(t) && !points::IsRfFamily(t)) {
                return {};
            }
            points::AnalogEntry entry;
            // Modbus analog points take their label from ModbusAnalog, the rest from Analog, each
            // filling the same entry.
            const std::string label = t == points::type::ModbusAnalog
                                          ? points::ModbusAnalog(i.point(r), entry).label()
                                          : points::Analog(i.point(r), entry).label();
            return one("Setpoints", label);
        });
}

// ---- Hardware: the port line as the card window lists it ----

Shows portLine(const ConfigImage& image, std::size_t r) {
    const std::size_t slot = r / kPortsPerSlot;
    const std::size_t portIndex = r % kPortsPerSlot;
    const std::uint8_t code = hardware::ListedCard(image, slot);
    // A port the listed card does not have renders nothing, so a change there is listed as bytes
    // unless Meaning mode finds the record unseen.
    if (portIndex >= hardware::PortCount(code)) {
        return {};
    }
    const std::string line = hardware::StripMarkers(
        hardware::CardPortLine(code, hardware::ReadSlotPorts(image, slot), portIndex));
    const auto b = line.find_first_not_of(' ');
    // The field is empty, so Text prints "Slot N, port M: from -> to" with no field name.
    return one("", b == std::string::npos ? std::string() : withoutTrailingSpaces(line.substr(b)));
}

// Bytes of each record that no row covers become rows shown only as bytes.
void addUncovered(std::vector<Row>& rows) {
    for (const auto& block : kBlocks) {
        // One flag per byte of the record; ranges are clipped to the record size.
        std::vector<bool> covered(block.recordSize, false);
        for (const auto& row : rows) {
            if (row.block != block.id) {
                continue;
            }
            for (const auto& range : row.ranges) {
                for (std::size_t b = range.offset;
                     b < std::size_t{range.offset} + range.width && b < covered.size(); ++b) {
                    covered[b] = true;
                }
            }
        }
        // Each maximal run of uncovered bytes becomes one row: with a record of 10 bytes covered
        // at 0 to 3 and 6 to 9, the row is offset 4, width 2.
        for (std::size_t b = 0; b < covered.size();) {
            if (covered[b]) {
                ++b;
                continue;
            }
            std::size_t e = b;
            while (e < covered.size() && !covered[e]) {
                ++e;
            }
            rows.push_back(
                {block.id,
                 {Range{static_cast<std::uint16_t>(b), static_cast<std::uint16_t>(e - b)}},
                 [](const ConfigImage&, std::size_t) { return Shows{}; }});
            b = e;
        }
    }
}

std::vector<Row> buildRows() {
    std::vector<Row> rows;
    rows.push_back({BlockId::Directory, {of(directory::text.info)}, directoryLines, directoryKey});
    addGroupRows(rows);
    addPointRows(rows);
    addGeneralRows(rows);
    rows.push_back({BlockId::Hardware, {Range{0, port::kRecordSize}}, portLine});
    // Must run after every other row is in place, or bytes covered by later rows would also get
    // byte rows.
    addUncovered(rows);
    // Stable, so rows stay in the order they were added within each block.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return static_cast<int>(a.block) < static_cast<int>(b.block);
    });
    return rows;
}

}  // namespace

std::string PointTypeName(std::uint8_t type) {
    std::string name = withoutTrailingSpaces(std::string(points::PointsWindowTypeName(type)));
    // The "MODBUS " prefix goes only on Modbus types with a name; an unknown type stays empty so
    // callers can show its code.
    return name.empty() || !points::IsModbus(type) ? name : "MODBUS " + name;
}

const std::vector<Row>& Rows() {
    // Built on the first call; the static's initialisation runs once even with several threads.
    static const std::vector<Row> rows = buildRows();
    return rows;
}

std::string PlaceOf(BlockId block, std::size_t record) {
    switch (block) {
        case BlockId::Directory:
            return std::string("Directory ") + DirectoryLetter(record);
        case BlockId::Group:
            return "Group " + std::to_string(record + 1);
        case BlockId::Point:
            return "Point " + std::to_string(record + 1);
        case BlockId::General:
            return "General";
        case BlockId::Hardware:
            // Hardware records are numbered per port: slot r / kPortsPerSlot, port r %
            // kPortsPerSlot counted from 1.
            return slotPlace(record / kPortsPerSlot) + ", port " +
                   std::to_string(record % kPortsPerSlot + 1);
    }
    // Reached only for a value outside the listed blocks.
    return {};
}

std::string Text(const Difference& d) {
    if (d.positional) {
        return d.place + ", " + d.field + ": " + d.from + " -> " + d.to;
    }
    return d.place + ": " + (d.field.empty() ? "" : d.field + " ") + d.from + " -> " + d.to;
}

namespace {

bool holdsSecret(const Row& row) {
    if (row.block != BlockId::General) {
        return false;
    }
    for (const auto& range : row.ranges) {
        for (const auto& f : SecretFields()) {
            // Half-open ranges overlap when each starts before the other ends: offset 10 width 4
            // and offset 12 width 2 overlap since 10 < 14 and 12 < 14.
            if (range.offset < f.offset + f.width && f.offset < range.offset + range.width) {
                return true;
            }
        }
    }
    return false;
}

// A shown code is quoted ("1234"), a changed byte is not (0x31).
std::string maskedValue(const std::string& shown) {
    if (shown.size() >= 2 && shown.front() == '"') {
        // A quoted empty value stays "" so an emptied code is still visible; any other quoted
        // value becomes the quoted mask.
        return shown == "\"\"" ? shown : "\"" + std::string(kMaskedCode) + "\"";
    }
    // Byte values and "(none)" become the bare mask.
    return std::string(kMaskedCode);
}

enum class Mode { ByteForByte, Meaning };

Comparison compareImages(const ConfigImage& a, const ConfigImage& b, Mode mode,
                         CompareOptions options) {
    Comparison result;
    auto& out = result.differences;
    for (const auto& block : kBlocks) {
        for (std::size_t r = 0; r < block.recordCount; ++r) {
            const auto ra = a.record(block.id, r).bytes();
            const auto rb = b.record(block.id, r).bytes();
            // Records of one block have the same size in both images, so equal bytes mean nothing
            // to list.
            if (std::equal(ra.begin(), ra.end(), rb.begin())) {
                continue;
            }
            // Seen in Meaning mode only, and only when the record is unused on both sides.
            const bool unseen = mode == Mode::Meaning && unusedRecord(a, block.id, r) &&
                                unusedRecord(b, block.id, r);
            // Set when any row of the record was skipped as a stored form; the record then counts
            // once, however many rows matched.
            bool storedForm = false;
            std::string place = PlaceOf(block.id, r);
            // Points by number and name (the name as it was in a).
            if (block.id == BlockId::Point) {
                // The place takes the name from image a, so a renamed point is listed under its
                // old name.
                const std::string name = withoutTrailingSpaces(a.point(r).get(point::name));
                if (!name.empty()) {
                    place += " " + quoted(name);
                }
            }
            for (const auto& row : Rows()) {
                if (row.block != block.id) {
                    continue;
                }
                std::vector<std::size_t> changed;
                for (const auto& range : row.ranges) {
                    for (std::size_t i = range.offset; i < std::size_t{range.offset} + range.width;
                         ++i) {
                        if (ra[i] != rb[i]) {
                            changed.push_back(i);
                        }
                    }
                }
                if (changed.empty()) {
                    continue;
                }
                if (mode == Mode::Meaning) {
                    const Meaning key = row.meaning != nullptr ? row.meaning : rawKey;
                    // Equal keys mean the change is only in how the value is stored, such as
                    // padding after a name's end; such rows are counted, not listed.
                    if (unseen || key(ra, row) == key(rb, row)) {
                        storedForm = true;
                        continue;
                    }
                }
                const Shows sa = row.show(a, r);
                const Shows sb = row.show(b, r);
                const std::size_t before = out.size();
                const auto emit = [&](const Shown& s, const std::string& from,
                                      const std::string& to) {
                    out.push_back({s.place.empty() ? place : s.place, s.field, from, to,
                                   s.positional, block.id, r});
                };
                for (const auto& s : sa) {
                    // Values are matched by field and place; a value that a has and b lacks shows
                    // as changing to "(none)".
                    auto other = std::find_if(sb.begin(), sb.end(), [&](const Shown& t) {
                        return t.field == s.field && t.place == s.place;
                    });
                    const std::string to = other == sb.end() ? "(none)" : other->value;
                    if (to != s.value) {
                        emit(s, s.value, to);
                    }
                }
                for (const auto& s : sb) {
                    const bool inA = std::any_of(sa.begin(), sa.end(), [&](const Shown& t) {
                        return t.field == s.field && t.place == s.place;
                    });
                    // Values only b shows are listed as coming from "(none)".
                    if (!inA) {
                        emit(s, "(none)", s.value);
                    }
                }
                // Nothing an editor shows changed: the bytes themselves.
                if (out.size() == before) {
                    for (std::size_t i : changed) {
                        out.push_back({place, "byte " + std::to_string(i), hexByte(ra[i]),
                                       hexByte(rb[i]), true, block.id, r});
                    }
                }
                // Masking covers only the entries this row added, from before onward, including
                // its byte fallback.
                if (options.maskCodes && holdsSecret(row)) {
                    for (std::size_t i = before; i < out.size(); ++i) {
                        out[i].from = maskedValue(out[i].from);
                        out[i].to = maskedValue(out[i].to);
                    }
                }
            }
            if (storedForm) {
                ++result.storedForms;
            }
        }
    }
    return result;
}

}  // namespace

std::vector<Difference> Compare(const ConfigImage& a, const ConfigImage& b,
                                CompareOptions options) {
    // Byte for byte, so the stored-form count is always zero and only the list is returned.
    return compareImages(a, b, Mode::ByteForByte, options).differences;
}

Comparison CompareFiles(const ConfigImage& a, const ConfigImage& b, CompareOptions options) {
    ConfigImage sentA = a;
    ConfigImage sentB = b;
    // Both copies get the write-time changes, so differences a write would erase on both sides are
    // not listed; the caller's images stay as they were.
    ApplyWriteChanges(sentA);
    ApplyWriteChanges(sentB);
    return compareImages(sentA, sentB, Mode::Meaning, options);
}

std::string StoredFormsText(std::size_t count) {
    // Singular only for 1; 0 reads "0 stored-form differences are not listed".
    return count == 1 ? "1 stored-form difference is not listed (the same setting stored another "
                        "way)."
                      : std::to_string(count) +
                            " stored-form differences are not listed (the same settings stored "
                            "another way).";
}

}  // namespace vyl::compare
