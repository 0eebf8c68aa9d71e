#include "hardware/HardwareDialogBehaviour.h"

#include <stdexcept>

#include "hardware/HardwarePoints.h"

namespace vyl::hardware {

HardwareDialogBehaviour::HardwareDialogBehaviour(Workspace& ws, Prompter& prompter,
                                                 std::size_t chassis, CommandFlags* flags)
    : ws_(ws), prompter_(prompter), chassis_(chassis), flags_(flags), copy_(ws.image) {
    if (chassis_ >= kChassisCount) {
        throw std::out_of_range("chassis index out of range");
    }
    for (std::size_t pos = 0; pos < kSlotsPerChassis; ++pos) {
        choices_[pos] = SlotChoiceOf(copy_.cardType(SlotIndexOf(pos)));
    }
}

std::size_t HardwareDialogBehaviour::SlotIndexOf(std::size_t position) const {
    if (position >= kSlotsPerChassis) {
        throw std::out_of_range("slot position out of range");
    }
    return chassis_ * kSlotsPerChassis + position;
}

std::string HardwareDialogBehaviour::RowLabel(std::size_t position) const {
    return "SLOT " + std::to_string(SlotIndexOf(position) + 1);
}

bool HardwareDialogBehaviour::ChangeCardType(std::size_t position, std::size_t choice) {
    const std::size_t slot = SlotIndexOf(position);
    if (choice >= kSlotChoiceCount || choice == choices_[position] || !CardListEnabled(position)) {
        return false;
    }
    const bool heldCard = copy_.cardType(slot) != card::Empty;
    if (heldCard) {
        const Message warning{"Warning", std::string(kCardTypeWarning), Icon::Exclamation,
                              Buttons::YesNo};
        if (prompter_.show(warning) != Answer::Yes) {
            return false;
        }
    }
    const std::uint8_t code = CardOfSlotChoice(choice);
    copy_.setCardType(slot, code);
    choices_[position] = choice;
    if (heldCard && ClearPoints(ws_.image, PointsOnSlot(ws_.image, slot))) {
        ws_.dataChanged = true;
    }
    resetSlotPorts(copy_, slot, code);
    return true;
}

std::unique_ptr<HardwareWinBehaviour> HardwareDialogBehaviour::OpenCard(std::size_t position,
                                                                        PortDialogRunner& runner) {
    const std::size_t slot = SlotIndexOf(position);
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
    if (openSlot_) {
        return nullptr;
    }
    openSlot_ = slotIndex;
    return std::make_unique<HardwareWinBehaviour>(*this, ws_, prompter_, runner, code, slotIndex,
                                                  copy_.slotPorts(slotIndex), flags_);
}

void HardwareDialogBehaviour::CardWindowClosed(std::size_t slotIndex, const SlotPorts& ports) {
    copy_.setSlotPorts(slotIndex, ports);
    openSlot_.reset();
}

bool HardwareDialogBehaviour::differs() const {
    return copy_.portsDiffer(ws_.image) || copy_.cardTypesDiffer(ws_.image);
}

EditorOutcome HardwareDialogBehaviour::Ok() {
    if (differs()) {
        copy_.writeTo(ws_.image);
        ws_.dataChanged = true;
    }
    return EditorOutcome::Close();
}

EditorOutcome HardwareDialogBehaviour::Cancel() {
    if (differs()) {
        const Message query{"Warning", std::string(kAbandonQuery), Icon::Exclamation,
                            Buttons::YesNo};
        if (prompter_.show(query) != Answer::Yes) {
            return EditorOutcome::StayOpen();
        }
    }
    return EditorOutcome::Close();
}

}  // namespace vyl::hardware
