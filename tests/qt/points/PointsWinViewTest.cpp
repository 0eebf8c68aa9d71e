/*
 * Tests the point summary window and the dialogs it opens. It covers the 30-line listing with its
 * scrolling and repainting, attaching a point through the card and port selection dialogs, and the
 * analog and calibration dialogs. It also covers how the window switches frame commands on and off
 * while open. PointsView builds windows and dialogs directly over a workspace with a digital card
 * in slot 3 and an RF card in slot 5, while FrameWithPoints opens them through the main frame.
 * setDialogHooks puts lambdas in place of the card, port and point dialogs; they pick items or set
 * fields and then end the dialog, so the window's flow runs without modal loops. Edits go to a
 * working list and reach the image only on Exit and Save.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "Fakes.h"
#include "FrameFixture.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/AnalogDialog.h"
#include "points/CalibDialog.h"
#include "points/PointDefaults.h"
#include "points/PointDialogs.h"
#include "points/PointTypes.h"
#include "points/PointsWin.h"
#include "points/SelectDialogs.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

using points::PointDialogEnd;
using points::PointDialogKind;
using points::PointDialogResult;
using test::waitFor;

// A digital card in slot 3 and an RF card in slot 5.
struct PointsView : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::MemoryFileStore files;
    CommandFlags flags;

    PointsView() {
        // Card types are set by zero-based slot index: index 2 is slot 3 and index 4 is slot 5.
        CreateData create(ws.image);
        ws.image.setCardTypeOfSlot(2, hardware::card::DigitalInput);
        ws.image.setCardTypeOfSlot(4, hardware::card::RfInput);
    }
};

TEST_F(PointsView, ShowsThirtyLinesAndMovesWithTheKeysAndTheScrollBar) {
    // The flags object receives the points flag only when Exit and Save stores the list.
    PointsWin win(ws, files, prompter, &flags);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    EXPECT_EQ(win.windowTitle(), "POINT SUMMARY");
    QStringList items;
    for (QAction* a : win.menuBar()->actions()) {
        items << a->text();
    }
    EXPECT_EQ(items, (QStringList{"E&xit and Save", "&Cancel", "&Edit Line", "Change &Line"}));
    // The listing is exactly 30 text lines high.
    EXPECT_EQ(win.listing()->height(), 30 * win.listing()->lineHeight());
    EXPECT_GE(win.width(), 620);
    EXPECT_FALSE(flags.points);

    win.listing()->setFocus();
    QTest::keyClick(win.listing(), Qt::Key_Down);
    // Keypad plus and minus move the selection by one, like Down and Up: Down goes to 1, plus to
    // 2, and minus back to 1.
    QTest::keyClick(win.listing(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(win.behaviour().Selected(), 2u);
    QTest::keyClick(win.listing(), Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(win.behaviour().Selected(), 1u);
    // PageDown moves the top line by 29, keeping one line of the previous page in view.
    QTest::keyClick(win.listing(), Qt::Key_PageDown);
    EXPECT_EQ(win.behaviour().TopLine(), 29u);
    EXPECT_EQ(win.scrollBar()->value(), 29);
    // 212 is the scroll maximum, the last top line that still fills all 30 rows.
    win.scrollBar()->setValue(212);
    EXPECT_EQ(win.behaviour().TopLine(), 212u);
    EXPECT_EQ(win.scrollBar()->maximum(), 212);
    // The last line's point is under the bottom row.
    const QPoint bottom(5, 29 * win.listing()->lineHeight() + 2);
    EXPECT_EQ(win.listing()->itemAt(bottom), 239);
    QTest::mouseClick(win.listing(), Qt::LeftButton, {}, bottom);
    EXPECT_EQ(win.behaviour().Selected(), 239u);
}

TEST_F(PointsView, RepaintsOnlyTheLinesThatChange) {
    PointsWin win(ws, files, prompter, nullptr);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    // Waits for the first full paint of 30 lines, then flushes pending events so the counts below
    // start clean.
    ASSERT_TRUE(waitFor([&] { return win.listing()->paintedLines() >= 30; }));
    QApplication::processEvents();

    struct Case {
        const char* what;
        std::function<void()> act;
        long lines;
    };
    // A selection move repaints the old and new lines, a scroll repaints only the lines scrolled
    // into view, and PageDown brings in 29 new lines.
    const Case cases[] = {
        {"selection moves", [&] { QTest::keyClick(win.listing(), Qt::Key_Down); }, 2},
        {"scroll by one", [&] { win.scrollBar()->setValue(1); }, 1},
        {"scroll by five", [&] { win.scrollBar()->setValue(6); }, 5},
        {"page down", [&] { QTest::keyClick(win.listing(), Qt::Key_PageDown); }, 29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        win.listing()->resetPaintedLines();
        c.act();
        // Waiting for at least the expected count and then processing events lets any extra
        // repaint arrive before the exact check.
        ASSERT_TRUE(waitFor([&] { return win.listing()->paintedLines() >= c.lines; }));
        QApplication::processEvents();
        EXPECT_EQ(win.listing()->paintedLines(), c.lines);
    }
}

TEST_F(PointsView, OutputCodesFollowTheGeneralSettingsWhenTheListRegainsTheFocus) {
    ws.image.setCardTypeOfSlot(3, hardware::card::RelayOutput);
    ws.image.general().set(general::ControlCode, "123");
    ws.image.point(4).set(point::slot, 4);
    ws.image.point(4).set(point::pointType, points::type::StandardOutput);
    PointsWin win(ws, files, prompter, nullptr);
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    EXPECT_NE(win.behaviour().Lines()[6].find("ON Code: 1230051"), std::string::npos);
    ws.image.general().set(general::ControlCode, "456");
    // As when the general settings dialog closes and the list has the focus again.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(win.listing(), &focusIn);
    EXPECT_NE(win.behaviour().Lines()[6].find("ON Code: 4560051"), std::string::npos);
}

TEST_F(PointsView, AttachingAPointWritesBackOnExitAndSave) {
    PointsWin win(ws, files, prompter, &flags);
    win.show();
    std::vector<std::string> cards;
    // The hooks, in order, are for the card dialog, the port dialog and the point dialog; the card
    // hook keeps the list items so the test can check them.
    win.setDialogHooks(
        [&](points::SelectCardDialogBehaviour& d) {
            cards = d.Items();
            d.selection = 1;
            d.Ok();
        },
        [](points::SelectPortDialogBehaviour& d) {
            // Port item 5 ends up stored as port 4.
            d.selection = 5;
            d.Ok();
        },
        [](PointDialogKind kind, RecordRef rec, std::size_t index) {
            EXPECT_EQ(kind, PointDialogKind::Digital);
            EXPECT_EQ(index, 6u);
            rec.set(point::name, "PUMP FAIL");
            rec.set(point::disabled, 0);
            return PointDialogEnd{PointDialogResult::Accepted, false};
        });
    win.selectPoint(6);
    win.listing()->setFocus();
    // Return on an unused point starts the attach flow: card list, port list, then the digital
    // point dialog.
    QTest::keyClick(win.listing(), Qt::Key_Return);
    EXPECT_EQ(cards.at(1), "Slot 3   Digital In");
    // The listing already shows point 7 with its name while the image still holds type 0, because
    // nothing is stored until the save.
    EXPECT_EQ(win.behaviour().Lines()[8].substr(0, 30), "   7>  ON >PUMP FAIL        ^D");
    EXPECT_EQ(ws.image.point(6).get(point::pointType), 0);
    // Exit and Save copies the working list into the image, marks the data changed, sets
    // flags.points and hides the window.
    win.findChild<QAction*>("exitAndSave")->trigger();
    EXPECT_EQ(ws.image.point(6).get(point::pointType), points::type::Digital);
    EXPECT_EQ(ws.image.point(6).get(point::port), 4);
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_TRUE(flags.points);
    EXPECT_FALSE(win.isVisible());
}

TEST_F(PointsView, TheCloseBoxAndEscAreCancel) {
    // Point 0 becomes a VSWR point on slot 5, port 8 before the history starts, so that state
    // counts as the unchanged one.
    points::applyTypeDefaults(ws.image.point(0), points::type::Vswr, 8, ws.image);
    ws.image.point(0).set(point::slot, 5);
    ws.image.point(0).set(point::port, 8);
    ws.StartHistory();
    PointsWin win(ws, files, prompter, nullptr);
    win.show();
    win.setDialogHooks({}, {}, [](PointDialogKind, RecordRef rec, std::size_t) {
        rec.set(point::name, "VSWR");
        return PointDialogEnd{PointDialogResult::Accepted, false};
    });
    // The edit puts a new name in the working list, so each cancel below has something to discard.
    win.editLine();
    // One answer per cancel attempt: Escape and the first close keep the changes and leave the
    // window open, and the third answer discards them and closes.
    prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Keep, DiscardAnswer::Discard};
    QTest::keyClick(win.listing(), Qt::Key_Escape);
    EXPECT_TRUE(win.isVisible());
    EXPECT_FALSE(win.close());
    EXPECT_TRUE(win.isVisible());
    EXPECT_TRUE(win.close());
    EXPECT_EQ(prompter.discardSubjects, (std::vector<std::string>{"Points", "Points", "Points"}));
    // The discarded name never reaches the image.
    EXPECT_NE(ws.image.point(0).get(point::name), "VSWR            ");
    EXPECT_FALSE(ws.dataChanged());
}

TEST_F(PointsView, SelectionDialogsShowTheirListsAndWriteBack) {
    points::PointRecord rec{};
    auto ref = points::RefOf(rec);
    points::SelectCardDialogBehaviour cards(ref, ws.image);
    SelectCardDialog cardView(cards);
    cardView.show();
    EXPECT_EQ(cardView.windowTitle(), "CARD SELECTION");
    EXPECT_EQ(cardView.list()->count(), 5);
    // A point without a card opens closed, on the first fitted slot.
    EXPECT_EQ(cardView.list()->currentText(), "Slot 3   Digital In");
    QCoreApplication::processEvents();
    // After events are processed, the combo's popup list is still closed.
    EXPECT_FALSE(cardView.list()->view()->isVisible());
    // Index 2 is the slot 5 RF card, and accepting writes slot 5 into the record.
    cardView.list()->setCurrentIndex(2);
    cardView.accept();
    EXPECT_TRUE(cards.cardChosen());
    EXPECT_EQ(ref.get(point::slot), 5);

    // Inputs 2 and 6 hold different sensors: reading 10 is refused and the dialog stays.
    ws.image.port(4, 1).set(port::portMode, 6);
    points::SelectPortDialogBehaviour ports(ref, ws.image, hardware::card::RfInput, prompter);
    SelectPortDialog portView(ports);
    portView.show();
    EXPECT_EQ(portView.windowTitle(), "PORT SELECTION");
    EXPECT_EQ(portView.findChild<QLabel*>("caption")->text(), "SLOT 5 - RF INPUT CARD");
    // Input 10 is listed as disabled; choosing it shows one message and leaves the dialog open.
    EXPECT_EQ(portView.list()->itemText(10), "Input 10  disabled");
    portView.list()->setCurrentIndex(10);
    portView.accept();
    EXPECT_TRUE(portView.isVisible());
    EXPECT_EQ(
        prompter.texts(),
        std::vector<std::string>{std::string(points::SelectPortDialogBehaviour::kVswrNeedsZetron)});
    // Index 2 is Input 2, stored as the zero-based port 1.
    portView.list()->setCurrentIndex(2);
    portView.accept();
    EXPECT_FALSE(portView.isVisible());
    EXPECT_EQ(ref.get(point::pointType), points::type::ForwardPower);
    EXPECT_EQ(ref.get(point::port), 1);
}

// A new point attached with the keyboard alone: the card list's mnemonic and Return at once
// take the first fitted card; Return in the port list takes the first input no point uses.
TEST_F(PointsView, ReturnAndReturnAttachANewPointToTheFirstFreeInput) {
    points::PointRecords working{};
    // Point 8 (index 7) already uses slot 3, port 0.
    auto used = points::RefOf(working[7]);
    used.set(point::slot, 3);
    used.set(point::port, 0);
    used.set(point::pointType, points::type::Digital);
    points::PointRecord rec{};
    auto ref = points::RefOf(rec);

    points::SelectCardDialogBehaviour cards(ref, ws.image);
    SelectCardDialog cardView(cards);
    cardView.open();
    ASSERT_TRUE(test::activate(&cardView));
    // Alt+C focuses the card combo, and Return straight after accepts its current item, the first
    // fitted card.
    QTest::keyClick(&cardView, Qt::Key_C, Qt::AltModifier);  // "&Card"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(cardView.isVisible());
    ASSERT_TRUE(cards.cardChosen());
    EXPECT_EQ(ref.get(point::slot), 3);

    // Passing the working records lets the port list name the point that uses each input.
    points::SelectPortDialogBehaviour ports(ref, ws.image, cards.card(), prompter,
                                            points::PortUsers{working, 0});
    SelectPortDialog portView(ports);
    portView.open();
    ASSERT_TRUE(test::activate(&portView));
    EXPECT_EQ(portView.list()->itemText(1), "Input 1   Digital  - used by Point 8");
    // The list opens on the first input no point uses, with its popup closed, so Return accepts
    // it.
    EXPECT_EQ(portView.list()->currentText(), "Input 2   Digital");
    EXPECT_FALSE(portView.list()->view()->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(portView.isVisible());
    ASSERT_TRUE(ports.portChosen());
    // Input 2 is stored as the zero-based port 1, with the digital type.
    EXPECT_EQ(ref.get(point::port), 1);
    EXPECT_EQ(ref.get(point::pointType), points::type::Digital);
}

TEST_F(PointsView, AnalogDialogShowsItsLinesAndItsChangeButtonReassigns) {
    points::PointRecord rec{};
    auto ref = points::RefOf(rec);
    ref.set(point::slot, 5);
    ref.set(point::port, 0);
    points::applyTypeDefaults(ref, points::type::ForwardPower, 0, ws.image);
    {
        // Scoped so that both RF dialogs are destroyed before the plain analog case reuses the
        // same record.
        AnalogDialog view(ref, ws, files, prompter, 0);
        view.show();
        EXPECT_EQ(view.windowTitle(), "POINT 1  FORWARD RF POWER [Slot 5: Port 1]");
        EXPECT_EQ(view.findChild<QLabel*>("setpointLine")->text(), "Low setpoint: +025.0");
        EXPECT_EQ(view.findChild<QLabel*>("unitsLine")->text(), "Units: Watts ");
        // An RF power point has no Units button.
        EXPECT_EQ(view.findChild<QPushButton*>("units"), nullptr);
        // Calibrate opens the calibration dialog on the working entry (Enter on the focused
        // button does, rather than OK); Cancel leaves it, the keyboard back on the button.
        auto* calibrate = view.findChild<QPushButton*>("calibrate");
        calibrate->setFocus();
        QTest::keyClick(calibrate, Qt::Key_Return);
        EXPECT_TRUE(view.isVisible());
        auto* calib = view.findChild<CalibDialog*>();
        ASSERT_NE(calib, nullptr);
        EXPECT_EQ(calib->windowTitle(), "RF FORWARD POWER CALIBRATION");
        calib->reject();
        EXPECT_EQ(view.focusWidget(), calibrate);
        // Accepted, the keyboard moves on to OK, so that Enter does not calibrate again.
        QTest::keyClick(calibrate, Qt::Key_Return);
        calib = nullptr;
        // The rejected calibration dialog can still be a child, so the visible one is picked.
        for (auto* d : view.findChildren<CalibDialog*>()) {
            calib = d->isVisible() ? d : calib;
        }
        ASSERT_NE(calib, nullptr);
        calib->accept();  // the first OK shows the results, the second keeps them
        calib->accept();
        EXPECT_FALSE(calib->isVisible());
        // Once calibration is accepted, the focus rests on OK.
        EXPECT_EQ(view.focusWidget(), view.findChild<QPushButton*>("ok"));
        auto* change = view.findChild<QPushButton*>("change");
        ASSERT_NE(change, nullptr);
        EXPECT_EQ(change->text(), "Change to reflected");
        // What was typed goes with the change.
        view.findChild<QLineEdit*>("name")->setText("TX FWD");
        view.findChild<QCheckBox*>("enabled")->setChecked(true);
        view.findChild<QRadioButton*>("latched")->setChecked(true);
        // Change ends the dialog with done code 2, which is neither Accepted nor Rejected. It
        // reports Reassign, switches the record to reflected power and keeps the typed fields for
        // the reopened dialog.
        change->click();
        EXPECT_EQ(view.result(), 2);
        EXPECT_EQ(view.behaviour().result(), PointDialogResult::Reassign);
        EXPECT_EQ(ref.get(point::pointType), points::type::ReflectedPower);
        const auto end = points::EndOf(view.behaviour());
        ASSERT_TRUE(end.typed.has_value());
        EXPECT_EQ(*end.typed, (points::TypedFields{"TX FWD", true, 0, true, ""}));

        // The reopened dialog shows it instead of the record's.
        AnalogDialog reopened(ref, ws, files, prompter, 0);
        // Calling carry before show fills the fields from the carried values instead of from the
        // record.
        reopened.carry(*end.typed);
        reopened.show();
        EXPECT_EQ(reopened.windowTitle(), "POINT 1  REFLECTED RF POWER [Slot 5: Port 1]");
        EXPECT_EQ(reopened.findChild<QLineEdit*>("name")->text(), "TX FWD");
        EXPECT_TRUE(reopened.findChild<QCheckBox*>("enabled")->isChecked());
        EXPECT_TRUE(reopened.findChild<QRadioButton*>("latched")->isChecked());
        reopened.reject();
    }
    // A plain analog point keeps the units button and has no change button.
    ws.image.setCardTypeOfSlot(3, hardware::card::AnalogInput);
    ref.set(point::slot, 4);
    // Slot 4 now holds an analog card, and the point gets the plain analog defaults there.
    points::applyTypeDefaults(ref, points::type::Analog, 0, ws.image);
    AnalogDialog view(ref, ws, files, prompter, 0);
    view.show();
    EXPECT_NE(view.findChild<QPushButton*>("units"), nullptr);
    EXPECT_EQ(view.findChild<QPushButton*>("change"), nullptr);
    view.findChild<QLineEdit*>("name")->setText("LEVEL");
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // Accepting writes the name padded to 16 characters.
    EXPECT_EQ(ref.get(point::name), "LEVEL           ");
}

struct FrameWithPoints : test::FrameFixture<test::ScriptedPrompter> {
    void SetUp() override { openFrame(); }
};

TEST_F(FrameWithPoints, ThePointsWindowSwitchesTheOtherCommandsWhileOpen) {
    frame->commandAction(cmd::Points)->trigger();
    ASSERT_EQ(windows().size(), 1);
    EXPECT_EQ(windows()[0]->windowTitle(), "POINT SUMMARY");
    // While the points window is open, the commands that open, save, create or copy a database are
    // disabled, as are Points itself and Program.
    for (int id :
         {cmd::Open, cmd::Save, cmd::SaveAs, cmd::NewDatabase, cmd::DirectoryA, cmd::DirectoryA + 5,
          cmd::MainUnit, cmd::Expander2, cmd::CopyDirectory, cmd::Points, cmd::Program}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_FALSE(frame->toolbarButton(cmd::HardwareButton)->isEnabled());
    EXPECT_FALSE(frame->toolbarButton(cmd::Points)->isEnabled());
    // General, the group commands and Exit stay available.
    for (int id : {cmd::General, cmd::Group1, cmd::Group1 + 7, cmd::Exit}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    // Cancel with no changes closes the window without a discard question, and the switched
    // commands come back on.
    windows()[0]->widget()->findChild<QAction*>("cancel")->trigger();
    ASSERT_TRUE(waitFor([&] { return enabled(cmd::Points); }));
    for (int id : {cmd::Open, cmd::DirectoryA, cmd::MainUnit, cmd::CopyDirectory, cmd::Program}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    EXPECT_TRUE(waitFor([&] { return windows().isEmpty(); }));
    EXPECT_TRUE(prompter.discardSubjects.empty());
}

// Alt+E and Enter typed with nothing in between, in the dialog of a disabled point: the tick
// is in before Enter closes the dialog, so the point is stored enabled.
TEST_F(FrameWithPoints, AMnemonicThenEnterAtOnceKeepsTheTick) {
    ws.image.setCardTypeOfSlot(2, hardware::card::DigitalInput);
    RecordRef point = ws.image.point(0);
    point.set(point::slot, 3);
    point.set(point::port, 0);
    point.set(point::pointType, points::type::Digital);
    point.set(point::disabled, 1);
    frame->commandAction(cmd::Points)->trigger();
    ASSERT_EQ(windows().size(), 1);
    auto* win = qobject_cast<PointsWin*>(windows()[0]->widget());
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->behaviour().Selected(), 0u);
    bool answered = false;
    // The handler runs once the digital dialog goes modal inside editLine.
    test::onNextModal<DigitalDialog>([&](DigitalDialog* dialog) {
        ASSERT_TRUE(test::activate(dialog));
        // Alt+E ticks enabled and Return follows at once; the tick must be in the dialog before
        // Return accepts it.
        QTest::keyClick(dialog, Qt::Key_E, Qt::AltModifier);
        QTest::keyClick(dialog, Qt::Key_Return);
        answered = true;
    });
    // editLine returns only after the dialog closes, so answered is set by then.
    win->editLine();
    EXPECT_TRUE(answered);
    win->exitAndSave();
    // Saving stores the tick as disabled = 0.
    EXPECT_EQ(ws.image.point(0).get(point::disabled), 0);
}

TEST_F(FrameWithPoints, TheWindowsMenuKeysReachItInsideTheFrame) {
    frame->commandAction(cmd::Points)->trigger();
    ASSERT_EQ(windows().size(), 1);
    auto* win = qobject_cast<PointsWin*>(windows()[0]->widget());
    ASSERT_NE(win, nullptr);
    QApplication::setActiveWindow(frame.get());
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == frame.get(); }));
    win->listing()->setFocus();
    int changes = 0;
    // The card hook counts its calls and cancels, so no port or point hook is ever reached.
    win->setDialogHooks(
        [&](points::SelectCardDialogBehaviour& d) {
            ++changes;
            d.Cancel();
        },
        {}, {});
    // "Change &Line" and "&Edit Line" (rather than the frame's "G&eneral") of an unused point
    // both start with the card list.
    QTest::keyClick(win->listing(), Qt::Key_L, Qt::AltModifier);
    QTest::keyClick(win->listing(), Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(changes, 2);
    // Both attaches were cancelled, so Exit and Save closes the window without changing the data,
    // and Points is enabled again.
    QTest::keyClick(win->listing(), Qt::Key_X, Qt::AltModifier);  // "E&xit and Save"
    EXPECT_TRUE(waitFor([&] { return windows().isEmpty() && enabled(cmd::Points); }));
    EXPECT_FALSE(ws.dataChanged());
}

}  // namespace
}  // namespace vyl::qt
