// The calibration dialog of an analog card, processor or RF point, without its window. It
// edits a copy of the analog point dialog's working entry and hands it back only on an
// accepting OK; the display button flips the volts preference and writes the settings file
// at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/DataFiles.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"
#include "points/Analog.h"
#include "shell/EditorOutcome.h"

namespace vyl::points {

// Texts both calibration dialogs share.
namespace calib {
inline constexpr std::string_view kNotice = "Changes will be updated when OK is pressed";

inline constexpr std::string_view kBinMinNotNumber = "The Binary Minimum is not a valid number.";
inline constexpr std::string_view kBinMaxNotNumber = "The Binary Maximum is not a valid number.";
inline constexpr std::string_view kDecMinNotNumber = "The Decimal Minimum is not a valid number.";
inline constexpr std::string_view kDecMaxNotNumber = "The Decimal Maximum is not a valid number.";
inline constexpr std::string_view kLowNotNumber = "The Low Setpoint is not a valid number.";
inline constexpr std::string_view kHighNotNumber = "The High Setpoint is not a valid number.";
inline constexpr std::string_view kBinMinAboveMax =
    "The Binary Minimum cannot be more than the Binary Maximum.";
inline constexpr std::string_view kBinEqual =
    "The Binary Minimum and Binary Maximum cannot be equal.";
inline constexpr std::string_view kDecEqual =
    "The Decimal Minimum and Decimal Maximum cannot be equal.";
inline constexpr std::string_view kBinMaxTooSmall0 =
    "The Binary Maximum is too small.  The minimum value is 0.";
inline constexpr std::string_view kBinMinTooSmall0 =
    "The Binary Minimum is too small.  The minimum value is 0.";
inline constexpr std::string_view kDecMaxBelowMin =
    "Decimal Maximum cannot be less than Decimal Minimum.";
inline constexpr std::string_view kDecMaxTooLarge = "Decimal Maximum cannot be more than 999.9";
inline constexpr std::string_view kDecMaxTooSmall = "Decimal Maximum cannot be less than -999.9";
inline constexpr std::string_view kDecMinTooLarge = "Decimal Minimum cannot be more than 999.9";
inline constexpr std::string_view kDecMinTooSmall = "Decimal Minimum cannot be less than -999.9";
// Followed by the decimal value of the limiting count.
inline constexpr std::string_view kLowTooSmall =
    "Low Setpoint is too small.  It must be greater than ";
inline constexpr std::string_view kLowTooLarge =
    "Low Setpoint is too large.  It must be less than ";
inline constexpr std::string_view kHighTooSmall =
    "High Setpoint is too small.  It must be greater than ";
inline constexpr std::string_view kHighTooLarge =
    "High Setpoint is too large.  It must be less than ";
// A setpoint with more integer digits than the range's scale code holds.
inline constexpr std::string_view kLowTooManyDigits =
    "Low Setpoint is too large.  It cannot have more digits to the left of the decimal place "
    "than the Decimal Minimum or Decimal Maximum.";
inline constexpr std::string_view kHighTooManyDigits =
    "High Setpoint is too large.  It cannot have more digits to the left of the decimal place "
    "than the Decimal Minimum or Decimal Maximum.";
inline constexpr std::string_view kHighBelowLow =
    "High Setpoint cannot be less than the Low Setpoint.";
inline constexpr std::string_view kHighResetBelowLow =
    "High Reset cannot be less than Low Setpoint.";
inline constexpr std::string_view kLowResetAboveHigh =
    "Low Reset cannot be larger than High Setpoint.";

// The six entry fields, in the order of the number checks; the focus ids of both dialogs.
enum Field : int {
    BinaryMinimum,
    BinaryMaximum,
    DecimalMinimum,
    DecimalMaximum,
    LowSetpoint,
    HighSetpoint
};

// The six texts as the user typed them (binary ones in counts).
struct TypedTexts {
    std::string binMin, binMax, decMin, decMax, low, high;
};

// The checks both dialogs make in the same words. Each returns the failing outcome, after
// showing its message, or nothing.
std::optional<EditorOutcome> CheckNumbers(const TypedTexts& t, Prompter& prompter);
std::optional<EditorOutcome> CheckDecimalLimits(const TypedTexts& t, Prompter& prompter);
std::optional<EditorOutcome> CheckScaleCodeDigits(const TypedTexts& t, Prompter& prompter);
std::optional<EditorOutcome> CheckSetpointOrder(const TypedTexts& t, std::int32_t percentage,
                                                Prompter& prompter);
}  // namespace calib

class CalibDialogBehaviour {
  public:
    using Field = calib::Field;

    static constexpr std::string_view kShowAsVolts = "Show as volts";
    static constexpr std::string_view kShowAsBinary = "Show as binary";
    static constexpr std::string_view kVolts = "Volts";
    // The widest ratio the record's three bytes hold.
    static constexpr std::int32_t kMaxStoredRatio = 0xFFFFFF;

    static constexpr std::string_view kBinMinNegative =
        "The Binary Minimum cannot be a negative number.";
    static constexpr std::string_view kBinMaxNegative =
        "The Binary Maximum cannot be a negative number.";
    static constexpr std::string_view kBinMaxTooLarge =
        "The Binary Maximum is too large.  The maximum value is 255.";
    static constexpr std::string_view kBinMinTooLarge =
        "The Binary Minimum is too large.  The maximum value is 255.";
    static constexpr std::string_view kDisplayMaxAbove255 =
        "The Binary Maximum cannot be larger than 255.";
    static constexpr std::string_view kDisplayMinBelow0 =
        "The Binary Minimum cannot be less than 0.";
    static constexpr std::string_view kDisplayMaxAbove5V =
        "The Binary Maximum cannot be larger than 5 volts.";
    static constexpr std::string_view kDisplayMaxAbove10V =
        "The Binary Maximum cannot be larger than 10 volts.";
    static constexpr std::string_view kDisplayMinBelow0V =
        "The Binary Minimum cannot be less than 0 volts.";

    // entry: the analog point dialog's working entry; it receives the edited copy, with its
    // changed flag set, only when OK closes the dialog. point: the record being edited (its
    // type, slot and port). ws: the image whose port record gives the input range and the
    // RF sensor, and the settings whose volts preference the display button flips; files:
    // where that preference is written.
    CalibDialogBehaviour(AnalogEntry& entry, ConstRecordRef point, Workspace& ws, FileStore& files,
                         Prompter& prompter);

    std::string caption;
    // "Sensor: " and the sensor's name on RF power points, empty otherwise.
    std::string sensorCaption;
    // The notice line: empty or calib::kNotice.
    std::string notice;

    // The six entry fields; the binary ones hold counts, or volts while those are shown.
    std::string binMin;
    std::string binMax;
    std::string decMin;
    std::string decMax;
    std::string lowSetpoint;
    std::string highSetpoint;
    // The two read-outs.
    std::string lowReset;
    std::string highReset;
    // The hysteresis list entry, 0 to 9.
    int hysteresisIndex = 0;

    // Which controls can be used; the read-outs follow their setpoints.
    bool binaryEnabled = false;  // both binary fields and the display button
    bool decMinEnabled = false;
    bool decMaxEnabled = false;
    bool lowSetpointEnabled = true;
    bool highSetpointEnabled = true;

    bool voltsShown() const { return volts_; }
    std::string_view displayButtonText() const { return volts_ ? kShowAsBinary : kShowAsVolts; }
    bool recalculateFirst() const { return recalculate_; }
    const AnalogEntry& working() const { return working_; }

    // One of the six entry fields received the input focus.
    void FieldFocused();
    // The display button: counts to volts or back, then the preference is written.
    EditorOutcome ToggleDisplay();
    EditorOutcome Ok();
    // Cancel or the close box: the caller's entry stays as it was.
    EditorOutcome Cancel() { return EditorOutcome::Close(); }

  private:
    std::int32_t countOf(const std::string& text) const;
    std::string binaryText(std::int32_t count) const;
    std::optional<EditorOutcome> check(std::int32_t countMin, std::int32_t countMax);

    AnalogEntry& entry_;
    AnalogEntry working_;
    Workspace& ws_;
    FileStore& files_;
    Prompter& prompter_;
    std::uint8_t pointType_ = 0;
    std::uint8_t sensor_ = 0;
    std::uint8_t sinclairRange_ = 0;
    int rangeVolts_ = 5;
    bool volts_ = false;
    bool recalculate_ = false;
};

// The name the sensor caption gives a sensor code (portMode bits 0-3); empty past 7.
std::string_view SensorName(std::uint8_t sensorCode);
// The message of the RF setpoint limit check for a sensor code (portMode bits 0-2) and the
// port's Sinclair range; empty for the Decibel 350 W sensor (no check).
std::string_view SetpointLimitMessage(std::uint8_t sensorCode, std::uint8_t sinclairRange);

}  // namespace vyl::points
