// The main frame " Calvane VYL Programmer": menus, toolbar and status bar from the core's
// command table, BaseWindow as its client, the closing query, the delayed start-up messages
// and F1 context help.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>

#include "shell/BaseWindowBehaviour.h"

class QAction;
class QLabel;

namespace vyl::qt {

class BaseWindow;
class HelpWindow;

// What the frame needs from the program; tests pass scripted fakes.
struct FrameServices {
    Workspace& workspace;
    Prompter& prompter;
    FileChooser& chooser;
    FileStore& files;
    const Clock& clock;
    // When the application object was made; the start-up messages follow a second later.
    std::int64_t startMs;
    // The data file named on the command line; empty for "VYL.dat".
    std::string dataFile = {};
};

class MainFrame : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainFrame(FrameServices services, QWidget* parent = nullptr);
    ~MainFrame() override;

    BaseWindowBehaviour& behaviour() { return behaviour_; }
    Workspace& workspace() { return services_.workspace; }
    Prompter& prompter() { return services_.prompter; }
    FileChooser& chooser() { return services_.chooser; }
    FileStore& files() { return services_.files; }
    BaseWindow* baseWindow() const { return base_; }
    HelpWindow* helpWindow();

    // What a command does when chosen; every command of the menu table has one.
    void setCommandHandler(int id, std::function<void()> handler);
    bool hasCommandHandler(int id) const { return handlers_.count(id) != 0; }
    // The menu item of a command, and its toolbar button (null where there is none).
    QAction* commandAction(int id) const;
    QAction* toolbarButton(int id) const;

    // Runs a command as the menu does (context help and enabling included).
    void onCommand(int id);
    // Re-reads the command flags and the title; windows call it after they change either.
    void refreshCommands();
    // After a load: says in the status bar how many stored values no editor could have
    // stored, when there are any.
    void showStoredValuesNotice();

  signals:
    // The database changed since the last refresh (a step, an undo or redo, an open): the
    // windows that show it draw it again.
    void databaseChanged();

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QAction* makeAction(int id, std::string_view text, std::string_view hint);
    void buildMenusAndToolbar();
    void registerShellCommands();
    void scheduleStartupMessages();
    void showStepCommand(int id, const StepCommandView& view);
    void enterContextHelp();
    void leaveContextHelp();
    // Clears the status bar when it shows the hint of the command's menu item or button.
    void clearHintOf(int id);

    FrameServices services_;
    BaseWindowBehaviour behaviour_;
    BaseWindow* base_;
    QPointer<HelpWindow> help_;
    // "Modified" while the data has unsaved changes.
    QLabel* modified_ = nullptr;
    std::map<int, QAction*> actions_;  // menu items
    std::map<int, QAction*> buttons_;  // toolbar buttons
    std::map<int, std::function<void()>> handlers_;
    bool helpCursor_ = false;
    // The history's version at the last refresh.
    std::uint64_t shownVersion_ = 0;
};

}  // namespace vyl::qt
