/*
 * Builds the two lists that attach a point to a source and writes the choice into the copy of the
 * point's record. The card list holds the processor, each fitted slot 1-15 read from the image's
 * card types, the Modbus registers and "None", and keeps beside each entry the slot number it
 * stands for. Its Ok sets the copy's slot and reports a card kind. The port list is then built on
 * that copy and that kind: it shows the card's ports with their mode text and marks ports that
 * other working records use. Its Ok derives the point type from the card kind and the port's mode,
 * then writes port and type.
 */
#include "points/SelectSourceDialogs.h"

#include <array>

#include "hardware/CardTypes.h"
#include "hardware/Ports.h"
#include "points/PointDefaults.h"
#include "points/PointSources.h"
#include "points/PointTypes.h"

namespace vyl::points {

namespace {

namespace card = hardware::card;

// Fixed texts of the first entry, the register entry and the last entry of the card list.
constexpr std::string_view kCpu = "CPU";
constexpr std::string_view kModbus = "Modbus Register";
constexpr std::string_view kNone = "None";

// The card list's name of a slot's card; empty for a code it does not know.
std::string_view shortName(std::uint8_t code) {
    switch (code) {
        case card::DigitalInput:
            return "Digital In";
        case card::AnalogInput:
            return "Analog In";
        case card::RfInput:
            return "RF In";
        case card::OpenCollectorOutput:
            return "Driver Out";
        case card::RelayOutput:
            return "Relay Out";
        default:
            // An unknown code gives an empty name, so its entry shows only "Slot n   ".
            return {};
    }
}

// "Input 3   " / "Input 12  ": the number and the gap to the column after it.
std::string numbered(std::string_view word, std::size_t n) {
    // Pads to a fixed column: "Input 3" gets three spaces and "Input 12" gets two, so both take
    // ten characters before the kind text.
    return std::string(word) + " " + std::to_string(n) + (n < 10 ? "   " : "  ");
}

// Indexed by the low four bits of a digital input's port mode, in the same order as the types Ok
// assigns for modes 0 to 3; a mode of 4 or more shows no kind text.
constexpr std::array<std::string_view, 4> kDigitalKinds = {"Digital", "Watchdog", "Interval",
                                                           "Totalizer"};
// Register kinds in list order: entry 1 is analog, 2 digital and 3 totalizer, and Ok picks the
// type at entry minus one.
constexpr std::array<std::uint8_t, 3> kRegisterTypes = {type::ModbusAnalog, type::ModbusDigital,
                                                        type::ModbusTotalizer};

// Gives 0 when SourcePort finds no record, which lists an input as Digital and an output as
// On/Off.
std::uint8_t portMode(const ConfigImage& image, std::uint8_t slot, std::size_t port) {
    const auto rec = SourcePort(image, slot, static_cast<std::uint8_t>(port));
    return rec ? rec->get(vyl::port::portMode) : 0;
}

}  // namespace

// ---- Card selection ----

SelectCardDialogBehaviour::SelectCardDialogBehaviour(RecordRef copy, const ConfigImage& image)
    : copy_(copy), image_(image) {
    // items_ and slots_ grow in step, so in Ok the selected entry's index picks its slot.
    items_.emplace_back(kCpu);
    slots_.push_back(kProcessorSlot);
    for (std::uint8_t slot = 1; slot <= 15; ++slot) {
        // cardTypeOfSlot counts from zero, so slot n reads entry n - 1.
        const std::uint8_t code = image.cardTypeOfSlot(std::size_t{slot} - 1);
        if (code != card::Empty) {
            items_.push_back(numbered("Slot", slot) + std::string(shortName(code)));
            slots_.push_back(slot);
        }
    }
    // Modbus and None always come last, which is why modbus is the size minus 2.
    items_.emplace_back(kModbus);
    slots_.push_back(kModbusSlot);
    items_.emplace_back(kNone);
    slots_.push_back(0);

    const std::uint8_t slot = copy.get(point::slot);
    // With slots 2 and 5 fitted the list is CPU, Slot 2, Slot 5, Modbus Register, None: size 5 and
    // modbus 3.
    const int modbus = static_cast<int>(items_.size()) - 2;
    // Entries 1 to modbus - 1 are the fitted slots.
    selection = modbus > 1 ? 1 : 0;
    // A slot of 0 keeps the default. A Modbus type opens on the register entry whatever slot it
    // holds. Any other slot is searched among the fitted entries.
    if (slot == kProcessorSlot) {
        selection = 0;
    } else if (slot == 0) {
        return;
    } else if (IsModbus(copy.get(point::pointType))) {
        selection = modbus;
    } else {
        // When no fitted slot matches, because the point's card is gone, the default set above
        // stays.
        for (int i = 1; i < modbus; ++i) {
            if (slots_[static_cast<std::size_t>(i)] == slot) {
                selection = i;
            }
        }
    }
}

EditorOutcome SelectCardDialogBehaviour::Ok() {
    closed_ = true;
    // A selection outside the list is treated like "None".
    const bool listed = selection >= 0 && selection < static_cast<int>(slots_.size());
    const std::uint8_t slot = listed ? slots_[static_cast<std::size_t>(selection)] : 0;
    // Detaching clears slot and port and marks the type Unused.
    if (slot == 0) {
        copy_.set(point::slot, 0);
        copy_.set(point::port, 0);
        copy_.set(point::pointType, type::Unused);
        cardChosen_ = false;
        return EditorOutcome::Close();
    }
    copy_.set(point::slot, slot);
    // The processor and register entries have their own card kinds; a fitted slot reads its kind
    // from the image.
    if (slot == kProcessorSlot) {
        card_ = card::Processor;
    } else if (slot == kModbusSlot) {
        card_ = card::ModbusRegister;
    } else {
        card_ = image_.cardTypeOfSlot(std::size_t{slot} - 1);
    }
    cardChosen_ = true;
    return EditorOutcome::Close();
}

EditorOutcome SelectCardDialogBehaviour::Cancel() {
    // Leaves the copy as it was.
    closed_ = true;
    cardChosen_ = false;
    return EditorOutcome::Close();
}

// ---- Port selection ----

SelectPortDialogBehaviour::SelectPortDialogBehaviour(RecordRef copy, const ConfigImage& image,
                                                     std::uint8_t cardKind, Prompter& prompter,
                                                     PortUsers users)
    : copy_(copy), image_(image), card_(cardKind), prompter_(prompter) {
    // The slot comes from the copy as the card choice left it.
    const std::uint8_t slot = copy.get(point::slot);
    switch (card_) {
        case card::Processor:
            caption_ = "CPU CARD ";
            break;
        case card::ModbusRegister:
            caption_ = "MODBUS REGISTER";
            break;
        default: {
            caption_ = "SLOT " + std::to_string(slot);
            // Open-collector cards are titled as a digital output card instead of taking the
            // hardware suffix.
            if (card_ == card::OpenCollectorOutput) {
                caption_ += " - DIGITAL OUTPUT CARD";
            } else {
                caption_ += hardware::CardTitleSuffix(card_);
            }
            break;
        }
    }

    // Entry 0 is "None", so port p is always entry p + 1.
    items_.emplace_back(kNone);
    // Whether choosing an entry can succeed: a VSWR reading needs inputs that pair.
    std::vector<bool> usable(1, false);
    switch (card_) {
        case card::DigitalInput:
            for (std::size_t p = 0; p < 16; ++p) {
                // The low nibble of the port mode picks the kind text; the mode is read afresh
                // from the image in Ok.
                const std::size_t kind = portMode(image, slot, p) & 0x0F;
                items_.push_back(numbered("Input", p + 1) + std::string(kind < kDigitalKinds.size()
                                                                            ? kDigitalKinds[kind]
                                                                            : std::string_view{}));
            }
            break;
        case card::AnalogInput:
            for (std::size_t p = 0; p < 8; ++p) {
                items_.push_back(numbered("Input", p + 1) + "Analog");
            }
            // Ok maps entries 9, 10 and 11 to PlusVoltage, Current and MinusVoltage.
            items_.emplace_back("Input 9  +Voltage");
            items_.emplace_back("Input 10  Current");
            items_.emplace_back("Input 11  -Voltage");
            break;
        case card::RfInput:
            for (std::size_t p = 0; p < hardware::kRfPowerInputs; ++p) {
                items_.push_back(numbered("Input", p + 1) + "RF Power");
            }
            // The VSWR readings follow the power inputs. A pair is checked only for slots 1-15,
            // because vswrPairUsable takes the slot counting from zero.
            for (std::size_t k = 0; k < hardware::kVswrReadings; ++k) {
                const std::size_t n = hardware::kRfPowerInputs + k + 1;
                const bool pairs =
                    slot >= 1 && slot <= 15 && hardware::vswrPairUsable(image, slot - 1u, k);
                // The gap is one space wider than numbered gives.
                items_.push_back("Input " + std::to_string(n) + (n < 10 ? "    " : "  ") +
                                 (pairs ? "VSWR" : "disabled"));
                // Growing the vector marks the entries before this one usable and keeps entry 0
                // unusable; this entry's flag is then set from the pairing.
                usable.resize(items_.size(), true);
                usable.back() = pairs;
            }
            break;
        case card::OpenCollectorOutput:
        case card::RelayOutput:
            for (std::size_t p = 0; p < hardware::PortCount(card_); ++p) {
                // A mode nibble of 1 is timed, the same test Ok uses to choose TimerOutput.
                const bool timed = (portMode(image, slot, p) & 0x0F) == 1;
                items_.push_back(numbered("Output", p + 1) + (timed ? "Timed" : "On/Off"));
            }
            break;
        case card::Processor:
            items_.emplace_back("Input 1  Power Supply");
            items_.emplace_back("Input 2  Temperature");
            items_.emplace_back("Input 3  Microphone");
            break;
        case card::ModbusRegister:
            items_.emplace_back("Analog");
            items_.emplace_back("Digital");
            items_.emplace_back("Totalizer");
            break;
        default:
            break;
    }

    // Entries of every other card are usable.
    usable.resize(items_.size(), true);
    // One user list per entry; the list for "None" stays empty.
    users_.assign(items_.size(), {});

    // Register entries track no users. A type that is not a register kind opens on entry 1,
    // "Analog".
    if (card_ == card::ModbusRegister) {
        const std::uint8_t t = copy.get(point::pointType);
        selection = 1;
        for (std::size_t i = 0; i < kRegisterTypes.size(); ++i) {
            if (kRegisterTypes[i] == t) {
                selection = static_cast<int>(i) + 1;
            }
        }
        return;
    }

    // Each other working record whose hardware source is this slot is added to its port's entry.
    // For example, point index 7 on port 4 goes into users_[5].
    for (std::size_t i = 0; i < users.points.size(); ++i) {
        const auto source =
            i == users.self ? std::nullopt : HardwareSourceOf(RefOf(users.points[i]), image);
        // The bound check drops a stored port that has no entry in this list.
        if (source && source->slot == slot && std::size_t{source->port} + 1 < items_.size()) {
            users_[std::size_t{source->port} + 1].push_back(i);
        }
    }
    for (std::size_t e = 1; e < items_.size(); ++e) {
        if (!users_[e].empty()) {
            // PointNumbers formats the indices of that entry's users.
            items_[e] += "  - used by " + PointNumbers(users_[e]);
        }
    }

    // The point's own port on this card wins even when other points share it.
    if (users.self < users.points.size()) {
        const ConstRecordRef own = RefOf(users.points[users.self]);
        const std::size_t entry = std::size_t{own.get(point::port)} + 1;
        if (own.get(point::pointType) != type::Unused && own.get(point::slot) == slot &&
            entry < items_.size()) {
            selection = static_cast<int>(entry);
            return;
        }
    }
    // Fallback: the first port with no other user that is usable, or "None" when there is none.
    selection = 0;
    for (std::size_t e = 1; e < items_.size(); ++e) {
        if (users_[e].empty() && usable[e]) {
            selection = static_cast<int>(e);
            return;
        }
    }
}

std::string_view SelectPortDialogBehaviour::ListLabel() const {
    return card_ == card::ModbusRegister ? "Register Type" : "Port";
}

EditorOutcome SelectPortDialogBehaviour::Ok() {
    // "None" or an out-of-range selection only marks the type Unused; slot and port are left as
    // they were.
    const bool listed = selection > 0 && selection < static_cast<int>(items_.size());
    if (!listed) {
        copy_.set(point::pointType, type::Unused);
        portChosen_ = false;
        closed_ = true;
        return EditorOutcome::Close();
    }
    const auto entry = static_cast<std::size_t>(selection);
    const std::size_t port = entry - 1;
    const std::uint8_t slot = copy_.get(point::slot);
    std::uint8_t t = type::Unused;
    switch (card_) {
        case card::DigitalInput:
            // A digital input's type follows its mode nibble; a nibble of 4 or more leaves the
            // type Unused.
            switch (portMode(image_, slot, port) & 0x0F) {
                case 0:
                    t = type::Digital;
                    break;
                case 1:
                    t = type::Watchdog;
                    break;
                case 2:
                    t = type::Interval;
                    break;
                case 3:
                    t = type::Totalizer;
                    break;
                default:
                    break;
            }
            break;
        case card::AnalogInput:
            // Entries 1-8 are the plain analog inputs.
            t = entry <= 8    ? type::Analog
                : entry == 9  ? type::PlusVoltage
                : entry == 10 ? type::Current
                              : type::MinusVoltage;
            break;
        case card::RfInput:
            // Entries up to kRfPowerInputs are power inputs; entry kRfPowerInputs + 1 is reading
            // 0.
            if (entry <= hardware::kRfPowerInputs) {
                t = type::ForwardPower;
            } else {
                const std::size_t reading = entry - hardware::kRfPowerInputs - 1;
                const auto fwd = SourcePort(
                    image_, slot, static_cast<std::uint8_t>(hardware::VswrForwardInput(reading)));
                const auto rev = SourcePort(
                    image_, slot, static_cast<std::uint8_t>(hardware::VswrReverseInput(reading)));
                // When either port record is missing, the pair counts as DifferentSensors.
                const auto pair = fwd && rev ? hardware::vswrPairCheck(hardware::ReadPort(*fwd),
                                                                       hardware::ReadPort(*rev))
                                             : hardware::VswrPair::DifferentSensors;
                // A refused pair keeps the dialog open on the list and leaves the copy unchanged.
                if (pair == hardware::VswrPair::NeedsZetronReverse) {
                    prompter_.show(errorBox(std::string(kVswrNeedsZetron)));
                    return EditorOutcome::StayOpen(List);
                }
                if (pair == hardware::VswrPair::DifferentSensors) {
                    prompter_.show(errorBox(std::string(kVswrDifferentSensors)));
                    return EditorOutcome::StayOpen(List);
                }
                t = type::Vswr;
            }
            break;
        case card::OpenCollectorOutput:
        case card::RelayOutput:
            t = (portMode(image_, slot, port) & 0x0F) == 1 ? type::TimerOutput
                                                           : type::StandardOutput;
            break;
        case card::Processor:
            // Ports 0, 1 and 2 map to battery, temperature and audio monitor, in the order the
            // list shows them.
            t = std::array<std::uint8_t, 3>{type::Battery, type::Temperature,
                                            type::AudioMonitor}[port];
            break;
        case card::ModbusRegister:
            // For registers the same index picks the type and is stored as the port.
            t = kRegisterTypes[port];
            break;
        default:
            break;
    }
    // The port is stored counting from zero.
    copy_.set(point::port, static_cast<std::uint8_t>(port));
    copy_.set(point::pointType, t);
    portChosen_ = true;
    closed_ = true;
    return EditorOutcome::Close();
}

EditorOutcome SelectPortDialogBehaviour::Cancel() {
    // Leaves the copy as it was.
    portChosen_ = false;
    closed_ = true;
    return EditorOutcome::Close();
}

}  // namespace vyl::points
