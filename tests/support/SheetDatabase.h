// A database with a point of every kind, attached as the points window attaches them, for the
// spreadsheet tests and the fuzz target: cards in slots 1-5 and the processor, a few Modbus
// registers, and a control code for the output codes.
#pragma once

#include <cstdint>
#include <string>

#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"

namespace vyl::test {

// One row of kSheetPoints: the record to fill, and the slot, port, type and name that
// SheetDatabase writes into it.
struct SheetPoint {
    std::size_t index;
    std::uint8_t type;
    std::uint8_t slot;
    std::uint8_t port;
    const char* name;
};

// Point numbers are index + 1.
inline constexpr SheetPoint kSheetPoints[] = {
    {0, points::type::Digital, 1, 0, "PUMP FAIL"},
    {1, points::type::Watchdog, 1, 1, "PLC ALIVE"},
    {2, points::type::Analog, 2, 0, "TANK LEVEL"},
    {3, points::type::PlusVoltage, 2, 8, "SUPPLY +"},
    {4, points::type::ForwardPower, 3, 0, "TX1 FWD"},
    {5, points::type::Vswr, 3, 8, "TX1 VSWR"},
    {6, points::type::StandardOutput, 4, 0, "SIREN"},
    {7, points::type::TimerOutput, 5, 1, "GATE PULSE"},
    {8, points::type::Battery, 16, 0, "BATTERY"},
    {9, points::type::Temperature, 16, 1, "CABINET TEMP"},
    {10, points::type::AudioMonitor, 16, 2, "MIC"},
    {11, points::type::Totalizer, 1, 2, "FLOW COUNT"},
    {12, points::type::Interval, 1, 3, "RUN TIME"},
    {13, points::type::ModbusAnalog, 0x21, 0, "PLC PRESSURE"},
    {14, points::type::ModbusDigital, 0x21, 1, "PLC ALARM"},
    {15, points::type::ModbusTotalizer, 0x21, 2, "PLC METER"},
    {16, points::type::Current, 2, 9, "LOOP CURRENT"},
    {17, points::type::MinusVoltage, 2, 10, "SUPPLY -"},
    {18, points::type::ReflectedPower, 3, 1, "TX2 REFL"},
    {19, points::type::Digital, 1, 4, "DOOR"},
};

// Card types and port modes are set first, then every point record is filled in, and each defaults
// call is handed the whole image.
inline ConfigImage SheetDatabase() {
    namespace card = hardware::card;
    ConfigImage image;
    CreateData create(image);
    const std::uint8_t cards[] = {card::DigitalInput, card::AnalogInput, card::RfInput,
                                  card::OpenCollectorOutput, card::RelayOutput};
    // Walks the five entries of cards, passing the same index s as the slot to both calls, so
    // resetSlotPorts sees the type just set.
    for (std::size_t s = 0; s < std::size(cards); ++s) {
        image.setCardTypeOfSlot(s, cards[s]);
        hardware::resetSlotPorts(image, s, cards[s]);
    }
    // These port modes are written after the card loop, so they replace whatever resetSlotPorts
    // put in for these ports.
    image.port(0, 1).set(port::portMode, 1);  // watchdog
    image.port(0, 2).set(port::portMode, 3);  // totalizer
    image.port(0, 3).set(port::portMode, 2);  // interval
    image.port(4, 1).set(port::portMode, 1);  // timed output
    image.general().set(general::ControlCode, EncodeDigits("574"));
    for (const auto& p : kSheetPoints) {
        RecordRef rec = image.point(p.index);
        rec.set(point::slot, p.slot);
        rec.set(point::port, p.port);
        // A ReflectedPower point is stored as ForwardPower for ApplySourceDefaults; afterwards
        // applyTypeDefaults gets the real type and port.
        rec.set(point::pointType,
                p.type == points::type::ReflectedPower ? points::type::ForwardPower : p.type);
        points::ApplySourceDefaults(rec, image);
        if (p.type == points::type::ReflectedPower) {
            points::applyTypeDefaults(rec, p.type, p.port, image);
        }
        // Name, enable flag and group are written after the defaults calls, so those calls cannot
        // overwrite them.
        rec.set(point::name, p.name);
        rec.set(point::disabled, 0);
        // One group bit per point, cycling every eight: index 9 gives 1u << 1 = 0x02, and index 19
        // gives 1u << 3 = 0x08.
        rec.set(point::groupMask, static_cast<std::uint8_t>(1u << (p.index % 8)));
    }
    // Set after the loop, so the defaults applied to record 0 cannot undo the latch or the tag.
    image.point(0).set(point::latched, 1);
    image.point(0).set(point::dtmfTag, EncodeDigits("12#"));
    return image;
}

}  // namespace vyl::test
