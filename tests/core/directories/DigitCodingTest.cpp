/*
 * Checks the character coding of dial keys in directory records: keypad characters map to stored
 * bytes and back, tap text sets bit seven, and IsDialKeyText accepts only keypad characters.
 */
#include <gtest/gtest.h>

#include "directories/DigitCoding.h"

namespace vyl {
namespace {

TEST(DigitCoding, EachKeyAndBack) {
    struct Case {
        char key, stored, decoded;
    };
    // 0, *, # and A to C are stored as the six characters after 9, D is stored as 0, lower case
    // codes like its capital, and unknown characters pass through.
    const Case cases[] = {
        {'1', '1', '1'}, {'9', '9', '9'}, {'0', ':', '0'}, {'*', ';', '*'},
        {'#', '<', '#'}, {'A', '=', 'A'}, {'b', '>', 'B'}, {'c', '?', 'C'},
        {'D', '0', 'D'}, {'d', '0', 'D'}, {'!', '!', '!'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(EncodeDigit(c.key), c.stored);
        EXPECT_EQ(DecodeDigit(c.stored), c.decoded);
    }
    EXPECT_EQ(EncodeDigits("*0#"), ";:<");
    EXPECT_EQ(DecodeDigits(";:<"), "*0#");
}

TEST(DigitCoding, StoredLowerCaseKeysReadAsCapitals) {
    EXPECT_EQ(DecodeDigits("abcd"), "ABCD");
    EXPECT_EQ(DecodeDigits(EncodeDigits(DecodeDigits("abcd"))), "ABCD");
}

TEST(DigitCoding, TapSetsBitSeven) {
    EXPECT_EQ(EncodeTap("123"), "\xB1\xB2\xB3");
    EXPECT_EQ(DecodeTap("\xB1\xB2\xB3"), "123");
    // Whatever a damaged record holds comes back the same after a second encoding.
    for (int b = 1; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(DecodeTapChar(EncodeTapChar(DecodeTapChar(c))), DecodeTapChar(c)) << b;
        EXPECT_NE(EncodeTapChar(DecodeTapChar(c)), '\0');
    }
}

TEST(DigitCoding, DialKeyText) {
    EXPECT_TRUE(IsDialKeyText("0123456789*#!ABCDabcd"));
    EXPECT_TRUE(IsDialKeyText(""));
    EXPECT_FALSE(IsDialKeyText("12E"));
    EXPECT_FALSE(IsDialKeyText("1 2"));
}

}  // namespace
}  // namespace vyl
