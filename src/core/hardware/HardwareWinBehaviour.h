// The card window without a window: the lines of one card's ports, the selected line, Edit
// Line (the port dialog, reopened for a new type), and closing with Exit and Save or Cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/ConfigImage.h"
#include "hardware/CardDialogBehaviour.h"
#include "hardware/HardwareListing.h"
#include "hardware/HardwarePoints.h"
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
    // removals: the points the hardware dialog has noted so far.
    HardwareWinBehaviour(HardwareDialogBehaviour& owner, const ConfigImage& image,
                         Prompter& prompter, PortDialogRunner& runner, std::uint8_t card,
                         std::size_t slotIndex, const SlotPorts& ports,
                         const PointRemovals& removals, CommandFlags* flags);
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
    // The points this window's changes remove (with those noted before it opened); they go
    // to the hardware dialog with Exit and Save, and are dropped by Cancel.
    const PointRemovals& Removals() const { return removals_; }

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
    // Whether the window closed with Exit and Save.
    bool Saved() const { return saved_; }

  private:
    void close(bool saved);

    HardwareDialogBehaviour& owner_;
    const ConfigImage& image_;
    Prompter& prompter_;
    PortDialogRunner& runner_;
    std::uint8_t card_;
    std::size_t slotIndex_;
    CommandFlags* flags_;
    SlotPorts working_;
    SlotPorts backup_;
    PointRemovals removals_;
    std::size_t selected_ = 0;
    bool closed_ = false;
    bool saved_ = false;
};

}  // namespace vyl::hardware
