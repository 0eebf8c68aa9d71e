/*
 * Edits a copy of one directory line held in three buffers: the original as handed in, the working
 * copy that every control changes, and a snapshot taken whenever a command button or Delete runs.
 * The working line's size stands for its first empty position, which bounds selection and
 * placement. Press and Delete reshape the working line, Ok validates it, and Cancel compares the
 * snapshot with the original to decide whether to ask. Result hands back the working copy,
 * confirmed only after a successful Ok.
 */
#include "directories/DirDialogBehaviour.h"

#include <algorithm>

namespace vyl {

DirDialogBehaviour::DirDialogBehaviour(const LineEditBuffer& line, std::size_t directory,
                                       std::size_t lineIndex, Prompter& prompter)
    : original_(line),
      working_(line),
      refreshed_(line),
      directory_(directory),
      line_(lineIndex),
      prompter_(prompter) {
    // Every copy starts unconfirmed, so only Ok can set the flag on the result.
    original_.confirmed = working_.confirmed = refreshed_.confirmed = false;
}

std::string DirDialogBehaviour::Caption() const {
    return std::string("EDITING DIRECTORY ") + DirectoryLetter(directory_) + " - LINE " +
           std::to_string(line_ + 1);
}

PositionState DirDialogBehaviour::Position(std::size_t position) const {
    PositionState s;
    if (position >= kLineCommands) {
        return s;
    }
    const DirCommand c = working_.commands[position];
    // Radio buttons are enabled up to and including the first empty slot. Example: with three
    // commands, positions 0 to 3 are selectable.
    s.selectable = position <= firstEmpty();
    if (c == DirCommand::None) {
        return s;
    }
    s.label = std::string(FindDirCommand(c)->label);
    s.value = working_.values[position];
    s.editable = TakesArgument(c);
    // A longer value from a damaged record is shown whole rather than cut by the field.
    s.maxLength = s.editable ? std::max(EditableWidth(c), s.value.size()) : 0;
    return s;
}

void DirDialogBehaviour::SetValue(std::size_t position, std::string value) {
    // Fields without an argument are disabled: what they show stays as it was.
    if (position < kLineCommands && TakesArgument(working_.commands[position])) {
        working_.values[position] = std::move(value);
    }
}

bool DirDialogBehaviour::Select(std::size_t position) {
    if (position >= kLineCommands || position > firstEmpty()) {
        return false;
    }
    selected_ = position;
    // The field takes focus only when it holds text to select and its command takes an argument.
    return !working_.values[position].empty() && TakesArgument(working_.commands[position]);
}

bool DirDialogBehaviour::Press(DirCommand command) {
    valueFocus_ = -1;
    // This is the position checked afterwards for the new command: the selection, clamped to the
    // first empty slot and to the last position. Example: selection 7 with three commands gives 3.
    const std::size_t at = std::min(selected_, std::min(firstEmpty(), kLineCommands - 1));
    const bool inserted = InsertCommand(working_, selected_, command, prompter_);
    // The snapshot is taken before the result is checked, so Cancel sees whatever InsertCommand
    // left in the working line even when it returns false.
    refreshed_ = working_;
    if (!inserted) {
        return false;
    }
    if (working_.commands[at] == command && TakesArgument(command)) {
        valueFocus_ = static_cast<int>(at);
    }
    selected_ = std::min(selected_, firstEmpty());
    // When the selection sits on the last filled slot, it moves on to the empty slot after it,
    // ready for the next command.
    if (selected_ + 1 < kLineCommands && working_.commands[selected_] != DirCommand::None &&
        working_.commands[selected_ + 1] == DirCommand::None) {
        ++selected_;
    }
    return true;
}

void DirDialogBehaviour::Delete() {
    refreshed_ = working_;
    // Nothing is deleted on an empty line or an empty slot, but the snapshot still takes up the
    // typed values.
    if (working_.empty() || working_.commands[selected_] == DirCommand::None) {
        return;
    }
    // Position 0 is all or nothing: after a Yes every command and value is cleared.
    if (selected_ == 0) {
        if (prompter_.show(erasingQuestion(
                warningBox("Deleting the first entry will clear the entire directroy "
                           "line - Proceed?."))) == Answer::Yes) {
            working_.commands.fill(DirCommand::None);
            working_.values.fill(std::string());
            refreshed_ = working_;
        }
        return;
    }
    const std::size_t last = kLineCommands - 1;
    // The later commands and values shift one place left into the deleted slot, and the last slot
    // is emptied. A selection on the last slot steps back one.
    for (std::size_t k = selected_; k < last; ++k) {
        working_.commands[k] = working_.commands[k + 1];
        working_.values[k] = std::move(working_.values[k + 1]);
    }
    working_.commands[last] = DirCommand::None;
    working_.values[last].clear();
    refreshed_ = working_;
    if (selected_ == last) {
        selected_ = last - 1;
    }
}

void DirDialogBehaviour::Next() {
    if (selected_ + 1 < kLineCommands && working_.commands[selected_] != DirCommand::None) {
        ++selected_;
    }
}

EditorOutcome DirDialogBehaviour::Ok() {
    // An empty line closes unconfirmed without validation.
    if (working_.empty()) {
        working_.confirmed = false;
        return EditorOutcome::Close();
    }
    const LineCheck check = ValidateLine(working_, prompter_);
    if (!check.accepted) {
        // A negative focus means the check named no position, so the selection stays where it was.
        if (check.focus >= 0) {
            selected_ = static_cast<std::size_t>(check.focus);
        }
        return EditorOutcome::StayOpen(check.focus);
    }
    working_.confirmed = true;
    return EditorOutcome::Close();
}

EditorOutcome DirDialogBehaviour::Cancel() {
    // Only the snapshot is compared, so values typed since the last button are dropped without a
    // question.
    if (!refreshed_.sameLine(original_) &&
        prompter_.confirmDiscard("this Directory line") == DiscardAnswer::Keep) {
        return EditorOutcome::StayOpen();
    }
    working_ = original_;
    working_.confirmed = false;
    return EditorOutcome::Close();
}

}  // namespace vyl
