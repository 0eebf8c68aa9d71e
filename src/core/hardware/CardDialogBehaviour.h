// The port dialogs without a window: one class per dialog, chosen by card type, port and the
// port's type. Each edits the card window's working copy of one port; OK checks the values in
// order and writes them, Cancel asks before dropping edits, and changing the input or output
// type (after a warning) notes the port's points for removal and ends the dialog so that the
// card window opens the dialog of the new type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"
#include "hardware/HardwarePoints.h"
#include "hardware/Ports.h"
#include "platform/Prompter.h"
#include "shell/Commands.h"
#include "shell/EditorOutcome.h"

namespace vyl::hardware {

// What a port dialog works on.
struct PortContext {
    // The points a change would remove are found here...
    const ConfigImage& image;
    // ...and noted here, to go when the hardware dialog's OK is kept.
    PointRemovals& removals;
    Prompter& prompter;
    std::uint8_t card;
    std::size_t slotIndex;
    std::size_t portIndex;
    // Set true again when a dialog is accepted; may be null.
    CommandFlags* flags = nullptr;
};

// The controls a dialog shows. Which of them a dialog has is fixed by its class.
enum class Control : std::uint32_t {
    InputType = 1u << 0,        // "DIGITAL", "WATCHDOG", "INTERVAL", "TOTALIZER"
    OutputType = 1u << 1,       // "ON/OFF OUTPUT", "TIMED OUTPUT"
    Debounce = 1u << 2,         // value with msec / sec
    NormalState = 1u << 3,      // Normally Open / Normally Closed
    Edge = 1u << 4,             // Low to High / High to Low / Both
    WatchdogTimer = 1u << 5,    // value with msec / sec.
    TimeScale = 1u << 6,        // sec / min
    TotalizerReset = 1u << 7,   // "Reset using input 13" / "14"
    Enable = 1u << 8,           // Always On / Use Enable 1 / Use Enable 2
    InputRange = 1u << 9,       // 0 to +5 volts / 0 to +10 volts
    Sensor = 1u << 10,          // eight sensor types
    Ptt = 1u << 11,             // Continuous Reading / PTT on for reading
    SinclairRange = 1u << 12,   // First 20W only / Full 990W
    OutputTimer = 1u << 13,     // value with msec. / sec
    ResetOnPowerUp = 1u << 14,  // "Reset relay on power up" (".")
    OffState = 1u << 15,        // 'Off' relay state Open / Closed
    AudioTimer = 1u << 16,      // value in sec
};

// A time field: the text and whether sec (not msec) is selected.
struct TimeField {
    std::string text;
    bool sec = false;
};

// The label next to a time field: shown while msec is selected.
inline constexpr std::string_view kStepsLabel = "(10 msec steps)";
inline std::string_view StepsLabel(bool sec) {
    return sec ? std::string_view{} : kStepsLabel;
}

// The number a time field holds: at most maxChars characters read as a signed decimal number
// (leading digits only; none gives 0), taken as an unsigned 32-bit value.
std::uint32_t ReadFieldNumber(std::string_view text, std::size_t maxChars);
// How a stored time is shown: 0 as 1; in msec (x 10) unless it is in seconds.
TimeField ShowTime(std::uint32_t stored, bool inSeconds);
// What OK stores from a time field: the number in seconds, or in 10 ms steps.
std::uint32_t ReadTime(const TimeField& field);

class CardDialogBehaviour {
  public:
    static constexpr std::size_t kTimeMaxLength = 6;
    static constexpr std::size_t kAudioTimerMaxLength = 3;

    static constexpr std::string_view kAbandonQuery = "Do you want to abandon all changes?";
    static constexpr std::string_view kChangeTypeWarning =
        "Changing input type will delete existing settings - Continue?";
    static constexpr std::string_view kSensorWarning =
        "Changing the sensor type will remove all Points using this port - Proceed?";
    static constexpr std::string_view kRangeWarning =
        "Changing the power range will remove all Points using this port - Proceed?";

    static constexpr std::array<std::string_view, 4> kInputTypes = {"DIGITAL", "WATCHDOG",
                                                                    "INTERVAL", "TOTALIZER"};
    static constexpr std::array<std::string_view, 2> kOutputTypes = {"ON/OFF OUTPUT",
                                                                     "TIMED OUTPUT"};
    static constexpr std::array<std::string_view, 8> kSensors = {
        "Celwave (500 W)", "Decibel (1000 W)", "Sinclair 206",   "Sinclair 306",
        "Sinclair 406",    "Zetron (100 W)",   "Zetron (400 W)", "Decibel (350 W)"};

    // The field that gets the focus when a check fails (or a waiting type is declined).
    enum Field : int { DebounceField, TimerField, AudioTimerField, TypeField };

    virtual ~CardDialogBehaviour() = default;
    CardDialogBehaviour(const CardDialogBehaviour&) = delete;
    CardDialogBehaviour& operator=(const CardDialogBehaviour&) = delete;

    // The class name ("DigitalCardDialog") and its layout ("DIGITAL").
    virtual std::string_view ClassName() const = 0;
    virtual std::string_view LayoutName() const = 0;
    // "DIGITAL INPUT - SLOT 7 - INPUT 12".
    std::string Caption() const;
    bool Has(Control c) const { return (controls_ & static_cast<std::uint32_t>(c)) != 0; }
    // Fixed information texts, one per line.
    const std::vector<std::string>& Texts() const { return texts_; }
    // The label of the TotalizerReset or ResetOnPowerUp check box.
    std::string_view CheckLabel() const { return checkLabel_; }
    // The Sinclair range buttons are usable only while a Sinclair sensor is chosen.
    bool SinclairRangeEnabled() const { return IsSinclair(static_cast<std::uint8_t>(sensor)); }

    // The controls' values. Lists and radio groups hold -1 for a stored value with no item;
    // such a value is kept on OK.
    int typeIndex = 0;
    TimeField debounce;
    bool normallyClosed = false;
    int edge = 0;  // 0 Low to High, 1 High to Low, 2 Both
    TimeField timer;
    bool minutes = false;
    bool checked = false;  // TotalizerReset or ResetOnPowerUp
    int enable = 0;        // 0 Always On, 1 Use Enable 1, 2 Use Enable 2
    int range = 0;         // 0 to +5 volts, 0 to +10 volts
    int sensor = 0;
    int ptt = 0;  // 0 Continuous Reading, 1 PTT on for reading
    bool fullRange = false;
    bool offClosed = false;
    std::string audioTimer;

    // The user picked another entry in Change Input Type / Change Output Type. Returns true
    // when the change was confirmed: the port has the new type, its points are noted for
    // removal and the dialog is over (as cancelled). On No the list shows the current type
    // again.
    bool ChangeType(int index);
    // Arrow keys on the closed list only move it: the question waits for the entry the user
    // lands on, asked by CommitType() when the list is left or Enter is pressed there, and by
    // OK. CommitType() returns as ChangeType() does; false when nothing was waiting.
    void BrowseType(int index);
    bool CommitType();
    // Whether the list shows a type that has not been asked about yet.
    bool TypePending() const;
    // Whether the dialog ended with a confirmed type change.
    bool TypeChanged() const { return typeChanged_; }

    EditorOutcome Ok();
    // Cancel, Esc or the close box.
    EditorOutcome Cancel();

  protected:
    CardDialogBehaviour(const PortContext& context, PortEdit& working, std::uint32_t controls);

    // The port as the controls would store it.
    PortEdit readValues() const;
    // The range checks, in order.
    std::optional<EditorOutcome> check(const PortEdit& values);
    // Rules that run on OK after the checks; false keeps the dialog open with nothing changed.
    virtual bool applyRules(const PortEdit&) { return true; }

    PortContext ctx_;
    PortEdit& working_;
    const PortEdit untouched_;
    std::uint32_t controls_;
    std::vector<std::string> texts_;
    std::string_view checkLabel_;

  private:
    EditorOutcome closeCancelled();
    void showValues();
    bool changed(const PortEdit& values) const;

    // What the controls stored before the user touched them.
    PortEdit shown_;
    int shownType_ = 0;
    bool typeChanged_ = false;
};

// Opens the dialog for a port, by card type, port and the port's current type; null for a
// port that has none (beyond the card's ports, or a slot whose card has no dialogs).
std::unique_ptr<CardDialogBehaviour> MakeCardDialog(const PortContext& context, PortEdit& working);

// ---- The dialog classes ----

class DigitalCardDialogBehaviour : public CardDialogBehaviour {
  public:
    DigitalCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "DigitalCardDialog"; }
    std::string_view LayoutName() const override { return "DIGITAL"; }
};

class WatchdogCardDialogBehaviour : public CardDialogBehaviour {
  public:
    WatchdogCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "WatchdogCardDialog"; }
    std::string_view LayoutName() const override { return "WATCHDOG"; }
};

class IntervalCardDialogBehaviour : public CardDialogBehaviour {
  public:
    IntervalCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "IntervalCardDialog"; }
    std::string_view LayoutName() const override { return "INTERVAL"; }
};

class TotalizerCardDialogBehaviour : public CardDialogBehaviour {
  public:
    TotalizerCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "TotalizerCardDialog"; }
    std::string_view LayoutName() const override { return "TOTALIZER"; }

  protected:
    TotalizerCardDialogBehaviour(const PortContext& c, PortEdit& w, std::uint32_t extra);
};

// Inputs 15 and 16, whose count can be reset by input 13 or 14.
class TotalizerResetCardDialogBehaviour : public TotalizerCardDialogBehaviour {
  public:
    TotalizerResetCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "TotalizerResetCardDialog"; }
};

class AnalogCardDialogBehaviour : public CardDialogBehaviour {
  public:
    AnalogCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "AnalogCardDialog"; }
    std::string_view LayoutName() const override { return "ANALOG"; }
};

// Inputs 9-11, whose range is fixed.
class Analog2CardDialogBehaviour : public CardDialogBehaviour {
  public:
    Analog2CardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "Analog2CardDialog"; }
    std::string_view LayoutName() const override { return "ANALOG2"; }
};

class RFCardDialogBehaviour : public CardDialogBehaviour {
  public:
    RFCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "RFCardDialog"; }
    std::string_view LayoutName() const override { return "RF INPUT"; }

  protected:
    bool applyRules(const PortEdit& values) override;
};

class VSWRCardDialogBehaviour : public CardDialogBehaviour {
  public:
    VSWRCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "VSWRCardDialog"; }
    std::string_view LayoutName() const override { return "VSWR"; }
};

class OutputCardDialogBehaviour : public CardDialogBehaviour {
  public:
    OutputCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "OutputCardDialog"; }
    std::string_view LayoutName() const override { return "OUTPUT"; }
};

class TimedOutputCardDialogBehaviour : public CardDialogBehaviour {
  public:
    TimedOutputCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "TimedOutputCardDialog"; }
    std::string_view LayoutName() const override { return "TIMEDOUTPUT"; }
};

// Relay outputs 5-8, standard.
class RelayOutputCardDialogBehaviour : public CardDialogBehaviour {
  public:
    RelayOutputCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "RelayOutputCardDialog"; }
    std::string_view LayoutName() const override { return "TOPRELAYOUTPUT"; }
};

// Relay outputs 5-8, timed.
class TimedRelayOutputCardDialogBehaviour : public CardDialogBehaviour {
  public:
    TimedRelayOutputCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "TimedRelayOutputCardDialog"; }
    std::string_view LayoutName() const override { return "TIMEDTOPRELAYOUTPUT"; }
};

// Processor inputs 1 and 2: information only.
class CPUCardDialogBehaviour : public CardDialogBehaviour {
  public:
    CPUCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "CPUCardDialog"; }
    std::string_view LayoutName() const override { return "CPU"; }
};

// Processor input 3, the audio monitor.
class CPUMicCardDialogBehaviour : public CardDialogBehaviour {
  public:
    CPUMicCardDialogBehaviour(const PortContext& c, PortEdit& w);
    std::string_view ClassName() const override { return "CPUMicCardDialog"; }
    std::string_view LayoutName() const override { return "CPUMIC"; }
};

}  // namespace vyl::hardware
