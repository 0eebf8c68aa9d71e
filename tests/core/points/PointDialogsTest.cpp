/*
 * Exercises the point edit dialogs' behaviour objects, which load a point record into editable
 * members on construction, validate and write them back on Ok, and leave the record alone on
 * Cancel. Each dialog is built over the working record, the configuration image, a scripted
 * prompter that records shown messages, and the point's 0-based index, which the caption shows
 * 1-based. Ok validates the name first and then the DTMF tag, shows one error box on the first
 * refusal and keeps the working record; only a closing Ok changes it. Digital, totalizer, interval
 * and output dialogs write different field subsets, and the unit dialog edits a UnitCodes value
 * only on Ok.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/DigitalDialogBehaviour.h"
#include "points/IntervalPointDialogBehaviour.h"
#include "points/OutputDialogBehaviour.h"
#include "points/PointTypes.h"
#include "points/TotalDialogBehaviour.h"
#include "points/UnitDialogBehaviour.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;
using Alarm = AlarmDialogBehaviour;
using Base = PointDialogBehaviour;

// The points window's working record of one point, over an image with a digital card in
// slot 3, an open-collector card in slot 4 and a relay card in slot 5.
struct PointDialogTest : testing::Test {
    ConfigImage image;
    test::ScriptedPrompter prompter;
    // The working record: the checks below find 16 name bytes at offset 0 and 7 DTMF tag bytes at
    // offset 16.
    std::array<std::uint8_t, point::kRecordSize> work{};

    // Image slot indexes are 0-based, so these are stored slots 3, 4 and 5; open-collector port 1
    // is timed (mode 1) and relay port 2 has mode 2, which gets no off code.
    PointDialogTest() {
        CreateData create(image);
        image.setCardTypeOfSlot(2, card::DigitalInput);
        image.setCardTypeOfSlot(3, card::OpenCollectorOutput);
        image.setCardTypeOfSlot(4, card::RelayOutput);
        image.port(3, 1).set(port::portMode, 1);
        image.port(4, 2).set(port::portMode, 2);
    }
    RecordRef rec() { return RecordRef(std::span<std::uint8_t>(work)); }
    void place(std::uint8_t t, std::uint8_t slot, std::uint8_t port) {
        rec().set(point::pointType, t);
        rec().set(point::slot, slot);
        rec().set(point::port, port);
    }
};

// Index 6 shows as POINT 7 and stored port 4 as Port 5, while the slot shows as stored; disabled 0
// shows as enabled and mask 0x02 as group 1; an index of 240 throws out_of_range.
TEST_F(PointDialogTest, DigitalShowsTheStoredPoint) {
    place(type::Digital, 3, 4);
    rec().set(point::name, "PUMP FAIL");
    rec().set(point::disabled, 0);
    rec().set(point::groupMask, 0x02);
    rec().set(point::latched, 1);
    rec().set(point::dtmfTag, "12=<:;0");

    DigitalDialogBehaviour d(rec(), image, prompter, 6);
    EXPECT_EQ(d.Caption(), "POINT 7  DIGITAL [Slot 3: Port 5]");
    EXPECT_EQ(d.name, "PUMP FAIL");
    EXPECT_TRUE(d.enabled);
    EXPECT_EQ(d.group, 1);
    EXPECT_TRUE(d.HasAlarmState());
    EXPECT_FALSE(d.HasUnits());
    EXPECT_TRUE(d.latched);
    // Stored tag characters map back to keypad characters: '=' shows as 'A', '<' as '#', ':' as
    // '0', ';' as '*' and '0' as 'D'.
    EXPECT_EQ(d.dtmfTag, "12A#0*D");
    EXPECT_EQ(d.result(), PointDialogResult::Open);
    EXPECT_THROW(DigitalDialogBehaviour(rec(), image, prompter, 240), std::out_of_range);
}

// Each case writes raw name bytes and flags: the name stops at the first NUL and loses trailing
// spaces, only disabled 0 counts as enabled, a single-bit mask gives that bit's number as the
// group while 0x00 and 0x06 give group 0, and latched 2 does not show as latched.
TEST_F(PointDialogTest, StoredFieldsReadAsTheDialogShowsThem) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> name;
        std::uint8_t disabled;
        std::uint8_t mask;
        std::uint8_t latched;
        const char* shownName;
        bool enabled;
        int group;
        bool shownLatched;
    };
    const Case cases[] = {
        {"trailing spaces trimmed", {'A', ' ', 'B', ' ', ' '}, 0, 0x80, 0, "A B", true, 7, false},
        {"a reset record's NUL name is empty", {0, 0, 0}, 1, 0x00, 0, "", false, 0, false},
        {"name ends at a NUL", {'A', 'B', 0, 'C'}, 2, 0x06, 2, "AB", false, 0, false},
        {"all 16 characters",
         {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 'A', 'B', 'C', 'D', 'E', 'F'},
         0,
         0x10,
         1,
         "1234567890ABCDEF",
         true,
         4,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled with spaces so the bytes after a short copied name already read as padding.
        work.fill(' ');
        place(type::Watchdog, 3, 1);
        std::copy(c.name.begin(), c.name.end(), work.begin());
        rec().set(point::disabled, c.disabled);
        rec().set(point::groupMask, c.mask);
        rec().set(point::latched, c.latched);
        rec().set(point::dtmfTag, "");
        DigitalDialogBehaviour d(rec(), image, prompter, 0);
        EXPECT_EQ(d.name, c.shownName);
        EXPECT_EQ(d.enabled, c.enabled);
        EXPECT_EQ(d.group, c.group);
        EXPECT_EQ(d.latched, c.shownLatched);
    }
}

// Ok copies name, enabled, group, latched and tag into the record and closes with no prompt; the
// group is stored as the single bit 1 << group, the name padded with spaces to 16 and the tag in
// stored characters padded with zeros to 7, while reserved0 and byte 79 must survive.
TEST_F(PointDialogTest, OkWritesNameEnabledGroupLatchedAndTag) {
    place(type::Digital, 3, 0);
    rec().set(point::groupMask, 0x06);  // two bits: shows group 1
    rec().set(point::reserved0, 0x99);
    work[79] = 0x42;

    DigitalDialogBehaviour d(rec(), image, prompter, 0);
    EXPECT_EQ(d.group, 0);
    d.name = "PUMP1";
    d.enabled = true;
    d.latched = true;
    d.dtmfTag = "12a#";
    ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(d.result(), PointDialogResult::Accepted);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(rec().get(point::name), "PUMP1           ");
    EXPECT_EQ(rec().get(point::disabled), 0);
    EXPECT_EQ(rec().get(point::groupMask), 0x01);
    EXPECT_EQ(rec().get(point::latched), 1);
    // Lower-case 'a' is stored as the same '=' as 'A'.
    const std::uint8_t tag[] = {'1', '2', '=', '<', 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(tag), std::end(tag), work.begin() + 16));
    EXPECT_EQ(rec().get(point::reserved0), 0x99);
    EXPECT_EQ(work[79], 0x42);
    EXPECT_FALSE(d.changeReported());
}

// Groups 0 to 7 map to masks 0x01 to 0x80; an empty tag stores seven zeros and an empty name
// sixteen spaces; both cases of a letter share a stored code ('d' and 'D' are both '0'), and '!'
// is stored unchanged.
TEST_F(PointDialogTest, NameGroupAndTagValues) {
    struct Case {
        const char* name;
        int group;
        const char* tag;
        const char* storedName;
        std::uint8_t mask;
        std::vector<std::uint8_t> storedTag;
    };
    const Case cases[] = {
        {"1234567890ABCDEF", 7, "", "1234567890ABCDEF", 0x80, {0, 0, 0, 0, 0, 0, 0}},
        {"ABCDE", 2, "1234567", "ABCDE           ", 0x04, {'1', '2', '3', '4', '5', '6', '7'}},
        {"", 5, "*0dD!bC", "                ", 0x20, {';', ':', '0', '0', '!', '>', '?'}},
        {"A", 0, "9", "A               ", 0x01, {'9', 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        work.fill(0xCC);
        place(type::ModbusDigital, kModbusSlot, 0);
        DigitalDialogBehaviour d(rec(), image, prompter, 0);
        d.name = c.name;
        d.group = c.group;
        d.dtmfTag = c.tag;
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
        EXPECT_EQ(rec().get(point::name), c.storedName);
        EXPECT_EQ(rec().get(point::groupMask), c.mask);
        EXPECT_TRUE(std::equal(c.storedTag.begin(), c.storedTag.end(), work.begin() + 16));
        // Byte 23 follows the seven tag bytes, so its 0xCC fill proves the tag write stops at
        // seven.
        EXPECT_EQ(work[23], 0xCC);
    }
}

// Cases run in validation order: a name over 16 characters is refused before the tag is looked at,
// then a tag over 7 characters, then a tag character outside the accepted set (E, e, space); each
// refusal shows exactly one error box, focuses the offending field and leaves the working record
// as it was, while "!1" passes.
TEST_F(PointDialogTest, RefusalsInOrderKeepTheWorkingRecord) {
    struct Case {
        const char* name;
        const char* tag;
        std::string_view message;
        int focus;
    };
    const Case cases[] = {
        {"SEVENTEEN CHARS!!", "12E", Base::kNameTooLong, Base::Name},
        {"OK", "12345678", Alarm::kDtmfTooLong, Base::DtmfTag},
        {"OK", "12E", Alarm::kDtmfInvalid, Base::DtmfTag},
        {"OK", "1 2", Alarm::kDtmfInvalid, Base::DtmfTag},
        {"OK", "e", Alarm::kDtmfInvalid, Base::DtmfTag},
        {"OK", "!1", "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        prompter.shown.clear();
        work.fill(0);
        place(type::Digital, 3, 0);
        rec().set(point::name, "OLD");
        rec().set(point::disabled, 1);
        const auto before = work;
        DigitalDialogBehaviour d(rec(), image, prompter, 0);
        d.name = c.name;
        d.enabled = true;
        d.dtmfTag = c.tag;
        const EditorOutcome out = d.Ok();
        if (c.focus < 0) {
            EXPECT_EQ(out, EditorOutcome::Close());
            continue;
        }
        EXPECT_EQ(out, EditorOutcome::StayOpen(c.focus));
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0], errorBox(std::string(c.message)));
        EXPECT_EQ(work, before) << "the working record changes only on a closing OK";
        EXPECT_EQ(d.result(), PointDialogResult::Open);
        if (c.focus == Base::DtmfTag) {
            // The fields before the tag are already in the dialog's copy.
            EXPECT_EQ(d.privateCopy().get(point::name), std::string(c.name) + std::string(14, ' '));
            EXPECT_EQ(d.privateCopy().get(point::disabled), 0);
        }
    }
}

// Cancel closes with the Abandoned result even after a refused Ok, writes nothing and raises no
// discard prompt.
TEST_F(PointDialogTest, CancelWritesNothingAndAsksNothing) {
    place(type::Digital, 3, 0);
    const auto before = work;
    DigitalDialogBehaviour d(rec(), image, prompter, 0);
    d.name = "CHANGED";
    d.dtmfTag = "12E";
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(Base::DtmfTag));
    EXPECT_EQ(d.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(d.result(), PointDialogResult::Abandoned);
    EXPECT_EQ(work, before);
    EXPECT_TRUE(prompter.discardSubjects.empty());
}

// The totalizer dialog hides alarm state and tag: latched and dtmfTag are neither loaded nor
// written, so the stored 1 and "12" survive Ok, while format is stored as decimalCode and the
// units from the Units sub-dialog are stored too.
TEST_F(PointDialogTest, TotalizerEditsFormatAndUnitsButNoAlarmStateOrTag) {
    place(type::Totalizer, 3, 14);
    rec().set(point::decimalCode, 1);
    rec().set(point::latched, 1);
    rec().set(point::dtmfTag, "12");
    rec().set(point::unitCode, 8);
    rec().set(point::unitRate, 2);

    TotalDialogBehaviour d(rec(), image, prompter, 1);
    EXPECT_EQ(d.Caption(), "POINT 2  TOTALIZER [Slot 3: Port 15]");
    EXPECT_FALSE(d.HasAlarmState());
    EXPECT_TRUE(d.HasUnits());
    EXPECT_TRUE(d.HasUnitsButton());
    EXPECT_EQ(d.format, 1);
    EXPECT_EQ(d.UnitsLine(), "Units: Gallons per Hour ");
    EXPECT_EQ(d.dtmfTag, "");

    {
        // Units() edits d.units through a unit dialog; list items differ from stored codes, so
        // item 12 is stored as unit code 10, and the cancelled second edit below leaves the first
        // result in place.
        auto units = d.Units();
        EXPECT_EQ(units.unitItem, 8);  // GALLONS
        units.prefixItem = 1;
        units.unitItem = 12;  // LITRES
        units.rateItem = 4;
        EXPECT_EQ(units.Preview(), "UNITS: THOUSAND LITRES PER SECOND");
        EXPECT_EQ(units.Ok(), EditorOutcome::Close());
    }
    EXPECT_EQ(d.UnitsLine(), "Units: Thousand Litres per Second");
    {
        auto units = d.Units();
        units.unitItem = 0;
        EXPECT_EQ(units.Cancel(), EditorOutcome::Close());
    }
    EXPECT_EQ(d.units, (UnitCodes{1, 10, 4}));

    d.format = 3;  // "XX.YYY"
    d.latched = false;
    d.dtmfTag = "12E";  // not shown, not checked
    ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(rec().get(point::decimalCode), 3);
    EXPECT_EQ(rec().get(point::latched), 1);
    EXPECT_EQ(rec().get(point::dtmfTag), "12");
    EXPECT_EQ(UnitCodesOf(ConstRecordRef(rec().bytes())), (UnitCodes{1, 10, 4}));
}

// A decimal code with no format list item shows as -1 and Ok keeps the stored 7; a Modbus point's
// caption shows a register number instead of slot and port, 40240 for index 239.
TEST_F(PointDialogTest, TotalizerFormatWithoutAListItemIsKept) {
    place(type::ModbusTotalizer, kModbusSlot, 0);
    rec().set(point::decimalCode, 7);
    TotalDialogBehaviour d(rec(), image, prompter, 239);
    EXPECT_EQ(d.Caption(), "POINT 240  MODBUS TOTALIZER REGISTER: 40240");
    EXPECT_EQ(d.format, -1);
    ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(rec().get(point::decimalCode), 7);
}

// The interval dialog writes only name, groupMask and disabled; the units set on it and the stored
// latched, tag, unit and decimal codes are left alone, as the comparison with the adjusted copy
// shows.
TEST_F(PointDialogTest, IntervalEditsOnlyTheCommonFields) {
    place(type::Interval, 3, 2);
    rec().set(point::latched, 1);
    rec().set(point::dtmfTag, "1");
    rec().set(point::unitCode, 4);
    rec().set(point::decimalCode, 2);
    IntervalPointDialogBehaviour d(rec(), image, prompter, 2);
    EXPECT_EQ(d.Caption(), "POINT 3  INTERVAL [Slot 3: Port 3]");
    EXPECT_FALSE(d.HasAlarmState());
    EXPECT_FALSE(d.HasUnits());
    d.name = "FLOW";
    d.group = 3;
    d.units = {1, 1, 1};
    auto before = work;
    ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    RecordRef(std::span<std::uint8_t>(before)).set(point::name, "FLOW");
    RecordRef(std::span<std::uint8_t>(before)).set(point::groupMask, 0x08);
    RecordRef(std::span<std::uint8_t>(before)).set(point::disabled, 0);
    EXPECT_EQ(work, before);
}

// Each code is the 3-character control code from the general settings, the 1-based point number in
// three digits and a final 1 or 0, with stored characters shown translated (":=;" as "0A*"); a
// port in mode 2 or 3, or outside the card's port block, gets no off code, and a control code not
// 3 characters long gives only the error line.
TEST_F(PointDialogTest, OutputCodesFollowTheControlCodeAndTheOutputMode) {
    struct Case {
        const char* what;
        const char* controlCode;  // stored form
        std::uint8_t type;
        std::uint8_t slot;
        std::uint8_t port;
        std::size_t index;
        const char* on;
        const char* off;
    };
    const Case cases[] = {
        {"standard output, point 5", "868", type::StandardOutput, 4, 0, 4, "ON Code: 8680051",
         "OFF Code: 8680050"},
        {"timed output", "868", type::TimerOutput, 4, 1, 4, "ON Code: 8680051",
         "OFF Code: 8680050"},
        {"three-digit point number", "868", type::StandardOutput, 5, 0, 122, "ON Code: 8681231",
         "OFF Code: 8681230"},
        {"coded control code", ":=;", type::StandardOutput, 4, 0, 9, "ON Code: 0A*0101",
         "OFF Code: 0A*0100"},
        {"mode 2 has no off code", "868", type::StandardOutput, 5, 2, 0, "ON Code: 8680011", ""},
        {"audio monitor (mode 3)", "868", type::AudioMonitor, kProcessorSlot, 2, 0,
         "ON Code: 8680011", ""},
        {"port outside the block has no off code", "868", type::StandardOutput, 4, 99, 0,
         "ON Code: 8680011", ""},
        {"two-character control code", "86", type::StandardOutput, 4, 0, 4,
         "Control Code in General is not valid", ""},
        {"four-character control code", "8686", type::StandardOutput, 4, 0, 4,
         "Control Code in General is not valid", ""},
        {"empty control code", "", type::StandardOutput, 4, 0, 4,
         "Control Code in General is not valid", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The control code and placement change per case on the same image and record; other
        // record fields carry over between cases.
        image.general().set(general::ControlCode, c.controlCode);
        place(c.type, c.slot, c.port);
        OutputPointDialogBehaviour d(rec(), image, prompter, c.index);
        EXPECT_EQ(d.OnCode(), c.on);
        EXPECT_EQ(d.OffCode(), c.off);
    }
}

// The output dialog writes name, enabled and group only; a too-long name is refused with one
// message and no write, and a later dialog over the same record that is cancelled leaves the
// accepted name.
TEST_F(PointDialogTest, OutputOkWritesNameEnabledAndGroupOnly) {
    place(type::TimerOutput, 5, 1);
    rec().set(point::latched, 1);
    rec().set(point::dtmfTag, "1");
    rec().set(point::groupMask, 0);
    OutputPointDialogBehaviour d(rec(), image, prompter, 4);
    EXPECT_EQ(d.Caption(), "POINT 5  TIMED RELAY O/P [Slot 5: Port2]");
    EXPECT_EQ(d.group, 0);
    d.name = "SIREN";
    d.enabled = true;
    d.group = 6;

    auto before = work;
    d.name = "A NAME OF 17 CHRS";
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(Base::Name));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(Base::kNameTooLong)});
    EXPECT_EQ(work, before);

    d.name = "SIREN";
    ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(d.result(), PointDialogResult::Accepted);
    RecordRef expected{std::span<std::uint8_t>(before)};
    expected.set(point::name, "SIREN");
    expected.set(point::disabled, 0);
    expected.set(point::groupMask, 0x40);
    EXPECT_EQ(work, before);

    // A second dialog over the record after the accepted Ok; its Cancel must not write its changed
    // name.
    OutputPointDialogBehaviour cancelled(rec(), image, prompter, 4);
    cancelled.name = "OTHER";
    EXPECT_EQ(cancelled.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(cancelled.result(), PointDialogResult::Abandoned);
    EXPECT_EQ(rec().get(point::name), "SIREN           ");
}

// Construction maps stored codes to list items (unit code 16 to item 18, 13 to item 11) and codes
// with no item to -1; Ok with unchanged items writes back the same codes, including those shown as
// -1.
TEST(UnitDialog, ListsPreviewAndOk) {
    struct Case {
        UnitCodes stored;
        int prefix, unit, rate;
        const char* preview;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0, "UNITS: "},
        {{5, 16, 3}, 5, 18, 3, "UNITS: KILO WATTS PER MINUTE "},
        {{2, 13, 4}, 2, 11, 4, "UNITS: MILLION kPa PER SECOND"},
        // Codes without an item show no selection and are kept.
        {{8, 19, 5}, -1, -1, -1, "UNITS: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview);
        UnitCodes codes = c.stored;
        UnitDialogBehaviour u(codes);
        EXPECT_EQ(UnitDialogBehaviour::kCaption, "SPOKEN UNITS");
        EXPECT_EQ(u.prefixItem, c.prefix);
        EXPECT_EQ(u.unitItem, c.unit);
        EXPECT_EQ(u.rateItem, c.rate);
        EXPECT_EQ(u.Preview(), c.preview);
        EXPECT_EQ(u.Ok(), EditorOutcome::Close());
        EXPECT_EQ(codes, c.stored);
    }

    // Preview follows the items as they change, but the bound codes stay zero until Ok writes
    // prefix 0, unit 3 and rate 1.
    UnitCodes codes{};
    UnitDialogBehaviour u(codes);
    u.unitItem = 3;  // CUBIC FEET
    EXPECT_EQ(u.Preview(), "UNITS: CUBIC FEET ");
    u.rateItem = 1;
    EXPECT_EQ(u.Preview(), "UNITS: CUBIC FEET PER DAY ");
    EXPECT_EQ(codes, UnitCodes{});
    u.Ok();
    EXPECT_EQ(codes, (UnitCodes{0, 3, 1}));
}

}  // namespace
}  // namespace vyl::points
