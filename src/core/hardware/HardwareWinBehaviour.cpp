/*
 * One card's port editor. It edits a working copy of the slot's ports against a backup taken after
 * repair, opens a port dialog for the selected line, and on closing reports the ports, and the
 * point removals if saved, to the owning hardware dialog exactly once.
 */
#include "hardware/HardwareWinBehaviour.h"

#include "hardware/HardwareDialogBehaviour.h"

namespace vyl::hardware {

HardwareWinBehaviour::HardwareWinBehaviour(HardwareDialogBehaviour& owner, const ConfigImage& image,
                                           Prompter& prompter, PortDialogRunner& runner,
                                           std::uint8_t card, std::size_t slotIndex,
                                           const SlotPorts& ports, const PointRemovals& removals,
                                           CommandFlags* flags)
    : owner_(owner),
      image_(image),
      prompter_(prompter),
      runner_(runner),
      card_(card),
      slotIndex_(slotIndex),
      flags_(flags),
      working_(ports),
      removals_(removals) {
    // Output type bits of 2 or 3 list as a standard output and are cleared; that repair is
    // not an edit of the user's, so the backup holds it too.
    ClearInvalidOutputTypes(card_, working_);
    backup_ = working_;
}

std::string HardwareWinBehaviour::Title() const {
    if (card_ == card::Processor) {
        // The processor title carries no slot number.
        return std::string(CardTitleSuffix(card_));
    }
    return "SLOT " + std::to_string(slotIndex_ + 1) + std::string(CardTitleSuffix(card_));
}

void HardwareWinBehaviour::SelectLine(std::size_t port) {
    if (port < PortCount()) {
        selected_ = port;
    }
}

void HardwareWinBehaviour::HandleKey(CardKey key) {
    switch (key) {
        case CardKey::Enter:
            EditLine();
            break;
        case CardKey::Up:
        case CardKey::PadMinus:
            if (selected_ > 0) {
                --selected_;
            }
            break;
        case CardKey::Down:
        case CardKey::PadPlus:
            if (selected_ + 1 < PortCount()) {
                ++selected_;
            }
            break;
    }
}

void HardwareWinBehaviour::EditLine() {
    const std::size_t port = selected_;
    // A closed window, or a selection past the last port, opens nothing.
    if (closed_ || port >= PortCount()) {
        return;
    }
    // An RF card's VSWR line opens only when VswrInputsAlike accepts its reading.
    if (card_ == card::RfInput && port >= kRfPowerInputs &&
        !VswrInputsAlike(working_, port - kRfPowerInputs)) {
        return;
    }
    const PortContext context{image_, removals_, prompter_, card_, slotIndex_, port, flags_};
    // A confirmed type change asks for a new dialog for the same port, since the new type may need
    // a different one. The loop ends when the factory returns null or the type was not changed.
    for (;;) {
        auto dialog = MakeCardDialog(context, working_[port]);
        if (!dialog) {
            return;
        }
        runner_.run(*dialog);
        if (!dialog->TypeChanged()) {
            return;
        }
    }
}

EditorOutcome HardwareWinBehaviour::ExitAndSave() {
    close(true);
    return EditorOutcome::Close();
}

EditorOutcome HardwareWinBehaviour::Cancel() {
    // With no change since opening, Cancel closes without asking; answering No keeps the window
    // open with its edits.
    if (working_ != backup_) {
        const Message query{"Warning", std::string(kAbandonQuery), Icon::Exclamation,
                            Buttons::YesNo};
        if (prompter_.show(query) != Answer::Yes) {
            return EditorOutcome::StayOpen();
        }
        working_ = backup_;
    }
    close(false);
    return EditorOutcome::Close();
}

void HardwareWinBehaviour::close(bool saved) {
    // The guard makes only the first close reach the owner. Cancel passes null, so the removals
    // noted in this window are dropped.
    if (!closed_) {
        closed_ = true;
        saved_ = saved;
        owner_.CardWindowClosed(slotIndex_, working_, saved ? &removals_ : nullptr);
    }
}

}  // namespace vyl::hardware
