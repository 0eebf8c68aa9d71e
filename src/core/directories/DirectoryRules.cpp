/*
 * Enforces the directory line editor's rules and carries lines between the editor's buffer and the
 * decoded model. InsertCommand runs an ordered rule list for the command being placed, and the
 * first rule that applies refuses the insertion. ValidateLine runs the OK checks by command kind
 * in a fixed order and returns the first stop, which names the value field to focus.
 * BufferFromLine and LineFromBuffer convert between DirectoryLine and LineEditBuffer, with the 5
 * Tone "U" merged into its code and split back out on return. The remaining functions refuse or
 * trim directories that exceed the record capacity or the row width, and clear the lines that
 * follow an Auto Ack.
 */
#include "directories/DirectoryRules.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "directories/DigitCoding.h"

namespace vyl {

namespace {

using enum DirCommand;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool allDigits(std::string_view s) {
    return std::all_of(s.begin(), s.end(), isDigit);
}

// A dial or patch number: what the user may type around the digits is removed.
std::string cleanNumber(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c != ' ' && c != '-' && c != '(' && c != ')') {
            out.push_back(c);
        }
    }
    return out;
}

bool isNumberText(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return isDigit(c) || c == '*' || c == '#' || c == '!'; });
}

// ---- Placement ----

struct Rule {
    bool applies;
    // Shown as an Error; an empty message refuses without one.
    std::string_view message;
};
constexpr std::string_view kSilently{};

struct Placement {
    const LineEditBuffer& line;
    // This is the clamped insertion slot. Rules read the line as it is before the shift, so
    // first() is the command that an insertion at 0 would push aside.
    std::size_t p;  // 0-based

    DirCommand at(std::size_t index) const {
        // Slots past the end read as None, so at(p + 1) is safe even when p is 11.
        return index < kLineCommands ? line.commands[index] : None;
    }
    DirCommand first() const { return at(0); }
    bool atFirst() const { return p == 0; }
    bool tapOnLine() const {
        // Searches all twelve slots; empty slots hold None and never match.
        return std::find(line.commands.begin(), line.commands.end(), Tap) != line.commands.end();
    }
    // TAP excludes these; the first one on the line names the refusal.
    std::string_view tapConflict() const {
        // The first conflicting command found on the line chooses the message. An empty result
        // means the line has no conflict.
        for (DirCommand c : line.commands) {
            switch (c) {
                case Voice:
                case VoicePlus:
                case VoiceMinus:
                    return "TAP paging cannot be used with a voice command.";
                case Dtmf:
                    return "TAP paging cannot be used with a DTMF command.";
                case Signal:
                    return "TAP paging cannot be used with the Signal command.";
                case Alert:
                    return "TAP paging cannot be used with the Alert command.";
                default:
                    break;
            }
        }
        return {};
    }
};

// The checks of each command, in the order they run; the first that applies refuses.
std::vector<Rule> placementRules(DirCommand c, const Placement& x) {
    // Every Rule is built eagerly from the current line, and only the order within each list
    // decides which message is shown.
    const Rule aaOnly{x.first() == AutoAck,
                      "The Auto Ack command must be the only entry on a directory line."};
    // Inserting directly in front of an Auto Ack would put a command before it.
    const Rule aaAfter{x.at(x.p + 1) == AutoAck,
                       "Auto Ack command cannot have commands before it on the same directory "
                       "line."};
    // Covers insertion anywhere after a line that opens with Wait.
    const Rule waitFirst{!x.atFirst() && x.first() == Wait,
                         "If Wait is the first entry no other commands can follow."};
    const bool tap = x.tapOnLine();

    switch (c) {
        case Dial:
            return {aaOnly,
                    aaAfter,
                    waitFirst,
                    {!x.atFirst(), "Dial command must be first in the list."},
                    {x.first() == Dial, kSilently},
                    {x.first() == Radio,
                     "There is a Radio command at the first location, a Dial command cannot be "
                     "inserted in front of it."},
                    {x.first() == Patch,
                     "There is a Patch command at the first location, a Dial command cannot be "
                     "inserted in front of it."}};
        case Radio:
            return {aaOnly,
                    aaAfter,
                    waitFirst,
                    {!x.atFirst(), "The Radio command must be first in the list."},
                    {x.first() == Radio, kSilently},
                    {x.first() == Dial,
                     "There is a Dial command at the first location, a Radio command cannot be "
                     "inserted in front of it."},
                    {x.first() == Patch,
                     "There is a Patch command at the first location, a Radio command cannot be "
                     "inserted in front of it."}};
        case Patch:
            return {aaOnly,
                    aaAfter,
                    waitFirst,
                    {!x.atFirst(), "The Patch command must be first in the list."},
                    {x.first() == Patch, kSilently},
                    {x.first() == Dial,
                     "There is a Dial command at the first location, a Patch command cannot be "
                     "inserted in front of it."},
                    {x.first() == Radio,
                     "There is a Radio command at the first location, a Patch command cannot be "
                     "inserted in front of it."}};
        case Wait:
            // Wait may open only an empty line, because once it is first nothing else may be
            // added.
            return {{x.atFirst() && !x.line.empty(),
                     "If Wait is the first command, it cannot have more commands after it."},
                    aaOnly,
                    aaAfter};
        case AutoAck:
            // These refuse any Auto Ack that is not going into an empty line at slot 0. The order
            // decides which message a non-empty line gets.
            return {{x.at(1) != None,
                     "Auto Ack command cannot have commands following on the same directory "
                     "line."},
                    {!x.atFirst(),
                     "Auto Ack command must be the first and only command on a directory line."},
                    {x.first() != None,
                     "Auto Ack command cannot have commands following on the same directory "
                     "line."}};
        case Tap:
            return {aaOnly,
                    aaAfter,
                    waitFirst,
                    {!x.tapConflict().empty(), x.tapConflict()},
                    {x.first() != Dial,
                     "TAP paging can only be done after a dial command - Dial first."},
                    {x.atFirst(), "TAP paging cannot be the first command - Dial first."}};
        case Voice:
            return {{x.atFirst(), "Voice cannot be the first command - Dial, Radio or Patch."},
                    {tap, "Voice cannot be used with the TAP paging command."},
                    waitFirst,
                    aaOnly,
                    aaAfter};
        case VoicePlus:
            return {
                aaOnly,
                aaAfter,
                waitFirst,
                {tap, "Voice+ cannot be used with the TAP paging command."},
                {x.atFirst(), "Voice+ cannot be the first command - Dial, Radio or Patch first."}};
        case VoiceMinus:
            return {
                aaOnly,
                aaAfter,
                waitFirst,
                {tap, "Voice- cannot be used with the TAP paging command."},
                {x.atFirst(), "Voice- cannot be the first command - Dial, Radio or Patch first."}};
        case Dtmf:
            return {waitFirst,
                    aaOnly,
                    aaAfter,
                    {tap, "DTMF cannot be used with the TAP paging command."},
                    {x.atFirst(),
                     "DTMF cannot be the first command - possibly Dial, Radio or Patch first?"}};
        case Signal:
            return {waitFirst,
                    aaOnly,
                    aaAfter,
                    {tap, "Signal cannot be used with the TAP paging command."},
                    {x.atFirst(),
                     "Signal cannot be the first command - possibly Dial, Radio or Patch "
                     "first?"}};
        case Alert:
            return {
                waitFirst,
                aaOnly,
                aaAfter,
                {x.atFirst(), "Alert cannot be the first command - Dial, Radio or Patch first?"},
                {tap, "Alert cannot be used with the TAP paging command."}};
        case Answer:
            return {waitFirst,
                    aaOnly,
                    aaAfter,
                    {x.atFirst(), "Answer cannot be the first command - Dial first."},
                    {x.first() != Dial, "The Answer command can only be used after dialing."}};
        case TwoTone:
            return {aaOnly,
                    aaAfter,
                    waitFirst,
                    {x.atFirst(), "2 Tone cannot be the first command - Radio first."},
                    {x.first() == Dial, "2 Tone cannot be used after a Dial command."}};
        case FiveTone:
            return {aaOnly,
                    aaAfter,
                    waitFirst,
                    {x.atFirst(), "5 Tone cannot be the first command - Radio first."},
                    {x.first() == Dial, "5 Tone cannot be used after a Dial command."}};
        case None:
        case FiveToneU:
            break;
    }
    // Reached for None and FiveToneU, which are always refused without a message. InsertCommand
    // depends on this before it looks up a default argument.
    return {{true, kSilently}};
}

// ---- Validation ----

// One run of the OK checks: an Error keeps the editor open; a Warning answered Yes does too,
// No goes on.
class Checks {
  public:
    Checks(LineEditBuffer& line, Prompter& prompter) : line_(line), prompter_(prompter) {}

    // A focus of -1 means no value field is selected.
    std::optional<LineCheck> error(std::string text, int focus = -1) {
        prompter_.show(errorBox(std::move(text)));
        return LineCheck{false, focus};
    }
    std::optional<LineCheck> warning(std::string text, int focus) {
        // Yes means the user wants to change the value, so the editor stays open on that field. No
        // lets the remaining checks continue.
        if (prompter_.show(warningBox(std::move(text))) == Answer::Yes) {
            return LineCheck{false, focus};
        }
        return std::nullopt;
    }

    std::optional<LineCheck> dial();
    std::optional<LineCheck> radio();
    std::optional<LineCheck> twoTone(int i);
    std::optional<LineCheck> fiveTone(int i);
    std::optional<LineCheck> dtmf(int i);
    std::optional<LineCheck> tap(int i);
    std::optional<LineCheck> patch();
    std::optional<LineCheck> wait(int i);

    std::string& value(int i) { return line_.values[static_cast<std::size_t>(i)]; }
    DirCommand command(int i) const { return line_.commands[static_cast<std::size_t>(i)]; }

  private:
    LineEditBuffer& line_;
    Prompter& prompter_;
};

std::optional<LineCheck> Checks::dial() {
    std::string& v = value(0);
    // Tested on the raw text, before cleanNumber.
    if (v == "!") {
        return error("Dial command cannot be a single '!' delay.");
    }
    if (command(1) == None) {
        return error("Dial command must be followed by an action.");
    }
    // "0000" is Dial's default argument, so this warning means the number was never typed.
    if (v == "0000") {
        if (auto stop =
                warning("The DIAL command requires a telephone number - Enter it now?", 0)) {
            return stop;
        }
    }
    if (v.empty()) {
        if (auto stop = warning("The DIAL command has no digits - Do you want to change it?", 0)) {
            return stop;
        }
    }
    // The cleaned text is written back into the buffer, so an accepted line stores the number
    // without spaces, dashes or brackets.
    v = cleanNumber(v);
    if (!isNumberText(v)) {
        return error("Invalid digit found in the DIAL command, Use 0-9, #, or *.", 0);
    }
    return std::nullopt;
}

std::optional<LineCheck> Checks::radio() {
    if (command(1) == None) {
        return error("Radio command must be followed by an action.");
    }
    return std::nullopt;
}

// A tone: digits and exactly one ".".
bool wellFormedTone(std::string_view t) {
    // For example, "123.4" passes, while "1234" with no dot and "1.2.3" with two dots both fail.
    return std::count(t.begin(), t.end(), '.') == 1 &&
           std::all_of(t.begin(), t.end(), [](char c) { return isDigit(c) || c == '.'; });
}

// Whether a well formed tone lies within 100.0 to 2500.0 Hz, compared on its digits so that
// no length of text can overflow.
bool toneInRange(std::string_view t) {
    const std::size_t dot = t.find('.');
    std::string_view whole = t.substr(0, dot);
    std::string_view fraction = t.substr(dot + 1);
    // Leading zeros are stripped so that padding cannot make a valid tone look too long. For
    // example, "0100.0" reads as 100 Hz.
    while (!whole.empty() && whole.front() == '0') {
        whole.remove_prefix(1);
    }
    // Five or more remaining digits are always above 2500, and refusing them here keeps the int
    // from overflowing.
    if (whole.size() > 4) {
        return false;
    }
    int hz = 0;
    for (char c : whole) {
        hz = hz * 10 + (c - '0');
    }
    const bool fractionAboveZero =
        std::any_of(fraction.begin(), fraction.end(), [](char c) { return c != '0'; });
    // For example, "99.9" fails, "2500.0" passes, and "2500.1" fails. A tone such as ".5" reads as
    // 0 Hz and fails.
    return hz >= 100 && (hz < 2500 || (hz == 2500 && !fractionAboveZero));
}

std::optional<LineCheck> Checks::twoTone(int i) {
    const std::string& v = value(i);
    const std::size_t slash = v.find('/');
    // The unit reads tone A, "/", tone B, each at most seven characters.
    const bool slashPlaced = slash != std::string::npos && slash < 7;
    const std::string_view a = slashPlaced ? std::string_view(v).substr(0, slash) : "";
    const std::string_view b = slashPlaced ? std::string_view(v).substr(slash + 1) : "";
    if (!slashPlaced || !wellFormedTone(a)) {
        return error("2 Tone - Invalid tone A, Use the format XXX.X for the frequency.", i);
    }
    if (b.size() > 7 || !wellFormedTone(b)) {
        return error("2 Tone - Invalid tone B, Use the format XXX.X for the frequency.", i);
    }
    if (!toneInRange(a)) {
        return error("2 Tone - Invalid tone A, Allowed range is between 100 and 2500 Hz.", i);
    }
    if (!toneInRange(b)) {
        return error("2 Tone - Invalid tone B, Allowed range is between 100 and 2500 Hz.", i);
    }
    return std::nullopt;
}

std::optional<LineCheck> Checks::fiveTone(int i) {
    std::string& v = value(i);
    if (!v.empty() && v[0] == '.') {
        // A lower-case 'u' in the seventh place is upper-cased in the buffer. For example,
        // ".54321u" is stored as ".54321U".
        const bool suffix = v.size() > 6 && (v[6] == 'u' || v[6] == 'U');
        if (suffix) {
            v[6] = 'U';
        }
        if (v.size() != (suffix ? 7u : 6u) || !allDigits(std::string_view(v).substr(1, 5))) {
            return error("5 Tone - Invalid format, Use the format .XXXXX for the code.", i);
        }
        return std::nullopt;
    }
    // The preamble form is one digit, a dot and five digits. For example, "3.12345" passes. The
    // size check runs first, so indexing v[1] is in range.
    if (v.size() != 7 || v[1] != '.' || !isDigit(v[0]) ||
        !allDigits(std::string_view(v).substr(2, 5))) {
        return error(
            "5 Tone - Invalid format, Use the formats .XXXXX (no preamble) or W.XXXXX "
            "(preamble) for the code.",
            i);
    }
    return std::nullopt;
}

std::optional<LineCheck> Checks::dtmf(int i) {
    const std::string& v = value(i);
    if (v == "!") {
        return error("DTMF command cannot be a single '!' delay.");
    }
    if (v == "0000") {
        if (auto stop = warning(
                "The DTMF command still has default values - Do you want to change it?", i)) {
            return stop;
        }
    }
    if (v.empty()) {
        if (auto stop = warning("The DTMF command has no digits - Do you want to change it?", i)) {
            return stop;
        }
    }
    // Which characters count as DTMF keys is decided by IsDialKeyText in DigitCoding.
    if (!IsDialKeyText(v)) {
        return error("Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D.", i);
    }
    return std::nullopt;
}

std::optional<LineCheck> Checks::tap(int i) {
    const std::string& v = value(i);
    if (v == "0000") {
        if (auto stop = warning("The TAP paging command has the default code - Enter it now?", i)) {
            return stop;
        }
    }
    if (v.empty()) {
        if (auto stop =
                warning("The TAP paging command has no code - Do you want to change it?", i)) {
            return stop;
        }
    }
    if (!allDigits(v)) {
        return error("Invalid digit found in the TAP paging command, Use 0-9.", i);
    }
    return std::nullopt;
}

std::optional<LineCheck> Checks::patch() {
    std::string& v = value(0);
    // Cleaned and checked before the other tests, so a bad character is reported ahead of the
    // hangup and default checks.
    v = cleanNumber(v);
    if (!isNumberText(v)) {
        return error("Invalid digit found in the Patch command, Use 0-9, #, or *.", 0);
    }
    const std::size_t n = line_.size();
    // Called only when slot 0 holds Patch, so n is at least 1 and the index is never negative.
    if (command(static_cast<int>(n) - 1) != Dtmf) {
        return error("Patch sequence must end with a DTMF hangup code.");
    }
    if (v == "0000") {
        if (auto stop =
                warning("The Patch command requires a telephone number - Enter it now?", 0)) {
            return stop;
        }
    }
    if (v.empty()) {
        if (auto stop = warning("The Patch command has no digits - Do you want to change it?", 0)) {
            return stop;
        }
    }
    return std::nullopt;
}

std::optional<LineCheck> Checks::wait(int i) {
    const std::string& v = value(i);
    if (v == "000") {
        if (auto stop = warning(
                "The WAIT command still has default values - Do you want to change it?", i)) {
            return stop;
        }
    }
    if (v.empty()) {
        if (auto stop = warning("The WAIT command has no time - Do you want to change it?", i)) {
            return stop;
        }
    }
    if (!allDigits(v)) {
        return error("Invalid digit found in the WAIT command, use 0-9 only.", i);
    }
    int seconds = 0;
    for (char c : v) {
        // Capping at 1000 keeps long digit strings from overflowing. For example, "99999" stops at
        // 1000, and "300" fails while "255" passes.
        seconds = std::min(seconds * 10 + (c - '0'), 1000);
    }
    if (seconds > 255) {
        return error("The WAIT interval is too long, it must be less than 255.", i);
    }
    return std::nullopt;
}

}  // namespace

std::size_t LineEditBuffer::size() const {
    std::size_t n = 0;
    while (n < commands.size() && commands[n] != None) {
        ++n;
    }
    return n;
}

bool LineEditBuffer::sameLine(const LineEditBuffer& other) const {
    // Compares all twelve slots, including any leftover values after the first empty command.
    return commands == other.commands && values == other.values;
}

LineEditBuffer BufferFromLine(const DirectoryLine& line) {
    LineEditBuffer b;
    std::size_t n = 0;
    for (const auto& c : line.commands) {
        if (c.command == None) {
            break;
        }
        // For example, FiveTone ".54321" followed by U with no argument becomes the single value
        // ".54321U", and the buffer slot count does not advance.
        if (c.command == FiveToneU) {
            // Shown as the end of the code before it; one that opens a line has no place.
            if (n > 0) {
                b.values[n - 1] += "U" + c.argument;
            }
            continue;
        }
        b.commands[n] = c.command;
        b.values[n] = c.argument;
        ++n;
    }
    return b;
}

bool LineFromBuffer(const LineEditBuffer& buffer, DirectoryLine& line) {
    // Built as it is stored and read back, so that what the window holds is what a reload
    // would give.
    std::string stored;
    bool whole = true;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        // A 5 Tone value ending in "U" is written here as plain text. When it is parsed back, the
        // 'U' is a command letter again, so it becomes a separate FiveToneU command.
        stored.push_back(static_cast<char>(buffer.commands[i]));
        for (char c : EncodeArgument(buffer.commands[i], buffer.values[i])) {
            // "&" would split the line and a zero byte would end the record, so such bytes are
            // left out and the line is reported as changed.
            if (c == '&' || c == '\0') {
                whole = false;  // cannot be stored
                continue;
            }
            stored.push_back(c);
        }
    }
    return ParseStoredLine(stored, line) && whole;
}

bool CheckDirectoryCapacity(const DecodedDirectory& dir, Prompter& prompter) {
    std::size_t count = 0;
    for (const auto& line : dir.lines) {
        if (line.empty()) {
            break;
        }
        // A line's commands and arguments are added before its "&", so the refusal fires at the
        // first line that pushes the text past 252 characters. Returning true means the directory
        // was refused.
        for (std::size_t s = 0; s < line.size(); ++s) {
            count += 1 + line.commands[s].argument.size();
        }
        if (count > kDirectoryCapacity) {
            prompter.show(errorBox(
                "There are too many entries in this directory - this line is not allowed."));
            return true;
        }
        count += 1;
    }
    return false;
}

bool CutLineToWidth(DirectoryLine& line) {
    std::size_t width = 0;
    for (std::size_t s = 0; s < line.size(); ++s) {
        const CommandDisplay d = DisplayOf(line.commands[s]);
        width += d.label.size() + d.argument.size();
        // The command that crosses 118 characters is cleared together with every command after it.
        // For example, if commands 0–4 sum to 110 and command 5 adds 20, slots 5 to 11 are
        // emptied.
        if (width > kMaxLineWidth) {
            for (std::size_t k = s; k < kLineCommands; ++k) {
                line.commands[k] = {};
            }
            return true;
        }
    }
    return false;
}

bool CheckLineWidth(DirectoryLine& line, Prompter& prompter) {
    if (!CutLineToWidth(line)) {
        return false;
    }
    // Only shows the message when the line was actually cut; the line has already been shortened.
    prompter.show(errorBox(std::string(kLineTooWide)));
    return true;
}

bool InsertCommand(LineEditBuffer& line, std::size_t position, DirCommand command,
                   Prompter& prompter) {
    // Positions after the first empty one cannot be selected.
    const std::size_t p = std::min(position, std::min(line.size(), kLineCommands - 1));
    for (const Rule& rule : placementRules(command, Placement{line, p})) {
        if (rule.applies) {
            if (!rule.message.empty()) {
                prompter.show(errorBox(std::string(rule.message)));
            }
            return false;
        }
    }
    // A full line has its twelfth command pushed off by the shift, so the user is asked before
    // that is lost.
    if (line.commands[kLineCommands - 1] != None) {
        if (prompter.show(erasingQuestion(
                warningBox("The maximum number of commands are presently entered, the "
                           "last entry will be lost - Proceed?."))) != Answer::Yes) {
            return false;
        }
    }
    // Moves each command from p onward up by one slot, starting from the end, so nothing is
    // overwritten before it is copied.
    for (std::size_t k = kLineCommands - 1; k > p; --k) {
        line.commands[k] = line.commands[k - 1];
        line.values[k] = std::move(line.values[k - 1]);
    }
    line.commands[p] = command;
    // The lookup cannot be null here, because the placement rules refuse None and FiveToneU before
    // this point.
    line.values[p] = std::string(FindDirCommand(command)->defaultArgument);
    return true;
}

LineCheck ValidateLine(LineEditBuffer& line, Prompter& prompter) {
    if (line.empty()) {
        return {false, -1};
    }
    Checks checks(line, prompter);
    const int n = static_cast<int>(line.size());
    // Runs one per-command check on every slot holding command c, in slot order, and returns the
    // first stop.
    auto eachOf = [&](DirCommand c, auto check) -> std::optional<LineCheck> {
        for (int i = 0; i < n; ++i) {
            if (checks.command(i) == c) {
                if (auto stop = (checks.*check)(i)) {
                    return stop;
                }
            }
        }
        return std::nullopt;
    };

    std::optional<LineCheck> stop;
    // The order is fixed: Dial, Radio, each 2 Tone, 5 Tone, DTMF, TAP, Patch, Wait. Only the first
    // failing check is reported, and a check that cleans a value may already have changed the
    // buffer.
    if (!stop && line.commands[0] == Dial) {
        stop = checks.dial();
    }
    if (!stop && line.commands[0] == Radio) {
        stop = checks.radio();
    }
    if (!stop) {
        stop = eachOf(TwoTone, &Checks::twoTone);
    }
    if (!stop) {
        stop = eachOf(FiveTone, &Checks::fiveTone);
    }
    if (!stop) {
        stop = eachOf(Dtmf, &Checks::dtmf);
    }
    if (!stop) {
        stop = eachOf(Tap, &Checks::tap);
    }
    if (!stop && line.commands[0] == Patch) {
        stop = checks.patch();
    }
    if (!stop) {
        stop = eachOf(Wait, &Checks::wait);
    }
    return stop ? *stop : LineCheck{true, -1};
}

bool EditBlockedByAutoAck(const DecodedDirectory& dir, std::size_t line, Prompter& prompter) {
    if (line == 0 || line > kDirectoryLines || dir.lines[line - 1].first() != AutoAck) {
        return false;
    }
    prompter.show(errorBox("Entries after AUTO ACK are not allowed."));
    return true;
}

void ApplyAutoAck(DecodedDirectory& dir, std::size_t line) {
    if (line >= kDirectoryLines || dir.lines[line].first() != AutoAck) {
        return;
    }
    // An Auto Ack line ends the directory, so every line after it is cleared.
    for (std::size_t l = line + 1; l < kDirectoryLines; ++l) {
        dir.lines[l].clear();
    }
}

}  // namespace vyl
