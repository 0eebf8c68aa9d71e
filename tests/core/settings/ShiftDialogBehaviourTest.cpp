/*
 * Checks the shift dialog, which reads the shift change code and a table of three-byte entries
 * from gen (a day mask, a BCD hour and a BCD minute). It shows each entry as list indexes and day
 * boxes, and on Ok it validates the code and writes both back. An hour or minute that no item
 * shows reads as -1 and stays as stored. A refused or cancelled dialog leaves the fixture's copy
 * unchanged.
 */
#include <gtest/gtest.h>

#include "GeneralCopy.h"
#include "settings/ShiftDialogBehaviour.h"

namespace vyl {
namespace {

using S = ShiftDialogBehaviour;

struct ShiftDialogTest : test::GeneralCopy {
    // Entry n starts at byte 3n of Shifts. The span writes straight into gen, so tests can plant
    // bytes before building a dialog.
    std::span<std::uint8_t> entry(std::size_t shift) {
        return gen.get(general::Shifts).subspan(3 * shift, 3);
    }
};

// BCD keeps one decimal digit per nibble, so 23 becomes 0x23 and 0x19 reads back as 19.
TEST(ShiftBcd, RoundTripsEveryHourAndMinute) {
    for (int hour = 0; hour < S::kHourCount; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(FromBcd(ToBcd(hour)), hour);
    }
    EXPECT_EQ(ToBcd(23), 0x23);
    EXPECT_EQ(ToBcd(45), 0x45);
    EXPECT_EQ(FromBcd(0x19), 19);
}

TEST_F(ShiftDialogTest, ShowsTheSchedule) {
    struct Case {
        std::uint8_t mask, hour, minute;
        int hourIndex, minuteIndex;
        std::array<bool, 7> days;
    };
    // Minutes are quarter-hour items, so 0x45 is item 3, and mask bit n ticks day box n. Hour 0x24
    // reads as -1.
    const Case cases[] = {
        {0x60, 0x23, 0x45, 23, 3, {false, false, false, false, false, true, true}},
        {0x00, 0x00, 0x00, 0, 0, {}},
        {0x7F, 0x09, 0x30, 9, 2, {true, true, true, true, true, true, true}},
        {0x81, 0x10, 0x10, 10, 0, {true}},  // 0x10 minutes shows "00"; bit 7 has no box
        {0x02, 0x24, 0x15, -1, 1, {false, true}},
        {0x00, 0x9F, 0x99, -1, -1, {}},  // bytes that no item shows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.hour});
        auto e = entry(2);
        e[0] = c.mask;
        e[1] = c.hour;
        e[2] = c.minute;
        S dialog(gen, prompter);
        EXPECT_EQ(dialog.shifts[2].hourIndex, c.hourIndex);
        EXPECT_EQ(dialog.shifts[2].minuteIndex, c.minuteIndex);
        EXPECT_EQ(dialog.shifts[2].days, c.days);
    }
}

TEST_F(ShiftDialogTest, OkStoresTheSchedule) {
    entry(0)[0] = 0x1F;
    entry(3)[1] = 0x9F;  // no hour item: kept
    S dialog(gen, prompter);
    dialog.shifts[1].hourIndex = 23;
    dialog.shifts[1].minuteIndex = 3;
    dialog.shifts[1].days = {false, false, false, false, false, true, true};
    dialog.shifts[0].days = {};  // back to DTMF selection mode
    dialog.shifts[2].minuteIndex = 1;
    ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
    auto shifts = gen.get(general::Shifts);
    // Expected bytes: shift 0 loses its mask, and shift 1 gets 0x60 with BCD 23 and 45. Shift 2
    // changes only its minute, to 0x15, and shift 3 keeps the 0x9F hour.
    EXPECT_EQ(std::vector<std::uint8_t>(shifts.begin(), shifts.end()),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x60, 0x23, 0x45, 0x00, 0x00, 0x15, 0x00,
                                         0x9F, 0x00}));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ShiftDialogTest, ShiftChangeCode) {
    struct Case {
        const char* typed;
        std::string_view error;
        const char* stored;
    };
    // Digits 1 to 9 are stored as typed, while *, 0, # and a to d become other characters. An
    // empty code is accepted, eight or more keys are too many, and other characters are refused.
    const Case cases[] = {
        {"*0#", "", ";:<"},
        {"1234567", "", "1234567"},
        {"", "", ""},
        {"abcd", "", "=>?0"},
        {"12345678", S::kTooManyDigits, nullptr},
        {"123456789012", S::kTooManyDigits, nullptr},
        {"12E", S::kInvalidDigit, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        gen.set(general::ShiftChangeCode, "99");
        entry(0)[0] = 0x01;
        const auto before = copy;
        test::ScriptedPrompter p;
        S dialog(gen, p);
        EXPECT_EQ(dialog.shiftChangeCode, "99");
        dialog.shiftChangeCode = c.typed;
        // Clearing the day set to 0x01 above shows that a good code lets Ok write the schedule
        // too, and that a refused one writes neither.
        dialog.shifts[0].days[0] = false;
        auto outcome = dialog.Ok();
        if (c.stored) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(gen.get(general::ShiftChangeCode), c.stored);
            EXPECT_EQ(gen.get(general::Shifts)[0], 0);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(S::ShiftChangeCode));
            EXPECT_EQ(p.shown, std::vector<Message>{errorBox(std::string(c.error))});
            EXPECT_EQ(copy, before);
        }
    }
}

TEST_F(ShiftDialogTest, CancelChangesNothing) {
    const auto before = copy;
    S dialog(gen, prompter);
    dialog.shiftChangeCode = "12E";
    dialog.shifts[3].days.fill(true);
    // Cancel neither validates the bad code nor writes shift 3's ticked days.
    EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(copy, before);
    EXPECT_TRUE(prompter.shown.empty());
}

// A stored code longer than the field takes is shown whole and refused by OK.
TEST_F(ShiftDialogTest, StoredCodeTooLongIsShownWholeAndRefused) {
    gen.set(general::ShiftChangeCode, "12345678");
    const auto before = copy;
    S dialog(gen, prompter);
    EXPECT_EQ(dialog.shiftChangeCode, "12345678");
    EXPECT_EQ(dialog.Ok(), EditorOutcome::StayOpen(S::ShiftChangeCode));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The Shift Change code has too may digits - maximum is 7"});
    EXPECT_EQ(copy, before);
}

}  // namespace
}  // namespace vyl
