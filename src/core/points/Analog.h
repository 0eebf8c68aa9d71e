// The conversion between an analog point's stored counts and the engineering texts shown for
// it: every step of the arithmetic is its own function, each with the precision (single or
// double) and the rounding (truncation or rounding) that the unit's stored values were made
// with, so that a setpoint reads the same in the dialogs, the points list and the summary.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"

namespace vyl::points {

// Texts of the working entry hold at most this many characters; entry fields read at most
// kEntryReadLength of what was typed.
inline constexpr std::size_t kAnalogTextLength = 15;
inline constexpr std::size_t kEntryReadLength = 9;

// The calibration dialogs' hysteresis list, in list order. The divisor feeds only the reset
// read-outs shown while a dialog is open.
struct HysteresisChoice {
    std::string_view text;
    std::int32_t percentage;
    std::int32_t divisor;
};
inline constexpr std::array<HysteresisChoice, 10> kHysteresisChoices = {{
    {"1%", 1, 100},
    {"2%", 2, 50},
    {"4%", 4, 25},
    {"5%", 5, 20},
    {"8%", 8, 13},
    {"10%", 10, 10},
    {"12%", 12, 8},
    {"15%", 15, 7},
    {"20%", 20, 5},
    {"25%", 25, 4},
}};
// An index outside the list is read as the nearest entry.
int ClampHysteresisIndex(int index);

// An analog point while it is edited: the texts the user sees and the stored fields computed
// from them. The 16-bit fields hold the record's bit patterns; how a count is read (signed
// or unsigned) depends on the point (see CountValue).
struct AnalogEntry {
    std::string binMaxText;
    std::string binMinText;
    std::string decMaxText;
    std::string decMinText;
    std::string lowSetpointText;
    std::string highSetpointText;
    std::string lowResetText;
    std::string highResetText;

    std::int16_t binLowSetpoint = 0;
    std::int16_t binHighSetpoint = 0;
    std::uint8_t decimalCode = 0;
    std::uint8_t pointType = 0;
    std::uint8_t fahrenheit = 0;
    std::int16_t decMaxScaled = 0;
    std::int16_t binMin = 0;
    std::int16_t binLowReset = 0;
    std::array<std::uint8_t, 3> scaleRatio{};
    std::int16_t binHighReset = 0;
    std::int16_t decMinScaled = 0;
    std::uint8_t unitPrefix = 0;
    std::uint8_t unitCode = 0;
    std::uint8_t unitRate = 0;
    std::uint16_t binMax = 0;
    std::int16_t decLowSetpointScaled = 0;
    std::int16_t decHighSetpointScaled = 0;
    std::int32_t ratio = 0;

    int hysteresisIndex = 0;
    std::int32_t hysteresisPercentage = 0;
    // Set when a calibration dialog closed with accepted changes.
    bool changed = false;
    // Modbus registers only: the binary range is -32768 to 32767 rather than 0 to 65535.
    bool isSigned = false;

    // The number of decimals of every scaled field (the low nibble of the scale code).
    int decimals() const { return decimalCode & 0x0F; }

    friend bool operator==(const AnalogEntry&, const AnalogEntry&) = default;
};

// ---- Reading typed texts ----

// The text as a number, as its leading part reads: optional blanks, a sign, digits with at
// most one decimal point; 0 when there is none. Never depends on the locale.
double TextValue(std::string_view text);
// The whole-number value of the leading digits (with their sign), held at the 32-bit limits.
std::int32_t WholeNumber(std::string_view text);
// Every character a digit or ".", the first may also be "+" or "-"; an empty text passes.
bool IsNumberText(std::string_view text);

// ---- Conversions with their own rounding ----

// Truncation toward zero, held at the 32-bit limits; not-a-number gives 0.
std::int32_t TruncateToInt32(double value);
// The low 16 bits, as the record's fields keep them.
std::int16_t Wrap16(std::int64_t value);

// A magnitude rounded (half away from zero) to four significant digits: the digits and the
// position of the decimal point (digits before it; 0 or negative below 1). Zero gives
// "0000" at position 0.
struct SignificantDigits {
    std::array<char, 4> digits{'0', '0', '0', '0'};
    int point = 0;
};
SignificantDigits FourSignificantDigits(double magnitude);

// A value printed from its four significant digits: "0.ddd", "0.0dd", "0.00d" below 1 (and
// "0.000" for anything smaller), "d.ddd", "dd.dd", "ddd.d", "dddd" and then whole numbers.
// With withPlus, a "+" precedes positive values; negative values always get "-".
std::string FourDigitText(float value, bool withPlus);

// ---- The steps of the scaling ----

// 4 below 1, 3 below 10, 2 below 100, else 1, from the magnitude in single precision.
int DecimalPlaces(std::string_view text);
// The scale code of a decimal range: the coarser of the two ends, 4 counting as 3.
int ScaleCode(std::string_view decMaxText, std::string_view decMinText);
// A decimal text as a scaled integer with D decimals: rounded to four significant digits,
// then cut (not rounded) to D decimals. Values below a thousandth read as 0.
std::int32_t NormaliseDecimal(std::string_view text, int decimals);
// Whether the text's value, rounded to four significant digits, has no more integer digits
// than D decimals leave room for (NormaliseDecimal would otherwise drop its leading digits).
bool FitsScaleCode(std::string_view text, int decimals);
// A scaled integer as shown: sign, at least four digits, the decimal point after digit
// 4 - D ("+0.500", "-12.50", "+999.9"). D outside 1-3 shows no point.
std::string FormatScaled(std::int32_t scaled, int decimals);
// 65536 x decimal span / binary span, truncated; 32767 for a binary span of 0. The decimal
// span is taken to single precision first, the quotient is formed in double precision.
std::int32_t ScaleRatio(std::int32_t dMin, std::int32_t dMax, std::int32_t binMin,
                        std::int32_t binMax);
// The count of a scaled setpoint: binMin + ((s - dMin) x 65536) / ratio, every step in single
// precision, truncated.
std::int32_t SetpointCount(std::int32_t scaled, std::int32_t dMin, std::int32_t binMin,
                           std::int32_t ratio);
// The stored hysteresis in counts: binary span x percentage / 100, integer, truncated.
std::int32_t ResetOffset(std::int32_t binMin, std::int32_t binMax, std::int32_t percentage);
// A count back to a scaled decimal: (ratio x (count - binMin)) as a 32-bit integer, scaled by
// 2^-16 in single precision and truncated, plus dMin.
std::int32_t ScaledFromCount(std::int32_t count, std::int32_t ratio, std::int32_t binMin,
                             std::int32_t dMin);

// The hysteresis inferred from stored counts: 100 x (low reset - low setpoint) / span in
// single precision, 5.0 for a span of 0. Above 27.5 the percentage is 10 and the index is
// previousIndex (held to the list).
struct Hysteresis {
    int index = 0;
    std::int32_t percentage = 0;
};
Hysteresis InferHysteresis(std::int32_t resetMinusSetpoint, std::int32_t span, int previousIndex);
// The reset distance shown while a dialog is open: span / divisor of the list entry.
std::int32_t PreviewOffset(std::int32_t span, int hysteresisIndex);

// ---- Values for the dialogs' checks and messages, from the texts as typed ----

struct TypedRange {
    double decMin = 0;
    double decMax = 0;
    std::int32_t binMin = 0;
    std::int32_t binMax = 0;
};
// dec(c): the decimal value of a count, in double precision, rounded to single precision.
float DecimalOfCount(std::int32_t count, const TypedRange& range);
// dec(c) as the messages print it: sign and four significant digits.
std::string DecimalOfCountText(std::int32_t count, const TypedRange& range);
// The count of a decimal value, in double precision, rounded to single precision, truncated.
std::int32_t CountOfDecimal(double value, const TypedRange& range);

// ---- Volts display of an analog input ----

// The input range of an analog input port, in volts: 5 when portMode bits 0-1 are clear.
int InputRangeVolts(std::uint8_t portMode);
// v x 255 x (1 / range) in single precision, truncated, plus 1 when the fraction is above
// 0.499.
std::int32_t VoltsToCount(float volts, int rangeVolts);
// count x range / 255 from four significant digits ("2.510", "10.00", "0.000").
std::string CountToVoltsText(std::int32_t count, int rangeVolts);

// ---- How an entry's counts are read ----

// FORWARD and REFLECTED RF POWER points and unsigned Modbus registers count 0 to 65535.
bool CountsUnsigned(const AnalogEntry& entry);
// A stored count (setpoint, reset or maximum) as the point reads it.
std::int32_t CountValue(const AnalogEntry& entry, std::int16_t raw);
std::int32_t BinMaxValue(const AnalogEntry& entry);
// binMin is signed except in an unsigned Modbus range.
std::int32_t BinMinValue(const AnalogEntry& entry);

// A read-only view of a record the caller may write.
inline ConstRecordRef ReadOnly(RecordRef record) {
    return ConstRecordRef(std::span<const std::uint8_t>(record.bytes()));
}

// The analog fields of a point record into a fresh entry (no texts yet).
AnalogEntry LoadAnalogEntry(ConstRecordRef point);
// Writes the calibration fields (counts, scaled values, scale code, ratio as three bytes) of
// the entry into a point record; the unit bytes and the Fahrenheit flag are not touched.
void StoreCalibration(const AnalogEntry& entry, RecordRef point);
// Whether an edit changed the calibration: any of the six texts, the scale code or the
// hysteresis percentage.
bool CalibrationDiffers(const AnalogEntry& before, const AnalogEntry& after);

// The conversion of an analog card, processor or RF point.
class Analog {
  public:
    // Loads the point, runs ToText then FromText, formats the two setpoints again from the
    // recomputed scaled values, builds the label, and copies the entry out.
    Analog(ConstRecordRef point, AnalogEntry& entry);

    const AnalogEntry& entry() const { return entry_; }
    // "Low setpoint: " + low text + ", High setpoint: " + high text.
    const std::string& label() const { return label_; }

    // Stored counts and scaled values to texts, after inferring the hysteresis.
    static void ToText(AnalogEntry& entry);
    // Texts to stored counts and scaled values.
    static void FromText(AnalogEntry& entry);
    // Reset counts from the hysteresis list entry and the divisor table, then ToText.
    static void PreviewResets(AnalogEntry& entry);
    static std::int32_t ScaledFromCount(const AnalogEntry& entry, std::int32_t count);

  private:
    AnalogEntry entry_;
    std::string label_;
};

// The conversion of a Modbus analog register: 16-bit signed or unsigned binary ranges.
class ModbusAnalog {
  public:
    // As Analog, with the signed flag taken from bit 4 of the scale code first.
    ModbusAnalog(ConstRecordRef point, AnalogEntry& entry);

    const AnalogEntry& entry() const { return entry_; }
    const std::string& label() const { return label_; }

    static void ToText(AnalogEntry& entry);
    // As Analog, with bit 4 of the scale code from the signed flag.
    static void FromText(AnalogEntry& entry);
    // As Analog with span = maximum - minimum; the list entry also sets the percentage.
    static void PreviewResets(AnalogEntry& entry);

  private:
    AnalogEntry entry_;
    std::string label_;
};

// Bit 4 of the scale code: the binary range of a Modbus register is signed.
inline constexpr std::uint8_t kSignedRangeBit = 0x10;

}  // namespace vyl::points
