// The rules of the directory editor: where each command may be placed, what a line must
// pass before it is accepted, the size limits and the Auto Ack rules. Every refusal is shown
// through the prompter as the editor's message box.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "directories/Directory.h"
#include "platform/Prompter.h"

namespace vyl {

// The line editor's working line: one command and one value per position. A U that follows
// a 5 Tone code is part of the code's value here (".12345U").
struct LineEditBuffer {
    std::array<DirCommand, kLineCommands> commands{};
    std::array<std::string, kLineCommands> values{};
    bool confirmed = false;

    std::size_t size() const;
    bool empty() const { return commands[0] == DirCommand::None; }
    // The same commands and values; the confirmed flag is not compared.
    bool sameLine(const LineEditBuffer& other) const;
};

LineEditBuffer BufferFromLine(const DirectoryLine& line);
// Takes the line as it will read back from its stored form (a 5 Tone code's U becomes its
// own command again). Returns false when something did not fit the line and was dropped.
bool LineFromBuffer(const LineEditBuffer& buffer, DirectoryLine& line);

inline Message warningBox(std::string text) {
    return {"Warning", std::move(text), Icon::Exclamation, Buttons::YesNo};
}

// True when the directory is too long to be stored (the message has been shown).
bool CheckDirectoryCapacity(const DecodedDirectory& dir, Prompter& prompter);
// Cuts the line at the command that makes its display text wider than the window allows;
// true when it did (the message has been shown).
bool CheckLineWidth(DirectoryLine& line, Prompter& prompter);
// The same cut without the message; true when it cut.
bool CutLineToWidth(DirectoryLine& line);
// The message shown when a line is cut.
inline constexpr std::string_view kLineTooWide =
    "This directory line has too many entries - excess entries have been deleted.";

// Inserts the command with its default value at `position` (0-based) when the placement
// rules allow it; a full line loses its last command after the user agrees. True when the
// command was inserted.
bool InsertCommand(LineEditBuffer& line, std::size_t position, DirCommand command,
                   Prompter& prompter);

struct LineCheck {
    bool accepted = false;
    // The position whose value gets the focus when the line is refused; -1 for none.
    int focus = -1;
};
// The checks run when the line editor is closed with OK. The value of a Dial or Patch keeps
// its cleaned form and a 5 Tone suffix is stored in capitals, whatever the outcome.
LineCheck ValidateLine(LineEditBuffer& line, Prompter& prompter);

// No line may follow an Auto Ack line: true (and the message shown) when `line` may not be
// edited for that reason.
bool EditBlockedByAutoAck(const DecodedDirectory& dir, std::size_t line, Prompter& prompter);
// An accepted Auto Ack line clears every line after it.
void ApplyAutoAck(DecodedDirectory& dir, std::size_t line);

}  // namespace vyl
