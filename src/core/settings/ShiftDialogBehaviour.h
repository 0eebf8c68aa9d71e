// The shift schedule and the shift change code, edited on the General editor's private copy
// of the general block: its changes reach the image only if the General editor is accepted.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"
#include "platform/Prompter.h"
#include "shell/EditorOutcome.h"

namespace vyl {

class ShiftDialogBehaviour {
  public:
    static constexpr std::string_view kCaption = "SHIFT CHANGE CONTROL";
    static constexpr int kMaxCodeDigits = 7;
    // Room for two more, so that a longer code is refused rather than cut.
    static constexpr int kCodeFieldMaxLength = 9;
    static constexpr std::string_view kTooManyDigits =
        "The Shift Change code has too may digits - maximum is 7";
    static constexpr std::string_view kInvalidDigit =
        "Invalid digit found in the Shift Change code, use 0-9, *, #, A, B, C and D only.";

    static constexpr std::array<std::string_view, 4> kShiftLabels = {"Shift 1", "Shift 2",
                                                                     "Shift 3", "Shift 4"};
    static constexpr std::array<std::string_view, 7> kDayLabels = {"MON", "TUE", "WED", "THU",
                                                                   "FRI", "SAT", "SUN"};
    static constexpr std::array<std::string_view, 4> kMinuteItems = {"00", "15", "30", "45"};
    static constexpr int kHourCount = 24;
    // The hour list's item text ("0" to "23").
    static std::string HourItem(int index) { return std::to_string(index); }

    enum Field : int { ShiftChangeCode };

    struct Shift {
        // List indexes; -1 when the stored byte has no item (then it is kept as stored).
        int hourIndex = 0;
        int minuteIndex = 0;
        // Monday first; all clear puts the shift in DTMF selection mode.
        std::array<bool, 7> days{};
    };

    // generalCopy is the General editor's private copy; it must outlive this object.
    ShiftDialogBehaviour(RecordRef generalCopy, Prompter& prompter);

    std::string shiftChangeCode;
    std::array<Shift, 4> shifts;

    EditorOutcome Ok();
    // Changes nothing and asks nothing.
    EditorOutcome Cancel() { return EditorOutcome::Close(); }

  private:
    RecordRef copy_;
    Prompter& prompter_;
};

// Packed BCD of the shift times.
int FromBcd(std::uint8_t bcd);
std::uint8_t ToBcd(int value);

}  // namespace vyl
