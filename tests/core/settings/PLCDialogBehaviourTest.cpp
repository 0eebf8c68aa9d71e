/*
 * Checks how the PLC settings dialog moves general settings through its public fields.
 * Constructing it reads the slave address, baud index and packed format byte from the fixture's
 * gen. Ok validates the typed address, then either writes the fields back or stays open with one
 * error box, and Cancel writes nothing. Comparing the fixture's copy before and after proves that
 * a refused or cancelled dialog left the stored bytes untouched.
 */
#include <gtest/gtest.h>

#include "GeneralCopy.h"
#include "settings/PLCDialogBehaviour.h"

namespace vyl {
namespace {

using P = PLCDialogBehaviour;

using PLCDialogTest = test::GeneralCopy;

// A fresh database reads as address 1, baud item 5, bits item 3, stop item 0 and even parity.
TEST_F(PLCDialogTest, ShowsANewDatabase) {
    P dialog(gen, prompter);
    EXPECT_EQ(dialog.slaveAddress, "1");
    EXPECT_EQ(dialog.baudIndex, 5);
    EXPECT_EQ(dialog.bitsIndex, 3);
    EXPECT_EQ(dialog.stopBitsIndex, 0);
    EXPECT_EQ(dialog.parity, P::Parity::Even);
}

// As these cases fix the layout, bits 0 and 1 hold the bits index, bit 2 means odd parity and bit
// 4 means none, and each rewrite here has bits 5 and 6 set. So 0x03 reads as bits 3, even parity,
// stop 0, and Ok writes it back as 0x60 | 0x03 = 0x63.
TEST_F(PLCDialogTest, FormatBitsBothWays) {
    struct Case {
        std::uint8_t stored;
        int bits, stop;
        P::Parity parity;
        std::uint8_t rewritten;  // OK without changes
    };
    const Case cases[] = {
        {0x03, 3, 0, P::Parity::Even, 0x63},
        {0xE6, 2, 1, P::Parity::Odd, 0xE6},
        {0x70, 0, 0, P::Parity::None, 0x70},
        {0x14, 0, 0, P::Parity::None, 0x70},  // bit 4 wins over bit 2
        {0xA1, 1, 0, P::Parity::Even, 0x61},  // bits 5 and 7 without 6: one stop bit
        {0xFF, 3, 1, P::Parity::None, 0xF3},  // bit 3 is cleared
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.stored});
        gen.set(general::SlaveFormat, c.stored);
        P dialog(gen, prompter);
        EXPECT_EQ(dialog.bitsIndex, c.bits);
        EXPECT_EQ(dialog.stopBitsIndex, c.stop);
        EXPECT_EQ(dialog.parity, c.parity);
        ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_EQ(gen.get(general::SlaveFormat), c.rewritten);
    }
}

// Every field set here overrides what was read from 0x03: bits 2, stop 1 and odd parity give 0x80
// | 0x60 | 0x04 | 0x02 = 0xE6. The baud item is stored as its plain index.
TEST_F(PLCDialogTest, ChosenFormatIsStored) {
    struct Case {
        int bits, stop;
        P::Parity parity;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {2, 1, P::Parity::Odd, 0xE6},
        {3, 0, P::Parity::None, 0x73},
        {0, 0, P::Parity::Even, 0x60},
        {1, 1, P::Parity::Even, 0xE1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.stored});
        gen.set(general::SlaveFormat, 3);
        P dialog(gen, prompter);
        dialog.bitsIndex = c.bits;
        dialog.stopBitsIndex = c.stop;
        dialog.parity = c.parity;
        dialog.baudIndex = 2;
        ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_EQ(gen.get(general::SlaveFormat), c.stored);
        EXPECT_EQ(gen.get(general::SlaveBaudIndex), 2);
    }
}

// Only leading digits count, so 12x stores 12. Anything above 255, even eleven digits, is too
// large, while 0, empty text and non-digit text are all too small.
TEST_F(PLCDialogTest, SlaveAddress) {
    struct Case {
        const char* typed;
        std::string_view error;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {"255", "", 255},
        {"1", "", 1},
        {"12x", "", 12},  // leading digits
        {"256", P::kAddressTooLarge, 0},
        {"99999999999", P::kAddressTooLarge, 0},
        {"0", P::kAddressTooSmall, 0},
        {"", P::kAddressTooSmall, 0},
        {"ABC", P::kAddressTooSmall, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        gen.set(general::SlaveAddress, 9);
        const auto before = copy;
        test::ScriptedPrompter p;
        P dialog(gen, p);
        dialog.slaveAddress = c.typed;
        dialog.bitsIndex = 0;
        auto outcome = dialog.Ok();
        if (c.error.empty()) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(gen.get(general::SlaveAddress), c.stored);
        } else {
            // A refusal stays open at the address field, shows exactly one matching error box and
            // writes nothing.
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(P::SlaveAddress));
            EXPECT_EQ(p.shown, std::vector<Message>{errorBox(std::string(c.error))});
            EXPECT_EQ(copy, before);
        }
    }
}

// Index 6 has no baud item, so the dialog shows -1, and Ok leaves the stored 6 in place instead of
// writing -1.
TEST_F(PLCDialogTest, UnknownBaudIndexIsKeptAndCancelChangesNothing) {
    gen.set(general::SlaveBaudIndex, 6);
    {
        P dialog(gen, prompter);
        EXPECT_EQ(dialog.baudIndex, -1);
        ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_EQ(gen.get(general::SlaveBaudIndex), 6);
    }
    const auto before = copy;
    P dialog(gen, prompter);
    dialog.slaveAddress = "0";
    dialog.baudIndex = 0;
    // Cancel neither validates the bad address 0 nor stores the changed baud item.
    EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(copy, before);
    EXPECT_TRUE(prompter.shown.empty());
}

}  // namespace
}  // namespace vyl
