/*
 * Drives the analog point dialog over an in-memory workspace, file store and scripted prompter. It
 * checks what the dialog shows for each point type, and what reaches the point record on OK, on
 * calibration and on the change button. Each test fills the fixture's PointRecord through attach,
 * which writes slot and port and then applies the type defaults, and opens the dialog on that
 * record through Open. A calibration editor from Calibrate or CalibrateRegister is closed with Ok
 * or Cancel, and CalibrationEnded is called on the dialog before the dialog's own Ok is judged.
 */
#include "points/AnalogDialogBehaviour.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"
#include "points/PointsListing.h"
#include "points/PointsWinBehaviour.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;

// The points window's working record of one point, over an image with an analog card in
// slot 4 and an RF card (Zetron 400 W on input 2) in slot 5.
struct AnalogDialogTest : testing::Test {
    Workspace ws;
    test::MemoryFileStore files;
    test::ScriptedPrompter prompter;
    PointRecord work{};

    // setCardTypeOfSlot takes a zero-based slot, so indexes 3 and 4 are the slots the captions
    // show as Slot 4 and Slot 5, while point::slot holds the shown number.
    AnalogDialogTest() {
        CreateData create(ws.image);
        ws.image.setCardTypeOfSlot(3, card::AnalogInput);
        ws.image.setCardTypeOfSlot(4, card::RfInput);
        ws.image.port(4, 1).set(port::portMode, 6);
    }
    RecordRef rec() { return RefOf(work); }
    // The third argument of applyTypeDefaults depends on the type: the Fahrenheit flag for
    // temperature points, the port for RF-family points, and 0 for the rest, so fahrenheit matters
    // only for temperature.
    void attach(std::uint8_t t, std::uint8_t slot, std::uint8_t port, std::uint8_t fahrenheit = 0) {
        rec().set(point::slot, slot);
        rec().set(point::port, port);
        applyTypeDefaults(
            rec(), t, t == type::Temperature ? fahrenheit : (IsRfFamily(t) ? port : 0), ws.image);
    }
    // Index 4 is shown as POINT 5 in every caption below, and as register 40005 for the Modbus
    // point.
    AnalogDialogBehaviour Open(std::size_t index = 4) {
        return AnalogDialogBehaviour(rec(), ws, files, prompter, index);
    }
};

TEST_F(AnalogDialogTest, SetUpByPointType) {
    struct Case {
        std::uint8_t type, slot, port, fahrenheit;
        std::string caption, setpoints, units, change;
        bool unitsButton;
    };
    const Case cases[] = {
        {type::Analog, 4, 0, 0, "POINT 5  ANALOG [Slot 4: Port 1]",
         "Low setpoint: +025.0, High setpoint: +075.0", "Units: None", "", true},
        {type::PlusVoltage, 4, 8, 0, "POINT 5  VOLTAGE [Slot 4: Port 9]",
         "Low setpoint: +05.00, High setpoint: +15.00", "Units: Volts ", "", false},
        {type::MinusVoltage, 4, 10, 0, "POINT 5  NEGATIVE VOLTAGE [Slot 4: Port 11]",
         "Low setpoint: -54.00, High setpoint: -42.00", "Units: Volts ", "", false},
        {type::Current, 4, 9, 0, "POINT 5  CURRENT [Slot 4: Port 10]",
         "Low setpoint: +02.50, High setpoint: +07.50", "Units: Amps ", "", false},
        {type::Battery, 16, 0, 0, "POINT 5  POWER SUPPLY [CPU: Port 1]",
         "Low setpoint: +05.00, High setpoint: +15.00", "Units: Volts ", "", false},
        {type::Temperature, 16, 1, 0, "POINT 5  TEMPERATURE [CPU: Port 2]",
         "Low setpoint: +10.00, High setpoint: +35.00", "Units: Degrees  (Celsius)",
         "Change to Fahrenheit", false},
        {type::Temperature, 16, 1, 1, "POINT 5  TEMPERATURE [CPU: Port 2]",
         "Low setpoint: -005.0, High setpoint: +090.0", "Units: Degrees  (Fahrenheit)",
         "Change to Celsius", false},
        {type::ForwardPower, 5, 1, 0, "POINT 5  FORWARD RF POWER [Slot 5: Port 2]",
         "Low setpoint: +025.0", "Units: Watts ", "Change to reflected", false},
        {type::ReflectedPower, 5, 1, 0, "POINT 5  REFLECTED RF POWER [Slot 5: Port 2]",
         "High setpoint: +025.0", "Units: Watts ", "Change to forward", false},
        {type::Vswr, 5, 8, 0, "POINT 5  RF VSWR [Slot 5: Port 9]", "High setpoint: +2.000",
         "Units: None", "", false},
        {type::ModbusAnalog, kModbusSlot, 0, 0, "POINT 5  MODBUS ANALOG REGISTER: 40005",
         "Low setpoint: +025.0, High setpoint: +075.0", "Units: None", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The record is cleared each round so no field from the previous case leaks into the next
        // case's defaults.
        work = {};
        attach(c.type, c.slot, c.port, c.fahrenheit);
        auto d = Open();
        // Captions show the port plus one, so port 0 reads Port 1 and port 8 reads Port 9, and
        // slot 16 reads CPU.
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.SetpointLine(), c.setpoints);
        EXPECT_EQ(d.UnitsLine(), c.units);
        EXPECT_EQ(d.ChangeButtonText(), c.change);
        // The change button exists exactly when it has a label: only RF forward, RF reflected and
        // temperature points get one, and the label names the other kind.
        EXPECT_EQ(d.HasChangeButton(), !c.change.empty());
        EXPECT_TRUE(d.HasUnits());
        // Only the analog and Modbus analog rows have a units button, and only the Modbus analog
        // row calibrates a register.
        EXPECT_EQ(d.HasUnitsButton(), c.unitsButton);
        EXPECT_TRUE(d.HasAlarmState());
        EXPECT_EQ(d.CalibratesRegister(), c.type == type::ModbusAnalog);
    }
}

TEST_F(AnalogDialogTest, OkWithoutCalibratingKeepsTheBinaryFields) {
    attach(type::Analog, 4, 0);
    // A stored record whose texts would not come back exactly.
    rec().set(point::binLowReset, 80);
    const PointRecord before = work;
    auto d = Open();
    d.name = "TANK";
    // Of the three unit values, the expected record below changes only unitCode, to 10.
    d.units = {0, 10, 0};
    EXPECT_TRUE(d.Ok().close);
    EXPECT_FALSE(d.changeReported());
    PointRecord expected = before;
    RefOf(expected).set(point::name, "TANK");
    RefOf(expected).set(point::unitCode, 10);
    // OK writes just the name and unit code: binLowReset keeps its 80 because no calibration ran,
    // so nothing is converted back from text.
    EXPECT_EQ(work, expected);
}

TEST_F(AnalogDialogTest, AcceptedCalibrationIsStoredAndReported) {
    attach(type::Analog, 4, 0);
    auto d = Open();
    // The calibration editor's texts reach the dialog only after the editor's Ok and the dialog's
    // CalibrationEnded, as the setpoint line below shows.
    auto calib = d.Calibrate();
    calib->decMax = "200.0";
    calib->lowSetpoint = "50.0";
    calib->highSetpoint = "150.0";
    ASSERT_TRUE(calib->Ok().close);
    d.CalibrationEnded();
    EXPECT_EQ(d.SetpointLine(), "Low setpoint: +050.0, High setpoint: +150.0");
    EXPECT_TRUE(d.Ok().close);
    EXPECT_TRUE(d.changeReported());
    EXPECT_EQ(rec().get(point::decMaxScaled), 2000);
    EXPECT_EQ(rec().get(point::decLowSetpointScaled), 500);
    // With one decimal place 200.0 is stored as 2000; 50.0 on 0.0 to 200.0 over 0 to 255 counts is
    // 63.75, truncated to 63.
    EXPECT_EQ(rec().get(point::binLowSetpoint), 63);
}

TEST_F(AnalogDialogTest, CancelledCalibrationChangesNothing) {
    attach(type::Analog, 4, 0);
    rec().set(point::name, "TANK");
    const PointRecord before = work;
    auto d = Open();
    auto calib = d.Calibrate();
    calib->decMax = "200.0";
    calib->Cancel();
    d.CalibrationEnded();
    EXPECT_TRUE(d.Ok().close);
    EXPECT_FALSE(d.changeReported());
    EXPECT_EQ(work, before);
}

TEST_F(AnalogDialogTest, RegisterPointsCalibrateTheirSignedRange) {
    attach(type::ModbusAnalog, kModbusSlot, 0);
    auto d = Open();
    auto calib = d.CalibrateRegister();
    calib->binMin = "-1000";
    calib->binMax = "1000";
    calib->isSigned = true;
    // On failure the prompter's recorded texts are printed, showing which message refused the
    // entry.
    ASSERT_TRUE(calib->Ok().close) << testing::PrintToString(prompter.texts());
    d.CalibrationEnded();
    EXPECT_TRUE(d.Ok().close);
    EXPECT_TRUE(d.changeReported());
    // The signed range is kept as a flag bit inside decimalCode, alongside the scale code.
    EXPECT_EQ(rec().get(point::decimalCode) & kSignedRangeBit, kSignedRangeBit);
    EXPECT_EQ(rec().get(point::binMin), -1000);
}

TEST_F(AnalogDialogTest, ChangeButtonFlipsTheKindAndEndsForReassign) {
    struct Case {
        std::uint8_t type, slot, port, fahrenheit;
        std::uint8_t newType, newFahrenheit;
    };
    const Case cases[] = {
        {type::ForwardPower, 5, 1, 0, type::ReflectedPower, 0},
        {type::ReflectedPower, 5, 1, 0, type::ForwardPower, 0},
        {type::Temperature, 16, 1, 0, type::Temperature, 1},
        {type::Temperature, 16, 1, 1, type::Temperature, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.type});
        work = {};
        attach(c.type, c.slot, c.port, c.fahrenheit);
        auto d = Open();
        d.name = "TYPED";
        d.dtmfTag = "12x";  // refused by OK, but carried as typed
        // Change closes the dialog at once with result Reassign after rewriting the type or the
        // Fahrenheit flag in the record, even though OK would refuse the typed tag.
        EXPECT_EQ(d.Change(), EditorOutcome::Close());
        EXPECT_EQ(d.result(), PointDialogResult::Reassign);
        EXPECT_EQ(rec().get(point::pointType), c.newType);
        EXPECT_EQ(rec().get(point::fahrenheit), c.newFahrenheit);
        // What was typed is not stored: it goes with the end, for the dialog that reopens.
        EXPECT_NE(rec().get(point::name), "TYPED           ");
        // The end of the dialog carries the typed name and dtmfTag exactly as entered, including
        // text OK would refuse.
        const PointDialogEnd end = EndOf(d);
        ASSERT_TRUE(end.typed.has_value());
        EXPECT_EQ(*end.typed, (TypedFields{"TYPED", false, 0, false, "12x"}));
    }
    // Kinds without the button stay open.
    work = {};
    attach(type::Analog, 4, 0);
    auto d = Open();
    // For a type without the button, Change does nothing: the dialog stays open and its result
    // stays Open.
    EXPECT_EQ(d.Change(), EditorOutcome::StayOpen());
    EXPECT_EQ(d.result(), PointDialogResult::Open);
}

}  // namespace
}  // namespace vyl::points
