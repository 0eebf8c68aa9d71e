/*
 * Checks the text helpers the settings dialogs use to read typed numbers: LeadingNumber takes the
 * digits up to the first non-digit, so "12x" gives 12 and " 12" gives 0, while IsDecimalText
 * accepts only all-digit text, the empty string included.
 */
#include <gtest/gtest.h>

#include "settings/FieldText.h"

namespace vyl {
namespace {

TEST(FieldText, LeadingNumber) {
    struct Case {
        const char* text;
        std::uint32_t value;
        bool decimal;
    };
    const Case cases[] = {
        {"", 0, true},
        {"0", 0, true},
        {"255", 255, true},
        {"007", 7, true},
        {"12x", 12, false},
        {"x12", 0, false},
        {" 12", 0, false},
        {"-3", 0, false},
        {"4294967296", kFieldNumberCap, true},  // would wrap a 32-bit value
        {"99999999999999999999", kFieldNumberCap, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingNumber(c.text), c.value);
        EXPECT_EQ(IsDecimalText(c.text), c.decimal);
    }
    // A value past a byte clamps to 255 rather than wrapping to 0.
    EXPECT_EQ(ClampToByte(256), 255);
    EXPECT_EQ(TrimTrailingSpaces("AB C   "), "AB C");
    EXPECT_EQ(TrimTrailingSpaces("    "), "");
}

}  // namespace
}  // namespace vyl
