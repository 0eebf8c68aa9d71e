/*
 * Draws five configuration summaries (general, groups, points, directories, hardware) onto a
 * TextSurface, one requested page at a time, reading fields from a ConfigImage. Each generator
 * builds a PageWalker for the wanted page and walks the content from the start, advancing lines on
 * every page so page breaks land where they would when printed. Several generators test
 * w.drawing() so that pages other than the requested one only count lines. Page breaks come either
 * from the walker reporting full or from fit tests of each section. Helpers in the anonymous
 * namespaces turn stored bytes (BCD times, bit masks, digit codes, port modes) into printed words.
 */
#include "reports/Summaries.h"

#include <algorithm>
#include <array>
#include <optional>

#include "database/Secrets.h"
#include "directories/DigitCoding.h"
#include "directories/Directory.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwareListing.h"
#include "hardware/Ports.h"
#include "points/Analog.h"
#include "points/PointDefaults.h"
#include "points/PointTexts.h"
#include "points/PointTypes.h"

namespace vyl::reports {

namespace {

namespace pt = vyl::points::type;
namespace hw = vyl::hardware;

constexpr std::array<std::string_view, 6> kBaudRates = {"300",  "600",  "1200",
                                                        "2400", "4800", "9600"};

std::string num(long long n) {
    return std::to_string(n);
}

// Maps the stored baud index to its text: 0 gives "300" and 5 gives "9600". Any index of 6 or more
// gives an empty view, so the row prints its label with nothing after it.
std::string_view baudText(std::uint8_t index) {
    return index < kBaudRates.size() ? kBaudRates[index] : std::string_view{};
}

// A name counts as missing when it is empty or starts with a space or a NUL, so a blank-padded or
// zero-filled stored name prints as "(None)".
bool nameMissing(const std::string& name) {
    return name.empty() || name[0] == ' ' || name[0] == '\0';
}

// An empty stored code prints "(None)". Any other value is passed through DecodeDigits.
std::string codeOrNone(const std::string& stored) {
    return stored.empty() ? "(None)" : DecodeDigits(stored);
}

// Reads one packed BCD byte as a decimal number: the high nibble gives tens and the low nibble
// gives units, so 0x23 gives 2*10+3 = 23.
int bcd(std::uint8_t b) {
    return (b >> 4) * 10 + (b & 0x0F);
}

// Pads clock fields to two digits: 7 gives "07" and 23 gives "23".
std::string twoDigits(int n) {
    return n < 10 ? "0" + num(n) : num(n);
}

// ---- General ----

}  // namespace

// Each shift takes kShiftEntrySize bytes of the Shifts field, starting at shift*kShiftEntrySize.
// The shift index is zero-based and printed one-based. Only the low 7 bits of the day-mask byte
// are tested: bit 0 is Monday through bit 6 Sunday, following kDays.
std::string ShiftLine(const ConfigImage& image, std::size_t shift) {
    static constexpr std::array<std::string_view, 7> kDays = {
        "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const auto entries = image.general().get(general::Shifts);
    const std::size_t at = shift * general::kShiftEntrySize;
    const std::uint8_t days = entries[at + general::kShiftDayMask];
    std::string s = "Shift " + num(static_cast<long long>(shift + 1));
    // With no day bit set, the shift prints the DTMF selection text and its hour and minute bytes
    // are never read.
    if ((days & 0x7F) == 0) {
        return s + " is in DTMF selection mode.";
    }
    s += " starts at " + twoDigits(bcd(entries[at + general::kShiftHourBcd])) + ":" +
         twoDigits(bcd(entries[at + general::kShiftMinuteBcd])) + " on ";
    // All seven day bits (0x7F) collapse to a single phrase instead of a list of days.
    if ((days & 0x7F) == 0x7F) {
        return s + "every weekday.";
    }
    // Other masks list their days in week order, joined English-style: mask 0x15 (bits 0, 2 and 4)
    // gives "Monday, Wednesday and Friday", and a single day prints alone.
    std::vector<std::string_view> set;
    for (std::size_t d = 0; d < kDays.size(); ++d) {
        if ((days & (1u << d)) != 0) {
            set.push_back(kDays[d]);
        }
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (i > 0) {
            s += i + 1 == set.size() ? " and " : ", ";
        }
        s += set[i];
    }
    return s + ".";
}

// Decodes the slave serial format byte. All of bits 5 to 7 set means 2 stop bits. Bit 4 set means
// no parity whatever bit 2 holds; otherwise bit 2 picks odd over even. The low two bits plus 5
// give the data bits. Example 0x13: 1 stop bit, no parity, 3+5 = 8 data bits.
std::string SlaveFormatLine(std::uint8_t f) {
    std::string s = (f & 0xE0) == 0xE0 ? "2 stop bits, " : "1 stop bit, ";
    if ((f & 0x10) != 0) {
        s += "no parity, ";
    } else if ((f & 0x04) != 0) {
        s += "odd parity, ";
    } else {
        s += "even parity, ";
    }
    return s + num((f & 0x03) + 5) + " data bits";
}

PageResult GenerateGeneralSummary(const ConfigImage& image, TextSurface& surface, int page,
                                  const ReportOptions& options) {
    // The whole general summary is one block. row() puts a left item at x 30 and an optional right
    // item at x 250 on the same line, then advances.
    PageWalker w(surface, page, {"General Summary", false, 10, true});
    const auto g = image.general();
    // The access, control and TAP codes go through secret, which swaps in MaskedCode output only
    // when options.maskCodes is set. The shift change code is never passed through it.
    const auto secret = [&](const std::string& shown) {
        return options.maskCodes ? MaskedCode(shown, "(None)") : shown;
    };
    const auto row = [&](const std::string& left, const std::string& right) {
        w.text(30, left);
        if (!right.empty()) {
            w.text(250, right);
        }
        w.advance();
    };
    const std::string site = g.get(general::SiteName);
    const std::uint8_t tempAck = g.get(general::TempAckTime);
    // A temporary acknowledge time of 0 prints as OFF; other values print in minutes.
    row("Name: " + (nameMissing(site) ? std::string("(None)") : site),
        "Temporary Acknowledge Time: " +
            (tempAck == 0 ? std::string("OFF") : num(tempAck) + " min"));
    // The security level is stored zero-based and printed plus one. Radio warmup is stored in 25
    // ms steps, so a stored 4 prints "100 msec.".
    row("Security Level: " + num(g.get(general::SecurityLevel) + 1),
        "Access Code: " + secret(codeOrNone(g.get(general::AccessCode))));
    row("Radio Warmup: " + num(g.get(general::RadioWarmup) * 25) + " msec.",
        g.get(general::SquelchPolarity) != 0 ? "Radio busy when COS high. "
                                             : "Radio busy when COS low. ");
    const std::uint8_t rings = g.get(general::RingsBeforeAnswer);
    // A stored ring count of 0 prints "Never" instead of a number.
    row("Rings before answer: " + (rings == 0 ? std::string("Never") : num(rings)),
        g.get(general::DialToneDetect) != 0 ? "Dial tone detect enabled."
                                            : "Dial tone detect disabled. ");
    // PulseDialling equal to 0 is what prints tone dialing as enabled.
    row(g.get(general::PulseDialling) == 0 ? "Tone dialing enabled." : "Tone dialing disabled.",
        "Control Code: " + secret(codeOrNone(g.get(general::ControlCode))));
    row(g.get(general::PrinterEnabled) != 0 ? "The Printer is enabled."
                                            : "The Printer is disabled.",
        "Printer baud rate: " + std::string(baudText(g.get(general::PrinterBaudIndex))));
    const std::string tap = g.get(general::TapPassword);
    // The TAP password shows at most its first 8 characters, and "(None)" when it is empty.
    row("TAP Password: " + secret(tap.empty() ? std::string("(None)") : tap.substr(0, 8)),
        "Shift Change Code: " + codeOrNone(g.get(general::ShiftChangeCode)));
    row(g.get(general::AnnounceNewOnly) != 0 ? "Announce only new alarms"
                                             : "Announce old and new alarms",
        "");
    // A blank line comes before the shift block. Each of kShiftCount shifts then gets its own
    // line, and the slave serial settings follow after another blank line.
    w.advance();
    for (std::size_t s = 0; s < general::kShiftCount; ++s) {
        w.text(30, ShiftLine(image, s));
        w.advance();
    }
    w.advance();
    w.text(30, "Slave Address: " + num(g.get(general::SlaveAddress)));
    w.advance();
    w.text(30, "Baud rate: " + std::string(baudText(g.get(general::SlaveBaudIndex))));
    w.advance();
    w.text(30, SlaveFormatLine(g.get(general::SlaveFormat)));
    w.advance();
    return w.result();
}

// ---- Groups ----

PageResult GenerateGroupSummary(const ConfigImage& image, TextSurface& surface, int page) {
    // Groups print four per page: half 0 lays out groups 1 to 4, and half 1 forces a new page for
    // groups 5 to 8. The inner loop stops as soon as w.drawing() is false, so a half whose page is
    // not the requested one lays out nothing.
    PageWalker w(surface, page, {"Group Summary - Page ", true, 20, false});
    for (std::size_t half = 0; half < 2 && !w.done(); ++half) {
        if (half == 1) {
            w.newPage();
        }
        for (std::size_t gi = half * 4; gi < half * 4 + 4 && w.drawing(); ++gi) {
            const auto g = image.group(gi);
            const std::string label = "Group " + num(static_cast<long long>(gi + 1));
            w.text(20, label + (g.get(group::GroupEnabled) != 0 ? " - Enabled" : " - Disabled"));
            w.advance(2);
            const std::string name = g.get(group::GroupName);
            w.text(20, "Name: " + (nameMissing(name) ? std::string("(None)") : name));
            w.text(210, "Short Timer: " + num(g.get(group::ShortTimer)) + " min.");
            w.text(350, g.get(group::AutoAck) != 0 ? "AutoAck: Enabled" : "AutoAck: Disabled");
            w.advance();
            w.text(20, "Acknowledge Code: " + codeOrNone(g.get(group::AckCode)));
            w.text(210, "Short Cycles: " + num(g.get(group::ShortCycles)));
            w.text(350,
                   g.get(group::AckRequest) != 0 ? "AckRequest: Enabled" : "AckRequest: Disabled");
            w.advance();
            w.text(20, "Interrogate Code: " + codeOrNone(g.get(group::InterrogateCode)));
            w.text(210, "Long Timer: " + num(g.get(group::LongTimer)) + " min.");
            w.advance();
            // Each ShiftDirectory byte picks the directory used for that shift. A value of
            // kDirectoryCount or more prints the line without a letter. The last shift advances 3
            // lines to space the groups apart; the others advance 1.
            const auto shifts = g.get(group::ShiftDirectory);
            for (std::size_t s = 0; s < shifts.size(); ++s) {
                const std::uint8_t d = shifts[s];
                std::string line =
                    "Shift " + num(static_cast<long long>(s + 1)) + " uses Directory ";
                if (d < kDirectoryCount) {
                    line += DirectoryLetter(d);
                }
                w.text(20, line);
                w.advance(s + 1 < shifts.size() ? 1 : 3);
            }
        }
    }
    return w.result();
}

// ---- Points ----

namespace {

// The control code, then the point's number: masked, the code alone gives way to "****".
std::string outputCode(const ConfigImage& image, std::size_t pointNumber, bool mask) {
    // Only the first 7 stored control-code characters are used. They are decoded and followed by
    // the point's three-digit number, and callers append 1 for ON or 0 for OFF. Masking replaces
    // only the control-code part, so the point number stays visible.
    std::string stored = image.general().get(general::ControlCode);
    if (stored.size() > 7) {
        stored.resize(7);
    }
    const std::string code = DecodeDigits(stored);
    return (mask ? MaskedCode(code) : code) + points::ThreeDigitNumber(pointNumber);
}

// Percent values indexed by the clamped hysteresis index: index 3 gives 5%.
constexpr std::array<std::int32_t, 10> kHysteresisPercent = {1, 2, 4, 5, 8, 10, 12, 15, 20, 25};

// Fills an AnalogEntry through the converter that matches the type, so all texts come formatted as
// the points window shows them. Binary and decimal ranges are listed only for plain Analog and
// ModbusAnalog. The low setpoint is left out for ReflectedPower and Vswr, and the high setpoint
// for ForwardPower.
void analogDetails(ConstRecordRef p, std::uint8_t t, std::vector<std::string>& out) {
    points::AnalogEntry entry;
    if (t == pt::ModbusAnalog) {
        // Registers convert by their own 16-bit ranges, as the points window shows them.
        points::ModbusAnalog conv(p, entry);
        entry = conv.entry();
    } else {
        points::Analog conv(p, entry);
        entry = conv.entry();
    }
    if (t == pt::Analog || t == pt::ModbusAnalog) {
        out.push_back("Binary Minimum: " + entry.binMinText);
        out.push_back("Binary Maximum: " + entry.binMaxText);
        out.push_back("Decimal Minimum: " + entry.decMinText);
        out.push_back("Decimal Maximum: " + entry.decMaxText);
    }
    if (t != pt::ReflectedPower && t != pt::Vswr) {
        out.push_back("Low Setpoint: " + entry.lowSetpointText);
    }
    if (t != pt::ForwardPower) {
        out.push_back("High Setpoint: " + entry.highSetpointText);
    }
    const int index = points::ClampHysteresisIndex(entry.hysteresisIndex);
    out.push_back("Hysteresis: " + num(kHysteresisPercent[static_cast<std::size_t>(index)]) + "%");
}

// Builds the extra lines printed to the right of a point row. A digital point shows its normal
// state from bit 7 of the source port's mode, and only when SourcePort finds that port. CommWatch
// shows its high binary setpoint read as unsigned 16 bits. Output types show their ON and OFF
// codes, using the one-based point number.
std::vector<std::string> pointDetails(const ConfigImage& image, std::size_t index,
                                      const ReportOptions& options) {
    const auto p = image.point(index);
    const std::uint8_t t = p.get(point::pointType);
    std::vector<std::string> out;
    if (t == pt::Digital) {
        if (auto port = points::SourcePort(image, p.get(point::slot), p.get(point::port))) {
            out.push_back((port->get(vyl::port::portMode) & 0x80) == 0 ? "Normal: Open"
                                                                       : "Normal: Closed");
        }
    } else if (t == pt::CommWatch) {
        out.push_back("Setpoint: " +
                      num(static_cast<std::uint16_t>(p.get(point::binHighSetpoint))));
    } else if (points::IsAnalogFamily(t) || points::IsRfFamily(t)) {
        analogDetails(p, t, out);
    } else if (t == pt::StandardOutput) {
        const std::string code = outputCode(image, index + 1, options.maskCodes);
        out.push_back("On/Off Output");
        out.push_back("ON Code: " + code + "1" + "  OFF Code: " + code + "0");
    } else if (t == pt::TimerOutput) {
        out.push_back("Timed Output  ON Code: " + outputCode(image, index + 1, options.maskCodes) +
                      "1");
    }
    // The latching and DTMF tag lines belong only to the alarm-raising types listed here. Outputs
    // and CommWatch never get them.
    const bool alarms = t == pt::Digital || t == pt::Watchdog || points::IsAnalogFamily(t) ||
                        points::IsRfFamily(t) || t == pt::ModbusDigital;
    if (alarms) {
        if (p.get(point::latched) != 0) {
            out.push_back("Latching alarm");
        }
        const std::string tag = points::DtmfTagKeys(p);
        if (!tag.empty()) {
            out.push_back("DTMF Tag: " + tag);
        }
    }
    return out;
}

}  // namespace

PageResult GeneratePointsSummary(const ConfigImage& image, TextSurface& surface, int page,
                                 const ReportOptions& options) {
    PageWalker w(surface, page, {"Points Summary - Page ", true, 10, true});
    const auto headings = [&] {
        w.text(70, "Type");
        w.text(160, "Grp");
        w.text(190, "Slot");
        w.text(225, "Port");
        w.text(290, "Name");
        w.advance();
    };
    headings();
    // The widest name is measured over every point, used or not, so the detail column stays at the
    // same x on every page. It starts 10 past the name column (290 + width + 10).
    int widest = 0;
    for (std::size_t i = 0; i < kPointCount; ++i) {
        widest = std::max(widest, surface.textWidth(image.point(i).get(point::name)));
    }
    const int detailX = widest + 300;
    bool first = true;
    for (std::size_t i = 0; i < kPointCount && !w.done(); ++i) {
        const auto p = image.point(i);
        const std::uint8_t slot = p.get(point::slot);
        // Slot 0 marks an unused point, which takes no line at all.
        if (slot == 0) {
            continue;
        }
        // The first printed point never triggers a break, so the first page always holds a point.
        // Later points move to a new page with repeated headings once the walker is full. The test
        // is made only before each point, so a point's detail lines stay with it.
        if (!first && w.full()) {
            w.newPage();
            if (w.done()) {
                break;
            }
            headings();
        }
        first = false;
        const std::uint8_t t = p.get(point::pointType);
        // Pages before the wanted one only need their line counts.
        const bool drawing = w.drawing();
        // Details are built even off the wanted page, because their count decides how many lines
        // the point takes and so where later page breaks fall.
        const auto details = pointDetails(image, i, options);
        if (drawing) {
            w.text(10, num(static_cast<long long>(i + 1)));
            w.text(35, p.get(point::disabled) == 0 ? "On" : "Off");
            w.text(70, points::SummaryTypeName(t));
            std::string groups;
            // Bits 0 to 7 of groupMask map to group digits 1 to 8: mask 0x05 prints "13".
            const std::uint8_t mask = p.get(point::groupMask);
            for (int b = 0; b < 8; ++b) {
                if ((mask & (1 << b)) != 0) {
                    groups += static_cast<char>('1' + b);
                }
            }
            w.text(165, groups);
            // Modbus points have no card port. They show a register address built from the point
            // number: "[00nnn]" for digital and "[40nnn]" otherwise. Card points show their slot
            // and a one-based port.
            if (points::IsModbus(t)) {
                w.text(195, (t == pt::ModbusDigital ? "[00" : "[40") +
                                points::ThreeDigitNumber(i + 1) + "]");
            } else {
                w.text(195, num(slot));
                w.text(225, num(p.get(point::port) + 1));
            }
            w.text(290, p.get(point::name));
        }
        // A point without details still takes one line. Otherwise each detail takes a line, the
        // first beside the row text, and a rule closes the point.
        if (details.empty()) {
            w.advance();
        }
        for (const auto& d : details) {
            w.text(detailX, d);
            w.advance();
        }
        w.rule();
    }
    return w.result();
}

// ---- Directories ----

namespace {

// Copies the stored text into a zero-initialised DirectoryRecord, so bytes past the stored text
// decode as zero.
DecodedDirectory decoded(const ConfigImage& image, std::size_t d) {
    DirectoryRecord record{};
    const auto stored = image.directory(d).get(directory::text);
    std::copy(stored.begin(), stored.end(), record.begin());
    return DecodeDirectory(record);
}

// The page-fit test counts the stored lines ("&"), not the lines that decode.
int storedLineCount(const ConfigImage& image, std::size_t d) {
    // Counts '&' separators up to the first NUL or the end of the field: "A&B&" followed by zeros
    // gives 2.
    const auto text = image.directory(d).get(directory::text);
    int count = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != 0; ++i) {
        count += text[i] == '&' ? 1 : 0;
    }
    return count;
}

// Concatenates each command's label and argument with no separator, stopping at the first None
// command.
std::string printedLine(const DirectoryLine& line) {
    std::string s;
    for (const auto& c : line.commands) {
        if (c.command == DirCommand::None) {
            break;
        }
        const CommandDisplay shown = DisplayOf(c);
        s += shown.label;
        s += shown.argument;
    }
    return s;
}

}  // namespace

// A line index past the decoded line count gives an empty string instead of failing.
std::string DirectorySummaryLine(std::size_t d, std::size_t line, const ConfigImage& image) {
    const DecodedDirectory dir = decoded(image, d);
    return line < dir.lineCount() ? printedLine(dir.lines[line]) : std::string();
}

PageResult GenerateDirectorySummary(const ConfigImage& image, TextSurface& surface, int page) {
    PageWalker w(surface, page, {"Directory Summary - Page ", true, 10, true});
    bool firstOnPage = true;
    for (std::size_t d = 0; d < kDirectoryCount && !w.done(); ++d) {
        const DecodedDirectory dir = decoded(image, d);
        const auto count = static_cast<int>(dir.lineCount());
        // A directory moves to a new page when its stored '&' count would take the page past
        // kPageLines. The very first directory is exempt, because firstOnPage is never set back to
        // true. The test leaves out the heading and spacing lines the directory also uses.
        if (!firstOnPage && w.linesOnPage() + storedLineCount(image, d) > kPageLines) {
            w.newPage();
            if (w.done()) {
                break;
            }
        }
        firstOnPage = false;
        w.text(30, std::string("Directory ") + DirectoryLetter(d));
        w.advance(2);
        // An empty directory still takes a line for "(Empty)".
        if (count == 0) {
            w.text(30, "(Empty)");
            w.advance();
        }
        for (int l = 0; l < count; ++l) {
            if (w.drawing()) {
                w.text(30, printedLine(dir.lines[static_cast<std::size_t>(l)]));
            }
            w.advance();
        }
        w.advance(2);
    }
    return w.result();
}

// ---- Hardware ----

namespace {

// Stored times are either seconds or 10 ms ticks, chosen by a timeUnits bit: 25 gives "25 sec" or
// "250 msec".
std::string timeText(std::uint32_t value, bool inSeconds) {
    return inSeconds ? num(value) + " sec" : num(static_cast<long long>(value) * 10) + " msec";
}

// Card types without a heading here give an empty view.
std::string_view cardHeading(std::uint8_t card) {
    switch (card) {
        case hw::card::Processor:
            return "CPU Card";
        case hw::card::DigitalInput:
            return "Digital Input Card";
        case hw::card::AnalogInput:
            return "Analog Input Card";
        case hw::card::RfInput:
            return "RF Power Input Card";
        case hw::card::OpenCollectorOutput:
            return "Driver Output Card";
        case hw::card::RelayOutput:
            return "Relay Output Card";
        default:
            return {};
    }
}

// Joins the parts with three spaces, with no separator before the first part.
std::string joined(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) {
        if (!s.empty()) {
            s += "   ";
        }
        s += p;
    }
    return s;
}

// The kTypeMask bits of portMode pick one of the four kTypes. kInverted and kBothEdges choose the
// edge wording, with both edges taking precedence over inversion. The debounce and interval times
// each use their own timeUnits bit to pick seconds or 10 ms.
std::string digitalWords(const hw::PortEdit& p, std::size_t portIndex) {
    static constexpr std::array<std::string_view, 4> kTypes = {"Digital", "Watchdog", "Interval",
                                                               "Totalizer"};
    const std::uint8_t type = p.portMode & hw::digital::kTypeMask;
    const bool inverted = (p.portMode & hw::digital::kInverted) != 0;
    const bool both = (p.portMode & hw::digital::kBothEdges) != 0;
    const std::string_view edge = both ? "Both" : inverted ? "High to Low" : "Low to High";
    std::vector<std::string> w = {
        std::string(kTypes[type]),
        "Debounce: " + timeText(p.debounce, (p.timeUnits & hw::units::kDebounceSec) != 0)};
    switch (type) {
        case hw::digital::Digital:
            w.push_back(inverted ? "Normally High" : "Normally Low");
            break;
        case hw::digital::Watchdog:
            w.push_back("Restart: " + std::string(edge));
            w.push_back("Timeout: " +
                        timeText(p.interval, (p.timeUnits & hw::units::kIntervalSec) != 0));
            break;
        case hw::digital::Interval:
            w.push_back(inverted ? "Normally High" : "Normally Low");
            w.push_back((p.timeUnits & hw::units::kIntervalMin) != 0 ? "Resolution: minutes"
                                                                     : "Resolution: seconds");
            break;
        default:
            w.push_back("Count: " + std::string(edge));
            // Only port indices 14 and 15 can be reset by another input, and only when bit 0 of
            // portOptions is set. Index 14 names input 13 and index 15 names input 14.
            if ((portIndex == 14 || portIndex == 15) && (p.portOptions & 0x01) != 0) {
                w.push_back(portIndex == 14 ? "Reset by input 13" : "Reset by input 14");
            }
            break;
    }
    return joined(w);
}

// Port indices 8, 9 and 10 are fixed-purpose inputs with fixed range texts. Other indices are
// general analog inputs, where portMode 1 prints the 0 to 10 V range and any other value the 0 to
// 5 V range. portOptions 0 to 2 add an enable line; other values add nothing.
std::string analogWords(const hw::PortEdit& p, std::size_t portIndex) {
    std::vector<std::string> w;
    switch (portIndex) {
        case 8:
            w = {"+Voltage", "0 to 20 volt range"};
            break;
        case 9:
            w = {"Current", "Range is set in Points"};
            break;
        case 10:
            w = {"-Voltage", "-30 to -60 volt range"};
            break;
        default:
            w = {"Analog", p.portMode == 1 ? "0 to 10 volt range" : "0 to 5 volt range"};
            break;
    }
    switch (p.portOptions) {
        case 0:
            w.emplace_back("Always on");
            break;
        case 1:
            w.emplace_back("Enable 1 used");
            break;
        case 2:
            w.emplace_back("Enable 2 used");
            break;
        default:
            break;
    }
    return joined(w);
}

std::string rfWords(const hw::PortEdit& p, std::size_t portIndex) {
    // Ports at or past kRfPowerInputs print only "VSWR". Power inputs take their sensor from
    // SensorOf(portMode). Sinclair sensors add a range chosen by whether timeUnits is non-zero.
    if (portIndex >= hw::kRfPowerInputs) {
        return "VSWR";
    }
    static constexpr std::array<std::string_view, 8> kSensors = {
        "Celwave sensor 500W", "Decibel sensor 1000W", "Sinclair 206 sensor",
        "Sinclair 306 sensor", "Sinclair 406 sensor",  "Zetron sensor 100W",
        "Zetron sensor 400W",  "Decibel sensor 350W"};
    const std::uint8_t code = hw::SensorOf(p.portMode);
    std::string sensor(kSensors[code]);
    if (hw::IsSinclair(code)) {
        sensor += p.timeUnits != 0 ? " 990W" : " 20W expanded range";
    }
    return joined({"RF power", sensor, p.portOptions != 0 ? "Use PTT sense" : "Always on"});
}

std::string outputWords(std::uint8_t card, const hw::PortEdit& p, std::size_t portIndex) {
    std::vector<std::string> w;
    // The kTypeMask bits of portMode choose timed or on/off output. Relay cards add the contact
    // type only on port indices 4 to 7, and a power-up reset note from portOptions. Open-collector
    // cards print only the output kind.
    if ((p.portMode & hw::output::kTypeMask) == hw::output::Timed) {
        w.push_back("Timed output   Duration: " +
                    timeText(p.interval, (p.timeUnits & hw::units::kIntervalSec) != 0));
    } else {
        w.emplace_back("On/off output");
    }
    if (card == hw::card::RelayOutput) {
        if (portIndex >= 4 && portIndex < 8) {
            w.emplace_back((p.portOptions & hw::output::kOffClosed) != 0 ? "NC contact"
                                                                         : "NO contact");
        }
        if ((p.portOptions & hw::output::kResetOnPowerUp) != 0) {
            w.emplace_back("Reset on power-up");
        }
    }
    return joined(w);
}

std::string processorWords(const hw::PortEdit& p, std::size_t portIndex) {
    // Processor port index 0 is the supply and 1 is the temperature. Every other index is printed
    // as the audio monitor, with its interval in seconds.
    switch (portIndex) {
        case 0:
            return joined({"Power Supply", "0 to 20 volt range"});
        case 1:
            return joined({"Temperature", "-40C to +60C range"});
        default:
            return joined({"Audio Monitor", "Audio timer: " + num(p.interval) + " sec."});
    }
}

// Dispatches to the card's wording. An unknown card type gives empty text.
std::string portWords(std::uint8_t card, const hw::SlotPorts& ports, std::size_t portIndex) {
    const hw::PortEdit& p = ports[portIndex];
    switch (card) {
        case hw::card::DigitalInput:
            return digitalWords(p, portIndex);
        case hw::card::AnalogInput:
            return analogWords(p, portIndex);
        case hw::card::RfInput:
            return rfWords(p, portIndex);
        case hw::card::OpenCollectorOutput:
        case hw::card::RelayOutput:
            return outputWords(card, p, portIndex);
        case hw::card::Processor:
            return processorWords(p, portIndex);
        default:
            return {};
    }
}

}  // namespace

PageResult GenerateHardwareSummary(const ConfigImage& image, TextSurface& surface, int page) {
    PageWalker w(surface, page, {"Hardware Summary - Page ", true, 10, true});
    bool firstOnPage = true;
    for (std::size_t s = 0; s < kSlotCount && !w.done(); ++s) {
        // A new slot starts a new page once 48 or more lines are used, except for the first slot.
        if (!firstOnPage && w.linesOnPage() >= 48) {
            w.newPage();
            if (w.done()) {
                break;
            }
        }
        firstOnPage = false;
        const std::string slotText = "Slot " + num(static_cast<long long>(s + 1)) + ": ";
        // The processor slot's card is fixed. Other slots map the image's stored card type through
        // the slot-choice tables, and an empty slot takes two lines.
        const std::uint8_t card =
            s == kProcessorSlotIndex
                ? hw::card::Processor
                : hw::CardOfSlotChoice(hw::SlotChoiceOf(image.cardTypeOfSlot(s)));
        if (card == hw::card::Empty) {
            w.text(12, slotText + "Empty");
            w.advance(2);
            continue;
        }
        w.text(12, slotText + std::string(cardHeading(card)));
        w.advance();
        const hw::SlotPorts ports = hw::ReadSlotPorts(image, s);
        // A card whose ports fill the page continues on the next one under a "...cont." heading.
        // Lines advance off the wanted page too, so page breaks land the same on every pass.
        for (std::size_t p = 0; p < hw::PortCount(card) && !w.done(); ++p) {
            if (w.full()) {
                w.newPage();
                if (w.done()) {
                    break;
                }
                w.text(12, std::string(cardHeading(card)) + " ...cont.");
                w.advance();
            }
            if (w.drawing()) {
                w.text(40, "Port " + num(static_cast<long long>(p + 1)) + ": ");
                w.text(100, portWords(card, ports, p));
            }
            w.advance();
        }
        w.advance();
    }
    return w.result();
}

}  // namespace vyl::reports
