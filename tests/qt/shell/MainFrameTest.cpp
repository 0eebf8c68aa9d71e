/*
 * Drives the main window through a fixture with a scripted prompter and file chooser, an in-memory
 * file store and a manual clock, and checks what the user sees. The areas covered are startup
 * defaults, the menu and toolbar built from the command table, greying by flags, the title after
 * file commands, out-of-range warnings, the closing query, context help, the about box, the
 * discard warning and the compare window. Answers for the chooser and prompter are queued before a
 * command is triggered, because the command reads them synchronously. Afterwards `prompter.shown`
 * and `chooser.requests` record what was asked.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "Fakes.h"
#include "FrameFixture.h"
#include "Unsaved.h"
#include "WaitFor.h"
#include "compare/DiffWin.h"
#include "database/CreateData.h"
#include "shell/HelpWindow.h"
#include "shell/MainFrame.h"
#include "shell/VYLAboutDlg.h"
#include "shell/WarningDialog.h"

namespace vyl::qt {
namespace {

using test::waitFor;

// Every frame test here uses the scripted prompter, so no real message box ever blocks the run.
struct Frame : test::FrameFixture<test::ScriptedPrompter> {
    // Passing false leaves the store with only what the test put in it beforehand, so a test can
    // start in an empty folder or with its own data file.
    void open(bool withFiles = true) { openFrame(withFiles); }
    QString title() const { return frame->windowTitle(); }
};

TEST_F(Frame, StartupInAnEmptyFolderReportsBothDefaultsOnceSettingsFirst) {
    clock.now = 0;
    open(false);
    // The created settings file is 16 zero bytes.
    EXPECT_EQ(files.files["VYL.cfg"], std::vector<std::uint8_t>(16, 0));
    // The created database must have exactly this size, the same size a later test gives a
    // zero-filled VYL.dat.
    EXPECT_EQ(files.files["VYL.dat"].size(), 23424u);
    EXPECT_EQ(title(), " Calvane VYL Programmer - VYL.dat");
    QApplication::processEvents();
    EXPECT_TRUE(prompter.shown.empty());  // not before the second has passed
    clock.now = 1001;
    // `waitFor` keeps running the event loop until both deferred reports have been queued, which
    // happens once the clock is past the one-second mark.
    ASSERT_TRUE(waitFor([&] { return prompter.shown.size() == 2; }));
    // The settings report must come before the database report.
    EXPECT_EQ(prompter.shown[0].text, " CANNOT OPEN VYL.CFG FILE - DEFAULT CREATED.");
    EXPECT_EQ(prompter.shown[1].text, " CANNOT OPEN VYL.DAT FILE - DEFAULT CREATED.");
    // Jumping the clock far ahead and waiting proves that each report is shown only once, not
    // again on a later tick.
    clock.now = 9000;
    QTest::qWait(50);
    EXPECT_EQ(prompter.shown.size(), 2u);
}

TEST_F(Frame, MenusFollowTheCommandTableAndEveryCommandWorksAndHasHelp) {
    open();
    EXPECT_EQ(title(), " Calvane VYL Programmer - VYL.dat");
    QStringList menus;
    for (QAction* a : frame->menuBar()->actions()) {
        menus << a->text();
    }
    // Alt+E is General's: Edit takes D.
    EXPECT_EQ(menus, (QStringList{"&File", "E&dit", "H&ardware", "G&eneral", "&Groups", "&Points",
                                  "Di&rectory", "Progra&m", "&Help"}));
    QStringList editItems;
    // The indexes used here and below rely on the menu order checked just above: 0 is File, 1 is
    // Edit, 2 is Hardware.
    for (QAction* a : frame->menuBar()->actions()[1]->menu()->actions()) {
        editItems << a->text();
    }
    EXPECT_EQ(editItems, (QStringList{"&Undo", "&Redo"}));
    QStringList hardwareItems;
    for (QAction* a : frame->menuBar()->actions()[2]->menu()->actions()) {
        hardwareItems << a->text();
    }
    EXPECT_EQ(hardwareItems, (QStringList{"&Main Unit", "Expander &1", "Expander &2"}));
    QStringList fileItems;
    for (QAction* a : frame->menuBar()->actions()[0]->menu()->actions()) {
        fileItems << a->text();
    }
    EXPECT_EQ(fileItems,
              (QStringList{"&Open...", "&Save", "Save &As...", "Open Pre&vious Version...",
                           "E&xit\tAlt+F4", "&Summary", "&New Database", "Co&mpare With..."}));
    // Every entry in the command table must have a handler, an action without an icon, and a help
    // page among the resources.
    for (const MenuItem& item : MenuItems()) {
        SCOPED_TRACE(item.id);
        EXPECT_TRUE(frame->hasCommandHandler(item.id));
        // A menu-bar item shows its text, never a button image.
        EXPECT_TRUE(frame->commandAction(item.id)->icon().isNull());
        // Prefixing the topic URL's path with ":" gives the Qt resource path, so `QFile::exists`
        // can check that the page was built in.
        EXPECT_TRUE(QFile::exists(":" + HelpWindow::topicUrl(item.id).path()));
    }
    EXPECT_TRUE(QFile::exists(":/help/contents.html"));
    EXPECT_TRUE(QFile::exists(":/help/using-help.html"));
    EXPECT_EQ(frame->commandAction(cmd::Open)->statusTip(), "Opens an existing document");
    auto* bar = frame->findChild<QToolBar*>("Toolbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), "Toolbar");
    // Open, Save, Save As | Undo, Redo | hardware | General | Group 1 to 8 | Points |
    // Directory A to F | Program.
    EXPECT_EQ(bar->actions().size(), 30);
    // The hardware button is looked up through `toolbarButton`, not `commandAction`, and gets the
    // same handler and help-page checks as the menu items.
    EXPECT_EQ(frame->toolbarButton(cmd::HardwareButton)->statusTip(),
              "Set up the hardware inputs and outputs");
    EXPECT_TRUE(frame->hasCommandHandler(cmd::HardwareButton));
    EXPECT_TRUE(QFile::exists(":" + HelpWindow::topicUrl(cmd::HardwareButton).path()));
}

TEST_F(Frame, CommandsGreyWithTheirFlags) {
    open();
    // Changing a flag has no visible effect until `refreshCommands` applies it to the actions and
    // buttons.
    frame->behaviour().Flags().file = false;
    frame->refreshCommands();
    for (int id : {cmd::Open, cmd::Save, cmd::SaveAs, cmd::NewDatabase}) {
        EXPECT_FALSE(frame->commandAction(id)->isEnabled()) << id;
        // Some of these commands have no toolbar button, so a null result is skipped rather than
        // failed.
        if (QAction* button = frame->toolbarButton(id)) {
            EXPECT_FALSE(button->isEnabled()) << id;
        }
    }
    // Exit and About are not governed by the file flag, so they stay enabled.
    EXPECT_TRUE(frame->commandAction(cmd::Exit)->isEnabled());
    EXPECT_TRUE(frame->commandAction(cmd::About)->isEnabled());
    // A greyed command does nothing even when triggered from code.
    frame->onCommand(cmd::Open);
    // An empty request list shows that Open never reached the file chooser.
    EXPECT_TRUE(chooser.requests.empty());
    frame->behaviour().Flags().setAll(true);
    frame->refreshCommands();
    EXPECT_TRUE(frame->commandAction(cmd::Open)->isEnabled());
}

// A menu bar item's hint goes once its command has run: Points greys its own item, which then
// never sends the empty hint that would take it away while the window is open.
TEST_F(Frame, AChosenItemsHintGoesWhenItsCommandRuns) {
    openFrame();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    QMenuBar* bar = frame->menuBar();
    const QPoint points = bar->actionGeometry(frame->commandAction(cmd::Points)).center();
    // A real mouse click on the menu bar goes through the same hover and hint path a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, points);
    // Points opens one window, and that window greys its own menu item.
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1; }));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "");
    // Moving the pointer away is what would normally change the hint, so the message is checked
    // again afterwards.
    QTest::mouseMove(frame->centralWidget(), frame->centralWidget()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(frame->statusBar()->currentMessage(), "");
}

TEST_F(Frame, TitleNamesTheFileAfterEveryFileCommand) {
    open();
    frame->commandAction(cmd::Save)->trigger();
    EXPECT_EQ(title(), " Calvane VYL Programmer - VYL.dat");
    ConfigImage image;
    CreateData create(image);
    // A freshly created image's bytes are stored under a full path, so that Open has a valid file
    // to load.
    files.files["/sites/north.dat"].assign(image.fileBytes().begin(), image.fileBytes().end());
    chooser.answers = {"/sites/north.dat"};
    frame->commandAction(cmd::Open)->trigger();
    EXPECT_EQ(title(), " Calvane VYL Programmer - /sites/north.dat");
    chooser.answers = {"/sites/south.dat"};
    frame->commandAction(cmd::SaveAs)->trigger();
    EXPECT_EQ(title(), " Calvane VYL Programmer - /sites/south.dat");
    // New Database asks for confirmation first. Yes lets it run, and the title keeps the current
    // file's name.
    prompter.answers = {Answer::Yes};
    frame->commandAction(cmd::NewDatabase)->trigger();
    EXPECT_EQ(title(), " Calvane VYL Programmer - /sites/south.dat");

    frame->commandAction(cmd::Save)->trigger();  // keeps the first south.dat as a version
    // Exactly one earlier copy exists, and its `when` text is what the restored title quotes.
    const auto kept = ListPreviousVersions(files, "/sites/south.dat");
    ASSERT_EQ(kept.size(), 1u);
    // Accepting the version picker opens the only kept version.
    test::onNextModal<QDialog>([](QDialog* d) { d->accept(); });
    frame->commandAction(cmd::OpenPreviousVersion)->trigger();
    EXPECT_EQ(
        title().toStdString(),
        " Calvane VYL Programmer - /sites/south.dat (previous version of " + kept[0].when + ")");

    // Save asks first; No says so and leaves the restore as it was, Yes puts it back.
    prompter.answers = {Answer::No};
    frame->commandAction(cmd::Save)->trigger();
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Save cancelled - the file was not changed.");
    // After No, the title still marks the previous version.
    EXPECT_NE(title().indexOf("(previous version of"), -1);
    prompter.answers = {Answer::Yes};
    frame->commandAction(cmd::Save)->trigger();
    EXPECT_EQ(title(), " Calvane VYL Programmer - /sites/south.dat");
}

// Every load says in the status bar when the database holds values no editor stores.
TEST_F(Frame, LoadsSayWhenStoredValuesAreOutsideTheEditors) {
    ConfigImage odd;
    CreateData create(odd);
    // These two values lie outside what the editors allow, which gives the count of 2 expected
    // below.
    odd.general().set(general::SecurityLevel, 183);
    odd.group(1).set(group::ShortCycles, 12);
    // A valid settings file means the only thing reported at startup is the database's content.
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    files.files["VYL.dat"].assign(odd.fileBytes().begin(), odd.fileBytes().end());
    open(false);
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              "2 stored values are outside what the editors allow - see the Warnings summary.");

    ConfigImage plain;
    CreateData fresh(plain);
    files.files["/sites/plain.dat"].assign(plain.fileBytes().begin(), plain.fileBytes().end());
    chooser.answers = {"/sites/plain.dat"};
    frame->commandAction(cmd::Open)->trigger();
    // Clearing the message makes sure the next expectation is met by the second load, not by a
    // leftover.
    frame->statusBar()->clearMessage();
    // Putting the security level back leaves only the group 1 value out of range, so the message
    // switches to the singular "1 stored value".
    odd.general().set(general::SecurityLevel, 0);
    files.files["/sites/odd.dat"].assign(odd.fileBytes().begin(), odd.fileBytes().end());
    chooser.answers = {"/sites/odd.dat"};
    frame->commandAction(cmd::Open)->trigger();
    EXPECT_EQ(frame->statusBar()->currentMessage(),
              "1 stored value is outside what the editors allow - see the Warnings summary.");
}

TEST_F(Frame, ClosingQueryKeepsTheWindowWhenTheSaveFails) {
    open();
    test::MarkUnsaved(ws);
    // Marking the file unwritable makes the save that Yes asks for fail, and that failure must
    // keep the window open.
    files.unwritable.insert("VYL.dat");
    prompter.answers = {Answer::Yes};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(prompter.texts().back(),
              " CANNOT OPEN FILE \n/home/tech/VYL.dat\nNo space left on device");

    // No closes without saving, so the workspace still reports unsaved data.
    prompter.answers = {Answer::No};
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(Frame, ExitWithoutEditsAsksNothing) {
    open();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(Frame, ShiftF1ThenACommandShowsItsTopicInsteadOfRunningIt) {
    open();
    // Shift+F1 enters context-help mode and sets the what's-this override cursor.
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(frame->behaviour().InContextHelp());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
    // In this mode the command's help topic is shown instead of the command running. The mode ends
    // and the cursor is restored.
    frame->commandAction(cmd::Open)->trigger();
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_FALSE(frame->behaviour().InContextHelp());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(frame->helpWindow()->currentPage(), HelpWindow::topicUrl(cmd::Open));

    // A toolbar button in the same mode.
    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    frame->toolbarButton(cmd::SaveAs)->trigger();
    EXPECT_TRUE(chooser.requests.empty());
    EXPECT_EQ(frame->helpWindow()->currentPage(), HelpWindow::topicUrl(cmd::SaveAs));

    QTest::keyClick(frame.get(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_FALSE(frame->behaviour().InContextHelp());

    // Plain F1, outside the mode, opens the contents page.
    QTest::keyClick(frame.get(), Qt::Key_F1);
    EXPECT_EQ(frame->helpWindow()->currentPage(), QUrl("qrc:/help/contents.html"));
    EXPECT_TRUE(frame->helpWindow()->isVisible());
}

TEST_F(Frame, F1InADialogOpensHelpThatTheDialogDoesNotBlock) {
    open();
    QDialog dialog(frame.get());
    auto* field = new QLineEdit(&dialog);
    // An application-modal dialog would block a help window that belonged to the frame, so F1 must
    // open help as a separate window owned by the dialog.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    field->setFocus();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    QTest::keyClick(field, Qt::Key_F1);
    auto* help = dialog.findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->isWindow());
    EXPECT_EQ(help->currentPage(), QUrl("qrc:/help/contents.html"));
    // A second F1 reuses the same help window instead of opening another.
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(dialog.findChildren<HelpWindow*>().size(), 1);

    // Shift+F1 pressed in the dialog puts the frame into context-help mode, and only an Esc on the
    // frame ends that mode.
    QTest::keyClick(field, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(frame->behaviour().InContextHelp());
    // Esc still belongs to the dialog.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_FALSE(frame->behaviour().InContextHelp());
}

TEST(AboutBox, ShowsTheBuiltInValues) {
    VYLAboutDlg dialog{VersionInfo(BuiltInVersionResource())};
    EXPECT_EQ(dialog.windowTitle(), "About the Calvane VYL");
    const std::string version = VYL_VERSION;
    EXPECT_EQ(dialog.findChild<QLabel*>("version")->text().toStdString(),
              "VYL Version " + version.substr(0, version.rfind('.')));
    EXPECT_EQ(dialog.findChild<QLabel*>("product")->text(), "Calvane VYL Configuration Utility");
    EXPECT_FALSE(dialog.findChild<QLabel*>("copyright")->text().isEmpty());
    EXPECT_TRUE(dialog.findChild<QLabel*>("specialBuild")->text().isEmpty());

    // With no version resource, the labels fall back to the bare word "Version" and empty text.
    VYLAboutDlg bare{VersionInfo(nullptr)};
    EXPECT_EQ(bare.findChild<QLabel*>("version")->text(), "Version");
    EXPECT_TRUE(bare.findChild<QLabel*>("trademarks")->text().isEmpty());
}

TEST(WarningDialogView, YesDiscardsNoKeeps) {
    struct Case {
        const char* button;
        DiscardAnswer answer;
    };
    const Case cases[] = {{"yes", DiscardAnswer::Discard}, {"no", DiscardAnswer::Keep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        WarningDialog dialog("General");
        EXPECT_EQ(dialog.windowTitle(), "WARNING");
        EXPECT_EQ(dialog.findChild<QLabel*>("line")->text(),
                  "All changes made to General will be lost.");
        // `open()` does not block, so the click below is what closes the dialog and sets its
        // answer.
        dialog.open();
        QTest::mouseClick(dialog.findChild<QPushButton*>(c.button), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), c.answer);
    }
}

TEST_F(Frame, CompareWithListsTheDifferencesInAWindow) {
    open();
    // The copy differs from the open database only in its site name, so exactly one difference
    // line is expected.
    ConfigImage other = frame->workspace().image;
    other.general().set(general::SiteName, "OTHER SITE");
    files.files["/sites/other.dat"].assign(other.fileBytes().begin(), other.fileBytes().end());
    chooser.answers = {"/sites/other.dat"};
    frame->onCommand(cmd::CompareWith);
    auto* win = frame->findChild<DiffWin*>();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle(), "COMPARE");
    EXPECT_EQ(win->behaviour().Lines(),
              std::vector<std::string>{"General: Site Name \"\" -> \"OTHER SITE\""});
    // Closing the compare window here keeps it from outliving the test's fixture.
    win->close();
}

}  // namespace
}  // namespace vyl::qt
