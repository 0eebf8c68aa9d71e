/*
 * Tests the General, Shift, Data Port and Group settings dialogs. Each must show what the
 * workspace image stores, write edits back on OK, and refuse or warn on bad input while keeping
 * the offending field selected. A fixture builds a workspace from created defaults and starts its
 * change history, so dataChanged() reports only what a dialog wrote. Controls are found by object
 * name and driven with simulated clicks and keystrokes, while a scripted prompter records each
 * message and supplies answers. The Shift and Data Port dialogs open from General, and their edits
 * reach the image only when General is accepted.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Fakes.h"
#include "FrameFixture.h"
#include "Mnemonics.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "settings/GeneralDialog.h"
#include "settings/GroupDialog.h"
#include "settings/PLCDialog.h"
#include "settings/ShiftDialog.h"
#include "shell/MainFrame.h"
#include "shell/RadioFocus.h"

namespace vyl::qt {
namespace {

// Looks a widget up by object name and records a failure that names it when it is missing; the
// pointer is returned as found, null included.
template <class T>
T* child(QObject* parent, const char* name) {
    auto* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Clicks the named push button with the left mouse button.
void click(QObject* parent, const char* name) {
    QTest::mouseClick(child<QPushButton>(parent, name), Qt::LeftButton);
}

// Each test gets a fresh workspace and a prompter whose answers it may script.
struct SettingsDialogs : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;

    SettingsDialogs() {
        { CreateData create(ws.image); }
        ws.StartHistory();
    }
    QString text(QObject* dialog, const char* name) {
        return child<QLineEdit>(dialog, name)->text();
    }
    // Selecting all first makes the typed text replace the field's contents; typing key by key
    // applies maxLength as it would for a user.
    void type(QObject* dialog, const char* name, const QString& value) {
        auto* edit = child<QLineEdit>(dialog, name);
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }
};

TEST_F(SettingsDialogs, GeneralShowsTheStoredSettingsAndOkWritesThemBack) {
    auto gen = ws.image.general();
    gen.set(general::SiteName, "NORTH PUMP");
    // The access code is stored in the image's own form and shown as 0A; the test never types in
    // that field, so OK writes ":=" back unchanged.
    gen.set(general::AccessCode, ":=");
    gen.set(general::SecurityLevel, 1);
    gen.set(general::RingsBeforeAnswer, 0);
    gen.set(general::PrinterBaudIndex, 4);

    GeneralDialog dialog(ws, prompter);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "GENERAL");
    EXPECT_EQ(text(&dialog, "siteName"), "NORTH PUMP");
    // These shown values come from the created defaults, not from the settings above.
    EXPECT_EQ(text(&dialog, "tempAckTime"), "60");
    EXPECT_EQ(child<QLineEdit>(&dialog, "tempAckTime")->maxLength(), 7);
    EXPECT_EQ(text(&dialog, "accessCode"), "0A");
    EXPECT_EQ(text(&dialog, "radioWarmup"), "125");
    EXPECT_EQ(text(&dialog, "controlCode"), "868");
    EXPECT_EQ(text(&dialog, "tapPassword"), "RK7");
    EXPECT_TRUE(child<QRadioButton>(&dialog, "security1")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "busyLow")->isChecked());
    // A stored RingsBeforeAnswer of 0 shows as Never, the first of nine choices.
    EXPECT_EQ(child<QComboBox>(&dialog, "rings")->currentText(), "Never");
    EXPECT_EQ(child<QComboBox>(&dialog, "rings")->count(), 9);
    EXPECT_EQ(child<QComboBox>(&dialog, "printerBaud")->currentText(), "4800");
    EXPECT_TRUE(child<QCheckBox>(&dialog, "dialToneDetect")->isChecked());
    // Tone dialling is the inverse of PulseDialling: clicking it below unchecks it and stores 1.
    EXPECT_TRUE(child<QCheckBox>(&dialog, "toneDialling")->isChecked());

    type(&dialog, "siteName", "SOUTH");
    type(&dialog, "tempAckTime", "200");
    type(&dialog, "radioWarmup", "250");
    child<QRadioButton>(&dialog, "busyHigh")->click();
    child<QComboBox>(&dialog, "rings")->setCurrentIndex(3);
    child<QCheckBox>(&dialog, "toneDialling")->click();
    click(&dialog, "ok");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(ws.dataChanged());
    // The site name is stored padded to 16 characters: five letters and eleven spaces.
    EXPECT_EQ(gen.get(general::SiteName), "SOUTH           ");
    EXPECT_EQ(gen.get(general::TempAckTime), 200);
    // The warm-up is typed as 250 and stored as 10, so the image holds a different number from the
    // one the field shows.
    EXPECT_EQ(gen.get(general::RadioWarmup), 10);
    EXPECT_EQ(gen.get(general::SquelchPolarity), 1);
    // Combo index 3 is stored as 4.
    EXPECT_EQ(gen.get(general::RingsBeforeAnswer), 4);
    EXPECT_EQ(gen.get(general::PulseDialling), 1);
    EXPECT_EQ(gen.get(general::AccessCode), ":=");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SettingsDialogs, GeneralErrorKeepsTheDialogOpenOnTheField) {
    // A copy of the image lets the test check that a refused OK wrote nothing.
    const ConfigImage before = ws.image;
    GeneralDialog dialog(ws, prompter);
    dialog.open();
    // Two digits are too short for a control code; the refusal keeps the dialog open and selects
    // the field's text so the next typing replaces it.
    type(&dialog, "controlCode", "12");
    click(&dialog, "ok");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{std::string(GeneralDialogBehaviour::kControlCodeTooShort)});
    EXPECT_EQ(child<QLineEdit>(&dialog, "controlCode")->selectedText(), "12");

    // An empty control code offered the default: Yes puts it into the field.
    prompter.answers = {Answer::Yes};
    child<QLineEdit>(&dialog, "controlCode")->clear();
    type(&dialog, "tapPassword", "TWELVE CHARS");
    click(&dialog, "ok");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(&dialog, "controlCode"), "574");
    EXPECT_EQ(child<QLineEdit>(&dialog, "tapPassword")->selectedText(), "TWELVE CHARS");
    EXPECT_EQ(ws.image, before);

    // Cancel with edits asks, and Yes discards them.
    prompter.discardAnswers = {DiscardAnswer::Discard};
    click(&dialog, "cancel");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(prompter.discardSubjects, std::vector<std::string>{"General"});
    EXPECT_EQ(ws.image, before);
    EXPECT_FALSE(ws.dataChanged());
}

TEST_F(SettingsDialogs, GeneralTabReachesEveryControlWhicheverRadioButtonsAreChecked) {
    // RadioFocus filters events for the whole application, so it is removed at the end of the
    // test.
    RadioFocus radioFocus;
    qApp->installEventFilter(&radioFocus);
    // Level 2 and a squelch polarity of 0 decide which button is checked in each of those groups,
    // and so where Tab stops.
    ws.image.general().set(general::SecurityLevel, 2);
    ws.image.general().set(general::SquelchPolarity, 0);
    GeneralDialog dialog(ws, prompter);
    dialog.show();
    ASSERT_TRUE(test::activate(&dialog));
    child<QLineEdit>(&dialog, "tapPassword")->setFocus(Qt::TabFocusReason);

    // Presses Tab, or Shift with Backtab, seven times from the current focus and records each
    // focused widget's name; a radio group takes one stop, on its checked button.
    auto walk = [&](Qt::Key key) {
        std::vector<std::string> names;
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            names.push_back(QApplication::focusWidget()->objectName().toStdString());
        }
        return names;
    };
    EXPECT_EQ(walk(Qt::Key_Tab),
              (std::vector<std::string>{"security2", "busyLow", "printerEnabled", "printerBaud",
                                        "dialToneDetect", "toneDialling", "announceNewOnly"}));
    // Backtab retraces the same stops and arrives back at the tap password on the seventh press.
    EXPECT_EQ(walk(Qt::Key_Backtab),
              (std::vector<std::string>{"toneDialling", "dialToneDetect", "printerBaud",
                                        "printerEnabled", "busyLow", "security2", "tapPassword"}));

    // The Data Port dialog's two groups: one stop each, on the checked button.
    click(&dialog, "dataPort");
    auto* port = dialog.findChild<PLCDialog*>();
    ASSERT_NE(port, nullptr);
    ASSERT_TRUE(test::activate(port));
    // From the slave address, four Tabs pass the two combo boxes and then make one stop in each
    // radio group.
    child<QLineEdit>(port, "slaveAddress")->setFocus(Qt::TabFocusReason);
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        names.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"baud", "bits", "stop1", "parityEven"}));
    port->reject();
    // The filter is removed before General is closed.
    qApp->removeEventFilter(&radioFocus);
    dialog.reject();
}

TEST_F(SettingsDialogs, ShiftDialogFromGeneralShowsAndWritesTheSchedule) {
    // get() gives the bytes inside the image, not a copy: the three set here appear in the dialog,
    // and shifts[9] to shifts[11] read after OK show what General stored. Shift n uses bytes
    // 3(n-1) to 3(n-1)+2.
    auto shifts = ws.image.general().get(general::Shifts);
    shifts[6] = 0x41;  // shift 3: Monday and Sunday, 12:30
    shifts[7] = 0x12;
    shifts[8] = 0x30;
    // The change code is stored in the image's own form and shown as "10".
    ws.image.general().set(general::ShiftChangeCode, "1:");
    // Restarting the history makes these direct edits part of the starting point, so dataChanged()
    // reflects only the dialogs.
    ws.StartHistory();

    GeneralDialog general(ws, prompter);
    general.open();
    click(&general, "shifts");
    auto* dialog = general.findChild<ShiftDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "SHIFT CHANGE CONTROL");
    EXPECT_EQ(text(dialog, "shiftChangeCode"), "10");
    auto* shift3 = child<QGroupBox>(dialog, "shift3");
    EXPECT_EQ(shift3->title(), "Shift &3");
    EXPECT_EQ(child<QComboBox>(shift3, "hour")->currentText(), "12");
    EXPECT_EQ(child<QComboBox>(shift3, "minute")->currentText(), "30");
    EXPECT_TRUE(child<QCheckBox>(shift3, "MON")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(shift3, "TUE")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(shift3, "SUN")->isChecked());

    auto* shift4 = child<QGroupBox>(dialog, "shift4");
    // Hour index 23 and minute index 3 are stored as 0x23 and 0x45, and SAT plus SUN as 0x60, in
    // the same layout as shift 3's bytes.
    child<QComboBox>(shift4, "hour")->setCurrentIndex(23);
    child<QComboBox>(shift4, "minute")->setCurrentIndex(3);
    child<QCheckBox>(shift4, "SAT")->click();
    child<QCheckBox>(shift4, "SUN")->click();
    type(dialog, "shiftChangeCode", "*#");
    click(dialog, "ok");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(ws.dataChanged());  // not before the General dialog is accepted

    click(&general, "ok");
    EXPECT_FALSE(general.isVisible());
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_EQ(shifts[9], 0x60);
    EXPECT_EQ(shifts[10], 0x23);
    EXPECT_EQ(shifts[11], 0x45);
    EXPECT_EQ(ws.image.general().get(general::ShiftChangeCode), ";<");
}

// After Shifts or Data Port the keyboard is on OK when the sub-dialog was accepted, so that
// Enter means OK, and back on the button when it was cancelled.
TEST_F(SettingsDialogs, EnterAfterShiftsOrDataPortMeansOk) {
    GeneralDialog general(ws, prompter);
    general.open();
    ASSERT_TRUE(test::activate(&general));
    auto* dataPort = child<QPushButton>(&general, "dataPort");
    // Return on a focused push button presses it.
    dataPort->setFocus();
    QTest::keyClick(dataPort, Qt::Key_Return);
    auto* port = general.findChild<PLCDialog*>();
    ASSERT_NE(port, nullptr);
    port->reject();
    EXPECT_EQ(general.focusWidget(), dataPort);

    auto* shiftsButton = child<QPushButton>(&general, "shifts");
    shiftsButton->setFocus();
    QTest::keyClick(shiftsButton, Qt::Key_Return);
    auto* shifts = general.findChild<ShiftDialog*>();
    ASSERT_NE(shifts, nullptr);
    click(shifts, "ok");
    // Accepting Shifts moved focus to OK, so Return on the focused widget below accepts General.
    EXPECT_EQ(general.focusWidget(), child<QPushButton>(&general, "ok"));
    // General must be the active window for QApplication::focusWidget() to return its OK button.
    ASSERT_TRUE(test::activate(&general));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(general.isVisible());
    EXPECT_EQ(general.result(), QDialog::Accepted);
}

TEST_F(SettingsDialogs, DataPortDialogFromGeneralShowsAndWritesTheSettings) {
    GeneralDialog general(ws, prompter);
    general.open();
    click(&general, "dataPort");
    auto* dialog = general.findChild<PLCDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "DATA PORT SETTINGS");
    EXPECT_EQ(text(dialog, "slaveAddress"), "1");
    EXPECT_EQ(child<QComboBox>(dialog, "baud")->currentText(), "9600");
    EXPECT_EQ(child<QComboBox>(dialog, "bits")->currentText(), "8");
    EXPECT_TRUE(child<QRadioButton>(dialog, "stop1")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "parityEven")->isChecked());

    // 256 is refused as too large; the dialog stays open with the entry selected.
    type(dialog, "slaveAddress", "256");
    click(dialog, "ok");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{std::string(PLCDialogBehaviour::kAddressTooLarge)});
    EXPECT_EQ(child<QLineEdit>(dialog, "slaveAddress")->selectedText(), "256");

    type(dialog, "slaveAddress", "42");
    // The word-length, stop-bit and parity choices come back as the single SlaveFormat value 0xE6,
    // while the baud choice is stored as its index, 1.
    child<QComboBox>(dialog, "bits")->setCurrentIndex(2);
    child<QComboBox>(dialog, "baud")->setCurrentIndex(1);
    child<QRadioButton>(dialog, "stop2")->click();
    child<QRadioButton>(dialog, "parityOdd")->click();
    click(dialog, "ok");
    EXPECT_FALSE(dialog->isVisible());
    // Accepting General writes the port settings into the image, where they are read back.
    click(&general, "ok");
    auto gen = ws.image.general();
    EXPECT_EQ(gen.get(general::SlaveAddress), 42);
    EXPECT_EQ(gen.get(general::SlaveFormat), 0xE6);
    EXPECT_EQ(gen.get(general::SlaveBaudIndex), 1);
}

TEST_F(SettingsDialogs, EveryMnemonicIsItsOwnAndFieldsTakeWhatIsRead) {
    GeneralDialog general(ws, prompter);
    general.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&general));
    // Each dialog is expected to give an empty list from sharedMnemonics.
    EXPECT_EQ(test::sharedMnemonics(&general), QStringList());
    QTest::keyClick(&general, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(general.focusWidget(), child<QLineEdit>(&general, "tapPassword"));
    // maxLength limits how many characters can be typed.
    EXPECT_EQ(child<QLineEdit>(&general, "radioWarmup")->maxLength(), 6);

    click(&general, "shifts");
    auto* shifts = general.findChild<ShiftDialog*>();
    ASSERT_NE(shifts, nullptr);
    EXPECT_EQ(test::sharedMnemonics(shifts), QStringList());
    EXPECT_EQ(child<QLineEdit>(shifts, "shiftChangeCode")->maxLength(), 9);
    QTest::keyClick(shifts, Qt::Key_Escape);
    EXPECT_FALSE(shifts->isVisible());

    click(&general, "dataPort");
    auto* dataPort = general.findChild<PLCDialog*>();
    ASSERT_NE(dataPort, nullptr);
    // The offscreen platform may hand the activation back to General after the Shift dialog.
    dataPort->activateWindow();
    ASSERT_TRUE(test::waitFor([&] { return QApplication::activeWindow() == dataPort; }));
    EXPECT_EQ(test::sharedMnemonics(dataPort), QStringList());
    EXPECT_EQ(child<QLineEdit>(dataPort, "slaveAddress")->maxLength(), 9);
    QTest::keyClick(dataPort, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(dataPort->focusWidget(), child<QComboBox>(dataPort, "bits"));
    QTest::keyClick(dataPort, Qt::Key_Escape);

    // Group index 0 is the first group; Alt+L goes to its long timer.
    GroupDialog group(ws, prompter, 0);
    group.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
    EXPECT_EQ(test::sharedMnemonics(&group), QStringList());
    QTest::keyClick(&group, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(group.focusWidget(), child<QLineEdit>(&group, "longTimer"));
}

TEST_F(SettingsDialogs, GroupShowsTheStoredGroupAndOkWritesItBack) {
    // rec writes through to group index 2, the third group, so the dialog title is GROUP 3.
    auto rec = ws.image.group(2);
    rec.set(group::GroupName, "BOILERS");
    rec.set(group::AckCode, "12");
    rec.set(group::AutoAck, 1);
    // A ShiftDirectory of 4 for shift 2 shows as directory E; choosing F for shift 4 below stores
    // 5.
    rec.get(group::ShiftDirectory)[1] = 4;

    GroupDialog dialog(ws, prompter, 2);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "GROUP 3");
    EXPECT_EQ(text(&dialog, "groupName"), "BOILERS");
    EXPECT_EQ(text(&dialog, "ackCode"), "12");
    EXPECT_EQ(text(&dialog, "interrogateCode"), "");
    EXPECT_EQ(text(&dialog, "shortTimer"), "4");
    EXPECT_EQ(text(&dialog, "shortCycles"), "5");
    EXPECT_EQ(text(&dialog, "longTimer"), "30");
    // The short cycles field takes one digit and the short timer three.
    EXPECT_EQ(child<QLineEdit>(&dialog, "shortCycles")->maxLength(), 1);
    EXPECT_EQ(child<QLineEdit>(&dialog, "shortTimer")->maxLength(), 3);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "autoAck")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(&dialog, "groupEnabled")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "shift2dirE")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "shift1dirA")->isChecked());

    // Codes the unit cannot tell apart are refused, on the acknowledge code.
    type(&dialog, "ackCode", "12a");
    type(&dialog, "interrogateCode", "12A");
    click(&dialog, "ok");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{std::string(GroupDialogBehaviour::kCodesEqual)});
    EXPECT_EQ(child<QLineEdit>(&dialog, "ackCode")->selectedText(), "12a");

    type(&dialog, "interrogateCode", "*0#");
    type(&dialog, "longTimer", "255");
    child<QCheckBox>(&dialog, "groupEnabled")->click();
    child<QRadioButton>(&dialog, "shift4dirF")->click();
    click(&dialog, "ok");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(ws.dataChanged());
    // The codes are written in the image's own form, not as typed.
    EXPECT_EQ(rec.get(group::AckCode), "12=");
    EXPECT_EQ(rec.get(group::InterrogateCode), ";:<");
    EXPECT_EQ(rec.get(group::LongTimer), 255);
    EXPECT_EQ(rec.get(group::GroupEnabled), 1);
    EXPECT_EQ(rec.get(group::ShiftDirectory)[3], 5);
    // Shift 2's directory is untouched by the change to shift 4.
    EXPECT_EQ(rec.get(group::ShiftDirectory)[1], 4);
}

// The name fields hold 16 characters: more typed or pasted is cut there and then, and OK
// says so in the field's own words. Each fixed-length field is wide enough to show all of
// its characters, the warm-up says its steps in its tip, and OK tells of a value between
// steps and of a timer that loading replaces.
TEST_F(SettingsDialogs, FieldsSayWhatTheyHoldAndOkTellsOfValuesStoredOtherwise) {
    GeneralDialog general(ws, prompter);
    general.show();
    ASSERT_TRUE(test::activate(&general));
    auto* site = child<QLineEdit>(&general, "siteName");
    // Sixteen W's, a wide letter, check that a full name shows without scrolling.
    const QString sixteen(16, QChar('W'));
    const QFontMetrics fm(site->font());
    EXPECT_GT(site->width(), fm.horizontalAdvance(sixteen));
    site->setFocus();
    site->setText(sixteen);
    site->setCursorPosition(16);
    // All sixteen in view: the text has not scrolled out at the left.
    const QRect cursor = site->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_GE(cursor.right(), fm.horizontalAdvance(sixteen));
    EXPECT_LE(cursor.right(), site->width());
    struct Edit {
        const char* name;
        int length;
    };
    // The access code must have room for 7 wide characters, and the tap password for 11.
    for (const Edit& e : {Edit{"accessCode", 7}, Edit{"tapPassword", 11}}) {
        EXPECT_GE(child<QLineEdit>(&general, e.name)->width(),
                  fm.horizontalAdvance(QString(e.length, QChar('W'))))
            << e.name;
    }
    EXPECT_EQ(child<QLineEdit>(&general, "radioWarmup")->toolTip().toStdString(),
              GeneralDialogBehaviour::kWarmupStepsTip);

    // Twenty characters are typed, but the field keeps only the first sixteen.
    type(&general, "siteName", "SOUTH PUMP STATION 3");
    EXPECT_EQ(site->text(), "SOUTH PUMP STATI");
    site->setCursorPosition(5);
    QTest::keyClicks(site, "X");  // a full field takes no more
    EXPECT_EQ(site->text(), "SOUTH PUMP STATI");
    // 260 is not a warm-up step: OK warns but still closes and stores 10, the same as 250 did
    // earlier.
    type(&general, "radioWarmup", "260");
    click(&general, "ok");
    EXPECT_FALSE(general.isVisible());
    // Both notices are shown in order and need no answer.
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{std::string(GeneralDialogBehaviour::kSiteNameTruncated),
                                        GeneralDialogBehaviour::WarmupNotAStep(260)}));
    EXPECT_EQ(ws.image.general().get(general::SiteName), "SOUTH PUMP STATI");
    EXPECT_EQ(ws.image.general().get(general::RadioWarmup), 10);

    // Pasted text is cut the same way.
    prompter.shown.clear();
    GroupDialog group(ws, prompter, 0);
    group.show();
    ASSERT_TRUE(test::activate(&group));
    auto* name = child<QLineEdit>(&group, "groupName");
    name->setFocus();
    name->clear();
    // insert() acts as a paste: 25 characters are cut to the first 16.
    name->insert("NORTH BOILER HOUSE ROOM 2");
    EXPECT_EQ(name->text(), "NORTH BOILER HOU");
    // A long timer of 0 brings a question, not just a notice.
    type(&group, "longTimer", "0");
    prompter.answers = {Answer::No};
    click(&group, "ok");
    // Told of the cut name, asked about the timer: No keeps the dialog on the field.
    EXPECT_TRUE(group.isVisible());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{
                  std::string(GroupDialogBehaviour::kGroupNameTruncated),
                  "When the database is loaded again, Long Timer 0 becomes 30 - Continue?"}));
    EXPECT_EQ(group.focusWidget(), child<QLineEdit>(&group, "longTimer"));
    EXPECT_EQ(child<QLineEdit>(&group, "longTimer")->selectedText(), "0");
    // The refused OK wrote nothing, so the group still holds 30.
    EXPECT_EQ(ws.image.group(0).get(group::LongTimer), 30);
    // The name was told of once; Yes now stores the timer as typed.
    prompter.shown.clear();
    prompter.answers = {Answer::Yes};
    click(&group, "ok");
    EXPECT_FALSE(group.isVisible());
    // Only the timer question is asked this time.
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(ws.image.group(0).get(group::LongTimer), 0);
    EXPECT_EQ(ws.image.group(0).get(group::GroupName), "NORTH BOILER HOU");
}

TEST_F(SettingsDialogs, FrameCommandsOpenTheEditors) {
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    // A 16-byte VYL.cfg of zeros and a VYL.dat holding the image bytes give the frame files to
    // start from.
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    files.files["VYL.dat"].assign(ws.image.fileBytes().begin(), ws.image.fileBytes().end());
    MainFrame frame(FrameServices{ws, prompter, chooser, files, clock, 0});
    frame.show();

    frame.commandAction(cmd::General)->trigger();
    auto* general = frame.findChild<GeneralDialog*>();
    ASSERT_NE(general, nullptr);
    EXPECT_TRUE(general->isVisible());
    EXPECT_TRUE(general->isModal());
    click(general, "cancel");
    // Lets the cancelled dialog finish closing before the next command.
    QApplication::processEvents();

    // The group commands are numbered one after another, so Group1 + 4 opens group index 4, titled
    // GROUP 5.
    frame.commandAction(cmd::Group1 + 4)->trigger();
    auto* group = frame.findChild<GroupDialog*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->windowTitle(), "GROUP 5");
    type(group, "groupName", "TANKS");
    click(group, "ok");
    // Padded to 16 characters, five letters and eleven spaces; an accepted dialog asks no discard
    // question.
    EXPECT_EQ(ws.image.group(4).get(group::GroupName), "TANKS           ");
    EXPECT_TRUE(prompter.discardSubjects.empty());
}

}  // namespace
}  // namespace vyl::qt
