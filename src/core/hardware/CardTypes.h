// Card type codes of the slot card-type table, with their names, port counts and window titles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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

// The six choices of a slot's card list, in list order; choice n is code 0x10 x n.
inline constexpr std::size_t kSlotChoiceCount = 6;
inline constexpr std::array<std::string_view, kSlotChoiceCount> kSlotChoiceNames = {
    "EMPTY", "DIGITAL INPUT", "ANALOG INPUT", "RF INPUT", "OPEN COLLECTOR OUTPUT", "RELAY OUTPUT",
};

// The list entry that shows a stored code: any code but 0x10-0x50 shows as EMPTY.
constexpr std::size_t SlotChoiceOf(std::uint8_t code) {
    return (code & 0x0F) == 0 && code >= card::DigitalInput && code <= card::RelayOutput
               ? std::size_t{code} >> 4
               : 0;
}
// The code a list entry stores; an entry beyond the list stores EMPTY.
constexpr std::uint8_t CardOfSlotChoice(std::size_t choice) {
    return choice < kSlotChoiceCount ? static_cast<std::uint8_t>(choice * 0x10) : card::Empty;
}

// The name of a slot's card in its list ("EMPTY" for any code the list does not offer).
constexpr std::string_view CardName(std::uint8_t code) {
    return kSlotChoiceNames[SlotChoiceOf(code)];
}

// Whether a slot holds a card that has ports of its own (the processor included).
constexpr bool IsFittedCard(std::uint8_t code) {
    return SlotChoiceOf(code) != 0 || code == card::Processor;
}
constexpr bool IsOutputCard(std::uint8_t code) {
    return code == card::OpenCollectorOutput || code == card::RelayOutput;
}

// How many ports of a card are used and listed; 0 for an empty slot or an unknown code.
constexpr std::size_t PortCount(std::uint8_t code) {
    switch (code) {
        case card::DigitalInput:
            return 16;
        case card::AnalogInput:
            return 11;
        case card::RfInput:
            return 12;
        case card::OpenCollectorOutput:
            return 16;
        case card::RelayOutput:
            return 8;
        case card::Processor:
            return 3;
        default:
            return 0;
    }
}

// What follows "SLOT n" in a card window's title; the processor card's title is this alone.
constexpr std::string_view CardTitleSuffix(std::uint8_t code) {
    switch (code) {
        case card::DigitalInput:
            return " - DIGITAL INPUT CARD";
        case card::AnalogInput:
            return " - ANALOG INPUT CARD";
        case card::RfInput:
            return " - RF INPUT CARD";
        case card::OpenCollectorOutput:
            return " - OPEN COLLECTOR OUTPUT CARD";
        case card::RelayOutput:
            return " - RELAY OUTPUT CARD";
        case card::Processor:
            return " CPU CARD";
        default:
            return {};
    }
}

// RF input sensors: the code is bits 0-2 of an RF input's portMode.
namespace sensor {
inline constexpr std::uint8_t Celwave500 = 0;
inline constexpr std::uint8_t Decibel1000 = 1;
inline constexpr std::uint8_t Sinclair206 = 2;
inline constexpr std::uint8_t Sinclair306 = 3;
inline constexpr std::uint8_t Sinclair406 = 4;
inline constexpr std::uint8_t Zetron100 = 5;
inline constexpr std::uint8_t Zetron400 = 6;
inline constexpr std::uint8_t Decibel350 = 7;
inline constexpr std::uint8_t kMask = 0x07;
}  // namespace sensor

constexpr std::uint8_t SensorOf(std::uint8_t portMode) {
    return portMode & sensor::kMask;
}
// Sinclair sensors have two power ranges, held in timeUnits.
constexpr bool IsSinclair(std::uint8_t sensorCode) {
    return sensorCode >= sensor::Sinclair206 && sensorCode <= sensor::Sinclair406;
}

// An RF input card's eight power inputs come first, then its four VSWR readings.
inline constexpr std::size_t kRfPowerInputs = 8;
inline constexpr std::size_t kVswrReadings = 4;

}  // namespace vyl::hardware
