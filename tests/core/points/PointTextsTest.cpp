/*
 * Checks the text helpers behind point captions and listing fragments: unit lines and their
 * upper-case previews built from three unit codes, the sorted unit picker list and its code
 * mapping, the group index of a mask, three-digit point numbers, Modbus register numbers, the
 * stored control code, and the caption of each dialog. Most tests are tables of cases run in a
 * loop under SCOPED_TRACE, so a failure names its case. The caption test uses a fixture that
 * builds a new database, fits cards and sets port modes, then writes type, slot and port into one
 * shared record buffer before each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/PointTexts.h"
#include "points/PointTypes.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;

// Upper-cases a copy for case-insensitive ordering; each char passes through unsigned char because
// std::toupper is undefined for negative values other than EOF.
std::string upper(std::string_view s) {
    std::string u(s);
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    return u;
}

TEST(PointTexts, UnitsLineAndPreview) {
    // Each case gives three unit codes with the expected UnitsLine and UnitsPreview, e.g. {5, 16,
    // 2} gives "Kilo Watts per Hour ". The preview is not just the line upper-cased: "kPa" keeps
    // its case.
    struct Case {
        UnitCodes codes;
        const char* line;
        const char* preview;
    };
    // Each code is looked up on its own. In {8, 14, 5} only the unit is in range, so the line
    // keeps "Volts " and drops the rest, and {0, 0, 4} shows the time part alone. The line reads
    // "None" when nothing is named, while the preview stays bare.
    const Case cases[] = {
        {{0, 0, 0}, "Units: None", "UNITS: "},
        {{5, 16, 2}, "Units: Kilo Watts per Hour ", "UNITS: KILO WATTS PER HOUR "},
        {{1, 1, 1},
         "Units: Thousand Cubic Meters per Day ",
         "UNITS: THOUSAND CUBIC METERS PER DAY "},
        {{3, 13, 4}, "Units: Milli kPa per Second", "UNITS: MILLI kPa PER SECOND"},
        {{0, 18, 0}, "Units: Degrees ", "UNITS: DEGREES "},
        {{7, 0, 3}, "Units: Giga per Minute ", "UNITS: GIGA PER MINUTE "},
        {{0, 0, 4}, "Units: per Second", "UNITS: PER SECOND"},
        // Codes past the tables (a file NormaliseImage has not seen) name nothing.
        {{0, 25, 0}, "Units: None", "UNITS: "},
        {{8, 14, 5}, "Units: Volts ", "UNITS: VOLTS "},
        {{255, 255, 255}, "Units: None", "UNITS: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(UnitsLine(c.codes), c.line);
        EXPECT_EQ(UnitsPreview(c.codes), c.preview);
    }
}

TEST(PointTexts, UnitListIsAlphabeticalAndMapsEveryItemToItsCode) {
    // Item 0 is NONE with code 0 and stays first, so the ordering check starts with the pair (1,
    // 2).
    ASSERT_EQ(kUnitItems[0], "NONE");
    EXPECT_EQ(kUnitItemCodes[0], 0);
    for (std::size_t i = 1; i < kUnitItems.size(); ++i) {
        SCOPED_TRACE(std::string(kUnitItems[i]));
        if (i > 1) {
            // Names compare upper-cased, so "kPa" sorts among the capitals as KPA.
            EXPECT_LT(upper(kUnitItems[i - 1]), upper(kUnitItems[i]));
        }
        // The item names the unit its code is spoken as.
        EXPECT_EQ(std::string(kUnitItems[i]) + " ", kUnitPreview[kUnitItemCodes[i]]);
        // UnitItemOfCode inverts kUnitItemCodes: the code of item i leads back to i.
        EXPECT_EQ(UnitItemOfCode(kUnitItemCodes[i]), static_cast<int>(i));
    }
    // A sorted copy of the 19 codes equals 0..18 in order only if each code appears exactly once.
    std::array<std::uint8_t, 19> codes = kUnitItemCodes;
    std::sort(codes.begin(), codes.end());
    for (std::size_t c = 0; c < codes.size(); ++c) {
        EXPECT_EQ(codes[c], c) << "every code once";
    }
    // 19 is past every code, so no item matches and -1 comes back.
    EXPECT_EQ(UnitItemOfCode(19), -1);
    EXPECT_EQ(UnitItemOfCode(14), 17);  // VOLTS
    EXPECT_EQ(kUnitItems[11], "kPa");
}

TEST(PointTexts, GroupOfAMask) {
    struct Case {
        std::uint8_t mask;
        int group;
    };
    // A mask with exactly one bit set gives that bit's index, e.g. 0x40 gives 6. No bit, two or
    // more bits, and bit 0 itself all give 0.
    const Case cases[] = {
        {0x00, 0}, {0x01, 0}, {0x02, 1}, {0x04, 2}, {0x40, 6},
        {0x80, 7}, {0x06, 0}, {0x81, 0}, {0xFF, 0}, {0x30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mask));
        EXPECT_EQ(GroupIndexOfMask(c.mask), c.group);
    }
}

TEST(PointTexts, PointNumbersAndModbusRegisters) {
    struct Case {
        std::size_t number;
        const char* digits;
        const char* coil;
        const char* analog;
    };
    // A digital register is the point number zero-padded to five digits (87 gives 00087), and
    // analog and totalizer registers add 40000 (87 gives 40087). A non-Modbus type gets an empty
    // string.
    const Case cases[] = {
        {1, "001", "00001", "40001"},   {5, "005", "00005", "40005"},
        {87, "087", "00087", "40087"},  {100, "100", "00100", "40100"},
        {240, "240", "00240", "40240"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ThreeDigitNumber(c.number), c.digits);
        EXPECT_EQ(ModbusRegisterNumber(type::ModbusDigital, c.number), c.coil);
        EXPECT_EQ(ModbusRegisterNumber(type::ModbusAnalog, c.number), c.analog);
        EXPECT_EQ(ModbusRegisterNumber(type::ModbusTotalizer, c.number), c.analog);
        EXPECT_EQ(ModbusRegisterNumber(type::Digital, c.number), "");
    }
}

TEST(PointTexts, ControlCodeIsUsedOnlyWhenItHasThreeCharacters) {
    struct Case {
        std::vector<std::uint8_t> stored;  // the 8 bytes of the field
        std::optional<std::string> keys;
    };
    // Keys come back only when the first three bytes are non-NUL and the fourth is NUL; bytes
    // after that NUL are ignored, as the 'x' filler shows. The second case expects ':' '=' ';' to
    // read as "0A*".
    const Case cases[] = {
        {{'8', '6', '8', 0, 0, 0, 0, 0}, "868"},
        {{':', '=', ';', 0, 'x', 'x', 'x', 'x'}, "0A*"},
        {{'1', '2', 0, 0, 0, 0, 0, 0}, std::nullopt},
        {{0, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
        {{'1', '2', '3', '4', 0, 0, 0, 0}, std::nullopt},
        {{'1', '2', '3', '4', '5', '6', '7', '8'}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.value_or("none"));
        ConfigImage image;
        auto field = image.general().get(BytesField{general::ControlCode.info});
        // The bytes go straight into the field view of the image's general block, so
        // ControlCodeKeys reads them from the image.
        std::copy(c.stored.begin(), c.stored.end(), field.begin());
        EXPECT_EQ(ControlCodeKeys(image), c.keys);
    }
}

// Builds a new database and fits a digital input card at slot index 2, an open-collector card at 3
// and a relay card at 4, which captions show as Slot 3, 4 and 5. Digital ports 0-3 get mode 0x80
// ORed with the port number and port 4 gets mode 5; these modes decide the kind a NoDialog caption
// names.
struct CaptionFixture : testing::Test {
    ConfigImage image;
    // One record buffer that every call of set reuses.
    std::array<std::uint8_t, point::kRecordSize> rec{};

    CaptionFixture() {
        CreateData create(image);
        image.setCardTypeOfSlot(2, card::DigitalInput);
        image.setCardTypeOfSlot(3, card::OpenCollectorOutput);
        image.setCardTypeOfSlot(4, card::RelayOutput);
        for (std::uint8_t p = 0; p < 4; ++p) {
            image.port(2, p).set(port::portMode, static_cast<std::uint8_t>(0x80 | p));
        }
        image.port(2, 4).set(port::portMode, 5);
    }
    // Writes type, slot and port into rec and returns a read-only view of it. The next call
    // overwrites the same bytes, so each view holds only until then.
    ConstRecordRef set(std::uint8_t t, std::uint8_t slot, std::uint8_t port) {
        RecordRef r{std::span<std::uint8_t>(rec)};
        r.set(point::pointType, t);
        r.set(point::slot, slot);
        r.set(point::port, port);
        return ConstRecordRef(std::span<const std::uint8_t>(rec));
    }
};

TEST_F(CaptionFixture, CaptionsOfEveryDialog) {
    using CaptionFn = std::string (*)(const ConfigImage&, ConstRecordRef, std::size_t);
    struct Case {
        CaptionFn fn;
        std::uint8_t type;
        std::uint8_t slot;
        std::uint8_t port;
        std::size_t index;
        const char* caption;
    };
    // Captions show index + 1 and port + 1, e.g. index 6 on port 0 gives "POINT 7 ... Port 1".
    // NoDialog records on ports 2 and 3 take INTERVAL and TOTALIZER from the port mode, while port
    // 4 and the card-less slot 200 add no kind. Modbus slots show a register number, and
    // kProcessorSlot shows as CPU. Output captions have no space before the port number.
    const Case cases[] = {
        {DigitalDialogCaption, type::Digital, 3, 0, 6, "POINT 7  DIGITAL [Slot 3: Port 1]"},
        {DigitalDialogCaption, type::Watchdog, 3, 1, 0, "POINT 1  WATCHDOG [Slot 3: Port 2]"},
        {DigitalDialogCaption, type::NoDialog, 3, 2, 9, "POINT 10  INTERVAL [Slot 3: Port 3]"},
        {DigitalDialogCaption, type::NoDialog, 3, 3, 99, "POINT 100  TOTALIZER [Slot 3: Port 4]"},
        {DigitalDialogCaption, type::NoDialog, 3, 4, 0, "POINT 1 [Slot 3: Port 5]"},
        {DigitalDialogCaption, type::NoDialog, 200, 99, 0, "POINT 1 [Slot 200: Port 100]"},
        {DigitalDialogCaption, type::ModbusDigital, kModbusSlot, 0, 4,
         "POINT 5  MODBUS DIGITAL REGISTER: 00005"},
        {AnalogDialogCaption, type::Analog, 2, 3, 11, "POINT 12  ANALOG [Slot 2: Port 4]"},
        {AnalogDialogCaption, type::Vswr, 6, 9, 0, "POINT 1  RF VSWR [Slot 6: Port 10]"},
        {AnalogDialogCaption, type::ForwardPower, 6, 0, 0,
         "POINT 1  FORWARD RF POWER [Slot 6: Port 1]"},
        {AnalogDialogCaption, type::ReflectedPower, 6, 7, 0,
         "POINT 1  REFLECTED RF POWER [Slot 6: Port 8]"},
        {AnalogDialogCaption, type::PlusVoltage, 2, 8, 0, "POINT 1  VOLTAGE [Slot 2: Port 9]"},
        {AnalogDialogCaption, type::MinusVoltage, 2, 10, 0,
         "POINT 1  NEGATIVE VOLTAGE [Slot 2: Port 11]"},
        {AnalogDialogCaption, type::Current, 2, 9, 0, "POINT 1  CURRENT [Slot 2: Port 10]"},
        {AnalogDialogCaption, type::Temperature, kProcessorSlot, 1, 239,
         "POINT 240  TEMPERATURE [CPU: Port 2]"},
        {AnalogDialogCaption, type::Battery, kProcessorSlot, 0, 0,
         "POINT 1  POWER SUPPLY [CPU: Port 1]"},
        {AnalogDialogCaption, type::ModbusAnalog, kModbusSlot, 0, 86,
         "POINT 87  MODBUS ANALOG REGISTER: 40087"},
        {TotalDialogCaption, type::Totalizer, 3, 15, 1, "POINT 2  TOTALIZER [Slot 3: Port 16]"},
        {TotalDialogCaption, type::ModbusTotalizer, kModbusSlot, 0, 239,
         "POINT 240  MODBUS TOTALIZER REGISTER: 40240"},
        {IntervalPointDialogCaption, type::Interval, 3, 2, 2, "POINT 3  INTERVAL [Slot 3: Port 3]"},
        {OutputPointDialogCaption, type::StandardOutput, 4, 0, 4,
         "POINT 5  OUTPUT [Slot 4: Port1]"},
        {OutputPointDialogCaption, type::StandardOutput, 5, 7, 4,
         "POINT 5  RELAY OUTPUT [Slot 5: Port8]"},
        {OutputPointDialogCaption, type::TimerOutput, 4, 15, 4,
         "POINT 5  TIMED O/P [Slot 4: Port16]"},
        {OutputPointDialogCaption, type::TimerOutput, 5, 1, 4,
         "POINT 5  TIMED RELAY O/P [Slot 5: Port2]"},
        {OutputPointDialogCaption, type::AudioMonitor, kProcessorSlot, 2, 4,
         "POINT 5  AUDIO MONITOR [CPU: Port3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.fn(image, set(c.type, c.slot, c.port), c.index), c.caption);
    }
}

}  // namespace
}  // namespace vyl::points
