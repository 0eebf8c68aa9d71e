// The call-out directories: the fifteen commands, the decoded form the editor works on, and
// the stored form, a zero-terminated command text in a 256-byte record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vyl {

// The stored command letters. FiveToneU is the "U" that may follow a 5 Tone code: it has
// no label and no button, and the editor shows it as the last character of the code.
enum class DirCommand : char {
    None = 0,
    Dial = 'P',
    Radio = 'R',
    Wait = 'W',
    Patch = 'Z',
    AutoAck = 'X',
    Tap = 'H',
    Voice = 'V',
    VoicePlus = 'G',
    VoiceMinus = 'L',
    Dtmf = 'Q',
    Signal = 'S',
    Answer = 'M',
    Alert = 'N',
    TwoTone = 'T',
    FiveTone = 'F',
    FiveToneU = 'U',
};

// Digits: DigitCoding; TapBits: bit 7 set on every character.
enum class ArgumentCoding { Plain, Digits, TapBits };

struct CommandInfo {
    DirCommand command;
    std::string_view label;
    // What the line editor puts in when the command is inserted.
    std::string_view defaultArgument;
    // The widest argument the line editor's value field takes; 0 for no argument.
    std::size_t fieldWidth;
    ArgumentCoding coding;
    // The line editor's button.
    std::string_view button;
};

inline constexpr std::size_t kDirectoryLines = 20;
inline constexpr std::size_t kLineCommands = 12;
// An argument is held in a 40-byte buffer with its terminator.
inline constexpr std::size_t kMaxArgument = 39;
inline constexpr std::size_t kDirectoryRecordSize = 256;
// The text without its last "&" and the terminator may hold this many characters.
inline constexpr std::size_t kDirectoryCapacity = 252;
// Labels and arguments of one line as the window shows them.
inline constexpr std::size_t kMaxLineWidth = 118;

// The fifteen commands in the order of the line editor's buttons (FiveToneU is not among
// them).
std::span<const CommandInfo> DirCommands();
// Null for None and for a byte that is not a command letter; FiveToneU has an entry with an
// empty label.
const CommandInfo* FindDirCommand(DirCommand c);
bool IsCommandLetter(std::uint8_t byte);
bool TakesArgument(DirCommand c);
// The value field width, never wider than an argument can be held.
std::size_t EditableWidth(DirCommand c);

struct DirectoryCommand {
    DirCommand command = DirCommand::None;
    // Without the unit's coding; at most kMaxArgument characters.
    std::string argument;

    friend bool operator==(const DirectoryCommand&, const DirectoryCommand&) = default;
};

// Commands fill from slot 0 without gaps; an empty first slot means an empty line.
struct DirectoryLine {
    std::array<DirectoryCommand, kLineCommands> commands{};

    bool empty() const { return commands[0].command == DirCommand::None; }
    std::size_t size() const;
    DirCommand first() const { return commands[0].command; }
    void clear() { *this = DirectoryLine{}; }
    friend bool operator==(const DirectoryLine&, const DirectoryLine&) = default;
};

// Lines fill from slot 0 without gaps; the first empty line ends the directory.
struct DecodedDirectory {
    std::array<DirectoryLine, kDirectoryLines> lines{};

    // The number of lines, which is also the index of the end line when it is below 20.
    std::size_t lineCount() const;
    friend bool operator==(const DecodedDirectory&, const DecodedDirectory&) = default;
};

using DirectoryRecord = std::array<std::uint8_t, kDirectoryRecordSize>;

// The argument as the unit stores it.
std::string EncodeArgument(DirCommand c, std::string_view text);
// Reads the stored text of one line (without its "&"). Returns false when something was
// dropped: text before the first command, commands after the twelfth, argument characters
// after the 39th.
bool ParseStoredLine(std::string_view stored, DirectoryLine& line);

// Reads a stored record as far as its grammar allows; whatever the model cannot hold is
// dropped, and so is whatever would not fit back into the record.
DecodedDirectory DecodeDirectory(std::span<const std::uint8_t, kDirectoryRecordSize> record);
// Writes the directory over a copy of `previous`: the bytes after the terminator are kept.
DirectoryRecord EncodeDirectory(const DecodedDirectory& dir,
                                std::span<const std::uint8_t, kDirectoryRecordSize> previous);
// Over an all-zero record, as for a new directory.
DirectoryRecord EncodeDirectory(const DecodedDirectory& dir);

// The stored length of the directory including its terminating zero.
std::size_t EncodedLength(const DecodedDirectory& dir);
// The figure shown after "% USED = ".
int DirectoryUsedPercent(const DecodedDirectory& dir);

// How a command appears in the listing: the label, then the argument. The U that follows a
// 5 Tone code is shown as part of the code.
struct CommandDisplay {
    std::string_view label;
    std::string argument;
};
CommandDisplay DisplayOf(const DirectoryCommand& c);

char DirectoryLetter(std::size_t index);

}  // namespace vyl
