/*
 * Turns the configuration image's points into a CSV sheet and reads such a sheet back into point
 * records. For export, each point is prepared for listing, and shownRow builds its cells as the
 * points window and the point dialogs show them. Each cell is then guarded so a spreadsheet does
 * not run it as a formula. For import, the header maps file columns to sheet columns by folded
 * name, and RowApplier replays each changed row on a copy through the same card, port, point and
 * calibration dialog behaviours, keeping the first refusal. A single refused row discards every
 * change; otherwise the changed indices are listed, and StoreImportedPoints writes them into the
 * image only when the import was accepted.
 */
#include "points/PointsSheet.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <span>
#include <utility>

#include "database/DataFiles.h"
#include "hardware/CardTypes.h"
#include "platform/CollectingPrompter.h"
#include "platform/FileStore.h"
#include "points/AnalogDialogBehaviour.h"
#include "points/DigitalDialogBehaviour.h"
#include "points/IntervalPointDialogBehaviour.h"
#include "points/OutputDialogBehaviour.h"
#include "points/PointDefaults.h"
#include "points/PointTexts.h"
#include "points/PointTypes.h"
#include "points/PointsWinBehaviour.h"
#include "points/SelectSourceDialogs.h"
#include "points/TotalDialogBehaviour.h"

namespace vyl::points {

namespace {

using Col = SheetColumn;
using ColumnSet = std::bitset<kSheetColumnCount>;

// The index of a column in SheetRow, Cells and ColumnSet, which are all laid out in SheetColumn
// order.
constexpr std::size_t at(Col c) {
    return static_cast<std::size_t>(c);
}

// ---- Texts of cells ----

std::string trimmed(std::string_view s) {
    // Trims spaces and tabs at both ends; a text of blanks only gives an empty string.
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
        return {};
    }
    // For "  ab " b is 2 and e is 3, so the substring of length 2 is "ab".
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

// Trims only trailing spaces, so leading blanks that belong to a point name are kept.
std::string trimmedEnd(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// Lower case, blanks run together, none at the ends: how list texts are matched.
std::string folded(std::string_view s) {
    // For "  Slot \t 3 " this gives "slot 3".
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == ' ' || c == '\t') {
            // A blank is noted only once something has been written, so leading blanks are
            // dropped; it is emitted only before the next character, so trailing blanks never
            // appear.
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A text a spreadsheet would run as a formula starts with one of these; the export puts a
// "'" before such a text (and before one that starts with "'", so that reading it back can
// take exactly one away).
constexpr std::string_view kFormulaStarts = "=+-@\t\r'";

// A number as spreadsheets write one: a sign, digits with one point, an exponent.
std::optional<double> sheetNumber(std::string_view text) {
    // For " -1.5e3 " this gives -1500; "1,5", "inf", "0x10" and "" give nothing.
    std::string s = trimmed(text);
    std::size_t i = 0;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        i = 1;
    }
    // The first character after the sign must be a digit or a point, and only number characters
    // may follow; this keeps words such as "nan" out of from_chars.
    if (i == s.size() || (s[i] != '.' && (s[i] < '0' || s[i] > '9')) ||
        s.find_first_not_of("0123456789.eE+-", i) != std::string::npos) {
        return std::nullopt;
    }
    double value = 0;
    const char* first = s.data() + i;
    const char* last = s.data() + s.size();
    // The sign was skipped by i, because from_chars does not accept a leading '+'; the sign is put
    // back below.
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // The whole text must be consumed ("1.2.3" stops early) and the value must be finite; an
    // overflowing exponent sets ec and is refused.
    if (ec != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    // "-0" gives -0.0, which compares equal to 0 in sameNumber.
    return s[0] == '-' ? -value : value;
}

// A text starting with a formula character is guarded unless it reads as a number, so "-5" and
// "+3" stay plain numbers while "=SUM(A1)" or "-x" are guarded. A text starting with "'" is always
// guarded.
bool formulaLike(std::string_view text) {
    return !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos &&
           (text.front() == '\'' || !sheetNumber(text));
}

// For "=A1" this gives "'=A1", and for "'x" it gives "''x", which unguarded turns back into "'x".
std::string guarded(std::string text) {
    return formulaLike(text) ? "'" + text : text;
}

// Takes away one "'" only when a formula character follows it, so a cell typed as "'abc" keeps its
// quote.
std::string unguarded(std::string_view text) {
    if (text.size() >= 2 && text[0] == '\'' &&
        kFormulaStarts.find(text[1]) != std::string_view::npos) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

// True only when both texts parse as numbers of equal value: "007" and "7", or "5" and "5.0". Two
// non-numeric texts are never equal here.
bool sameNumber(std::string_view a, std::string_view b) {
    const auto x = sheetNumber(a);
    const auto y = sheetNumber(b);
    return x && y && *x == *y;
}

// A number a spreadsheet wrote with an exponent, as the digits a dialog field takes.
std::string plainDecimal(const std::string& cell) {
    // Only a cell with an exponent is rewritten. For "1.5E3" the fixed format without precision
    // gives the shortest form, "1500"; "2e-3" gives "0.002".
    if (cell.find_first_of("eE") == std::string::npos) {
        return cell;
    }
    const auto v = sheetNumber(cell);
    if (!v) {
        return cell;
    }
    char buffer[64];
    // A value whose fixed form does not fit in 64 characters makes to_chars fail, and the cell is
    // then passed on unchanged.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : cell;
}

// Wraps the text as Printable gives it in double quotes, for the messages of refusals and notes.
std::string quoted(std::string_view text) {
    return "\"" + Printable(text) + "\"";
}

// The points window name without its padding, so names can be compared and put into messages.
std::string typeName(std::uint8_t t) {
    return trimmed(PointsWindowTypeName(t));
}

// ---- The list texts of the columns ----

std::optional<bool> yesNo(std::string_view cell) {
    // Matching is case- and blank-insensitive; any other word gives nothing, which readCells turns
    // into a refusal.
    const std::string f = folded(cell);
    if (f == "yes" || f == "on" || f == "true") {
        return true;
    }
    if (f == "no" || f == "off" || f == "false") {
        return false;
    }
    return std::nullopt;
}

// Both "Latched" and "Latching" mean a latched alarm.
std::optional<bool> latchedOf(std::string_view cell) {
    const std::string f = folded(cell);
    if (f == "latched" || f == "latching") {
        return true;
    }
    if (f == "momentary") {
        return false;
    }
    return std::nullopt;
}

std::optional<bool> signedOf(std::string_view cell) {
    const std::string f = folded(cell);
    if (f == "signed") {
        return true;
    }
    if (f == "unsigned") {
        return false;
    }
    return std::nullopt;
}

// Returns the index into kTotalizerFormats, which is the code stored in point::decimalCode (see
// shownRow).
std::optional<int> formatOf(std::string_view cell) {
    for (std::size_t i = 0; i < kTotalizerFormats.size(); ++i) {
        if (folded(cell) == folded(kTotalizerFormats[i])) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// Refuses fractions and values outside low..high; "3.0" and "1e1" are accepted as 3 and 10.
std::optional<int> wholeOf(std::string_view cell, int low, int high) {
    const auto v = sheetNumber(cell);
    if (!v || *v != std::floor(*v) || *v < low || *v > high) {
        return std::nullopt;
    }
    return static_cast<int>(*v);
}

// "5%", or 5, or the fraction 0.05 that a spreadsheet may write for 5%.
std::optional<int> hysteresisOf(std::string_view cell) {
    // Returns the index into kHysteresisChoices whose percentage equals the cell's value.
    std::string t = trimmed(cell);
    const bool percent = !t.empty() && t.back() == '%';
    if (percent) {
        t.pop_back();
    }
    auto v = sheetNumber(t);
    if (!v) {
        return std::nullopt;
    }
    // Without a "%" a value below 1 is read as a fraction, so "0.05" becomes 5, while "0.5%" stays
    // 0.5 and must match a choice as it is.
    if (!percent && *v < 1.0) {
        *v *= 100.0;
    }
    for (std::size_t i = 0; i < kHysteresisChoices.size(); ++i) {
        // The tolerance absorbs rounding such as 0.05 * 100 not being exactly 5.
        if (std::fabs(*v - kHysteresisChoices[i].percentage) < 1e-6) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// The defaulted equality compares both members, so a Temperature cell naming Celsius does not
// equal the same units with no scale named.
struct UnitsCell {
    UnitCodes codes;
    // Temperature points add " (Celsius)" or " (Fahrenheit)".
    std::optional<bool> fahrenheit;
    friend bool operator==(const UnitsCell&, const UnitsCell&) = default;
};

constexpr std::string_view kCelsius = " (Celsius)";
constexpr std::string_view kFahrenheit = " (Fahrenheit)";

// The words of the units line after "Units: ", for each combination of the three lists.
const std::map<std::string, UnitCodes>& unitWords() {
    // Built once on first use: every prefix, unit and rate combination is rendered through
    // UnitsLine and indexed by its folded text.
    static const std::map<std::string, UnitCodes> words = [] {
        std::map<std::string, UnitCodes> m;
        for (std::uint8_t p = 0; p < kPrefixLine.size(); ++p) {
            for (std::uint8_t u = 0; u < kUnitLine.size(); ++u) {
                for (std::uint8_t r = 0; r < kRateLine.size(); ++r) {
                    const UnitCodes c{p, u, r};
                    // substr(7) drops the seven characters of "Units: ". If two combinations fold
                    // to the same text, emplace keeps the first one.
                    m.emplace(folded(UnitsLine(c).substr(7)), c);
                }
            }
        }
        return m;
    }();
    return words;
}

std::optional<UnitsCell> unitsOf(std::string_view cell) {
    UnitsCell out;
    // The scale suffix is folded as well, so " (Celsius)" becomes "(celsius)" and is matched at
    // the end of the folded cell, whatever its case or spacing.
    std::string f = folded(cell);
    for (const auto& [suffix, fahrenheit] :
         {std::pair{kCelsius, false}, std::pair{kFahrenheit, true}}) {
        const std::string s = folded(suffix);
        if (f.size() >= s.size() && f.compare(f.size() - s.size(), s.size(), s) == 0) {
            // The words before the suffix are looked up without it, and the suffix says which
            // scale was named.
            f = trimmed(f.substr(0, f.size() - s.size()));
            out.fahrenheit = fahrenheit;
            break;
        }
    }
    const auto& words = unitWords();
    auto it = words.find(f);
    if (it == words.end()) {
        return std::nullopt;
    }
    out.codes = it->second;
    return out;
}

// The units line of the point's dialog after "Units: ".
std::string unitsText(ConstRecordRef rec, std::uint8_t t) {
    // UnitsLine yields the same "Units: " prefix that unitWords strips, so this text and unitsOf
    // agree.
    std::string line = UnitsLine(UnitCodesOf(rec)).substr(7);
    if (t == type::Temperature) {
        // Any nonzero point::fahrenheit is shown as Fahrenheit.
        line += rec.get(point::fahrenheit) != 0 ? kFahrenheit : kCelsius;
    }
    return trimmedEnd(line);
}

// The type names of the points window, for reading the Type column.
std::optional<std::uint8_t> typeOf(std::string_view cell) {
    // Only these types are named by the Type column; a cell naming any other type is refused.
    static constexpr std::uint8_t kNamed[] = {
        type::Unused,       type::Digital,        type::Watchdog,    type::Battery,
        type::Temperature,  type::Analog,         type::PlusVoltage, type::Current,
        type::MinusVoltage, type::Totalizer,      type::Interval,    type::External,
        type::ForwardPower, type::ReflectedPower, type::Vswr,        type::StandardOutput,
        type::TimerOutput,  type::AudioMonitor};
    for (std::uint8_t t : kNamed) {
        if (folded(cell) == folded(PointsWindowTypeName(t))) {
            return t;
        }
    }
    return std::nullopt;
}

// The entry of a list that a cell names: the whole entry, or (for "Slot 3   Digital In",
// "Input 5   Digital") its first two words.
int listEntry(std::string_view cell, const std::vector<std::string>& items) {
    // The exact entry is tried first, so a cell holding a whole entry never falls through to a
    // two-word match on another entry.
    const std::string f = folded(cell);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (folded(items[i]) == f) {
            return static_cast<int>(i);
        }
    }
    // For "Slot 3   Digital In", folded to "slot 3 digital in", second is 4 and end is 6, so "slot
    // 3" matches. Entries of fewer than three words match only in full.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string item = folded(items[i]);
        const auto second = item.find(' ');
        const auto end = second == std::string::npos ? second : item.find(' ', second + 1);
        if (second != std::string::npos && end != std::string::npos && item.substr(0, end) == f) {
            return static_cast<int>(i);
        }
    }
    // -1 means the cell names no entry; callers turn this into a refusal.
    return -1;
}

// Joins the entries with ", " for the message that lists the card choices.
std::string listed(const std::vector<std::string>& items) {
    std::string s;
    for (const auto& item : items) {
        s += (s.empty() ? "" : ", ") + item;
    }
    return s;
}

// ---- What each kind of point shows ----

// The columns a point's dialog (and the calibration it opens) offers; the type of the points
// window decides, as Edit Line does.
bool offers(std::uint8_t t, Col c) {
    // A type with no dialog kind, and Unused, offer no column here, so any edited setting column
    // on such a point is refused by checkCells.
    const auto kind = DialogKindOf(t);
    if (!kind || t == type::Unused) {
        return false;
    }
    switch (c) {
        case Col::Name:
        case Col::Enabled:
        case Col::Group:
            return true;
        case Col::AlarmState:
        case Col::DtmfTag:
            return *kind == PointDialogKind::Digital || *kind == PointDialogKind::Analog;
        case Col::Format:
            return *kind == PointDialogKind::Total;
        case Col::Units:
            return *kind == PointDialogKind::Total || *kind == PointDialogKind::Analog;
        case Col::BinaryValues:
            // Only Modbus analog registers choose between signed and unsigned binary values.
            return t == type::ModbusAnalog;
        case Col::BinaryMinimum:
        case Col::BinaryMaximum:
        case Col::DecimalMinimum:
        case Col::DecimalMaximum:
        case Col::LowSetpoint:
        case Col::HighSetpoint:
        case Col::Hysteresis:
            return *kind == PointDialogKind::Analog;
        default:
            return false;
    }
}

// Columns that only show what other settings make.
bool readOnly(Col c) {
    // These columns are exported but never put into a dialog; checkReadOnly only accepts them when
    // they match what the edited point shows.
    switch (c) {
        case Col::LowReset:
        case Col::HighReset:
        case Col::Register:
        case Col::OnCode:
        case Col::OffCode:
        case Col::Details:
            return true;
        default:
            return false;
    }
}

std::string_view readOnlyReason(Col c) {
    switch (c) {
        case Col::LowReset:
        case Col::HighReset:
            return "follows from the setpoints and the Hysteresis; change those instead";
        case Col::Register:
            return "follows from the point number and cannot be changed";
        case Col::OnCode:
        case Col::OffCode:
            return "follows from the control code of the General settings and the point "
                   "number; it cannot be changed here";
        default:
            return "is shown by the points window and cannot be changed here";
    }
}

// Cuts a calibration text to kEntryReadLength, the length a dialog field reads, so the exported
// cell matches what the dialog holds.
std::string calibText(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), kEntryReadLength)));
}

// Whether a cell says what the point shows, in the column's own terms.
bool matches(Col c, std::string_view cellText, std::string_view shown) {
    // A name keeps its leading blanks, which are part of the stored name; other cells are trimmed
    // on both sides around the unguarding.
    const std::string cell =
        c == Col::Name ? trimmedEnd(unguarded(cellText)) : trimmed(unguarded(trimmed(cellText)));
    if (cell == shown) {
        return true;
    }
    switch (c) {
        case Col::Name:
        case Col::Register:
        case Col::OnCode:
        case Col::OffCode:
            // A spreadsheet shows "007" as 7, and writes it back so.
            return sameNumber(cell, shown);
        // DTMF tags are shown upper-case, so "a1" matches "A1"; a tag of digits may also come back
        // without its leading zeros.
        case Col::DtmfTag: {
            std::string upper = cell;
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
            return upper == shown || sameNumber(cell, shown);
        }
        case Col::Point:
        case Col::Group:
        case Col::BinaryMinimum:
        case Col::BinaryMaximum:
        case Col::DecimalMinimum:
        case Col::DecimalMaximum:
        case Col::LowSetpoint:
        case Col::HighSetpoint:
        case Col::LowReset:
        case Col::HighReset:
            return sameNumber(cell, shown);
        case Col::Enabled:
            // List cells are compared by meaning, so "on" matches "Yes". An unreadable cell never
            // matches, which makes it count as edited so it reaches readCells and is refused
            // there.
            return yesNo(cell).has_value() && yesNo(cell) == yesNo(shown);
        case Col::AlarmState:
            return latchedOf(cell).has_value() && latchedOf(cell) == latchedOf(shown);
        case Col::Hysteresis:
            return hysteresisOf(cell).has_value() && hysteresisOf(cell) == hysteresisOf(shown);
        case Col::Units:
            return unitsOf(cell).has_value() && unitsOf(cell) == unitsOf(shown);
        default:
            return folded(cell) == folded(shown);
    }
}

// The analog dialog's store for the volts preference, which no import flips.
class NoFiles : public FileStore {
  public:
    // Every read finds nothing and every write reports failure, so the analog dialog can never
    // load or save the preference during an import.
    std::optional<std::vector<std::uint8_t>> read(const std::string&, std::size_t) override {
        return std::nullopt;
    }
    bool write(const std::string&, std::span<const std::uint8_t>) override { return false; }
    bool append(const std::string&, std::span<const std::uint8_t>) override { return false; }
    bool remove(const std::string&) override { return false; }
};

// The entry of PORT SELECTION that names the point's own port (or register kind).
int portEntryOf(ConstRecordRef rec, std::uint8_t t, const SelectPortDialogBehaviour& ports) {
    // A Modbus point's port list is keyed by register kind; the dialog's own opening selection
    // already points at it.
    if (IsModbus(t)) {
        return ports.selection;  // it opens on the register's own kind
    }
    // Entry 0 of the port list is "None", so port p is entry p + 1; a port beyond the list falls
    // back to 0.
    const std::size_t entry = std::size_t{rec.get(point::port)} + 1;
    return entry < ports.Items().size() ? static_cast<int>(entry) : 0;
}

// The card type whose port list describes this point: the Modbus register card, the processor, or
// the card in the point's slot.
std::uint8_t cardOfPoint(ConstRecordRef rec, std::uint8_t t, const ConfigImage& image) {
    const std::uint8_t slot = rec.get(point::slot);
    if (IsModbus(t)) {
        return hardware::card::ModbusRegister;
    }
    if (slot == kProcessorSlot) {
        return hardware::card::Processor;
    }
    return SourceCardType(image, slot);
}

// The cells of the columns asked for (the others stay empty): the selection lists and the
// analog conversion are the costly ones.
SheetRow shownRow(ConstRecordRef rec, std::uint8_t t, std::size_t index, const ConfigImage& image,
                  const ColumnSet& columns) {
    // True when any of the given columns was asked for, so costly dialogs are built only for rows
    // whose file has those columns.
    auto any = [&columns](std::initializer_list<Col> cs) {
        return std::any_of(cs.begin(), cs.end(), [&columns](Col c) { return columns[at(c)]; });
    };
    SheetRow row;
    auto set = [&row](Col c, std::string v) { row[at(c)] = std::move(v); };
    set(Col::Point, std::to_string(index + 1));
    // The stored name is cut at its first NUL, its padding is dropped and it is converted from
    // Latin-1 to UTF-8 for the sheet.
    std::string name = rec.get(point::name);
    set(Col::Name, Latin1ToUtf8(trimmedEnd(name.substr(0, name.find('\0')))));
    set(Col::Type, typeName(t));
    if (any({Col::Details})) {
        set(Col::Details, trimmed(PointDetails(rec, t, index, image)));
    }
    // An unused point shows only its number, name, type, details and "None" as card and port; the
    // remaining columns stay empty.
    if (t == type::Unused) {
        set(Col::Card, "None");
        set(Col::Port, "None");
        return row;
    }
    // The selection and output dialogs take a writable record, so they work on this copy and rec
    // is left untouched.
    PointRecord copy{};
    std::copy(rec.bytes().begin(), rec.bytes().end(), copy.begin());
    // Collects any messages the port dialog raises while it is built, so that listing a point
    // never shows one.
    CollectingPrompter quiet;
    if (any({Col::Card, Col::Port})) {
        SelectCardDialogBehaviour cards(RefOf(copy), image);
        set(Col::Card, cards.Items()[static_cast<std::size_t>(cards.selection)]);
        SelectPortDialogBehaviour ports(RefOf(copy), image, cardOfPoint(rec, t, image), quiet);
        set(Col::Port, ports.Items()[static_cast<std::size_t>(portEntryOf(rec, t, ports))]);
    }
    set(Col::Group, std::to_string(GroupIndexOfMask(rec.get(point::groupMask)) + 1));
    set(Col::Enabled, rec.get(point::disabled) == 0 ? "Yes" : "No");
    // The DTMF tag is filled in under the same condition as the alarm state, since offers gives
    // both columns to the same kinds.
    if (offers(t, Col::AlarmState)) {
        set(Col::AlarmState, rec.get(point::latched) == 1 ? "Latched" : "Momentary");
        set(Col::DtmfTag, Latin1ToUtf8(DtmfTagKeys(rec).substr(0, kDtmfTagLength)));
    }
    if (offers(t, Col::Format)) {
        // A code outside kTotalizerFormats shows an empty cell.
        const std::uint8_t code = rec.get(point::decimalCode);
        set(Col::Format,
            code < kTotalizerFormats.size() ? std::string(kTotalizerFormats[code]) : std::string());
    }
    if (offers(t, Col::Units)) {
        set(Col::Units, unitsText(rec, t));
    }
    if (offers(t, Col::LowSetpoint) &&
        any({Col::BinaryValues, Col::BinaryMinimum, Col::BinaryMaximum, Col::DecimalMinimum,
             Col::DecimalMaximum, Col::LowSetpoint, Col::HighSetpoint, Col::Hysteresis,
             Col::LowReset, Col::HighReset})) {
        // The conversion objects fill e with the calibration texts from the record; they are built
        // only for that effect.
        AnalogEntry e;
        const bool modbus = t == type::ModbusAnalog;
        if (modbus) {
            ModbusAnalog conversion(rec, e);
            set(Col::BinaryValues, (e.decimalCode & kSignedRangeBit) != 0 ? "Signed" : "Unsigned");
            set(Col::BinaryMinimum, calibText(e.binMinText));
            set(Col::BinaryMaximum, calibText(e.binMaxText));
        } else {
            // For non-Modbus analog points the binary limits are shown as whole counts.
            Analog conversion(rec, e);
            set(Col::BinaryMinimum, std::to_string(WholeNumber(e.binMinText)));
            set(Col::BinaryMaximum, std::to_string(WholeNumber(e.binMaxText)));
        }
        set(Col::DecimalMinimum, calibText(e.decMinText));
        set(Col::DecimalMaximum, calibText(e.decMaxText));
        set(Col::LowSetpoint, calibText(e.lowSetpointText));
        set(Col::HighSetpoint, calibText(e.highSetpointText));
        set(Col::Hysteresis,
            std::string(kHysteresisChoices[static_cast<std::size_t>(
                                               ClampHysteresisIndex(e.hysteresisIndex))]
                            .text));
        set(Col::LowReset, e.lowResetText);
        set(Col::HighReset, e.highResetText);
    }
    if (IsModbus(t)) {
        set(Col::Register, ModbusRegisterNumber(t, index + 1));
    }
    // The ON and OFF codes come from the output dialog's lines, with their prefixes cut off so the
    // cell holds only the code.
    if (DialogKindOf(t) == PointDialogKind::Output && any({Col::OnCode, Col::OffCode})) {
        OutputPointDialogBehaviour output(RefOf(copy), image, quiet, index);
        auto code = [](const std::string& line, std::string_view prefix) {
            return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line;
        };
        set(Col::OnCode, code(output.OnCode(), "ON Code: "));
        set(Col::OffCode, code(output.OffCode(), "OFF Code: "));
    }
    return row;
}

// ---- One row ----

struct Refusal {
    // No column means the refusal concerns the whole row.
    std::optional<Col> column;
    std::string message;
};

using Cells = std::array<std::optional<std::string>, kSheetColumnCount>;

// What the row's list cells say, read once.
struct Wanted {
    // Each member stays empty when its cell is absent or blank; readCells fills the others from
    // the parsed cell.
    std::optional<std::string> name;  // Latin-1, without trailing spaces
    std::optional<bool> enabled;
    std::optional<int> group;  // 0-7
    std::optional<bool> latched;
    std::optional<int> format;
    std::optional<UnitsCell> units;
    std::optional<bool> isSigned;
    std::optional<int> hysteresis;
    std::optional<std::uint8_t> type;
};

// The source a row asks for.
struct Source {
    // change means the card or port differs from the point's present source; detach means a point
    // with a source is moved to no card, which makes it unused.
    bool change = false;
    bool detach = false;
    // card and port are entries of the selection dialogs' lists; -1 means none has been chosen
    // yet.
    int card = -1;
    int port = -1;
    // The type the new source gives; nothing when the port selection will refuse it.
    std::optional<std::uint8_t> type;
};

// Applies one sheet row to one point by driving the point's dialogs as a user would, so the row is
// accepted only where the dialogs themselves accept the values. One applier is reused for all
// rows; apply resets the per-row state before each one.
class RowApplier {
  public:
    explicit RowApplier(const ConfigImage& image) {
        // The dialogs work against this workspace copy of the image, which also carries the
        // display settings.
        ws_.image = image;
        // The calibration dialogs then show counts, as the cells hold them.
        ws_.settings.setVoltsDisplay(false);
    }

    // Applies the row to rec (a copy of point index); the first refusal, or nothing.
    std::optional<Refusal> apply(const Cells& cells, PointRecord& rec, std::size_t index) {
        // cells_ points at the caller's cells and is valid only during this call.
        cells_ = &cells;
        index_ = index;
        columns_.reset();
        for (std::size_t c = 0; c < kSheetColumnCount; ++c) {
            columns_[c] = cells[c].has_value();
        }
        pre_ = rec;
        // work is copied from this prepared pre_, so the edits start from the record as the points
        // window would show it.
        preType_ = PreparePointForListing(RefOf(pre_), image());
        // Only the file's columns are rendered, so the edited checks compare each cell with what
        // the point showed before the row.
        shownPre_ = shownRow(RefOf(std::as_const(pre_)), preType_, index, image(), columns_);
        // A row that repeats the point exactly is skipped before its cells are parsed, and rec
        // stays unchanged.
        if (!differs()) {
            return std::nullopt;
        }
        // The order matters: cells are parsed, the source is planned, the cells are checked
        // against the new type, then the point is attached, its dialog is run and the read-only
        // columns are checked on the result. rec is written only when every step passes.
        Wanted w;
        if (auto r = readCells(w)) {
            return r;
        }
        Source src;
        if (auto r = planSource(src)) {
            return r;
        }
        if (auto r = checkCells(w, src)) {
            return r;
        }
        PointRecord work = pre_;
        if (src.detach) {
            ResetUnattachedPoint(RefOf(work));
        } else {
            if (src.change) {
                if (auto r = chooseSource(src, work)) {
                    return r;
                }
            }
            // An unused point that gets no new source has no dialog to run; checkCells has already
            // refused any setting cells on it.
            if (preType_ != type::Unused || src.change) {
                if (auto r = runDialog(w, work)) {
                    return r;
                }
            }
        }
        if (auto r = checkReadOnly(work)) {
            return r;
        }
        rec = work;
        return std::nullopt;
    }

  private:
    const ConfigImage& image() const { return ws_.image; }

    // The cell of a column, when the file has the column and the row fills it.
    const std::string* cell(Col c) const {
        const auto& v = (*cells_)[at(c)];
        // A blank cell counts as absent, so leaving a cell empty never changes a setting.
        return v && !trimmed(*v).empty() ? &*v : nullptr;
    }
    // Requires cell(c) to be non-null; the text is trimmed, unguarded and trimmed again.
    std::string text(Col c) const { return trimmed(unguarded(trimmed(*cell(c)))); }
    bool edited(Col c) const { return cell(c) && !matches(c, *cell(c), shownPre_[at(c)]); }

    // Whether a cell is put into the dialog. A cell that says what the point showed before
    // the row is a setting only while the point stays of its kind; the state and group go
    // with the point whatever it becomes. The name and tag, which no new source changes, are
    // put in only when changed: "7" for a name "007" is the spreadsheet's way of showing it.
    bool wants(Col c) const {
        if (!cell(c)) {
            return false;
        }
        switch (c) {
            case Col::Enabled:
            case Col::Group:
            case Col::AlarmState:
                return true;
            case Col::Name:
            case Col::DtmfTag:
                return edited(c);
            default:
                return sameKind_ || edited(c);
        }
    }

    bool differs() const {
        // The column at index 0 is never examined here.
        for (std::size_t c = 1; c < kSheetColumnCount; ++c) {
            if (edited(static_cast<Col>(c))) {
                return true;
            }
        }
        return false;
    }

    static Refusal refuse(Col c, std::string message) { return {c, std::move(message)}; }

    std::optional<Refusal> readCells(Wanted& w) {
        if (cell(Col::Name)) {
            std::string latin1;
            // The name keeps its leading blanks, and only characters that Latin-1 can store are
            // accepted.
            if (!Utf8ToLatin1(trimmedEnd(unguarded(*cell(Col::Name))), latin1)) {
                return refuse(Col::Name, quoted(*cell(Col::Name)) +
                                             " holds a character a point name cannot store");
            }
            w.name = latin1;
        }
        // Parses one list column into its Wanted member and refuses the cell when it does not read
        // as one of the column's values.
        auto list = [this](Col c, auto read, auto& into,
                           std::string_view expected) -> std::optional<Refusal> {
            if (!cell(c)) {
                return std::nullopt;
            }
            into = read(text(c));
            if (!into) {
                return refuse(c, quoted(text(c)) + " is not " + std::string(expected));
            }
            return std::nullopt;
        };
        // Every list column is parsed before any result is looked at, and the first refusal in
        // this order is the one reported.
        const std::optional<Refusal> checks[] = {
            list(Col::Type, typeOf, w.type, "a type of the points window"),
            list(
                Col::Group, [](std::string_view s) { return wholeOf(s, 1, 8); }, w.group,
                "one group from 1 to 8"),
            list(Col::Enabled, yesNo, w.enabled, "Yes or No"),
            list(Col::AlarmState, latchedOf, w.latched, "Momentary or Latched"),
            list(Col::Format, formatOf, w.format,
                 "one of XXXXX., XXXX.Y, XXX.YY, XX.YYY and X.YYYY"),
            list(Col::Units, unitsOf, w.units, "units the Units dialog offers"),
            list(Col::BinaryValues, signedOf, w.isSigned, "Unsigned or Signed"),
            list(Col::Hysteresis, hysteresisOf, w.hysteresis,
                 "one of 1%, 2%, 4%, 5%, 8%, 10%, 12%, 15%, 20% and 25%"),
        };
        for (const auto& r : checks) {
            if (r) {
                return r;
            }
        }
        if (w.group) {
            // The sheet numbers groups 1 to 8, while the dialogs take 0 to 7.
            --*w.group;
        }
        return std::nullopt;
    }

    std::optional<Refusal> planSource(Source& src) {
        // For an unused point, slot and port are cleared on this copy as chooseSource clears them,
        // so the card dialog opens as it will when the point is attached.
        PointRecord copy = pre_;
        if (preType_ == type::Unused) {
            RefOf(copy).set(point::slot, 0);
            RefOf(copy).set(point::port, 0);
        }
        SelectCardDialogBehaviour cards(RefOf(copy), image());
        const auto& items = cards.Items();
        // The last entry of the card list stands for no card.
        const int none = static_cast<int>(items.size()) - 1;
        const int currentCard = preType_ == type::Unused ? none : cards.selection;
        src.card = currentCard;
        if (cell(Col::Card)) {
            src.card = listEntry(text(Col::Card), items);
            if (src.card < 0) {
                return refuse(Col::Card, quoted(text(Col::Card)) + " is not in the card list (" +
                                             listed(items) + ")");
            }
        }
        // Choosing no card makes the point unused; the Port cell, if edited, may only say None.
        if (src.card == none) {
            src.detach = preType_ != type::Unused;
            src.type = type::Unused;
            if (edited(Col::Port) && listEntry(text(Col::Port), {"None"}) != 0) {
                return refuse(Col::Port, "a point on no card has no port");
            }
            return std::nullopt;
        }
        cards.selection = src.card;
        // Confirming the card gives the card type whose port list the row's Port cell is read
        // against.
        cards.Ok();
        PointRecord second = copy;
        CollectingPrompter quiet;
        SelectPortDialogBehaviour ports(RefOf(second), image(), cards.card(), quiet);
        // The present port counts only when the card stays the same and the point already has a
        // source; otherwise the row must name a port.
        const int currentPort = src.card == currentCard && preType_ != type::Unused
                                    ? portEntryOf(RefOf(std::as_const(pre_)), preType_, ports)
                                    : -1;
        src.port = currentPort;
        if (cell(Col::Port)) {
            src.port = listEntry(text(Col::Port), ports.Items());
            if (src.port < 0) {
                return refuse(Col::Port, quoted(text(Col::Port)) + " is not in the port list of " +
                                             items[static_cast<std::size_t>(src.card)]);
            }
        }
        if (src.port < 0) {
            return refuse(Col::Port, "is empty, but a point given another card needs its port");
        }
        // Port entry 0 is None, which this column cannot use to detach a point.
        if (src.port == 0) {
            return refuse(Col::Port,
                          "\"None\" keeps a point where it is; give None as its Card to make it "
                          "unused");
        }
        // For example, the same card with a different port, or a new card, both count as a change
        // of source.
        src.change = src.card != currentCard || src.port != currentPort;
        if (!src.change) {
            src.type = preType_;
            return std::nullopt;
        }
        ports.selection = src.port;
        // The port dialog is tried on a throwaway copy with the quiet prompter. When it refuses,
        // src.type stays empty, and chooseSource later meets the same refusal with its message.
        if (ports.Ok().close) {
            src.type = RefOf(std::as_const(second)).get(point::pointType);
        }
        return std::nullopt;
    }

    std::optional<Refusal> checkCells(const Wanted& w, const Source& src) {
        if (!src.type) {
            return std::nullopt;  // the port selection refuses the source itself
        }
        const std::uint8_t t = *src.type;
        // A type left as it was checks a new source, and needs no source when the point is
        // taken off its card. Modbus registers share their names with card inputs.
        const bool typeSays = edited(Col::Type) || (src.change && !src.detach);
        // Types are compared by their window names, so a Modbus register and a card input sharing
        // a name agree.
        if (w.type && typeSays && typeName(*w.type) != typeName(t)) {
            // Forward and reflected power may be swapped in the Type cell; runDialog then switches
            // the kind with the dialog's change button.
            const bool power = (t == type::ForwardPower || t == type::ReflectedPower) &&
                               (*w.type == type::ForwardPower || *w.type == type::ReflectedPower);
            if (!power) {
                return refuse(Col::Type, "the card and port give " + typeName(t) + ", not " +
                                             typeName(*w.type));
            }
        }
        // Only Temperature points carry a Celsius or Fahrenheit suffix in their units.
        if (w.units && w.units->fahrenheit && t != type::Temperature) {
            return refuse(Col::Units,
                          quoted(text(Col::Units)) + " is not units the Units dialog offers");
        }
        for (std::size_t i = 0; i < kSheetColumnCount; ++i) {
            const auto c = static_cast<Col>(i);
            // Point, Type, Card and Port are handled above, and read-only columns are left to
            // checkReadOnly; every other edited column must be offered by the new type.
            if (c == Col::Point || c == Col::Type || c == Col::Card || c == Col::Port ||
                readOnly(c) || !edited(c) || offers(t, c)) {
                continue;
            }
            return refuse(c, "not a setting of " + typeName(t) + " points");
        }
        return std::nullopt;
    }

    std::optional<Refusal> chooseSource(const Source& src, PointRecord& work) {
        // As Change Line and Edit Line attach a point.
        PointRecord copy = work;
        if (preType_ == type::Unused) {
            RefOf(copy).set(point::slot, 0);
            RefOf(copy).set(point::port, 0);
            // An unused point is also marked disabled on the copy before it is attached.
            RefOf(copy).set(point::disabled, 1);
        }
        SelectCardDialogBehaviour cards(RefOf(copy), image());
        cards.selection = src.card;
        cards.Ok();
        PointRecord second = copy;
        prompter_.clear();
        // prompter_ is used here instead of a quiet prompter, so the port dialog's last message
        // becomes the text of the Port refusal.
        SelectPortDialogBehaviour ports(RefOf(second), image(), cards.card(), prompter_);
        ports.selection = src.port;
        if (!ports.Ok().close) {
            return refuse(Col::Port, prompter_.lastText());
        }
        work = second;
        // The new source's defaults are applied to the attached record before its dialog is
        // opened.
        ApplySourceDefaults(RefOf(work), image());
        return std::nullopt;
    }

    // The refusal of a dialog's OK, on the column of the field it puts the focus on.
    Refusal refusedBy(Col column) { return refuse(column, prompter_.lastText()); }

    template <class Dialog>
    void fillCommon(Dialog& d, const Wanted& w) {
        // The name is put in only when changed, so a name shown as "7" by a spreadsheet does not
        // overwrite "007".
        if (w.name && wants(Col::Name)) {
            d.name = *w.name;
        }
        if (w.enabled) {
            d.enabled = *w.enabled;
        }
        if (w.group) {
            d.group = *w.group;
        }
    }

    void fillAlarm(AlarmDialogBehaviour& d, const Wanted& w) {
        fillCommon(d, w);
        // The alarm state, tag and units go in only when this dialog shows those controls.
        if (w.latched && d.HasAlarmState()) {
            d.latched = *w.latched;
        }
        if (wants(Col::DtmfTag) && d.HasAlarmState()) {
            d.dtmfTag = text(Col::DtmfTag);
        }
        if (w.units && wants(Col::Units) && d.HasUnitsButton()) {
            d.units = w.units->codes;
        }
    }

    template <class Dialog>
    std::optional<Refusal> pressOk(Dialog& d) {
        prompter_.clear();
        const EditorOutcome out = d.Ok();
        if (out.close) {
            return std::nullopt;
        }
        return refusedBy(out.focusField == PointDialogBehaviour::DtmfTag ? Col::DtmfTag
                                                                         : Col::Name);
    }

    // A cell for a control the dialog shows but does not let the user change: it may still
    // say what the point showed before the row, or what it holds now.
    std::optional<Refusal> fixedCell(Col c, std::string_view now, std::uint8_t t) {
        // Refused only when the cell is changed from before the row and also differs from what the
        // control holds now, for example after a kind change.
        if (cell(c) && edited(c) && !matches(c, *cell(c), now)) {
            return refuse(c, "cannot be changed for " + typeName(t) + " points");
        }
        return std::nullopt;
    }

    template <class Calib>
    std::optional<Refusal> calibrate(Calib& cal, const Wanted& w, std::uint8_t t, bool& touched) {
        // Each row of fields pairs a column with the calibration field it fills and whether that
        // field can be edited.
        struct Field {
            Col column;
            std::string Calib::*text;
            bool enabled;
        };
        bool binary = true, decMin = true, decMax = true, low = true, high = true;
        // Calibrations that expose enabled flags limit which fields can be edited; for the others
        // every field counts as enabled.
        if constexpr (requires { cal.binaryEnabled; }) {
            binary = cal.binaryEnabled;
            decMin = cal.decMinEnabled;
            decMax = cal.decMaxEnabled;
            low = cal.lowSetpointEnabled;
            high = cal.highSetpointEnabled;
        }
        const Field fields[] = {
            {Col::BinaryMinimum, &Calib::binMin, binary},
            {Col::BinaryMaximum, &Calib::binMax, binary},
            {Col::DecimalMinimum, &Calib::decMin, decMin},
            {Col::DecimalMaximum, &Calib::decMax, decMax},
            {Col::LowSetpoint, &Calib::lowSetpoint, low},
            {Col::HighSetpoint, &Calib::highSetpoint, high},
        };
        for (const auto& f : fields) {
            std::string& field = cal.*(f.text);
            // Unwanted cells and cells that already say what the field holds leave the field
            // untouched.
            if (!wants(f.column) || matches(f.column, *cell(f.column), field)) {
                continue;
            }
            if (!f.enabled) {
                if (auto r = fixedCell(f.column, field, t)) {
                    return r;
                }
                continue;
            }
            // An exponent form such as "1.5E3" is written into the field as "1500".
            field = plainDecimal(text(f.column));
            touched = true;
        }
        if (w.hysteresis && wants(Col::Hysteresis) && *w.hysteresis != cal.hysteresisIndex) {
            cal.hysteresisIndex = *w.hysteresis;
            touched = true;
        }
        if constexpr (requires { cal.isSigned; }) {
            if (w.isSigned && wants(Col::BinaryValues) && *w.isSigned != cal.isSigned) {
                cal.isSigned = *w.isSigned;
                touched = true;
            }
        }
        // touched is shared with runAnalog, which ends the calibration only when something was
        // changed; with nothing changed, OK is not pressed.
        if (!touched) {
            return std::nullopt;
        }
        prompter_.clear();
        const EditorOutcome out = cal.Ok();
        if (out.close) {
            return std::nullopt;
        }
        // focusField is read as an index into this list; any other value puts the refusal on the
        // Hysteresis column.
        static constexpr Col kFocus[] = {Col::BinaryMinimum,  Col::BinaryMaximum,
                                         Col::DecimalMinimum, Col::DecimalMaximum,
                                         Col::LowSetpoint,    Col::HighSetpoint};
        const bool known =
            out.focusField >= 0 && out.focusField < static_cast<int>(std::size(kFocus));
        return refusedBy(known ? kFocus[out.focusField] : Col::Hysteresis);
    }

    std::optional<Refusal> runAnalog(const Wanted& w, PointRecord& work) {
        AnalogDialogBehaviour d(RefOf(work), ws_, files_, prompter_, index_);
        const std::uint8_t t = d.pointType();
        // Without a units button, a changed Units cell must still say what the dialog shows.
        if (!d.HasUnitsButton()) {
            if (auto r = fixedCell(Col::Units, unitsText(d.privateCopy(), t), t)) {
                return r;
            }
        }
        bool touched = false;
        std::optional<Refusal> refused;
        // Modbus-style register calibration and the ordinary calibration are filled by the same
        // template.
        if (d.CalibratesRegister()) {
            auto cal = d.CalibrateRegister();
            refused = calibrate(*cal, w, t, touched);
        } else {
            auto cal = d.Calibrate();
            refused = calibrate(*cal, w, t, touched);
        }
        if (refused) {
            return refused;
        }
        // The calibration is applied to the dialog before the alarm fields are filled and OK is
        // pressed.
        if (touched) {
            d.CalibrationEnded();
        }
        fillAlarm(d, w);
        return pressOk(d);
    }

    // Opens the point's dialog as Edit Line does, with its fields filled from the row.
    std::optional<Refusal> runDialog(const Wanted& w, PointRecord& work) {
        const RecordRef rec = RefOf(work);
        auto kind = DialogKindOf(rec.get(point::pointType));
        if (!kind) {
            // Points of CommWatch type are refused; any other type without a dialog kind is edited
            // through the digital dialog as NoDialog.
            if (rec.get(point::pointType) == type::CommWatch) {
                return refuse(Col::Type, "points of this type have no dialog");
            }
            rec.set(point::pointType, type::NoDialog);
            kind = PointDialogKind::Digital;
        }
        if (*kind == PointDialogKind::Analog && kindChangeWanted(w, AsConst(rec))) {
            // The dialog's change button, then that kind's defaults, as the points window
            // applies them before it opens the dialog again.
            {
                AnalogDialogBehaviour d(rec, ws_, files_, prompter_, index_);
                d.Change();
            }
            const std::uint8_t t = rec.get(point::pointType);
            // Temperature defaults depend on the scale flag, and the others on the port.
            applyTypeDefaults(
                rec, t, t == type::Temperature ? rec.get(point::fahrenheit) : rec.get(point::port),
                image());
        }
        // The kind stays the same only when both the type and the Fahrenheit flag are unchanged;
        // wants() then re-applies unchanged cells as settings.
        sameKind_ = rec.get(point::pointType) == preType_ &&
                    rec.get(point::fahrenheit) == RefOf(std::as_const(pre_)).get(point::fahrenheit);
        switch (*kind) {
            case PointDialogKind::Digital: {
                DigitalDialogBehaviour d(rec, image(), prompter_, index_);
                fillAlarm(d, w);
                return pressOk(d);
            }
            case PointDialogKind::Interval: {
                IntervalPointDialogBehaviour d(rec, image(), prompter_, index_);
                fillCommon(d, w);
                return pressOk(d);
            }
            case PointDialogKind::Total: {
                TotalDialogBehaviour d(rec, image(), prompter_, index_);
                fillCommon(d, w);
                if (w.format && wants(Col::Format)) {
                    d.format = *w.format;
                }
                if (w.units && wants(Col::Units)) {
                    d.units = w.units->codes;
                }
                return pressOk(d);
            }
            case PointDialogKind::Output: {
                OutputPointDialogBehaviour d(rec, image(), prompter_, index_);
                fillCommon(d, w);
                return pressOk(d);
            }
            case PointDialogKind::Analog:
                // rec refers to work, so runAnalog builds its dialog on the same record.
                return runAnalog(w, work);
        }
        return std::nullopt;
    }

    bool kindChangeWanted(const Wanted& w, ConstRecordRef rec) const {
        const std::uint8_t t = rec.get(point::pointType);
        // A Temperature point switches kind only when the Units cell names the other scale.
        if (t == type::Temperature) {
            return w.units && w.units->fahrenheit &&
                   *w.units->fahrenheit != (rec.get(point::fahrenheit) != 0);
        }
        if (t == type::ForwardPower || t == type::ReflectedPower) {
            // A power point switches kind only when the Type cell names the other power type.
            return w.type && (*w.type == type::ForwardPower || *w.type == type::ReflectedPower) &&
                   *w.type != t;
        }
        return false;
    }

    std::optional<Refusal> checkReadOnly(const PointRecord& work) {
        // The resulting point is prepared and shown again, so read-only cells are checked against
        // what the edits actually produced.
        PointRecord post = work;
        const std::uint8_t t = PreparePointForListing(RefOf(post), image());
        const SheetRow shown = shownRow(RefOf(std::as_const(post)), t, index_, image(), columns_);
        for (std::size_t i = 0; i < kSheetColumnCount; ++i) {
            const auto c = static_cast<Col>(i);
            // For example, a Low Reset cell that equals the reset computed from the new setpoints
            // and Hysteresis passes, while any other edited value is refused.
            if (readOnly(c) && edited(c) && !matches(c, *cell(c), shown[i])) {
                return refuse(c, std::string(readOnlyReason(c)));
            }
        }
        return std::nullopt;
    }

    // The workspace holds the image copy and the settings the analog dialog reads.
    Workspace ws_;
    NoFiles files_;
    // Shared by the dialogs of a row; each OK clears it first, so lastText belongs to that OK.
    CollectingPrompter prompter_;
    const Cells* cells_ = nullptr;
    // The columns the file has.
    ColumnSet columns_;
    std::size_t index_ = 0;
    PointRecord pre_{};
    std::uint8_t preType_ = 0;
    SheetRow shownPre_;
    // Set by runDialog before any dialog is filled.
    bool sameKind_ = true;
};

std::string pointsWord(std::size_t n) {
    // Gives "1 point" for one, and "n points" otherwise, including 0.
    return std::to_string(n) + (n == 1 ? " point" : " points");
}

}  // namespace

SheetRow ShownRow(ConstRecordRef rec, std::uint8_t t, std::size_t index, const ConfigImage& image) {
    // Every column is rendered, as the export writes them all.
    return shownRow(rec, t, index, image, ColumnSet().set());
}

std::string ExportPointsSheet(const PointRecords& copies, const ConfigImage& image, bool all) {
    // The file starts with the UTF-8 byte order mark, so spreadsheets read the names as UTF-8.
    std::string out(kUtf8Bom);
    out += CsvRecord(std::vector<std::string>(kSheetColumnNames.begin(), kSheetColumnNames.end()));
    // Preparing works on copies, so the caller's records are not altered by export.
    PointRecords prepared = copies;
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const std::uint8_t t = PreparePointForListing(RefOf(prepared[i]), image);
        // Unused points are written only when all is set.
        if (!all && t == type::Unused) {
            continue;
        }
        const SheetRow row = ShownRow(RefOf(std::as_const(prepared[i])), t, i, image);
        std::vector<std::string> cells;
        cells.reserve(row.size());
        for (const auto& c : row) {
            // Every cell, including the point number, is guarded against formula interpretation.
            cells.push_back(guarded(c));
        }
        out += CsvRecord(cells);
    }
    return out;
}

void StoreImportedPoints(const SheetImport& imported, ConfigImage& image) {
    // A refused import changes nothing in the image.
    if (!imported.accepted) {
        return;
    }
    for (std::size_t i : imported.changed) {
        PointRecord rec = imported.points[i];
        const auto name =
            std::span<std::uint8_t>(rec).subspan(point::name.info.offset, point::name.info.width);
        // The stored name is cut at its first NUL when shown; here that NUL and everything after
        // it become spaces, the padding the name field uses.
        std::fill(std::find(name.begin(), name.end(), std::uint8_t{0}), name.end(),
                  std::uint8_t{' '});
        // The whole record, not only its changed fields, is copied into the image.
        std::copy(rec.begin(), rec.end(), image.point(i).bytes().begin());
    }
}

std::string SheetImport::StepName() const {
    // The step name carries the count of changed points, for example "1 point".
    return std::string(kImportStepName) + ": " + pointsWord(changed.size());
}

SheetImport ImportPointsSheet(std::string_view csv, std::string_view fileName,
                              const PointRecords& copies, const ConfigImage& image) {
    SheetImport result;
    // result.points starts as the caller's copies, so unchanged points are returned as they were.
    result.points = copies;
    const std::string file = Printable(fileName, 200);
    // A refusal of the whole file replaces any earlier refusals with this one line and returns at
    // once.
    auto refuseFile = [&](const std::string& why) {
        result.refusals = {file + ": " + why};
        return result;
    };

    const CsvRead read = ReadCsv(csv);
    if (!read.error.empty()) {
        return refuseFile(read.error);
    }
    std::vector<std::vector<std::string>> records = read.table.records;
    if (records.empty()) {
        return refuseFile("holds no header row");
    }
    // A program that took the UTF-8 file for Western text and saved it as UTF-8 again
    // (LibreOffice converting without being told the character set) shows its mark at the
    // start: every cell is then UTF-8 twice.
    constexpr std::string_view kBomTakenForLatin1 = "\xC3\xAF\xC2\xBB\xC2\xBF";
    if (!records[0].empty() && records[0][0].starts_with(kBomTakenForLatin1)) {
        records[0][0].erase(0, kBomTakenForLatin1.size());
        for (auto& record : records) {
            for (auto& c : record) {
                std::string once;
                // A cell is undone only when its conversion through code page 1252 succeeds and
                // yields valid UTF-8; any other cell is kept as read.
                if (Utf8ToCodePage1252(c, once) && IsUtf8(once)) {
                    c = once;
                }
            }
        }
    }

    // The header: which column of the file each of ours is.
    std::array<std::optional<std::size_t>, kSheetColumnCount> columnOf;
    const auto& header = records.front();
    for (std::size_t j = 0; j < header.size(); ++j) {
        // Header names match regardless of case, spacing and a guarding quote.
        const std::string name = folded(unguarded(trimmed(header[j])));
        if (name.empty()) {
            // A nameless column is noted only when some data row fills it.
            const bool filled = std::any_of(records.begin() + 1, records.end(), [j](const auto& r) {
                return j < r.size() && !trimmed(r[j]).empty();
            });
            if (filled) {
                result.notes.push_back(file + ": column " + std::to_string(j + 1) +
                                       " has no name in the first row; it was left out");
            }
            continue;
        }
        auto known = std::find_if(kSheetColumnNames.begin(), kSheetColumnNames.end(),
                                  [&](std::string_view n) { return folded(n) == name; });
        if (known == kSheetColumnNames.end()) {
            result.notes.push_back(file + ": column " + std::to_string(j + 1) + " " +
                                   quoted(header[j]) +
                                   " is not one this program reads; it was "
                                   "left out");
            continue;
        }
        auto& slot = columnOf[static_cast<std::size_t>(known - kSheetColumnNames.begin())];
        // A column named twice refuses the whole file, since its cells could not be told apart.
        if (slot) {
            return refuseFile("row 1: the column \"" + std::string(*known) + "\" is there twice");
        }
        slot = j;
    }
    if (!columnOf[at(Col::Point)]) {
        return refuseFile(
            "row 1: there is no \"Point\" column; the first row must name the "
            "columns");
    }

    RowApplier applier(image);
    // 0 means the point has no row yet; row numbers start at 2, so a stored row is never 0.
    std::array<std::size_t, kPointCount> rowOfPoint{};
    std::size_t refused = 0;
    for (std::size_t k = 1; k < records.size(); ++k) {
        const auto& record = records[k];
        // Row numbers count the header as row 1, as a spreadsheet numbers them.
        const std::size_t rowNumber = k + 1;
        if (std::all_of(record.begin(), record.end(),
                        [](const std::string& c) { return trimmed(c).empty(); })) {
            continue;
        }
        auto addRefusal = [&](std::string where, const Refusal& r) {
            // Every refusal is counted, but only the first kMaxListedRefusals are listed; a
            // closing line gives the rest.
            ++refused;
            if (result.refusals.size() < kMaxListedRefusals) {
                std::string line = file + ": row " + std::to_string(rowNumber) + where;
                line += r.column ? ", " + std::string(ColumnName(*r.column)) + ": " : ": ";
                result.refusals.push_back(line + r.message);
            }
        };
        // Cells beyond the header's width are refused only when they hold something.
        const bool extra =
            record.size() > header.size() &&
            std::any_of(record.begin() + static_cast<std::ptrdiff_t>(header.size()), record.end(),
                        [](const std::string& c) { return !trimmed(c).empty(); });
        if (extra) {
            addRefusal("", {std::nullopt, "has more cells than the first row has columns"});
            continue;
        }
        Cells cells;
        for (std::size_t c = 0; c < kSheetColumnCount; ++c) {
            if (columnOf[c] && *columnOf[c] < record.size()) {
                cells[c] = record[*columnOf[c]];
            }
        }
        const std::string pointCell =
            trimmed(unguarded(trimmed(cells[at(Col::Point)].value_or(""))));
        const auto number = wholeOf(pointCell, 1, static_cast<int>(kPointCount));
        if (!number) {
            addRefusal("", {Col::Point, pointCell.empty()
                                            ? std::string("is empty; each row names its point")
                                            : quoted(pointCell) + " is not a point from 1 to 240"});
            continue;
        }
        const auto index = static_cast<std::size_t>(*number - 1);
        // rows counts every row that named a valid point, including rows refused later.
        ++result.rows;
        const std::string where = " (point " + std::to_string(*number) + ")";
        // A second row for the same point is refused and names the row that came first.
        if (rowOfPoint[index] != 0) {
            addRefusal(where, {Col::Point, "point " + std::to_string(*number) + " is also in row " +
                                               std::to_string(rowOfPoint[index])});
            continue;
        }
        rowOfPoint[index] = rowNumber;
        // apply works on a copy of the caller's record, so a refused row leaves no trace.
        PointRecord rec = copies[index];
        if (auto r = applier.apply(cells, rec, index)) {
            addRefusal(where, *r);
            continue;
        }
        // A row whose dialogs leave the record unchanged does not mark the point as changed.
        if (rec != copies[index]) {
            result.points[index] = rec;
        }
    }

    if (refused > 0) {
        if (refused > result.refusals.size()) {
            result.refusals.push_back(file + ": and " +
                                      std::to_string(refused - result.refusals.size()) +
                                      " more rows were refused");
        }
        // One refused row discards every change: all points return to the copies, changed stays
        // empty and accepted stays false.
        result.points = copies;
        return result;
    }
    for (std::size_t i = 0; i < kPointCount; ++i) {
        // Changed indices are listed in point order, for StoreImportedPoints and the step name.
        if (result.points[i] != copies[i]) {
            result.changed.push_back(i);
        }
    }
    result.accepted = true;
    return result;
}

}  // namespace vyl::points
