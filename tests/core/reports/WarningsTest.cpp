/*
 * Checks the warning list built from a ConfigImage and how GenerateWarnings spreads it over pages.
 * WarningLines yields the plain texts in section order (General, Groups, Points, Directories, then
 * stored values); each table case applies one change to a clean image and compares the texts
 * before the stored-value tail. The page tests draw pages onto a PlainTextPage and check headers,
 * blank separators, page breaks and PageResult flags, and that the pages together hold every
 * warning exactly once. A last test fills an image with patterned bytes and checks every report
 * still yields a page count.
 */
#include "reports/Warnings.h"

#include <gtest/gtest.h>

#include <functional>

#include "ReportFixtures.h"
#include "directories/DigitCoding.h"
#include "reports/StoredValues.h"
#include "reports/SummaryWinBehaviour.h"

namespace vyl::reports {
namespace {

using test::CleanImage;
using test::SetDirectory;

TEST(Warnings, CleanImageHasNone) {
    EXPECT_TRUE(WarningLines(CleanImage()).empty());
}

// One table case: a label for the trace, a change applied to a fresh clean image, and the warnings
// expected before the stored-value lines.
struct Case {
    const char* what;
    std::function<void(ConfigImage&)> change;
    std::vector<std::string> expected;
};

// An enabled, named point of type t on a slot number and port index.
void attach(ConfigImage& im, std::size_t i, std::uint8_t slot, std::uint8_t port, std::uint8_t t,
            std::string_view name = "PUMP") {
    // Naming the point comes first; slot, port and type are then written onto the same point.
    test::NamePoint(im, i, name);
    auto p = im.point(i);
    p.set(point::slot, slot);
    p.set(point::port, port);
    p.set(point::pointType, t);
}

// TAP arguments are stored encoded, so these fixtures hold a default and a real code in stored
// form behind the TAP command letter.
const std::string kTap0000 = "H" + EncodeTap("0000");
const std::string kTapCode = "H" + EncodeTap("55512");
const std::string kDial = "P5551234";

void dirA(ConfigImage& im, const std::string& text) {
    SetDirectory(im, 0, text);
}

// Numbers in the texts are one-based where the image is zero-based: security level 2 reads as 3,
// group 1 as Group 2, point 239 as Point 240, port 4 as Port 5, directory index 5 as F.
const Case kCases[] = {
    // General
    {"level 3 without access code",
     [](ConfigImage& im) { im.general().set(general::SecurityLevel, 2); },
     {"Security level in General is 3 but there is no Access Code."}},
    {"level 2 without access code",
     [](ConfigImage& im) { im.general().set(general::SecurityLevel, 1); },
     {"Security level in General is 2 but there is no Access Code."}},
    {"level 3 with access code",
     [](ConfigImage& im) {
         // The access code is stored as encoded digits, and any non-empty code silences the level
         // warning.
         im.general().set(general::SecurityLevel, 2);
         im.general().set(general::AccessCode, EncodeDigits("1234"));
     },
     {}},
    {"level 1 never asks for a code",
     [](ConfigImage& im) { im.general().set(general::SecurityLevel, 0); },
     {}},
    {"no site name",
     [](ConfigImage& im) { im.general().set(general::SiteName, ""); },
     {"There is no Site Name in the General section."}},
    // Groups
    {"disabled group with an enabled point using it",
     [](ConfigImage& im) {
         im.group(1).set(group::GroupEnabled, 0);
         // Mask 0x02 has bit 1 set, so the point uses group index 1, which reads as Group 2.
         test::NamePoint(im, 5, "DOOR", 0x02);
     },
     {"Group 2 is disabled but has enabled Points using it."}},
    {"disabled group whose only point is disabled",
     [](ConfigImage& im) {
         test::NamePoint(im, 5, "DOOR", 0x02);
         // A disabled point does not count as a user, so its group raises nothing.
         im.point(5).set(point::disabled, 1);
     },
     {}},
    {"a point uses the highest group of its mask",
     [](ConfigImage& im) { test::NamePoint(im, 5, "DOOR", 0x05); },
     {"Group 3 is disabled but has enabled Points using it."}},
    {"a mask of 0 counts as group 1",
     [](ConfigImage& im) {
         im.group(0).set(group::GroupEnabled, 0);
         // With no bit set, GroupUsedByMask returns 0, so the point still uses the first group.
         im.point(0).set(point::groupMask, 0);
     },
     {"Group 1 is disabled but has enabled Points using it."}},
    {"a disabled group gets no other check",
     [](ConfigImage& im) {
         // Group 1 is disabled and has lost its acknowledge code, yet only enabled groups get the
         // code, timer and name checks; point 0 moves to group 2 so group 1 has no users.
         im.group(0).set(group::GroupEnabled, 0);
         im.group(0).set(group::AckCode, "");
         // Group 2 is enabled and given a name and both codes, so it passes every check.
         im.point(0).set(point::groupMask, 0x02);
         im.group(1).set(group::GroupEnabled, 1);
         auto g = im.group(1);
         g.set(group::GroupName, "B");
         g.set(group::AckCode, EncodeDigits("1"));
         g.set(group::InterrogateCode, EncodeDigits("2"));
     },
     {}},
    {"enabled group missing everything",
     [](ConfigImage& im) {
         auto g = im.group(0);
         g.set(group::AckCode, "");
         g.set(group::InterrogateCode, "");
         // Shift index 2 is pointed at directory index 1: the text reads Shift 3 and directory B,
         // which the clean image leaves empty.
         g.get(group::ShiftDirectory)[2] = 1;
         g.set(group::ShortTimer, 0);
         g.set(group::ShortCycles, 0);
         g.set(group::LongTimer, 0);
         g.set(group::GroupName, "");
     },
     {"Group 1 does not have an acknowledge code.", "Group 1 does not have an interrogate code.",
      "Group 1, Shift 3 uses directory B which is empty.", "Group 1 Short Timer is set to zero.",
      "Group 1 Short Cycles is set to zero.", "Group 1 Long Timer is set to zero.",
      "Group 1 does not have a name."}},
    {"a directory starting with & is empty",
     [](ConfigImage& im) { dirA(im, "&V&"); },
     {"Group 1, Shift 1 uses directory A which is empty.",
      "Group 1, Shift 2 uses directory A which is empty.",
      "Group 1, Shift 3 uses directory A which is empty.",
      "Group 1, Shift 4 uses directory A which is empty."}},
    // Points
    {"no point enabled",
     [](ConfigImage& im) { im.point(0).set(point::disabled, 1); },
     {"There are no points enabled - no alarm reporting will occur."}},
    {"enabled point without a name",
     [](ConfigImage& im) { test::NamePoint(im, 239, ""); },
     {"Point 240 does not have a name."}},
    {"disabled point without a name",
     [](ConfigImage& im) {
         test::NamePoint(im, 239, "");
         im.point(239).set(point::disabled, 1);
     },
     {}},
    // Two enabled points on one port of a card or of the processor.
    {"two points on one digital input",
     [](ConfigImage& im) {
         // The card index given here is zero-based while the point's slot number is one-based, so
         // both refer to the card the warning calls Slot 3.
         im.setCardTypeOfSlot(2, 0x10);
         attach(im, 0, 3, 4, 0x01);
         attach(im, 17, 3, 4, 0x01);
         // Point 18 sits on another port and only adds its missing-name warning, which comes
         // before the sharing warning.
         attach(im, 18, 3, 5, 0x01, "");
     },
     {"Point 19 does not have a name.",
      "Point 1 and Point 18 share Slot 3: Port 5 (Digital), which can serve only one point."}},
    {"a third point is named with the first",
     [](ConfigImage& im) {
         // Slot 16 is reported as the CPU; with three points on one port, each later point is
         // paired with the first rather than with each other.
         for (std::size_t p : {0u, 5u, 9u}) {
             attach(im, p, 16, 1, 0x12);
         }
     },
     {"Point 1 and Point 6 share CPU: Port 2 (Temperature), which can serve only one point.",
      "Point 1 and Point 10 share CPU: Port 2 (Temperature), which can serve only one point."}},
    {"outputs and VSWR readings say what they are",
     [](ConfigImage& im) {
         // Slot types 0x50 and 0x30 go to card indices 3 and 4, which the points address as slots
         // 4 and 5.
         im.setCardTypeOfSlot(3, 0x50);
         im.setCardTypeOfSlot(4, 0x30);
         for (std::size_t p : {0u, 1u}) {
             attach(im, p, 4, 7, 0x60);
             attach(im, p + 2, 5, 9, 0x52);
         }
     },
     {"Point 1 and Point 2 share Slot 4: Port 8 (On/Off Out), which can serve only one point.",
      "Point 3 and Point 4 share Slot 5: Port 10 (RF VSWR), which can serve only one point."}},
    {"a disabled, unused or unattached point shares nothing",
     [](ConfigImage& im) {
         im.setCardTypeOfSlot(2, 0x10);
         attach(im, 0, 3, 4, 0x01);
         attach(im, 1, 3, 4, 0x01);
         // Point 1 is disabled and point 2 has type 0, so neither pairs with point 0.
         im.point(1).set(point::disabled, 1);
         attach(im, 2, 3, 4, 0x00);
         // Slot 7 holds no card; port 17 lies past the card's.
         for (std::size_t p : {3u, 4u}) {
             // Points on slot 7 find no card there, and port index 16 lies past the card's ports,
             // so none of them is checked for sharing.
             attach(im, p, 7, 4, 0x01);
             attach(im, p + 2, 3, 16, 0x01);
         }
     },
     {}},
    {"registers are numbered by their points and share nothing",
     [](ConfigImage& im) {
         // Two points on the same slot, port and type would otherwise pair, but the expected list
         // is empty.
         attach(im, 0, 0x21, 0, 0x90);
         attach(im, 1, 0x21, 0, 0x90);
     },
     {}},
    // Directories
    {"auto ack first",
     [](ConfigImage& im) { dirA(im, "X&"); },
     {"Directory A has Auto Ack as the only entry - no alarms will be reported."}},
    {"dial default decoded from its digit codes",
     [](ConfigImage& im) { dirA(im, "P::::&"); },
     {"Directory A, Line 1 has a Dial command with the default value '0000'."}},
    {"dial without numbers",
     [](ConfigImage& im) { dirA(im, "V&P&"); },
     {"Directory A, Line 2 has a Dial command without any numbers."}},
    {"dial short",
     [](ConfigImage& im) { dirA(im, "P123456&"); },
     {"Directory A, Line 1 has a Dial command with less than 7 digits."}},
    {"dial of 7 digits", [](ConfigImage& im) { dirA(im, "P1234567&"); }, {}},
    {"auto ack does not end an argument", [](ConfigImage& im) { dirA(im, "P123X4567&"); }, {}},
    {"dtmf default",
     [](ConfigImage& im) { dirA(im, "Q::::&"); },
     {"Directory A, Line 1 contains a DTMF command with the default value '0000'."}},
    {"dtmf empty",
     [](ConfigImage& im) { dirA(im, "QV&"); },
     {"Directory A, Line 1 contains a DTMF command with no digits."}},
    {"dtmf set", [](ConfigImage& im) { dirA(im, "Q12&"); }, {}},
    {"patch default",
     [](ConfigImage& im) { dirA(im, "Z::::&"); },
     {"Directory A, Line 1 contains a Patch command with the default value '0000'."}},
    {"patch empty",
     [](ConfigImage& im) { dirA(im, "Z&"); },
     {"Directory A, Line 1 contains a Patch command with no digits."}},
    {"tap default",
     [](ConfigImage& im) { dirA(im, kTap0000 + "&"); },
     {"Directory A, Line 1 contains a TAP paging command with the default value '0000'."}},
    {"tap empty",
     [](ConfigImage& im) { dirA(im, "H&"); },
     {"Directory A, Line 1 contains a TAP paging command with no digits."}},
    {"tap set", [](ConfigImage& im) { dirA(im, kTapCode + "&"); }, {}},
    {"2 tone default",
     [](ConfigImage& im) { dirA(im, "T123.4/567.8&"); },
     {"Directory A, Line 1 contains a 2 Tone paging command with the default value "
      "'123.4/567.8'."}},
    {"2 tone set", [](ConfigImage& im) { dirA(im, "T100.0/200.0&"); }, {}},
    {"5 tone as the editor inserts it",
     [](ConfigImage& im) { dirA(im, "F.54321&"); },
     {"Directory A, Line 1 contains a 5 Tone paging command with the default value "
      "'.54321'."}},
    {"5 tone set", [](ConfigImage& im) { dirA(im, "F.12345&"); }, {}},
    {"wait as the editor inserts it",
     [](ConfigImage& im) { dirA(im, "V&W000&"); },
     {"Directory A, Line 2 contains a Wait command with the default value '000'."}},
    {"wait empty",
     [](ConfigImage& im) { dirA(im, "WV&"); },
     {"Directory A, Line 1 contains a Wait command with no value."}},
    {"wait set", [](ConfigImage& im) { dirA(im, "W0000&W5&"); }, {}},
    {"other directories are checked too",
     [](ConfigImage& im) { SetDirectory(im, 5, "P&"); },
     {"Directory F, Line 1 has a Dial command without any numbers."}},
    // TAP count and order
    {"dial then tap", [](ConfigImage& im) { dirA(im, kDial + kTapCode + "&"); }, {}},
    {"one command after the tap",
     [](ConfigImage& im) { dirA(im, kDial + kTapCode + "V&"); },
     {"Directory A, Line 1 has 1 command following the TAP command."}},
    {"two commands after the tap",
     [](ConfigImage& im) { dirA(im, "V&" + kDial + kTapCode + "VS&"); },
     {"Directory A, Line 2 has 2 commands following the TAP command."}},
    {"one command between",
     [](ConfigImage& im) { dirA(im, kDial + "V" + kTapCode + "&"); },
     {"Directory A, Line 1 has 1 command between the Dial and TAP commands."}},
    {"two commands between",
     [](ConfigImage& im) { dirA(im, kDial + "W5V" + kTapCode + "&"); },
     {"Directory A, Line 1 has 2 commands between the Dial and TAP commands."}},
    {"two taps get only the count",
     [](ConfigImage& im) { dirA(im, kDial + kTapCode + "V" + kTapCode + "&"); },
     {"Directory A, Line 1 contains 2 TAP paging commands."}},
    {"a line not starting with dial is not ordered",
     [](ConfigImage& im) { dirA(im, "V" + kDial + kTapCode + "V&"); },
     {}},
    {"an auto ack inside the dial's digits counts as a command between",
     [](ConfigImage& im) { dirA(im, kDial + "X" + kTapCode + "&"); },
     {"Directory A, Line 1 has 1 command between the Dial and TAP commands."}},
    {"order starts afresh on each line",
     [](ConfigImage& im) { dirA(im, kDial + "&" + kTapCode + "V&"); },
     {}},
    {"old lines past the terminating zero are counted and ordered too",
     [](ConfigImage& im) {
         dirA(im, "V&" + std::string(1, '\0') + kDial + kTapCode + kTapCode + "&" + kDial + "V" +
                      kTapCode + "&");
     },
     {"Directory A, Line 2 contains 2 TAP paging commands.",
      "Directory A, Line 3 has 1 command between the Dial and TAP commands."}},
};

// Each case starts from a fresh clean image, so no change leaks into the next case.
TEST(Warnings, EveryCheckAndText) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        ConfigImage image = CleanImage();
        c.change(image);
        // Without the last section, the stored values, which has tests of its own.
        auto lines = WarningLines(image);
        // Stored-value lines are always last, so trimming that many from the end leaves the other
        // sections.
        lines.resize(lines.size() - StoredValueLines(image).size());
        EXPECT_EQ(lines, c.expected);
    }
}

// Returns the index of the highest set bit: 0x81 gives 7 and 0x0C (bits 2 and 3) gives 3; both
// 0x00 and 0x01 give 0.
TEST(Warnings, GroupUsedByMaskTakesTheHighestBit) {
    EXPECT_EQ(GroupUsedByMask(0x00), 0u);
    EXPECT_EQ(GroupUsedByMask(0x01), 0u);
    EXPECT_EQ(GroupUsedByMask(0x81), 7u);
    EXPECT_EQ(GroupUsedByMask(0x0C), 3u);
}

// ---- Pages ----

ConfigImage WithUnnamedPoints(int count) {
    // Leaves point 0 alone and blanks the names of points 1 to count, giving count warnings in the
    // Points section.
    ConfigImage image = CleanImage();
    for (int i = 0; i < count; ++i) {
        test::NamePoint(image, static_cast<std::size_t>(i + 1), "");
    }
    return image;
}

// Draws one page of the Warnings report and returns its text lines, also reporting the PageResult
// when the caller asks for it.
std::vector<std::string> Page(const ConfigImage& image, int page, PageResult* result = nullptr) {
    PlainTextPage surface;
    const PageResult r = GenerateWarnings(image, surface, page);
    if (result != nullptr) {
        *result = r;
    }
    return surface.lines();
}

TEST(WarningsPages, HeaderAndSeparators) {
    ConfigImage image = WithUnnamedPoints(1);
    image.general().set(general::SiteName, "");
    PageResult r;
    // A page opens with four header lines; each warning is indented two spaces and each section
    // ends with two blank lines.
    const std::vector<std::string> expected = {
        "  VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.",
        "",
        "  Warnings - Page 1",
        "",
        "  There is no Site Name in the General section.",
        "",
        "",
        "  Point 2 does not have a name.",
        "",
        "",
    };
    EXPECT_EQ(Page(image, 0, &r), expected);
    EXPECT_TRUE(r.drawn);
    EXPECT_FALSE(r.morePages);
}

TEST(WarningsPages, FortySevenLinesFillOnePage) {
    const ConfigImage image = WithUnnamedPoints(47);
    PageResult r;
    const auto lines = Page(image, 0, &r);
    // Four header lines plus 47 warnings fill a page; the two separator lines of the last section
    // are not drawn.
    ASSERT_EQ(lines.size(), 4u + 47u);
    EXPECT_EQ(lines.back(), "  Point 48 does not have a name.");
    // The separator after the last section does not open a blank page.
    EXPECT_FALSE(r.morePages);
    // The page count agrees with morePages: the trailing separator does not add a page.
    EXPECT_EQ(ReportPageCount(Report::Warnings, image), 1);
}

TEST(WarningsPages, TheFortyEighthLineStartsPageTwo) {
    const ConfigImage image = WithUnnamedPoints(48);
    PageResult r;
    // The 48th warning, Point 49, is pushed to the second page, whose body starts at line index 4
    // after the header.
    EXPECT_EQ(Page(image, 0, &r).back(), "  Point 48 does not have a name.");
    EXPECT_TRUE(r.morePages);
    const auto second = Page(image, 1, &r);
    ASSERT_GE(second.size(), 5u);
    EXPECT_EQ(second[2], "  Warnings - Page 2");
    EXPECT_EQ(second[4], "  Point 49 does not have a name.");
    EXPECT_FALSE(r.morePages);
    EXPECT_EQ(ReportPageCount(Report::Warnings, image), 2);
}

TEST(WarningsPages, NoLineIsLostOrRepeatedAcrossPages) {
    // Sections end on earlier pages with separators; every later page must still continue
    // exactly where the one before stopped.
    ConfigImage image = WithUnnamedPoints(200);
    // Adds warnings in General, Groups and Directories around the 200 Points lines, so sections
    // end part way through pages.
    image.general().set(general::SiteName, "");
    image.general().set(general::SecurityLevel, 1);
    image.group(0).set(group::AckCode, "");
    SetDirectory(image, 0, "P&P1&V&");
    // Pages are numbered from 0 up to the count, so the loop below draws every page once.
    const int pages = ReportPageCount(Report::Warnings, image);
    EXPECT_EQ(pages, 5);
    std::vector<std::string> body;
    for (int p = 0; p < pages; ++p) {
        const auto lines = Page(image, p);
        for (std::size_t i = 4; i < lines.size(); ++i) {
            if (!lines[i].empty()) {
                // Skips the four header lines and blank separators and strips the two-space indent
                // to get back the plain texts.
                body.push_back(lines[i].substr(2));
            }
        }
    }
    EXPECT_EQ(body, WarningLines(image));
}

TEST(WarningsPages, APageBeyondTheEndDrawsNothing) {
    PageResult r;
    // A page index past the last page draws no lines and reports drawn as false.
    EXPECT_TRUE(Page(CleanImage(), 3, &r).empty());
    EXPECT_FALSE(r.drawn);
}

TEST(Warnings, AnyByteInTheImageIsReadSafely) {
    ConfigImage image;
    // Fills the whole file with a pattern that runs through every byte value, so each field holds
    // arbitrary data.
    for (std::size_t i = 0; i < image.fileBytes().size(); ++i) {
        image.fileBytes()[i] = static_cast<std::uint8_t>((i * 37 + 11) & 0xFF);
    }
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        auto t = image.directory(d).get(directory::text);
        for (auto& b : t) {
            // Each directory's text then cycles through six characters taken from the command set
            // and the line separator.
            b = static_cast<std::uint8_t>("PHX&WQ"[(&b - t.data()) % 6]);
        }
    }
    // The warnings must run to more than one page, and every other report must still give at least
    // one page.
    const int pages = ReportPageCount(Report::Warnings, image);
    EXPECT_GT(pages, 1);
    for (Report r :
         {Report::General, Report::Groups, Report::Points, Report::Directories, Report::Hardware}) {
        EXPECT_GE(ReportPageCount(r, image), 1);
    }
}

}  // namespace
}  // namespace vyl::reports
