// "CARD SELECTION" and "PORT SELECTION": the two lists with which a point is attached to a
// source, without their windows. Each works on a copy of the point's record that the points
// window hands it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"
#include "platform/Prompter.h"
#include "points/PointsListing.h"
#include "shell/EditorOutcome.h"

namespace vyl::points {

class SelectCardDialogBehaviour {
  public:
    static constexpr std::string_view kTitle = "CARD SELECTION";

    // copy: the record being attached; image: the card types.
    SelectCardDialogBehaviour(RecordRef copy, const ConfigImage& image);

    // "CPU", a "Slot n   Name" entry per fitted slot 1-15, "Modbus Register", "None".
    const std::vector<std::string>& Items() const { return items_; }
    // The chosen entry. It opens on the point's own card; a point without one (or whose card
    // is gone) opens on the first fitted slot, or "CPU" when no slot holds a card, so that a
    // Return does not detach the point or pick what it did not have.
    int selection = 0;

    // Writes the choice into the copy: "None" detaches it; any other entry sets its slot.
    EditorOutcome Ok();
    EditorOutcome Cancel();

    // After OK: whether a card was chosen (rather than "None"), and its kind.
    bool cardChosen() const { return cardChosen_; }
    std::uint8_t card() const { return card_; }
    bool closed() const { return closed_; }

  private:
    RecordRef copy_;
    const ConfigImage& image_;
    std::vector<std::string> items_;
    // The slot number of each entry (16 for CPU, 33 for registers, 0 for None).
    std::vector<std::uint8_t> slots_;
    bool cardChosen_ = false;
    std::uint8_t card_ = 0;
    bool closed_ = false;
};

// Who else uses the ports of a card: the points window's working records, and the index of
// the point being attached, whose record is its source before this choice.
struct PortUsers {
    std::span<const PointRecord> points;
    std::size_t self = kPointCount;
};

class SelectPortDialogBehaviour {
  public:
    static constexpr std::string_view kTitle = "PORT SELECTION";
    static constexpr std::string_view kVswrNeedsZetron =
        "This port is disabled in Hardware - should be 400W forward, 100W reverse.";
    static constexpr std::string_view kVswrDifferentSensors =
        "This port is disabled in Hardware - sensor types for forward and reverse are different.";
    // The only field a refusal can focus.
    enum Field : int { List };

    // copy: the record after the card choice (slot set); card: the card kind of that slot.
    SelectPortDialogBehaviour(RecordRef copy, const ConfigImage& image, std::uint8_t card,
                              Prompter& prompter, PortUsers users = {});

    // "SLOT 3 - DIGITAL INPUT CARD", "CPU CARD " or "MODBUS REGISTER".
    const std::string& Caption() const { return caption_; }
    // "Register Type" for registers, "Port" otherwise.
    std::string_view ListLabel() const;
    // "None", then one entry per port or register kind. A port that other points use says
    // so after its text ("Input 5   Digital  - used by Point 7").
    const std::vector<std::string>& Items() const { return items_; }
    // Opens on the point's own port when it is on this card already; otherwise on the first
    // port no other point uses (and, for a VSWR reading, whose inputs pair), or "None" when
    // there is none. A register point opens on its own kind, any other point on "Analog".
    int selection = 0;
    // The other points on each entry's port (point indices); empty for "None" and registers.
    const std::vector<std::vector<std::size_t>>& Users() const { return users_; }

    // Writes port and type into the copy; a VSWR reading whose inputs do not pair is refused.
    EditorOutcome Ok();
    EditorOutcome Cancel();

    bool portChosen() const { return portChosen_; }
    bool closed() const { return closed_; }

  private:
    RecordRef copy_;
    const ConfigImage& image_;
    std::uint8_t card_;
    Prompter& prompter_;
    std::string caption_;
    std::vector<std::string> items_;
    std::vector<std::vector<std::size_t>> users_;
    bool portChosen_ = false;
    bool closed_ = false;
};

}  // namespace vyl::points
