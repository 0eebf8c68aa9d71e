/*
 * Decodes the shift change code and each shift entry of the General editor's copy into the public
 * fields. An entry holds a BCD hour, a BCD minute in 15-minute steps and a day mask. Ok validates
 * the code and writes everything back into that same copy, and Cancel leaves it alone.
 */
#include "settings/ShiftDialogBehaviour.h"

#include "directories/DigitCoding.h"

namespace vyl {

namespace {

// Returns a view into the copy's Shifts bytes, so writes through it change the copy. Entry 2
// starts at 2 * kShiftEntrySize.
std::span<std::uint8_t> entryOf(RecordRef copy, std::size_t shift) {
    return copy.get(general::Shifts)
        .subspan(shift * general::kShiftEntrySize, general::kShiftEntrySize);
}

int indexOrNone(int index, int count) {
    return index >= 0 && index < count ? index : -1;
}

}  // namespace

// For example 0x23 gives 2*10+3 = 23. A nibble above 9 is not refused: 0x1F gives 25, which as an
// hour is outside 0 to 23 and becomes -1.
int FromBcd(std::uint8_t bcd) {
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

// For example 45 gives (4<<4)|5 = 0x45. Callers pass only hours below 24 and minutes up to 45.
std::uint8_t ToBcd(int value) {
    return static_cast<std::uint8_t>(((value / 10) << 4) | (value % 10));
}

ShiftDialogBehaviour::ShiftDialogBehaviour(RecordRef generalCopy, Prompter& prompter)
    : copy_(generalCopy), prompter_(prompter) {
    shiftChangeCode = DecodeDigits(copy_.get(general::ShiftChangeCode));
    for (std::size_t s = 0; s < shifts.size(); ++s) {
        auto entry = entryOf(copy_, s);
        auto& shift = shifts[s];
        shift.hourIndex = indexOrNone(FromBcd(entry[general::kShiftHourBcd]), kHourCount);
        // The minute is floored to its quarter: BCD 0x30 gives index 2, but 0x20 gives 20/15 = 1.
        // Ok then stores that shift's minute as 15.
        shift.minuteIndex = indexOrNone(FromBcd(entry[general::kShiftMinuteBcd]) / 15,
                                        static_cast<int>(kMinuteItems.size()));
        for (std::size_t d = 0; d < shift.days.size(); ++d) {
            // Bit d of the mask is day d, with Monday at bit 0.
            shift.days[d] = (entry[general::kShiftDayMask] >> d) & 1;
        }
    }
}

EditorOutcome ShiftDialogBehaviour::Ok() {
    // Length is tested before characters, so an over-long code is reported as too long even when
    // it also holds invalid keys.
    if (shiftChangeCode.size() > kMaxCodeDigits) {
        prompter_.show(errorBox(std::string(kTooManyDigits)));
        return EditorOutcome::StayOpen(ShiftChangeCode);
    }
    if (!IsDialKeyText(shiftChangeCode)) {
        prompter_.show(errorBox(std::string(kInvalidDigit)));
        return EditorOutcome::StayOpen(ShiftChangeCode);
    }
    copy_.set(general::ShiftChangeCode, EncodeDigits(shiftChangeCode));
    for (std::size_t s = 0; s < shifts.size(); ++s) {
        auto entry = entryOf(copy_, s);
        const auto& shift = shifts[s];
        std::uint8_t mask = 0;
        for (std::size_t d = 0; d < shift.days.size(); ++d) {
            if (shift.days[d]) {
                mask = static_cast<std::uint8_t>(mask | (1u << d));
            }
        }
        // The day mask is always rewritten, while an hour or minute at -1 keeps its stored byte.
        entry[general::kShiftDayMask] = mask;
        if (shift.hourIndex >= 0 && shift.hourIndex < kHourCount) {
            entry[general::kShiftHourBcd] = ToBcd(shift.hourIndex);
        }
        if (shift.minuteIndex >= 0 && shift.minuteIndex < static_cast<int>(kMinuteItems.size())) {
            entry[general::kShiftMinuteBcd] = ToBcd(shift.minuteIndex * 15);
        }
    }
    return EditorOutcome::Close();
}

}  // namespace vyl
