/*
 * Tests the image layout table and the ConfigImage accessors built on it. kBlocks must place the
 * blocks back to back to fill the 23,424-byte image, and each block's fields must cover its record
 * exactly. Word fields are checked to be held most significant byte first; SwapWordFields must
 * swap exactly those bytes and undo itself. Record indexes are range-checked, text fields stop at
 * a terminator or at the field's end, and NormaliseImage and PadNames replace zero or out-of-range
 * values with defaults while leaving the values around them alone.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "database/ConfigImage.h"

namespace vyl {
namespace {

TEST(ImageLayout, BlocksFollowEachOtherAndFillTheImage) {
    std::size_t offset = 0;
    for (const auto& b : kBlocks) {
        SCOPED_TRACE(std::string(b.name));
        EXPECT_EQ(b.offset, offset);
        offset += b.size();
    }
    EXPECT_EQ(offset, ConfigImage::kSize);
    // The general block spans 21248 to 21376, which makes it 128 bytes.
    EXPECT_EQ(blockInfo(BlockId::General).offset, 21248u);
    EXPECT_EQ(blockInfo(BlockId::Hardware).offset, 21376u);
}

TEST(ImageLayout, FieldsOfEveryRecordAreContiguousAndCoverIt) {
    for (const auto& b : kBlocks) {
        SCOPED_TRACE(std::string(b.name));
        std::size_t offset = 0;
        for (const auto& f : b.fields) {
            SCOPED_TRACE(std::string(f.name));
            EXPECT_EQ(f.offset, offset);
            // Word codings must be two bytes wide and a byte coding one; other codings may take
            // any width.
            if (f.coding == Coding::Word || f.coding == Coding::SWord) {
                EXPECT_EQ(f.width, 2);
            }
            if (f.coding == Coding::Byte) {
                EXPECT_EQ(f.width, 1);
            }
            offset += f.width;
        }
        EXPECT_EQ(offset, b.recordSize);
    }
}

std::set<std::size_t> wordOffsets(BlockId id) {
    std::set<std::size_t> s;
    for (const auto& f : blockInfo(id).fields) {
        if (f.coding == Coding::Word || f.coding == Coding::SWord) {
            s.insert(f.offset);
        }
    }
    return s;
}

TEST(ImageLayout, SixteenBitFieldsAreExactlyTheListedOnes) {
    // Each point record has ten 16-bit fields and each hardware port record has two; the other
    // blocks have none.
    EXPECT_EQ(wordOffsets(BlockId::Point),
              (std::set<std::size_t>{26, 28, 46, 48, 50, 55, 57, 62, 64, 66}));
    EXPECT_EQ(wordOffsets(BlockId::Hardware), (std::set<std::size_t>{1, 6}));
    EXPECT_TRUE(wordOffsets(BlockId::Group).empty());
    EXPECT_TRUE(wordOffsets(BlockId::General).empty());
    EXPECT_TRUE(wordOffsets(BlockId::Directory).empty());
}

TEST(ConfigImage, WordFieldsAreHeldMostSignificantByteFirst) {
    struct Case {
        std::uint16_t value;
        std::uint8_t hi, lo;
    };
    const Case cases[] = {{1024, 0x04, 0x00}, {0xABCD, 0xAB, 0xCD}, {1, 0x00, 0x01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ConfigImage image;
        image.point(3).set(point::binMax, c.value);
        image.point(3).set(point::binHighReset, static_cast<std::int16_t>(c.value));
        image.port(15, 15).set(port::interval, c.value);
        const auto& b = image.fileBytes();
        // Point records start at 2048 and are 80 bytes long, so point 3 begins at 2288. binMax
        // lies at offset 62 and binHighReset at 55.
        const std::size_t rec = 2048 + 3 * 80;
        EXPECT_EQ(b[rec + 62], c.hi);
        EXPECT_EQ(b[rec + 63], c.lo);
        EXPECT_EQ(b[rec + 55], c.hi);
        EXPECT_EQ(b[rec + 56], c.lo);
        // Hardware begins at 21376 and 21376 + 2048 is the image size, so port(15, 15) is the last
        // record and its interval occupies the last two bytes.
        EXPECT_EQ(b[21376 + 2047 - 1], c.hi);
        EXPECT_EQ(b[21376 + 2047], c.lo);
        EXPECT_EQ(image.point(3).get(point::binMax), c.value);
    }
    ConfigImage image;
    // A signed word field returns the same negative value that was set.
    image.point(0).set(point::decMinScaled, -6250);
    EXPECT_EQ(image.point(0).get(point::decMinScaled), -6250);
    // A three-byte value runs from offset 52 to 54, with the high byte 0x03 first and the low byte
    // 0xEB last.
    image.point(0).set(point::scaleRatio, 0x03EBEB);
    EXPECT_EQ(image.fileBytes()[2048 + 52], 0x03);
    EXPECT_EQ(image.fileBytes()[2048 + 54], 0xEB);
    EXPECT_EQ(image.point(0).get(point::scaleRatio), 0x03EBEBu);
}

TEST(ConfigImage, SwapWordFieldsSwapsExactlyTheWordFieldsAndIsItsOwnInverse) {
    ConfigImage::Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The pattern makes the two bytes of each word differ, so every swap can be seen.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    auto original = bytes;
    SwapWordFields(bytes);
    std::size_t changedPairs = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != original[i] && bytes[i] == original[i + 1] && bytes[i + 1] == original[i]) {
            ++changedPairs;
            ++i;
        }
    }
    // 240 point records with 10 words each and 256 port records with 2 words each give 2,912
    // swapped pairs.
    EXPECT_EQ(changedPairs, 240u * 10 + 256u * 2);
    // Names, directories and the general block are not touched.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 2048, original.begin()));
    EXPECT_TRUE(std::equal(bytes.begin() + 21248, bytes.begin() + 21376, original.begin() + 21248));
    SwapWordFields(bytes);
    EXPECT_EQ(bytes, original);
}

TEST(ConfigImage, RecordIndexesAreRangeChecked) {
    ConfigImage image;
    // The last valid indexes are 239 points, 7 groups, 5 directories, 15 slots with 15 ports each,
    // and 15 card slots.
    EXPECT_THROW(image.point(240), std::out_of_range);
    EXPECT_THROW(image.group(8), std::out_of_range);
    EXPECT_THROW(image.directory(6), std::out_of_range);
    EXPECT_THROW(image.port(16, 0), std::out_of_range);
    EXPECT_THROW(image.port(0, 16), std::out_of_range);
    EXPECT_THROW(image.cardTypeOfSlot(16), std::out_of_range);
    EXPECT_NO_THROW(image.point(239));
    EXPECT_NO_THROW(image.port(15, 15));
}

TEST(ConfigImage, TextFieldsStopAtTheirTerminatorOrTheirEnd) {
    ConfigImage image;
    auto gen = image.general();
    gen.set(general::TapPassword, "ABCDEFGHIJKLMNOP");
    // The field holds 12 characters, and a full field has no terminator, so get stops at the
    // field's end.
    EXPECT_EQ(gen.get(general::TapPassword), "ABCDEFGHIJKL");
    gen.set(general::TapPassword, "XY");
    EXPECT_EQ(gen.get(general::TapPassword), "XY");
    // "XY" fills general offsets 96 and 97 and a zero follows at 98.
    EXPECT_EQ(image.fileBytes()[21248 + 98], 0);
    gen.set(general::SiteName, "SITE");
    // The site name is padded with spaces instead of ended by a terminator.
    EXPECT_EQ(gen.get(general::SiteName), "SITE            ");
}

TEST(NormaliseImage, SpokenUnitsOutOfRangeBecomeNone) {
    struct Case {
        std::uint8_t prefix, code, rate;
        std::uint8_t wantPrefix, wantCode, wantRate;
    };
    // The in-range triple 7/18/4 and 1/0/1 are kept, while triples past it become 0/0/0. The first
    // and the last point are checked.
    const Case cases[] = {
        {8, 19, 5, 0, 0, 0},
        {7, 18, 4, 7, 18, 4},
        {255, 25, 200, 0, 0, 0},
        {1, 0, 1, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.prefix) << "/" << int(c.code) << "/" << int(c.rate));
        ConfigImage image;
        for (std::size_t p : {std::size_t{0}, std::size_t{239}}) {
            image.point(p).set(point::unitPrefix, c.prefix);
            image.point(p).set(point::unitCode, c.code);
            image.point(p).set(point::unitRate, c.rate);
        }
        NormaliseImage(image);
        for (std::size_t p : {std::size_t{0}, std::size_t{239}}) {
            EXPECT_EQ(image.point(p).get(point::unitPrefix), c.wantPrefix);
            EXPECT_EQ(image.point(p).get(point::unitCode), c.wantCode);
            EXPECT_EQ(image.point(p).get(point::unitRate), c.wantRate);
        }
    }
}

// A zeroed image gets 5 cycles, a 4-minute short timer and a 30-minute long timer. Nonzero values
// are kept even at the extremes of 255 and 1.
TEST(NormaliseImage, GroupTimersOnlyReplaceZero) {
    ConfigImage image;
    image.group(2).set(group::ShortCycles, 9);
    image.group(2).set(group::ShortTimer, 255);
    image.group(2).set(group::LongTimer, 1);
    NormaliseImage(image);
    EXPECT_EQ(image.group(0).get(group::ShortCycles), 5);
    EXPECT_EQ(image.group(0).get(group::ShortTimer), 4);
    EXPECT_EQ(image.group(7).get(group::LongTimer), 30);
    EXPECT_EQ(image.group(2).get(group::ShortCycles), 9);
    EXPECT_EQ(image.group(2).get(group::ShortTimer), 255);
    EXPECT_EQ(image.group(2).get(group::LongTimer), 1);
}

TEST(NormaliseImage, ProcessorCardIsAlwaysInSlotSixteen) {
    ConfigImage image;
    auto& b = image.fileBytes();
    b[21248 + 95] = 0x10;
    // Hardware slots are 128 bytes apart and ports 8 bytes apart, so slot 16's ports 0 to 3 start
    // at 1920, 1928, 1936 and 1944. Normalising numbers the first three of them 1, 2 and 3.
    b[21376 + 1920] = 9;
    b[21376 + 1928] = 0;
    b[21376 + 1936] = 0xFF;
    b[21376 + 1944] = 0x77;  // port 4 is not the processor's business
    image.general().set(general::RadioWarmup, 9);
    image.general().set(general::TempAckTime, 200);
    NormaliseImage(image);
    EXPECT_EQ(b[21248 + 95], 144);
    EXPECT_EQ(b[21376 + 1920], 1);
    EXPECT_EQ(b[21376 + 1928], 2);
    EXPECT_EQ(b[21376 + 1936], 3);
    EXPECT_EQ(b[21376 + 1944], 0x77);
    // Nonzero warm-up and temporary acknowledge times survive, while the zero image below gets 5
    // and 60.
    EXPECT_EQ(image.general().get(general::RadioWarmup), 9);
    EXPECT_EQ(image.general().get(general::TempAckTime), 200);

    ConfigImage zero;
    NormaliseImage(zero);
    EXPECT_EQ(zero.general().get(general::RadioWarmup), 5);
    EXPECT_EQ(zero.general().get(general::TempAckTime), 60);
}

TEST(NormaliseImage, ControlCodeAndTapPasswordDefaults) {
    struct Case {
        std::string control;
        std::string wantControl;
    };
    const Case cases[] = {
        {"", "868"},    {"12", "868"},       {"1234", "868"}, {"123", "123"},
        {":;<", ":;<"}, {"12345678", "868"},  // no terminator inside the field at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        ConfigImage image;
        image.general().set(general::ControlCode, c.control);
        image.general().get(general::Unused120)[0] = 'Z';  // a neighbour that must survive
        NormaliseImage(image);
        EXPECT_EQ(image.general().get(general::ControlCode), c.wantControl);
        EXPECT_EQ(image.general().get(general::Unused120)[0], 'Z');
    }
    ConfigImage image;
    NormaliseImage(image);
    // An empty TAP password gets the default, and a password already set is kept.
    EXPECT_EQ(image.general().get(general::TapPassword), "RK7");
    image.general().set(general::TapPassword, "X");
    NormaliseImage(image);
    EXPECT_EQ(image.general().get(general::TapPassword), "X");
}

TEST(PadNames, PadsFromTheFirstZeroByteOn) {
    struct Case {
        std::string stored;  // 16 bytes
        std::string want;
    };
    // From the first zero byte onward every byte becomes a space, even the nonzero bytes after it,
    // as in the "AB\0CD" case.
    const Case cases[] = {
        {std::string("PUMP") + std::string(12, '\0'), "PUMP            "},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {std::string("AB\0CD", 5) + std::string(11, 'x'), "AB              "},
        {std::string(16, '\0'), std::string(16, ' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.want);
        ConfigImage image;
        // Copies 16 raw bytes through the field's byte view, so zero bytes are placed exactly as
        // given.
        auto write = [&](RecordRef r, NameField f) {
            auto b = r.get(BytesField{f.info});
            std::copy(c.stored.begin(), c.stored.end(), b.begin());
        };
        write(image.general(), general::SiteName);
        write(image.group(7), group::GroupName);
        write(image.point(239), point::name);
        image.point(239).set(point::dtmfTag, "123");
        PadNames(image);
        EXPECT_EQ(image.general().get(general::SiteName), c.want);
        EXPECT_EQ(image.group(7).get(group::GroupName), c.want);
        EXPECT_EQ(image.point(239).get(point::name), c.want);
        // The DTMF tag is not a padded name and keeps its stored text.
        EXPECT_EQ(image.point(239).get(point::dtmfTag), "123");
    }
}

}  // namespace
}  // namespace vyl
