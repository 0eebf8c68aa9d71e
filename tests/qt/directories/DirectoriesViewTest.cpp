/*
 * Tests the directory editing widgets: the line editor DirDialog, CopyDirDialog, the DirWin
 * listing, and how MainFrame enables commands while directory windows are open. The storeDirectory
 * and storedDirectory helpers write and read a directory's text field in the workspace image as
 * zero-terminated bytes. That lets a test seed a directory and then check what was saved.
 * ScriptedPrompter stands in for message boxes: tests queue its answers and discardAnswers, and
 * read back texts() and discardSubjects to see what was asked. FrameWithDirectories opens a whole
 * main frame through FrameFixture, so command enabling and cascading can be observed.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include "Fakes.h"
#include "FrameFixture.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "directories/CopyDirDialog.h"
#include "directories/DirDialog.h"
#include "directories/DirWin.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

// The whole field is zeroed first, so a shorter text leaves none of the earlier bytes behind. The
// text must be no longer than the field.
void storeDirectory(Workspace& ws, std::size_t d, const std::string& text) {
    auto field = ws.image.directory(d).get(directory::text);
    std::fill(field.begin(), field.end(), 0);
    std::copy(text.begin(), text.end(), field.begin());
}

// Reads up to the first zero byte; a field with no zero yields all of its bytes.
std::string storedDirectory(const Workspace& ws, std::size_t d) {
    auto field = ws.image.directory(d).get(directory::text);
    std::string s;
    for (auto b : field) {
        if (b == 0) {
            break;
        }
        s.push_back(static_cast<char>(b));
    }
    return s;
}

using test::waitFor;

TEST(DirDialogView, ButtonsFieldsAndEnter) {
    test::ScriptedPrompter prompter;
    DirDialog dialog(LineEditBuffer{}, 0, 0, prompter);
    EXPECT_EQ(dialog.windowTitle(), "EDITING DIRECTORY A - LINE 1");
    dialog.open();
    EXPECT_TRUE(dialog.positionButton(0)->isEnabled());
    EXPECT_FALSE(dialog.valueField(0)->isEnabled());
    EXPECT_FALSE(dialog.positionButton(1)->isEnabled());

    // Dial fills position 1 with " [DIAL]" and a "0000" value of at most 39 characters. It then
    // selects position 2, which moves the visible marker.
    QTest::mouseClick(dialog.commandButton(DirCommand::Dial), Qt::LeftButton);
    EXPECT_EQ(dialog.findChild<QLabel*>("label1")->text(), " [DIAL]");
    EXPECT_EQ(dialog.valueField(0)->text(), "0000");
    EXPECT_EQ(dialog.valueField(0)->maxLength(), 39);
    EXPECT_TRUE(dialog.positionButton(1)->isChecked());
    EXPECT_FALSE(dialog.findChild<QLabel*>("marker1")->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.findChild<QLabel*>("marker2")->isVisibleTo(&dialog));

    dialog.valueField(0)->setText("2559544");
    // Voice takes no value, so position 2's value field stays disabled.
    QTest::mouseClick(dialog.commandButton(DirCommand::Voice), Qt::LeftButton);
    EXPECT_EQ(dialog.findChild<QLabel*>("label2")->text(), " [VOICE]");
    EXPECT_FALSE(dialog.valueField(1)->isEnabled());
    EXPECT_EQ(dialog.valueField(0)->text(), "2559544");  // typed text survives a button

    // Enter never accepts: it only moves on.
    QTest::mouseClick(dialog.positionButton(0), Qt::LeftButton);
    EXPECT_EQ(dialog.behaviour().Selected(), 0u);
    // Return advances the selection from position 1 to 2 and leaves the dialog open.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.behaviour().Selected(), 1u);

    // A click into a value selects its position.
    QApplication::setActiveWindow(&dialog);
    // A click into a value field only reaches it once the dialog is active.
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &dialog; }));
    QTest::mouseClick(dialog.valueField(0), Qt::LeftButton);
    EXPECT_EQ(dialog.behaviour().Selected(), 0u);
    EXPECT_TRUE(dialog.findChild<QLabel*>("marker1")->isVisibleTo(&dialog));

    // A valid line is confirmed on OK without any question.
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.result().confirmed);
    EXPECT_TRUE(prompter.shown.empty());
}

// The Wait value 300 at position 2 is over the limit. OK therefore shows the refusal, keeps the
// dialog open, and focuses and selects the offending value.
TEST(DirDialogView, ARefusedLineFocusesTheOffendingValue) {
    test::ScriptedPrompter prompter;
    LineEditBuffer line;
    line.commands = {DirCommand::Radio, DirCommand::Wait};
    line.values[1] = "300";
    DirDialog dialog(line, 1, 4, prompter);
    dialog.open();
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The WAIT interval is too long, it must be less than 255."});
    EXPECT_EQ(dialog.focusWidget(), dialog.valueField(1));
    EXPECT_EQ(dialog.valueField(1)->selectedText(), "300");
    EXPECT_FALSE(dialog.result().confirmed);

    // Typing alone is no change for Cancel; a command button's is.
    dialog.valueField(1)->setText("30");
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(prompter.discardSubjects.empty());
    EXPECT_FALSE(dialog.result().confirmed);

    DirDialog again(line, 1, 4, prompter);
    again.open();
    // Choosing Voice counts as a change, so Cancel now asks about this line. The Discard answer
    // lets it close.
    again.positionButton(2)->click();
    QTest::mouseClick(again.commandButton(DirCommand::Voice), Qt::LeftButton);
    prompter.discardAnswers = {DiscardAnswer::Discard};
    QTest::mouseClick(again.findChild<QPushButton*>("cancel"), Qt::LeftButton);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(prompter.discardSubjects, std::vector<std::string>{"this Directory line"});
}

TEST(CopyDirDialogView, GroupsExcludeEachOtherAndCopyAsks) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    // Directory A is seeded so that the copy to C can be checked byte for byte.
    storeDirectory(ws, 0, "RQ1&");
    CopyDirDialog dialog(ws, prompter);
    EXPECT_EQ(dialog.windowTitle(), "COPY DIRECTORY");
    EXPECT_EQ(dialog.fromButton(2)->text(), "Dir C");
    dialog.open();
    for (std::size_t d = 0; d < 6; ++d) {
        EXPECT_FALSE(dialog.fromButton(d)->isChecked());
        EXPECT_FALSE(dialog.toButton(d)->isChecked());
    }
    // Copy is greyed until both a source and a target are chosen.
    auto* copy = dialog.findChild<QPushButton*>("copy");
    EXPECT_FALSE(copy->isEnabled());
    QTest::mouseClick(dialog.fromButton(1), Qt::LeftButton);
    EXPECT_FALSE(copy->isEnabled());
    QTest::mouseClick(dialog.toButton(0), Qt::LeftButton);
    EXPECT_TRUE(copy->isEnabled());
    // A letter chosen in one group is disabled in the other. A click on a taken button therefore
    // leaves it unchecked.
    EXPECT_FALSE(dialog.fromButton(0)->isEnabled());  // taken by "To"
    QTest::mouseClick(dialog.toButton(1), Qt::LeftButton);
    EXPECT_FALSE(dialog.toButton(1)->isChecked());  // taken by "From"
    QTest::mouseClick(dialog.fromButton(0), Qt::LeftButton);
    EXPECT_FALSE(dialog.fromButton(0)->isChecked());
    // To C replaces To A in its exclusive group, which frees From A. Choosing From A then replaces
    // From B and disables To A.
    QTest::mouseClick(dialog.toButton(2), Qt::LeftButton);
    QTest::mouseClick(dialog.fromButton(0), Qt::LeftButton);
    EXPECT_TRUE(dialog.fromButton(0)->isChecked());
    EXPECT_FALSE(dialog.fromButton(1)->isChecked());
    EXPECT_FALSE(dialog.toButton(0)->isChecked());
    EXPECT_FALSE(dialog.toButton(0)->isEnabled());
    EXPECT_TRUE(dialog.toButton(2)->isChecked());
    EXPECT_FALSE(dialog.fromButton(2)->isEnabled());

    // Yes to the question copies A's text into C and marks the data changed. The dialog stays open
    // until Exit.
    prompter.answers = {Answer::Yes};
    QTest::mouseClick(dialog.findChild<QPushButton*>("copy"), Qt::LeftButton);
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{
                  "The contents of Directory C will be replaced with Directory A - Proceed?"});
    EXPECT_EQ(storedDirectory(ws, 2), "RQ1&");
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.findChild<QPushButton*>("exit"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

// Members are built in declaration order, and windows is constructed from flags, so flags must be
// declared before it.
struct DirWinView : testing::Test {
    Workspace ws;
    CommandFlags flags;
    OpenDirectories windows{flags};
    test::ScriptedPrompter prompter;
};

TEST_F(DirWinView, ListsKeysAndSaves) {
    storeDirectory(ws, 1, "P2559598W5Q456V&RQ789V&");
    DirWin win(ws, prompter, windows, 1);
    EXPECT_EQ(win.windowTitle(), "DIRECTORY B");
    QStringList commands;
    for (QAction* a : win.menuBar()->actions()) {
        commands << a->text();
    }
    EXPECT_EQ(commands, (QStringList{"E&xit and Save", "&Cancel", "&Edit Line", "&Insert Line",
                                     "&Delete Line"}));
    const QFontMetrics fm(win.listing()->font());
    // The listing must use a fixed-pitch font, so 'i' and 'M' are equally wide.
    EXPECT_EQ(fm.horizontalAdvance('i'), fm.horizontalAdvance('M'));
    win.show();

    QTest::keyClick(win.listing(), Qt::Key_Down);
    QTest::keyClick(win.listing(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(win.listing(), Qt::Key_Plus, Qt::KeypadModifier);  // not past the end line
    EXPECT_EQ(win.behaviour().CurrentLine(), 2u);
    QTest::keyClick(win.listing(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(win.behaviour().CurrentLine(), 1u);

    // A click below the end line selects the end line.
    const QRect last = win.listing()->lineRect(15);
    QTest::mouseClick(win.listing(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(win.behaviour().CurrentLine(), 2u);

    // Enter edits through the line editor, here answered by a script.
    std::vector<std::size_t> edited;
    win.setLineEditorRunner([&](std::size_t, std::size_t line, const LineEditBuffer&) {
        edited.push_back(line);
        LineEditBuffer b;
        b.commands = {DirCommand::AutoAck};
        b.confirmed = true;
        return b;
    });
    QTest::keyClick(win.listing(), Qt::Key_Return);
    EXPECT_EQ(edited, std::vector<std::size_t>{2});
    QTest::mouseClick(win.listing(), Qt::LeftButton, {}, win.listing()->lineRect(1).center());
    QTest::keyClick(win.listing(), Qt::Key_Delete);
    EXPECT_EQ(win.behaviour().Rows().size(), 3u);

    bool closed = false;
    QObject::connect(&win, &DirWin::closed, [&] { closed = true; });
    // The first menu action, Exit and Save, writes the rows back, hides the window and emits
    // closed.
    win.menuBar()->actions()[0]->trigger();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(storedDirectory(ws, 1), "RQ789V&X&");
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(DirWinView, TheCloseBoxAndEscAreCancel) {
    storeDirectory(ws, 0, "RQ1&");
    DirWin win(ws, prompter, windows, 0);
    win.show();
    // The deletion makes the window changed, so each cancel asks. Esc and the first close() get
    // Keep and stay open; the third answer, Discard, closes without storing and unregisters the
    // window.
    win.deleteLine();
    prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Keep, DiscardAnswer::Discard};
    QTest::keyClick(win.listing(), Qt::Key_Escape);
    EXPECT_TRUE(win.isVisible());
    EXPECT_FALSE(win.close());
    EXPECT_TRUE(win.isVisible());
    EXPECT_TRUE(win.close());
    EXPECT_EQ(storedDirectory(ws, 0), "RQ1&");
    EXPECT_EQ(windows.count(), 0);
}

struct FrameWithDirectories : test::FrameFixture<test::ScriptedPrompter> {
    void SetUp() override { openFrame(); }
};

TEST_F(FrameWithDirectories, DirectoryWindowsSwitchTheOtherCommands) {
    // Directory A's own command is disabled while its window is open, and the other directories
    // stay available. Opening, saving, new database and Copy Directory are disabled while any
    // directory window is open.
    frame->commandAction(cmd::DirectoryA)->trigger();
    ASSERT_EQ(windows().size(), 1);
    EXPECT_EQ(windows()[0]->windowTitle(), "DIRECTORY A");
    EXPECT_FALSE(enabled(cmd::DirectoryA));
    EXPECT_TRUE(enabled(cmd::DirectoryA + 1));
    for (int id : {cmd::Open, cmd::Save, cmd::SaveAs, cmd::NewDatabase, cmd::CopyDirectory}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_TRUE(enabled(cmd::Exit));

    frame->commandAction(cmd::DirectoryA + 2)->trigger();
    ASSERT_EQ(windows().size(), 2);
    // Offset by at least 10 pixels, and enough to keep the first one's title in view.
    const int bar =
        windows()[0]->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows()[0]);
    const int step = std::max(10, bar);
    EXPECT_EQ(windows()[1]->pos() - windows()[0]->pos(), QPoint(step, step));

    // Cancel on an unchanged window closes it without a question.
    windows()[0]->widget()->findChild<QAction*>("cancel")->trigger();
    ASSERT_TRUE(waitFor([&] { return enabled(cmd::DirectoryA); }));
    EXPECT_FALSE(enabled(cmd::Open));
    windows().back()->widget()->findChild<QAction*>("exitAndSave")->trigger();
    ASSERT_TRUE(waitFor([&] { return enabled(cmd::Open); }));
    EXPECT_TRUE(enabled(cmd::CopyDirectory));
    EXPECT_TRUE(prompter.discardSubjects.empty());
    EXPECT_TRUE(waitFor([&] { return windows().isEmpty(); }));
}

TEST_F(FrameWithDirectories, TheWindowsMenuKeysReachItInsideTheFrame) {
    storeDirectory(ws, 0, "RQ1&RQ2&");
    frame->commandAction(cmd::DirectoryA)->trigger();
    ASSERT_EQ(windows().size(), 1);
    auto* win = qobject_cast<DirWin*>(windows()[0]->widget());
    ASSERT_NE(win, nullptr);
    // Menu keys are window shortcuts: they need the frame active.
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == frame.get(); }));
    win->listing()->setFocus();
    QTest::keyClick(win->listing(), Qt::Key_D, Qt::AltModifier);  // "&Delete Line"
    EXPECT_EQ(win->behaviour().Decoded().lineCount(), 1u);
    // "&Edit Line" rather than the frame's "G&eneral".
    std::vector<std::size_t> edited;
    win->setLineEditorRunner([&](std::size_t, std::size_t line, const LineEditBuffer& b) {
        edited.push_back(line);
        return b;
    });
    QTest::keyClick(win->listing(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edited, std::vector<std::size_t>{0});
    QTest::keyClick(win->listing(), Qt::Key_X, Qt::AltModifier);  // "E&xit and Save"
    EXPECT_EQ(storedDirectory(ws, 0), "RQ2&");
}

TEST_F(FrameWithDirectories, ClosingTheProgramAsksAboutAnEditedDirectory) {
    storeDirectory(ws, 3, "RQ1&");
    frame->commandAction(cmd::DirectoryA + 3)->trigger();
    ASSERT_EQ(windows().size(), 1);
    auto* win = qobject_cast<DirWin*>(windows()[0]->widget());
    ASSERT_NE(win, nullptr);
    // The edited window makes the frame's close ask about "this Directory". Keep cancels the whole
    // close, so the frame and window stay.
    win->deleteLine();
    prompter.discardAnswers = {DiscardAnswer::Keep};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(prompter.discardSubjects, std::vector<std::string>{"this Directory"});
    EXPECT_EQ(windows().size(), 1);

    // An unchanged window closes with the program without a question; then the program asks
    // about the saved directory's unsaved data.
    frame->commandAction(cmd::DirectoryA)->trigger();
    ASSERT_EQ(windows().size(), 2);
    // Saving window D leaves the workspace data changed. The frame's close then asks the save
    // question, which is answered No. The unchanged Directory A window adds no discard question,
    // so the count stays 1.
    win->exitAndSave();
    prompter.answers = {Answer::No};
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(prompter.discardSubjects.size(), 1u);
    EXPECT_EQ(
        prompter.texts(),
        std::vector<std::string>{"Do you want to save changed data before closing application?"});
    EXPECT_EQ(storedDirectory(ws, 3), "&");
}

}  // namespace
}  // namespace vyl::qt
