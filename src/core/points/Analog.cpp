/*
 * Converts an analog point's calibration between the record's binary fields (16-bit counts,
 * four-digit scaled decimals, a 24-bit ratio and a decimal code) and the texts a dialog shows.
 * LoadAnalogEntry reads the record into an AnalogEntry, ToText forms the texts from its binary
 * fields, FromText recomputes every binary field from the texts, and StoreCalibration writes the
 * fields back. The arithmetic keeps to single-precision float, truncation and 16-bit wrapping step
 * by step, with saturating conversions in place of overflow. Analog and ModbusAnalog differ in
 * whether counts read as signed or unsigned and in the signed-range bit of the decimal code. Both
 * constructors run one ToText and FromText round trip before handing the entry out.
 */
#include "points/Analog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "points/PointTypes.h"

namespace vyl::points {

namespace {

// Division as the hardware does it, without dividing by zero: infinities and not-a-number
// then go through the saturating conversions like any other out-of-range value.
template <class F>
F Divide(F numerator, F denominator) {
    // 0/0 and NaN/0 give NaN; otherwise the infinity takes the quotient's sign, and a negative
    // zero denominator counts as negative: 5 / -0.0 gives minus infinity.
    if (denominator == F(0)) {
        if (numerator == F(0) || std::isnan(numerator)) {
            return std::numeric_limits<F>::quiet_NaN();
        }
        return (numerator > 0) == !std::signbit(denominator) ? std::numeric_limits<F>::infinity()
                                                             : -std::numeric_limits<F>::infinity();
    }
    return numerator / denominator;
}

bool IsRfPower(std::uint8_t pointType) {
    return pointType == type::ForwardPower || pointType == type::ReflectedPower;
}

std::string Clip(std::string text) {
    // Texts longer than kAnalogTextLength are cut from the right.
    if (text.size() > kAnalogTextLength) {
        text.resize(kAnalogTextLength);
    }
    return text;
}

std::string Label(const AnalogEntry& e) {
    return "Low setpoint: " + e.lowSetpointText + ", High setpoint: " + e.highSetpointText;
}

// The ratio is kept both as the integer and as its low three bytes, most significant first:
// 0x012345 gives {0x01, 0x23, 0x45}; bits above 24 are lost in the byte form.
void SetRatio(AnalogEntry& e, std::int32_t ratio) {
    const auto bits = static_cast<std::uint32_t>(ratio);
    e.ratio = ratio;
    e.scaleRatio = {static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                    static_cast<std::uint8_t>(bits)};
}

// The inference reads the maximum unsigned unless the range is signed.
std::int32_t InferenceSpan(const AnalogEntry& e) {
    // For a signed range binMax is read as a 16-bit signed value, so 0xFFFF counts as -1, not
    // 65535.
    const std::int32_t max =
        e.isSigned ? std::int32_t{static_cast<std::int16_t>(e.binMax)} : std::int32_t{e.binMax};
    return max - BinMinValue(e);
}

void InferInto(AnalogEntry& e) {
    // The hysteresis choice is recovered from the distance between the low reset and the low
    // setpoint, taken as a share of the span.
    const Hysteresis h =
        InferHysteresis(CountValue(e, e.binLowReset) - CountValue(e, e.binLowSetpoint),
                        InferenceSpan(e), e.hysteresisIndex);
    e.hysteresisIndex = h.index;
    e.hysteresisPercentage = h.percentage;
}

// ToText without the binary texts, which differ between the two conversions.
void DecimalTexts(AnalogEntry& e) {
    // The hysteresis index and percentage are re-derived from the stored counts before any text is
    // formed.
    InferInto(e);
    const int d = e.decimals();
    e.lowSetpointText = Clip(FormatScaled(e.decLowSetpointScaled, d));
    e.highSetpointText = Clip(FormatScaled(e.decHighSetpointScaled, d));
    e.decMaxText = Clip(FormatScaled(e.decMaxScaled, d));
    e.decMinText = Clip(FormatScaled(e.decMinScaled, d));
    // The resets have no stored decimal value, so theirs is computed back from their counts
    // through the ratio.
    e.lowResetText =
        Clip(FormatScaled(Analog::ScaledFromCount(e, CountValue(e, e.binLowReset)), d));
    e.highResetText =
        Clip(FormatScaled(Analog::ScaledFromCount(e, CountValue(e, e.binHighReset)), d));
}

// A setpoint at the top of a range whose ratio was truncated can come out one count beyond
// the field (65536 for 100.0 on 0 to 65535); it is held at the field's limit rather than
// wrapped round to the other end of the range.
std::int32_t HoldCount(const AnalogEntry& e, std::int32_t count) {
    return CountsUnsigned(e) ? std::clamp(count, 0, 65535) : std::clamp(count, -32768, 32767);
}

// FromText once the binary values and the scale code's sign bit are known.
void ComputeFields(AnalogEntry& e, std::int32_t binMin, std::int32_t binMax, std::uint8_t signBit) {
    // The fewer decimals of the two range ends, at most three, fixes how every other text is
    // normalised; the sign bit shares the same byte.
    const int d = ScaleCode(e.decMaxText, e.decMinText);
    e.decimalCode = static_cast<std::uint8_t>(d | signBit);

    // Each text becomes a four-digit integer at d decimals: with d = 1, "100.0" becomes 1000.
    const std::int32_t dMin = NormaliseDecimal(e.decMinText, d);
    const std::int32_t dMax = NormaliseDecimal(e.decMaxText, d);
    const std::int32_t low = NormaliseDecimal(e.lowSetpointText, d);
    const std::int32_t high = NormaliseDecimal(e.highSetpointText, d);

    // Worked through: dMin 0, dMax 1000 over counts 0 to 65535 gives 1000 (1000.015 truncated),
    // and a setpoint of 1000 then maps to count 65536, which HoldCount keeps at 65535.
    const std::int32_t ratio = ScaleRatio(dMin, dMax, binMin, binMax);

    // The decimal setpoints are stored as normalised and wrapped, without the holding the counts
    // get.
    e.decLowSetpointScaled = Wrap16(low);
    e.decHighSetpointScaled = Wrap16(high);
    const std::int32_t lowCount = SetpointCount(low, dMin, binMin, ratio);
    const std::int32_t highCount = SetpointCount(high, dMin, binMin, ratio);
    e.binLowSetpoint = Wrap16(HoldCount(e, lowCount));
    e.binHighSetpoint = Wrap16(HoldCount(e, highCount));

    // The resets are offset from the unheld counts by a share of the binary span: 5% of 0 to 1000
    // is 50, so the low reset is the low count plus 50 and the high reset the high count minus 50.
    const std::int32_t h = ResetOffset(binMin, binMax, e.hysteresisPercentage);
    e.binLowReset = Wrap16(std::int64_t{lowCount} + h);
    e.binHighReset = Wrap16(std::int64_t{highCount} - h);

    SetRatio(e, ratio);
    e.decMinScaled = Wrap16(dMin);
    e.decMaxScaled = Wrap16(dMax);
    e.binMin = Wrap16(binMin);
    // binMax is kept as the unsigned reading of the same 16 bits.
    e.binMax = static_cast<std::uint16_t>(Wrap16(binMax));
}

void SetPreviewResets(AnalogEntry& e, std::int32_t span) {
    // The preview divides the span by the list entry's divisor in place of a percentage, and
    // offsets from the stored, held setpoint counts.
    const std::int32_t h = PreviewOffset(span, e.hysteresisIndex);
    e.binLowReset = Wrap16(std::int64_t{CountValue(e, e.binLowSetpoint)} + h);
    e.binHighReset = Wrap16(std::int64_t{CountValue(e, e.binHighSetpoint)} - h);
}

}  // namespace

int ClampHysteresisIndex(int index) {
    // Indexes outside the list are pulled to its first or last entry.
    return std::clamp(index, 0, static_cast<int>(kHysteresisChoices.size()) - 1);
}

// ---- Reading typed texts ----

double TextValue(std::string_view text) {
    // Reads a leading number as far as it goes, without exponents: "  -12.5V" gives -12.5, "1.2.3"
    // gives 1.2, and "abc" or "." gives 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    bool point = false;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == '.' && !point))) {
        point = point || text[i] == '.';
        ++i;
    }
    double value = 0;
    std::string_view number = text.substr(start, i - start);
    if (number.empty() || number == ".") {
        return 0;
    }
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                     std::chars_format::fixed);
    (void)end;
    // A result out of range for a double is taken as the largest double, keeping its sign below.
    if (ec == std::errc::result_out_of_range) {
        value = std::numeric_limits<double>::max();
    } else if (ec != std::errc()) {
        value = 0;
    }
    return negative ? -value : value;
}

// Only leading digits after optional blanks and one sign count; the running value is capped at
// 2^31 so it cannot overflow, then clamped: "99999999999" gives 2147483647 and "-99999999999"
// gives -2147483648.
std::int32_t WholeNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    constexpr std::int64_t kCap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min(kCap, value * 10 + (text[i] - '0'));
        ++i;
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Digits and points are accepted anywhere and a sign only in front; the number of points is not
// limited.
bool IsNumberText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool ok = (c >= '0' && c <= '9') || c == '.' || (i == 0 && (c == '+' || c == '-'));
        if (!ok) {
            return false;
        }
    }
    return true;
}

// ---- Conversions ----

std::int32_t TruncateToInt32(double value) {
    // Saturates in place of an out-of-range cast: NaN gives 0, 3e9 gives the largest int32, and
    // values in range truncate toward zero (-2.7 gives -2).
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int16_t Wrap16(std::int64_t value) {
    // Keeps the low 16 bits as two's complement: 65535 gives -1 and 70000 gives 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Rounds half-up to four significant digits and gives the point as the number of digits before it:
// 123.46 gives "1235" with point 3, 0.012346 gives "1235" with point -1.
SignificantDigits FourSignificantDigits(double magnitude) {
    SignificantDigits out;
    magnitude = std::fabs(magnitude);
    // Zero, NaN and infinities return the default-built result untouched.
    if (!(magnitude > 0) || !std::isfinite(magnitude)) {
        return out;
    }
    // Enough digits to hold the exact expansion of any single-precision value that matters
    // here, so that the rounding below sees the true fifth digit; independent of the locale.
    char buf[96];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 60);
    const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e = s.find('e');
    std::array<int, 5> d{};
    std::size_t filled = 0;
    // Only the first five mantissa digits are read, skipping the point; the fifth decides the
    // rounding.
    for (std::size_t k = 0; k < e && filled < d.size(); ++k) {
        if (s[k] >= '0' && s[k] <= '9') {
            d[filled++] = s[k] - '0';
        }
    }
    int exponent = 0;
    // A '+' in the exponent is stepped over, since from_chars does not take a leading plus.
    const std::size_t expStart = e + (s[e + 1] == '+' ? 2 : 1);
    std::from_chars(s.data() + expStart, s.data() + s.size(), exponent);
    int point = exponent + 1;
    // A carry through all nines moves to the next power of ten: 9999.5 becomes "1000" with point
    // 5.
    if (d[4] >= 5) {
        int k = 3;
        while (k >= 0 && d[static_cast<std::size_t>(k)] == 9) {
            d[static_cast<std::size_t>(k)] = 0;
            --k;
        }
        if (k < 0) {
            d = {1, 0, 0, 0, 0};
            ++point;
        } else {
            ++d[static_cast<std::size_t>(k)];
        }
    }
    for (std::size_t k = 0; k < 4; ++k) {
        out.digits[k] = static_cast<char>('0' + d[k]);
    }
    out.point = point;
    return out;
}

std::string FourDigitText(float value, bool withPlus) {
    // A negative zero gets no minus sign, because it compares equal to zero.
    std::string out = std::signbit(value) && value != 0 ? "-" : (withPlus ? "+" : "");
    const SignificantDigits sd = FourSignificantDigits(value);
    const std::string_view digits(sd.digits.data(), sd.digits.size());
    const int p = sd.point;
    // Digits past the third decimal are dropped, not rounded again: point 2 gives "12.35", point
    // -1 gives "0.012", point 6 gives "123500", and anything below a thousandth gives "0.000".
    if (p <= -3) {
        out += "0.000";
    } else if (p <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-p), '0');
        out += digits.substr(0, static_cast<std::size_t>(3 + p));
    } else if (p <= 3) {
        out += digits.substr(0, static_cast<std::size_t>(p));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(p));
    } else {
        out += digits;
        // The padding after the four digits is capped at 40 zeros.
        out.append(static_cast<std::size_t>(std::min(p - 4, 40)), '0');
    }
    return out;
}

// ---- The steps of the scaling ----

int DecimalPlaces(std::string_view text) {
    // How many decimals a four-digit field leaves for the value: 4 below one and for zero, 3 from
    // 1 to 9.999, 2 from 10 to 99.99, 1 from 100 up; a value too large for a float gives 1.
    const float a = std::fabs(static_cast<float>(TextValue(text)));
    if (!std::isfinite(a)) {
        return 1;
    }
    if (a == 0.0f) {
        return 4;
    }
    // Judged on the four digits that are kept: 0.99996 is 1.000, not a value below one,
    // else normalising it would give a tenth of it.
    const int point = FourSignificantDigits(a).point;
    return point <= 0 ? 4 : (point >= 3 ? 1 : 4 - point);
}

int ScaleCode(std::string_view decMaxText, std::string_view decMinText) {
    // The fewer decimals of the two range ends, capped at 3: a max of "1000" (1) and a min of
    // "0.5" (4, capped to 3) give 1.
    return std::min(std::min(DecimalPlaces(decMaxText), 3), std::min(DecimalPlaces(decMinText), 3));
}

std::int32_t NormaliseDecimal(std::string_view text, int decimals) {
    // Truncates the value to four digits at dd decimals: at one decimal "12.34" becomes 123 and
    // "100" becomes 1000.
    const int dd = std::clamp(decimals, 1, 3);
    const int d = DecimalPlaces(text);
    float v = static_cast<float>(TextValue(text));
    int k = 0;
    const int shift = dd - d;
    if (shift == 1) {
        v *= 10.0f;
    } else if (shift == 2) {
        v *= 100.0f;
    } else if (shift >= -3 && shift <= -1) {
        k = -shift;
    }
    const SignificantDigits sd = FourSignificantDigits(v);
    std::string digits(sd.digits.begin(), sd.digits.end());
    // Values below one get their leading zeros written out, then k shifts them for dd: 0.5 is
    // "0500", which becomes 5 at one decimal, 50 at two and 500 at three.
    if (sd.point <= 0 && sd.point >= -2) {
        const auto zeros = static_cast<std::size_t>(1 - sd.point);
        digits = std::string(zeros, '0') + digits.substr(0, 4 - zeros);
        k = dd == 1 ? 2 : (dd == 2 ? 1 : 0);
    } else if (sd.point < -2) {
        // Below a thousandth nothing of the value is left at three decimals.
        digits = "0000";
    }
    digits = std::string(static_cast<std::size_t>(k), '0') + digits;
    digits.resize(4);
    std::int32_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
    }
    // The digits come from the magnitude, so the sign is put back only here.
    return v < 0 ? -value : value;
}

// Whether the digits before the point fit beside the decimals in four digits: at two decimals
// 99.99 fits (point 2) and 100 does not (point 3).
bool FitsScaleCode(std::string_view text, int decimals) {
    const float v = static_cast<float>(TextValue(text));
    return FourSignificantDigits(v).point <= 4 - std::clamp(decimals, 1, 3);
}

// A stored integer as a signed four-digit text with the point put in: 1000 at one decimal is
// "+100.0", -5 at three is "-0.005"; decimals outside 1 to 3 put no point.
std::string FormatScaled(std::int32_t scaled, int decimals) {
    std::string digits = std::to_string(scaled);
    std::string sign = "+";
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), '0');
    }
    if (decimals >= 1 && decimals <= 3) {
        digits.insert(static_cast<std::size_t>(4 - decimals), ".");
    }
    return sign + digits;
}

// Scaled units per count with 16 bits of fraction, the decimal span passed through float first;
// equal binary ends give 32767 without dividing.
std::int32_t ScaleRatio(std::int32_t dMin, std::int32_t dMax, std::int32_t binMin,
                        std::int32_t binMax) {
    if (binMax == binMin) {
        return 32767;
    }
    const auto span = static_cast<float>(std::int64_t{dMax} - dMin);
    const double binarySpan = static_cast<double>(std::int64_t{binMax} - binMin);
    return TruncateToInt32(static_cast<double>(span) * 65536.0 / binarySpan);
}

std::int32_t SetpointCount(std::int32_t scaled, std::int32_t dMin, std::int32_t binMin,
                           std::int32_t ratio) {
    // The inverse of the ratio, in float: (scaled - dMin) * 65536 / ratio + binMin, truncated; a
    // zero ratio gives an infinity, which saturates.
    float t = static_cast<float>(std::int64_t{scaled} - dMin);
    t = t * 65536.0f;
    t = Divide(t, static_cast<float>(ratio));
    t = static_cast<float>(binMin) + t;
    return TruncateToInt32(t);
}

std::int32_t ResetOffset(std::int32_t binMin, std::int32_t binMax, std::int32_t percentage) {
    // The hysteresis as counts of the binary span, truncated toward zero: 5% of 0 to 1023 is 51.
    const std::int64_t h = (std::int64_t{binMax} - binMin) * percentage / 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        h, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The reverse of SetpointCount: (count - binMin) * ratio / 65536 + dMin, so count 32768 with ratio
// 1000 and binMin 0 gives 500.
std::int32_t ScaledFromCount(std::int32_t count, std::int32_t ratio, std::int32_t binMin,
                             std::int32_t dMin) {
    // The product wraps as a 32-bit integer would.
    const auto offset = static_cast<std::uint32_t>(count) - static_cast<std::uint32_t>(binMin);
    const auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(ratio) * offset);
    const float scaled = static_cast<float>(product) * (1.0f / 65536.0f);
    return static_cast<std::int32_t>(std::int64_t{TruncateToInt32(scaled)} + dMin);
}

// r is the reset distance as a percent of the span, 5 when the span is zero; each entry takes r up
// to its bound, so 51 counts over 1023 (4.99%) lands in the fourth entry, whose bound is 6.5.
Hysteresis InferHysteresis(std::int32_t resetMinusSetpoint, std::int32_t span, int previousIndex) {
    float r = 5.0f;
    if (span != 0) {
        r = static_cast<float>(std::int64_t{100} * resetMinusSetpoint) / static_cast<float>(span);
    }
    static constexpr float kUpper[] = {1.5f,  3.0f,  4.5f,  6.5f,  9.0f,
                                       11.0f, 13.5f, 17.5f, 22.5f, 27.5f};
    for (std::size_t i = 0; i < kHysteresisChoices.size(); ++i) {
        if (r <= kUpper[i]) {
            return {static_cast<int>(i), kHysteresisChoices[i].percentage};
        }
    }
    // Beyond the last bound the previous index is kept, clamped, with a percentage of 10 whatever
    // entry it names.
    return {ClampHysteresisIndex(previousIndex), 10};
}

std::int32_t PreviewOffset(std::int32_t span, int hysteresisIndex) {
    // The span divided by the entry's divisor, truncated: 1023 with a divisor of 20 would give 51.
    return span /
           kHysteresisChoices[static_cast<std::size_t>(ClampHysteresisIndex(hysteresisIndex))]
               .divisor;
}

// ---- Values for the checks and messages ----

float DecimalOfCount(std::int32_t count, const TypedRange& r) {
    // Linear mapping in double, rounded to float at the end: count 512 on 0 to 1024 over 0.0 to
    // 10.0 gives 5.0; equal binary ends give NaN or an infinity through Divide.
    const double binarySpan = static_cast<double>(std::int64_t{r.binMax} - r.binMin);
    const double offset = static_cast<double>(std::int64_t{count} - r.binMin);
    return static_cast<float>(r.decMin + Divide(offset * (r.decMax - r.decMin), binarySpan));
}

std::string DecimalOfCountText(std::int32_t count, const TypedRange& range) {
    // Signed, as "+5.000" for 5.0.
    return FourDigitText(DecimalOfCount(count, range), true);
}

std::int32_t CountOfDecimal(double value, const TypedRange& r) {
    // The reverse mapping: 5.0 on the same range gives 512; equal decimal ends give an infinity
    // that saturates, or NaN, which gives 0.
    const double binarySpan = static_cast<double>(std::int64_t{r.binMax} - r.binMin);
    const double c = static_cast<double>(r.binMin) +
                     Divide((value - r.decMin) * binarySpan, r.decMax - r.decMin);
    return TruncateToInt32(static_cast<float>(c));
}

// ---- Volts display ----

int InputRangeVolts(std::uint8_t portMode) {
    // Only the low two bits of the port mode matter: 0 gives 5, any other value 10.
    return (portMode & 0x03) == 0 ? 5 : 10;
}

std::int32_t VoltsToCount(float volts, int rangeVolts) {
    // Scales volts so that the range's top is 255, rounding up when the fraction exceeds 0.499:
    // 2.5 on the 5 range is 127.5 and so 128.
    const float x = volts * 255.0f * (rangeVolts == 5 ? 0.2f : 0.1f);
    std::int32_t n = TruncateToInt32(x);
    if (static_cast<double>(x - static_cast<float>(n)) > 0.499 &&
        n < std::numeric_limits<std::int32_t>::max()) {
        ++n;
    }
    return n;
}

std::string CountToVoltsText(std::int32_t count, int rangeVolts) {
    // Back to volts, without a plus sign: 128 on the 5 range gives "2.510".
    const float v = static_cast<float>(count) * static_cast<float>(rangeVolts) / 255.0f;
    return FourDigitText(v, false);
}

// ---- Reading an entry's counts ----

bool CountsUnsigned(const AnalogEntry& e) {
    // Modbus analog counts are unsigned unless the range is marked signed, forward and reflected
    // power counts are unsigned, and every other kind reads them as signed 16-bit.
    if (e.pointType == type::ModbusAnalog) {
        return !e.isSigned;
    }
    return IsRfPower(e.pointType);
}

std::int32_t CountValue(const AnalogEntry& e, std::int16_t raw) {
    // The same stored bits that read -1 on a signed kind read 65535 on an unsigned one.
    return CountsUnsigned(e) ? std::int32_t{static_cast<std::uint16_t>(raw)} : std::int32_t{raw};
}

std::int32_t BinMaxValue(const AnalogEntry& e) {
    return CountValue(e, static_cast<std::int16_t>(e.binMax));
}

std::int32_t BinMinValue(const AnalogEntry& e) {
    // Unlike CountValue, only an unsigned Modbus range reads binMin as unsigned; the power kinds
    // keep it signed.
    if (e.pointType == type::ModbusAnalog && !e.isSigned) {
        return static_cast<std::uint16_t>(e.binMin);
    }
    return e.binMin;
}

AnalogEntry LoadAnalogEntry(ConstRecordRef p) {
    // isSigned and the texts are not filled here; the Modbus constructor sets isSigned from the
    // decimal code, and ToText forms the texts.
    AnalogEntry e;
    e.binLowSetpoint = p.get(point::binLowSetpoint);
    e.binHighSetpoint = p.get(point::binHighSetpoint);
    e.decimalCode = p.get(point::decimalCode);
    e.pointType = p.get(point::pointType);
    e.fahrenheit = p.get(point::fahrenheit);
    e.decMaxScaled = p.get(point::decMaxScaled);
    e.binMin = p.get(point::binMin);
    e.binLowReset = p.get(point::binLowReset);
    // Loading through SetRatio keeps the integer and byte forms of the ratio in step.
    SetRatio(e, static_cast<std::int32_t>(p.get(point::scaleRatio)));
    e.binHighReset = p.get(point::binHighReset);
    e.decMinScaled = p.get(point::decMinScaled);
    e.unitPrefix = p.get(point::unitPrefix);
    e.unitCode = p.get(point::unitCode);
    e.unitRate = p.get(point::unitRate);
    e.binMax = p.get(point::binMax);
    e.decLowSetpointScaled = p.get(point::decLowSetpointScaled);
    e.decHighSetpointScaled = p.get(point::decHighSetpointScaled);
    return e;
}

// Only the calibration is written; the kind, temperature scale and units that LoadAnalogEntry
// reads are left as they are in the record.
void StoreCalibration(const AnalogEntry& e, RecordRef p) {
    p.set(point::binLowSetpoint, e.binLowSetpoint);
    p.set(point::binHighSetpoint, e.binHighSetpoint);
    p.set(point::decimalCode, e.decimalCode);
    p.set(point::decMaxScaled, e.decMaxScaled);
    p.set(point::binMin, e.binMin);
    p.set(point::binLowReset, e.binLowReset);
    // The ratio is rebuilt from its three bytes, so only its low 24 bits reach the record.
    p.set(point::scaleRatio, (std::uint32_t{e.scaleRatio[0]} << 16) |
                                 (std::uint32_t{e.scaleRatio[1]} << 8) | e.scaleRatio[2]);
    p.set(point::binHighReset, e.binHighReset);
    p.set(point::decMinScaled, e.decMinScaled);
    p.set(point::binMax, e.binMax);
    p.set(point::decLowSetpointScaled, e.decLowSetpointScaled);
    p.set(point::decHighSetpointScaled, e.decHighSetpointScaled);
}

bool CalibrationDiffers(const AnalogEntry& a, const AnalogEntry& b) {
    // The typed texts, the decimal code and the hysteresis are compared, but not the binary fields
    // derived from them.
    return a.binMaxText != b.binMaxText || a.binMinText != b.binMinText ||
           a.decMaxText != b.decMaxText || a.decMinText != b.decMinText ||
           a.lowSetpointText != b.lowSetpointText || a.highSetpointText != b.highSetpointText ||
           a.decimalCode != b.decimalCode || a.hysteresisPercentage != b.hysteresisPercentage;
}

// ---- Analog ----

Analog::Analog(ConstRecordRef point, AnalogEntry& entry) : entry_(LoadAnalogEntry(point)) {
    // ToText forms texts from the stored fields and FromText recomputes every binary field from
    // them, so the entry already holds what OK would store for untouched texts.
    ToText(entry_);
    FromText(entry_);
    // The setpoint texts are redrawn from the recomputed scaled values, which show the value as
    // truncated to the scale code.
    entry_.lowSetpointText = Clip(FormatScaled(entry_.decLowSetpointScaled, entry_.decimals()));
    entry_.highSetpointText = Clip(FormatScaled(entry_.decHighSetpointScaled, entry_.decimals()));
    // The label is taken after the redraw, so it shows the normalised setpoints.
    label_ = Label(entry_);
    // The caller's entry receives a copy; the object keeps its own.
    entry = entry_;
}

std::int32_t Analog::ScaledFromCount(const AnalogEntry& e, std::int32_t count) {
    // Uses the integer ratio and binMin as BinMinValue reads it.
    return points::ScaledFromCount(count, e.ratio, BinMinValue(e), e.decMinScaled);
}

void Analog::ToText(AnalogEntry& e) {
    DecimalTexts(e);
    e.binMaxText = std::to_string(BinMaxValue(e));
    // The plain kind shows binMin as the signed field, while its binMax goes through CountValue.
    e.binMinText = std::to_string(e.binMin);
}

void Analog::FromText(AnalogEntry& e) {
    // The plain kind always stores the decimal code without the signed-range bit.
    ComputeFields(e, WholeNumber(e.binMinText), WholeNumber(e.binMaxText), 0);
}

void Analog::PreviewResets(AnalogEntry& e) {
    // The absolute span is used, so a range whose max is below its min still gets a positive
    // offset.
    e.hysteresisIndex = ClampHysteresisIndex(e.hysteresisIndex);
    const std::int64_t span = std::int64_t{BinMaxValue(e)} - BinMinValue(e);
    SetPreviewResets(e, static_cast<std::int32_t>(span < 0 ? -span : span));
    // ToText re-derives the hysteresis index and percentage from the new resets through InferInto.
    ToText(e);
}

// ---- ModbusAnalog ----

ModbusAnalog::ModbusAnalog(ConstRecordRef point, AnalogEntry& entry)
    : entry_(LoadAnalogEntry(point)) {
    // isSigned must be set before ToText, which reads the counts and binMin by it.
    entry_.isSigned = (entry_.decimalCode & kSignedRangeBit) != 0;
    ToText(entry_);
    FromText(entry_);
    entry_.lowSetpointText = Clip(FormatScaled(entry_.decLowSetpointScaled, entry_.decimals()));
    entry_.highSetpointText = Clip(FormatScaled(entry_.decHighSetpointScaled, entry_.decimals()));
    label_ = Label(entry_);
    entry = entry_;
}

void ModbusAnalog::ToText(AnalogEntry& e) {
    DecimalTexts(e);
    e.binMaxText = std::to_string(BinMaxValue(e));
    // binMin goes through BinMinValue, so an unsigned range shows 65535 where the plain kind would
    // show -1.
    e.binMinText = std::to_string(BinMinValue(e));
}

void ModbusAnalog::FromText(AnalogEntry& e) {
    // Writing the signed-range bit from isSigned lets the next load read isSigned back from the
    // decimal code.
    ComputeFields(e, WholeNumber(e.binMinText), WholeNumber(e.binMaxText),
                  e.isSigned ? kSignedRangeBit : 0);
}

void ModbusAnalog::PreviewResets(AnalogEntry& e) {
    const int index = ClampHysteresisIndex(e.hysteresisIndex);
    // Here the span keeps its sign when it is passed on.
    const std::int64_t span = std::int64_t{BinMaxValue(e)} - BinMinValue(e);
    e.hysteresisIndex = index;
    SetPreviewResets(e, static_cast<std::int32_t>(span));
    ToText(e);
    // The list entry is the user's choice, whatever the preview counts infer.
    e.hysteresisIndex = index;
    e.hysteresisPercentage = kHysteresisChoices[static_cast<std::size_t>(index)].percentage;
}

}  // namespace vyl::points
