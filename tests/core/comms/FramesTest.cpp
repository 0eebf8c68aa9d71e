/*
 * Checks the frame builders and validators: the CRC-16 against known vectors, command frames at
 * both speeds byte for byte, a high-speed data packet's layout and its rejection for the wrong
 * sender or a changed byte, and the low-speed database frame's additive checksum.
 */
#include <gtest/gtest.h>

#include "comms/Frames.h"

namespace vyl::comms {
namespace {

TEST(Frames, CrcMatchesPublishedModbusVectors) {
    struct Case {
        Bytes bytes;
        std::uint16_t crc;
    };
    // "123456789" is the catalogued check string of CRC-16/MODBUS (check value 0x4B37); the
    // link request is the one the unit's protocol documents.
    const Case cases[] = {
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x4B37},
        {{0x02, 0x00, 0x88, 0x27, 0x10}, 0xD6C7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.crc);
        EXPECT_EQ(Crc16(c.bytes), c.crc);
    }
}

TEST(Frames, CommandFramesAtBothSpeeds) {
    struct Case {
        Bytes frame;
        Bytes expected;
    };
    // High-speed frames end with the CRC of their first five bytes, high byte first: 0xD6C7 from
    // the test above becomes D6 C7. Low-speed command frames are four bytes.
    const Case cases[] = {
        {HighFrame(kFromSystem, code::LinkRequest, kPlainValue),
         {0x02, 0x00, 0x88, 0x27, 0x10, 0xD6, 0xC7}},
        {LowFrame(kFromSystem, code::LinkRequest), {0x02, 0x00, 0x88, 0xD0}},
        {LowFrame(kFromUnit, code::Ack), {0x02, 0x01, 0x90, 0xC9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        EXPECT_EQ(c.frame, c.expected);
    }
}

TEST(Frames, DataPacketCarriesNumberAndData) {
    Bytes data(kPacketSize, 0xA5);
    // The packet number 5 is stored high byte then low byte at [3] and [4]; data starts at [5].
    Bytes f = HighFrame(kFromSystem, code::DataPacket, 5, data);
    ASSERT_EQ(f.size(), kHighPacketSize);
    EXPECT_EQ(f[3], 0);
    EXPECT_EQ(f[4], 5);
    EXPECT_EQ(f[5], 0xA5);
    EXPECT_TRUE(HighFrameValid(f, kFromSystem));
    EXPECT_FALSE(HighFrameValid(f, kFromUnit));
    // Flipping one data bit must make the CRC check fail.
    f[100] ^= 1;
    EXPECT_FALSE(HighFrameValid(f, kFromSystem));
}

TEST(Frames, LowDatabaseFrameChecksEveryByteAfterTheStart) {
    Bytes image(kLowDatabaseDataSize);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i);
    }
    Bytes f = LowDatabaseFrame(kFromUnit, image);
    ASSERT_EQ(f.size(), kLowDatabaseSize);
    std::uint32_t sum = 0;
    // The sum skips the start byte and the check byte itself; its low 8 bits XORed with 0x58 give
    // the last byte.
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        sum += f[i];
    }
    EXPECT_EQ(f.back(), static_cast<std::uint8_t>((sum & 0xFF) ^ 0x58));
    EXPECT_TRUE(LowDatabaseFrameValid(f, kFromUnit));
    f[12000] ^= 0x10;
    EXPECT_FALSE(LowDatabaseFrameValid(f, kFromUnit));
}

}  // namespace
}  // namespace vyl::comms
