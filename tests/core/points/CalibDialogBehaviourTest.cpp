/*
 * Tests the calibration dialog for analog points and for Modbus analog registers, using a scripted
 * prompter, an in-memory file store and a workspace image. Each fixture first stores a calibration
 * in a point record and reads it back into an AnalogEntry. The dialog then opens on that entry, so
 * it starts from the texts the record really yields. Tests edit the dialog's text fields and call
 * FieldFocused, Ok, Cancel or ToggleDisplay. They check the returned EditorOutcome, the prompter's
 * messages, and whether the entry was left alone or handed back changed.
 */
#include "points/CalibDialogBehaviour.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "points/ModbusCalibDialogBehaviour.h"
#include "points/PointTypes.h"

namespace vyl::points {
namespace {

using namespace calib;

// A point on slot 3, input 1 (or the processor card for its own types), in an image whose
// port record gives the range or sensor.
struct CalibDialog : testing::Test {
    // Holds the image whose point 0 and port record (2, 0) the tests edit; its settings carry the
    // volts-display preference that ToggleDisplay flips.
    Workspace ws;
    // Records what ToggleDisplay writes; a test can mark a name unwritable to make that write
    // fail.
    test::MemoryFileStore files;
    // Collects every message the dialog shows, so tests can assert on title, icon and text, or on
    // no message at all.
    test::ScriptedPrompter prompter;
    // Filled by MakePoint from the stored record and passed to each dialog; a closing Ok writes
    // into it, so comparing it with a copy shows whether the dialog touched it.
    AnalogEntry entry;

    // Point 0 is the only record these tests use; MakePoint and Open both reach it through here.
    RecordRef point() { return ws.image.point(0); }

    // The point with the texts given, as the analog point dialog would hold it.
    void MakePoint(std::uint8_t type, std::uint8_t portMode, const char* binMin, const char* binMax,
                   const char* decMin, const char* decMax, const char* low, const char* high,
                   std::int32_t percentage = 5, std::uint8_t timeUnits = 0) {
        // Type, slot and port go into the point, and portMode and time units go into port record
        // (2, 0), from which the dialog takes the range or sensor code.
        auto p = point();
        p.set(point::pointType, type);
        p.set(point::slot, 3);
        p.set(point::port, 0);
        auto port = ws.image.port(2, 0);
        port.set(port::portMode, portMode);
        port.set(port::timeUnits, timeUnits);
        // The texts go through Analog::FromText and StoreCalibration, so the record holds the
        // bytes the stored-point path writes, not the raw texts.
        AnalogEntry e;
        e.pointType = type;
        e.binMinText = binMin;
        e.binMaxText = binMax;
        e.decMinText = decMin;
        e.decMaxText = decMax;
        e.lowSetpointText = low;
        e.highSetpointText = high;
        e.hysteresisPercentage = percentage;
        Analog::FromText(e);
        StoreCalibration(e, p);
        // Reading the record back through Analog fills entry with what the stored bytes yield,
        // which is what the read-out checks compare against; the local itself is not used again.
        Analog a(ReadOnly(p), entry);
    }
    // The defaults give a 0 to 255 count span over 0.0 to 100.0, with setpoints at a quarter and
    // three quarters; the worked numbers in later tests start from these.
    void MakeAnalog(const char* binMin = "0", const char* binMax = "255",
                    const char* decMin = "0.0", const char* decMax = "100.0",
                    const char* low = "25.0", const char* high = "75.0") {
        MakePoint(type::Analog, 0, binMin, binMax, decMin, decMax, low, high);
    }
    // Builds a fresh dialog each time, so a test can change the record or the settings and reopen.
    // The dialog gets the entry, a read-only view of the record, the workspace for settings, the
    // file store for saving them and the prompter for messages.
    CalibDialogBehaviour Open() {
        return CalibDialogBehaviour(entry, ReadOnly(point()), ws, files, prompter);
    }
};

// Checks, for each fixed-range and analog point type, the caption, which fields may be edited and
// how the stored values are shown on opening.
TEST_F(CalibDialog, SetUpByPointType) {
    struct Case {
        std::uint8_t type;
        const char* caption;
        // Each flag says whether that field is enabled for editing.
        bool binary, decMin, decMax, low, high;
    };
    const Case cases[] = {
        {type::Battery, "BATTERY CALIBRATION", false, false, false, true, true},
        {type::Temperature, "TEMPERATURE CALIBRATION", false, false, false, true, true},
        {type::Analog, "ANALOG CALIBRATION", true, true, true, true, true},
        {type::PlusVoltage, "VOLTAGE CALIBRATION", false, false, false, true, true},
        {type::Current, "CURRENT CALIBRATION", false, false, true, true, true},
        {type::MinusVoltage, "NEGATIVE VOLTAGE CALIBRATION", false, false, false, true, true},
        {type::ForwardPower, "RF FORWARD POWER CALIBRATION", false, false, false, true, false},
        {type::ReflectedPower, "RF REFLECTED POWER CALIBRATION", false, false, false, false, true},
        {type::Vswr, "RF VSWR CALIBRATION", false, false, false, false, true},
    };
    // Volts display is switched on to show that it takes effect only for ANALOG points.
    ws.settings.setVoltsDisplay(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Every type gets the same texts, so differences in the expectations come from the type
        // alone.
        MakePoint(c.type, 0, "0", "255", "0.0", "100.0", "25.0", "75.0");
        auto d = Open();
        EXPECT_EQ(d.caption, c.caption);
        EXPECT_EQ(d.binaryEnabled, c.binary);
        EXPECT_EQ(d.decMinEnabled, c.decMin);
        EXPECT_EQ(d.decMaxEnabled, c.decMax);
        EXPECT_EQ(d.lowSetpointEnabled, c.low);
        EXPECT_EQ(d.highSetpointEnabled, c.high);
        // Only ANALOG points show volts; fixed ranges always show counts.
        EXPECT_EQ(d.voltsShown(), c.type == type::Analog);
        // 255 counts on the 5 volt range read as 5.000 when volts are shown.
        EXPECT_EQ(d.binMax, c.type == type::Analog ? "5.000" : "255");
        // Only the two RF power types that read a sensor name it; VSWR shows no sensor line.
        EXPECT_EQ(d.sensorCaption.empty(),
                  c.type != type::ForwardPower && c.type != type::ReflectedPower);
        // Decimal read-outs come back signed and zero-padded, as +100.0 and +025.0, whatever the
        // type.
        EXPECT_EQ(d.decMax, "+100.0");
        EXPECT_EQ(d.lowSetpoint, "+025.0");
        // Index 3 is the choice the stored 5% hysteresis opens at.
        EXPECT_EQ(d.hysteresisIndex, 3);
        EXPECT_EQ(d.lowReset, entry.lowResetText);
        // No notice is shown before any field has had focus.
        EXPECT_TRUE(d.notice.empty());
    }
}

// The sensor code is the port's portMode; codes 0 to 7 each map to the name at the same index.
TEST_F(CalibDialog, SensorCaptionNamesTheSensorOfThePort) {
    const char* names[] = {"Sensor:  Celwave",      "Sensor:  Decibel 1000 W",
                           "Sensor:  Sinclair 206", "Sensor:  Sinclair 306",
                           "Sensor:  Sinclair 406", "Sensor:  Zetron 100 W",
                           "Sensor:  Zetron 400 W", "Sensor:  Decibel 350 W"};
    for (std::uint8_t code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        MakePoint(type::ForwardPower, code, "0", "65535", "0.0", "500.0", "25.0", "500.0");
        EXPECT_EQ(Open().sensorCaption, names[code]);
    }
}

// portMode 1 puts the input on a 10 volt range, so 255 counts read as 10.00. portMode 0 is the 5
// volt range, where 128 counts read as 128 x 5 / 255 = 2.5098, shown as 2.510.
TEST_F(CalibDialog, VoltsDisplayFollowsTheInputRange) {
    ws.settings.setVoltsDisplay(true);
    MakePoint(type::Analog, 1, "0", "255", "0.0", "100.0", "25.0", "75.0");
    auto d10 = Open();
    EXPECT_EQ(d10.binMin, "0.000");
    EXPECT_EQ(d10.binMax, "10.00");
    // With volts shown, the button offers the way back to counts.
    EXPECT_EQ(d10.displayButtonText(), "Show as binary");
    MakePoint(type::Analog, 0, "0", "128", "0.0", "100.0", "25.0", "75.0");
    auto d5 = Open();
    EXPECT_EQ(d5.binMax, "2.510");
}

// Once a field has had focus, the first Ok only recalculates the read-outs and clears the notice;
// only the second Ok writes the entry and closes.
TEST_F(CalibDialog, FirstOkAfterFocusRecalculatesSecondOkCloses) {
    MakeAnalog();
    const AnalogEntry before = entry;
    auto d = Open();
    // Focusing a field shows the notice that the next Ok will recalculate rather than close.
    d.FieldFocused();
    EXPECT_EQ(d.notice, "Changes will be updated when OK is pressed");
    // Reselecting the opened index changes nothing, so the recalculation reproduces the stored
    // resets.
    d.hysteresisIndex = 3;
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen());
    EXPECT_TRUE(d.notice.empty());
    // After the recalculation none is pending, so the next Ok goes on to validate and close.
    EXPECT_FALSE(d.recalculateFirst());
    // The read-outs show the resets that will be stored: 5% of 255 is 12 counts.
    EXPECT_EQ(d.lowReset, "+029.4");
    EXPECT_EQ(d.highReset, "+070.1");
    // The recalculating Ok leaves the entry exactly as it was opened.
    EXPECT_EQ(entry, before);

    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_TRUE(entry.changed);
    EXPECT_EQ(entry.hysteresisPercentage, 5);
    // The handed-back entry holds texts; FromText turns them into counts. Low 25.0 on 0 to 100
    // over 0 to 255 is 63.75, stored as 63. High 75.0 is 191.25, stored as 191. The 12-count
    // hysteresis gives resets 63 + 12 = 75 and 191 - 12 = 179.
    Analog::FromText(entry);
    EXPECT_EQ(entry.binLowSetpoint, 63);
    EXPECT_EQ(entry.binHighSetpoint, 191);
    EXPECT_EQ(entry.binLowReset, 75);
    EXPECT_EQ(entry.binHighReset, 179);
    EXPECT_EQ(entry.ratio, 257003);
    // Neither Ok showed a message, so the default texts pass validation.
    EXPECT_TRUE(prompter.shown.empty());
}

// Closing with the values unchanged must leave CalibrationDiffers false and, after storing again,
// an image equal byte for byte to the one before.
TEST_F(CalibDialog, OkWithoutFocusClosesAndUntouchedPointKeepsItsBytes) {
    MakeAnalog();
    const AnalogEntry before = entry;
    const auto stored = ws.image;
    auto d = Open();
    d.FieldFocused();
    EXPECT_FALSE(d.Ok().close);
    EXPECT_TRUE(d.Ok().close);
    EXPECT_FALSE(CalibrationDiffers(before, entry));
    Analog::FromText(entry);
    StoreCalibration(entry, point());
    // Storing the unchanged entry reproduces the stored bytes, so Ok on this untouched point
    // leaves the image as it was.
    EXPECT_EQ(ws.image, stored);
}

// Cancel closes without validating or writing, even with an edited field.
TEST_F(CalibDialog, CancelLeavesTheEntryUntouched) {
    MakeAnalog();
    const AnalogEntry before = entry;
    auto d = Open();
    d.decMax = "50.0";
    EXPECT_EQ(d.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(entry, before);
}

// With volts shown, the dialog converts the binary fields back to counts before handing them over.
// 2.5 V on the 5 volt range is 2.5 x 255 / 5 = 127.5 counts, handed back as 128.
TEST_F(CalibDialog, OkInVoltsDisplayHandsBackCounts) {
    ws.settings.setVoltsDisplay(true);
    MakeAnalog();
    auto d = Open();
    d.binMin = "0";
    d.binMax = "2.5";
    d.lowSetpoint = "10";
    d.highSetpoint = "90";
    EXPECT_TRUE(d.Ok().close);
    EXPECT_EQ(entry.binMaxText, "128");
    EXPECT_EQ(entry.binMax, 128);
}

// Each case starts from a valid point, replaces the six texts and expects exactly one Error
// message with a stop icon, focus sent to the named field and the entry unchanged. Cases are
// ordered as the dialog makes its checks, so each one breaks only the first rule it is meant to
// reach.
TEST_F(CalibDialog, ValidationMessagesInOrder) {
    struct Case {
        std::uint8_t type;
        std::uint8_t portMode;
        std::uint8_t timeUnits;
        const char *binMin, *binMax, *decMin, *decMax, *low, *high;
        std::string message;
        Field field;
    };
    // Short names keep the case rows on one line; F and R are the two RF power types, whose
    // setpoint ceiling depends on the port's sensor code.
    const std::uint8_t A = type::Analog;
    const std::uint8_t F = type::ForwardPower;
    const std::uint8_t R = type::ReflectedPower;
    // The power rows show the setpoint ceiling changing with portMode and, for code 3, with time
    // units set to 1. The +127.5 row is 255 counts read on 0 to 200 over 0 to 100, the top of one
    // byte expressed in decimals. The +100.0 row names the decimal maximum as the ceiling for the
    // low setpoint.
    const Case cases[] = {
        {A, 0, 0, "-1", "255", "0", "100", "25", "75",
         "The Binary Minimum cannot be a negative number.", BinaryMinimum},
        {A, 0, 0, "256", "255", "0", "100", "25", "75",
         "The Binary Minimum cannot be a negative number.", BinaryMinimum},
        {A, 0, 0, "0", "300", "0", "100", "25", "75",
         "The Binary Maximum cannot be a negative number.", BinaryMaximum},
        {A, 0, 0, "1x", "255", "0", "100", "25", "75", "The Binary Minimum is not a valid number.",
         BinaryMinimum},
        {A, 0, 0, "0", "2 5", "0", "100", "25", "75", "The Binary Maximum is not a valid number.",
         BinaryMaximum},
        {A, 0, 0, "0", "255", "a", "100", "25", "75", "The Decimal Minimum is not a valid number.",
         DecimalMinimum},
        {A, 0, 0, "0", "255", "0", "1,5", "25", "75", "The Decimal Maximum is not a valid number.",
         DecimalMaximum},
        {A, 0, 0, "0", "255", "0", "100", "--1", "75", "The Low Setpoint is not a valid number.",
         LowSetpoint},
        {A, 0, 0, "0", "255", "0", "100", "25", "7e", "The High Setpoint is not a valid number.",
         HighSetpoint},
        {A, 0, 0, "200", "100", "0", "100", "25", "75",
         "The Binary Minimum cannot be more than the Binary Maximum.", BinaryMinimum},
        // A zero binary span is refused before any decimal check.
        {A, 0, 0, "100", "100", "x", "100", "25", "75",
         "The Decimal Minimum is not a valid number.", DecimalMinimum},
        {A, 0, 0, "100", "100", "5", "5", "25", "75",
         "The Binary Minimum and Binary Maximum cannot be equal.", BinaryMaximum},
        {A, 0, 0, "0", "255", "5", "5.0", "25", "75",
         "The Decimal Minimum and Decimal Maximum cannot be equal.", BinaryMaximum},
        {A, 0, 0, "0", "255", "50", "10", "25", "75",
         "Decimal Maximum cannot be less than Decimal Minimum.", DecimalMaximum},
        {F, 0, 0, "0", "65535", "0", "500.0", "25", "600", "The setpoint cannot be more than 500.0",
         DecimalMaximum},
        {F, 1, 0, "0", "65535", "0", "500.0", "25", "600", "The setpoint cannot be more than 999.9",
         DecimalMaximum},
        {F, 2, 0, "0", "65535", "0", "20.00", "5", "30", "The setpoint cannot be more than 20.0",
         DecimalMaximum},
        {R, 3, 1, "0", "65535", "0", "500.0", "0", "600", "The setpoint cannot be more than 990.0",
         DecimalMaximum},
        {F, 4, 0, "0", "65535", "0", "20.00", "5", "30", "The setpoint cannot be more than 20.0",
         DecimalMaximum},
        {F, 5, 0, "0", "65535", "0", "100.0", "25", "200", "The setpoint cannot be more than 99.9",
         DecimalMaximum},
        {R, 6, 0, "0", "65535", "0", "400.0", "0", "500", "The setpoint cannot be more than 399.9",
         DecimalMaximum},
        {A, 0, 0, "0", "255", "0", "999.92", "25", "75",
         "Decimal Maximum cannot be more than 999.9", DecimalMaximum},
        {A, 0, 0, "0", "255", "-999.95", "-999.92", "-999.94", "-999.93",
         "Decimal Maximum cannot be less than -999.9", DecimalMaximum},
        {A, 0, 0, "0", "255", "-999.92", "0", "-25", "-10",
         "Decimal Minimum cannot be less than -999.9", DecimalMinimum},
        {A, 0, 0, "0", "255", "0", "100.0", "-1", "75",
         "Low Setpoint is too small.  It must be greater than +0.000", LowSetpoint},
        {A, 0, 0, "0", "255", "0", "100.0", "101", "102",
         "Low Setpoint is too large.  It must be less than +100.0", LowSetpoint},
        {A, 0, 0, "10", "255", "-50", "50", "-40", "-55",
         "High Setpoint is too small.  It must be greater than -54.08", HighSetpoint},
        {A, 0, 0, "0", "200", "0", "100.0", "25", "128",
         "High Setpoint is too large.  It must be less than +127.5", HighSetpoint},
        // A 0.000 to 5.000 range holds one integer digit.
        {A, 0, 0, "0", "100", "0", "5.000", "12.5", "12.6", std::string(kLowTooManyDigits),
         LowSetpoint},
        {A, 0, 0, "0", "100", "0", "5.000", "1", "12.5", std::string(kHighTooManyDigits),
         HighSetpoint},
        // 0.0 to 999.9 over 10 counts needs a ratio of 65,533,446: three bytes hold 16,777,215.
        {A, 0, 0, "0", "10", "0", "999.9", "100", "200",
         "The Decimal to Binary ratio out of range.  Increase the Binary span.", BinaryMaximum},
        {A, 0, 0, "0", "255", "0", "100.0", "75", "25",
         "High Setpoint cannot be less than the Low Setpoint.", HighSetpoint},
        {A, 0, 0, "0", "255", "0", "100.0", "50", "50",
         "High Setpoint cannot be less than the Low Setpoint.", HighSetpoint},
        {A, 0, 0, "0", "255", "0", "100.0", "50", "54",
         "High Reset cannot be less than Low Setpoint.", LowSetpoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Analog points open on a one-byte span and power points on a two-byte span, so each case
        // starts from a record that passes its own range check.
        MakePoint(c.type, c.portMode, "0", c.type == A ? "255" : "65535", "0.0", "100.0", "25.0",
                  "75.0", 5, c.timeUnits);
        auto d = Open();
        d.binMin = c.binMin;
        d.binMax = c.binMax;
        d.decMin = c.decMin;
        d.decMax = c.decMax;
        d.lowSetpoint = c.low;
        d.highSetpoint = c.high;
        // Index 3 keeps the hysteresis at 5%, so the setpoint and reset checks use the same margin
        // in every case.
        d.hysteresisIndex = 3;
        const AnalogEntry before = entry;
        // Cleared after opening, so only the messages from this Ok are counted.
        prompter.shown.clear();
        // StayOpen carries the field that should receive focus after the message.
        EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(c.field));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.message);
        EXPECT_EQ(prompter.shown[0].title, "Error");
        EXPECT_EQ(prompter.shown[0].icon, Icon::Stop);
        // A refused Ok leaves the entry as it was.
        EXPECT_EQ(entry, before);
    }
}

TEST_F(CalibDialog, LowResetCheckCatchesWhatSinglePrecisionLetsThrough) {
    // 0.2 < 0.3 - 0.1 holds in single precision, 0.2 + 0.1 >= 0.3 as well.
    MakeAnalog("0", "255", "0", "0.4", "0.1", "0.35");
    auto d = Open();
    d.decMin = "0";
    d.decMax = "0.4";
    d.lowSetpoint = "0.2";
    d.highSetpoint = "0.3";
    // Index 9 picks a hysteresis large enough that the low reset reaches past the high setpoint.
    // The refusal lands on the High Setpoint field.
    d.hysteresisIndex = 9;
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(HighSetpoint));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Low Reset cannot be larger than High Setpoint."});
}

// Values exactly on each limit must close with no message. This includes sensor code 7, which
// takes a 400 high setpoint above its 350.0 decimal maximum, and a 5.000 range with a 4.999 high
// setpoint.
TEST_F(CalibDialog, AcceptedLimitsAndTheDecibel350Sensor) {
    struct Case {
        std::uint8_t type;
        std::uint8_t portMode;
        const char *binMax, *decMin, *decMax, *low, *high;
    };
    const Case cases[] = {
        {type::Analog, 0, "255", "-999.9", "999.9", "-500", "500"},
        {type::Analog, 0, "255", "0", "999.91", "25", "75"},
        {type::ForwardPower, 7, "65535", "0", "350.0", "25", "400"},
        {type::ForwardPower, 0, "65535", "0", "500.0", "25", "500"},
        {type::Analog, 0, "100", "0", "5.000", "1", "4.999"},
        // A ratio of 16,383,361: still within three bytes.
        {type::Analog, 0, "40", "0", "999.9", "100", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decMax);
        // The record opens on the case's own binary span; the dialog fields are then set to the
        // case's texts, while the hysteresis stays at the stored 5%.
        MakePoint(c.type, c.portMode, "0", c.binMax, "0.0", "100.0", "25.0", "75.0");
        auto d = Open();
        d.binMax = c.binMax;
        d.decMin = c.decMin;
        d.decMax = c.decMax;
        d.lowSetpoint = c.low;
        d.highSetpoint = c.high;
        prompter.shown.clear();
        EXPECT_EQ(d.Ok(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.texts().empty());
    }
}

// Clearing the stored binary maximum gives the reopened entry a zero span. The dialog must refuse
// Ok on it until the maximum is corrected.
TEST_F(CalibDialog, ZeroSpanPointIsRefusedUntilCorrected) {
    MakeAnalog();
    point().set(point::binMax, 0);
    // Re-reads the entry so the dialog opens on the zeroed maximum instead of the texts MakeAnalog
    // stored.
    Analog a(ReadOnly(point()), entry);
    auto d = Open();
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(BinaryMaximum));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The Binary Minimum and Binary Maximum cannot be equal."});
    d.binMax = "255";
    EXPECT_TRUE(d.Ok().close);
}

// ToggleDisplay converts both binary fields at once and writes the preference to VYL.cfg, whose
// byte at index 1 holds 1 for volts and 0 for counts.
TEST_F(CalibDialog, DisplayButtonConvertsAndWritesTheSettingsAtOnce) {
    MakeAnalog("0", "255");
    auto d = Open();
    EXPECT_EQ(d.displayButtonText(), "Show as volts");
    // The toggle keeps the dialog open and names no field to focus.
    EXPECT_EQ(d.ToggleDisplay(), EditorOutcome::StayOpen());
    EXPECT_TRUE(d.voltsShown());
    EXPECT_EQ(d.binMin, "0.000");
    EXPECT_EQ(d.binMax, "5.000");
    EXPECT_TRUE(ws.settings.voltsDisplay());
    EXPECT_EQ(files.files.at("VYL.cfg")[1], 1);

    // The edited 2.5 V converts back to 128 counts, as in the Ok case above.
    d.binMax = "2.5";
    EXPECT_EQ(d.ToggleDisplay(), EditorOutcome::StayOpen());
    EXPECT_FALSE(d.voltsShown());
    EXPECT_EQ(d.binMax, "128");
    EXPECT_EQ(d.displayButtonText(), "Show as volts");
    EXPECT_EQ(files.files.at("VYL.cfg")[1], 0);
    EXPECT_TRUE(prompter.shown.empty());
}

// The limits are checked before any conversion. A refusal leaves the display mode, the setting and
// the file store as they were, and shows one message pointing at the field. The volts ceiling is 5
// or 10 depending on portMode.
TEST_F(CalibDialog, DisplayButtonRefusals) {
    struct Case {
        bool volts;
        std::uint8_t portMode;
        const char *binMin, *binMax;
        const char* message;
        Field field;
    };
    const Case cases[] = {
        {false, 0, "0", "256", "The Binary Maximum cannot be larger than 255.", BinaryMaximum},
        {false, 0, "-1", "255", "The Binary Minimum cannot be less than 0.", BinaryMinimum},
        {true, 0, "0", "5.1", "The Binary Maximum cannot be larger than 5 volts.", BinaryMaximum},
        {true, 1, "0", "10.1", "The Binary Maximum cannot be larger than 10 volts.", BinaryMaximum},
        {true, 1, "-0.1", "10", "The Binary Minimum cannot be less than 0 volts.", BinaryMinimum},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ws.settings.setVoltsDisplay(c.volts);
        MakePoint(type::Analog, c.portMode, "0", "255", "0.0", "100.0", "25.0", "75.0");
        // Cleared so that any write made by a refused toggle would show.
        files.files.clear();
        prompter.shown.clear();
        auto d = Open();
        d.binMin = c.binMin;
        d.binMax = c.binMax;
        EXPECT_EQ(d.ToggleDisplay(), EditorOutcome::StayOpen(c.field));
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(d.voltsShown(), c.volts);
        EXPECT_EQ(ws.settings.voltsDisplay(), c.volts);
        EXPECT_TRUE(files.files.empty());
    }
}

// A failed settings write is reported in an exclamation box, but the in-memory preference and the
// dialog's display stay switched to volts.
TEST_F(CalibDialog, SettingsWriteFailureIsReportedAndThePreferenceStaysFlipped) {
    MakeAnalog();
    files.unwritable.insert("VYL.cfg");
    auto d = Open();
    d.ToggleDisplay();
    Message expected{"File Error", " CANNOT OPEN .CFG FILE ", Icon::Exclamation, Buttons::Ok, true};
    EXPECT_EQ(prompter.shown, std::vector<Message>{expected});
    EXPECT_TRUE(ws.settings.voltsDisplay());
    EXPECT_TRUE(d.voltsShown());
}

// Battery points have a fixed range, so the button neither changes the setting nor attempts any
// write.
TEST_F(CalibDialog, DisplayButtonDoesNothingOnFixedRanges) {
    MakePoint(type::Battery, 0, "0", "255", "0.0", "20.00", "5.00", "15.00");
    auto d = Open();
    EXPECT_EQ(d.ToggleDisplay(), EditorOutcome::StayOpen());
    EXPECT_FALSE(ws.settings.voltsDisplay());
    EXPECT_TRUE(files.writes.empty());
}

// ---- Modbus registers ----

struct ModbusCalib : testing::Test {
    // Modbus dialogs need no workspace or file store; only the entry and the prompter are handed
    // in.
    test::ScriptedPrompter prompter;
    AnalogEntry entry;

    // Builds the register in a zeroed local record, stores the calibration and reads it back into
    // entry. The record goes out of scope, so tests see only the entry. The hysteresis is stored
    // as 1%.
    void MakeRegister(bool isSigned, const char* binMin, const char* binMax, const char* decMin,
                      const char* decMax, const char* low, const char* high) {
        std::array<std::uint8_t, point::kRecordSize> bytes{};
        RecordRef p{std::span<std::uint8_t>(bytes)};
        p.set(point::pointType, type::ModbusAnalog);
        p.set(point::slot, kModbusSlot);
        AnalogEntry e;
        e.pointType = type::ModbusAnalog;
        e.isSigned = isSigned;
        e.binMinText = binMin;
        e.binMaxText = binMax;
        e.decMinText = decMin;
        e.decMaxText = decMax;
        e.lowSetpointText = low;
        e.highSetpointText = high;
        e.hysteresisPercentage = 1;
        // ModbusAnalog's FromText and constructor are used instead of Analog's, so register
        // conversions apply.
        ModbusAnalog::FromText(e);
        StoreCalibration(e, p);
        ModbusAnalog m(ReadOnly(p), entry);
    }
};

// Checks the opening read-outs and the focus-then-two-Ok sequence for a register. With 0 to 65535
// over 0.0 to 100.0, a low setpoint of 25.0 is 16383.75 counts, stored as 16384. One decimal place
// gives decimalCode 1.
TEST_F(ModbusCalib, SetUpAndTheWorkedExample) {
    MakeRegister(false, "0", "65535", "0.0", "100.0", "10.0", "90.0");
    ModbusCalibDialogBehaviour d(entry, prompter);
    EXPECT_EQ(ModbusCalibDialogBehaviour::kCaption, "ANALOG REGISTER CALIBRATION");
    EXPECT_FALSE(d.isSigned);
    EXPECT_EQ(d.binMax, "65535");
    EXPECT_EQ(d.decMax, "+100.0");
    // The stored 1% hysteresis opens at index 0.
    EXPECT_EQ(d.hysteresisIndex, 0);
    d.lowSetpoint = "25.0";
    d.FieldFocused();
    EXPECT_EQ(d.notice, "Changes will be updated when OK is pressed");
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen());
    // The recalculating Ok leaves entry.changed false; only the closing Ok sets it.
    EXPECT_FALSE(entry.changed);
    EXPECT_TRUE(d.notice.empty());
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_TRUE(entry.changed);
    ModbusAnalog::FromText(entry);
    EXPECT_EQ(entry.ratio, 1000);
    EXPECT_EQ(entry.binLowSetpoint, 16384);
    EXPECT_EQ(entry.decimalCode, 1);
}

// Switching to signed lets the binary minimum go negative and marks the handed-back entry with
// kSignedRangeBit. Reopening on that entry shows signed, and unticking it drops the bit again.
TEST_F(ModbusCalib, SignedChoiceSetsBitFourOfTheHandedBackEntry) {
    MakeRegister(false, "0", "1000", "0.0", "100.0", "10.0", "90.0");
    ModbusCalibDialogBehaviour d(entry, prompter);
    d.isSigned = true;
    d.binMin = "-1000";
    EXPECT_TRUE(d.Ok().close);
    EXPECT_TRUE(entry.isSigned);
    EXPECT_EQ(entry.decimalCode & kSignedRangeBit, kSignedRangeBit);
    ModbusAnalog::FromText(entry);
    // 0x11 is bit four for the signed range plus the decimal code 1 for one place.
    EXPECT_EQ(entry.decimalCode, 0x11);

    // Reopening on the handed-back entry shows the signed choice stored in it.
    ModbusCalibDialogBehaviour back(entry, prompter);
    EXPECT_TRUE(back.isSigned);
    back.isSigned = false;
    back.binMin = "0";
    EXPECT_TRUE(back.Ok().close);
    EXPECT_EQ(entry.decimalCode & kSignedRangeBit, 0);
}

// Follows the analog table's pattern: each case breaks the first rule it targets and expects one
// Error message, the named field and an unchanged entry. The binary limits follow the signed
// choice: 0 to 65,535 unsigned, -32,768 to 32,767 signed.
TEST_F(ModbusCalib, ValidationMessagesInOrder) {
    using B = ModbusCalibDialogBehaviour;
    struct Case {
        bool isSigned;
        const char *binMin, *binMax, *decMin, *decMax, *low, *high;
        std::string message;
        Field field;
    };
    // Two worked limits. With 0 to 1000 over 0.0 to 10.0, count 65535 sits at 655.35, shown as
    // +655.3. With 100 to 65535 over 0.0 to 100.0, count 0 sits at -100 x 100 / 65435 = -0.1528,
    // shown as -0.152.
    const Case cases[] = {
        {false, "x", "100", "0", "100", "25", "75", "The Binary Minimum is not a valid number.",
         BinaryMinimum},
        {false, "0", "1-", "0", "100", "25", "75", "The Binary Maximum is not a valid number.",
         BinaryMaximum},
        {false, "0", "100", "0a", "100", "25", "75", "The Decimal Minimum is not a valid number.",
         DecimalMinimum},
        {false, "0", "100", "0", "1 0", "25", "75", "The Decimal Maximum is not a valid number.",
         DecimalMaximum},
        {false, "0", "100", "0", "100", "2+5", "75", "The Low Setpoint is not a valid number.",
         LowSetpoint},
        {false, "0", "100", "0", "100", "25", "$", "The High Setpoint is not a valid number.",
         HighSetpoint},
        {false, "200", "100", "0", "100", "25", "75",
         "The Binary Minimum cannot be more than the Binary Maximum.", BinaryMinimum},
        {false, "100", "100", "0", "100", "25", "75",
         "The Binary Minimum and Binary Maximum cannot be equal.", BinaryMaximum},
        {false, "0", "100", "7", "7.00", "25", "75",
         "The Decimal Minimum and Decimal Maximum cannot be equal.", BinaryMaximum},
        {false, "0", "10", "0.0", "500.0", "25", "75", std::string(B::kRatioOutOfRange),
         BinaryMaximum},
        {false, "0", "1000", "0", "99.9", "25", "100", std::string(B::kHighMoreDigitsThanMax),
         HighSetpoint},
        {false, "0", "70000", "0", "100", "25", "75",
         "The Binary Maximum is too large.  The maximum value is 65,535.", BinaryMaximum},
        {false, "-20", "-10", "0", "100", "25", "75",
         "The Binary Maximum is too small.  The minimum value is 0.", BinaryMaximum},
        {false, "65536", "70000", "0", "100", "25", "75",
         "The Binary Maximum is too large.  The maximum value is 65,535.", BinaryMaximum},
        {false, "-20", "100", "0", "100", "25", "75",
         "The Binary Minimum is too small.  The minimum value is 0.", BinaryMinimum},
        {true, "0", "40000", "0", "100", "25", "75",
         "The Binary Maximum is too large.  The maximum value is 32,767.", BinaryMaximum},
        {true, "-40000", "-33000", "-100", "100", "25", "75",
         "The Binary Maximum is too small.  The minimum value is -32,768.", BinaryMaximum},
        {true, "-40000", "100", "0", "100", "25", "75",
         "The Binary Minimum is too small.  The minimum value is -32,768.", BinaryMinimum},
        {false, "0", "1000", "50", "10", "25", "5",
         "Decimal Maximum cannot be less than Decimal Minimum.", DecimalMaximum},
        {false, "0", "65535", "0", "999.92", "25", "75",
         "Decimal Maximum cannot be more than 999.9", DecimalMaximum},
        {false, "0", "65535", "-999.92", "0", "-25", "-0.5",
         "Decimal Minimum cannot be less than -999.9", DecimalMinimum},
        {false, "0", "65535", "0.0", "100.0", "-1", "75",
         "Low Setpoint is too small.  It must be greater than +0.000", LowSetpoint},
        {false, "0", "1000", "0.0", "10.0", "700", "80",
         "Low Setpoint is too large.  It must be less than +655.3", LowSetpoint},
        {false, "100", "65535", "0.0", "100.0", "5", "-1",
         "High Setpoint is too small.  It must be greater than -0.152", HighSetpoint},
        {false, "0", "65535", "0.0", "1.0", "0.5", "2",
         "High Setpoint is too large.  It must be less than +1.000", HighSetpoint},
        {true, "-32768", "32767", "-100.0", "100.0", "-101", "50",
         "Low Setpoint is too small.  It must be greater than -100.0", LowSetpoint},
        {true, "-32768", "32767", "-1.0", "1.0", "-0.5", "5",
         "High Setpoint is too large.  It must be less than +1.000", HighSetpoint},
        {false, "0", "100", "0", "5.000", "12.5", "1", std::string(kLowTooManyDigits), LowSetpoint},
        // Typed ratio 327,680, stored at two places 32,768,000: beyond the record's three bytes.
        {false, "0", "10", "0.00", "50.00", "10", "40", std::string(B::kRatioOutOfRange),
         BinaryMaximum},
        {false, "0", "65535", "0.0", "100.0", "75", "25",
         "High Setpoint cannot be less than the Low Setpoint.", HighSetpoint},
        {false, "0", "65535", "0.0", "100.0", "50", "50.5",
         "High Reset cannot be less than Low Setpoint.", LowSetpoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Every case opens on a full span and a valid entry with the case's signedness, so only
        // the edits cause the refusal.
        MakeRegister(c.isSigned, "0", "65535", "0.0", "100.0", "25.0", "75.0");
        const AnalogEntry before = entry;
        ModbusCalibDialogBehaviour d(entry, prompter);
        d.isSigned = c.isSigned;
        d.binMin = c.binMin;
        d.binMax = c.binMax;
        d.decMin = c.decMin;
        d.decMax = c.decMax;
        d.lowSetpoint = c.low;
        d.highSetpoint = c.high;
        prompter.shown.clear();
        EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(c.field));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.message);
        EXPECT_EQ(prompter.shown[0].title, "Error");
        EXPECT_EQ(prompter.shown[0].icon, Icon::Stop);
        EXPECT_EQ(entry, before);
    }
}

TEST_F(ModbusCalib, BinaryMinimumAbove65535NamesTheLimitAsWritten) {
    // Reached only with a minimum above the maximum's limit, which the maximum's check
    // reports first; the message text is kept for the unit's documentation.
    EXPECT_EQ(ModbusCalibDialogBehaviour::kBinMinAbove65535,
              "The Binary Minimum is too large.  The maximum value is 65,355.");
}

// Limits reached exactly must close with no message. 0 to 100 over 0.0 to 500.0 stays within the
// ratio bound, while 0 to 10 over the same span does not. A setpoint equal to either decimal bound
// is allowed.
TEST_F(ModbusCalib, AcceptedRangesIncludingTheRatioLimit) {
    struct Case {
        bool isSigned;
        const char *binMin, *binMax, *decMin, *decMax, *low, *high;
    };
    const Case cases[] = {
        {false, "0", "100", "0.0", "500.0", "25", "75"},
        {false, "0", "1000", "0", "100.0", "25", "100"},
        {true, "-32768", "32767", "-999.9", "999.9", "-500", "500"},
        {false, "0", "65535", "0.0", "100.0", "0", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decMax);
        MakeRegister(c.isSigned, "0", "65535", "0.0", "100.0", "25.0", "75.0");
        ModbusCalibDialogBehaviour d(entry, prompter);
        d.isSigned = c.isSigned;
        d.binMin = c.binMin;
        d.binMax = c.binMax;
        d.decMin = c.decMin;
        d.decMax = c.decMax;
        d.lowSetpoint = c.low;
        d.highSetpoint = c.high;
        prompter.shown.clear();
        EXPECT_EQ(d.Ok(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.texts().empty());
    }
}

}  // namespace
}  // namespace vyl::points
