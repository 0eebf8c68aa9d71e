/*
 * Builds and checks the serial link's two frame formats. High-speed frames end in a 16-bit CRC,
 * computed with a 256-entry table built at compile time; low-speed frames end in a one-byte sum
 * check. Each builder has a matching check that recomputes the same value over the same bytes: the
 * high-speed CRC covers every byte before it, the start byte included, while the low-speed check
 * skips the start byte.
 */
#include "comms/Frames.h"

#include <array>

namespace vyl::comms {

namespace {

// A byte at a time: every packet of a voice transfer is checked on both sides.
constexpr std::array<std::uint16_t, 256> kCrcTable = [] {
    // Entry n is byte n run through eight shifts of the reflected polynomial, so Crc16 handles a
    // byte with one lookup instead of eight shifts.
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < table.size(); ++n) {
        unsigned crc = n;
        for (int i = 0; i < 8; ++i) {
            crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
        table[n] = static_cast<std::uint16_t>(crc);
    }
    return table;
}();

}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        // The low byte of the running CRC mixed with the input byte picks the entry, which is
        // folded into the CRC shifted right by 8.
        crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ b) & 0xFF]);
    }
    return crc;
}

std::uint8_t LowCheck(std::span<const std::uint8_t> bytes) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : bytes) {
        // Wraps modulo 256: 0xFF plus 0x02 gives 0x01.
        sum = static_cast<std::uint8_t>(sum + b);
    }
    return static_cast<std::uint8_t>(sum ^ 0x58);
}

Bytes HighFrame(std::uint8_t sender, std::uint8_t code, std::uint16_t value,
                std::span<const std::uint8_t> data) {
    Bytes f;
    f.reserve(kHighCommandSize + data.size());
    // The value goes high byte first: kPlainValue, 10000 or 0x2710, becomes 0x27, 0x10.
    f = {kStart, sender, code, static_cast<std::uint8_t>(value >> 8),
         static_cast<std::uint8_t>(value)};
    f.insert(f.end(), data.begin(), data.end());
    // A command with no data is 5 bytes before the CRC and 7 (kHighCommandSize) after it.
    std::uint16_t crc = Crc16(f);
    f.push_back(static_cast<std::uint8_t>(crc >> 8));
    f.push_back(static_cast<std::uint8_t>(crc));
    return f;
}

Bytes LowFrame(std::uint8_t sender, std::uint8_t code) {
    Bytes f{kStart, sender, code};
    // The check covers sender and code only, making the 4-byte kLowCommandSize frame.
    f.push_back(LowCheck(std::span(f).subspan(1)));
    return f;
}

Bytes LowDatabaseFrame(std::uint8_t sender, std::span<const std::uint8_t> image) {
    // Zero-filled: a shorter image leaves zeros after it, and a longer one is cut at
    // kLowDatabaseDataSize bytes.
    Bytes f(kLowDatabaseSize, 0);
    f[0] = kStart;
    f[1] = sender;
    for (std::size_t i = 0; i < kLowDatabaseDataSize && i < image.size(); ++i) {
        f[2 + i] = image[i];
    }
    // The check covers the sender and the image, every byte between the start byte and the check
    // itself.
    f[kLowDatabaseSize - 1] = LowCheck(std::span(f).subspan(1, kLowDatabaseSize - 2));
    return f;
}

bool HighFrameValid(std::span<const std::uint8_t> frame, std::uint8_t sender) {
    // Longer frames pass this test, as data packets need; the size test comes first, so the
    // indexing below stays inside the frame.
    if (frame.size() < kHighCommandSize || frame[0] != kStart || frame[1] != sender) {
        return false;
    }
    // The last two bytes are the CRC: in a 7-byte frame n is 5, and the CRC covers bytes 0 to 4.
    const std::size_t n = frame.size() - 2;
    const std::uint16_t crc = Crc16(frame.first(n));
    return frame[n] == static_cast<std::uint8_t>(crc >> 8) &&
           frame[n + 1] == static_cast<std::uint8_t>(crc);
}

bool LowFrameValid(std::span<const std::uint8_t> frame, std::uint8_t sender) {
    // The size is tested first, so frame[3] is read only from a 4-byte frame.
    return frame.size() == kLowCommandSize && frame[0] == kStart && frame[1] == sender &&
           frame[3] == LowCheck(frame.subspan(1, 2));
}

bool LowDatabaseFrameValid(std::span<const std::uint8_t> frame, std::uint8_t sender) {
    return frame.size() == kLowDatabaseSize && frame[0] == kStart && frame[1] == sender &&
           frame[kLowDatabaseSize - 1] == LowCheck(frame.subspan(1, kLowDatabaseSize - 2));
}

}  // namespace vyl::comms
