/*
 * Exercises the analog calibration dialogs by building a point's calibration through
 * points::Analog or points::ModbusAnalog and opening a dialog over the resulting AnalogEntry.
 * Fields are driven with keys and clicks. The tests check formatted field texts and the notice
 * label, and that a refused field gets focus with its text selected. They also check what OK
 * writes back into the entry and that Esc leaves it alone. The helpers child, text and type wrap
 * named findChild lookups and record a test failure when a widget is absent.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "Fakes.h"
#include "Mnemonics.h"
#include "WaitFor.h"
#include "points/CalibDialog.h"
#include "points/ModbusCalibDialog.h"
#include "points/PointTypes.h"

namespace vyl::qt {
namespace {

using points::AnalogEntry;

// Records a failure naming the widget when findChild finds none and returns the pointer either
// way.
template <class T>
T* child(QObject* parent, const char* name) {
    auto* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QString text(QObject* dialog, const char* name) {
    return child<QLineEdit>(dialog, name)->text();
}

// Focuses and selects the whole field first, so the typed keys replace its text rather than append
// to it.
void type(QObject* dialog, const char* name, const QString& value) {
    auto* edit = child<QLineEdit>(dialog, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, value);
}

// An ANALOG point on slot 3, input 1 (a 0 to 5 V input), or a processor point, holding
// 0.0 to 100.0 on counts 0 to 255 with setpoints 25.0 and 75.0.
struct CalibDialogView : testing::Test {
    Workspace ws;
    test::MemoryFileStore files;
    test::ScriptedPrompter prompter;
    AnalogEntry entry;

    // Fills an entry from text, lets FromText derive its numbers and stores them into point 0. The
    // point is then read back through Analog into the fixture's entry, so the dialog sees the
    // values as stored rather than as typed.
    void MakePoint(std::uint8_t pointType) {
        auto p = ws.image.point(0);
        p.set(point::pointType, pointType);
        p.set(point::slot, 3);
        AnalogEntry e;
        e.pointType = pointType;
        e.binMinText = "0";
        e.binMaxText = "255";
        e.decMinText = "0.0";
        e.decMaxText = "100.0";
        e.lowSetpointText = "25.0";
        e.highSetpointText = "75.0";
        e.hysteresisPercentage = 5;
        points::Analog::FromText(e);
        points::StoreCalibration(e, p);
        // Constructing Analog over the point fills the fixture's entry, which Open then hands to
        // the dialog.
        points::Analog a(points::ReadOnly(p), entry);
    }
    std::unique_ptr<CalibDialog> Open() {
        auto d = std::make_unique<CalibDialog>(entry, points::ReadOnly(ws.image.point(0)), ws,
                                               files, prompter);
        d->open();
        // Waiting for activation makes later focus checks reflect real keyboard focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
};

TEST_F(CalibDialogView, ShowsTheEntryAndTwoOksWriteItBack) {
    MakePoint(points::type::Analog);
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "ANALOG CALIBRATION");
    EXPECT_EQ(text(d.get(), "binMin"), "0");
    EXPECT_EQ(text(d.get(), "binMax"), "255");
    // Decimal values come back signed and zero-padded, so 25.0 shows as +025.0 within a
    // nine-character limit.
    EXPECT_EQ(text(d.get(), "decMax"), "+100.0");
    EXPECT_EQ(text(d.get(), "lowSetpoint"), "+025.0");
    EXPECT_EQ(child<QLineEdit>(d.get(), "decMax")->maxLength(), 9);
    EXPECT_EQ(child<QComboBox>(d.get(), "hysteresis")->currentText(), "5%");
    EXPECT_EQ(child<QComboBox>(d.get(), "hysteresis")->count(), 10);
    EXPECT_FALSE(child<QLabel>(d.get(), "voltsMax")->isVisible());
    EXPECT_EQ(child<QPushButton>(d.get(), "display")->text(), "Show as &volts");
    // Focus lands on the first field, which shows the notice.
    EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d.get(), "binMin"));
    EXPECT_EQ(child<QLabel>(d.get(), "notice")->text(),
              "Changes will be updated when OK is pressed");

    type(d.get(), "highSetpoint", "80");
    // The first Return on a changed field only validates it, clears the notice and refreshes
    // derived labels such as highReset; the entry stays unchanged.
    QTest::keyClick(child<QLineEdit>(d.get(), "highSetpoint"), Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(child<QLabel>(d.get(), "notice")->text(), "");
    EXPECT_EQ(child<QLabel>(d.get(), "highReset")->text(), "+075.2");
    EXPECT_FALSE(entry.changed);
    // A second Return with nothing new to check accepts and writes +080.0 into the entry.
    QTest::keyClick(child<QLineEdit>(d.get(), "highSetpoint"), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(entry.changed);
    EXPECT_EQ(entry.highSetpointText, "+080.0");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CalibDialogView, ARefusalFocusesTheFieldWithItsTextSelected) {
    MakePoint(points::type::Analog);
    auto d = Open();
    type(d.get(), "decMax", "1x0");
    QTest::mouseClick(child<QPushButton>(d.get(), "ok"), Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The Decimal Maximum is not a valid number."});
    EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d.get(), "decMax"));
    // The refused text stays selected, so typing replaces it at once.
    EXPECT_EQ(child<QLineEdit>(d.get(), "decMax")->selectedText(), "1x0");
}

TEST_F(CalibDialogView, EscCancelsAndLeavesTheEntry) {
    MakePoint(points::type::Analog);
    // A copy for comparison shows that Esc leaves every field of the entry as it was.
    const AnalogEntry before = entry;
    auto d = Open();
    type(d.get(), "decMax", "50");
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(entry, before);
}

TEST_F(CalibDialogView, DisplayButtonShowsVolts) {
    MakePoint(points::type::Analog);
    auto d = Open();
    QTest::mouseClick(child<QPushButton>(d.get(), "display"), Qt::LeftButton);
    // In volts the 0 to 255 counts of the 0 to 5 V input show as 0.000 to 5.000.
    EXPECT_EQ(text(d.get(), "binMax"), "5.000");
    EXPECT_EQ(text(d.get(), "binMin"), "0.000");
    EXPECT_TRUE(child<QLabel>(d.get(), "voltsMax")->isVisible());
    EXPECT_EQ(child<QPushButton>(d.get(), "display")->text(), "Show as &binary");
    EXPECT_TRUE(ws.settings.voltsDisplay());
    // Switching to volts is saved at once as byte 1 of VYL.cfg.
    EXPECT_EQ(files.files.at("VYL.cfg")[1], 1);
    EXPECT_TRUE(d->isVisible());
}

TEST_F(CalibDialogView, FixedRangesAreDisabledAndFocusStartsAtTheSetpoints) {
    // A battery point's ranges are fixed, so they and the display button are disabled and focus
    // starts at the low setpoint.
    MakePoint(points::type::Battery);
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "BATTERY CALIBRATION");
    EXPECT_FALSE(child<QLineEdit>(d.get(), "binMin")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d.get(), "display")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(d.get(), "decMax")->isEnabled());
    EXPECT_EQ(d->focusWidget(), child<QLineEdit>(d.get(), "lowSetpoint"));
    EXPECT_FALSE(child<QLabel>(d.get(), "sensor")->isVisible());
    EXPECT_EQ(test::sharedMnemonics(d.get()), QStringList());
}

TEST(ModbusCalibDialogView, SignedChoiceIsCheckedAndWrittenBack) {
    test::ScriptedPrompter prompter;
    // The point record lives in a local zeroed buffer, not in a workspace image.
    std::array<std::uint8_t, point::kRecordSize> bytes{};
    RecordRef p{std::span<std::uint8_t>(bytes)};
    p.set(point::pointType, points::type::ModbusAnalog);
    AnalogEntry e;
    e.pointType = points::type::ModbusAnalog;
    e.binMinText = "0";
    // 40000 fits the unsigned range but is above the signed limit of 32,767 quoted in the refusal.
    e.binMaxText = "40000";
    e.decMinText = "0.0";
    e.decMaxText = "100.0";
    e.lowSetpointText = "25.0";
    e.highSetpointText = "75.0";
    e.hysteresisPercentage = 1;
    points::ModbusAnalog::FromText(e);
    points::StoreCalibration(e, p);
    AnalogEntry entry;
    points::ModbusAnalog m(points::ReadOnly(p), entry);

    ModbusCalibDialog d(entry, prompter);
    d.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(d.windowTitle(), "ANALOG REGISTER CALIBRATION");
    EXPECT_TRUE(child<QRadioButton>(&d, "unsigned")->isChecked());
    EXPECT_EQ(text(&d, "binMax"), "40000");

    EXPECT_EQ(test::sharedMnemonics(&d), QStringList());
    QTest::keyClick(&d, Qt::Key_I, Qt::AltModifier);
    EXPECT_EQ(d.focusWidget(), child<QLineEdit>(&d, "decMin"));
    // A button's mnemonic clicks it once its animation ends.
    QTest::keyClick(&d, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(test::waitFor([&] { return child<QRadioButton>(&d, "signed")->isChecked(); }));
    QTest::keyClick(&d, Qt::Key_U, Qt::AltModifier);
    EXPECT_TRUE(test::waitFor([&] { return child<QRadioButton>(&d, "unsigned")->isChecked(); }));
    EXPECT_EQ(child<QRadioButton>(&d, "signed")->text(), "&Signed");
    // The signed choice is left checked before OK so that 40000 is refused.
    child<QRadioButton>(&d, "signed")->click();
    EXPECT_TRUE(child<QRadioButton>(&d, "signed")->isChecked());
    QTest::mouseClick(child<QPushButton>(&d, "ok"), Qt::LeftButton);
    EXPECT_EQ(
        prompter.texts(),
        std::vector<std::string>{"The Binary Maximum is too large.  The maximum value is 32,767."});
    EXPECT_EQ(d.focusWidget(), child<QLineEdit>(&d, "binMax"));

    type(&d, "binMax", "30000");
    // As in the analog dialog, the first OK only validates the changed field and keeps the dialog
    // open.
    QTest::mouseClick(child<QPushButton>(&d, "ok"), Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    QTest::mouseClick(child<QPushButton>(&d, "ok"), Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(entry.changed);
    EXPECT_TRUE(entry.isSigned);
    // The signed choice is stored both as isSigned and as kSignedRangeBit within decimalCode.
    EXPECT_EQ(entry.decimalCode & points::kSignedRangeBit, points::kSignedRangeBit);
    EXPECT_EQ(entry.binMaxText, "30000");
}

}  // namespace
}  // namespace vyl::qt
