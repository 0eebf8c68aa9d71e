// Card type codes of the slot card-type table.
#pragma once

#include <cstdint>

namespace vyl::hardware {

namespace card {
inline constexpr std::uint8_t Empty = 0x00;
inline constexpr std::uint8_t DigitalInput = 0x10;
inline constexpr std::uint8_t AnalogInput = 0x20;
inline constexpr std::uint8_t RfInput = 0x30;
inline constexpr std::uint8_t OpenCollectorOutput = 0x40;
inline constexpr std::uint8_t RelayOutput = 0x50;
// Never stored: the card kind of Modbus register points.
inline constexpr std::uint8_t ModbusRegister = 0x80;
inline constexpr std::uint8_t Processor = 0x90;
}  // namespace card

}  // namespace vyl::hardware
