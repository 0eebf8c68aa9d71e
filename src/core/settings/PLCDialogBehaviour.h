// The Modbus slave data port (address, baud rate, character format), edited on the General
// editor's private copy of the general block.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"
#include "platform/Prompter.h"
#include "shell/EditorOutcome.h"

namespace vyl {

class PLCDialogBehaviour {
  public:
    static constexpr std::string_view kCaption = "DATA PORT SETTINGS";
    static constexpr int kAddressFieldMaxLength = 9;
    static constexpr std::string_view kAddressTooLarge = "The Address cannot be greater than 255";
    static constexpr std::string_view kAddressTooSmall = "The Address cannot be less than 1";

    static constexpr std::array<std::string_view, 6> kBaudItems = {"300",  "600",  "1200",
                                                                   "2400", "4800", "9600"};
    static constexpr std::array<std::string_view, 4> kBitsItems = {"5", "6", "7", "8"};
    static constexpr std::array<std::string_view, 2> kStopBitsLabels = {"1", "2"};
    enum class Parity : int { None, Odd, Even };
    static constexpr std::array<std::string_view, 3> kParityLabels = {"None", "Odd", "Even"};

    // The character format bits of SlaveFormat.
    static constexpr std::uint8_t kDataBitsMask = 0x03;
    static constexpr std::uint8_t kOddParityBit = 0x04;
    static constexpr std::uint8_t kFormatBit3 = 0x08;
    static constexpr std::uint8_t kNoParityBit = 0x10;
    static constexpr std::uint8_t kStopBitsMask = 0xE0;
    static constexpr std::uint8_t kOneStopBit = 0x60;
    static constexpr std::uint8_t kTwoStopBits = 0xE0;

    enum Field : int { SlaveAddress };

    // generalCopy is the General editor's private copy; it must outlive this object.
    PLCDialogBehaviour(RecordRef generalCopy, Prompter& prompter);

    std::string slaveAddress;
    // -1 when the stored index has no item (then it is kept as stored).
    int baudIndex = 0;
    int bitsIndex = 0;
    // 0 for "1", 1 for "2".
    int stopBitsIndex = 0;
    Parity parity = Parity::Even;

    EditorOutcome Ok();
    // Changes nothing and asks nothing.
    EditorOutcome Cancel() { return EditorOutcome::Close(); }

  private:
    RecordRef copy_;
    Prompter& prompter_;
};

}  // namespace vyl
