/*
 * Drives the point edit dialogs through real widgets with QTest and checks both what they show and
 * what OK writes into a point record. The fixture holds a freshly created configuration image with
 * a digital card in slot 3 and a relay card in slot 5. It also holds a scripted prompter that
 * records messages instead of showing them, and one record-sized byte buffer. Every RecordRef that
 * rec() returns views that buffer, so the dialog and the assertions see the same bytes. Helpers
 * find widgets by object name, click buttons and replace a line edit's text. Each test builds a
 * dialog over the buffer, opens it and edits its widgets, then checks the buffer, the dialog
 * result and the prompter.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Fakes.h"
#include "FrameFixture.h"
#include "WaitFor.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/OutputPointDialog.h"
#include "points/PointDialogs.h"
#include "points/PointTypes.h"
#include "points/UnitDialog.h"

namespace vyl::qt {
namespace {

namespace type = points::type;

// Looks up a descendant of type T by object name and records a non-fatal failure naming the widget
// when nothing matches.
template <class T>
T* child(QObject* parent, const char* name) {
    auto* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Presses the named push button with a left mouse click, so the button's own clicked handling runs
// as it would for a user.
void click(QObject* parent, const char* name) {
    QTest::mouseClick(child<QPushButton>(parent, name), Qt::LeftButton);
}

struct PointDialogsView : testing::Test {
    ConfigImage image;
    test::ScriptedPrompter prompter;
    // The point record under test; because every rec() views these bytes, a whole-array comparison
    // shows whether a dialog wrote anything.
    std::array<std::uint8_t, point::kRecordSize> work{};

    PointDialogsView() {
        // Card types are set by zero-based slot index, so index 2 is the card that titles show as
        // slot 3, and index 4 is slot 5.
        CreateData create(image);
        image.setCardTypeOfSlot(2, hardware::card::DigitalInput);
        image.setCardTypeOfSlot(4, hardware::card::RelayOutput);
        work.fill(0);
    }
    RecordRef rec() { return RecordRef(std::span<std::uint8_t>(work)); }
    // Gives the record a type, slot and port, a fixed name, and group bit 1, which the dialogs
    // show as group 2.
    void place(std::uint8_t t, std::uint8_t slot, std::uint8_t port) {
        rec().set(point::pointType, t);
        rec().set(point::slot, slot);
        rec().set(point::port, port);
        rec().set(point::name, "PUMP FAIL");
        rec().set(point::groupMask, 0x02);
    }
    // Selecting all first makes the typed keys replace the field's text instead of adding to it.
    void type(QObject* dialog, const char* name, const QString& value) {
        auto* edit = child<QLineEdit>(dialog, name);
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }
};

TEST_F(PointDialogsView, DigitalShowsThePointAndOkWritesItBack) {
    place(type::Digital, 3, 4);
    rec().set(point::dtmfTag, "12=<");
    rec().set(point::latched, 1);
    // The last argument is the zero-based point index: 6 appears as POINT 7, and the stored port 4
    // appears as Port 5.
    DigitalDialog dialog(rec(), image, prompter, 6);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "POINT 7  DIGITAL [Slot 3: Port 5]");
    EXPECT_EQ(child<QLineEdit>(&dialog, "name")->text(), "PUMP FAIL");
    EXPECT_EQ(child<QLineEdit>(&dialog, "name")->maxLength(), 16);
    EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(&dialog, "name"));
    // Mask 0x02 has only bit 1 set, which is the second of the eight groups and reads "2".
    EXPECT_EQ(child<QComboBox>(&dialog, "group")->currentText(), "2");
    EXPECT_EQ(child<QComboBox>(&dialog, "group")->count(), 8);
    EXPECT_TRUE(child<QCheckBox>(&dialog, "enabled")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&dialog, "latched")->isChecked());
    // The tag text shown differs from the bytes set in the record, because the dialog translates
    // the stored form for display; the edit allows at most 7 characters.
    EXPECT_EQ(child<QLineEdit>(&dialog, "dtmfTag")->text(), "12A#");
    EXPECT_EQ(child<QLineEdit>(&dialog, "dtmfTag")->maxLength(), 7);
    // A digital point has no units line.
    EXPECT_EQ(dialog.findChild<QLabel*>("unitsLine"), nullptr);
    // The dialog is made at least as wide as its title in its own font, so the whole title fits.
    EXPECT_GE(dialog.minimumWidth(), dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()));

    // Tab follows the layout from the name down to the tag.
    std::vector<std::string> order;
    // Five Tab presses from the name visit every field before OK, in layout order.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        order.push_back(dialog.focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"group", "enabled", "momentary", "latched", "dtmfTag"}));
    // Moves the focus back to the name after the Tab walk, before the edits begin.
    child<QLineEdit>(&dialog, "name")->setFocus();

    type(&dialog, "name", "GATE");
    // Index 7 is the last of the eight groups, so OK stores mask 1 << 7 = 0x80.
    child<QComboBox>(&dialog, "group")->setCurrentIndex(7);
    // Unticking enabled stores disabled = 1, and choosing momentary stores latched = 0.
    child<QCheckBox>(&dialog, "enabled")->click();
    child<QRadioButton>(&dialog, "momentary")->click();
    // Lower case is accepted here; on OK the typed tag is translated back into the record's stored
    // form.
    type(&dialog, "dtmfTag", "9*b");
    click(&dialog, "ok");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Names are stored padded with spaces to the 16 characters the edit allows.
    EXPECT_EQ(rec().get(point::name), "GATE            ");
    EXPECT_EQ(rec().get(point::groupMask), 0x80);
    EXPECT_EQ(rec().get(point::disabled), 1);
    EXPECT_EQ(rec().get(point::latched), 0);
    EXPECT_EQ(rec().get(point::dtmfTag), "9;>");
    // A valid OK shows no message.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(PointDialogsView, RefusedTagFocusesTheTagAndEscapeCancels) {
    place(type::Digital, 3, 0);
    // Snapshot of the record bytes, used later to prove that the cancel leaves every byte as it
    // was.
    const auto before = work;
    DigitalDialog dialog(rec(), image, prompter, 0);
    dialog.open();
    type(&dialog, "dtmfTag", "12E");
    // The tag check refuses "12E", so OK shows one message and keeps the dialog open. It also
    // gives the focus back to the tag with its text selected, so typing replaces it.
    click(&dialog, "ok");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The DTMF Tag contains an invalid digit."});
    EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(&dialog, "dtmfTag"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "dtmfTag")->selectedText(), "12E");

    // Escape rejects; the failed OK wrote nothing, and no discard question is asked.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(work, before);
    EXPECT_TRUE(prompter.discardSubjects.empty());
}

TEST_F(PointDialogsView, TotalizerFormatAndUnitsDialog) {
    place(type::Totalizer, 3, 2);
    rec().set(point::decimalCode, 1);
    // decimalCode 1 reads as the format "XXXX.Y"; no unit codes are set yet, so the units line
    // reads "Units: None".
    TotalDialog dialog(rec(), image, prompter, 1);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "POINT 2  TOTALIZER [Slot 3: Port 3]");
    // A totalizer has neither a DTMF tag nor the momentary and latched choice.
    EXPECT_EQ(dialog.findChild<QLineEdit*>("dtmfTag"), nullptr);
    EXPECT_EQ(dialog.findChild<QRadioButton*>("latched"), nullptr);
    EXPECT_EQ(child<QComboBox>(&dialog, "format")->currentText(), "XXXX.Y");
    EXPECT_EQ(child<QLabel>(&dialog, "unitsLine")->text(), "Units: None");

    // The units dialog opens as a child of the point dialog with the focus on prefix, and its
    // preview is rebuilt from the three combos after each change.
    click(&dialog, "units");
    auto* units = dialog.findChild<UnitDialog*>();
    ASSERT_NE(units, nullptr);
    EXPECT_TRUE(units->isVisible());
    EXPECT_EQ(units->windowTitle(), "SPOKEN UNITS");
    EXPECT_EQ(units->focusWidget(), child<QComboBox>(units, "prefix"));
    EXPECT_EQ(child<QComboBox>(units, "unit")->count(), 19);
    EXPECT_EQ(child<QLabel>(units, "preview")->text(), "UNITS: ");
    // Prefix index 5 reads KILO and suffix index 2 adds PER HOUR; OK later stores these same
    // indexes as unitPrefix and unitRate, with WATTS stored as unit code 16.
    child<QComboBox>(units, "prefix")->setCurrentIndex(5);
    child<QComboBox>(units, "unit")->setCurrentText("WATTS");
    EXPECT_EQ(child<QLabel>(units, "preview")->text(), "UNITS: KILO WATTS ");
    child<QComboBox>(units, "suffix")->setCurrentIndex(2);
    EXPECT_EQ(child<QLabel>(units, "preview")->text(), "UNITS: KILO WATTS PER HOUR ");
    click(units, "ok");
    // After its OK the units dialog leaves the child list only once the event loop runs, hence the
    // wait. The point dialog's units line then shows the chosen codes in mixed case.
    EXPECT_TRUE(test::waitFor([&] { return dialog.findChild<UnitDialog*>() == nullptr; }));
    EXPECT_EQ(child<QLabel>(&dialog, "unitsLine")->text(), "Units: Kilo Watts per Hour ");
    EXPECT_EQ(rec().get(point::unitCode), 0) << "only the dialog's OK writes the record";

    child<QComboBox>(&dialog, "format")->setCurrentIndex(3);
    // The point dialog's OK writes the format and the three unit codes kept from the units dialog
    // together.
    click(&dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rec().get(point::decimalCode), 3);
    EXPECT_EQ(rec().get(point::unitPrefix), 5);
    EXPECT_EQ(rec().get(point::unitCode), 16);
    EXPECT_EQ(rec().get(point::unitRate), 2);
}

// After the Units dialog the keyboard is where Enter means what comes next: back on Units
// when it was cancelled, on OK when it was accepted.
TEST_F(PointDialogsView, EnterAfterTheUnitsDialogMeansOk) {
    place(type::Totalizer, 3, 2);
    TotalDialog dialog(rec(), image, prompter, 1);
    dialog.open();
    // Activating the dialog makes keyboard focus and Return handling behave as they do for a user.
    ASSERT_TRUE(test::activate(&dialog));
    auto* unitsButton = child<QPushButton>(&dialog, "units");
    unitsButton->setFocus();
    // Return on the focused Units button opens the units dialog rather than accepting the point
    // dialog.
    QTest::keyClick(unitsButton, Qt::Key_Return);
    auto* units = dialog.findChild<UnitDialog*>();
    ASSERT_NE(units, nullptr);
    // Rejected: the focus returns to Units, so another Return reopens the units dialog.
    units->reject();
    EXPECT_EQ(dialog.focusWidget(), unitsButton);

    QTest::keyClick(unitsButton, Qt::Key_Return);
    units = dialog.findChild<UnitDialog*>();
    ASSERT_NE(units, nullptr);
    child<QComboBox>(units, "unit")->setCurrentText("LITRES");
    click(units, "ok");
    // Accepted: the focus moves to OK, so the next Return finishes the point.
    EXPECT_EQ(dialog.focusWidget(), child<QPushButton>(&dialog, "ok"));
    ASSERT_TRUE(test::activate(&dialog));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // LITRES is stored as unit code 10.
    EXPECT_EQ(rec().get(point::unitCode), 10);
}

TEST_F(PointDialogsView, UnitDialogCancelLeavesTheCodes) {
    // Prefix 1, unit 14 and rate 0 read as THOUSAND VOLTS; after the unit is changed, Escape must
    // leave these codes exactly as given.
    points::UnitCodes codes{1, 14, 0};
    UnitDialog dialog(points::UnitDialogBehaviour(codes), nullptr);
    dialog.open();
    EXPECT_EQ(child<QComboBox>(&dialog, "unit")->currentText(), "VOLTS");
    EXPECT_EQ(child<QLabel>(&dialog, "preview")->text(), "UNITS: THOUSAND VOLTS ");
    child<QComboBox>(&dialog, "unit")->setCurrentIndex(0);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(codes, (points::UnitCodes{1, 14, 0}));
}

TEST_F(PointDialogsView, IntervalHasOnlyTheCommonFields) {
    place(type::Interval, 3, 2);
    // An interval point gets only the fields that all point dialogs share: no tag and no Units
    // button.
    IntervalPointDialog dialog(rec(), image, prompter, 2);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "POINT 3  INTERVAL [Slot 3: Port 3]");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("dtmfTag"), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>("units"), nullptr);
    // The new name replaces "PUMP FAIL" and is stored padded to 16 characters.
    type(&dialog, "name", "FLOW RATE");
    click(&dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rec().get(point::name), "FLOW RATE       ");
}

TEST_F(PointDialogsView, OutputShowsItsCodesAndWritesBack) {
    // Slot 5 holds the relay card set in the fixture.
    place(type::StandardOutput, 5, 0);
    // The codes are the general control code, then the three-digit point number, then 1 for ON or
    // 0 for OFF: "868" + "005" + "1" gives 8680051 for point 5.
    image.general().set(general::ControlCode, "868");
    OutputPointDialog dialog(rec(), image, prompter, 4);
    dialog.open();
    EXPECT_EQ(dialog.windowTitle(), "POINT 5  RELAY OUTPUT [Slot 5: Port1]");
    EXPECT_EQ(child<QLabel>(&dialog, "onCode")->text(), "ON Code: 8680051");
    EXPECT_EQ(child<QLabel>(&dialog, "offCode")->text(), "OFF Code: 8680050");
    EXPECT_EQ(dialog.focusWidget(), child<QLineEdit>(&dialog, "name"));
    type(&dialog, "name", "SIREN");
    child<QComboBox>(&dialog, "group")->setCurrentIndex(2);
    click(&dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(rec().get(point::name), "SIREN           ");
    EXPECT_EQ(rec().get(point::groupMask), 0x04);

    // With a two-digit control code, the ON label shows a message and the OFF label is left empty;
    // Cancel then rejects.
    image.general().set(general::ControlCode, "86");
    OutputPointDialog invalid(rec(), image, prompter, 4);
    invalid.open();
    EXPECT_EQ(child<QLabel>(&invalid, "onCode")->text(), "Control Code in General is not valid");
    EXPECT_EQ(child<QLabel>(&invalid, "offCode")->text(), "");
    click(&invalid, "cancel");
    EXPECT_EQ(invalid.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace vyl::qt
