/*
 * Exercises how a point record's type and its default fields are set. applyTypeDefaults writes a
 * fixed row of fields for a point type: RF rows are chosen by the sensor configured on a port of
 * the point's card, and temperature rows by a Celsius/Fahrenheit argument. derivePointType reads
 * the card type and port mode from the configuration image to name the type a point should have,
 * and ApplyDerivedType and ApplySourceDefaults write that type and its defaults back. The checks
 * fill records with a marker byte first, so a field left out of an expected row must still hold
 * the marker, proving nothing else was written.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/ConfigImage.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;

using Values = std::map<std::string, std::int64_t>;

// Searches point::kFields by name; an unknown name throws logic_error, so a misspelled name in a
// test table fails the test instead of silently comparing nothing.
const FieldInfo& fieldNamed(const std::string& name) {
    for (const auto& f : point::kFields) {
        if (f.name == name) {
            return f;
        }
    }
    throw std::logic_error("no point field " + name);
}

// A numeric field as its stored bits (16-bit fields as unsigned patterns).
std::int64_t bitsOf(std::span<const std::uint8_t> rec, const FieldInfo& f) {
    // Assembles the bytes most significant first, so a two-byte field holding 0x01, 0x02 reads as
    // 258; nothing is sign-extended, which is why expected values go through patternOf before
    // comparing.
    std::int64_t v = 0;
    for (std::size_t i = 0; i < f.width; ++i) {
        v = (v << 8) | rec[f.offset + i];
    }
    return v;
}

std::int64_t patternOf(std::int64_t v, const FieldInfo& f) {
    // Keeps only the low 8 * width bits of an expected value so a negative one matches the stored
    // pattern: -6250 in a two-byte field becomes 65536 - 6250 = 59286.
    return v & ((std::int64_t{1} << (8 * f.width)) - 1);
}

// Checks the named fields and that every other byte kept its fill.
void expectOnly(std::span<const std::uint8_t> rec, const Values& expected, std::uint8_t fill) {
    // Walks every known field, not just the expected ones, so a default written to a field the row
    // does not name shows up as a byte that lost its fill; bytes outside every field are not
    // checked.
    for (const auto& f : point::kFields) {
        SCOPED_TRACE(std::string(f.name));
        auto it = expected.find(std::string(f.name));
        if (it != expected.end()) {
            // Both sides are raw bit patterns, so expected values may be written signed in the
            // tables.
            EXPECT_EQ(bitsOf(rec, f), patternOf(it->second, f));
        } else {
            for (std::size_t i = 0; i < f.width; ++i) {
                EXPECT_EQ(rec[f.offset + i], fill) << "byte " << f.offset + i << " written";
            }
        }
    }
}

// Entries of over replace same-named entries of base; base is taken by value, so the shared tables
// stay unchanged when a case extends or overrides them.
Values merged(Values base, const Values& over) {
    for (const auto& [k, v] : over) {
        base[k] = v;
    }
    return base;
}

// Fields every digital-family row (digital, watchdog, Modbus coil) sets; the counter and analog
// tables below play the same role for their families, with rows adding or overriding entries
// through merged.
const Values kDigitalCommon = {{"latched", 0},        {"groupMask", 1},       {"disabled", 1},
                               {"binLowSetpoint", 0}, {"binHighSetpoint", 0}, {"pointFlag40", 1},
                               {"binHighReset", 1},   {"binLowReset", 0}};
// Holds neither decimalCode nor pointFlag40: most counter rows add decimalCode, the two output
// rows also clear pointFlag40, and the audio-monitor row adds neither, so those bytes must keep
// the fill for it.
const Values kCounterCommon = {
    {"binLowSetpoint", 0},    {"binHighSetpoint", 0}, {"decMaxScaled", 1000}, {"binLowReset", 0},
    {"scaleRatio", 0x03EBEB}, {"binHighReset", 257},  {"binMax", 255},        {"disabled", 1},
    {"latched", 0},           {"groupMask", 1}};
// Fields all analog rows share, and also everything the External type gets; setpoints, scaling and
// the decimal code come from analogRow per type.
const Values kAnalogCommon = {{"latched", 0},         {"groupMask", 1},   {"disabled", 1},
                              {"binHighSetpoint", 0}, {"binMin", 0},      {"binMax", 255},
                              {"decMinScaled", 0},    {"binLowReset", 0}, {"unitPrefix", 0},
                              {"unitCode", 0},        {"unitRate", 0}};

// The analog table columns in their order.
Values analogRow(std::int64_t binLowSP, std::int64_t binHighSP, std::int64_t decMax,
                 std::int64_t binLowReset, std::int64_t ratio, std::int64_t binHighReset,
                 std::int64_t decMin, std::int64_t binMax, std::int64_t decLowSP,
                 std::int64_t decHighSP, std::int64_t decimalCode) {
    // Maps positional columns onto field names so each case line reads like a row of the defaults
    // table; the parameter order is the column order.
    return {{"binLowSetpoint", binLowSP},
            {"binHighSetpoint", binHighSP},
            {"decMaxScaled", decMax},
            {"binLowReset", binLowReset},
            {"scaleRatio", ratio},
            {"binHighReset", binHighReset},
            {"decMinScaled", decMin},
            {"binMax", binMax},
            {"decLowSetpointScaled", decLowSP},
            {"decHighSetpointScaled", decHighSP},
            {"decimalCode", decimalCode}};
}

// Byte every test record is filled with before defaults are applied; any field byte still holding
// it afterwards was not written.
constexpr std::uint8_t kFill = 0xEE;

// Gives each test a configuration image prepared by constructing CreateData over it, plus one
// point record that tests refill before each case.
struct DefaultsFixture : testing::Test {
    ConfigImage image;
    std::array<std::uint8_t, point::kRecordSize> rec{};

    DefaultsFixture() {
        CreateData create(image);
        rec.fill(kFill);
    }
    // Builds a fresh view over the fixture's array on each call; writes through it land directly
    // in rec, which the checks then read byte by byte.
    RecordRef ref() { return RecordRef(std::span<std::uint8_t>(rec)); }
};

// Each case applies one type's defaults to a freshly filled record and expects exactly its table
// row plus pointType; every other field byte must still be kFill.
TEST_F(DefaultsFixture, EveryNonRfTypeGetsItsRowAndNothingElse) {
    struct Case {
        const char* what;
        std::uint8_t type;
        // Passed as applyTypeDefaults' port argument; the temperature cases show it choosing the
        // row, 0 for Celsius and 1 for Fahrenheit, with the fahrenheit field set to match.
        std::uint8_t portArgument;
        Values expected;
    };
    // The Modbus totalizer sets only its binary limits, resets and decimal code on top of the
    // analog common fields; CommWatch and NoDialog get no row at all, so only pointType is written
    // for them.
    const Case cases[] = {
        {"digital", type::Digital, 0, kDigitalCommon},
        {"watchdog", type::Watchdog, 0, kDigitalCommon},
        {"Modbus coil", type::ModbusDigital, 0, kDigitalCommon},
        {"totalizer", type::Totalizer, 0, merged(kCounterCommon, {{"decimalCode", 0}})},
        {"interval", type::Interval, 0, merged(kCounterCommon, {{"decimalCode", 0}})},
        {"audio monitor", type::AudioMonitor, 0, kCounterCommon},
        {"standard output", type::StandardOutput, 0,
         merged(kCounterCommon, {{"decimalCode", 0}, {"pointFlag40", 0}})},
        {"timed output", type::TimerOutput, 0,
         merged(kCounterCommon, {{"decimalCode", 0}, {"pointFlag40", 0}})},
        {"power supply", type::Battery, 0,
         merged(merged(kAnalogCommon,
                       analogRow(63, 191, 2000, 88, 0x07D7D7, 166, 0, 255, 500, 1500, 2)),
                {{"unitCode", 14}})},
        {"+voltage", type::PlusVoltage, 0,
         merged(merged(kAnalogCommon,
                       analogRow(63, 191, 2000, 88, 0x07D7D7, 166, 0, 255, 500, 1500, 2)),
                {{"unitCode", 14}})},
        {"temperature C", type::Temperature, 0,
         merged(merged(kAnalogCommon,
                       analogRow(147, 198, 6250, 159, 0x310505, 186, -6250, 255, 1000, 3500, 2)),
                {{"unitCode", 18}, {"fahrenheit", 0}})},
        {"temperature F", type::Temperature, 1,
         merged(merged(kAnalogCommon,
                       analogRow(85, 193, 1440, 97, 0x08C8C8, 181, -800, 255, -50, 900, 1)),
                {{"unitCode", 18}, {"fahrenheit", 1}})},
        {"analog", type::Analog, 0,
         merged(kAnalogCommon, analogRow(63, 191, 1000, 88, 0x03EBEB, 166, 0, 255, 250, 750, 1))},
        {"current", type::Current, 0,
         merged(merged(kAnalogCommon,
                       analogRow(63, 191, 1000, 88, 0x03EBEB, 166, 0, 255, 250, 750, 2)),
                {{"unitCode", 15}})},
        {"Modbus analog", type::ModbusAnalog, 0,
         merged(kAnalogCommon, analogRow(63, 191, 1000, 88, 0x03EBEB, 166, 0, 255, 250, 750, 1))},
        {"-voltage", type::MinusVoltage, 0,
         merged(merged(kAnalogCommon,
                       analogRow(51, 153, -3000, 76, 0x0BC3C3, 128, -6000, 255, -5400, -4200, 2)),
                {{"unitCode", 14}})},
        {"VSWR", type::Vswr, 0,
         merged(kAnalogCommon,
                analogRow(0, 102, 3500, 25, 0x09CDCD, 77, 1000, 255, 1000, 2000, 3))},
        {"Modbus totalizer (no decimal maximum, ratio or decimal setpoints)", type::ModbusTotalizer,
         0,
         merged(kAnalogCommon, {{"binLowSetpoint", 0},
                                {"binHighSetpoint", 0},
                                {"binLowReset", 0},
                                {"binHighReset", 257},
                                {"decMinScaled", 0},
                                {"binMax", 255},
                                {"decimalCode", 0}})},
        {"external: the analog fields common to all rows", type::External, 0, kAnalogCommon},
        {"comm watch: only the type", type::CommWatch, 0, {}},
        {"no-dialog mark: only the type", type::NoDialog, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Refilled per case so bytes written by an earlier case cannot pass as untouched.
        rec.fill(kFill);
        applyTypeDefaults(ref(), c.type, c.portArgument, image);
        // pointType is written for every type, so it is added to each expectation here rather than
        // repeated in every row.
        expectOnly(rec, merged(c.expected, {{"pointType", c.type}}), kFill);
    }
}

// Puts an RF input card in stored slot 3, which is index kSlot - 1 in the image: slots are 1-based
// in point records but 0-based in the image calls, while ports are 0-based in both.
struct RfFixture : DefaultsFixture {
    static constexpr std::uint8_t kSlot = 3;
    static constexpr std::uint8_t kPort = 5;

    RfFixture() { image.setCardTypeOfSlot(kSlot - 1, card::RfInput); }
    // The low nibble of portMode picks the sensor and timeUnits carries the range; the RF cases
    // show only the Sinclair sensors reading the range.
    void setSensor(std::uint8_t portMode, std::uint8_t range) {
        auto p = image.port(kSlot - 1, kPort);
        p.set(port::portMode, portMode);
        p.set(port::timeUnits, range);
    }
    // Stores the point's own slot and port; the RF defaults take the slot from the record but the
    // port from applyTypeDefaults' argument, as the next tests show.
    void place(std::uint8_t slot) {
        ref().set(point::slot, slot);
        ref().set(point::port, kPort);
    }
};

// The RF columns in their order; -1 marks a field the row does not write.
Values rfRow(std::int64_t binLowSP, std::int64_t binHighSP, std::int64_t decMax,
             std::int64_t binLowReset, std::int64_t ratio, std::int64_t binHighReset,
             std::int64_t binMax, std::int64_t decLowSP, std::int64_t decHighSP,
             std::int64_t decimalCode, std::int64_t flag69) {
    // decMinScaled is 0 in every RF row; decMaxScaled and pointFlag69 are added only when their
    // column is not -1, so a -1 column requires those bytes to keep the fill.
    Values v = {{"binLowSetpoint", binLowSP},       {"binHighSetpoint", binHighSP},
                {"binLowReset", binLowReset},       {"scaleRatio", ratio},
                {"binHighReset", binHighReset},     {"binMax", binMax},
                {"decLowSetpointScaled", decLowSP}, {"decHighSetpointScaled", decHighSP},
                {"decimalCode", decimalCode},       {"decMinScaled", 0}};
    if (decMax >= 0) {
        v["decMaxScaled"] = decMax;
    }
    if (flag69 >= 0) {
        v["pointFlag69"] = flag69;
    }
    return v;
}

// Every sensor row is checked for both power types, each pass starting from a filled record;
// unitCode 16 and the stored slot and port are expected on top of the analog common fields and the
// row.
TEST_F(RfFixture, EverySensorAndRangeGetsItsForwardAndReflectedRow) {
    struct Case {
        const char* what;
        std::uint8_t portMode;
        std::uint8_t range;
        Values forward;
        Values reflected;
    };
    // Rows shared by several cases are named once: sensors 2 and 4 both expect the Sinclair low
    // rows at range 0, and sensors 2, 3 and 4 the full-scale rows at any nonzero range.
    const Values celwaveFwd =
        rfRow(3276, 65535, 5000, 3931, 0x001388, 64881, 65535, 250, 5000, 1, -1);
    const Values celwaveRef = rfRow(0, 3276, 5000, 655, 0x001388, 2621, 65535, 0, 250, 1, -1);
    const Values sinclairLowFwd =
        rfRow(16384, 65535, 2000, 17039, 0x0007D0, 64881, 65535, 500, 2000, 2, 0);
    const Values sinclairLowRef = rfRow(0, 16384, 2000, 655, 0x0007D0, 15729, 65535, 0, 500, 2, 0);
    const Values sinclairFullFwd =
        rfRow(1654, 65535, 9900, 2309, 0x0026AC, 64881, 65535, 250, 9900, 1, -1);
    const Values sinclairFullRef = rfRow(0, 1654, 9900, 655, 0x0026AC, 999, 65535, 0, 250, 1, 0);
    const Values zetron100Fwd =
        rfRow(13107, 52428, 1000, 13631, 0x0004E2, 51904, 52428, 250, 1000, 1, -1);
    const Values zetron100Ref = rfRow(0, 13107, 1000, 524, 0x0004E2, 12583, 52428, 0, 250, 1, 0);
    // The last three cases fix the selection rules: the range byte is ignored for a non-Sinclair
    // sensor, 0x85 keeps only its low nibble 5 and so reads as Zetron 100 W, and nibble 0x0B has
    // no row, leaving only the common analog fields, unitCode, type, slot and port.
    const Case cases[] = {
        {"Celwave 500 W", 0, 0, celwaveFwd, celwaveRef},
        {"Decibel 1000 W", 1, 0,
         rfRow(1638, 65535, 9999, 2293, 0x00270F, 64881, 65535, 250, 9999, 1, -1),
         rfRow(0, 1638, 9999, 0, 0x00270F, 983, 65535, 0, 250, 1, -1)},
        {"Sinclair 206, 20 W", 2, 0, sinclairLowFwd, sinclairLowRef},
        {"Sinclair 206, 990 W", 2, 1, sinclairFullFwd, sinclairFullRef},
        {"Sinclair 306, 20 W", 3, 0,
         rfRow(15723, 62833, 2000, 16351, 0x000826, 62206, 62833, 500, 2000, 2, 0),
         rfRow(0, 15723, 2000, 628, 0x000824, 15095, 62883, 0, 500, 2, 0)},
        {"Sinclair 306, 990 W", 3, 1, sinclairFullFwd, sinclairFullRef},
        {"Sinclair 406, 20 W", 4, 0, sinclairLowFwd, sinclairLowRef},
        {"Sinclair 406, 990 W", 4, 1, sinclairFullFwd, sinclairFullRef},
        {"Sinclair 406, any range byte but 0 is 990 W", 4, 7, sinclairFullFwd, sinclairFullRef},
        {"Zetron 100 W", 5, 0, zetron100Fwd, zetron100Ref},
        {"Zetron 400 W", 6, 0,
         rfRow(3276, 52428, 4000, 3800, 0x001388, 51904, 52428, 250, 4000, 1, -1),
         rfRow(0, 3276, 4000, 524, 0x001388, 2752, 52428, 0, 250, 1, 0)},
        {"Decibel 350 W (reflected writes the forward maximum)", 7, 0,
         rfRow(4681, 65535, 3500, 11234, 0x000DAC, 40258, 65535, 250, 3500, 1, -1),
         rfRow(0, 46811, 3500, 11234, 0x000D7F, 40258, 65535, 0, 2500, 1, -1)},
        {"range ignored for non-Sinclair sensors", 0, 1, celwaveFwd, celwaveRef},
        {"option bits above the sensor nibble ignored", 0x85, 0, zetron100Fwd, zetron100Ref},
        {"sensor nibble without a row: common fields only", 0x0B, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sensor is set once per case and shared by both passes, since only the point record
        // is refilled.
        setSensor(c.portMode, c.range);
        for (bool reflected : {false, true}) {
            SCOPED_TRACE(reflected ? "reflected" : "forward");
            rec.fill(kFill);
            // Placed after the fill, because filling also wipes the slot and port fields.
            place(kSlot);
            const std::uint8_t t = reflected ? type::ReflectedPower : type::ForwardPower;
            applyTypeDefaults(ref(), t, kPort, image);
            Values expected = merged(kAnalogCommon, reflected ? c.reflected : c.forward);
            expected["unitCode"] = 16;
            expected["pointType"] = t;
            expected["slot"] = kSlot;
            expected["port"] = kPort;
            expectOnly(rec, expected, kFill);
        }
    }
}

// The stored port is zeroed, yet the Zetron 400 row configured on kPort is applied, so the sensor
// is looked up by the record's slot and the port argument.
TEST_F(RfFixture, SensorIsReadFromThePortArgumentOfThePointsSlot) {
    setSensor(sensor::Zetron400, 0);
    rec.fill(0);
    place(kSlot);
    ref().set(point::port, 0);  // the argument, not the stored port, names the sensor's port
    applyTypeDefaults(ref(), type::ForwardPower, kPort, image);
    EXPECT_EQ(static_cast<std::uint16_t>(ref().get(point::binHighSetpoint)), 52428);
    EXPECT_EQ(ref().get(point::decHighSetpointScaled), 4000);

    // A second call over the same record, without refilling, replaces the row when the sensor on
    // kPort changes.
    setSensor(sensor::Sinclair306, 0);
    applyTypeDefaults(ref(), type::ForwardPower, kPort, image);
    EXPECT_EQ(ref().get(point::binMax), 62833);
}

// A slot or port argument that does not land on a port of an RF card's block yields the sensor-0
// row, the same values as the Celwave case.
TEST_F(RfFixture, PortOutsideTheBlockReadsAsCelwaveWithoutTouchingOtherRecords) {
    // Slot 4 port 0 follows slot 3's last port in the block; a Zetron there must not be read.
    image.port(kSlot, 0).set(port::portMode, sensor::Zetron400);
    struct Case {
        std::uint8_t slot;
        std::uint8_t portArgument;
    };
    // Port arguments 16 and 99, the Modbus slot, slot 200 and slot 0; the stored port stays 0
    // throughout, so only the slot and the argument vary, and two fields of the sensor-0 row stand
    // for the whole row.
    const Case cases[] = {{kSlot, 16}, {kSlot, 99}, {kModbusSlot, 0}, {200, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "slot " << int(c.slot) << " port " << int(c.portArgument));
        rec.fill(0);
        ref().set(point::slot, c.slot);
        applyTypeDefaults(ref(), type::ForwardPower, c.portArgument, image);
        EXPECT_EQ(ref().get(point::binLowSetpoint), 3276);
        EXPECT_EQ(ref().get(point::decHighSetpointScaled), 5000);
    }
}

// Image in which stored slots 1 to 5 hold digital input, analog input, RF input, open-collector
// and relay cards, slot 6 is left unset and slot 7 has a code no card has; port modes give each
// input and output variant its own port.
struct DeriveFixture : testing::Test {
    ConfigImage image;

    DeriveFixture() {
        CreateData create(image);
        image.setCardTypeOfSlot(0, card::DigitalInput);
        image.setCardTypeOfSlot(1, card::AnalogInput);
        image.setCardTypeOfSlot(2, card::RfInput);
        image.setCardTypeOfSlot(3, card::OpenCollectorOutput);
        image.setCardTypeOfSlot(4, card::RelayOutput);
        image.setCardTypeOfSlot(6, 0x60);  // a code no card has
        // Stored slot 1, ports 0 to 7: modes 0 to 3 derive digital, watchdog, interval and
        // totalizer; the cases show 0x80 and 0x40 ignored as options, so 0x80, 0x41 and 0x43 give
        // digital, watchdog and totalizer, while mode 7 has no point type.
        const std::uint8_t digitalModes[] = {0, 1, 2, 3, 0x80, 0x41, 0x07, 0x43};
        for (std::uint8_t p = 0; p < std::size(digitalModes); ++p) {
            image.port(0, p).set(port::portMode, digitalModes[p]);
        }
        // Shared by both output cards: modes 1 and 0x11 derive TimerOutput, and 0, 2 and 3 derive
        // StandardOutput.
        const std::uint8_t outputModes[] = {0, 1, 0x11, 2, 3};
        for (std::uint8_t p = 0; p < std::size(outputModes); ++p) {
            image.port(3, p).set(port::portMode, outputModes[p]);
            image.port(4, p).set(port::portMode, outputModes[p]);
        }
        // What a read past slot 1's ports or past the table would find.
        image.port(1, 0).set(port::portMode, 1);
    }
};

// Each case checks that derivePointType on a read-only view names the type without touching the
// record, and that ApplyDerivedType returns the same type and rewrites the record only when that
// type is used and differs from the stored one.
TEST_F(DeriveFixture, TypeFollowsTheCardAndPort) {
    struct Case {
        const char* what;
        std::uint8_t stored;
        std::uint8_t slot;
        std::uint8_t port;
        std::uint8_t derived;
    };
    // Modbus types are kept on any slot, but another type on the Modbus slot is Unused; an RF card
    // keeps ForwardPower, ReflectedPower and Vswr and turns other types into ForwardPower, or into
    // Vswr on port 8; analog ports 8, 9 and 10 give PlusVoltage, Current and MinusVoltage; the
    // processor slot's ports 0 to 2 are fixed; and an empty slot, unknown card code, slot 0, slot
    // 200 or a port of 16 or more give Unused.
    const Case cases[] = {
        {"Modbus analog kept", type::ModbusAnalog, kModbusSlot, 0, type::ModbusAnalog},
        {"Modbus coil kept", type::ModbusDigital, kModbusSlot, 0, type::ModbusDigital},
        {"Modbus totalizer kept", type::ModbusTotalizer, kModbusSlot, 0, type::ModbusTotalizer},
        {"Modbus type kept on a card slot", type::ModbusAnalog, 1, 0, type::ModbusAnalog},
        {"digital input", type::Digital, 1, 0, type::Digital},
        {"watchdog input", type::Digital, 1, 1, type::Watchdog},
        {"interval input", type::Digital, 1, 2, type::Interval},
        {"totalizer input", type::Digital, 1, 3, type::Totalizer},
        {"normally closed digital", type::Watchdog, 1, 4, type::Digital},
        {"watchdog on both edges", type::Digital, 1, 5, type::Watchdog},
        {"input type without a point type", type::Digital, 1, 6, type::Unused},
        {"totalizer with the reset option", type::Digital, 1, 7, type::Totalizer},
        {"analog input 1", type::Digital, 2, 0, type::Analog},
        {"analog input 8", type::Analog, 2, 7, type::Analog},
        {"analog input 9", type::Analog, 2, 8, type::PlusVoltage},
        {"analog input 10", type::Analog, 2, 9, type::Current},
        {"analog input 11", type::Analog, 2, 10, type::MinusVoltage},
        {"analog port past the inputs", type::Analog, 2, 15, type::Analog},
        {"RF input from another type", type::Analog, 3, 0, type::ForwardPower},
        {"RF VSWR reading", type::Digital, 3, 8, type::Vswr},
        {"reflected power kept", type::ReflectedPower, 3, 2, type::ReflectedPower},
        {"forward power kept even on a VSWR port", type::ForwardPower, 3, 9, type::ForwardPower},
        {"VSWR kept even on a power input", type::Vswr, 3, 1, type::Vswr},
        {"open-collector standard", type::Digital, 4, 0, type::StandardOutput},
        {"open-collector timed", type::StandardOutput, 4, 1, type::TimerOutput},
        {"output with option bits", type::StandardOutput, 4, 2, type::TimerOutput},
        {"output mode 2 is standard", type::TimerOutput, 4, 3, type::StandardOutput},
        {"output mode 3 is standard", type::TimerOutput, 4, 4, type::StandardOutput},
        {"relay timed", type::StandardOutput, 5, 1, type::TimerOutput},
        {"processor input 1", type::Digital, kProcessorSlot, 0, type::Battery},
        {"processor input 2", type::Digital, kProcessorSlot, 1, type::Temperature},
        {"processor input 3", type::Digital, kProcessorSlot, 2, type::AudioMonitor},
        {"processor port without an input", type::Battery, kProcessorSlot, 3, type::Unused},
        {"empty slot", type::Digital, 6, 0, type::Unused},
        {"card code no card has", type::Digital, 7, 0, type::Unused},
        {"slot 0", type::Digital, 0, 0, type::Unused},
        {"Modbus slot with a card type", type::Digital, kModbusSlot, 0, type::Unused},
        {"slot past the table", type::Digital, 200, 0, type::Unused},
        {"port 16 (would be the next slot's first port)", type::Digital, 1, 16, type::Unused},
        {"port 99", type::Digital, 1, 99, type::Unused},
        {"port 16 on an analog card", type::Analog, 2, 16, type::Unused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, point::kRecordSize> rec{};
        // Filling with 0x5A gives every byte a known value, so the whole-array comparisons catch
        // any write.
        rec.fill(0x5A);
        RecordRef r{std::span<std::uint8_t>(rec)};
        r.set(point::pointType, c.stored);
        r.set(point::slot, c.slot);
        r.set(point::port, c.port);
        // Cleared so a rewrite shows up as disabled going to 1.
        r.set(point::disabled, 0);
        const auto before = rec;

        EXPECT_EQ(derivePointType(AsConst(r), image), c.derived);
        EXPECT_EQ(rec, before);

        EXPECT_EQ(ApplyDerivedType(r, image), c.derived);
        // An Unused result or an unchanged type must leave every byte as it was; a real change
        // sets the new type, disables the point and sets groupMask to 1 while keeping slot and
        // port.
        if (c.derived == type::Unused || c.derived == c.stored) {
            EXPECT_EQ(rec, before) << "bytes kept";
        } else {
            EXPECT_EQ(r.get(point::pointType), c.derived);
            EXPECT_EQ(r.get(point::disabled), 1);
            EXPECT_EQ(r.get(point::groupMask), 1);
            EXPECT_EQ(r.get(point::slot), c.slot);
            EXPECT_EQ(r.get(point::port), c.port);
        }
    }
}

// The record comes from the image itself, and the last check compares the whole image, so a second
// derivation is shown to write nothing anywhere.
TEST_F(DeriveFixture, DigitalPointOnAWatchdogPortBecomesAWatchdogWithDefaults) {
    auto r = image.point(9);
    r.set(point::name, "GATE");
    r.set(point::pointType, type::Digital);
    r.set(point::slot, 1);
    r.set(point::port, 1);  // portMode 1: WATCHDOG
    r.set(point::disabled, 0);
    // These non-default values let the test see the watchdog row replace them.
    r.set(point::latched, 1);
    r.set(point::groupMask, 0x08);
    r.set(point::binHighReset, 77);
    r.set(point::binLowReset, 5);
    r.set(point::binHighSetpoint, 9);
    r.set(point::pointFlag40, 0);
    r.set(point::dtmfTag, "12");

    // Converting Digital to Watchdog applies the digital-family row over the old values: latched,
    // groupMask, resets, setpoint and pointFlag40 all take their defaults, while name and dtmfTag
    // survive.
    EXPECT_EQ(ApplyDerivedType(r, image), type::Watchdog);
    EXPECT_EQ(r.get(point::pointType), type::Watchdog);
    EXPECT_EQ(r.get(point::disabled), 1);
    EXPECT_EQ(r.get(point::latched), 0);
    EXPECT_EQ(r.get(point::groupMask), 1);
    EXPECT_EQ(r.get(point::binHighReset), 1);
    EXPECT_EQ(r.get(point::binLowReset), 0);
    EXPECT_EQ(r.get(point::binHighSetpoint), 0);
    EXPECT_EQ(r.get(point::pointFlag40), 1);
    // The name reads back padded with spaces to 16 characters.
    EXPECT_EQ(r.get(point::name), "GATE            ");
    EXPECT_EQ(r.get(point::dtmfTag), "12");

    // Derived again, it is what it should be and nothing changes.
    const ConfigImage after = image;
    // The type is already right, so nothing is rewritten and the copied image still compares
    // equal.
    EXPECT_EQ(ApplyDerivedType(r, image), type::Watchdog);
    EXPECT_EQ(image, after);
}

// Derivation applies the new type's defaults the way applyTypeDefaults does: an RF point finds its
// sensor through its own stored port, and a derived Temperature gets the Celsius row whatever the
// fahrenheit field held.
TEST_F(DeriveFixture, DerivedRfAndTemperatureTypesGetTheirDefaultsByPortAndCelsius) {
    // Image slot index 2 is stored slot 3, the RF card, so the point below at slot 3 port 6 finds
    // this Zetron 100 W sensor.
    image.port(2, 6).set(port::portMode, sensor::Zetron100);
    std::array<std::uint8_t, point::kRecordSize> rec{};
    RecordRef r{std::span<std::uint8_t>(rec)};
    r.set(point::pointType, type::Analog);
    r.set(point::slot, 3);
    r.set(point::port, 6);
    EXPECT_EQ(ApplyDerivedType(r, image), type::ForwardPower);
    EXPECT_EQ(r.get(point::binLowSetpoint), 13107);
    EXPECT_EQ(r.get(point::unitCode), 16);

    // Cleared so the temperature checks cannot see leftovers of the RF row.
    rec.fill(0);
    r.set(point::pointType, type::Battery);
    r.set(point::slot, kProcessorSlot);
    r.set(point::port, 1);
    r.set(point::fahrenheit, 1);
    EXPECT_EQ(ApplyDerivedType(r, image), type::Temperature);
    EXPECT_EQ(r.get(point::fahrenheit), 0);
    EXPECT_EQ(r.get(point::decMinScaled), -6250);
}

// An Unused record is left untouched even on stored slot 1 port 0, whose mode 0 would otherwise
// derive Digital.
TEST_F(DeriveFixture, UnusedRecordIsLeftAlone) {
    std::array<std::uint8_t, point::kRecordSize> rec{};
    rec.fill(0x33);
    RecordRef r{std::span<std::uint8_t>(rec)};
    r.set(point::pointType, type::Unused);
    r.set(point::slot, 1);
    r.set(point::port, 0);
    const auto before = rec;
    EXPECT_EQ(ApplyDerivedType(r, image), type::Unused);
    EXPECT_EQ(rec, before);
}

// ApplySourceDefaults rewrites the defaults for the type already stored, on stored slot 3 (the RF
// card) at each case's port, setting disabled to 1 and keeping the type; one checked field per
// case stands for its whole row.
TEST_F(DeriveFixture, SourceDefaultsFollowTheNewType) {
    // Port 3 of the RF card gets the Zetron 400 sensor, which the forward power case expects
    // through binHighSetpoint 52428.
    image.port(2, 3).set(port::portMode, sensor::Zetron400);
    struct Case {
        const char* what;
        std::uint8_t type;
        std::uint8_t port;
        const char* field;
        std::int64_t value;  // -1: the record is left as it was
    };
    // ReflectedPower, CommWatch and Unused must leave every byte unchanged here, although
    // applyTypeDefaults does have a reflected row.
    const Case cases[] = {
        {"digital", type::Digital, 0, "binHighReset", 1},
        {"Modbus coil", type::ModbusDigital, 0, "pointFlag40", 1},
        {"analog", type::Analog, 0, "decHighSetpointScaled", 750},
        {"temperature in Celsius whatever the record held", type::Temperature, 1, "fahrenheit", 0},
        {"external: the common analog fields", type::External, 0, "binMax", 255},
        {"Modbus analog", type::ModbusAnalog, 0, "decimalCode", 1},
        {"totalizer", type::Totalizer, 0, "scaleRatio", 0x03EBEB},
        {"interval", type::Interval, 0, "binHighReset", 257},
        {"Modbus totalizer", type::ModbusTotalizer, 0, "binHighReset", 257},
        {"forward power by the point's own port", type::ForwardPower, 3, "binHighSetpoint", 52428},
        {"VSWR", type::Vswr, 9, "decimalCode", 3},
        {"standard output", type::StandardOutput, 0, "pointFlag40", 0},
        {"timed output", type::TimerOutput, 0, "decimalCode", 0},
        {"audio monitor", type::AudioMonitor, 2, "decMaxScaled", 1000},
        {"reflected power: no source gives it", type::ReflectedPower, 3, "binHighSetpoint", -1},
        {"comm watch", type::CommWatch, 0, "disabled", -1},
        {"unused", type::Unused, 0, "disabled", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::array<std::uint8_t, point::kRecordSize> rec{};
        rec.fill(0x77);
        RecordRef r{std::span<std::uint8_t>(rec)};
        r.set(point::pointType, c.type);
        r.set(point::slot, 3);
        r.set(point::port, c.port);
        // Set on every record so the temperature case shows the Celsius row being forced.
        r.set(point::fahrenheit, 1);
        const auto before = rec;
        ApplySourceDefaults(r, image);
        if (c.value < 0) {
            EXPECT_EQ(rec, before);
        } else {
            const auto& f = fieldNamed(c.field);
            // Checked as raw bits through bitsOf and patternOf, so fields of any width and sign
            // compare the same way.
            EXPECT_EQ(bitsOf(rec, f), patternOf(c.value, f));
            EXPECT_EQ(r.get(point::disabled), 1);
            EXPECT_EQ(r.get(point::pointType), c.type);
        }
    }
}

}  // namespace
}  // namespace vyl::points
