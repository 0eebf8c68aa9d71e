/*
 * Tests the check that compares each stored value of a configuration image with what the editors
 * allow. StoredValueLines returns one sentence per value outside that range, StoredValuesNotice
 * turns their count into a one-line notice, and WarningLines appends the same sentences after its
 * own warnings. Most tests start from fitted(), a new database with a card in each of the first
 * five slots, so that a single damaged value is the only thing reported. Other tests check that
 * the editors' own defaults pass, that the kBlocks field table is complete, that random bytes
 * never throw, and where the lines fall on the Warnings page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "ReportFixtures.h"
#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"
#include "reports/StoredValues.h"
#include "reports/Warnings.h"

namespace vyl::reports {
namespace {

namespace card = hardware::card;
namespace type = points::type;

// CreateData writes the new-database contents into the image, so the check must find nothing in
// it.
ConfigImage newDatabase() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

TEST(StoredValues, NewDatabaseHoldsNoneAndTheFirstRunDatabaseOne) {
    EXPECT_EQ(StoredValueLines(newDatabase()), std::vector<std::string>{});
    // With no lines the notice is the empty string, not a sentence giving a count of zero.
    EXPECT_EQ(StoredValuesNotice(newDatabase()), "");
    // The start-up default is not New Database: its slave address is 0.
    EXPECT_EQ(StoredValueLines(StartupDefaultImage()),
              std::vector<std::string>{"General: Slave Address is 0; the editor allows 1 to 255."});
    // One line gives the singular "value is"; the random-bytes test pins down the plural form.
    EXPECT_EQ(StoredValuesNotice(StartupDefaultImage()),
              "1 stored value is outside what the editors allow - see the Warnings summary.");
}

// The card code is set first and the slot's ports are then reset for that code. This gives each
// slot the ports a newly fitted card holds, which pass the check.
void fit(ConfigImage& image, std::size_t slot, std::uint8_t code) {
    image.setCardTypeOfSlot(slot, code);
    hardware::resetSlotPorts(image, slot, code);
}

// A card in each of slots 1 to 5 with the ports a new card gets.
ConfigImage fitted() {
    // Slot indices are zero-based but the reports count from one, so index 0 is reported as "Slot
    // 1" and index 4 as "Slot 5".
    ConfigImage image = newDatabase();
    fit(image, 0, card::DigitalInput);
    fit(image, 1, card::AnalogInput);
    fit(image, 2, card::RfInput);
    fit(image, 3, card::OpenCollectorOutput);
    fit(image, 4, card::RelayOutput);
    return image;
}

TEST(StoredValues, OneLinePerValueInTheEditorsWords) {
    struct Case {
        const char* name;
        std::function<void(ConfigImage&)> damage;
        std::vector<std::string> expected;
    };
    // Returns a damage step that binds point i to a slot and port and gives it the defaults of
    // type t with argument 0. A case built only from this step expects just the slot or port
    // complaint, so the type's other defaults must pass.
    const auto setPoint = [](std::size_t i, std::uint8_t t, std::uint8_t slot, std::uint8_t port) {
        return [=](ConfigImage& image) {
            auto p = image.point(i);
            p.set(point::slot, slot);
            p.set(point::port, port);
            points::applyTypeDefaults(p, t, 0, image);
        };
    };
    // Chains two damage steps: a is applied first, then b changes one field of the point a set up.
    const auto then = [](std::function<void(ConfigImage&)> a, std::function<void(ConfigImage&)> b) {
        return [=](ConfigImage& image) {
            a(image);
            b(image);
        };
    };
    // Each case damages one value of a fresh fitted() image and lists the exact lines expected.
    // The shift-start case shows that two bad bytes give two lines, and the last case expects
    // none.
    const Case cases[] = {
        {"security level",
         [](ConfigImage& i) { i.general().set(general::SecurityLevel, 183); },
         {"General: Security Level is 183; the editor allows 0 to 2."}},
        {"a flag",
         [](ConfigImage& i) { i.general().set(general::SquelchPolarity, 5); },
         {"General: Squelch Polarity is 5; the editor allows 0 or 1."}},
        {"shift start 114:136",
         [](ConfigImage& i) {
             // Shifts holds three bytes per shift, in the order days, hour, minute, so byte 1 is
             // the hour of shift 1 and byte 2 its minute. 114 is reported as 0x72 and 136 as 0x88.
             auto s = i.general().get(general::Shifts);
             s[1] = 114;
             s[2] = 136;
         },
         {"Shift 1: Start hour is stored as 0x72; the editor allows 00 to 23.",
          "Shift 1: Start minute is stored as 0x88; the editor allows 00, 15, 30 or 45."}},
        {"hour that is not BCD",
         [](ConfigImage& i) { i.general().get(general::Shifts)[3 + 1] = 0x1A; },
         {"Shift 2: Start hour is stored as 0x1A; the editor allows 00 to 23."}},
        {"shift days",
         [](ConfigImage& i) { i.general().get(general::Shifts)[9] = 0x80; },
         {"Shift 4: Days is 0x80; the editor allows MON to SUN (0x00 to 0x7F)."}},
        {"site name byte",
         [](ConfigImage& i) { i.general().set(general::SiteName, "NORTH\x07"); },
         {"General: Site Name holds the byte 0x07; the editor allows printable characters "
          "only."}},
        {"text after a zero in a name",
         [](ConfigImage& i) { i.group(2).set(group::GroupName, std::string("AB\0CD", 5)); },
         {"Group 3: Group Name holds characters after a zero byte; the editor pads a name "
          "with spaces."}},
        {"access code key",
         [](ConfigImage& i) { i.general().set(general::AccessCode, "12A"); },
         {"General: Access Code holds the byte 0x41; the editor allows the keys 0-9, *, #, A-D "
          "and ! only."}},
        {"control code length",
         [](ConfigImage& i) { i.general().set(general::ControlCode, "12"); },
         {"General: Control Code has 2 keys; the editor allows exactly 3."}},
        {"code without a terminator",
         [](ConfigImage& i) { i.group(1).set(group::AckCode, "12345678"); },
         {"Group 2: Acknowledge Code has 8 keys; the editor allows at most 7."}},
        {"TAP password",
         [](ConfigImage& i) { i.general().set(general::TapPassword, "ABCDEFGHIJKL"); },
         {"General: TAP Password has 12 characters; the editor allows at most 11."}},
        {"data port format",
         [](ConfigImage& i) { i.general().set(general::SlaveFormat, 0x6B); },
         {"General: Data Port Format is 0x6B; the editor allows 5 to 8 data bits with even, odd "
          "or no parity and 1 or 2 stop bits."}},
        {"card code",
         [](ConfigImage& i) { i.setCardTypeOfSlot(2, 0x60); },
         {"Slot 3: Card is 0x60; the editor allows 0x00 to 0x50 in steps of 0x10."}},
        {"short cycles",
         [](ConfigImage& i) { i.group(0).set(group::ShortCycles, 10); },
         {"Group 1: Short Cycles is 10; the editor allows 0 to 9."}},
        {"shift directory",
         [](ConfigImage& i) { i.group(7).get(group::ShiftDirectory)[2] = 9; },
         {"Group 8: Shift 3 directory is 9; the editor allows 0 to 5 (DIR A to DIR F)."}},
        {"directory line the line editor refuses",
         [](ConfigImage& i) { test::SetDirectory(i, 1, "V&W300&"); },
         {"Directory B, line 2: the line editor refuses it: The WAIT interval is too long, it "
          "must be less than 255."}},
        {"line after Auto Ack",
         [](ConfigImage& i) { test::SetDirectory(i, 2, "X&V&"); },
         {"Directory C, line 2: the line editor refuses it: Entries after AUTO ACK are not "
          "allowed."}},
        {"text the directory window cannot show",
         [](ConfigImage& i) { test::SetDirectory(i, 3, "\x07V&"); },
         {"Directory D: the text from byte 0 (0x07) is not one the directory editor can show or "
          "store."}},
        {"point type",
         [](ConfigImage& i) { i.point(4).set(point::pointType, type::CommWatch); },
         {"Point 5: Type is 0x04; the editor allows none of this kind."}},
        {"group mask",
         then(setPoint(5, type::Digital, 1, 2),
              [](ConfigImage& i) { i.point(5).set(point::groupMask, 0x03); }),
         {"Point 6: Group is 0x03; the editor allows one of groups 1 to 8 (a single bit)."}},
        {"latched",
         then(setPoint(6, type::Digital, 1, 2),
              [](ConfigImage& i) { i.point(6).set(point::latched, 2); }),
         {"Point 7: Latched is 2; the editor allows 0 or 1."}},
        {"port beyond the card's kind of input",
         setPoint(7, type::PlusVoltage, 2, 3),
         {"Point 8: Port is 4; the editor allows 9."}},
        {"processor point on a card slot",
         setPoint(8, type::Battery, 3, 0),
         {"Point 9: Slot is 3; the editor allows 16."}},
        {"scale code",
         then(setPoint(9, type::Analog, 2, 0),
              [](ConfigImage& i) { i.point(9).set(point::decimalCode, 5); }),
         {"Point 10: Scale Code is 5; the editor allows 1 to 3."}},
        {"binary maximum of an 8-bit input",
         then(setPoint(10, type::Analog, 2, 0),
              [](ConfigImage& i) { i.point(10).set(point::binMax, 300); }),
         {"Point 11: Binary Maximum is 300; the editor allows 0 to 255."}},
        {"binary range the wrong way round",
         then(setPoint(11, type::Analog, 2, 0),
              [](ConfigImage& i) {
                  // Each bound lies inside 0 to 255 on its own; only the order is wrong, so a
                  // single line names both values.
                  i.point(11).set(point::binMin, 200);
                  i.point(11).set(point::binMax, 100);
              }),
         {"Point 12: Binary Maximum is 100 and the Binary Minimum 200; the editor allows only a "
          "maximum above the minimum."}},
        {"scaled decimal beyond four digits",
         then(setPoint(12, type::Analog, 2, 0),
              [](ConfigImage& i) { i.point(12).set(point::decHighSetpointScaled, 12000); }),
         {"Point 13: High Setpoint is 12000; the editor allows -9999 to 9999."}},
        {"totalizer display format",
         then(setPoint(13, type::Totalizer, 1, 0),
              [](ConfigImage& i) { i.point(13).set(point::decimalCode, 7); }),
         {"Point 14: Display Format is 7; the editor allows 0 to 4."}},
        {"units of a loaded file are repaired, of a raw one not",
         then(setPoint(14, type::Totalizer, 1, 0),
              [](ConfigImage& i) { i.point(14).set(point::unitCode, 25); }),
         {"Point 15: Units is 25; the editor allows 0 to 18."}},
        {"debounce no msec field can show",
         [](ConfigImage& i) { i.port(0, 3).set(port::debounce, 65535); },
         {"Slot 1, port 4: Debounce is 655350 msec; the editor allows 10 to 655340 msec."}},
        {"digital input mode bits",
         [](ConfigImage& i) { i.port(0, 5).set(port::portMode, 0x44); },
         {"Slot 1, port 6: Port Mode is 0x44; the editor allows an input type 0 to 3 with the "
          "options 0x40 and 0x80."}},
        {"analog enable",
         [](ConfigImage& i) { i.port(1, 9).set(port::portOptions, 3); },
         {"Slot 2, port 10: Port Options is 3; the editor allows 0 to 2."}},
        {"RF sensor",
         [](ConfigImage& i) { i.port(2, 1).set(port::portMode, 9); },
         {"Slot 3, port 2: Port Mode is 0x09; the editor allows a sensor code 0 to 7."}},
        {"Sinclair range",
         [](ConfigImage& i) {
             // This sensor code makes timeUnits a power-range choice of 0 or 1, so the value 5 is
             // reported under that name.
             i.port(2, 0).set(port::portMode, hardware::sensor::Sinclair306);
             i.port(2, 0).set(port::timeUnits, 5);
         },
         {"Slot 3, port 1: Sinclair Power Range is 5; the editor allows 0 or 1."}},
        {"open collector has no relay options",
         [](ConfigImage& i) { i.port(3, 0).set(port::portOptions, 1); },
         {"Slot 4, port 1: Port Options is 1; the editor allows 0."}},
        {"relay outputs 5 to 8 have the off state too",
         [](ConfigImage& i) {
             // Port index 4 (port 5) accepts options 3 because ports 5 to 8 have the extra off
             // state. Index 3 (port 4) does not, so only port 4 is reported.
             i.port(4, 4).set(port::portOptions, 3);
             i.port(4, 3).set(port::portOptions, 3);
         },
         {"Slot 5, port 4: Port Options is 3; the editor allows 0 or 1."}},
        {"timed output",
         [](ConfigImage& i) {
             // Mode 1 makes the port a timed output, so interval is checked as a timer. It is
             // shown in 10 msec steps: 65535 becomes 655350 msec.
             i.port(4, 1).set(port::portMode, 1);
             i.port(4, 1).set(port::interval, 65535);
         },
         {"Slot 5, port 2: Output Timer is 655350 msec; the editor allows 10 to 655340 msec."}},
        {"audio timer",
         [](ConfigImage& i) { i.port(15, 2).set(port::interval, 300); },
         {"Processor card, port 3: Audio Timer is 300 sec; the editor allows 1 to 255 sec."}},
        {"nothing reads an unused point, an empty slot or a port the card lacks",
         [](ConfigImage& i) {
             // None of these records is read. Point 21 was never given a type, slot index 6 has no
             // card, the relay card has no port index 12, and processor port index 5 is not used.
             i.point(20).set(point::name, "\x01\x02");
             i.point(20).set(point::unitCode, 99);
             i.port(6, 0).set(port::portMode, 0xFF);
             i.port(4, 12).set(port::portOptions, 0xFF);
             i.port(15, 5).set(port::interval, 0xFFFF);
         },
         {}},
    };
    // Each case builds its own image, so damage from one case never carries into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigImage image = fitted();
        c.damage(image);
        EXPECT_EQ(StoredValueLines(image), c.expected);
    }
}

// What the editors write is inside what the check allows: every type's defaults on every
// source it can have, and every card's new ports.
TEST(StoredValues, EveryTypesDefaultsAndEveryNewCardPass) {
    // Gives the type, the slot and port the point is bound to, and the argument passed on to
    // applyTypeDefaults.
    struct Source {
        std::uint8_t type;
        std::uint8_t slot;
        std::uint8_t port;
        std::uint8_t argument;
    };
    // Slots here are the point's own one-based slot numbers. Slot 16 is the processor card, and
    // the Modbus types use slot 33 as this list gives it.
    const Source sources[] = {
        {type::Digital, 1, 0, 0},        {type::Watchdog, 1, 15, 0},
        {type::Totalizer, 1, 14, 0},     {type::Interval, 1, 3, 0},
        {type::Analog, 2, 7, 0},         {type::PlusVoltage, 2, 8, 0},
        {type::Current, 2, 9, 0},        {type::MinusVoltage, 2, 10, 0},
        {type::Vswr, 3, 11, 11},         {type::StandardOutput, 4, 15, 0},
        {type::TimerOutput, 5, 7, 0},    {type::Battery, 16, 0, 0},
        {type::Temperature, 16, 1, 0},   {type::Temperature, 16, 1, 1},
        {type::AudioMonitor, 16, 2, 0},  {type::ModbusAnalog, 33, 0, 0},
        {type::ModbusDigital, 33, 1, 0}, {type::ModbusTotalizer, 33, 2, 0},
        {type::NoDialog, 7, 0, 0},
    };
    // next hands out consecutive point records, so each source gets its own point.
    ConfigImage image = fitted();
    std::size_t next = 0;
    for (const auto& s : sources) {
        auto p = image.point(next++);
        p.set(point::slot, s.slot);
        p.set(point::port, s.port);
        points::applyTypeDefaults(p, s.type, s.argument, image);
        // The point is enabled and named after the defaults are applied, so an unused or unnamed
        // record cannot hide a failing default.
        p.set(point::disabled, 0);
        p.set(point::name, "ANY POINT");
    }
    // Both RF power types on every sensor, and the Sinclair sensors in both ranges.
    for (std::uint8_t sensor = 0; sensor < 8; ++sensor) {
        for (std::uint8_t range = 0; range < 2; ++range) {
            const auto port = static_cast<std::uint8_t>(sensor);
            image.port(2, port).set(port::portMode, sensor);
            // Only the sensors with a power range get a non-zero range. The others keep timeUnits
            // at 0, so their second pass simply repeats the first.
            image.port(2, port).set(port::timeUnits, hardware::IsSinclair(sensor) ? range : 0);
            for (std::uint8_t t : {type::ForwardPower, type::ReflectedPower}) {
                auto p = image.point(next++);
                p.set(point::slot, 3);
                p.set(point::port, port);
                points::applyTypeDefaults(p, t, port, image);
            }
        }
    }
    EXPECT_EQ(StoredValueLines(image), std::vector<std::string>{});
}

TEST(StoredValues, EveryFieldSaysWhatTheEditorsStore) {
    // Each field in kBlocks marked ByKind must have a rule for each kind of record. Each field
    // that is not Carried or Derived must have a label, which is the editor range quoted in the
    // lines.
    for (const auto& block : kBlocks) {
        for (const auto& f : block.fields) {
            SCOPED_TRACE(f.name);
            if (f.allowed.allow == Allow::ByKind) {
                EXPECT_TRUE(HasKindRule(block.id, f));
            }
            if (f.allowed.allow != Allow::Carried && f.allowed.allow != Allow::Derived) {
                EXPECT_FALSE(f.allowed.label.empty());
            }
        }
    }
}

// A file of random bytes: the check reads every record without running past it, and finds
// what a technician must be told (here the type or a field of nearly every point).
TEST(StoredValues, RandomBytesAreCheckedWithoutFault) {
    // A fixed seed gives the same 20 images on each run, so a failure can be reproduced.
    std::mt19937 random(22);
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        ConfigImage image;
        for (auto& b : image.fileBytes()) {
            b = static_cast<std::uint8_t>(random());
        }
        std::vector<std::string> lines;
        ASSERT_NO_THROW(lines = StoredValueLines(image));
        // Random bytes should leave more than half of the kPointCount points with something
        // reported, which shows that every point record is read.
        EXPECT_GT(lines.size(), kPointCount / 2);
        EXPECT_EQ(StoredValuesNotice(image),
                  std::to_string(lines.size()) +
                      " stored values are outside what the editors allow - see the Warnings "
                      "summary.");
        const auto warnings = WarningLines(image);
        ASSERT_GE(warnings.size(), lines.size());
        // The stored-value lines must be the last lines of the warnings, in the same order.
        EXPECT_TRUE(std::equal(lines.begin(), lines.end(), warnings.end() - lines.size()));
    }
}

// The warnings report lists them last, after its own sections, and the notice counts them.
TEST(StoredValues, TheWarningsReportListsThemLast) {
    // CleanImage is the warning-free baseline, so every line below comes from the three changes
    // that follow.
    ConfigImage image = test::CleanImage();
    EXPECT_TRUE(WarningLines(image).empty());
    // A name of spaces only counts as having no Site Name.
    image.general().set(general::SiteName, "                ");
    image.general().set(general::SecurityLevel, 183);
    image.general().set(general::SlaveAddress, 0);
    EXPECT_EQ(
        WarningLines(image),
        (std::vector<std::string>{"Security level in General is 4 but there is no Access Code.",
                                  "There is no Site Name in the General section.",
                                  "General: Slave Address is 0; the editor allows 1 to 255.",
                                  "General: Security Level is 183; the editor allows 0 to 2."}));
    // Page 0 is rendered to plain text. The report indents its lines by two spaces, so the search
    // includes that indent.
    const auto page =
        test::PageLines([&](TextSurface& s, int p) { return GenerateWarnings(image, s, p); }, 0);
    const auto at = std::find(page.begin(), page.end(),
                              "  General: Slave Address is 0; the editor allows 1 to 255.");
    // On failure, the whole page is printed to show where the line went.
    ASSERT_NE(at, page.end()) << ::testing::PrintToString(page);
    // The General section's two separator lines come before it.
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ(*(at - 2), "");
    EXPECT_EQ(StoredValuesNotice(image),
              "2 stored values are outside what the editors allow - see the Warnings summary.");
}

}  // namespace
}  // namespace vyl::reports
