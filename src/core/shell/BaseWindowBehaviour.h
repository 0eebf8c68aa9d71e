// What the main window does, without a window: start-up load and delayed messages, title,
// command enabling and routing (context help), New Database, file commands, closing query.
#pragma once

#include <cstdint>
#include <string>

#include "database/DataFiles.h"
#include "platform/Clock.h"
#include "shell/Commands.h"

namespace vyl {

inline constexpr std::string_view kCloseQuery =
    "Do you want to save changed data before closing application?";
inline constexpr std::string_view kNewDatabaseQuery = "All data will be erased - Continue?";
inline constexpr std::int64_t kStartupMessageDelayMs = 1000;
inline constexpr std::string_view kNewDatabaseStep = "New Database";

inline constexpr std::string_view kNothingToUndo = "Nothing to undo.";
inline constexpr std::string_view kNothingToRedo = "Nothing to redo.";
inline constexpr std::string_view kUndoWhileEditing =
    "Undo and Redo are off while an editor is open: it holds its own copy of the database. "
    "Close it first.";

// How the Undo or Redo item and button show: the menu text names the step
// ("&Undo Group 3"), the tooltip too ("Undo Group 3"), and the hint says why it is off.
struct StepCommandView {
    bool enabled = false;
    std::string text;
    std::string toolTip;
    std::string hint;
};

class BaseWindowBehaviour {
  public:
    // startMs is when the application object was made; the start-up messages are due a
    // second after it.
    BaseWindowBehaviour(Workspace& ws, Prompter& prompter, FileChooser& chooser, FileStore& files,
                        const Clock& clock, std::int64_t startMs);

    // Loads the settings and data files; run once when the window is set up. dataFile is the
    // one named on the command line, if any.
    void SetUp(const std::string& dataFile = {});

    // The message pre-processing: shows the start-up messages, once, when they are due.
    // Returns true when it showed them.
    bool PreProcess();
    std::int64_t StartupMessagesDueMs() const { return dueMs_; }
    bool StartupMessagesPending() const { return pending_; }

    enum class Route { Run, HelpTopic, Disabled };
    // Decides what a chosen command does: in context-help mode it opens its help topic instead
    // (and leaves the mode); a disabled command does nothing.
    Route RouteCommand(int id);
    void EnterContextHelp() { contextHelp_ = true; }
    void LeaveContextHelp() { contextHelp_ = false; }
    bool InContextHelp() const { return contextHelp_; }

    // Undo and Redo also need a step to take, and no editor dialog open.
    bool IsEnabled(int id) const;
    CommandFlags& Flags() { return flags_; }

    // Whether a dialog is up over the main window (the view tells): an editor dialog holds
    // its own copy of the database, so Undo and Redo wait for it.
    void SetDialogOpen(bool open) { dialogOpen_ = open; }
    StepCommandView UndoCommand() const;
    StepCommandView RedoCommand() const;
    // Put the database back as it was before the last step, or after the step last undone;
    // false (and nothing changed) when the command is off.
    bool Undo();
    bool Redo();

    std::string Title() const { return FrameTitle(ws_); }
    Workspace& workspace() { return ws_; }
    DataFiles& files() { return files_; }

    // Asks before erasing; on Yes the image gets the New Database content (and is no longer a
    // previous version of the file it is saved to).
    bool NewDatabase();
    // The closing query. Cancel, or a save that fails, keeps the program open.
    bool CanClose();

  private:
    StepCommandView stepCommand(int id, std::string_view verb, std::string_view step,
                                std::string_view nothing) const;

    Workspace& ws_;
    Prompter& prompter_;
    const Clock& clock_;
    DataFiles files_;
    CommandFlags flags_;
    StartupFlags startup_;
    std::int64_t dueMs_;
    bool pending_ = true;
    bool contextHelp_ = false;
    bool dialogOpen_ = false;
};

}  // namespace vyl
