/*
 * Drives the hardware configuration views through real Qt events against a workspace image that
 * CreateData has filled. The views covered are the chassis dialog with its slot rows, the card
 * window it opens, the per-port card dialogs, and the main frame commands that open chassis
 * dialogs. Each test feeds clicks, keys or emitted activated signals, then checks captions, focus,
 * enabled state, the prompter's recorded questions, and what reaches the image. Answers are queued
 * in the prompter before the step that asks, so where an answer is set matters. waitFor polls for
 * closes and visibility changes that happen after the triggering call returns.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Fakes.h"
#include "FrameFixture.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "hardware/CardDialog.h"
#include "hardware/HardwareDialog.h"
#include "hardware/HardwareWin.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

using hardware::CardDialogBehaviour;
using hardware::PortEdit;
using test::waitFor;

// State rebuilt for each test: a workspace, a scripted prompter that records every question,
// command flags for chassis dialogs, and a removals record handed to card dialog behaviours.
struct HardwareViews : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    CommandFlags flags;
    hardware::PointRemovals removals;

    // CreateData is given ws.image before any test body runs, so the helpers below and every view
    // act on that image.
    HardwareViews() { CreateData create(ws.image); }

    // An enabled digital point on a slot number and port index.
    void Place(std::size_t index, std::uint8_t slot, std::uint8_t port, std::string_view name) {
        auto p = ws.image.point(index);
        p.set(point::name, name);
        p.set(point::slot, slot);
        p.set(point::port, port);
        // 0x01 is the type this helper calls digital; a later test checks it drops to 0 once the
        // point is removed with its card.
        p.set(point::pointType, 0x01);
        p.set(point::disabled, 0);
    }

    // Sets a slot's card type and gives every port in it the same mode, debounce 100 and interval
    // 50, so later edits and cancels can be compared against known values.
    void Fit(std::size_t slotIndex, std::uint8_t card, std::uint8_t mode) {
        ws.image.setCardTypeOfSlot(slotIndex, card);
        for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
            ws.image.port(slotIndex, p).set(port::portMode, mode);
            ws.image.port(slotIndex, p).set(port::debounce, 100);
            ws.image.port(slotIndex, p).set(port::interval, 50);
        }
    }
};

// Expander 2 has no processor button; the main chassis (index 0) has one with its own mnemonic.
TEST_F(HardwareViews, ChassisDialogRowsAndProcessorButton) {
    HardwareDialog expander(ws, prompter, 2, &flags);
    EXPECT_EQ(expander.windowTitle(), "EXPANDER 2");
    EXPECT_EQ(expander.processorButton(), nullptr);
    auto* first = expander.findChild<QLabel*>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "SLOT 1&1");
    // The first label is buddied to the first slot list, so its mnemonic moves focus to that list.
    EXPECT_EQ(first->buddy(), expander.slotList(0));
    // Slot list index 4 offers six card choices, one of them OPEN COLLECTOR OUTPUT at position 4.
    EXPECT_EQ(expander.slotList(4)->count(), 6);
    EXPECT_EQ(expander.slotList(4)->itemText(4), "OPEN COLLECTOR OUTPUT");
    EXPECT_EQ(expander.slotButton(0)->text(), "Summary");

    HardwareDialog main(ws, prompter, 0, &flags);
    EXPECT_EQ(main.windowTitle(), "MAIN CHASSIS");
    ASSERT_NE(main.processorButton(), nullptr);
    EXPECT_EQ(main.processorButton()->text(), "&PROCESSOR");
}

TEST_F(HardwareViews, PickACardOpenItsWindowEditAPortAndSave) {
    HardwareDialog dialog(ws, prompter, 0, &flags);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    // An empty slot has no card window.
    QTest::mouseClick(dialog.slotButton(2), Qt::LeftButton);
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"A card type has not been selected for this slot."});
    EXPECT_EQ(dialog.cardWindow(), nullptr);
    EXPECT_TRUE(dialog.slotButton(2)->isEnabled());

    // EMPTY to RELAY OUTPUT asks nothing.
    dialog.slotList(2)->setFocus();
    dialog.slotList(2)->setCurrentIndex(5);
    emit dialog.slotList(2)->activated(5);
    // The pick is checked on the dialog's working copy here and on ws.image only after accept at
    // the end.
    EXPECT_EQ(dialog.behaviour().Copy().cardType(2), hardware::card::RelayOutput);

    int dialogsRun = 0;
    // The hook stands in for the modal port dialog: it gets the behaviour for the selected port,
    // ticks its check option and confirms Ok closes, and the counter proves Enter opened it
    // exactly once.
    dialog.setPortDialogHook([&](CardDialogBehaviour& port) {
        ++dialogsRun;
        EXPECT_EQ(port.Caption(), "RELAY OUTPUT - SLOT 3 - OUTPUT 2");
        port.checked = true;
        EXPECT_TRUE(port.Ok().close);
    });
    // Enter on the focused Summary button opens the card rather than accepting the dialog.
    dialog.slotButton(2)->setFocus();
    // Return on the focused Summary button must open the card window, so the chassis dialog stays
    // visible instead of accepting.
    QTest::keyClick(dialog.slotButton(2), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    HardwareWin* win = dialog.cardWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->windowTitle(), "SLOT 3 - RELAY OUTPUT CARD");
    // While a card window is open, the Summary buttons, the processor button and the edited slot's
    // list are disabled, but other slot lists stay enabled.
    EXPECT_FALSE(dialog.slotButton(0)->isEnabled());
    EXPECT_FALSE(dialog.processorButton()->isEnabled());
    EXPECT_FALSE(dialog.slotList(2)->isEnabled());
    EXPECT_TRUE(dialog.slotList(0)->isEnabled());
    EXPECT_EQ(win->listing()->font().family(), "Courier New");
    QStringList menu;
    for (QAction* a : win->menuBar()->actions()) {
        menu << a->text();
    }
    EXPECT_EQ(menu, (QStringList{"E&xit and Save", "&Cancel", "&Edit Line"}));
    EXPECT_GE(win->width(), 620);
    // Height is ten listing lines plus 48 pixels; with a 16-pixel line it would be 16 × 10 + 48 =
    // 208.
    EXPECT_EQ(win->height(), win->listing()->lineHeight() * 10 + 48);

    // Keys: Down selects the next line, Enter edits it.
    QTest::keyClick(win->listing(), Qt::Key_Down);
    EXPECT_EQ(win->behaviour()->Selected(), 1u);
    // Down took the selection to 1, Up back to 0, and keypad Plus to 1 again, so keypad Plus also
    // moves down.
    QTest::keyClick(win->listing(), Qt::Key_Up);
    QTest::keyClick(win->listing(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(win->behaviour()->Selected(), 1u);
    QTest::keyClick(win->listing(), Qt::Key_Return);
    EXPECT_EQ(dialogsRun, 1);
    EXPECT_EQ(win->behaviour()->Working()[1].portOptions, 1);
    // A click on a header line selects nothing.
    QTest::mouseClick(win->listing(), Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_EQ(win->behaviour()->Selected(), 1u);
    QTest::mouseClick(win->listing(), Qt::LeftButton, {}, win->listing()->itemRect(7).center());
    EXPECT_EQ(win->behaviour()->Selected(), 7u);

    // Action 0 is Exit and Save, per the menu order checked above.
    win->menuBar()->actions()[0]->trigger();  // Exit and Save
    // The card window goes away only after control returns to the event loop, hence the poll.
    ASSERT_TRUE(waitFor([&] { return dialog.cardWindow() == nullptr; }));
    EXPECT_TRUE(dialog.slotButton(0)->isEnabled());
    EXPECT_TRUE(dialog.slotList(2)->isEnabled());
    // Saved: the keyboard moves on to the next row, where Enter means OK.
    EXPECT_EQ(dialog.focusWidget(), dialog.slotList(3));
    // The saved port edit is now in the chassis working copy; the image still waits for accept.
    EXPECT_EQ(dialog.behaviour().Copy().slotPorts(2)[1].portOptions, 1);

    // Accept writes the card type and port options into ws.image and marks the data changed.
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ws.image.cardTypeOfSlot(2), hardware::card::RelayOutput);
    EXPECT_EQ(ws.image.port(2, 1).get(port::portOptions), 1);
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(HardwareViews, EscClosesAnUnchangedCardWindow) {
    // Slot index 4 gets a card so its Summary button opens a window instead of prompting.
    Fit(4, hardware::card::DigitalInput, 0);
    HardwareDialog dialog(ws, prompter, 0, &flags);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    QTest::mouseClick(dialog.slotButton(4), Qt::LeftButton);
    HardwareWin* win = dialog.cardWindow();
    ASSERT_NE(win, nullptr);
    QTest::keyClick(win->listing(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return dialog.cardWindow() == nullptr; }));
    // No question is asked because nothing in the window was edited.
    EXPECT_TRUE(prompter.texts().empty());
    // Closes the chassis dialog left open by the test.
    dialog.reject();
}

TEST_F(HardwareViews, ClosingTheChassisDialogClosesAnEditedCardWindowFirst) {
    Fit(0, hardware::card::DigitalInput, 0);
    HardwareDialog dialog(ws, prompter, 0, &flags);
    dialog.open();
    dialog.setPortDialogHook([](CardDialogBehaviour& port) {
        port.normallyClosed = true;
        EXPECT_TRUE(port.Ok().close);
    });
    dialog.openCard(0);
    ASSERT_NE(dialog.cardWindow(), nullptr);
    // editLine runs the hook once, which sets normallyClosed and leaves the card window with an
    // unsaved edit.
    dialog.cardWindow()->editLine();
    // The card window asks about its edit; No keeps both open.
    prompter.answers = {Answer::No};
    // The card window asks first; No cancels the whole close, so the chassis dialog and the card
    // window both stay.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_NE(dialog.cardWindow(), nullptr);
    // Yes drops the card's edit; the chassis has none left, so it closes without asking.
    prompter.answers = {Answer::Yes};
    // Yes drops the card edit, and the chassis dialog then has no edit of its own, giving exactly
    // two identical questions in total.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompter.texts(), (std::vector<std::string>{"Do you want to abandon all changes?",
                                                          "Do you want to abandon all changes?"}));
    // portMode is still the 0 set by Fit, so the abandoned edit never reached the image.
    EXPECT_EQ(ws.image.port(0, 0).get(port::portMode), 0);
}

TEST_F(HardwareViews, WatchdogDialogShowsChecksAndFocusesTheField) {
    // debounce 100 and interval 30 are the fields the later checks read; the other values are used
    // as they stand.
    PortEdit working{0x41, 100, 0x02, 0, 0, 30};
    hardware::WatchdogCardDialogBehaviour b(
        {ws.image, removals, prompter, hardware::card::DigitalInput, 6, 11}, working);
    CardDialog dialog(b);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.windowTitle(), "DIGITAL INPUT - SLOT 7 - INPUT 12");
    EXPECT_EQ(dialog.objectName(), "WatchdogCardDialog");
    EXPECT_EQ(dialog.typeList()->currentText(), "WATCHDOG");
    // With the label reading 10 msec steps, the stored 100 appears as 100 × 10 = 1000.
    EXPECT_EQ(dialog.debounceField()->text(), "1000");
    EXPECT_EQ(dialog.debounceField()->maxLength(), 6);
    EXPECT_EQ(dialog.findChild<QLabel*>("debounceSteps")->text(), "(10 msec steps)");
    EXPECT_EQ(dialog.timerField()->text(), "30");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("timerSec")->isChecked());
    EXPECT_EQ(dialog.findChild<QLabel*>("timerSteps")->text(), "");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("edge2")->isChecked());

    // Typing goes to the first time, and each time box's mnemonic reaches its field.
    ASSERT_TRUE(test::activate(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.debounceField());
    EXPECT_EQ(dialog.debounceField()->selectedText(), "1000");
    // Alt+W reaches the timer field and selects its whole text, like the first field.
    QTest::keyClick(&dialog, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.timerField());
    EXPECT_EQ(dialog.timerField()->selectedText(), "30");
    QTest::keyClick(&dialog, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.debounceField());

    QTest::mouseClick(dialog.findChild<QRadioButton*>("debounceSec"), Qt::LeftButton);
    // Switching debounce to seconds clears its step label; the field text stays 1000.
    EXPECT_EQ(dialog.findChild<QLabel*>("debounceSteps")->text(), "");

    // 65536 is one above the 65535 limit in the refusal, so OK must keep the dialog open.
    dialog.timerField()->setText("65536");
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The watchdog interval cannot be greater than 65535 sec."});
    // After the refusal the timer field regains focus with its text selected for retyping.
    EXPECT_TRUE(waitFor([&] { return dialog.timerField()->hasFocus(); }));
    EXPECT_EQ(dialog.timerField()->selectedText(), "65536");

    dialog.timerField()->setText("40");
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // working changes only on a successful OK: the interval is 40 and the debounce is taken from
    // the text 1000 in seconds.
    EXPECT_EQ(working.interval, 40u);
    EXPECT_EQ(working.debounce, 1000u);  // "1000" now read in seconds
}

TEST_F(HardwareViews, ChangingTheTypeListEndsTheDialogAndEscCancels) {
    PortEdit working{0x00, 100, 0, 0, 0, 50};
    hardware::OutputCardDialogBehaviour b(
        {ws.image, removals, prompter, hardware::card::RelayOutput, 0, 0}, working);
    CardDialog dialog(b);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.findChild<QCheckBox*>("check")->text(), "&Reset relay on power up");
    prompter.answers = {Answer::No};
    // A type change prompts at once; No puts the list back to index 0 and leaves the dialog open.
    dialog.typeList()->setCurrentIndex(1);
    emit dialog.typeList()->activated(1);
    EXPECT_EQ(dialog.typeList()->currentIndex(), 0);
    EXPECT_TRUE(dialog.isVisible());
    prompter.answers = {Answer::Yes};
    dialog.typeList()->setCurrentIndex(1);
    // Yes ends the dialog as Rejected, yet TypeChanged is set and portMode takes the new index 1.
    emit dialog.typeList()->activated(1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(b.TypeChanged());
    EXPECT_EQ(working.portMode, 1);

    PortEdit other{0x00, 100, 0, 0, 0, 50};
    hardware::AnalogCardDialogBehaviour analog(
        {ws.image, removals, prompter, hardware::card::AnalogInput, 0, 0}, other);
    CardDialog view(analog);
    view.open();
    ASSERT_TRUE(waitFor([&] { return view.isVisible(); }));
    // Esc rejects the analog dialog, leaving other exactly as constructed.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
    EXPECT_EQ(other, (PortEdit{0x00, 100, 0, 0, 0, 50}));
}

TEST_F(HardwareViews, RfDialogEnablesTheSinclairRangeWithASinclairSensor) {
    PortEdit working{0x00, 100, 0, 1, 0, 50};
    hardware::RFCardDialogBehaviour b({ws.image, removals, prompter, hardware::card::RfInput, 1, 1},
                                      working);
    CardDialog dialog(b);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    auto* full = dialog.findChild<QRadioButton*>("sinclairRange1");
    ASSERT_NE(full, nullptr);
    // The Sinclair range starts disabled because the starting sensor is not sensor3.
    EXPECT_FALSE(full->isEnabled());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("ptt1")->isChecked());
    // On the button's text: a radio button wider than its text takes clicks only there.
    const QPoint onText(8, 8);
    // Choosing sensor3 enables the Sinclair range and selects its first choice by default.
    QTest::mouseClick(dialog.findChild<QRadioButton*>("sensor3"), Qt::LeftButton, {}, onText);
    EXPECT_TRUE(full->isEnabled());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("sinclairRange0")->isChecked());
    QTest::mouseClick(full, Qt::LeftButton, {}, onText);
    QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Sensor3 and the full Sinclair range come back as portMode 3 and timeUnits 1.
    EXPECT_EQ(working.portMode, 3);
    EXPECT_EQ(working.timeUnits, 1);
}

TEST_F(HardwareViews, MainFrameHardwareCommandsOpenTheChassisDialogs) {
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    // The frame is given an in-memory config file of 16 bytes and a data file copied from the
    // fixture image's bytes.
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    files.files["VYL.dat"].assign(ws.image.fileBytes().begin(), ws.image.fileBytes().end());
    MainFrame frame(FrameServices{ws, prompter, chooser, files, clock, 0});
    frame.show();
    struct Case {
        int id;
        const char* caption;
    };
    // HardwareButton opens the same MAIN CHASSIS dialog as MainUnit.
    const Case cases[] = {{cmd::MainUnit, "MAIN CHASSIS"},
                          {cmd::Expander1, "EXPANDER 1"},
                          {cmd::Expander2, "EXPANDER 2"},
                          {cmd::HardwareButton, "MAIN CHASSIS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        frame.onCommand(c.id);
        HardwareDialog* dialog = nullptr;
        // The dialog is created and shown after onCommand returns, so the test polls findChild
        // until it is visible.
        ASSERT_TRUE(waitFor([&] {
            dialog = frame.findChild<HardwareDialog*>();
            return dialog != nullptr && dialog->isVisible();
        }));
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_TRUE(dialog->isModal());
        dialog->reject();
        // Waiting for the dialog to be destroyed keeps the next case from finding the old one.
        ASSERT_TRUE(waitFor([&] { return frame.findChild<HardwareDialog*>() == nullptr; }));
    }
    // The hardware flag greys all four.
    frame.behaviour().Flags().hardware = false;
    frame.refreshCommands();
    EXPECT_FALSE(frame.commandAction(cmd::Expander2)->isEnabled());
    EXPECT_FALSE(frame.toolbarButton(cmd::HardwareButton)->isEnabled());
}

// A card change answered Yes and then abandoned with the dialog keeps the slot's points, and
// the database is not marked changed.
TEST_F(HardwareViews, ACardChangeThatIsCancelledKeepsItsPoints) {
    Fit(0, hardware::card::DigitalInput, 0);
    Place(6, 1, 0, "SIREN");
    // History starts before the snapshot, so the comparison at the end covers the whole dialog
    // session.
    ws.StartHistory();
    const ConfigImage before = ws.image;
    HardwareDialog dialog(ws, prompter, 0, &flags);
    dialog.open();
    ASSERT_TRUE(waitFor([&] { return dialog.isVisible(); }));
    // Picked from the open list: asked at once.
    prompter.answers = {Answer::Yes};
    dialog.slotList(0)->setCurrentIndex(5);
    emit dialog.slotList(0)->activated(5);
    // The question lists the points on the slot: point index 6 appears as 7, and its slot value 1
    // matches slot index 0.
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{
                  "Changing the card type will delete existing settings - Continue?\n"
                  "1 point uses this slot: 7 SIREN."});
    EXPECT_EQ(dialog.behaviour().Copy().cardType(0), hardware::card::RelayOutput);
    // This second Yes answers the abandon question that Esc raises for the pending card change.
    prompter.answers = {Answer::Yes};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    // The image matches the snapshot byte for byte, and the point survives even though the change
    // was confirmed.
    EXPECT_EQ(ws.image, before);
    EXPECT_FALSE(ws.dataChanged());
}

TEST_F(HardwareViews, ArrowKeysOnAClosedCardListAskOnceForTheCardLandedOn) {
    Fit(0, hardware::card::DigitalInput, 0);
    Fit(1, hardware::card::DigitalInput, 0);
    Place(6, 1, 0, "SIREN");
    HardwareDialog dialog(ws, prompter, 0, &flags);
    dialog.open();
    ASSERT_TRUE(test::activate(&dialog));
    ChoiceList* list = dialog.slotList(0);
    list->setFocus();
    // Four Downs on a closed list move its text to RELAY OUTPUT without asking or touching the
    // working copy.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(list, Qt::Key_Down);
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(list->currentText(), "RELAY OUTPUT");
    EXPECT_EQ(dialog.behaviour().Copy().cardType(0), hardware::card::DigitalInput);

    // Enter on the list asks for the card it landed on, and only that; the dialog stays.
    prompter.answers = {Answer::Yes};
    // Enter confirms the card it landed on with one question and keeps the dialog open instead of
    // accepting.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.behaviour().Copy().cardType(0), hardware::card::RelayOutput);

    // Leaving a moved list asks too; No puts it back.
    ChoiceList* second = dialog.slotList(1);
    second->setFocus();
    QTest::keyClick(second, Qt::Key_Down);
    prompter.answers = {Answer::No};
    // Tab out of a moved list raises the question after the key returns; No restores DIGITAL
    // INPUT.
    QTest::keyClick(second, Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return prompter.shown.size() == 2; }));
    EXPECT_EQ(second->currentText(), "DIGITAL INPUT");
    QCoreApplication::processEvents();
    // Further event processing brings no second question for the same move.
    EXPECT_EQ(prompter.shown.size(), 2u);

    // With nothing waiting, Enter on a list is OK.
    list->setFocus();
    // With no pending move, Enter accepts; point 6 loses its type and the dialog counts one
    // removal.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ws.image.cardTypeOfSlot(0), hardware::card::RelayOutput);
    EXPECT_EQ(ws.image.point(6).get(point::pointType), 0);
    EXPECT_EQ(dialog.behaviour().PointsRemoved(), 1u);
}

TEST_F(HardwareViews, ArrowKeysOnTheTypeListAskOnceAndOnlyThenReopen) {
    PortEdit working{0x00, 100, 0, 0, 0, 50};
    // Slot value 3 and port 4 match the behaviour's slot index 2 and port 4, so SIREN uses this
    // input.
    Place(6, 3, 4, "SIREN");
    hardware::DigitalCardDialogBehaviour b(
        {ws.image, removals, prompter, hardware::card::DigitalInput, 2, 4}, working);
    CardDialog dialog(b);
    dialog.open();
    ASSERT_TRUE(test::activate(&dialog));
    dialog.typeList()->setFocus();
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(dialog.typeList(), Qt::Key_Down);
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(working.portMode, 0);
    prompter.answers = {Answer::Yes};
    // Leaving the type list after the moves asks once; Yes closes the dialog.
    QTest::keyClick(dialog.typeList(), Qt::Key_Tab);
    ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(
        prompter.texts(),
        std::vector<std::string>{"Changing input type will delete existing settings - Continue?\n"
                                 "1 point uses this input: 7 SIREN."});
    EXPECT_TRUE(b.TypeChanged());
    EXPECT_EQ(working.portMode, 3);
    EXPECT_TRUE(removals.Noted(6));
    // The removal is only noted in removals; the point's type in the image is still 0x01.
    EXPECT_EQ(ws.image.point(6).get(point::pointType), 0x01);
}

// After Exit and Save the keyboard is on the next row, so that Enter means OK; after a
// cancelled card window it is back on the Summary button.
TEST_F(HardwareViews, EnterAfterACardWindowMeansOk) {
    Fit(0, hardware::card::RelayOutput, 0);
    HardwareDialog dialog(ws, prompter, 0, &flags);
    dialog.open();
    ASSERT_TRUE(test::activate(&dialog));
    dialog.openCard(0);
    ASSERT_NE(dialog.cardWindow(), nullptr);
    // After a cancelled card window, focus goes back to that slot's Summary button.
    dialog.cardWindow()->cancel();
    ASSERT_TRUE(waitFor([&] { return dialog.cardWindow() == nullptr; }));
    EXPECT_EQ(dialog.focusWidget(), dialog.slotButton(0));

    dialog.openCard(0);
    ASSERT_NE(dialog.cardWindow(), nullptr);
    // After Exit and Save, focus moves to the next slot list, where Return accepts the dialog.
    dialog.cardWindow()->exitAndSave();
    ASSERT_TRUE(waitFor([&] { return dialog.cardWindow() == nullptr; }));
    ASSERT_TRUE(test::activate(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.slotList(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Keys typed fast: a row's mnemonic and Enter straight after it press OK.
TEST_F(HardwareViews, AMnemonicFollowedAtOnceByEnterPressesOk) {
    HardwareDialog dialog(ws, prompter, 1, &flags);
    dialog.open();
    ASSERT_TRUE(test::activate(&dialog));
    // Alt+8 focuses slot list index 2 on expander 1, and the immediate Return still accepts the
    // dialog.
    QTest::keyClick(&dialog, Qt::Key_8, Qt::AltModifier);  // "SLOT &8"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.slotList(2));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    PortEdit working{0x00, 100, 0, 0, 0, 50};
    hardware::DigitalCardDialogBehaviour b(
        {ws.image, removals, prompter, hardware::card::DigitalInput, 2, 4}, working);
    CardDialog port(b);
    port.open();
    ASSERT_TRUE(test::activate(&port));
    // Alt+H focuses the type list; with the type unchanged, Return accepts without any question.
    QTest::keyClick(&port, Qt::Key_H, Qt::AltModifier);  // "C&hange Input Type"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(port.isVisible());
    EXPECT_EQ(port.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace vyl::qt
