/*
 * Runs the Modbus calibration dialog without its window: the six entry texts are edited against a
 * copy of the caller's AnalogEntry, and only an accepting OK writes that copy back. Ok drives
 * everything. It moves the texts and the signed flag into the copy and converts them with
 * ModbusAnalog::FromText, so the reset read-outs and the stored ratio are current. It then runs
 * check, which chains the shared calib checks with the 16-bit count limits of the signed or
 * unsigned range. Once a field has been focused, the first passing OK only recalculates and stays
 * open, and the next one closes and hands the copy back.
 */
#include "points/ModbusCalibDialogBehaviour.h"

#include <algorithm>

#include "points/CalibDialogBehaviour.h"

namespace vyl::points {

namespace {

// Limits a text to kEntryReadLength characters; texts from the entry and from the fields are both
// cut this way before use.
std::string Clipped(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), kEntryReadLength)));
}

// Counts beyond the 16-bit ranges stay beyond them for the checks.
constexpr std::int32_t kCountHold = 65537;

}  // namespace

// working_ starts as a full copy of the caller's entry; the sign checkbox is read from
// kSignedRangeBit of decimalCode, and the copy's isSigned is set to match.
ModbusCalibDialogBehaviour::ModbusCalibDialogBehaviour(AnalogEntry& entry, Prompter& prompter)
    : entry_(entry), working_(entry), prompter_(prompter) {
    binMin = Clipped(working_.binMinText);
    binMax = Clipped(working_.binMaxText);
    decMin = Clipped(working_.decMinText);
    decMax = Clipped(working_.decMaxText);
    lowSetpoint = Clipped(working_.lowSetpointText);
    highSetpoint = Clipped(working_.highSetpointText);
    hysteresisIndex = ClampHysteresisIndex(working_.hysteresisIndex);
    lowReset = working_.lowResetText;
    highReset = working_.highResetText;
    isSigned = (working_.decimalCode & kSignedRangeBit) != 0;
    working_.isSigned = isSigned;
}

void ModbusCalibDialogBehaviour::FieldFocused() {
    // Only the first focus sets the flag and the notice; later focuses change nothing until a
    // passing OK clears both.
    if (!recalculate_) {
        recalculate_ = true;
        notice = std::string(calib::kNotice);
    }
}

void ModbusCalibDialogBehaviour::setSignBit() {
    // Keeps isSigned and the sign bit of decimalCode in agreement; the other bits of decimalCode
    // are left as they are.
    working_.isSigned = isSigned;
    working_.decimalCode =
        static_cast<std::uint8_t>(isSigned ? (working_.decimalCode | kSignedRangeBit)
                                           : (working_.decimalCode & ~kSignedRangeBit));
}

std::optional<EditorOutcome> ModbusCalibDialogBehaviour::check() {
    using namespace calib;
    // Clipped the same way Ok stores them, so the checks judge exactly the texts that would be
    // saved.
    const TypedTexts t{Clipped(binMin), Clipped(binMax),      Clipped(decMin),
                       Clipped(decMax), Clipped(lowSetpoint), Clipped(highSetpoint)};
    // Shows the message and keeps the dialog open with the focus on the named field.
    auto fail = [this](std::string text, Field field) {
        prompter_.show(errorBox(std::move(text)));
        return std::optional<EditorOutcome>(EditorOutcome::StayOpen(field));
    };

    if (auto f = CheckNumbers(t, prompter_)) {
        return f;
    }
    const std::int32_t countMin = WholeNumber(t.binMin);
    const std::int32_t countMax = WholeNumber(t.binMax);
    // Order and equality of the counts are settled before the ratio, so its divisor is always
    // positive.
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
    // The count span is taken in 64 bits so a wide span cannot overflow; decimals 0 to 100 over
    // counts 0 to 65535 give 100 * 65536 / 65535, about 100.0015, truncated to 100.
    const float ratio = (decMaxValue - decMinValue) * 65536.0f /
                        static_cast<float>(std::int64_t{countMax} - countMin);
    if (TruncateToInt32(ratio) > kMaxRatio) {
        return fail(std::string(kRatioOutOfRange), BinaryMaximum);
    }
    // Compares the lengths of the two whole numbers as decimal text, so a minus sign counts like a
    // digit: -5 is as long as 10.
    if (std::to_string(WholeNumber(t.high)).size() > std::to_string(WholeNumber(t.decMax)).size()) {
        return fail(std::string(kHighMoreDigitsThanMax), HighSetpoint);
    }
    // Unsigned counts must lie in 0 to 65535 and signed ones in -32768 to 32767; each maximum is
    // tested before its minimum.
    if (!isSigned) {
        if (countMax > 65535) {
            return fail(std::string(kBinMaxAbove65535), BinaryMaximum);
        }
        if (countMax < 0) {
            return fail(std::string(kBinMaxTooSmall0), BinaryMaximum);
        }
        if (countMin > 65535) {
            return fail(std::string(kBinMinAbove65535), BinaryMinimum);
        }
        if (countMin < 0) {
            return fail(std::string(kBinMinTooSmall0), BinaryMinimum);
        }
    } else {
        if (countMax > 32767) {
            return fail(std::string(kBinMaxAbove32767), BinaryMaximum);
        }
        if (countMax < -32768) {
            return fail(std::string(kBinMaxBelow32768), BinaryMaximum);
        }
        if (countMin > 32767) {
            return fail(std::string(kBinMinAbove32767), BinaryMinimum);
        }
        if (countMin < -32768) {
            return fail(std::string(kBinMinBelow32768), BinaryMinimum);
        }
    }
    // A decimal range running backwards passes the ratio test with a negative ratio and is caught
    // here.
    if (decMaxValue < decMinValue) {
        return fail(std::string(kDecMaxBelowMin), DecimalMaximum);
    }
    if (auto f = CheckDecimalLimits(t, prompter_)) {
        return f;
    }

    const TypedRange range{TextValue(t.decMin), TextValue(t.decMax), countMin, countMax};
    const std::int32_t lowest = isSigned ? -32768 : 0;
    const std::int32_t highest = isSigned ? 32767 : 65535;
    // The messages name the counts 0 and 65535, or -32767 and 32767.
    const std::int32_t lowestShown = isSigned ? -32767 : 0;
    const struct {
        const std::string& text;
        std::string_view tooSmall;
        std::string_view tooLarge;
        Field field;
    } setpoints[] = {{t.low, kLowTooSmall, kLowTooLarge, LowSetpoint},
                     {t.high, kHighTooSmall, kHighTooLarge, HighSetpoint}};
    for (const auto& s : setpoints) {
        // The setpoint becomes a count on the typed range, clamped just past both ranges so that a
        // far-off value still fails the bounds tests below.
        const std::int32_t count =
            std::clamp(CountOfDecimal(TextValue(s.text), range), -kCountHold, kCountHold);
        if (count < lowest) {
            return fail(std::string(s.tooSmall) + DecimalOfCountText(lowestShown, range), s.field);
        }
        if (count > highest) {
            return fail(std::string(s.tooLarge) + DecimalOfCountText(highest, range), s.field);
        }
    }
    if (auto f = CheckScaleCodeDigits(t, prompter_)) {
        return f;
    }
    // The typed ratio is within its limit, but the stored one is scaled by the decimal places
    // and must still fit the record's three bytes.
    if (working_.ratio > CalibDialogBehaviour::kMaxStoredRatio) {
        return fail(std::string(kRatioOutOfRange), BinaryMaximum);
    }
    // check relies on Ok having converted the texts first: working_.ratio above and the hysteresis
    // percentage here come from the copy, not from the fields.
    return CheckSetpointOrder(t, working_.hysteresisPercentage, prompter_);
}

EditorOutcome ModbusCalibDialogBehaviour::Ok() {
    // The read-outs go in with the texts, and FromText and PreviewResets then refresh them, so the
    // user sees the new resets even when a check fails.
    working_.lowResetText = lowReset;
    working_.highResetText = highReset;
    working_.binMinText = Clipped(binMin);
    working_.binMaxText = Clipped(binMax);
    working_.decMinText = Clipped(decMin);
    working_.decMaxText = Clipped(decMax);
    working_.lowSetpointText = Clipped(lowSetpoint);
    working_.highSetpointText = Clipped(highSetpoint);
    setSignBit();

    working_.hysteresisIndex = ClampHysteresisIndex(hysteresisIndex);
    ModbusAnalog::FromText(working_);
    ModbusAnalog::PreviewResets(working_);
    lowReset = working_.lowResetText;
    highReset = working_.highResetText;

    if (auto failed = check()) {
        return *failed;
    }
    // With a field focused since the last passing OK, this OK rewrites the copy's texts through
    // ToText, updates the read-outs, clears the notice and stays open, so a second OK is needed to
    // close.
    if (recalculate_) {
        ModbusAnalog::FromText(working_);
        ModbusAnalog::ToText(working_);
        lowReset = working_.lowResetText;
        highReset = working_.highResetText;
        notice.clear();
        recalculate_ = false;
        return EditorOutcome::StayOpen();
    }
    // changed marks the entry for the analog point dialog; the sign bit is applied again so that
    // the copy handed back follows isSigned.
    working_.changed = true;
    setSignBit();
    entry_ = working_;
    return EditorOutcome::Close();
}

}  // namespace vyl::points
