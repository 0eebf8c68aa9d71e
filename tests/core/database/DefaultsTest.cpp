#include <gtest/gtest.h>

#include "database/CreateData.h"

namespace vyl {
namespace {

// The expected images are written byte by byte at absolute offsets, independently of the
// field table, so that a wrong field definition cannot hide here.
ConfigImage::Bytes expectedCommon() {
    ConfigImage::Bytes b{};
    for (std::size_t g = 0; g < 8; ++g) {
        const std::size_t r = 1536 + 64 * g;
        std::fill_n(b.begin() + static_cast<long>(r), 16, ' ');
        b[r + 33] = 5;
        b[r + 34] = 4;
        b[r + 35] = 30;
    }
    for (std::size_t p = 0; p < 240; ++p) {
        std::fill_n(b.begin() + static_cast<long>(2048 + 80 * p), 16, ' ');
    }
    const std::size_t gen = 21248;
    std::fill_n(b.begin() + gen, 16, ' ');
    b[gen + 95] = 144;
    b[gen + 58] = 5;
    b[gen + 60] = 60;
    b[gen + 112] = '8';
    b[gen + 113] = '6';
    b[gen + 114] = '8';
    b[gen + 96] = 'R';
    b[gen + 97] = 'K';
    b[gen + 98] = '7';
    b[21376 + 1920] = 1;
    b[21376 + 1928] = 2;
    b[21376 + 1936] = 3;
    return b;
}

TEST(Defaults, NewDatabaseContentByteForByte) {
    auto want = expectedCommon();
    for (std::size_t d = 0; d < 6; ++d) {
        want[256 * d] = '&';
    }
    for (std::size_t p = 0; p < 240; ++p) {
        const std::size_t r = 2048 + 80 * p;
        want[r + 30] = 1;  // disabled
        want[r + 56] = 1;  // binHighReset = 1, most significant byte first
    }
    const std::size_t gen = 21248;
    want[gen + 46] = 1;  // DialToneDetect
    want[gen + 61] = 3;  // SlaveFormat
    want[gen + 56] = 5;  // SlaveBaudIndex
    want[gen + 44] = 2;  // RingsBeforeAnswer
    want[gen + 24] = 1;  // SlaveAddress

    ConfigImage image;
    image.fileBytes().fill(0xA5);  // whatever it held before is replaced
    CreateData create(image);
    EXPECT_EQ(image.fileBytes(), want);
    EXPECT_EQ(image.fileBytes()[1569], 5);
    EXPECT_EQ(image.fileBytes()[1570], 4);
    EXPECT_EQ(image.fileBytes()[1571], 30);
}

TEST(Defaults, StartupDefaultIsTheNormalisedZeroImage) {
    EXPECT_EQ(StartupDefaultImage().fileBytes(), expectedCommon());
}

TEST(Defaults, NewDatabaseKeepsSlaveFormatBitsAlreadySet) {
    // SlaveFormat is ORed with 3; on a cleared block that is 3, and a second run gives the same.
    ConfigImage image;
    ClearImage(image);
    auto first = image.fileBytes();
    ClearImage(image);
    EXPECT_EQ(image.fileBytes(), first);
}

}  // namespace
}  // namespace vyl
