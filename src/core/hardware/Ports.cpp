/*
 * Converts between the raw port records of the hardware block and the editable PortEdit form, and
 * keeps the editors' HardwareCopy, which is taken from a ConfigImage, changed through its checked
 * port() accessors and written back with writeTo. The diff methods compare the copy with the
 * image, to tell whether anything changed. The reset helpers write the same new-card values into
 * every port of one slot. The VSWR functions pair forward input k with reverse input k +
 * kVswrReadings, and decide from the two inputs' sensors and time units whether the reading can be
 * used.
 */
#include "hardware/Ports.h"

#include <algorithm>

namespace vyl::hardware {

namespace {

constexpr std::size_t kPortRecords = kSlotCount * kPortsPerSlot;

// Keeps only the low 16 bits, so a value that is too large wraps instead of failing: 70000 becomes
// 4464.
std::uint16_t narrow(std::uint32_t value) {
    return static_cast<std::uint16_t>(value);
}

}  // namespace

PortEdit ReadPort(ConstRecordRef record) {
    PortEdit p;
    p.portMode = record.get(port::portMode);
    p.debounce = record.get(port::debounce);
    p.timeUnits = record.get(port::timeUnits);
    p.portOptions = record.get(port::portOptions);
    p.reserved = record.get(port::reserved);
    p.interval = record.get(port::interval);
    return p;
}

void WritePort(RecordRef record, const PortEdit& p) {
    record.set(port::portMode, p.portMode);
    // Only the two times are narrowed; the other fields are already 8 bits wide in PortEdit.
    record.set(port::debounce, narrow(p.debounce));
    record.set(port::timeUnits, p.timeUnits);
    record.set(port::portOptions, p.portOptions);
    record.set(port::reserved, p.reserved);
    record.set(port::interval, narrow(p.interval));
}

SlotPorts ReadSlotPorts(const ConfigImage& image, std::size_t slotIndex) {
    SlotPorts ports;
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        ports[p] = ReadPort(image.port(slotIndex, p));
    }
    return ports;
}

std::uint8_t ListedCard(const ConfigImage& image, std::size_t slotIndex) {
    // The processor slot ignores its stored card-type code; every other slot's code goes through
    // the slot-choice mapping, so the editors see what the slot list offers.
    return slotIndex == kProcessorSlotIndex
               ? card::Processor
               : CardOfSlotChoice(SlotChoiceOf(image.cardTypeOfSlot(slotIndex)));
}

PortEdit ResetPort(std::uint8_t newCard) {
    PortEdit p;
    p.portMode = 0;
    p.debounce = 100;
    p.timeUnits = 0;
    // Only an RfInput card starts with portOptions set to 1; every other field gets the same value
    // whatever the card is.
    p.portOptions = newCard == card::RfInput ? 1 : 0;
    p.reserved = 0;
    p.interval = 50;
    return p;
}

// ---- HardwareCopy ----

HardwareCopy::HardwareCopy(const ConfigImage& image) {
    // The card types and the block are both taken at construction, so the diff methods report any
    // edit made since then.
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        cardTypes_[s] = image.cardTypeOfSlot(s);
    }
    auto stored = image.block(BlockId::Hardware);
    // Copies as many bytes as the image's block holds, so that block must be no larger than
    // block_.
    std::copy(stored.begin(), stored.end(), block_.begin());
}

RecordRef HardwareCopy::port(std::size_t slotIndex, std::size_t portIndex) {
    if (slotIndex >= kSlotCount || portIndex >= kPortsPerSlot) {
        throw std::out_of_range("port outside the hardware block");
    }
    // Records lie slot after slot: slot 2, port 3 starts at (2 * kPortsPerSlot + 3) *
    // port::kRecordSize.
    return RecordRef(std::span<std::uint8_t>(block_).subspan(
        (slotIndex * kPortsPerSlot + portIndex) * port::kRecordSize, port::kRecordSize));
}

ConstRecordRef HardwareCopy::port(std::size_t slotIndex, std::size_t portIndex) const {
    if (slotIndex >= kSlotCount || portIndex >= kPortsPerSlot) {
        throw std::out_of_range("port outside the hardware block");
    }
    return ConstRecordRef(std::span<const std::uint8_t>(block_).subspan(
        (slotIndex * kPortsPerSlot + portIndex) * port::kRecordSize, port::kRecordSize));
}

SlotPorts HardwareCopy::slotPorts(std::size_t slotIndex) const {
    SlotPorts ports;
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        // Goes through the checked port(), so a bad slot index throws std::out_of_range instead of
        // returning a partial array.
        ports[p] = ReadPort(port(slotIndex, p));
    }
    return ports;
}

void HardwareCopy::setSlotPorts(std::size_t slotIndex, const SlotPorts& ports) {
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        WritePort(port(slotIndex, p), ports[p]);
    }
}

bool HardwareCopy::portsDiffer(const ConfigImage& image) const {
    auto stored = image.block(BlockId::Hardware);
    // Fails the build if the copy's record count times record size no longer comes to 2048 bytes.
    static_assert(kPortRecords * port::kRecordSize == 2048);
    // The four-iterator std::equal also reports a difference when the two lengths differ.
    return !std::equal(block_.begin(), block_.end(), stored.begin(), stored.end());
}

bool HardwareCopy::cardTypesDiffer(const ConfigImage& image) const {
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        if (cardTypes_[s] != image.cardTypeOfSlot(s)) {
            return true;
        }
    }
    return false;
}

void HardwareCopy::writeTo(ConfigImage& image) const {
    auto stored = image.block(BlockId::Hardware);
    // Port records are written before the card types; the image's block must hold at least
    // block_.size() bytes.
    std::copy(block_.begin(), block_.end(), stored.begin());
    for (std::size_t s = 0; s < kSlotCount; ++s) {
        image.setCardTypeOfSlot(s, cardTypes_[s]);
    }
}

void resetSlotPorts(HardwareCopy& copy, std::size_t slotIndex, std::uint8_t newCard) {
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        // The HardwareCopy overload uses the copy's checked port(), so a slot out of range throws
        // here.
        WritePort(copy.port(slotIndex, p), ResetPort(newCard));
    }
}

void resetSlotPorts(ConfigImage& image, std::size_t slotIndex, std::uint8_t newCard) {
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        WritePort(image.port(slotIndex, p), ResetPort(newCard));
    }
}

// ---- VSWR ----

VswrPair vswrPairCheck(const PortEdit& forward, const PortEdit& reverse) {
    const std::uint8_t fwd = SensorOf(forward.portMode);
    const std::uint8_t rev = SensorOf(reverse.portMode);
    // A Zetron 400 forward input needs a Zetron 100 reverse input, and their time units are not
    // compared.
    if (fwd == sensor::Zetron400) {
        return rev == sensor::Zetron100 ? VswrPair::Usable : VswrPair::NeedsZetronReverse;
    }
    // Otherwise both the sensor and the whole timeUnits byte must match.
    if (fwd != rev || forward.timeUnits != reverse.timeUnits) {
        return VswrPair::DifferentSensors;
    }
    return VswrPair::Usable;
}

bool vswrPairUsable(const SlotPorts& ports, std::size_t reading) {
    if (reading >= kVswrReadings) {
        return false;
    }
    return vswrPairCheck(ports[VswrForwardInput(reading)], ports[VswrReverseInput(reading)]) ==
           VswrPair::Usable;
}

bool vswrPairUsable(const ConfigImage& image, std::size_t slotIndex, std::size_t reading) {
    // Checked before reading, so an out-of-range slot gives false instead of reaching
    // ReadSlotPorts.
    if (slotIndex >= kSlotCount) {
        return false;
    }
    return vswrPairUsable(ReadSlotPorts(image, slotIndex), reading);
}

std::string_view VswrListingText(const SlotPorts& ports, std::size_t reading) {
    struct Texts {
        std::string_view inUse, reverseSensor, forwardSensor, different;
    };
    static constexpr Texts kTexts[kVswrReadings] = {
        {"Using I/P 1(FWD) and I/P 5(REV)", "Disabled - I/P 5 should be Zetron 100W",
         "Disabled - I/P 1 should be Zetron 400W",
         "Disabled - I/P 1 and I/P 5 have different sensors"},
        {"Using I/P 2(FWD) and I/P 6(REV)", "Disabled - I/P 6 should be Zetron 100W",
         "Disabled - I/P 2 should be Zetron 400W",
         "Disabled - I/P 2 and I/P 6 have different sensors"},
        {"Using I/P 3(FWD) and I/P 7(REV)", "Disabled - I/P 7 should be Zetron 100W",
         "Disabled - I/P 3 should be Zetron 400W",
         "Disabled - I/P 3 and I/P 7 have different sensors"},
        {"Using I/P 4(FWD) and I/P 8(REV)", "Disabled - I/P 8 should be Zetron 100W",
         "Disabled - I/P 4 should be Zetron 400W",
         "Disabled - I/P 4 and I/P 8 have different sensors"},
    };
    if (reading >= kVswrReadings) {
        return {};
    }
    const Texts& t = kTexts[reading];
    const PortEdit& fwd = ports[VswrForwardInput(reading)];
    const PortEdit& rev = ports[VswrReverseInput(reading)];
    const std::uint8_t fwdSensor = SensorOf(fwd.portMode);
    const std::uint8_t revSensor = SensorOf(rev.portMode);
    if (fwdSensor == sensor::Zetron400) {
        return revSensor == sensor::Zetron100 ? t.inUse : t.reverseSensor;
    }
    // Unlike vswrPairCheck, a matching Zetron 100 pair is still shown as disabled.
    if (fwdSensor == sensor::Zetron100) {
        return t.forwardSensor;
    }
    // Only the three unit bits are compared, so pairs that differ only in the other timeUnits bits
    // still count as the same range.
    const bool sameRange = (fwd.timeUnits & 0x07) == (rev.timeUnits & 0x07);
    return fwdSensor == revSensor && sameRange ? t.inUse : t.different;
}

bool VswrInputsAlike(const SlotPorts& ports, std::size_t reading) {
    if (reading >= kVswrReadings) {
        return false;
    }
    const PortEdit& fwd = ports[VswrForwardInput(reading)];
    const PortEdit& rev = ports[VswrReverseInput(reading)];
    // Compares the whole portMode, option bits included, and all of timeUnits, which is stricter
    // than the sensor check.
    return fwd.portMode == rev.portMode && fwd.timeUnits == rev.timeUnits;
}

}  // namespace vyl::hardware
