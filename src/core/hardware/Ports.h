// Port records as the hardware editors hold them, the editors' copy of the hardware block,
// the values a slot's ports get with a new card, and the VSWR pair rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "database/ConfigImage.h"
#include "hardware/CardTypes.h"

namespace vyl::hardware {

// portMode of a digital input: bits 0-1 the input type, bits 6-7 the options.
namespace digital {
inline constexpr std::uint8_t Digital = 0;
inline constexpr std::uint8_t Watchdog = 1;
inline constexpr std::uint8_t Interval = 2;
inline constexpr std::uint8_t Totalizer = 3;
inline constexpr std::uint8_t kTypeMask = 0x03;
inline constexpr std::uint8_t kBothEdges = 0x40;
// Normally closed (digital, interval) or high to low (watchdog, totalizer).
inline constexpr std::uint8_t kInverted = 0x80;
}  // namespace digital

// portMode of an output: bits 0-1 the output type.
namespace output {
inline constexpr std::uint8_t Standard = 0;
inline constexpr std::uint8_t Timed = 1;
inline constexpr std::uint8_t kTypeMask = 0x03;
// portOptions of a relay output.
inline constexpr std::uint8_t kResetOnPowerUp = 0x01;
inline constexpr std::uint8_t kOffClosed = 0x02;
}  // namespace output

// timeUnits bits.
namespace units {
inline constexpr std::uint8_t kDebounceSec = 0x01;
inline constexpr std::uint8_t kIntervalSec = 0x02;
inline constexpr std::uint8_t kIntervalMin = 0x04;
}  // namespace units

// One port as the editors hold it: the two times as 32-bit values, so that a value typed in
// can be checked before it is narrowed to its 16-bit field.
struct PortEdit {
    std::uint8_t portMode = 0;
    std::uint32_t debounce = 0;
    std::uint8_t timeUnits = 0;
    std::uint8_t portOptions = 0;
    std::uint8_t reserved = 0;
    std::uint32_t interval = 0;

    friend bool operator==(const PortEdit&, const PortEdit&) = default;
};

using SlotPorts = std::array<PortEdit, kPortsPerSlot>;

PortEdit ReadPort(ConstRecordRef record);
inline PortEdit ReadPort(RecordRef record) {
    return ReadPort(ConstRecordRef(std::span<const std::uint8_t>(record.bytes())));
}
// The times are narrowed to 16 bits (the editors never accept more).
void WritePort(RecordRef record, const PortEdit& port);
SlotPorts ReadSlotPorts(const ConfigImage& image, std::size_t slotIndex);

// The card the editors see in a slot: the processor in slot 16, and EMPTY for a code the
// slot list does not offer.
std::uint8_t ListedCard(const ConfigImage& image, std::size_t slotIndex);

// The port records a card gets when its slot's card type is changed.
PortEdit ResetPort(std::uint8_t newCard);

// The hardware editors' private copy: the 16 card types and all 256 port records.
class HardwareCopy {
  public:
    explicit HardwareCopy(const ConfigImage& image);

    std::uint8_t cardType(std::size_t slotIndex) const { return cardTypes_.at(slotIndex); }
    void setCardType(std::size_t slotIndex, std::uint8_t code) { cardTypes_.at(slotIndex) = code; }

    // Port records by slot index and port index; out of range throws std::out_of_range.
    RecordRef port(std::size_t slotIndex, std::size_t portIndex);
    ConstRecordRef port(std::size_t slotIndex, std::size_t portIndex) const;
    SlotPorts slotPorts(std::size_t slotIndex) const;
    void setSlotPorts(std::size_t slotIndex, const SlotPorts& ports);

    bool portsDiffer(const ConfigImage& image) const;
    bool cardTypesDiffer(const ConfigImage& image) const;
    // All 256 port records and all 16 card types.
    void writeTo(ConfigImage& image) const;

  private:
    std::array<std::uint8_t, kSlotCount> cardTypes_{};
    std::array<std::uint8_t, kSlotCount * kPortsPerSlot * port::kRecordSize> block_{};
};

// Writes the new-card values into the 16 port records of one slot.
void resetSlotPorts(HardwareCopy& copy, std::size_t slotIndex, std::uint8_t newCard);
void resetSlotPorts(ConfigImage& image, std::size_t slotIndex, std::uint8_t newCard);

// ---- VSWR readings: reading k (0-3, port index 8 + k) uses RF input k as forward power and
// RF input k + 4 as reverse power. ----

constexpr std::size_t VswrForwardInput(std::size_t reading) {
    return reading;
}
constexpr std::size_t VswrReverseInput(std::size_t reading) {
    return reading + kVswrReadings;
}
// The VSWR port an RF power input (0-7) feeds.
constexpr std::size_t VswrPortFedBy(std::size_t rfInput) {
    return rfInput < kVswrReadings ? rfInput + kRfPowerInputs : rfInput + kVswrReadings;
}

// The rule used when a point is attached to a VSWR reading.
enum class VswrPair {
    Usable,
    // The forward input is a Zetron 400 W sensor and the reverse one is not a Zetron 100 W.
    NeedsZetronReverse,
    // Different sensors, or the same Sinclair sensor in different ranges.
    DifferentSensors,
};
VswrPair vswrPairCheck(const PortEdit& forward, const PortEdit& reverse);
// reading is 0-3; another reading, or a slot index out of range, is never usable.
bool vswrPairUsable(const SlotPorts& ports, std::size_t reading);
bool vswrPairUsable(const ConfigImage& image, std::size_t slotIndex, std::size_t reading);

// The card window's own text for a VSWR reading (a slightly different rule: a Zetron 100 W
// forward input is always shown as disabled).
std::string_view VswrListingText(const SlotPorts& ports, std::size_t reading);
// Edit Line on a VSWR row opens its dialog only when both inputs are set up alike.
bool VswrInputsAlike(const SlotPorts& ports, std::size_t reading);

}  // namespace vyl::hardware
