// The General editor: the unit-wide settings of the general block. It works on a private copy
// of the whole block, which the Shifts and Data Port editors change too; the copy replaces the
// block only when the editor is accepted.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/DataFiles.h"
#include "platform/Prompter.h"
#include "settings/PLCDialogBehaviour.h"
#include "settings/ShiftDialogBehaviour.h"
#include "shell/EditorOutcome.h"

namespace vyl {

class GeneralDialogBehaviour {
  public:
    static constexpr std::string_view kCaption = "GENERAL";
    static constexpr std::string_view kDiscardSubject = "General";
    // The name of the step an OK makes.
    static constexpr std::string_view kStepName = "General";

    // What each edit field accepts.
    static constexpr int kSiteNameMaxLength = 16;
    static constexpr int kTempAckTimeMaxLength = 7;
    static constexpr int kAccessCodeMaxLength = 7;
    static constexpr int kControlCodeMaxLength = 7;
    static constexpr int kRadioWarmupMaxLength = 6;
    static constexpr std::size_t kTapPasswordMaxLength = 11;

    static constexpr std::string_view kSiteNameTruncated =
        "The Site Name had more than the 16 allowable characters, it has been truncated.";
    static constexpr std::string_view kTempAckTooLarge =
        "Temporary Acknowledge Time cannot be greater than 255 minutes.";
    static constexpr std::string_view kTempAckTooSmall =
        "Temporary Acknowledge Time cannot be zero or less.";
    static constexpr std::string_view kTempAckNotNumber =
        "Temporary Acknowledge Time is not a valid number.";
    static constexpr std::string_view kAccessCodeTooLong =
        "The Access Code has too may digits - maximum is 7";
    static constexpr std::string_view kAccessCodeInvalid =
        "Invalid digit found in the Access Code, use 0-9, *, #, A, B, C and D only.";
    static constexpr std::string_view kWarmupNotNumber = "Radio Warmup Time is not a valid number.";
    static constexpr std::string_view kWarmupTooLarge =
        "Radio Warmup Time cannot be greater than 6375 msec.";
    static constexpr std::string_view kWarmupTooSmall =
        "Radio Warmup Time cannot be less than 25 msec.";
    static constexpr std::string_view kControlCodeTooLong =
        "The Control Code has too may digits - it must be 3 digits";
    static constexpr std::string_view kControlCodeEmpty =
        "The Control Code is empty - do you want the default value '574' to be used?";
    static constexpr std::string_view kControlCodeTooShort =
        "The Control Code does not have enough digits - it must be 3 digits";
    static constexpr std::string_view kControlCodeInvalid =
        "Invalid digit found in the Control code, use 0-9, *, #, A, B, C and D only.";
    static constexpr std::string_view kTapPasswordTooLong =
        "The TAP Password is too long, the maximum is 11 characters.";
    static constexpr std::string_view kDefaultControlCode = "574";
    // The warm-up is kept in steps of 25 ms: said in the field's tip, and on OK of a value
    // between steps, with the value it is stored as.
    static constexpr std::string_view kWarmupStepsTip =
        "Radio Warmup Time is kept in 25 msec steps: a value between two steps is stored as the "
        "lower one.";
    static std::string WarmupNotAStep(std::uint32_t typedMs);

    static constexpr std::array<std::string_view, 3> kSecurityLabels = {"Level 1", "Level 2",
                                                                        "Level 3"};
    static constexpr std::array<std::string_view, 9> kRingsItems = {"1", "2", "3", "4",    "5",
                                                                    "6", "7", "8", "Never"};
    static constexpr int kNeverIndex = 8;
    static constexpr std::array<std::string_view, 6> kBaudItems = PLCDialogBehaviour::kBaudItems;
    static constexpr int kWarmupStepMs = 25;

    enum Field : int { SiteName, TempAckTime, AccessCode, RadioWarmup, ControlCode, TapPassword };

    GeneralDialogBehaviour(Workspace& ws, Prompter& prompter);
    // The sub-editors keep a view of the private copy.
    GeneralDialogBehaviour(const GeneralDialogBehaviour&) = delete;
    GeneralDialogBehaviour& operator=(const GeneralDialogBehaviour&) = delete;

    // The controls. Radio groups and lists hold -1 when the stored value has no button or
    // item; the stored value is then kept.
    std::string siteName;
    // Set by a view that had to cut what was typed or pasted into the name to its 16
    // characters; OK then says so as it would of a longer name.
    bool siteNameCut = false;
    std::string tempAckTime;
    int securityLevel = 0;
    std::string accessCode;
    bool busyHigh = false;
    std::string radioWarmup;
    int ringsIndex = 0;
    bool dialToneDetect = false;
    bool toneDialling = true;
    bool printerEnabled = false;
    int printerBaudIndex = 0;
    std::string controlCode;
    std::string tapPassword;
    bool announceNewOnly = false;

    EditorOutcome Ok();
    // Cancel or the close box.
    EditorOutcome Cancel();

    // The "Shifts" and "Data Port" editors, on the private copy.
    ShiftDialogBehaviour Shifts() { return ShiftDialogBehaviour(copyRef(), prompter_); }
    PLCDialogBehaviour DataPort() { return PLCDialogBehaviour(copyRef(), prompter_); }

    ConstRecordRef privateCopy() const {
        return ConstRecordRef(std::span<const std::uint8_t>(copy_));
    }

  private:
    RecordRef copyRef() { return RecordRef(std::span<std::uint8_t>(copy_)); }
    void readFields();
    // Runs the checks in order; returns the outcome of the first failure, or nothing.
    std::optional<EditorOutcome> check();
    // What OK says of values it stores other than as typed: a warm-up between steps, and a
    // TAP password that loading replaces (asked: No keeps the dialog open on it).
    std::optional<EditorOutcome> confirmStoredValues();

    Workspace& ws_;
    Prompter& prompter_;
    std::array<std::uint8_t, general::kRecordSize> copy_{};
};

}  // namespace vyl
