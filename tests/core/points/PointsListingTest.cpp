/*
 * Checks the points window listing: a header line, a blank line and one line per point, each
 * padded to the listing width and carrying colour markers that StripMarkers removes for plain
 * comparisons. The fixture builds a new database with five cards and control code 123, and attach
 * gives a point a source, that source's defaults, the enabled state and group 2. lines copies the
 * points with CopyPoints and lists the copies; PointsWindowLines may rewrite these copies, while
 * the image stays as it was. Tests cover each type's detail text, the group column, the reset of
 * records before listing, name bytes that clash with markers, and random bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <utility>

#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwareListing.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"
#include "points/PointsListing.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;

// Pads with spaces to kPointsListingWidth; resize also cuts a longer string down to that width.
std::string pad(std::string s) {
    s.resize(kPointsListingWidth, ' ');
    return s;
}

// A new database with a digital card in slot 3, an analog card in 4, an RF card in 5, an
// open-collector card in 6 and a relay card in 7, and the control code 123.
struct PointsListingTest : testing::Test {
    ConfigImage image;

    PointsListingTest() {
        CreateData create(image);
        // setCardTypeOfSlot takes a zero-based index, so index 2 is the card listed as slot 3.
        image.setCardTypeOfSlot(2, card::DigitalInput);
        image.setCardTypeOfSlot(3, card::AnalogInput);
        image.setCardTypeOfSlot(4, card::RfInput);
        image.setCardTypeOfSlot(5, card::OpenCollectorOutput);
        image.setCardTypeOfSlot(6, card::RelayOutput);
        image.general().set(general::ControlCode, "123");
    }

    // Attaches point index i to a source with that type's defaults, enabled, in group 2.
    RecordRef attach(std::size_t i, std::uint8_t t, std::uint8_t slot, std::uint8_t port,
                     std::string_view name) {
        RecordRef rec = image.point(i);
        // Slot, port and type are written before ApplySourceDefaults, which is given the record
        // and the image. Disabled, group and name are set afterwards, so they override whatever
        // those defaults wrote.
        rec.set(point::slot, slot);
        rec.set(point::port, port);
        rec.set(point::pointType, t);
        ApplySourceDefaults(rec, image);
        rec.set(point::disabled, 0);
        rec.set(point::groupMask, 0x02);
        rec.set(point::name, name);
        return rec;
    }

    std::vector<std::string> lines() {
        // Each call lists fresh copies, so any change made to the image since the last call shows.
        auto copies = CopyPoints(image);
        return PointsWindowLines(copies, image);
    }
    std::string plain(std::size_t index) {
        // index + 2 skips the header and the blank line. The stripped line is padded again because
        // removing the markers shortens it.
        return pad(hardware::StripMarkers(lines().at(index + 2), kPointsWindowMarkers));
    }
};

TEST_F(PointsListingTest, HeaderAndShape) {
    const auto all = lines();
    // The header, the blank line and 240 points make 242 lines.
    ASSERT_EQ(all.size(), 242u);
    EXPECT_EQ(all[0], pad(" No.      POINT NAME       TYPE     SL PT GR"));
    EXPECT_EQ(all[1], pad(""));
    for (const auto& l : all) {
        EXPECT_EQ(l.size(), 120u);
    }
    // Records of a new database are unused.
    EXPECT_EQ(all[2], pad("   1> OFF <                 ^UNUSED    >@^"));
    EXPECT_EQ(all[11], pad("  10> OFF <                 ^UNUSED    >@^"));
    EXPECT_EQ(all[241], pad(" 240> OFF <                 ^UNUSED    >@^"));
}

TEST_F(PointsListingTest, DigitalPointSeven) {
    RecordRef rec = attach(6, type::Digital, 3, 4, "PUMP FAIL");
    // latched 0 makes the digital detail read Momentary. Port 4 shows as 5, and mask 0x02 shows as
    // group 2.
    rec.set(point::latched, 0);
    EXPECT_EQ(lines()[8], pad("   7>  ON >PUMP FAIL        ^DIGITAL   >3  5  2  @Normally Open - "
                              "Momentary^"));
    EXPECT_EQ(plain(6),
              pad("   7  ON PUMP FAIL        DIGITAL   3  5  2  Normally Open - Momentary"));
}

TEST_F(PointsListingTest, LinesOfEveryType) {
    image.port(2, 0).set(port::portMode, 0x80);  // normally closed
    image.port(2, 1).set(port::portMode, 1);     // watchdog, 50 x 10 ms
    image.port(2, 1).set(port::interval, 50);
    image.port(2, 2).set(port::portMode, 1);  // watchdog, 7 s
    image.port(2, 2).set(port::timeUnits, hardware::units::kIntervalSec);
    image.port(2, 2).set(port::interval, 7);
    image.port(2, 3).set(port::portMode, 3);
    image.port(2, 4).set(port::portMode, 2);
    image.port(5, 1).set(port::portMode, 1);  // timed output, 2 s
    image.port(5, 1).set(port::timeUnits, hardware::units::kIntervalSec);
    image.port(5, 1).set(port::interval, 2);
    image.port(6, 0).set(port::portMode, 1);  // timed relay, 30 x 10 ms
    image.port(6, 0).set(port::interval, 30);
    image.port(4, 1).set(port::portMode, 6);  // Zetron 400 W

    struct Case {
        std::size_t index;
        std::uint8_t type;
        std::uint8_t slot;
        std::uint8_t port;
        std::string line;  // without markers
    };
    // Index i lists as number i + 1, port p as p + 1, slot 16 as C, and a Modbus point as its
    // register in the slot and port columns. A watchdog interval of 50 in the default units reads
    // 500 msec. ON and OFF codes join the control code, the three-digit point number, and 1 or 0:
    // point 30 gives 1230301 and 1230300.
    const Case cases[] = {
        {0, type::Digital, 3, 0,
         "   1  ON D                DIGITAL   3  1  2  Normally Closed - Momentary"},
        {1, type::Watchdog, 3, 1, "   2  ON W                WATCHDOG  3  2  2  Timeout: 500 msec"},
        {2, type::Watchdog, 3, 2, "   3  ON W                WATCHDOG  3  3  2  Timeout: 7 sec"},
        {3, type::Totalizer, 3, 3, "   4  ON T                TOTALIZER 3  4  2  "},
        {4, type::Interval, 3, 4, "   5  ON I                INTERVAL  3  5  2  "},
        {9, type::Analog, 4, 0,
         "  10  ON A                ANALOG    4  1  2  Low: +025.0  High: +075.0"},
        {10, type::PlusVoltage, 4, 8,
         "  11  ON A                +VOLTAGE  4  9  2  Low: +05.00  High: +15.00"},
        {11, type::Current, 4, 9,
         "  12  ON A                CURRENT   4  10 2  Low: +02.50  High: +07.50"},
        {12, type::MinusVoltage, 4, 10,
         "  13  ON A                -VOLTAGE  4  11 2  Low: -42.00  High: -54.00"},
        {13, type::Battery, 16, 0,
         "  14  ON A                BATTERY   C  1  2  Low: +05.00  High: +15.00"},
        {14, type::Temperature, 16, 1,
         "  15  ON A                TEMP.     C  2  2  Low: +10.00  High: +35.00"},
        {15, type::AudioMonitor, 16, 2, "  16  ON A                AUDIO MON C  3  2  "},
        {19, type::ForwardPower, 5, 1,
         "  20  ON R                FWD. PWR  5  2  2  Low alarm: +025.0 Watts"},
        {20, type::Vswr, 5, 8, "  21  ON R                VSWR      5  9  2  High alarm: +2.000"},
        {29, type::StandardOutput, 6, 0,
         "  30  ON O                STD. OUT  6  1  2  ON Code: 1230301  OFF Code: 1230300"},
        {99, type::TimerOutput, 6, 1,
         " 100  ON O                TIMER OUT 6  2  2  Timed Output: 2 sec  ON Code: 1231001"},
        {119, type::TimerOutput, 7, 0,
         " 120  ON O                TIMER OUT 7  1  2  Timed Output: 300 msec  ON Code: 1231201"},
        {120, type::StandardOutput, 7, 1,
         " 121  ON O                STD. OUT  7  2  2  ON Code: 1231211  OFF Code: 1231210"},
        {121, type::ModbusAnalog, kModbusSlot, 0,
         " 122  ON M                ANALOG    40122 2  Low: +025.0  High: +075.0"},
        {122, type::ModbusDigital, kModbusSlot, 1, " 123  ON M                DIGITAL   00123 2  "},
        {4 + 200, type::ModbusTotalizer, kModbusSlot, 2,
         " 205  ON M                TOTALIZER 40205 2  "},
    };
    for (const auto& c : cases) {
        // Each one-letter name comes from column 9 of its expected line, where the name field
        // starts.
        attach(c.index, c.type, c.slot, c.port, std::string(1, c.line[9]));
    }
    // A reflected-power point keeps its kind; its line shows the high setpoint.
    RecordRef refl = attach(21, type::ReflectedPower, 5, 1, "R");
    // After attach, the point gets the ReflectedPower type defaults. It is then enabled and put in
    // group 2 again, so its expected ON and group column hold whatever those defaults wrote.
    applyTypeDefaults(refl, type::ReflectedPower, 1, image);
    refl.set(point::disabled, 0);
    refl.set(point::groupMask, 0x02);

    const auto all = lines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // all[c.index + 2] skips the two header lines; both sides are padded because stripping
        // shortens the line.
        EXPECT_EQ(pad(hardware::StripMarkers(all[c.index + 2], kPointsWindowMarkers)), pad(c.line));
    }
    EXPECT_EQ(pad(hardware::StripMarkers(all[23], kPointsWindowMarkers)),
              pad("  22  ON R                REFL. PWR 5  2  2  High alarm: +025.0 Watts"));
    // The register columns end with a space and the pale cyan marker.
    EXPECT_EQ(all[123], pad(" 122>  ON >M                ^ANALOG    >40122 $2  @Low: +025.0  High: "
                            "+075.0^"));
}

TEST_F(PointsListingTest, GroupColumnShowsOnlyASingleBit) {
    struct Case {
        std::uint8_t mask;
        std::string columns;
    };
    // Only a one-bit mask fills the group column: 0x01 gives 1 and 0x80 gives 8, while 0x00, 0x06
    // and 0xFF leave it blank.
    const Case cases[] = {
        {0x01, "3  5  1  "}, {0x80, "3  5  8  "}, {0x00, "3  5    "},
        {0x06, "3  5    "},  {0xFF, "3  5    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.mask});
        // The same record is attached again each round, then given the case's mask.
        attach(6, type::Digital, 3, 4, "P").set(point::groupMask, c.mask);
        // The slot column starts at offset 36 of a stripped line. The trailing "N" begins the
        // digital detail, so the check also pins where the detail starts.
        EXPECT_EQ(plain(6).substr(36, c.columns.size() + 1), c.columns + "N");
    }
}

TEST_F(PointsListingTest, PreparationResetsUnattachedAndDerivesTypes) {
    // A record without a slot becomes unused, disabled, with a name of NULs.
    RecordRef a = attach(0, type::Analog, 4, 0, "OLD NAME");
    a.set(point::slot, 0);
    // A digital record on a watchdog port becomes a watchdog with the digital defaults.
    RecordRef w = attach(1, type::Digital, 3, 6, "WD");
    w.set(point::latched, 1);
    image.port(2, 6).set(port::portMode, 1);
    // A record on an empty slot lists as unused and keeps its bytes.
    RecordRef e = attach(2, type::Analog, 9, 0, "GONE");

    // The copies are kept so the test can see what listing did to them; before holds record 2 as
    // first copied.
    auto copies = CopyPoints(image);
    const auto before = copies[2];
    const auto all = PointsWindowLines(copies, image);

    // std::as_const picks the RefOf overload for a const record, giving a read-only view.
    ConstRecordRef ra = RefOf(std::as_const(copies[0]));
    // The slot-0 record is cleared to type 0, disabled, with 16 NUL name bytes, and it lists as an
    // OFF unused line.
    EXPECT_EQ(ra.get(point::pointType), 0);
    EXPECT_EQ(ra.get(point::disabled), 1);
    EXPECT_EQ(ra.get(point::name), std::string(16, '\0'));
    EXPECT_EQ(all[2], pad("   1> OFF <                 ^UNUSED    >@^"));

    ConstRecordRef rw = RefOf(std::as_const(copies[1]));
    // A digital record on a port in mode 1 becomes a watchdog. It takes the digital defaults:
    // latched 0, mask 1, binHighReset 1, and disabled.
    EXPECT_EQ(rw.get(point::pointType), type::Watchdog);
    EXPECT_EQ(rw.get(point::disabled), 1);
    EXPECT_EQ(rw.get(point::latched), 0);
    EXPECT_EQ(rw.get(point::groupMask), 1);
    EXPECT_EQ(rw.get(point::binHighReset), 1);

    // Slot 9 (index 8) has no card, so record 2 stays as copied, yet it lists as UNUSED with its
    // name and ON.
    EXPECT_EQ(copies[2], before);
    EXPECT_EQ(all[4], pad("   3>  ON >GONE             ^UNUSED    >@^"));
    // The image itself is untouched.
    EXPECT_EQ(image.point(0).get(point::slot), 0);
    EXPECT_EQ(image.point(0).get(point::pointType), type::Analog);
    EXPECT_EQ(image.point(1).get(point::pointType), type::Digital);
}

TEST_F(PointsListingTest, NameBytesThatWouldBreakTheLineShowAsQuestionMarks) {
    attach(6, type::Digital, 3, 4, "A>B<C$D@E^F\nG\x7fH");
    // Each marker character, the newline and DEL in the name come out as '?', so a name cannot end
    // its field or start a colour early.
    EXPECT_EQ(lines()[8].substr(0, 29), "   7>  ON >A?B?C?D?E?F?G?H  ^");
}

TEST_F(PointsListingTest, ControlCodeOfAnotherLengthLeavesOnlyThePointNumber) {
    // A two-character control code adds no prefix, so point 5's codes are just 005 followed by 1
    // or 0.
    image.general().set(general::ControlCode, "12");
    attach(4, type::StandardOutput, 6, 0, "O");
    EXPECT_EQ(plain(4),
              pad("   5  ON O                STD. OUT  6  1  2  ON Code: 0051  OFF Code: 0050"));
}

// Any stored bytes list as 240 lines of 120 characters: no slot, port, type, mask or scale
// code reaches past a table.
TEST_F(PointsListingTest, AnyStoredBytesGiveWholeLines) {
    // The fixed seed makes every run test the same 40 images.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Every byte of the file image is overwritten, including types, masks and scale codes.
        for (auto& b : image.fileBytes()) {
            b = static_cast<std::uint8_t>(byte(random));
        }
        // Half the rounds with sources that exist, so the details are built too.
        if (round % 2 == 0) {
            for (std::size_t i = 0; i < kPointCount; ++i) {
                // Slots 1 to 16 and ports 0 to 15 send most records to a card slot.
                image.point(i).set(point::slot, static_cast<std::uint8_t>(1 + byte(random) % 16));
                image.point(i).set(point::port, static_cast<std::uint8_t>(byte(random) % 16));
                if (i % 3 == 0) {
                    image.point(i).set(point::slot, kModbusSlot);
                    // Every third point becomes Modbus, and i % 9 / 3 cycles the three type bytes:
                    // i = 0, 3 and 6 give 0x90, 0xA0 and 0xB0, then i = 9 starts over.
                    image.point(i).set(point::pointType,
                                       std::array<std::uint8_t, 3>{0x90, 0xA0, 0xB0}[i % 9 / 3]);
                }
            }
            for (std::size_t s = 0; s < 15; ++s) {
                // Card type bytes are multiples of 0x10 from 0x00 to 0x50, for slot indexes 0 to
                // 14.
                image.setCardTypeOfSlot(s, static_cast<std::uint8_t>(0x10 * (byte(random) % 6)));
            }
        }
        auto copies = CopyPoints(image);
        const auto all = PointsWindowLines(copies, image);
        // ASSERT ends the round at the first wrong size, so one failing image does not repeat its
        // failure for every line.
        ASSERT_EQ(all.size(), 242u);
        for (const auto& l : all) {
            ASSERT_EQ(l.size(), 120u);
        }
    }
}

}  // namespace
}  // namespace vyl::points
