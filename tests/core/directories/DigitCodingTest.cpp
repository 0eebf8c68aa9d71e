#include <gtest/gtest.h>

#include "directories/DigitCoding.h"

namespace vyl {
namespace {

TEST(DigitCoding, EachKeyAndBack) {
    struct Case {
        char key, stored, decoded;
    };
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

TEST(DigitCoding, DialKeyText) {
    EXPECT_TRUE(IsDialKeyText("0123456789*#!ABCDabcd"));
    EXPECT_TRUE(IsDialKeyText(""));
    EXPECT_FALSE(IsDialKeyText("12E"));
    EXPECT_FALSE(IsDialKeyText("1 2"));
}

}  // namespace
}  // namespace vyl
