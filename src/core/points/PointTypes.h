// Point type codes, their families and their names in the points window and the summary.
#pragma once

#include <cstdint>
#include <string_view>

namespace vyl::points {

namespace type {
// A type byte of 0 reads as Unused. PointsWindowTypeName names it, but SummaryTypeName has no
// entry for it.
inline constexpr std::uint8_t Unused = 0x00;
inline constexpr std::uint8_t Digital = 0x01;
inline constexpr std::uint8_t Watchdog = 0x02;
inline constexpr std::uint8_t CommWatch = 0x04;
// The summary names NoDialog "Unused", but the points window has no name for it, so its type
// column there comes out as blanks.
inline constexpr std::uint8_t NoDialog = 0x0A;
// Battery through MinusVoltage are the consecutive values 0x11-0x16, which lets IsAnalogFamily
// test a range.
inline constexpr std::uint8_t Battery = 0x11;
inline constexpr std::uint8_t Temperature = 0x12;
inline constexpr std::uint8_t Analog = 0x13;
inline constexpr std::uint8_t PlusVoltage = 0x14;
inline constexpr std::uint8_t Current = 0x15;
inline constexpr std::uint8_t MinusVoltage = 0x16;
inline constexpr std::uint8_t Totalizer = 0x20;
inline constexpr std::uint8_t Interval = 0x21;
inline constexpr std::uint8_t External = 0x30;
// ForwardPower, ReflectedPower and Vswr are consecutive, so IsRfFamily tests a range. The summary
// gives the first two the same name, "RF Power".
inline constexpr std::uint8_t ForwardPower = 0x50;
inline constexpr std::uint8_t ReflectedPower = 0x51;
inline constexpr std::uint8_t Vswr = 0x52;
inline constexpr std::uint8_t StandardOutput = 0x60;
inline constexpr std::uint8_t TimerOutput = 0x61;
inline constexpr std::uint8_t AudioMonitor = 0x70;
// In both name tables the Modbus register types share the names of their hardware counterparts, so
// the names alone cannot tell them apart; IsModbus can.
inline constexpr std::uint8_t ModbusAnalog = 0x90;
inline constexpr std::uint8_t ModbusDigital = 0xA0;
inline constexpr std::uint8_t ModbusTotalizer = 0xB0;
}  // namespace type

// The slot byte of a point: 1-15 a card slot, 16 the processor card, 33 a Modbus register.
inline constexpr std::uint8_t kProcessorSlot = 16;
inline constexpr std::uint8_t kModbusSlot = 0x21;

// The digital family is contact and watchdog inputs plus Modbus coils; CommWatch is not part of
// it.
constexpr bool IsDigitalFamily(std::uint8_t t) {
    return t == type::Digital || t == type::Watchdog || t == type::ModbusDigital;
}
constexpr bool IsCounterFamily(std::uint8_t t) {
    return t == type::Totalizer || t == type::Interval || t == type::ModbusTotalizer;
}
// The analog range includes Battery and Temperature, which the captions place on the processor
// card, and it excludes the RF types.
constexpr bool IsAnalogFamily(std::uint8_t t) {
    return (t >= type::Battery && t <= type::MinusVoltage) || t == type::ModbusAnalog;
}
constexpr bool IsRfFamily(std::uint8_t t) {
    return t >= type::ForwardPower && t <= type::Vswr;
}
// AudioMonitor is neither an output nor analog here; it has its own test in IsAudio.
constexpr bool IsOutput(std::uint8_t t) {
    return t == type::StandardOutput || t == type::TimerOutput;
}
constexpr bool IsAudio(std::uint8_t t) {
    return t == type::AudioMonitor;
}
constexpr bool IsModbus(std::uint8_t t) {
    return t == type::ModbusAnalog || t == type::ModbusDigital || t == type::ModbusTotalizer;
}

// The 10-character type column of the points window; empty for a code it does not name.
constexpr std::string_view PointsWindowTypeName(std::uint8_t t) {
    // Every name is padded to exactly 10 characters so the column lines up. CommWatch, NoDialog
    // and any unlisted code get an empty view.
    switch (t) {
        case type::Unused:
            return "UNUSED    ";
        case type::Digital:
            return "DIGITAL   ";
        case type::Watchdog:
            return "WATCHDOG  ";
        case type::Battery:
            return "BATTERY   ";
        case type::Temperature:
            return "TEMP.     ";
        case type::Analog:
            return "ANALOG    ";
        case type::PlusVoltage:
            return "+VOLTAGE  ";
        case type::Current:
            return "CURRENT   ";
        case type::MinusVoltage:
            return "-VOLTAGE  ";
        case type::Totalizer:
            return "TOTALIZER ";
        case type::Interval:
            return "INTERVAL  ";
        case type::External:
            return "EXTERNAL  ";
        case type::ForwardPower:
            return "FWD. PWR  ";
        case type::ReflectedPower:
            return "REFL. PWR ";
        case type::Vswr:
            return "VSWR      ";
        case type::StandardOutput:
            return "STD. OUT  ";
        case type::TimerOutput:
            return "TIMER OUT ";
        case type::AudioMonitor:
            return "AUDIO MON ";
        case type::ModbusAnalog:
            return "ANALOG    ";
        case type::ModbusDigital:
            return "DIGITAL   ";
        case type::ModbusTotalizer:
            return "TOTALIZER ";
        default:
            return {};
    }
}

// The type text of the Points Summary; empty for a code it does not name.
constexpr std::string_view SummaryTypeName(std::uint8_t t) {
    // These names are unpadded. Unused, External and AudioMonitor have no entry here, and
    // SourceKind supplies the audio monitor's name itself.
    switch (t) {
        case type::Digital:
            return "Digital";
        case type::Watchdog:
            return "Watchdog";
        case type::CommWatch:
            return "Comm Watch";
        case type::NoDialog:
            return "Unused";
        case type::Battery:
            return "Power Supply";
        case type::Temperature:
            return "Temperature";
        case type::Analog:
            return "Analog";
        case type::PlusVoltage:
            return "+Voltage";
        case type::Current:
            return "Current";
        case type::MinusVoltage:
            return "-Voltage";
        case type::Totalizer:
            return "Totalizer";
        case type::Interval:
            return "Interval";
        case type::ForwardPower:
            return "RF Power";
        case type::ReflectedPower:
            return "RF Power";
        case type::Vswr:
            return "RF VSWR";
        case type::StandardOutput:
            return "On/Off Out";
        case type::TimerOutput:
            return "Timed Out";
        case type::ModbusAnalog:
            return "Analog";
        case type::ModbusDigital:
            return "Digital";
        case type::ModbusTotalizer:
            return "Totalizer";
        default:
            return {};
    }
}

}  // namespace vyl::points
