// What every point dialog shares: the name, the enabled state and the alarm group of one
// point, edited on a private copy of the points window's working record. The copy replaces
// that record when the dialog is accepted; Cancel writes nothing and asks nothing (the points
// window asks about its edits as a whole).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"
#include "platform/Prompter.h"
#include "shell/EditorOutcome.h"

namespace vyl::points {

// How a point dialog ended, for the points window.
enum class PointDialogResult {
    Open,
    Accepted,
    Abandoned,
    // The dialog changed the kind of the point (Celsius and Fahrenheit, forward and reflected
    // power) in the working record; the points window applies that kind's defaults and opens
    // the dialog again.
    Reassign,
};

class PointDialogBehaviour {
  public:
    static constexpr int kNameMaxLength = 16;
    static constexpr std::string_view kNameTooLong =
        "Name is too long - Maximum length is 16 characters.";

    // Field ids for the focus after a refusal; subclasses number theirs from kFirstOwnField.
    enum Field : int { Name, DtmfTag, kFirstOwnField };

    virtual ~PointDialogBehaviour() = default;
    PointDialogBehaviour(const PointDialogBehaviour&) = delete;
    PointDialogBehaviour& operator=(const PointDialogBehaviour&) = delete;

    const std::string& Caption() const { return caption_; }
    std::size_t pointIndex() const { return pointIndex_; }
    std::uint8_t pointType() const { return privateCopy().get(point::pointType); }

    // The name without its padding, as the 16-character field shows it.
    std::string name;
    bool enabled = false;
    // Index 0-7 into kGroupItems ("1" to "8").
    int group = 0;

    virtual EditorOutcome Ok() = 0;
    // Closes without writing anything.
    virtual EditorOutcome Cancel();

    PointDialogResult result() const { return result_; }
    ConstRecordRef privateCopy() const {
        return ConstRecordRef(std::span<const std::uint8_t>(copy_));
    }

  protected:
    // point is the points window's working record and must outlive this object; image gives
    // the hardware set-up and the general settings. pointIndex is 0-239; another index throws
    // std::out_of_range.
    PointDialogBehaviour(RecordRef point, const ConfigImage& image, Prompter& prompter,
                         std::size_t pointIndex);

    RecordRef copyRef() { return RecordRef(std::span<std::uint8_t>(copy_)); }
    // The points window's working record, for a change that acts on it at once.
    RecordRef target() { return target_; }
    const ConfigImage& image() const { return image_; }
    Prompter& prompter() { return prompter_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }

    // Shows the refusal titled "Error" and keeps the dialog open on the field.
    EditorOutcome refuse(std::string_view text, int field);
    // The name check; the refusal when the name is too long.
    std::optional<EditorOutcome> checkName();
    // The enabled state, the padded name and the group's single bit into the copy.
    void writeEnabled();
    void writeName();
    void writeGroup();
    // Copies the private copy to the working record and closes as accepted.
    EditorOutcome accept();
    // Closes with the kind changed; what changed has already been written to target().
    EditorOutcome endForReassign();

  private:
    RecordRef target_;
    const ConfigImage& image_;
    Prompter& prompter_;
    std::size_t pointIndex_;
    std::array<std::uint8_t, point::kRecordSize> copy_{};
    std::string caption_;
    PointDialogResult result_ = PointDialogResult::Open;
};

}  // namespace vyl::points
