/*
 * Runs one chassis's hardware dialog on a copy of the workspace image. Card-type lists edit the
 * copy, card windows open one at a time on a slot's ports and hand them back when they close, and
 * point removals are only noted until OK. choices_ holds each position's committed list entry and
 * shown_ the entry the list displays; they differ only while a browsed entry waits to be asked
 * about. OK commits waiting entries, writes the copy and applies the removals, while Cancel asks
 * before dropping edits.
 */
#include "hardware/HardwareDialogBehaviour.h"

#include <stdexcept>

namespace vyl::hardware {

HardwareDialogBehaviour::HardwareDialogBehaviour(Workspace& ws, Prompter& prompter,
                                                 std::size_t chassis, CommandFlags* flags)
    : ws_(ws), prompter_(prompter), chassis_(chassis), flags_(flags), copy_(ws.image) {
    if (chassis_ >= kChassisCount) {
        throw std::out_of_range("chassis index out of range");
    }
    // A stored code the list does not offer shows as entry 0 (EMPTY); shown_ starts equal to
    // choices_, so nothing is pending.
    for (std::size_t pos = 0; pos < kSlotsPerChassis; ++pos) {
        choices_[pos] = SlotChoiceOf(copy_.cardType(SlotIndexOf(pos)));
    }
    shown_ = choices_;
}

std::size_t HardwareDialogBehaviour::SlotIndexOf(std::size_t position) const {
    if (position >= kSlotsPerChassis) {
        throw std::out_of_range("slot position out of range");
    }
    // Slots are numbered chassis by chassis: position p of chassis c is slot c x kSlotsPerChassis
    // + p, shown 1-based by RowLabel.
    return chassis_ * kSlotsPerChassis + position;
}

std::string HardwareDialogBehaviour::RowLabel(std::size_t position) const {
    return "SLOT " + std::to_string(SlotIndexOf(position) + 1);
}

bool HardwareDialogBehaviour::ChangeCardType(std::size_t position, std::size_t choice) {
    const std::size_t slot = SlotIndexOf(position);
    // Resetting the shown entry first means each refusal below leaves the list on the committed
    // card.
    shown_[position] = choices_[position];
    if (choice >= kSlotChoiceCount || choice == choices_[position] || !CardListEnabled(position)) {
        return false;
    }
    std::vector<std::size_t> users;
    // An empty slot has no points to lose, so it changes unasked; otherwise the warning lists only
    // points not already noted, found in the workspace image.
    if (copy_.cardType(slot) != card::Empty) {
        users = removals_.NotNoted(PointsOnSlot(ws_.image, slot));
        const Message warning =
            RemovalWarning(kCardTypeWarning, ws_.image, users, RemovedFrom::Slot);
        if (prompter_.show(warning) != Answer::Yes) {
            return false;
        }
    }
    const std::uint8_t code = CardOfSlotChoice(choice);
    copy_.setCardType(slot, code);
    choices_[position] = shown_[position] = choice;
    // Points are noted only after Yes, and the slot's ports in the copy are reset for the new
    // code.
    removals_.Note(users);
    resetSlotPorts(copy_, slot, code);
    return true;
}

void HardwareDialogBehaviour::BrowseCardType(std::size_t position, std::size_t choice) {
    // Called only so that a bad position throws.
    SlotIndexOf(position);  // range check
    if (choice < kSlotChoiceCount && CardListEnabled(position)) {
        shown_[position] = choice;
    }
}

bool HardwareDialogBehaviour::CardTypePending(std::size_t position) const {
    return shown_.at(position) != choices_.at(position);
}

bool HardwareDialogBehaviour::CommitCardType(std::size_t position) {
    return CardTypePending(position) && ChangeCardType(position, shown_[position]);
}

std::unique_ptr<HardwareWinBehaviour> HardwareDialogBehaviour::OpenCard(std::size_t position,
                                                                        PortDialogRunner& runner) {
    const std::size_t slot = SlotIndexOf(position);
    // A waiting entry is asked about first; if it is declined, the committed entry decides what
    // opens.
    CommitCardType(position);
    if (choices_[position] == 0) {
        prompter_.show(errorBox(std::string(kEmptySlot)));
        return nullptr;
    }
    return open(CardOfSlotChoice(choices_[position]), slot, runner);
}

std::unique_ptr<HardwareWinBehaviour> HardwareDialogBehaviour::OpenProcessor(
    PortDialogRunner& runner) {
    if (!HasProcessor()) {
        return nullptr;
    }
    return open(card::Processor, kProcessorSlotIndex, runner);
}

std::unique_ptr<HardwareWinBehaviour> HardwareDialogBehaviour::open(std::uint8_t code,
                                                                    std::size_t slotIndex,
                                                                    PortDialogRunner& runner) {
    // Only one card window at a time; CardWindowClosed clears openSlot_.
    if (openSlot_) {
        return nullptr;
    }
    openSlot_ = slotIndex;
    return std::make_unique<HardwareWinBehaviour>(*this, ws_.image, prompter_, runner, code,
                                                  slotIndex, copy_.slotPorts(slotIndex), removals_,
                                                  flags_);
}

void HardwareDialogBehaviour::CardWindowClosed(std::size_t slotIndex, const SlotPorts& ports,
                                               const PointRemovals* removals) {
    // Ports come back even from an unsaved window; non-null removals replace the noted set and
    // mark the window as saved.
    copy_.setSlotPorts(slotIndex, ports);
    if (removals != nullptr) {
        removals_ = *removals;
    }
    openSlot_.reset();
    lastSlot_ = slotIndex;
    lastSaved_ = removals != nullptr;
}

HardwareDialogBehaviour::Focus HardwareDialogBehaviour::FocusAfterCardWindow() const {
    if (!lastSlot_) {
        return {Focus::CardList, 0};
    }
    const bool processor = *lastSlot_ == kProcessorSlotIndex;
    const std::size_t position = processor ? 0 : *lastSlot_ - chassis_ * kSlotsPerChassis;
    // After Cancel in a card window, focus returns to the button that opened it; after saving, it
    // moves to the next slot's list, e.g. position 2 goes to position 3, and the last slot or the
    // processor goes to OK.
    if (!lastSaved_) {
        return processor ? Focus{Focus::Processor, 0} : Focus{Focus::SlotButton, position};
    }
    if (!processor && position + 1 < kSlotsPerChassis) {
        return {Focus::CardList, position + 1};
    }
    return {Focus::OkButton, 0};
}

bool HardwareDialogBehaviour::differs() const {
    return copy_.portsDiffer(ws_.image) || copy_.cardTypesDiffer(ws_.image);
}

EditorOutcome HardwareDialogBehaviour::Ok() {
    for (std::size_t pos = 0; pos < kSlotsPerChassis; ++pos) {
        // A declined waiting entry keeps the dialog open, focused on that position, with nothing
        // written.
        if (CardTypePending(pos) && !CommitCardType(pos)) {
            return EditorOutcome::StayOpen(static_cast<int>(pos));
        }
    }
    if (differs()) {
        copy_.writeTo(ws_.image);
        ws_.dataChanged = true;
    }
    pointsRemoved_ = removals_.Count();
    // Removals are applied after the copy is written, so they act on the new image.
    if (pointsRemoved_ > 0) {
        removals_.ApplyTo(ws_.image);
        ws_.dataChanged = true;
    }
    return EditorOutcome::Close();
}

EditorOutcome HardwareDialogBehaviour::Cancel() {
    if (differs() || !removals_.Empty()) {
        const Message query{"Warning", std::string(kAbandonQuery), Icon::Exclamation,
                            Buttons::YesNo};
        if (prompter_.show(query) != Answer::Yes) {
            return EditorOutcome::StayOpen();
        }
    }
    // A card a list was only moved to is dropped unasked.
    shown_ = choices_;
    return EditorOutcome::Close();
}

}  // namespace vyl::hardware
