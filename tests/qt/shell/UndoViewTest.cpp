// Undo and Redo in the main window: the Edit menu and the toolbar name the step, the keys work,
// the commands grey while an editor is open, and the windows hear of every change.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "FrameFixture.h"
#include "WaitFor.h"
#include "settings/GroupDialog.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

using test::waitFor;

// Undo tests make their edits through a real dialog, so that the undo step is recorded as a user's
// edit would be.
struct UndoView : test::FrameFixture<test::ScriptedPrompter> {
    // Reads the status bar's changed marker, which is empty when nothing is unsaved.
    QString modified() const { return frame->statusBar()->findChild<QLabel*>("modified")->text(); }
    // Group 3's name changed through its dialog, as the user does it.
    void renameGroup3(const QString& name) {
        // Group commands are numbered consecutively from Group1, so adding 2 opens Group 3.
        frame->commandAction(cmd::Group1 + 2)->trigger();
        auto* dialog = frame->findChild<GroupDialog*>();
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>("groupName");
        // Selecting all first makes the typed name replace the old one instead of being inserted
        // into it.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        dialog->findChild<QPushButton*>("ok")->click();
        // The dialog goes away only after OK's work runs in the event loop, so the test waits for
        // it before checking the undo state.
        ASSERT_TRUE(waitFor([&] { return frame->findChild<GroupDialog*>() == nullptr; }));
    }
};

TEST_F(UndoView, KeysMenuAndToolbarNameTheStepAndPutEveryByteBack) {
    openFrame();
    QAction* undo = frame->commandAction(cmd::Undo);
    QAction* redo = frame->commandAction(cmd::Redo);
    QAction* undoButton = frame->toolbarButton(cmd::Undo);
    ASSERT_NE(undoButton, nullptr);
    ASSERT_NE(frame->toolbarButton(cmd::Redo), nullptr);
    EXPECT_FALSE(undoButton->icon().isNull());
    EXPECT_FALSE(frame->toolbarButton(cmd::Redo)->icon().isNull());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undoButton->toolTip(), "Nothing to undo.");
    EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence("Ctrl+Y")));
    EXPECT_TRUE(redo->shortcuts().contains(QKeySequence("Ctrl+Shift+Z")));

    // Whole-image copies let the test check that undo and redo restore every byte, not just the
    // name.
    const ConfigImage opened = ws.image;
    renameGroup3("EAST");
    const ConfigImage edited = ws.image;
    ASSERT_NE(edited, opened);
    EXPECT_EQ(modified(), "Modified");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), "&Undo Group 3");
    EXPECT_EQ(undoButton->toolTip(), "Undo Group 3");

    // Each undo or redo must emit one `databaseChanged`, so the count rises by one per step.
    QSignalSpy changes(frame.get(), &MainFrame::databaseChanged);
    ASSERT_TRUE(test::activate(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ws.image, opened);
    EXPECT_EQ(modified(), "");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "&Redo Group 3");
    EXPECT_EQ(frame->toolbarButton(cmd::Redo)->toolTip(), "Redo Group 3");
    EXPECT_EQ(changes.count(), 1);

    QTest::keyClick(frame.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ws.image, edited);
    EXPECT_EQ(modified(), "Modified");
    EXPECT_EQ(changes.count(), 2);

    // Undo from the toolbar, Redo with the other key.
    undoButton->trigger();
    EXPECT_EQ(ws.image, opened);
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ws.image, edited);
    // Two more steps, one undo and one redo, bring the count from 2 to 4.
    EXPECT_EQ(changes.count(), 4);

    // Through the Edit menu's mnemonics.
    QTest::keyClick(frame.get(), Qt::Key_D, Qt::AltModifier);
    QMenu* edit = frame->menuBar()->actions()[1]->menu();
    ASSERT_TRUE(waitFor([&] { return edit->isVisible(); }));
    QTest::keyClick(edit, Qt::Key_U);
    // The menu item runs after the key reaches the menu, so the test polls until the image is
    // restored.
    ASSERT_TRUE(waitFor([&] { return ws.image == opened; }));
}

TEST_F(UndoView, GreyedWhileAnEditorIsOpenAndTheHintSaysWhy) {
    openFrame();
    renameGroup3("EAST");
    QAction* undo = frame->commandAction(cmd::Undo);
    ASSERT_TRUE(undo->isEnabled());

    // Opening any editor must grey Undo, even though the history still holds the Group 3 step.
    frame->commandAction(cmd::Group1)->trigger();
    auto* dialog = frame->findChild<GroupDialog*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitFor([&] { return !undo->isEnabled(); }));
    EXPECT_FALSE(frame->toolbarButton(cmd::Undo)->isEnabled());
    // While greyed, the status hint says why, using the shared `kUndoWhileEditing` text.
    EXPECT_EQ(undo->statusTip().toStdString(), kUndoWhileEditing);
    const ConfigImage held = ws.image;
    // The keys do nothing meanwhile.
    QTest::keyClick(dialog, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ws.image, held);
    // Cancelling the editor re-enables Undo and restores its normal hint.
    dialog->findChild<QPushButton*>("cancel")->click();
    ASSERT_TRUE(waitFor([&] { return undo->isEnabled(); }));
    EXPECT_EQ(undo->statusTip(), "Undo the last change to the database.");
}

}  // namespace
}  // namespace vyl::qt
