// The hardware dialog of one chassis: its five slots with their card types, the buttons that
// open a slot's card window, and OK / Cancel over a private copy of the whole hardware block.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "database/DataFiles.h"
#include "hardware/HardwarePoints.h"
#include "hardware/HardwareWinBehaviour.h"
#include "hardware/Ports.h"
#include "platform/Prompter.h"
#include "shell/Commands.h"
#include "shell/EditorOutcome.h"

namespace vyl::hardware {

inline constexpr std::size_t kChassisCount = 3;
inline constexpr std::size_t kSlotsPerChassis = 5;

class HardwareDialogBehaviour {
  public:
    static constexpr std::string_view kEmptySlot =
        "A card type has not been selected for this slot.";
    static constexpr std::string_view kCardTypeWarning =
        "Changing the card type will delete existing settings - Continue?";
    static constexpr std::string_view kAbandonQuery = "Do you want to abandon all changes?";
    static constexpr std::array<std::string_view, kChassisCount> kCaptions = {
        "MAIN CHASSIS", "EXPANDER 1", "EXPANDER 2"};

    // chassis is 0 (main), 1 or 2 (expanders); another throws std::out_of_range.
    HardwareDialogBehaviour(Workspace& ws, Prompter& prompter, std::size_t chassis,
                            CommandFlags* flags = nullptr);

    std::string_view Caption() const { return kCaptions[chassis_]; }
    std::size_t Chassis() const { return chassis_; }
    // "SLOT 1" to "SLOT 15".
    std::string RowLabel(std::size_t position) const;
    std::size_t SlotIndexOf(std::size_t position) const;
    // Only the main chassis has the processor card.
    bool HasProcessor() const { return chassis_ == 0; }
    // The card list entry (0 EMPTY to 5 RELAY OUTPUT) each row shows.
    std::size_t SlotChoice(std::size_t position) const { return shown_.at(position); }
    // The slot and processor buttons are disabled while a card window is open.
    bool ButtonsEnabled() const { return !openSlot_.has_value(); }
    // So is the card list of the slot whose window is open: that window hands its ports back
    // when it closes, which would put the old card's settings under a new card type.
    bool CardListEnabled(std::size_t position) const { return openSlot_ != SlotIndexOf(position); }

    // The user picked an entry of a row's card list. For a slot that holds a card this asks
    // first, naming the points the change removes; on No the row shows the current type again
    // and false is returned. Otherwise the slot gets the new card type and reset ports, and
    // the old card's points are noted: they go when OK is kept.
    bool ChangeCardType(std::size_t position, std::size_t choice);
    // Arrow keys on a closed card list only move it: the question waits for the entry the
    // user lands on, asked by CommitCardType() when the list is left or Enter is pressed there
    // (OK and a card window asks too). CommitCardType() returns as ChangeCardType() does, and
    // false when nothing was waiting.
    void BrowseCardType(std::size_t position, std::size_t choice);
    bool CommitCardType(std::size_t position);
    // Whether a row's list shows a card that has not been asked about yet.
    bool CardTypePending(std::size_t position) const;

    // The card window of a row, or of the processor card; null (after the error message)
    // for a row that shows EMPTY.
    std::unique_ptr<HardwareWinBehaviour> OpenCard(std::size_t position, PortDialogRunner& runner);
    std::unique_ptr<HardwareWinBehaviour> OpenProcessor(PortDialogRunner& runner);

    // Writes the copy back and removes the noted points. A card a row's list was moved to
    // is asked about first; its No keeps the dialog open on that list (the field id is the
    // row's position).
    EditorOutcome Ok();
    // Cancel, Esc or the close box: nothing is written and no point is removed.
    EditorOutcome Cancel();
    // How many points the last kept OK removed.
    std::size_t PointsRemoved() const { return pointsRemoved_; }
    // The points OK would remove.
    const PointRemovals& Removals() const { return removals_; }

    const HardwareCopy& Copy() const { return copy_; }

    // A card window closing hands back its slot's ports and, when it was saved, the points
    // its changes remove (null when cancelled).
    void CardWindowClosed(std::size_t slotIndex, const SlotPorts& ports,
                          const PointRemovals* removals);

    // The dialog's controls in Tab order: each row's card list and Summary button, the
    // processor button, OK.
    struct Focus {
        enum Kind { CardList, SlotButton, Processor, OkButton } kind = OkButton;
        std::size_t position = 0;
        friend bool operator==(const Focus&, const Focus&) = default;
    };
    // Where the keyboard goes when a card window has closed: back to the button that opened
    // it after Cancel; after Exit and Save on to the next field, so that Enter means OK: the
    // next row's card list, or OK after the last row and after the processor.
    Focus FocusAfterCardWindow() const;

  private:
    std::unique_ptr<HardwareWinBehaviour> open(std::uint8_t card, std::size_t slotIndex,
                                               PortDialogRunner& runner);
    bool differs() const;

    Workspace& ws_;
    Prompter& prompter_;
    std::size_t chassis_;
    CommandFlags* flags_;
    HardwareCopy copy_;
    // What each row's list shows; a card not asked about yet differs from the copy's.
    std::array<std::size_t, kSlotsPerChassis> choices_{};
    std::array<std::size_t, kSlotsPerChassis> shown_{};
    PointRemovals removals_;
    std::size_t pointsRemoved_ = 0;
    std::optional<std::size_t> openSlot_;
    // The last card window: its slot index and whether it was saved.
    std::optional<std::size_t> lastSlot_;
    bool lastSaved_ = false;
};

}  // namespace vyl::hardware
