/*
 * Builds the program's main window around a BaseWindowBehaviour. Each menu item and toolbar button
 * is an action that leads into onCommand, which asks the behaviour how to route the id and then
 * runs the handler registered for it. After a command, when a menu opens, and when a dialog blocks
 * or unblocks the frame, refreshCommands copies the behaviour's enabled flags, undo and redo
 * texts, title and modified state onto the widgets, and emits databaseChanged when the history's
 * version has moved. An application-wide event filter handles F1 and Shift+F1 help. Closing asks
 * the editor sub-windows first, then the behaviour.
 */
#include "shell/MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "comms/CommsCommands.h"
#include "compare/CompareCommands.h"
#include "database/PreviousVersionsDialog.h"
#include "directories/DirectoryCommands.h"
#include "hardware/HardwareCommands.h"
#include "points/PointsCommands.h"
#include "reports/ReportCommands.h"
#include "reports/StoredValues.h"
#include "settings/SettingsCommands.h"
#include "shell/BaseWindow.h"
#include "shell/HelpWindow.h"
#include "shell/Icons.h"
#include "shell/InstantMnemonics.h"
#include "shell/KeyIndicators.h"
#include "shell/RadioFocus.h"
#include "shell/TitleWidth.h"
#include "shell/VYLAboutDlg.h"

namespace vyl::qt {

// Order matters: the actions exist before the command modules register handlers, and SetUp loads
// the data file before the first refresh reads the title and flags.
MainFrame::MainFrame(FrameServices services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      behaviour_(services.workspace, services.prompter, services.chooser, services.files,
                 services.clock, services.startMs),
      base_(new BaseWindow(this)) {
    setObjectName("MainFrame");
    setWindowIcon(applicationIcon());
    setCentralWidget(base_);
    statusBar()->showMessage(QString());
    modified_ = new QLabel(this);
    modified_->setObjectName("modified");
    statusBar()->addPermanentWidget(modified_);
    new KeyIndicators(*statusBar());
    buildMenusAndToolbar();
    registerShellCommands();
    registerDirectoryCommands(*this);
    registerSettingsCommands(*this);
    registerCommsCommands(*this);
    registerHardwareCommands(*this);
    registerPointsCommands(*this);
    registerReportCommands(*this);
    registerCompareCommands(*this);
    registerPreviousVersionCommand(*this);

    behaviour_.SetUp(services.dataFile);
    refreshCommands();
    showStoredValuesNotice();
    scheduleStartupMessages();
    // Qt calls application filters most recently installed first, so the three helper filters see
    // each event before this frame's F1 handling.
    qApp->installEventFilter(this);
    qApp->installEventFilter(new TitleWidthGuard(this));
    qApp->installEventFilter(new RadioFocus(this));
    qApp->installEventFilter(new InstantMnemonics(this));
}

MainFrame::~MainFrame() {
    // Removed first so that no key event reaches eventFilter while members are being destroyed.
    qApp->removeEventFilter(this);
    // The editor windows refer to the command flags, which go before the child widgets.
    qDeleteAll(base_->subWindowList());
    // Override cursors stack application-wide, so the one context help pushed is popped here if
    // context help is still on.
    if (helpCursor_) {
        QApplication::restoreOverrideCursor();
    }
    // help_ has no parent and is deleted here; QPointer yields null if it is already gone, and
    // deleting null does nothing.
    delete help_.data();
}

// The action carries its command id as data, which F1 on a menu reads back; an empty hint leaves
// no status tip.
QAction* MainFrame::makeAction(int id, std::string_view text, std::string_view hint) {
    auto* action = new QAction(QString::fromUtf8(text.data(), qsizetype(text.size())), this);
    action->setData(id);
    if (!hint.empty()) {
        action->setStatusTip(QString::fromUtf8(hint.data(), qsizetype(hint.size())));
    }
    connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    return action;
}

void MainFrame::buildMenusAndToolbar() {
    std::map<std::string_view, QMenu*> menus;
    // Menus appear in the order their names first occur in the table, and items join them in table
    // order.
    for (const MenuItem& item : MenuItems()) {
        QAction* action = makeAction(item.id, item.label, item.hint);
        action->setObjectName(QString("command%1").arg(item.id));
        if (!item.shortcut.empty()) {
            QList<QKeySequence> keys;
            // The shortcut text may list several sequences separated by ';', each becoming one
            // QKeySequence.
            for (const QString& k :
                 QString::fromUtf8(item.shortcut.data(), qsizetype(item.shortcut.size()))
                     .split(';')) {
                keys << QKeySequence(k);
            }
            action->setShortcuts(keys);
        }
        actions_[item.id] = action;
        // Items without a menu name sit directly on the menu bar.
        if (item.menu.empty()) {
            menuBar()->addAction(action);
            continue;
        }
        QMenu*& menu = menus[item.menu];
        if (menu == nullptr) {
            menu = menuBar()->addMenu(
                QString::fromUtf8(item.menu.data(), qsizetype(item.menu.size())));
            // Flags may have changed since the last look.
            connect(menu, &QMenu::aboutToShow, this, &MainFrame::refreshCommands);
            // The filter on the menu lets F1 on a highlighted item reach eventFilter.
            menu->installEventFilter(this);
        }
        menu->addAction(action);
    }

    auto* bar = new QToolBar("Toolbar", this);
    bar->setObjectName("Toolbar");
    bar->setMovable(true);
    bar->setFloatable(true);
    addToolBar(Qt::TopToolBarArea, bar);
    // Buttons have actions of their own: an icon on a menu-bar item would replace its text,
    // and some buttons have no menu item at all.
    for (const ToolbarButton& button : ToolbarButtons()) {
        if (button.separatorBefore) {
            bar->addSeparator();
        }
        // The hint is the command's menu hint when it has a menu item, else the button's hint,
        // else its tooltip.
        const auto item = FindMenuItem(button.id);
        const std::string_view hint =
            item ? item->hint : (button.hint.empty() ? button.tooltip : button.hint);
        QAction* action = makeAction(button.id, button.tooltip, hint);
        action->setObjectName(QString("button%1").arg(button.id));
        action->setIcon(commandIcon(button.id));
        bar->addAction(action);
        // Buttons are kept apart from menu items, so one command can have both, and
        // refreshCommands enables both.
        buttons_[button.id] = action;
    }
}

void MainFrame::registerShellCommands() {
    auto& files = behaviour_.files();
    setCommandHandler(cmd::Open, [this, &files] {
        if (files.OpenDataFile()) {
            showStoredValuesNotice();
        }
    });
    setCommandHandler(cmd::Save, [this, &files] {
        // The cancelled message shows only when saving failed because it was declined, not on
        // other failures.
        if (!files.SaveDataFile() && files.SaveDeclined()) {
            statusBar()->showMessage(tr("Save cancelled - the file was not changed."));
        }
    });
    setCommandHandler(cmd::SaveAs, [&files] { files.SaveDataFileAs(); });
    setCommandHandler(cmd::Exit, [this] { close(); });
    setCommandHandler(cmd::NewDatabase, [this] { behaviour_.NewDatabase(); });
    setCommandHandler(cmd::Undo, [this] { behaviour_.Undo(); });
    setCommandHandler(cmd::Redo, [this] { behaviour_.Redo(); });
    setCommandHandler(cmd::HelpContents, [this] { helpWindow()->showContents(); });
    setCommandHandler(cmd::HelpUsing, [this] { helpWindow()->showUsingHelp(); });
    setCommandHandler(cmd::About, [this] {
        VYLAboutDlg dialog(VersionInfo(BuiltInVersionResource()), this);
        dialog.exec();
    });
}

void MainFrame::setCommandHandler(int id, std::function<void()> handler) {
    // Registering again for the same id replaces the earlier handler.
    handlers_[id] = std::move(handler);
}

QAction* MainFrame::commandAction(int id) const {
    // Null for ids with no menu item; toolbarButton does the same for buttons.
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* MainFrame::toolbarButton(int id) const {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

HelpWindow* MainFrame::helpWindow() {
    HelpWindow* help = nullptr;
    // While a dialog is up every other window is blocked, so help asked for from it opens in
    // a window of the dialog's own that goes with it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != help_) {
        // Only direct children are searched, so each dialog gets one help window, reused on later
        // requests.
        help = modal->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
        if (help == nullptr) {
            help = new HelpWindow(modal);
            // Qt::Window makes the child a separate top-level window rather than a widget drawn
            // inside the dialog.
            help->setWindowFlag(Qt::Window);
            help->setWindowIcon(applicationIcon());
        }
    } else {
        if (help_.isNull()) {
            help_ = new HelpWindow(nullptr);
            help_->setWindowIcon(applicationIcon());
        }
        help = help_.data();
    }
    // Sized and placed only when hidden, so a shown help window keeps the size and place it was
    // given.
    if (!help->isVisible()) {
        // Centred on the frame below its menu and toolbar, which stay in view.
        const QRect frame = frameGeometry();
        const int top = centralWidget()->mapToGlobal(QPoint(0, 0)).y();
        // Wide and tall enough for a page of help to be read without scrolling sideways.
        const QSize size = help->sizeHint()
                               .expandedTo({720, 560})
                               .boundedTo({std::max(frame.width() * 2 / 3, 320),
                                           std::max(frame.bottom() - top - 20, 240)});
        help->resize(size);
        // Centred on the frame horizontally; vertically centred but never less than 10 pixels
        // below the toolbar.
        help->move(frame.center().x() - size.width() / 2,
                   std::max(top + 10, frame.center().y() - size.height() / 2));
    }
    return help;
}

void MainFrame::onCommand(int id) {
    // Read before RouteCommand runs, and used to leave context help only when a HelpTopic route
    // follows.
    const bool contextHelp = behaviour_.InContextHelp();
    switch (behaviour_.RouteCommand(id)) {
        case BaseWindowBehaviour::Route::HelpTopic:
            if (contextHelp) {
                leaveContextHelp();
            }
            // The command id is also its help topic id.
            helpWindow()->showTopic(id);
            return;
        // A disabled command changes nothing: the hint, the flags and the title stay as they are.
        case BaseWindowBehaviour::Route::Disabled:
            return;
        case BaseWindowBehaviour::Route::Run:
            break;
    }
    // The chosen item's hint has done its work. A menu bar item that its command disables
    // (Points) never sends the empty hint that would take it away, so it would stay for as long
    // as the window it opened; a message the command shows itself is kept.
    clearHintOf(id);
    // Ids without a handler still get their hint cleared and the commands refreshed.
    auto it = handlers_.find(id);
    if (it != handlers_.end()) {
        it->second();
    }
    clearHintOf(id);
    // Handlers may change flags, the title or the database, so every command that ran ends with a
    // refresh.
    refreshCommands();
}

void MainFrame::clearHintOf(int id) {
    // Only a message equal to this command's status tip is cleared, so a message the handler
    // showed stays.
    const QString shown = statusBar()->currentMessage();
    if (shown.isEmpty()) {
        return;
    }
    for (const QAction* action : {commandAction(id), toolbarButton(id)}) {
        if (action != nullptr && action->statusTip() == shown) {
            statusBar()->clearMessage();
            return;
        }
    }
}

void MainFrame::refreshCommands() {
    // Both maps are walked, so a command's menu item and its button always share one enabled
    // state.
    for (auto* list : {&actions_, &buttons_}) {
        for (auto& [id, action] : *list) {
            action->setEnabled(behaviour_.IsEnabled(id));
        }
    }
    showStepCommand(cmd::Undo, behaviour_.UndoCommand());
    showStepCommand(cmd::Redo, behaviour_.RedoCommand());
    setWindowTitle(QString::fromStdString(behaviour_.Title()));
    modified_->setText(services_.workspace.dataChanged() ? "Modified" : "");
    // Comparing with the version at the last refresh makes databaseChanged fire once per change,
    // however often refreshCommands runs.
    if (const std::uint64_t version = services_.workspace.history.Version();
        version != shownVersion_) {
        shownVersion_ = version;
        emit databaseChanged();
    }
}

void MainFrame::showStepCommand(int id, const StepCommandView& view) {
    // The menu item takes the text and hint; the button takes the tooltip and hint, and keeps its
    // icon.
    const QString toolTip = QString::fromStdString(view.toolTip);
    const QString hint = QString::fromStdString(view.hint);
    if (QAction* item = commandAction(id)) {
        item->setText(QString::fromStdString(view.text));
        item->setStatusTip(hint);
    }
    if (QAction* button = toolbarButton(id)) {
        button->setToolTip(toolTip);
        button->setStatusTip(hint);
    }
}

bool MainFrame::event(QEvent* event) {
    // A dialog over the frame (an editor, or any box) keeps Undo and Redo off until it goes.
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
        behaviour_.SetDialogOpen(event->type() == QEvent::WindowBlocked);
        refreshCommands();
    }
    // The event is passed on to QMainWindow in every case.
    return QMainWindow::event(event);
}

void MainFrame::showStoredValuesNotice() {
    const std::string notice = reports::StoredValuesNotice(services_.workspace.image);
    // An empty notice leaves the status bar as it is.
    if (!notice.empty()) {
        statusBar()->showMessage(QString::fromStdString(notice));
    }
}

void MainFrame::scheduleStartupMessages() {
    // The +1 ms makes the timer fire after the due time; e.g. due at 1000 and now 400 give 601 ms,
    // and a due time already past gives 0.
    const std::int64_t wait = behaviour_.StartupMessagesDueMs() + 1 - services_.clock.nowMs();
    QTimer::singleShot(static_cast<int>(std::max<std::int64_t>(0, wait)), this, [this] {
        // Messages already shown by the time the timer fires leave nothing to do.
        if (!behaviour_.StartupMessagesPending()) {
            return;
        }
        // When PreProcess returns false and messages remain, the check is scheduled again against
        // the new due time.
        if (!behaviour_.PreProcess()) {
            if (behaviour_.StartupMessagesPending()) {
                scheduleStartupMessages();
            }
        }
    });
}

void MainFrame::enterContextHelp() {
    behaviour_.EnterContextHelp();
    // helpCursor_ keeps a second Shift+F1 from pushing another override cursor that would need its
    // own restore.
    if (!helpCursor_) {
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
        helpCursor_ = true;
    }
    statusBar()->showMessage("Choose a command to see its help; Esc cancels.");
}

void MainFrame::leaveContextHelp() {
    behaviour_.LeaveContextHelp();
    if (helpCursor_) {
        QApplication::restoreOverrideCursor();
        helpCursor_ = false;
    }
    // Clears whatever the status bar shows, not only the context-help prompt.
    statusBar()->clearMessage();
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QMainWindow::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // Key presses aimed at objects that are not widgets pass through untouched.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    // F1 is the program's in every window, dialogs included; other keys only in this frame
    // and its menus.
    if (key->key() != Qt::Key_F1 && widget->window() != this && !qobject_cast<QMenu*>(widget)) {
        return QMainWindow::eventFilter(watched, event);
    }
    if (key->key() == Qt::Key_F1) {
        // The highlighted action's data holds the command id that makeAction stored.
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->activeAction()) {
            // F1 on a highlighted menu item opens that item's topic.
            const int id = menu->activeAction()->data().toInt();
            // Closes the menu and each parent menu up the chain before the topic opens.
            for (QWidget* w = menu; w; w = qobject_cast<QMenu*>(w->parentWidget())) {
                w->close();
            }
            helpWindow()->showTopic(id);
            return true;
        }
        // Shift+F1 enters context help: the next command chosen is routed by the behaviour while
        // context help is on.
        if (key->modifiers() & Qt::ShiftModifier) {
            enterContextHelp();
        } else {
            helpWindow()->showContents();
        }
        return true;
    }
    // Esc inside a menu is left to the menu; elsewhere in the frame it ends context help.
    if (key->key() == Qt::Key_Escape && behaviour_.InContextHelp() &&
        !qobject_cast<QMenu*>(widget)) {
        leaveContextHelp();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainFrame::closeEvent(QCloseEvent* event) {
    // Editor windows first: each may still hold edits and ask about them.
    base_->closeAllSubWindows();
    // A sub-window still open means one refused, so the frame stays and the behaviour is not
    // asked.
    if (!base_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (!behaviour_.CanClose()) {
        event->ignore();
        return;
    }
    // Only help_ is closed here; help windows belonging to dialogs are their children.
    if (!help_.isNull()) {
        help_->close();
    }
    event->accept();
}

}  // namespace vyl::qt
