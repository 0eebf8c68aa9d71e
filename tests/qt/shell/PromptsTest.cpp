// The real message boxes and prompts: whose they are, where the focus goes after them, their
// keys and buttons; the frame's shortcuts, changed marker and window widths.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "FrameFixture.h"
#include "Unsaved.h"
#include "database/CreateData.h"
#include "platform/QtPrompter.h"
#include "settings/GroupDialog.h"
#include "settings/PLCDialog.h"
#include "shell/HelpWindow.h"
#include "shell/MainFrame.h"
#include "shell/TitleWidth.h"
#include "shell/WarningDialog.h"

namespace vyl::qt {
namespace {

using test::activate;
using test::onNextModal;
using test::waitFor;

struct Prompts : test::FrameFixture<QtPrompter> {
    Prompts() { openFrame(true, {1200, 800}); }
};

// An error raised by a dialog's OK is the dialog's: its box is parented to it, and after Enter
// the field the check named has the focus.
TEST_F(Prompts, AnErrorBelongsToItsDialogAndTheFocusReturnsToTheField) {
    CreateData create(ws.image);
    GroupDialog dialog(ws, prompter, 0, frame.get());
    dialog.open();
    ASSERT_TRUE(activate(&dialog));
    auto* timer = dialog.findChild<QLineEdit*>("shortTimer");
    timer->setFocus();
    timer->selectAll();
    QTest::keyClicks(timer, "300");
    // Typing posts work of its own (the line edit's follow-up after a key) that a real event
    // loop runs before the next key; run it too, or it lands after the field is selected.
    QApplication::processEvents();
    dialog.findChild<QLineEdit*>("groupName")->setFocus();

    QWidget* parent = nullptr;
    QString text;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        parent = box->parentWidget();
        text = box->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    dialog.accept();
    EXPECT_EQ(parent, &dialog);
    EXPECT_EQ(text, "Short Timer is too large, maximum is 255.");
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &dialog; }));
    EXPECT_EQ(QApplication::focusWidget(), timer);
    EXPECT_EQ(timer->selectedText(), "300");
    onNextModal<WarningDialog>([](WarningDialog* w) { QTest::keyClick(w, Qt::Key_Y); });
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
}

// The hardware dialog is modal, and the card window it opens is where the user works: a box
// about the card window belongs to it, not to the dialog behind.
TEST_F(Prompts, ABoxBelongsToTheWindowAModalDialogOpened) {
    QDialog dialog(frame.get());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    QWidget card(&dialog, Qt::Window);
    card.setWindowTitle("CARD");
    card.resize(300, 200);
    card.show();
    ASSERT_TRUE(activate(&card));

    QWidget* parent = nullptr;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        parent = box->parentWidget();
        QTest::keyClick(box, Qt::Key_Return);
    });
    prompter.show(
        {"Question", "Do you want to abandon all changes?", Icon::Question, Buttons::YesNo});
    EXPECT_EQ(parent, &card);
    EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == &card; }));
}

TEST_F(Prompts, TheDiscardQuestionTakesYNAndEscAndDefaultsToKeeping) {
    struct Case {
        Qt::Key key;
        DiscardAnswer answer;
    };
    const Case cases[] = {{Qt::Key_Y, DiscardAnswer::Discard},
                          {Qt::Key_N, DiscardAnswer::Keep},
                          {Qt::Key_Escape, DiscardAnswer::Keep},
                          {Qt::Key_Return, DiscardAnswer::Keep}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        WarningDialog dialog("General");
        dialog.open();
        EXPECT_FALSE(dialog.findChild<QLabel*>("icon")->pixmap().isNull());
        EXPECT_TRUE(dialog.findChild<QPushButton*>("no")->isDefault());
        QTest::keyClick(&dialog, c.key);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.answer(), c.answer);
    }
}

TEST_F(Prompts, EraseQuestionsDefaultToNo) {
    Answer answer = Answer::Yes;
    QMessageBox::StandardButton def = QMessageBox::NoButton;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        def = box->standardButton(box->defaultButton());
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer = prompter.show(erasingQuestion(queryBox("All data will be erased - Continue?")));
    EXPECT_EQ(def, QMessageBox::No);
    EXPECT_EQ(answer, Answer::No);
}

// A text can carry point names from a data file: markup in them is shown, not obeyed.
TEST_F(Prompts, MessageTextsArePlainText) {
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        format = box->textFormat();
        text = box->text();
        QTest::keyClick(box, Qt::Key_N);
    });
    const std::string line = "Proceed?\n1 point uses this slot: 7 <b>PUMP</b>.";
    EXPECT_EQ(prompter.show({"Warning", line, Icon::Exclamation, Buttons::YesNo}), Answer::No);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(text, QString::fromStdString(line));
}

// The closing query offers Cancel, which keeps the program and its data as they were.
TEST_F(Prompts, ClosingQueryHasThreeButtonsAndCancelKeepsTheProgramOpen) {
    test::MarkUnsaved(ws);
    QStringList buttons;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        for (auto* b : box->buttons()) {
            buttons << b->text();
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&No", "&Yes", "Cancel"}));
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_TRUE(files.writes.empty());
}

TEST_F(Prompts, FileShortcutsAndTheChangedMarker) {
    struct Case {
        int id;
        const char* shown;
    };
    const Case cases[] = {{cmd::Open, "Ctrl+O"},
                          {cmd::Save, "Ctrl+S"},
                          {cmd::SaveAs, "Ctrl+Shift+S"},
                          {cmd::Exit, "Alt+F4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(frame->commandAction(c.id)->shortcut().toString(), c.shown);
    }
    EXPECT_TRUE(frame->commandAction(cmd::Exit)->shortcuts().contains(QKeySequence("Ctrl+Q")));

    auto* marker = frame->statusBar()->findChild<QLabel*>("modified");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->text(), "");
    ws.image.general().set(general::SiteName, "EDITED");
    test::MarkUnsaved(ws);
    frame->refreshCommands();
    EXPECT_EQ(marker->text(), "Modified");
    EXPECT_EQ(frame->windowTitle().toStdString(), FrameTitle(ws));
    ASSERT_TRUE(activate(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_EQ(marker->text(), "");
}

// With no X server to ask, the lock lights follow the lock keys; Insert turns overtype on,
// and then a typed character replaces the one after the cursor.
TEST_F(Prompts, LockAndOvertypeIndicatorsAndOvertypeTyping) {
    auto* bar = frame->statusBar();
    auto* caps = bar->findChild<QLabel*>("capsLock");
    auto* num = bar->findChild<QLabel*>("numLock");
    auto* ovr = bar->findChild<QLabel*>("overtype");
    ASSERT_TRUE(caps && num && ovr);
    EXPECT_EQ(caps->text() + num->text() + ovr->text(), "");

    CreateData create(ws.image);
    GroupDialog dialog(ws, prompter, 0, frame.get());
    dialog.open();
    ASSERT_TRUE(activate(&dialog));
    auto* name = dialog.findChild<QLineEdit*>("groupName");
    name->setFocus();
    name->setText("PUMPS");
    name->setCursorPosition(1);
    QTest::keyClick(name, Qt::Key_CapsLock);
    QTest::keyClick(name, Qt::Key_NumLock);
    EXPECT_EQ(caps->text(), "CAP");
    EXPECT_EQ(num->text(), "NUM");
    QTest::keyClicks(name, "I");
    EXPECT_EQ(name->text(), "PIUMPS");
    EXPECT_EQ(name->cursorPosition(), 2);  // typing inside a field stays where it types
    QTest::keyClick(name, Qt::Key_Insert);
    EXPECT_EQ(ovr->text(), "OVR");
    QTest::keyClicks(name, "OO");
    EXPECT_EQ(name->text(), "PIOOPS");
    QTest::keyClicks(name, "ING");  // over the last two, then past the end it adds
    EXPECT_EQ(name->text(), "PIOOING");
    QTest::keyClick(name, Qt::Key_Insert);
    QTest::keyClick(name, Qt::Key_CapsLock);
    EXPECT_EQ(ovr->text(), "");
    EXPECT_EQ(caps->text(), "");
    dialog.done(QDialog::Rejected);
}

TEST_F(Prompts, WindowsAreAsWideAsTheirTitles) {
    Workspace w;
    CreateData create(w.image);
    auto copy = w.image.general().bytes();
    std::array<std::uint8_t, general::kRecordSize> bytes{};
    std::copy(copy.begin(), copy.end(), bytes.begin());
    PLCDialog dialog(PLCDialogBehaviour(RecordRef(std::span<std::uint8_t>(bytes)), prompter),
                     frame.get());
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.windowTitle(), "DATA PORT SETTINGS");
    EXPECT_GE(dialog.width(), TitleWidth(&dialog));
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    EXPECT_GT(TitleWidth(&dialog), fm.horizontalAdvance("DATA PORT SETTINGS"));
    dialog.reject();
}

// The caption's width is given when the dialog shows, not when its title is set: a window
// resized before it shows is not sized to its layout by the toolkit, and would open at its
// least height with the rest of its content squeezed or a strip left over.
TEST_F(Prompts, ADialogTitledBeforeItShowsOpensAtItsLayoutsSize) {
    QDialog dialog(frame.get());
    dialog.setWindowTitle(QString(40, 'W'));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPlainTextEdit(&dialog));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(dialog.width(), TitleWidth(&dialog));
    EXPECT_EQ(dialog.height(), dialog.sizeHint().height());
    // A longer title on a shown window widens it.
    dialog.setWindowTitle(QString(50, 'W'));
    EXPECT_GE(dialog.width(), TitleWidth(&dialog));
}

TEST_F(Prompts, TabbingIntoARadioGroupFocusesItsCheckedButton) {
    QDialog dialog(frame.get());
    auto* layout = new QVBoxLayout(&dialog);
    auto* before = new QLineEdit(&dialog);
    layout->addWidget(before);
    QRadioButton* radios[3];
    for (auto*& r : radios) {
        r = new QRadioButton("R", &dialog);
        layout->addWidget(r);
    }
    auto* after = new QLineEdit(&dialog);
    layout->addWidget(after);
    radios[2]->setChecked(true);
    dialog.show();
    ASSERT_TRUE(activate(&dialog));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), radios[2]);
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), radios[2]);
}

TEST_F(Prompts, HelpOpensCentredBelowTheMenuAndToolbar) {
    HelpWindow* help = frame->helpWindow();
    help->showContents();
    const int top = frame->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_GE(help->geometry().top(), top);
    EXPECT_NEAR(help->frameGeometry().center().x(), frame->frameGeometry().center().x(), 2);
    help->close();
}

}  // namespace
}  // namespace vyl::qt
