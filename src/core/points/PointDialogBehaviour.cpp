/*
 * Copies one point record into a fixed private array and reads the shared fields from it. Subclass
 * Ok methods run checkName, then the write helpers into the copy, then accept, which alone touches
 * the working record; Cancel and endForReassign only set the result and close.
 */
#include "points/PointDialogBehaviour.h"

#include <algorithm>
#include <stdexcept>

#include "points/PointTexts.h"
#include "settings/FieldText.h"

namespace vyl::points {

PointDialogBehaviour::PointDialogBehaviour(RecordRef point, const ConfigImage& image,
                                           Prompter& prompter, std::size_t pointIndex)
    : target_(point), image_(image), prompter_(prompter), pointIndex_(pointIndex) {
    if (pointIndex >= kPointCount) {
        throw std::out_of_range("point index " + std::to_string(pointIndex) + " out of range");
    }
    // Checked before the copy so a record of another size can never overrun the fixed array.
    if (point.bytes().size() != copy_.size()) {
        throw std::out_of_range("point record of the wrong size");
    }
    std::copy(point.bytes().begin(), point.bytes().end(), copy_.begin());

    const auto rec = privateCopy();
    // The name up to a NUL (a reset record holds 16 of them), without its padding.
    std::string stored = rec.get(point::name);
    // find gives npos when there is no NUL, and substr then keeps the whole field.
    stored = stored.substr(0, stored.find('\0'));
    name = TrimTrailingSpaces(stored);
    enabled = rec.get(point::disabled) == 0;
    group = GroupIndexOfMask(rec.get(point::groupMask));
}

EditorOutcome PointDialogBehaviour::Cancel() {
    result_ = PointDialogResult::Abandoned;
    return EditorOutcome::Close();
}

EditorOutcome PointDialogBehaviour::refuse(std::string_view text, int field) {
    prompter_.show(errorBox(std::string(text)));
    return EditorOutcome::StayOpen(field);
}

std::optional<EditorOutcome> PointDialogBehaviour::checkName() {
    // Measured in bytes of the std::string, so a multi-byte character counts more than once.
    if (name.size() > kNameMaxLength) {
        return refuse(kNameTooLong, Name);
    }
    return std::nullopt;
}

void PointDialogBehaviour::writeEnabled() {
    copyRef().set(point::disabled, enabled ? 0 : 1);
}

void PointDialogBehaviour::writeName() {
    copyRef().set(point::name, name);
}

void PointDialogBehaviour::writeGroup() {
    // A group outside the list (only possible without a widget) keeps the stored mask.
    if (group >= 0 && group < static_cast<int>(kGroupItems.size())) {
        // Group 3 becomes mask 0x08: one bit per group.
        copyRef().set(point::groupMask, static_cast<std::uint8_t>(1u << group));
    }
}

EditorOutcome PointDialogBehaviour::accept() {
    auto out = target_.bytes();
    std::copy(copy_.begin(), copy_.end(), out.begin());
    result_ = PointDialogResult::Accepted;
    return EditorOutcome::Close();
}

EditorOutcome PointDialogBehaviour::endForReassign() {
    // The private copy is dropped; only what the subclass already wrote to target() survives.
    result_ = PointDialogResult::Reassign;
    return EditorOutcome::Close();
}

}  // namespace vyl::points
