// The group editor: one of the eight group records, edited on a private copy that replaces
// the record only when the editor is accepted.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "database/DataFiles.h"
#include "platform/Prompter.h"
#include "shell/EditorOutcome.h"

namespace vyl {

class GroupDialogBehaviour {
  public:
    static constexpr std::string_view kDiscardSubject = "Group";

    static constexpr int kGroupNameMaxLength = 16;
    static constexpr int kCodeMaxLength = 7;
    static constexpr int kTimerMaxLength = 3;
    static constexpr int kShortCyclesMaxLength = 1;

    static constexpr std::string_view kGroupNameTruncated =
        "The Group Name had more than the 16 allowable characters, it has been truncated.";
    static constexpr std::string_view kAckTooLong = "Ack code has too many digits - maximum is 7.";
    static constexpr std::string_view kAckInvalid =
        "Invalid digit found in the Ack code, use 0-9, *, #, A, B, C and D only.";
    static constexpr std::string_view kInterrogateTooLong =
        "Interrogate code has too many digits - maximum is 7.";
    static constexpr std::string_view kInterrogateInvalid =
        "Invalid digit found in the Interrogate code, use 0-9, *, #, A, B, C and D only.";
    static constexpr std::string_view kCodesEqual =
        "Acknowledge and Interrogate codes must be different.";
    static constexpr std::string_view kShortCyclesNotNumber = "Short Cycles is not a valid number.";
    static constexpr std::string_view kShortCyclesTooLarge =
        "Short Cycles is too large, maximum is 9.";
    static constexpr std::string_view kShortTimerNotNumber = "Short Timer is not a valid number.";
    static constexpr std::string_view kShortTimerTooLarge =
        "Short Timer is too large, maximum is 255.";
    static constexpr std::string_view kLongTimerNotNumber = "Long Timer is not a valid number.";
    static constexpr std::string_view kLongTimerTooLarge =
        "Long Timer is too large, maximum is 255.";

    static constexpr std::array<std::string_view, 4> kShiftLabels = {"Shift 1", "Shift 2",
                                                                     "Shift 3", "Shift 4"};
    static constexpr std::array<std::string_view, 6> kDirectoryLabels = {"DIR A", "DIR B", "DIR C",
                                                                         "DIR D", "DIR E", "DIR F"};

    enum Field : int { GroupName, AckCode, InterrogateCode, ShortTimer, ShortCycles, LongTimer };

    // groupIndex is 0 to 7; another index throws std::out_of_range.
    GroupDialogBehaviour(Workspace& ws, Prompter& prompter, std::size_t groupIndex);

    // "GROUP 1" to "GROUP 8".
    std::string Caption() const { return "GROUP " + std::to_string(groupIndex_ + 1); }

    std::string groupName;
    // Set by a view that had to cut what was typed or pasted into the name to its 16
    // characters; OK then says so as it would of a longer name.
    bool groupNameCut = false;
    std::string ackCode;
    std::string interrogateCode;
    bool groupEnabled = false;
    bool autoAck = false;
    bool ackRequest = false;
    std::string shortTimer;
    std::string shortCycles;
    std::string longTimer;
    // The directory button checked per shift, 0 to 5 for "DIR A" to "DIR F"; -1 when none is
    // (then the stored byte is kept).
    std::array<int, 4> shiftDirectory{};

    EditorOutcome Ok();
    // Cancel or the close box.
    EditorOutcome Cancel();

    ConstRecordRef privateCopy() const {
        return ConstRecordRef(std::span<const std::uint8_t>(copy_));
    }

  private:
    RecordRef copyRef() { return RecordRef(std::span<std::uint8_t>(copy_)); }
    void readFields();
    std::optional<EditorOutcome> check();
    // A timer or cycle count changed to a value that loading replaces (0): asks whether to
    // store it anyway, naming what it becomes.
    std::optional<EditorOutcome> confirmLoadChanges();

    Workspace& ws_;
    Prompter& prompter_;
    std::size_t groupIndex_;
    std::array<std::uint8_t, group::kRecordSize> copy_{};
};

}  // namespace vyl
