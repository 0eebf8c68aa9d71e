#include "shell/ShowableText.h"

#include <gtest/gtest.h>

namespace vyl {
namespace {

TEST(ShowableText, ControlCharactersAreEscapedAndTextIsKept) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"VYL.dat", "VYL.dat"},
        {"two\nlines\tand a tab", "two\nlines\tand a tab"},
        {"\x1b[2J\x1b]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {std::string("nul\0in", 6), "nul\\x00in"},
        {"del\x7f\r", "del\\x7F\\x0D"},
        // C1 controls: as UTF-8 and as a lone byte.
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},
        {"\x9b"
         "31m",
         "\\x9B31m"},
        // Other UTF-8 stays, also where it follows a C1 lead byte's range.
        {"caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\x94",
         "caf\xc3\xa9 \xc2\xa0 \xe2\x82\xac \xf0\x9f\x94\x94"},
        // A sequence cut short is not taken for a character.
        {"\xe2\x82", "\xe2\\x82"},
        {"\xc2", "\xc2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(ShowableText(c.text), c.shown);
    }
}

}  // namespace
}  // namespace vyl
