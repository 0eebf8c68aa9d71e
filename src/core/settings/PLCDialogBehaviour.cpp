/*
 * Edits the slave address, baud index and character format held in the General editor's copy
 * through a RecordRef. The constructor decodes these bytes into list indexes and a parity choice.
 * Ok validates the address and writes the fields back into that same copy.
 */
#include "settings/PLCDialogBehaviour.h"

#include "settings/FieldText.h"

namespace vyl {

PLCDialogBehaviour::PLCDialogBehaviour(RecordRef generalCopy, Prompter& prompter)
    : copy_(generalCopy), prompter_(prompter) {
    slaveAddress = std::to_string(copy_.get(general::SlaveAddress));
    const int baud = copy_.get(general::SlaveBaudIndex);
    // A baud byte with no list item becomes -1, and Ok then leaves it as stored.
    baudIndex = baud < static_cast<int>(kBaudItems.size()) ? baud : -1;
    const std::uint8_t format = copy_.get(general::SlaveFormat);
    bitsIndex = format & kDataBitsMask;
    // Only the exact 0xE0 pattern reads as two stop bits; any other pattern shows "1".
    stopBitsIndex = (format & kStopBitsMask) == kTwoStopBits ? 1 : 0;
    // The no-parity bit wins over the odd bit, so a format of 0x14 shows None.
    if (format & kNoParityBit) {
        parity = Parity::None;
    } else if (format & kOddParityBit) {
        parity = Parity::Odd;
    } else {
        parity = Parity::Even;
    }
}

EditorOutcome PLCDialogBehaviour::Ok() {
    const std::uint32_t address = LeadingNumber(slaveAddress);
    if (address > 255) {
        prompter_.show(errorBox(std::string(kAddressTooLarge)));
        return EditorOutcome::StayOpen(SlaveAddress);
    }
    // Text whose leading number is 0 is refused here.
    if (address < 1) {
        prompter_.show(errorBox(std::string(kAddressTooSmall)));
        return EditorOutcome::StayOpen(SlaveAddress);
    }
    copy_.set(general::SlaveAddress, static_cast<std::uint8_t>(address));

    unsigned format = copy_.get(general::SlaveFormat);
    format =
        (format & ~unsigned{kStopBitsMask}) | (stopBitsIndex == 1 ? kTwoStopBits : kOneStopBit);
    // Clears the parity bits and kFormatBit3, so Even leaves all three clear. Example: 0x17 with
    // two stop bits, Even and bitsIndex 3 becomes 0xF7, then 0xE3, and stays 0xE3.
    format &= ~unsigned{kOddParityBit | kFormatBit3 | kNoParityBit};
    if (parity == Parity::None) {
        format |= kNoParityBit;
    } else if (parity == Parity::Odd) {
        format |= kOddParityBit;
    }
    // An out-of-range bitsIndex leaves the stored data bits in place.
    if (bitsIndex >= 0 && bitsIndex < static_cast<int>(kBitsItems.size())) {
        format = (format & ~unsigned{kDataBitsMask}) | static_cast<unsigned>(bitsIndex);
    }
    copy_.set(general::SlaveFormat, static_cast<std::uint8_t>(format));
    if (baudIndex >= 0 && baudIndex < static_cast<int>(kBaudItems.size())) {
        copy_.set(general::SlaveBaudIndex, static_cast<std::uint8_t>(baudIndex));
    }
    return EditorOutcome::Close();
}

}  // namespace vyl
