// The directory editor from the keyboard alone, with the real message boxes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "FrameFixture.h"
#include "database/CreateData.h"
#include "directories/DirDialog.h"
#include "directories/DirWin.h"
#include "platform/QtPrompter.h"
#include "settings/GeneralDialog.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

using test::activate;
using test::onNextModal;
using test::waitFor;

// Keys go where the user's keys go: the focused widget of the active window.
void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* to = QApplication::focusWidget();
    if (to == nullptr) {
        to = QApplication::activeWindow();
    }
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, k, m);
}

void type(const char* text) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), text);
}

struct KeyboardOnly : test::FrameFixture<QtPrompter> {
    KeyboardOnly() { openFrame(true, {1400, 900}); }
};

// "Dial 5551234, Wait 10, Voice" as line 1 of Directory A, then saved, without the mouse.
TEST_F(KeyboardOnly, DirectoryLineEnteredAndSaved) {
    ASSERT_TRUE(activate(frame.get()));
    key(Qt::Key_R, Qt::AltModifier);  // "Di&rectory"
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_A);  // "Directory &A"
    ASSERT_TRUE(waitFor([&] { return frame->baseWindow()->subWindowList().size() == 1; }));
    auto* win = qobject_cast<DirWin*>(frame->baseWindow()->subWindowList()[0]->widget());
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == win->listing(); }));
    // Wide enough for the longest line, where the frame has the room.
    auto* scroll = win->findChild<QScrollArea*>();
    EXPECT_GE(scroll->width(), win->listing()->minimumWidth() +
                                   scroll->verticalScrollBar()->sizeHint().width() +
                                   2 * scroll->frameWidth());

    bool drove = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DirDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(activate(dialog));
        EXPECT_EQ(dialog->windowTitle(), "EDITING DIRECTORY A - LINE 1");
        key(Qt::Key_D, Qt::AltModifier);  // "&Dial"
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == dialog->valueField(0); }));
        EXPECT_EQ(dialog->valueField(0)->selectedText(), "0000");
        type("5551234");
        key(Qt::Key_W, Qt::AltModifier);  // "&Wait"
        ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == dialog->valueField(1); }));
        EXPECT_EQ(dialog->valueField(1)->selectedText(), "000");
        type("10");
        key(Qt::Key_V, Qt::AltModifier);  // "&Voice"
        // No value to type: the focus leaves the values. Enter never accepts the line.
        ASSERT_TRUE(
            waitFor([&] { return QApplication::focusWidget() == dialog->positionButton(3); }));
        key(Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        key(Qt::Key_Return, Qt::ControlModifier);
        drove = true;
    });
    key(Qt::Key_Return);  // Edit Line
    ASSERT_TRUE(drove);
    EXPECT_EQ(win->behaviour().Rows()[0].text(), "  1   [DIAL]5551234 [WAIT]10 [VOICE]");

    ASSERT_TRUE(activate(frame.get()));
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == win->listing(); }));
    key(Qt::Key_X, Qt::AltModifier);  // "E&xit and Save"
    ASSERT_TRUE(waitFor([&] { return frame->baseWindow()->subWindowList().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return frame->commandAction(cmd::Save)->isEnabled(); }));
    EXPECT_TRUE(ws.dataChanged());
    key(Qt::Key_S, Qt::ControlModifier);  // Save
    EXPECT_FALSE(ws.dataChanged());
    const auto& saved = files.files["VYL.dat"];
    const std::string expected = "P5551234W10V&";
    ASSERT_GE(saved.size(), expected.size());
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 13), expected);
}

// A refused command's box belongs to the line editor, and the editor keeps the focus.
TEST_F(KeyboardOnly, LineEditorBoxesBelongToTheEditor) {
    DirDialog dialog(LineEditBuffer{}, 0, 0, prompter, frame.get());
    dialog.open();
    ASSERT_TRUE(activate(&dialog));
    QWidget* boxParent = nullptr;
    QString boxText;
    QPoint boxCentre;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        boxParent = box->parentWidget();
        boxText = box->text();
        boxCentre = box->geometry().center();
        QTest::keyClick(box, Qt::Key_Return);
    });
    key(Qt::Key_V, Qt::AltModifier);  // Voice cannot come first
    ASSERT_TRUE(waitFor([&] { return boxParent != nullptr; }));
    EXPECT_EQ(boxParent, &dialog);
    EXPECT_LE((boxCentre - dialog.geometry().center()).manhattanLength(), 4);
    EXPECT_EQ(boxText, "Voice cannot be the first command - Dial, Radio or Patch.");
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &dialog; }));
    EXPECT_EQ(QApplication::focusWidget()->window(), &dialog);

    // Enter only moves on, from a value field or from the OK button itself; Ctrl+Enter
    // accepts.
    key(Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == dialog.valueField(0); }));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ok")->isDefault());
    type("5551234");
    key(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == dialog.positionButton(2); }));
    dialog.valueField(0)->setFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    dialog.findChild<QPushButton*>("ok")->setFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("ok")->isDefault());
    key(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.result().confirmed);
}

// While an inserted line is being edited, the window still lists the lines after it.
TEST_F(KeyboardOnly, InsertLineKeepsTheListing) {
    auto field = ws.image.directory(1).get(directory::text);
    const std::string stored = "RQ1&RQ2&";
    std::copy(stored.begin(), stored.end(), field.begin());
    frame->commandAction(cmd::DirectoryA + 1)->trigger();
    auto* win = qobject_cast<DirWin*>(frame->baseWindow()->subWindowList()[0]->widget());
    ASSERT_NE(win, nullptr);
    std::vector<std::string> shown;
    win->setLineEditorRunner([&](std::size_t, std::size_t, const LineEditBuffer& b) {
        for (const auto& r : win->behaviour().Rows()) {
            shown.push_back(r.text());
        }
        return b;
    });
    ASSERT_TRUE(activate(frame.get()));
    win->listing()->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(shown, (std::vector<std::string>{"  1  ", "  2   [RADIO] [DTMF]1",
                                               "  3   [RADIO] [DTMF]2", "  4  "}));
    EXPECT_EQ(win->behaviour().Rows().size(), 3u);
}

// The directory window's Insert inserts a line and nothing more: a field typed into later is
// not in overtype. Insert in a field puts that field in overtype until it loses the focus.
TEST_F(KeyboardOnly, InsertLineDoesNotSwitchFieldsToOvertype) {
    auto* ovr = frame->statusBar()->findChild<QLabel*>("overtype");
    ASSERT_NE(ovr, nullptr);
    frame->commandAction(cmd::DirectoryA)->trigger();
    auto* win = qobject_cast<DirWin*>(frame->baseWindow()->subWindowList()[0]->widget());
    ASSERT_NE(win, nullptr);
    int edits = 0;
    win->setLineEditorRunner([&](std::size_t, std::size_t, const LineEditBuffer& b) {
        ++edits;
        return b;
    });
    ASSERT_TRUE(activate(frame.get()));
    win->listing()->setFocus();
    key(Qt::Key_Insert);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(ovr->text(), "");
    win->close();

    ws.image.general().set(general::SiteName, "SOUTH");
    GeneralDialog general(ws, prompter, frame.get());
    general.open();
    ASSERT_TRUE(activate(&general));
    auto* site = general.findChild<QLineEdit*>("siteName");
    auto* code = general.findChild<QLineEdit*>("accessCode");
    site->setFocus();
    site->setCursorPosition(0);
    type("NORTH");
    EXPECT_EQ(site->text(), "NORTHSOUTH");

    site->setCursorPosition(0);
    key(Qt::Key_Insert);
    EXPECT_EQ(ovr->text(), "OVR");
    type("WEST");
    EXPECT_EQ(site->text(), "WESTHSOUTH");
    code->setFocus();
    EXPECT_EQ(ovr->text(), "");
    code->setText("12");
    code->setCursorPosition(0);
    type("3");
    EXPECT_EQ(code->text(), "312");
    site->setFocus();
    site->setCursorPosition(0);
    type("X");
    EXPECT_EQ(site->text(), "XWESTHSOUTH");
    general.done(QDialog::Rejected);
}

}  // namespace
}  // namespace vyl::qt
