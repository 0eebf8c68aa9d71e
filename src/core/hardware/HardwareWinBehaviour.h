// The card window without a window: the lines of one card's ports, the selected line, Edit
// Line (the port dialog, reopened for a new type), and closing with Exit and Save or Cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/DataFiles.h"
#include "hardware/CardDialogBehaviour.h"
#include "hardware/HardwareListing.h"
#include "hardware/Ports.h"
#include "platform/Prompter.h"
#include "shell/Commands.h"
#include "shell/EditorOutcome.h"

namespace vyl::hardware {

class HardwareDialogBehaviour;

// Runs a port dialog modally: returns once the dialog has been closed through its Ok(),
// Cancel() or a confirmed ChangeType().
class PortDialogRunner {
  public:
    virtual ~PortDialogRunner() = default;
    virtual void run(CardDialogBehaviour& dialog) = 0;
};

enum class CardKey { Enter, Up, Down, PadMinus, PadPlus };

class HardwareWinBehaviour {
  public:
    static constexpr std::string_view kAbandonQuery = "Do you want to abandon all changes?";

    // Made by the hardware dialog (OpenCard, OpenProcessor).
    HardwareWinBehaviour(HardwareDialogBehaviour& owner, Workspace& ws, Prompter& prompter,
                         PortDialogRunner& runner, std::uint8_t card, std::size_t slotIndex,
                         const SlotPorts& ports, CommandFlags* flags);
    HardwareWinBehaviour(const HardwareWinBehaviour&) = delete;
    HardwareWinBehaviour& operator=(const HardwareWinBehaviour&) = delete;

    // "SLOT 7 - DIGITAL INPUT CARD"; " CPU CARD" for the processor.
    std::string Title() const;
    std::uint8_t Card() const { return card_; }
    std::size_t SlotIndex() const { return slotIndex_; }
    std::size_t PortCount() const { return hardware::PortCount(card_); }

    // The two header lines, then one line per listed port, each 120 characters with markers.
    std::vector<std::string> Lines() const { return CardWindowLines(card_, working_); }
    const SlotPorts& Working() const { return working_; }

    std::size_t Selected() const { return selected_; }
    // A click on a port line (port index); anything past the last port selects nothing.
    void SelectLine(std::size_t port);
    void HandleKey(CardKey key);
    // Opens the dialog of the selected port, again for each confirmed type change.
    void EditLine();

    EditorOutcome ExitAndSave();
    // Also the close box.
    EditorOutcome Cancel();
    bool Closed() const { return closed_; }

  private:
    void close();

    HardwareDialogBehaviour& owner_;
    Workspace& ws_;
    Prompter& prompter_;
    PortDialogRunner& runner_;
    std::uint8_t card_;
    std::size_t slotIndex_;
    CommandFlags* flags_;
    SlotPorts working_;
    SlotPorts backup_;
    std::size_t selected_ = 0;
    bool closed_ = false;
};

}  // namespace vyl::hardware
