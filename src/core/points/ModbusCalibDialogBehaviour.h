// "ANALOG REGISTER CALIBRATION": the scaling of a Modbus analog register with a signed or
// unsigned 16-bit binary range, without its window. Works on a copy of the analog point
// dialog's working entry, which it replaces only on an accepting OK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Prompter.h"
#include "points/Analog.h"
#include "points/CalibDialogBehaviour.h"
#include "shell/EditorOutcome.h"

namespace vyl::points {

class ModbusCalibDialogBehaviour {
  public:
    using Field = calib::Field;

    static constexpr std::string_view kCaption = "ANALOG REGISTER CALIBRATION";
    static constexpr std::string_view kUnsigned = "Unsigned";
    static constexpr std::string_view kSigned = "Signed";

    static constexpr std::string_view kRatioOutOfRange =
        "The Decimal to Binary ratio out of range.  Increase the Binary span.";
    static constexpr std::string_view kHighMoreDigitsThanMax =
        "High Setpoint is too large.  It cannot have more digits to the left of the decimal "
        "place than the Decimal Maximum.";
    static constexpr std::string_view kBinMaxAbove65535 =
        "The Binary Maximum is too large.  The maximum value is 65,535.";
    // The limit checked is 65535, whatever the text says.
    static constexpr std::string_view kBinMinAbove65535 =
        "The Binary Minimum is too large.  The maximum value is 65,355.";
    static constexpr std::string_view kBinMaxAbove32767 =
        "The Binary Maximum is too large.  The maximum value is 32,767.";
    static constexpr std::string_view kBinMaxBelow32768 =
        "The Binary Maximum is too small.  The minimum value is -32,768.";
    static constexpr std::string_view kBinMinAbove32767 =
        "The Binary Minimum is too large.  The maximum value is 32,767.";
    static constexpr std::string_view kBinMinBelow32768 =
        "The Binary Minimum is too small.  The minimum value is -32,768.";
    // At most 16 engineering units per count.
    static constexpr std::int32_t kMaxRatio = 1048576;

    // entry: the analog point dialog's working entry for a register point; it receives the
    // edited copy, with its changed flag set, only when OK closes the dialog.
    ModbusCalibDialogBehaviour(AnalogEntry& entry, Prompter& prompter);

    std::string notice;
    std::string binMin;
    std::string binMax;
    std::string decMin;
    std::string decMax;
    std::string lowSetpoint;
    std::string highSetpoint;
    std::string lowReset;
    std::string highReset;
    int hysteresisIndex = 0;
    // "Signed" rather than "Unsigned" is chosen.
    bool isSigned = false;

    bool recalculateFirst() const { return recalculate_; }
    const AnalogEntry& working() const { return working_; }

    void FieldFocused();
    EditorOutcome Ok();
    EditorOutcome Cancel() { return EditorOutcome::Close(); }

  private:
    std::optional<EditorOutcome> check();
    void setSignBit();

    AnalogEntry& entry_;
    AnalogEntry working_;
    Prompter& prompter_;
    bool recalculate_ = false;
};

}  // namespace vyl::points
