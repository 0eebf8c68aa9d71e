/*
 * Runs the calibration dialog of a non-Modbus analog point on a working copy of the entry. Each
 * check helper either shows an error box and returns StayOpen with the field to focus, or returns
 * nullopt so the next check runs. The constructor reads the sensor code and input range from the
 * point's port record, enables fields by point type, and fills the fields from the entry. Ok
 * converts the fields, recomputes working_, and validates it. After a field has been focused, the
 * first passing Ok only recalculates. A later Ok copies working_ into entry_ and closes.
 */
#include "points/CalibDialogBehaviour.h"

#include <algorithm>
#include <array>
#include <utility>

#include "points/ModbusCalibDialogBehaviour.h"
#include "points/PointTypes.h"

namespace vyl::points {

namespace calib {

namespace {

// Shows the message and keeps the dialog open with the cursor on the offending field.
std::optional<EditorOutcome> Fail(Prompter& prompter, std::string text, Field field) {
    prompter.show(errorBox(std::move(text)));
    return EditorOutcome::StayOpen(field);
}

// Single precision, the same precision the stored values were computed in.
float Single(const std::string& text) {
    return static_cast<float>(TextValue(text));
}

}  // namespace

// Checks run in field order (binary min, binary max, decimal min, decimal max, low, high), so only
// the first bad field is reported. Because IsNumberText accepts an empty text, blank fields pass
// here.
std::optional<EditorOutcome> CheckNumbers(const TypedTexts& t, Prompter& prompter) {
    const struct {
        const std::string& text;
        std::string_view message;
        Field field;
    } checks[] = {
        {t.binMin, kBinMinNotNumber, BinaryMinimum},  {t.binMax, kBinMaxNotNumber, BinaryMaximum},
        {t.decMin, kDecMinNotNumber, DecimalMinimum}, {t.decMax, kDecMaxNotNumber, DecimalMaximum},
        {t.low, kLowNotNumber, LowSetpoint},          {t.high, kHighNotNumber, HighSetpoint},
    };
    for (const auto& c : checks) {
        if (!IsNumberText(c.text)) {
            return Fail(prompter, std::string(c.message), c.field);
        }
    }
    return std::nullopt;
}

std::optional<EditorOutcome> CheckDecimalLimits(const TypedTexts& t, Prompter& prompter) {
    // 999.9 as typed passes, and so does anything up to 999.91.
    constexpr double kLimit = 999.91;
    // In double precision; the maximum is checked before the minimum.
    if (TextValue(t.decMax) > kLimit) {
        return Fail(prompter, std::string(kDecMaxTooLarge), DecimalMaximum);
    }
    if (TextValue(t.decMax) < -kLimit) {
        return Fail(prompter, std::string(kDecMaxTooSmall), DecimalMaximum);
    }
    if (TextValue(t.decMin) > kLimit) {
        return Fail(prompter, std::string(kDecMinTooLarge), DecimalMinimum);
    }
    if (TextValue(t.decMin) < -kLimit) {
        return Fail(prompter, std::string(kDecMinTooSmall), DecimalMinimum);
    }
    return std::nullopt;
}

// The range's scale code limits how many integer digits a setpoint may have. For example, with
// decMax "5.0" and decMin "0", both ends give 3 decimals, which leaves one integer digit, so a low
// setpoint of "12" fails.
std::optional<EditorOutcome> CheckScaleCodeDigits(const TypedTexts& t, Prompter& prompter) {
    const int d = ScaleCode(t.decMax, t.decMin);
    if (!FitsScaleCode(t.low, d)) {
        return Fail(prompter, std::string(kLowTooManyDigits), LowSetpoint);
    }
    if (!FitsScaleCode(t.high, d)) {
        return Fail(prompter, std::string(kHighTooManyDigits), HighSetpoint);
    }
    return std::nullopt;
}

// The hysteresis is the percentage of the decimal span, in single precision. For example, with a
// range of 0 to 100 and 5%, hyst is 5; low 40 and high 44 pass the first test but fail the second,
// because 40 >= 44 - 5.
std::optional<EditorOutcome> CheckSetpointOrder(const TypedTexts& t, std::int32_t percentage,
                                                Prompter& prompter) {
    const float low = Single(t.low);
    const float high = Single(t.high);
    const float hyst =
        0.01f * static_cast<float>(percentage) * (Single(t.decMax) - Single(t.decMin));
    if (low >= high) {
        return Fail(prompter, std::string(kHighBelowLow), HighSetpoint);
    }
    if (low >= high - hyst) {
        return Fail(prompter, std::string(kHighResetBelowLow), LowSetpoint);
    }
    if (low + hyst >= high) {
        return Fail(prompter, std::string(kLowResetAboveHigh), HighSetpoint);
    }
    return std::nullopt;
}

}  // namespace calib

namespace {

// Entry fields read only the first kEntryReadLength characters, so "123.45678901" counts as
// "123.45678".
std::string Clipped(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), kEntryReadLength)));
}

std::string_view CaptionOf(std::uint8_t pointType) {
    switch (pointType) {
        case type::Battery:
            return "BATTERY CALIBRATION";
        case type::Temperature:
            return "TEMPERATURE CALIBRATION";
        case type::PlusVoltage:
            return "VOLTAGE CALIBRATION";
        case type::Current:
            return "CURRENT CALIBRATION";
        case type::MinusVoltage:
            return "NEGATIVE VOLTAGE CALIBRATION";
        case type::ForwardPower:
            return "RF FORWARD POWER CALIBRATION";
        case type::ReflectedPower:
            return "RF REFLECTED POWER CALIBRATION";
        case type::Vswr:
            return "RF VSWR CALIBRATION";
        default:
            // Every other point type gets the generic caption.
            return "ANALOG CALIBRATION";
    }
}

// VSWR is not included, so its maximum stays under the 255 limit.
bool IsRfPower(std::uint8_t t) {
    return t == type::ForwardPower || t == type::ReflectedPower;
}

}  // namespace

std::string_view SensorName(std::uint8_t sensorCode) {
    static constexpr std::array<std::string_view, 8> kNames = {
        " Celwave",      " Decibel 1000 W", " Sinclair 206", " Sinclair 306",
        " Sinclair 406", " Zetron 100 W",   " Zetron 400 W", " Decibel 350 W"};
    // Codes 8 to 15 (the sensor is a full nibble) give an empty name.
    return sensorCode < kNames.size() ? kNames[sensorCode] : std::string_view{};
}

std::string_view SetpointLimitMessage(std::uint8_t sensorCode, std::uint8_t sinclairRange) {
    // Only the low three bits choose the message. Codes 2 to 4 depend on sinclairRange, and code 7
    // gives none, in which case check skips the limit.
    switch (sensorCode & 0x07) {
        case 0:
            return "The setpoint cannot be more than 500.0";
        case 1:
            return "The setpoint cannot be more than 999.9";
        case 2:
        case 3:
        case 4:
            return sinclairRange == 0 ? "The setpoint cannot be more than 20.0"
                                      : "The setpoint cannot be more than 990.0";
        case 5:
            return "The setpoint cannot be more than 99.9";
        case 6:
            return "The setpoint cannot be more than 399.9";
        default:
            return {};
    }
}

// working_ starts as a copy of the entry; only an Ok that closes writes it back to entry_.
CalibDialogBehaviour::CalibDialogBehaviour(AnalogEntry& entry, ConstRecordRef point, Workspace& ws,
                                           FileStore& files, Prompter& prompter)
    : entry_(entry), working_(entry), ws_(ws), files_(files), prompter_(prompter) {
    pointType_ = point.get(point::pointType);
    const std::uint8_t slot = point.get(point::slot);
    const std::uint8_t port = point.get(point::port);
    std::uint8_t portMode = 0;
    // Slots are numbered from 1 in the record. A slot or port outside the hardware leaves portMode
    // at 0, so the sensor code is 0 and the range is the default 5 V.
    if (slot >= 1 && slot <= kSlotCount && port < kPortsPerSlot) {
        const auto rec = std::as_const(ws_.image).port(slot - 1u, port);
        portMode = rec.get(port::portMode);
        sinclairRange_ = rec.get(port::timeUnits);
    }
    // The sensor code and the input range come from the same port byte.
    sensor_ = portMode & 0x0F;
    rangeVolts_ = InputRangeVolts(portMode);

    caption = std::string(CaptionOf(pointType_));
    // Only plain analog points have editable binary fields, so only they can show volts.
    binaryEnabled = pointType_ == type::Analog;
    volts_ = binaryEnabled && ws_.settings.voltsDisplay();
    decMinEnabled = pointType_ == type::Analog;
    decMaxEnabled = pointType_ == type::Analog || pointType_ == type::Current;
    if (IsRfPower(pointType_)) {
        sensorCaption = "Sensor: " + std::string(SensorName(sensor_));
    }
    highSetpointEnabled = pointType_ != type::ForwardPower;
    lowSetpointEnabled = pointType_ != type::ReflectedPower && pointType_ != type::Vswr;

    // Binary fields show counts or volts according to the saved preference. For example, count 128
    // on a 5 V range shows "2.510".
    binMin = binaryText(WholeNumber(working_.binMinText));
    binMax = binaryText(WholeNumber(working_.binMaxText));
    decMin = Clipped(working_.decMinText);
    decMax = Clipped(working_.decMaxText);
    lowSetpoint = Clipped(working_.lowSetpointText);
    highSetpoint = Clipped(working_.highSetpointText);
    // Held to the hysteresis list so the dialog's selection is always valid.
    hysteresisIndex = ClampHysteresisIndex(working_.hysteresisIndex);
    lowReset = working_.lowResetText;
    highReset = working_.highResetText;
}

// In volts mode, "2.51" on a 5 V range gives 2.51 x 255 / 5 = 128.01, which is 128; the fraction
// is not above 0.499, so it is not rounded up.
std::int32_t CalibDialogBehaviour::countOf(const std::string& text) const {
    return volts_ ? VoltsToCount(static_cast<float>(TextValue(text)), rangeVolts_)
                  : WholeNumber(text);
}

std::string CalibDialogBehaviour::binaryText(std::int32_t count) const {
    return volts_ ? CountToVoltsText(count, rangeVolts_) : std::to_string(count);
}

// Only the first focus since the last recalculation arms it and shows the notice; further focuses
// change nothing.
void CalibDialogBehaviour::FieldFocused() {
    if (!recalculate_) {
        recalculate_ = true;
        notice = std::string(calib::kNotice);
    }
}

// Both ends are validated in the current mode before converting, because a count outside 0 to 255,
// or volts beyond the range, has no place in the other mode.
EditorOutcome CalibDialogBehaviour::ToggleDisplay() {
    if (!binaryEnabled) {
        return EditorOutcome::StayOpen();
    }
    auto refuse = [this](std::string_view text, Field field) {
        prompter_.show(errorBox(std::string(text)));
        return EditorOutcome::StayOpen(field);
    };
    std::int32_t countMin = 0;
    std::int32_t countMax = 0;
    if (!volts_) {
        // Reads the whole field text, not the clipped one.
        if (WholeNumber(binMax) > 255) {
            return refuse(kDisplayMaxAbove255, calib::BinaryMaximum);
        }
        if (WholeNumber(binMin) < 0) {
            return refuse(kDisplayMinBelow0, calib::BinaryMinimum);
        }
        countMin = WholeNumber(binMin);
        countMax = WholeNumber(binMax);
    } else {
        const auto voltsMax = static_cast<float>(TextValue(binMax));
        const auto voltsMin = static_cast<float>(TextValue(binMin));
        if (rangeVolts_ == 5 && voltsMax > 5.0f) {
            return refuse(kDisplayMaxAbove5V, calib::BinaryMaximum);
        }
        if (rangeVolts_ == 10 && voltsMax > 10.0f) {
            return refuse(kDisplayMaxAbove10V, calib::BinaryMaximum);
        }
        if (voltsMin < 0.0f) {
            return refuse(kDisplayMinBelow0V, calib::BinaryMinimum);
        }
        countMin = VoltsToCount(voltsMin, rangeVolts_);
        countMax = VoltsToCount(voltsMax, rangeVolts_);
    }
    // Flipped only after both counts were taken in the old mode, so binaryText prints them in the
    // new one.
    volts_ = !volts_;
    ws_.settings.setVoltsDisplay(volts_);
    binMin = binaryText(countMin);
    binMax = binaryText(countMax);
    // A failed write is reported in an ownerless box, and the toggle stays in effect.
    if (!files_.write(std::string(kSettingsFileName), ws_.settings.bytes)) {
        Message m = fileErrorBox(std::string(kCannotOpenCfg));
        m.ownerless = true;
        prompter_.show(m);
    }
    return EditorOutcome::StayOpen();
}

// Validates in a fixed order and reports only the first failure. The counts come from Ok in the
// current display mode. RF power points may have a binary maximum above 255.
std::optional<EditorOutcome> CalibDialogBehaviour::check(std::int32_t countMin,
                                                         std::int32_t countMax) {
    using namespace calib;
    const bool rf = IsRfPower(pointType_);
    const TypedTexts t{Clipped(binMin), Clipped(binMax),      Clipped(decMin),
                       Clipped(decMax), Clipped(lowSetpoint), Clipped(highSetpoint)};
    auto fail = [this](std::string text, Field field) {
        prompter_.show(errorBox(std::move(text)));
        return std::optional<EditorOutcome>(EditorOutcome::StayOpen(field));
    };

    if (countMin < 0 || countMin > 255) {
        return fail(std::string(kBinMinNegative), BinaryMinimum);
    }
    if ((countMax < 0 || countMax > 255) && !rf) {
        return fail(std::string(kBinMaxNegative), BinaryMaximum);
    }
    if (auto f = CheckNumbers(t, prompter_)) {
        return f;
    }
    if (countMin > countMax) {
        return fail(std::string(kBinMinAboveMax), BinaryMinimum);
    }
    if (countMin == countMax) {
        return fail(std::string(kBinEqual), BinaryMaximum);
    }
    const auto decMinValue = static_cast<float>(TextValue(t.decMin));
    const auto decMaxValue = static_cast<float>(TextValue(t.decMax));
    if (decMinValue == decMaxValue) {
        return fail(std::string(kDecEqual), BinaryMaximum);
    }
    if (countMax > 255 && !rf) {
        return fail(std::string(kBinMaxTooLarge), BinaryMaximum);
    }
    if (countMax < 0) {
        return fail(std::string(kBinMaxTooSmall0), BinaryMaximum);
    }
    if (countMin > 255) {
        return fail(std::string(kBinMinTooLarge), BinaryMinimum);
    }
    if (countMin < 0) {
        return fail(std::string(kBinMinTooSmall0), BinaryMinimum);
    }
    if (decMaxValue < decMinValue) {
        return fail(std::string(kDecMaxBelowMin), DecimalMaximum);
    }
    // The whole parts are compared. For example, high "501" against decMax "500.0" gives 501 >
    // 500, so sensor 0's message appears; a sensor without a message passes on.
    if (rf && WholeNumber(t.high) > WholeNumber(t.decMax)) {
        const std::string_view limit = SetpointLimitMessage(sensor_, sinclairRange_);
        if (!limit.empty()) {
            return fail(std::string(limit), DecimalMaximum);
        }
    }
    if (auto f = CheckDecimalLimits(t, prompter_)) {
        return f;
    }

    // Each setpoint is mapped to a count over the typed range. The error message appends the
    // decimal value at count 0 or 255. For example, for a range of 0 to 100 over counts 0 to 255,
    // a setpoint of 120 maps to count 306, and the message ends with "+100.0".
    const TypedRange range{TextValue(t.decMin), TextValue(t.decMax), countMin, countMax};
    const struct {
        const std::string& text;
        std::string_view tooSmall;
        std::string_view tooLarge;
        Field field;
    } setpoints[] = {{t.low, kLowTooSmall, kLowTooLarge, LowSetpoint},
                     {t.high, kHighTooSmall, kHighTooLarge, HighSetpoint}};
    for (const auto& s : setpoints) {
        const std::int32_t count = CountOfDecimal(TextValue(s.text), range);
        if (count < 0) {
            return fail(std::string(s.tooSmall) + DecimalOfCountText(0, range), s.field);
        }
        if (count > 255 && !rf) {
            return fail(std::string(s.tooLarge) + DecimalOfCountText(255, range), s.field);
        }
    }
    if (auto f = CheckScaleCodeDigits(t, prompter_)) {
        return f;
    }
    // The record holds the ratio in three bytes: a wider one would be stored cut, and every
    // count read back through it would be wrong.
    if (working_.ratio > kMaxStoredRatio) {
        // The same text as the register calibration's message.
        return fail(std::string(ModbusCalibDialogBehaviour::kRatioOutOfRange), BinaryMaximum);
    }
    // The percentage is the one working_ holds after the recomputation in Ok.
    return CheckSetpointOrder(t, working_.hysteresisPercentage, prompter_);
}

EditorOutcome CalibDialogBehaviour::Ok() {
    // Clipped and converted from volts when that display is on, so the stored texts are always
    // counts.
    const std::int32_t countMin = countOf(Clipped(binMin));
    const std::int32_t countMax = countOf(Clipped(binMax));
    working_.binMinText = std::to_string(countMin);
    working_.binMaxText = std::to_string(countMax);
    working_.decMinText = Clipped(decMin);
    working_.decMaxText = Clipped(decMax);
    working_.lowSetpointText = Clipped(lowSetpoint);
    working_.highSetpointText = Clipped(highSetpoint);

    working_.hysteresisIndex = ClampHysteresisIndex(hysteresisIndex);
    // FromText must run before check, which reads the ratio it computes. PreviewResets fills the
    // reset read-outs, which stay shown even if a check fails.
    Analog::FromText(working_);
    Analog::PreviewResets(working_);
    lowReset = working_.lowResetText;
    highReset = working_.highResetText;

    if (auto failed = check(countMin, countMax)) {
        return *failed;
    }
    // After a field was focused, a passing Ok only reformats the texts from the stored values, so
    // the user sees what will be kept, and the dialog stays open. The next Ok without a new focus
    // closes it.
    if (recalculate_) {
        Analog::FromText(working_);
        Analog::ToText(working_);
        lowReset = working_.lowResetText;
        highReset = working_.highResetText;
        notice.clear();
        recalculate_ = false;
        return EditorOutcome::StayOpen();
    }
    // Marks the entry so CalibrationEnded recomputes it; the whole working copy replaces the
    // caller's entry.
    working_.changed = true;
    entry_ = working_;
    return EditorOutcome::Close();
}

}  // namespace vyl::points
