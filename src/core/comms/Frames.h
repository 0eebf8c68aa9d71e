// The two frame formats of the serial link and their checks, shared by the program and the
// simulated unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vyl::comms {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kStart = 0x02;
inline constexpr std::uint8_t kFromSystem = 0x00;
inline constexpr std::uint8_t kFromUnit = 0x01;

namespace code {
inline constexpr std::uint8_t LinkRequest = 0x88;  // also the end-of-operation signal
inline constexpr std::uint8_t Ack = 0x90;          // also "send the database" at low speed
inline constexpr std::uint8_t EndOfWork = 0x83;
inline constexpr std::uint8_t WriteDatabase = 0x00;
inline constexpr std::uint8_t WriteVoices = 0x01;
inline constexpr std::uint8_t ReadDatabase = 0x40;
inline constexpr std::uint8_t ReadVoices = 0x41;
inline constexpr std::uint8_t DataPacket = 0x20;
inline constexpr std::uint8_t PacketRequest = 0x21;
inline constexpr std::uint8_t DatabaseFrame = 0x22;  // only as an expected code, never sent
inline constexpr std::uint8_t RecordVoices = 0x86;
inline constexpr std::uint8_t Recording = 0x91;
inline constexpr std::uint8_t ClearVoices = 0x81;
}  // namespace code

inline constexpr std::uint16_t kPlainValue = 10000;
inline constexpr std::size_t kPacketSize = 4096;
inline constexpr std::size_t kHighCommandSize = 7;
inline constexpr std::size_t kHighPacketSize = kHighCommandSize + kPacketSize;  // 4,103
inline constexpr std::size_t kLowCommandSize = 4;
inline constexpr std::size_t kLowDatabaseSize = 23427;
inline constexpr std::size_t kLowDatabaseDataSize = kLowDatabaseSize - 3;  // the image

enum class Speed { High, Low };
inline constexpr int kHighBaud = 38400;
inline constexpr int kLowBaud = 4800;
inline constexpr int baudOf(Speed s) {
    return s == Speed::High ? kHighBaud : kLowBaud;
}

// CRC-16 as Modbus uses it: polynomial 0xA001 taken least significant bit first, start 0xFFFF.
std::uint16_t Crc16(std::span<const std::uint8_t> bytes);
// The low-speed check: sum modulo 256 of the bytes, exclusive-or 0x58.
std::uint8_t LowCheck(std::span<const std::uint8_t> bytes);

// A high-speed frame: 02, sender, code, value (high byte first), data, CRC (high byte first).
Bytes HighFrame(std::uint8_t sender, std::uint8_t code, std::uint16_t value,
                std::span<const std::uint8_t> data = {});
// A 4-byte low-speed command or reply.
Bytes LowFrame(std::uint8_t sender, std::uint8_t code);
// The 23,427-byte low-speed database frame around the image.
Bytes LowDatabaseFrame(std::uint8_t sender, std::span<const std::uint8_t> image);

// Checks of a complete received frame, given who should have sent it.
bool HighFrameValid(std::span<const std::uint8_t> frame, std::uint8_t sender);
bool LowFrameValid(std::span<const std::uint8_t> frame, std::uint8_t sender);
bool LowDatabaseFrameValid(std::span<const std::uint8_t> frame, std::uint8_t sender);

inline std::uint16_t frameValue(std::span<const std::uint8_t> frame) {
    return static_cast<std::uint16_t>((frame[3] << 8) | frame[4]);
}

}  // namespace vyl::comms
