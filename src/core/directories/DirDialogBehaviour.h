// The line editor without a dialog: twelve positions of label, marker, radio button and
// value field, the command buttons, Delete, Enter and Tab, OK and Cancel.
#pragma once

#include <cstddef>
#include <string>

#include "directories/DirectoryRules.h"
#include "shell/EditorOutcome.h"

namespace vyl {

// What one position's controls show.
struct PositionState {
    std::string label;
    std::string value;
    bool selectable = false;  // the radio button
    bool editable = false;    // the value field
    // The most characters the value field takes; 0 when it takes none.
    std::size_t maxLength = 0;
};

class DirDialogBehaviour {
  public:
    // `directory` 0 to 5 and `line` 0 to 19 name the line in the caption.
    DirDialogBehaviour(const LineEditBuffer& line, std::size_t directory, std::size_t lineIndex,
                       Prompter& prompter);

    // "EDITING DIRECTORY A - LINE 1"
    std::string Caption() const;
    PositionState Position(std::size_t position) const;
    std::size_t Selected() const { return selected_; }
    const LineEditBuffer& Working() const { return working_; }

    // What the user typed into a value field; the view sets every field before it forwards a
    // button.
    void SetValue(std::size_t position, std::string value);

    // Selects a position up to the first empty one. True when its value field should take
    // the focus with its text selected.
    bool Select(std::size_t position);
    // A command button: the placement rules, the full-line question, the insertion.
    bool Press(DirCommand command);
    // After a command was inserted, the position whose value field takes the focus with its
    // default selected, so that typing replaces it; -1 when the command takes no argument.
    // The selection itself stays where Press moved it, for the next command.
    int ValueFocus() const { return valueFocus_; }
    // "D&Elete"
    void Delete();
    // Enter anywhere, or Tab in a value field: on to the next position.
    void Next();

    // The outcome's focus field is the position whose value field takes the focus.
    EditorOutcome Ok();
    // Asks before discarding only when the line as last read by a command button differs
    // from the line handed in: typing alone is not a change.
    EditorOutcome Cancel();
    // The line to hand back, confirmed after a successful OK.
    const LineEditBuffer& Result() const { return working_; }

  private:
    std::size_t firstEmpty() const { return working_.size(); }

    LineEditBuffer original_;
    LineEditBuffer working_;
    LineEditBuffer refreshed_;
    int valueFocus_ = -1;
    std::size_t directory_;
    std::size_t line_;
    Prompter& prompter_;
    std::size_t selected_ = 0;
};

}  // namespace vyl
