/*
 * Tests TextForm, which turns the bytes of a file into lines of text suited to a line-by-line
 * diff. A data-file-sized image becomes a header line and then one line per value, each starting
 * with its record's place. Any changed byte must change at least one line of its own record and no
 * line of another. Every character of the output must be printable. Input of any other size, or
 * input with more bytes following, becomes a header and a hex dump capped at kMaxTextFormBytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "compare/Compare.h"
#include "compare/Exchange.h"
#include "compare/TextForm.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/PointTypes.h"

namespace vyl::compare {
namespace {

ConfigImage defaults() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

// Splits on '\n'. Text must end with a newline, or the EXPECT fails and the trailing part is
// dropped.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', from)) {
        lines.push_back(text.substr(from, nl - from));
        from = nl + 1;
    }
    EXPECT_EQ(from, text.size()) << "the text ends without a newline";
    return lines;
}

// The lines of b that a has not (what a line diff marks as added).
std::vector<std::string> added(const std::string& a, const std::string& b) {
    // The compare works on sorted copies, so the order of lines is ignored while repeated lines
    // are still counted.
    auto la = linesOf(a);
    auto lb = linesOf(b);
    std::sort(la.begin(), la.end());
    std::sort(lb.begin(), lb.end());
    std::vector<std::string> out;
    std::set_difference(lb.begin(), lb.end(), la.begin(), la.end(), std::back_inserter(out));
    return out;
}

std::string textOf(const ConfigImage& image) {
    // false tells TextForm that these bytes are the whole file.
    return TextForm(image.fileBytes(), false);
}

TEST(TextForm, ADataFileIsItsValuesInWordsOneToALine) {
    ConfigImage image = defaults();
    const std::string before = textOf(image);
    EXPECT_EQ(before.substr(0, before.find('\n')), "VYL data file, 23,424 bytes");

    image.general().set(general::SiteName, "SOUTH PUMP");
    image.point(16).set(point::name, "TANK LEVEL");
    image.setCardTypeOfSlot(2, hardware::card::DigitalInput);
    const auto lines = added(before, textOf(image));
    // Point 17 is index 16, and the slot set as 2 is shown as "slotCardType 3"; the numbers shown
    // start at 1.
    EXPECT_EQ(lines, (std::vector<std::string>{"General: siteName \"SOUTH PUMP\"",
                                               "General: slotCardType 3 \"DIGITAL INPUT\"",
                                               "Point 17: name \"TANK LEVEL\""}));
}

// Git shows a change only where the text changes: a byte changed anywhere, even one that no
// editor shows or one whose words could not give it back, changes a line of its own record.
TEST(TextForm, AChangedByteChangesALineOfItsRecord) {
    ConfigImage patterned;
    auto& pb = patterned.fileBytes();
    for (std::size_t i = 0; i < pb.size(); ++i) {
        // Varied bytes throughout leave no large runs of equal values for a change to hide in.
        pb[i] = static_cast<std::uint8_t>((i * 37 + 11) ^ (i >> 7));
    }
    // Every slot is filled and every third point is made analog, so fields that are shown only for
    // some card or point types also appear.
    ConfigImage fitted = defaults();
    for (std::size_t s = 0; s < 15; ++s) {
        fitted.setCardTypeOfSlot(
            s, s % 2 == 0 ? hardware::card::AnalogInput : hardware::card::RelayOutput);
    }
    for (std::size_t p = 0; p < kPointCount; p += 3) {
        fitted.point(p).set(point::pointType, points::type::Analog);
        fitted.point(p).set(point::decMaxScaled, std::int16_t{1000});
    }
    for (const ConfigImage& base : {patterned, fitted}) {
        const std::string baseText = textOf(base);
        // A few bytes of every kind of record, at offsets that move through each record.
        for (const auto& block : kBlocks) {
            const std::size_t records = block.recordCount;
            // For the 240 points the step is 20, which tries 12 records; for the 8 groups the step
            // is 1, which tries every record.
            const std::size_t step = std::max<std::size_t>(1, block.recordCount / 12);
            // Points get 24 * 20 / 240 = 2 offsets per record and groups get 24 / 8 = 3; the floor
            // is 2.
            const std::size_t perRecord = std::max<std::size_t>(2, 24 * step / block.recordCount);
            for (std::size_t r = 0; r < block.recordCount; r += step) {
                for (std::size_t k = 0; k < perRecord; ++k) {
                    const std::size_t at =
                        (r * 29 + k * (block.recordSize / perRecord + 1)) % block.recordSize;
                    const std::size_t i = block.offset + r * block.recordSize + at;
                    ConfigImage changed = base;
                    // XOR with 0x21 always changes the byte.
                    changed.fileBytes()[i] ^= 0x21;
                    const auto lines = added(baseText, textOf(changed));
                    const std::string place = PlaceOf(block.id, r) + ":";
                    ASSERT_FALSE(lines.empty()) << "byte " << i << ": no line changed";
                    for (const auto& l : lines) {
                        // Every added line must start with the changed record's place, so a change
                        // never shows up in another record's lines.
                        ASSERT_EQ(l.rfind(place, 0), 0u) << "byte " << i << ": " << l;
                    }
                }
            }
        }
    }
}

// Whatever the file holds, the text is lines of printable characters: nothing it holds can
// reach a terminal or a pager as a control sequence.
TEST(TextForm, AnyBytesGivePrintableLines) {
    ConfigImage wild;
    auto& b = wild.fileBytes();
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Every third byte is ESC (0x1B), and the others range over most byte values.
        b[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x1B : (i * 151) >> 3);
    }
    // odd is not an image's size, so it goes through the hex dump with ESC [2J, DEL, 0xFF and a
    // newline.
    const std::vector<std::uint8_t> odd = {0x1B, '[', '2', 'J', 0x00, 0x7F, 0xFF, '\n', 'A'};
    for (const std::string& text : {textOf(wild), TextForm(odd, false)}) {
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            // Only a newline and the characters 0x20 to 0x7E may appear.
            ASSERT_TRUE(c == '\n' || (u >= 0x20 && u < 0x7F)) << "byte " << int(u);
        }
    }
}

TEST(TextForm, AFileOfAnotherSizeIsItsBytesInHex) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool more;
        std::string first;
        std::string last;
    };
    const std::vector<std::uint8_t> shortFile = {'A', 'B', 0x00, 0xFF};
    std::vector<std::uint8_t> oneLong(ConfigImage::kSize + 1, 0x20);
    const std::vector<std::uint8_t> cap(kMaxTextFormBytes, 0x00);
    const Case cases[] = {
        {"empty",
         {},
         false,
         "Not a VYL data file: 0 bytes, where a data file holds 23,424",
         "Not a VYL data file: 0 bytes, where a data file holds 23,424"},
        {"four bytes", shortFile, false,
         "Not a VYL data file: 4 bytes, where a data file holds 23,424",
         "00000000  41 42 00 ff                                      |AB..|"},
        {"one byte too long", oneLong, false,
         "Not a VYL data file: 23,425 bytes, where a data file holds 23,424",
         "00005b80  20                                               | |"},
        {"an image's size, but more follows", std::vector<std::uint8_t>(ConfigImage::kSize), true,
         "Not a VYL data file: more than 23,424 bytes, where a data file holds 23,424",
         "(only the first 23,424 bytes are shown)"},
        {"cut at the limit", cap, true,
         "Not a VYL data file: more than 1,048,576 bytes, where a data file holds 23,424",
         "(only the first 1,048,576 bytes are shown)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lines = linesOf(TextForm(c.bytes, c.more));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.first);
        EXPECT_EQ(lines.back(), c.last);
        // There is one hex line per 16 bytes, rounded up and capped at the limit, plus the header
        // and, when more follows, the note. The empty case has only its header, which is both
        // first and last line.
        const std::size_t hexLines = (std::min(c.bytes.size(), kMaxTextFormBytes) + 15) / 16;
        EXPECT_EQ(lines.size(), 1 + hexLines + (c.more ? 1 : 0));
    }
}

}  // namespace
}  // namespace vyl::compare
