/*
 * Converts call-out directories between the 256-byte stored record and the line-and-command model
 * that the editor works on, and describes each command for display. A byte-indexed table built at
 * compile time from the command list answers every lookup, including the U letter that has no
 * button. DecodeDirectory cuts the zero-terminated text at each "&" and passes each piece to
 * ParseStoredLine. That function starts a new slot at every command letter and decodes argument
 * bytes by that command's coding. EncodeDirectory writes the reverse over a copy of an earlier
 * record, and both directions trim the model with fitToRecord so that what is kept can be written
 * back.
 */
#include "directories/Directory.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "directories/DigitCoding.h"

namespace vyl {

namespace {

using enum DirCommand;
constexpr auto Plain = ArgumentCoding::Plain;
constexpr auto Digits = ArgumentCoding::Digits;
constexpr auto TapBits = ArgumentCoding::TapBits;

// Each entry holds the command, label, default argument, value field width, coding and button.
// Dial, Patch and DTMF arguments go through DigitCoding, TAP uses its bit coding, and the rest are
// stored as typed.
constexpr CommandInfo kCommands[] = {
    {Dial, " [DIAL]", "0000", 40, Digits, "&Dial"},
    {Radio, " [RADIO]", "", 0, Plain, "&Radio"},
    {Wait, " [WAIT]", "000", 3, Plain, "&Wait"},
    {Patch, " [PATCH]", "0000", 40, Digits, "&Patch"},
    {AutoAck, " [AUTO ACK]", "", 0, Plain, "&Auto Ack"},
    {Tap, " [TAP]", "0000", 12, TapBits, "&TAP"},
    {Voice, " [VOICE]", "", 0, Plain, "&Voice"},
    {VoicePlus, " [VOICE+]", "", 0, Plain, "Voice +"},
    {VoiceMinus, " [VOICE-]", "", 0, Plain, "Voice -"},
    {Dtmf, " [DTMF]", "0000", 40, Digits, "DTM&F"},
    {Signal, " [SIGNAL]", "", 0, Plain, "&Signal"},
    {Answer, " [ANSWER]", "", 0, Plain, "A&Nswer"},
    {Alert, " [ALERT]", "", 0, Plain, "A&Lert"},
    {TwoTone, " [2 TONE]", "123.4/567.8", 15, Plain, "&2 Tone"},
    {FiveTone, " [5 TONE]", ".54321", 7, Plain, "&5 Tone"},
};

// Kept outside kCommands, so DirCommands never lists it, but the byte table still recognises a
// stored 'U' as a command.
constexpr CommandInfo kFiveToneU = {FiveToneU, "", "", 0, Plain, ""};

// Every stored directory byte is looked up, in listings and checks alike.
constexpr auto kCommandOfByte = [] {
    // Every byte starts as null, so any byte not assigned below, including 0 for None, is not a
    // command letter.
    std::array<const CommandInfo*, 256> table{};
    for (const CommandInfo& info : kCommands) {
        table[static_cast<std::uint8_t>(info.command)] = &info;
    }
    table[static_cast<std::uint8_t>(FiveToneU)] = &kFiveToneU;
    return table;
}();

// Turns a whole argument into its stored bytes. Plain, and any coding the switch does not name,
// falls through to a copy of the text.
std::string encodeWith(ArgumentCoding coding, std::string_view text) {
    switch (coding) {
        case Digits:
            return EncodeDigits(text);
        case ArgumentCoding::TapBits:
            return EncodeTap(text);
        case ArgumentCoding::Plain:
            break;
    }
    return std::string(text);
}

// Decodes a single stored byte. ParseStoredLine calls this once per byte, using the coding of the
// command that byte belongs to.
char decodeChar(ArgumentCoding coding, char c) {
    switch (coding) {
        case Digits:
            return DecodeDigit(c);
        case ArgumentCoding::TapBits:
            return DecodeTapChar(c);
        case ArgumentCoding::Plain:
            break;
    }
    return c;
}

// A byte with no table entry is treated as Plain, so its argument bytes pass through unchanged.
ArgumentCoding codingOf(DirCommand c) {
    const CommandInfo* info = FindDirCommand(c);
    return info ? info->coding : Plain;
}

// Drops the last commands until the directory fits its record with the terminator.
void fitToRecord(DecodedDirectory& dir) {
    // Each pass clears the last command of the last line. When that was the line's only command,
    // the line becomes empty, lineCount drops, and the next pass trims the line before it. An
    // empty directory counts 2, so the loop always stops.
    while (EncodedLength(dir) > kDirectoryRecordSize) {
        std::size_t n = dir.lineCount();
        auto& line = dir.lines[n - 1];
        line.commands[line.size() - 1] = {};
    }
}

}  // namespace

std::string EncodeArgument(DirCommand c, std::string_view text) {
    return encodeWith(codingOf(c), text);
}

std::span<const CommandInfo> DirCommands() {
    return kCommands;
}

const CommandInfo* FindDirCommand(DirCommand c) {
    return kCommandOfByte[static_cast<std::uint8_t>(c)];
}

bool IsCommandLetter(std::uint8_t byte) {
    return byte != 0 && FindDirCommand(static_cast<DirCommand>(byte)) != nullptr;
}

bool TakesArgument(DirCommand c) {
    const CommandInfo* info = FindDirCommand(c);
    return info != nullptr && info->fieldWidth > 0;
}

// Dial, Patch and DTMF declare 40, so their value fields are capped at 39, which is the size an
// argument can be held at.
std::size_t EditableWidth(DirCommand c) {
    const CommandInfo* info = FindDirCommand(c);
    return info ? std::min(info->fieldWidth, kMaxArgument) : 0;
}

std::size_t DirectoryLine::size() const {
    std::size_t n = 0;
    while (n < commands.size() && commands[n].command != DirCommand::None) {
        ++n;
    }
    return n;
}

std::size_t DecodedDirectory::lineCount() const {
    std::size_t n = 0;
    while (n < lines.size() && !lines[n].empty()) {
        ++n;
    }
    return n;
}

bool ParseStoredLine(std::string_view stored, DirectoryLine& line) {
    line.clear();
    bool whole = true;
    // The slot of the current command; kLineCommands while none has started the line yet.
    std::size_t slot = kLineCommands;
    bool started = false;
    ArgumentCoding coding = Plain;
    for (char ch : stored) {
        const auto byte = static_cast<std::uint8_t>(ch);
        if (IsCommandLetter(byte)) {
            // The first command letter takes slot 0, and each later one takes the next slot. Bytes
            // before any letter see slot still at kLineCommands, so they are dropped below.
            slot = started ? slot + 1 : 0;
            started = true;
            // The coding switches at each letter. For example, in "P123R" the bytes 1, 2, 3 are
            // decoded as digits for P, and any bytes after R would be read as Plain.
            coding = codingOf(static_cast<DirCommand>(byte));
            if (slot < kLineCommands) {
                line.commands[slot].command = static_cast<DirCommand>(byte);
            } else {
                whole = false;
            }
            continue;
        }
        // Covers bytes before the first command and the arguments of commands beyond the twelfth.
        // Both are dropped, and the line is reported as not whole.
        if (slot >= kLineCommands) {
            whole = false;
            continue;
        }
        auto& argument = line.commands[slot].argument;
        if (argument.size() < kMaxArgument) {
            argument.push_back(decodeChar(coding, ch));
        } else {
            whole = false;
        }
    }
    return whole;
}

DecodedDirectory DecodeDirectory(std::span<const std::uint8_t, kDirectoryRecordSize> record) {
    DecodedDirectory dir;
    // The text ends at the zero byte, at an "&" that the zero follows, or at the record's end.
    std::size_t end = 0;
    while (end < record.size() && record[end] != 0) {
        ++end;
    }
    const std::string text(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(end));

    std::size_t line = 0;
    std::size_t from = 0;
    // Reads at most 20 pieces. A trailing "&" leaves from at the text's end, so the loop stops
    // without producing an extra empty line.
    while (from < text.size() && line < kDirectoryLines) {
        std::size_t amp = text.find('&', from);
        std::size_t to = amp == std::string::npos ? text.size() : amp;
        // The return value is ignored. Whatever the line cannot hold is dropped silently while
        // decoding.
        ParseStoredLine(std::string_view(text).substr(from, to - from), dir.lines[line]);
        if (dir.lines[line].empty()) {
            break;  // an empty line ends the directory; nothing after it is shown or kept
        }
        ++line;
        from = to + 1;
    }
    // Trims a loaded directory, so a model that came from a full or overfull record fits again
    // when it is saved.
    fitToRecord(dir);
    return dir;
}

DirectoryRecord EncodeDirectory(const DecodedDirectory& source,
                                std::span<const std::uint8_t, kDirectoryRecordSize> previous) {
    DecodedDirectory dir = source;
    // Arguments are shortened to 39 first, so that the trim below measures the same lengths that
    // are then written.
    for (auto& line : dir.lines) {
        for (auto& c : line.commands) {
            if (c.argument.size() > kMaxArgument) {
                c.argument.resize(kMaxArgument);
            }
        }
    }
    fitToRecord(dir);

    DirectoryRecord out;
    // The copy is what keeps bytes after the new terminator unchanged from the earlier record.
    std::copy(previous.begin(), previous.end(), out.begin());
    std::size_t pos = 0;
    auto put = [&](char c) { out[pos++] = static_cast<std::uint8_t>(c); };

    const std::size_t lines = dir.lineCount();
    // An empty directory is stored as "&" followed by the zero byte.
    if (lines == 0) {
        put('&');
    }
    for (std::size_t l = 0; l < lines; ++l) {
        const auto& line = dir.lines[l];
        for (std::size_t s = 0; s < line.size(); ++s) {
            const auto& c = line.commands[s];
            put(static_cast<char>(c.command));
            for (char ch : EncodeArgument(c.command, c.argument)) {
                put(ch);
            }
        }
        put('&');
    }
    put('\0');
    return out;
}

DirectoryRecord EncodeDirectory(const DecodedDirectory& dir) {
    // A value-initialised array is all zero, which gives a new directory's record.
    DirectoryRecord zero{};
    return EncodeDirectory(dir, zero);
}

std::size_t EncodedLength(const DecodedDirectory& dir) {
    const std::size_t lines = dir.lineCount();
    // Each command counts its letter plus its argument, and each line adds one for its "&". For
    // example, one line with Dial "5551234" gives 1+7+1 = 9, plus 1 for the terminator, which
    // makes 10.
    std::size_t count = lines == 0 ? 1 : 0;  // the "&" of the empty directory
    for (std::size_t l = 0; l < lines; ++l) {
        const auto& line = dir.lines[l];
        for (std::size_t s = 0; s < line.size(); ++s) {
            count += 1 + line.commands[s].argument.size();
        }
        count += 1;
    }
    return count + 1;
}

int DirectoryUsedPercent(const DecodedDirectory& dir) {
    // The "&" of an empty directory is not counted: it shows 0.
    std::size_t count = dir.lineCount() == 0 ? 1 : EncodedLength(dir);
    // Integer division rounds down. For example, a length of 128 shows 128*100/256 = 50, and the
    // empty directory's 1 shows 0.
    return static_cast<int>(count * 100 / kDirectoryRecordSize);
}

CommandDisplay DisplayOf(const DirectoryCommand& c) {
    const CommandInfo* info = FindDirCommand(c.command);
    CommandDisplay d{info ? info->label : std::string_view{}, c.argument};
    // FiveToneU has an empty label, so its "U" is put in front of its own argument, and the
    // listing shows it as part of the preceding code.
    if (c.command == FiveToneU) {
        d.argument.insert(d.argument.begin(), 'U');
    }
    // A byte from a damaged record must not reach a terminal or the screen as a control.
    for (char& ch : d.argument) {
        auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u > 0x7E) {
            ch = '?';
        }
    }
    return d;
}

char DirectoryLetter(std::size_t index) {
    // Index 0 gives 'A' and index 19 gives 'T'. No bound is checked.
    return static_cast<char>('A' + index);
}

}  // namespace vyl
