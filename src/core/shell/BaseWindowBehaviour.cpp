/*
 * Holds the main window's state. It shows the startup load result once after a delay, routes
 * commands through context help and their enabled state, builds the Undo and Redo menu texts, and
 * handles new-database and close queries. The startup result from SetUp is kept in startup_ until
 * PreProcess first finds the delay passed.
 */
#include "shell/BaseWindowBehaviour.h"

#include "database/CreateData.h"

namespace vyl {

// dueMs_ is set to startMs plus the startup delay, and PreProcess waits until the clock passes it.
BaseWindowBehaviour::BaseWindowBehaviour(Workspace& ws, Prompter& prompter, FileChooser& chooser,
                                         FileStore& files, const Clock& clock, std::int64_t startMs)
    : ws_(ws),
      prompter_(prompter),
      clock_(clock),
      files_(ws, prompter, chooser, files),
      dueMs_(startMs + kStartupMessageDelayMs) {}

void BaseWindowBehaviour::SetUp(const std::string& dataFile) {
    // Must be called before PreProcess fires, since PreProcess shows what this stores.
    startup_ = files_.LoadAtStartup(dataFile);
}

bool BaseWindowBehaviour::PreProcess() {
    // Fires only after the clock is strictly past dueMs_. Clearing pending_ means the messages are
    // shown only once.
    if (!pending_ || clock_.nowMs() <= dueMs_) {
        return false;
    }
    pending_ = false;
    DataFiles::ShowStartupMessages(startup_, prompter_);
    // True when a default replaced settings or data, or when opening failed.
    return startup_.settingsDefault || startup_.dataDefault || !startup_.openError.empty();
}

BaseWindowBehaviour::Route BaseWindowBehaviour::RouteCommand(int id) {
    // Context help consumes one command, which opens its help topic instead of running, even if it
    // is disabled.
    if (contextHelp_) {
        contextHelp_ = false;
        return Route::HelpTopic;
    }
    return IsEnabled(id) ? Route::Run : Route::Disabled;
}

bool BaseWindowBehaviour::IsEnabled(int id) const {
    switch (id) {
        case cmd::Undo:
            // Undo and Redo also need undo enabled, no dialog open and a history step to take.
            return flags_.undo && !dialogOpen_ && ws_.history.CanUndo();
        case cmd::Redo:
            return flags_.undo && !dialogOpen_ && ws_.history.CanRedo();
        default:
            return flags_.isEnabled(id);
    }
}

namespace {

// A step's name in a menu text: "&" would make a mnemonic.
std::string EscapeMnemonics(std::string_view text) {
    // Each "&" is doubled, for example "A&B" becomes "A&&B".
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '&') {
            out += '&';
        }
    }
    return out;
}

}  // namespace

StepCommandView BaseWindowBehaviour::stepCommand(int id, std::string_view verb,
                                                 std::string_view step,
                                                 std::string_view nothing) const {
    StepCommandView v;
    v.enabled = IsEnabled(id);
    const std::string words = std::string(verb) + " " + std::string(step);
    // The leading "&" marks the verb's first letter. For example step "Rename" gives "&Undo
    // Rename" with tooltip "Undo Rename", and an empty step gives "&Undo" with the nothing-text as
    // tooltip.
    v.text = "&" + (step.empty() ? std::string(verb) : EscapeMnemonics(words));
    v.toolTip = step.empty() ? std::string(nothing) : words;
    // The editing hint takes precedence, then the nothing-text, and only then the menu item's own
    // hint.
    v.hint = !flags_.undo || dialogOpen_ ? std::string(kUndoWhileEditing)
             : step.empty()              ? std::string(nothing)
                                         : std::string(FindMenuItem(id)->hint);
    return v;
}

StepCommandView BaseWindowBehaviour::UndoCommand() const {
    return stepCommand(cmd::Undo, "Undo", ws_.history.UndoLabel(), kNothingToUndo);
}

StepCommandView BaseWindowBehaviour::RedoCommand() const {
    return stepCommand(cmd::Redo, "Redo", ws_.history.RedoLabel(), kNothingToRedo);
}

bool BaseWindowBehaviour::Undo() {
    // The workspace is asked to undo only when the command is enabled.
    return IsEnabled(cmd::Undo) && ws_.Undo();
}

bool BaseWindowBehaviour::Redo() {
    return IsEnabled(cmd::Redo) && ws_.Redo();
}

bool BaseWindowBehaviour::NewDatabase() {
    // Only Yes goes on; any other answer leaves the image unchanged.
    if (prompter_.show(erasingQuestion(queryBox(std::string(kNewDatabaseQuery)))) != Answer::Yes) {
        return false;
    }
    { CreateData create(ws_.image); }
    ws_.restoring.reset();
    ws_.Commit(kNewDatabaseStep);
    return true;
}

bool BaseWindowBehaviour::CanClose() {
    // Unchanged data closes without asking.
    if (!ws_.dataChanged()) {
        return true;
    }
    switch (prompter_.show(queryCancelBox(std::string(kCloseQuery)))) {
        case Answer::Yes:
            // Yes closes only if the save succeeds, and Cancel keeps the window open. Any other
            // answer closes without saving.
            return files_.SaveDataFile();
        case Answer::Cancel:
            return false;
        default:
            return true;
    }
}

}  // namespace vyl
