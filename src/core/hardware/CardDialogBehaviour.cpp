/*
 * Holds the behaviour of the dialogs that edit one port of a hardware card, apart from any widget.
 * The base class copies the stored port into public fields, builds a PortEdit back from only the
 * fields its control bits enable, checks time ranges and on OK writes the result into the caller's
 * working PortEdit; a type change is asked about and written at once. Subclasses choose control
 * bits, texts and labels, and the RF one adds a question before a sensor or range change.
 * MakeCardDialog picks the subclass from card code, port index and stored type.
 */
#include "hardware/CardDialogBehaviour.h"

#include <algorithm>

#include "hardware/HardwarePoints.h"

namespace vyl::hardware {

namespace {

// ORs Control values into one mask at compile time; each Control is used as a bit, so
// bits({InputType, Debounce}) marks both controls.
constexpr std::uint32_t bits(std::initializer_list<Control> controls) {
    std::uint32_t b = 0;
    for (Control c : controls) {
        b |= static_cast<std::uint32_t>(c);
    }
    return b;
}

// A Yes/No box with the exclamation icon; Cancel uses it before discarding edits.
Message warningBox(std::string_view text) {
    return {"Warning", std::string(text), Icon::Exclamation, Buttons::YesNo};
}

// Sets or clears only the given bit: byte 0x05 with bit 0x04 turned off becomes 0x01, the other
// bits kept.
void setBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? byte | bit : byte & ~bit);
}

// An unknown card code gives an empty prefix; Caption still adds the slot and number.
std::string_view cardPrefix(std::uint8_t code) {
    switch (code) {
        case card::DigitalInput:
            return "DIGITAL INPUT -";
        case card::AnalogInput:
            return "ANALOG INPUT -";
        case card::RfInput:
            return "RF INPUT -";
        case card::OpenCollectorOutput:
            return "OPEN COLLECTOR OUTPUT -";
        case card::RelayOutput:
            return "RELAY OUTPUT -";
        case card::Processor:
            return "PROCESSOR -";
        default:
            return {};
    }
}

// The limits of a time field, and its messages from the checks table.
struct TimeLimits {
    std::string_view lessMsec, greaterMsec, lessSec, greaterSec;
};
// The msec limits are the stored step limits times ten: one step is 10 msec, and kMaxSteps, 65534,
// is 655340 msec.
constexpr TimeLimits kDebounceLimits = {
    "The debounce interval cannot be less than 10 msec.",
    "The debounce interval cannot be greater than 655340 msec.",
    "The debounce interval cannot be less than 1 sec.",
    "The debounce interval cannot be greater than 65535 sec.",
};
constexpr TimeLimits kWatchdogLimits = {
    "The watchdog interval cannot be less than 10 msec.",
    "The watchdog interval cannot be greater than 655340 msec.",
    "The watchdog interval cannot be less than 1 sec.",
    "The watchdog interval cannot be greater than 65535 sec.",
};
constexpr TimeLimits kTimedLimits = {
    "The timed interval cannot be less than 10 msec.",
    "The timed interval cannot be greater than 655340 msec.",
    "The timed interval cannot be less than 1 sec.",
    "The timed interval cannot be greater than 65535 sec.",
};
// Stored limits: time fields in steps of 10 msec up to kMaxSteps or in seconds up to kMaxSeconds;
// the audio timer in whole seconds up to kMaxAudioSeconds.
constexpr std::uint32_t kMaxSteps = 65534;
constexpr std::uint32_t kMaxSeconds = 65535;
constexpr std::uint32_t kMaxAudioSeconds = 255;
constexpr std::string_view kAudioLess = "The timed interval cannot be less than 1 sec.";
constexpr std::string_view kAudioGreater = "The timed interval cannot be greater than 255 sec.";

}  // namespace

// ---- Time fields ----

std::uint32_t ReadFieldNumber(std::string_view text, std::size_t maxChars) {
    // Only the first maxChars characters count; after leading spaces or tabs and one optional
    // sign, reading stops at the first non-digit. Examples: " 42x" gives 42, "" or "abc" gives 0,
    // with maxChars 3 "12345" gives 123, and "-5" gives 4294967291.
    text = text.substr(0, std::min(maxChars, text.size()));
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // At most six digits: the value always fits.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    // A negative entry wraps, as the field's conversion to an unsigned value always did; it
    // is then refused as too large.
    return negative ? 0u - value : value;
}

TimeField ShowTime(std::uint32_t stored, bool inSeconds) {
    // A stored 0 is shown as 1, so the field never opens at zero. Milliseconds show stored steps
    // times ten: stored 25 shows "250", in seconds "25"; the 64-bit value keeps the times ten from
    // wrapping.
    const std::uint64_t value = stored == 0 ? 1 : stored;
    return {std::to_string(inSeconds ? value : value * 10), inSeconds};
}

std::uint32_t ReadTime(const TimeField& field) {
    // The reverse of ShowTime, with the rest of a division dropped: "255" msec stores 25 steps and
    // shows back as "250"; "5" msec stores 0, which check refuses as too small.
    const std::uint32_t n = ReadFieldNumber(field.text, CardDialogBehaviour::kTimeMaxLength);
    return field.sec ? n : n / 10;
}

// ---- CardDialogBehaviour ----

CardDialogBehaviour::CardDialogBehaviour(const PortContext& context, PortEdit& working,
                                         std::uint32_t controls)
    : ctx_(context), working_(working), untouched_(working), controls_(controls) {
    // shown_ is what readValues makes of the filled fields, not untouched_ itself, so a stored
    // value the fields cannot show exactly is no change: a stored debounce of 0 shows "10" msec,
    // reads back as 1, and Cancel still finds nothing changed. shownType_ is the list entry the
    // list returns to.
    showValues();
    shown_ = readValues();
    shownType_ = typeIndex;
}

std::string CardDialogBehaviour::Caption() const {
    // Slot and number count from 1: slot index 2 shows as SLOT 3, port index 0 as 1.
    std::string c(cardPrefix(ctx_.card));
    const std::size_t n = ctx_.portIndex + 1;
    if (ctx_.card == card::Processor) {
        static constexpr std::string_view kInputs[] = {" POWER SUPPLY", " TEMPERATURE",
                                                       " AUDIO MONITOR"};
        // Processor port indexes past the three names get only the number.
        if (ctx_.portIndex < std::size(kInputs)) {
            c += kInputs[ctx_.portIndex];
        }
    } else {
        c += " SLOT " + std::to_string(ctx_.slotIndex + 1);
    }
    c += IsOutputCard(ctx_.card) ? " - OUTPUT " : " - INPUT ";
    c += std::to_string(n);
    if (ctx_.card == card::RfInput && ctx_.portIndex >= kRfPowerInputs) {
        c += ", VSWR";
    }
    return c;
}

void CardDialogBehaviour::showValues() {
    // Every field is filled whatever the dialog's controls; stored values no choice can show
    // become -1, which TypePending and readValues treat as no choice.
    const PortEdit& p = untouched_;
    if (Has(Control::InputType)) {
        typeIndex = p.portMode & digital::kTypeMask;
    }
    if (Has(Control::OutputType)) {
        const int t = p.portMode & output::kTypeMask;
        // An output type code past kOutputTypes selects no list entry.
        typeIndex = t < static_cast<int>(kOutputTypes.size()) ? t : -1;
    }
    debounce = ShowTime(p.debounce, (p.timeUnits & units::kDebounceSec) != 0);
    normallyClosed = (p.portMode & digital::kInverted) != 0;
    // Both edges wins over the inverted bit: both-edges gives 2, otherwise inverted gives 1, else
    // 0.
    edge = (p.portMode & digital::kBothEdges) != 0 ? 2 : normallyClosed ? 1 : 0;
    timer = ShowTime(p.interval, (p.timeUnits & units::kIntervalSec) != 0);
    minutes = (p.timeUnits & units::kIntervalMin) != 0;
    checked = (p.portOptions & 0x01) != 0;
    enable = p.portOptions <= 2 ? p.portOptions : -1;
    range = p.portMode <= 1 ? p.portMode : -1;
    sensor = SensorOf(p.portMode);
    ptt = p.portOptions <= 1 ? p.portOptions : -1;
    fullRange = p.timeUnits != 0;
    offClosed = (p.portOptions & output::kOffClosed) != 0;
    // Shown within 1 to 255: stored 0 shows "1", stored 300 shows "255".
    audioTimer = std::to_string(std::clamp<std::uint32_t>(p.interval, 1, kMaxAudioSeconds));
}

PortEdit CardDialogBehaviour::readValues() const {
    // Starting from untouched_ keeps every part this dialog has no control for exactly as stored;
    // only the controls in controls_ write theirs.
    PortEdit v = untouched_;
    if (Has(Control::Debounce)) {
        setBit(v.timeUnits, units::kDebounceSec, debounce.sec);
        v.debounce = ReadTime(debounce);
    }
    if (Has(Control::NormalState)) {
        setBit(v.portMode, digital::kInverted, normallyClosed);
    }
    if (Has(Control::Edge)) {
        // Edge 2 sets both edges and leaves the inverted bit alone; 0 or 1 clear both edges and
        // set inverted only for 1.
        if (edge == 2) {
            setBit(v.portMode, digital::kBothEdges, true);
        } else {
            setBit(v.portMode, digital::kBothEdges, false);
            setBit(v.portMode, digital::kInverted, edge == 1);
        }
    }
    if (Has(Control::WatchdogTimer) || Has(Control::OutputTimer)) {
        setBit(v.timeUnits, units::kIntervalSec, timer.sec);
        v.interval = ReadTime(timer);
    }
    if (Has(Control::TimeScale)) {
        setBit(v.timeUnits, units::kIntervalMin, minutes);
    }
    if (Has(Control::TotalizerReset) || Has(Control::ResetOnPowerUp)) {
        setBit(v.portOptions, 0x01, checked);
    }
    if (Has(Control::Enable)) {
        // Rebuilt whole: a stored byte no button shows becomes Always On.
        v.portOptions = static_cast<std::uint8_t>(enable >= 0 && enable <= 2 ? enable : 0);
    }
    // InputRange and Ptt replace the whole byte rather than one bit; a value outside their choices
    // leaves the byte as stored.
    if (Has(Control::InputRange) && (range == 0 || range == 1)) {
        v.portMode = static_cast<std::uint8_t>(range);
    }
    // The sensor code replaces the bits under sensor::kMask and keeps the rest of portMode. For a
    // Sinclair sensor timeUnits becomes exactly 1 or 0, though showValues took any non-zero
    // timeUnits as full range.
    if (Has(Control::Sensor) && sensor >= 0 && sensor <= sensor::kMask) {
        const auto code = static_cast<std::uint8_t>(sensor);
        v.portMode = static_cast<std::uint8_t>((v.portMode & ~sensor::kMask) | code);
        if (Has(Control::SinclairRange) && IsSinclair(code)) {
            v.timeUnits = fullRange ? 1 : 0;
        }
    }
    if (Has(Control::Ptt) && (ptt == 0 || ptt == 1)) {
        v.portOptions = static_cast<std::uint8_t>(ptt);
    }
    if (Has(Control::OffState)) {
        setBit(v.portOptions, output::kOffClosed, offClosed);
    }
    if (Has(Control::AudioTimer)) {
        // Whole seconds with no division by ten; check applies the limits.
        v.interval = ReadFieldNumber(audioTimer, kAudioTimerMaxLength);
    }
    return v;
}

std::optional<EditorOutcome> CardDialogBehaviour::check(const PortEdit& v) {
    // Each failure shows an error box and keeps the dialog open naming the field; the first
    // failure ends the checks, debounce before timer before audio timer.
    auto fail = [this](std::string_view text, Field field) {
        ctx_.prompter.show(errorBox(std::string(text)));
        return std::optional<EditorOutcome>(EditorOutcome::StayOpen(field));
    };
    if (Has(Control::Debounce)) {
        // The upper limit follows the field's unit: "655340" msec reads as 65534 steps and passes,
        // "655350" reads as 65535 and is refused; a seconds field is held to kMaxSeconds instead.
        const std::uint32_t max = debounce.sec ? kMaxSeconds : kMaxSteps;
        if (v.debounce > max) {
            return fail(debounce.sec ? kDebounceLimits.greaterSec : kDebounceLimits.greaterMsec,
                        DebounceField);
        }
        if (v.debounce == 0) {
            return fail(debounce.sec ? kDebounceLimits.lessSec : kDebounceLimits.lessMsec,
                        DebounceField);
        }
    }
    if (Has(Control::WatchdogTimer) || Has(Control::OutputTimer)) {
        // Watchdog and timed outputs share the limits and differ only in their messages.
        const TimeLimits& limits = Has(Control::WatchdogTimer) ? kWatchdogLimits : kTimedLimits;
        if (v.interval == 0) {
            return fail(timer.sec ? limits.lessSec : limits.lessMsec, TimerField);
        }
        if (v.interval > (timer.sec ? kMaxSeconds : kMaxSteps)) {
            return fail(timer.sec ? limits.greaterSec : limits.greaterMsec, TimerField);
        }
    }
    if (Has(Control::AudioTimer)) {
        if (v.interval == 0) {
            return fail(kAudioLess, AudioTimerField);
        }
        if (v.interval > kMaxAudioSeconds) {
            return fail(kAudioGreater, AudioTimerField);
        }
    }
    return std::nullopt;
}

bool CardDialogBehaviour::changed(const PortEdit& values) const {
    // Compared with shown_, the fields as first read back, not with the stored port.
    return values != shown_;
}

namespace {

RemovedFrom removedFromPort(std::uint8_t card) {
    return IsOutputCard(card) ? RemovedFrom::Output : RemovedFrom::Input;
}

}  // namespace

bool CardDialogBehaviour::ChangeType(int index) {
    // The stored type from untouched_, whatever the list shows now.
    const int current = untouched_.portMode & digital::kTypeMask;
    const int count = Has(Control::InputType)    ? static_cast<int>(kInputTypes.size())
                      : Has(Control::OutputType) ? static_cast<int>(kOutputTypes.size())
                                                 : 0;
    // Refused unasked for an index outside the dialog's type list, for the stored type, or once a
    // type change was made in this dialog; the list goes back to the type shown at opening.
    if (index < 0 || index >= count || index == current || typeChanged_) {
        typeIndex = shownType_;
        return false;
    }
    // The warning names the points on this port that removals has not yet noted, as removed from
    // an input or output by the card's kind.
    const auto users =
        ctx_.removals.NotNoted(PointsOnPort(ctx_.image, ctx_.slotIndex, ctx_.portIndex));
    const Message warning =
        RemovalWarning(kChangeTypeWarning, ctx_.image, users, removedFromPort(ctx_.card));
    if (ctx_.prompter.show(warning) != Answer::Yes) {
        typeIndex = shownType_;
        return false;
    }
    // Yes writes into working_ at once, before any OK, replacing the whole portMode byte with the
    // type index, and passes the points to Note.
    working_.portMode = static_cast<std::uint8_t>(index);
    ctx_.removals.Note(users);
    typeIndex = index;
    typeChanged_ = true;
    return true;
}

void CardDialogBehaviour::BrowseType(int index) {
    // Moving through the list only records the pick; nothing is asked or written until OK or
    // CommitType.
    if (!typeChanged_ && (Has(Control::InputType) || Has(Control::OutputType))) {
        typeIndex = index;
    }
}

bool CardDialogBehaviour::TypePending() const {
    // Pending when the dialog has a type list, no change was made yet, and the list rests on a
    // real entry other than the one shown at opening.
    return !typeChanged_ && (Has(Control::InputType) || Has(Control::OutputType)) &&
           typeIndex >= 0 && typeIndex != shownType_;
}

bool CardDialogBehaviour::CommitType() {
    return TypePending() && ChangeType(typeIndex);
}

EditorOutcome CardDialogBehaviour::Ok() {
    if (TypePending()) {
        // OK with a type the list was moved to: the type's question first; its Yes ends the
        // dialog for the new type's, its No leaves this one open on the list.
        return CommitType() ? EditorOutcome::Close() : EditorOutcome::StayOpen(TypeField);
    }
    // Ranges are checked before applyRules asks its questions, so no removal question is shown for
    // values then refused; working_ is overwritten only when both pass.
    const PortEdit values = readValues();
    if (auto failed = check(values)) {
        return *failed;
    }
    if (!applyRules(values)) {
        return EditorOutcome::StayOpen();
    }
    working_ = values;
    // flags is optional; when given, its hardware member is set.
    if (ctx_.flags != nullptr) {
        ctx_.flags->hardware = true;
    }
    return EditorOutcome::Close();
}

EditorOutcome CardDialogBehaviour::Cancel() {
    const PortEdit values = readValues();
    // Yes restores working_ from the copy taken at construction, which also undoes a type
    // ChangeType had written.
    if (changed(values)) {
        if (ctx_.prompter.show(warningBox(kAbandonQuery)) != Answer::Yes) {
            return EditorOutcome::StayOpen();
        }
        working_ = untouched_;
        return closeCancelled();
    }
    // Unchanged, the values are checked as OK would check them, and nothing is written.
    if (auto failed = check(values)) {
        return *failed;
    }
    return closeCancelled();
}

EditorOutcome CardDialogBehaviour::closeCancelled() {
    // A type the list was only moved to is dropped unasked.
    if (TypePending()) {
        typeIndex = shownType_;
    }
    return EditorOutcome::Close();
}

// ---- The dialog classes ----

namespace {

// Every digital input dialog has the type list and the debounce time; output dialogs start from
// the output type list.
constexpr std::uint32_t kDigitalBase = bits({Control::InputType, Control::Debounce});
constexpr std::uint32_t kOutputBase = bits({Control::OutputType});

}  // namespace

DigitalCardDialogBehaviour::DigitalCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, kDigitalBase | bits({Control::NormalState})) {}

WatchdogCardDialogBehaviour::WatchdogCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, kDigitalBase | bits({Control::Edge, Control::WatchdogTimer})) {}

IntervalCardDialogBehaviour::IntervalCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, kDigitalBase | bits({Control::NormalState, Control::TimeScale})) {}

TotalizerCardDialogBehaviour::TotalizerCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : TotalizerCardDialogBehaviour(c, w, 0) {}

TotalizerCardDialogBehaviour::TotalizerCardDialogBehaviour(const PortContext& c, PortEdit& w,
                                                           std::uint32_t extra)
    : CardDialogBehaviour(c, w, kDigitalBase | bits({Control::Edge}) | extra) {}

TotalizerResetCardDialogBehaviour::TotalizerResetCardDialogBehaviour(const PortContext& c,
                                                                     PortEdit& w)
    : TotalizerCardDialogBehaviour(c, w, bits({Control::TotalizerReset})) {
    // MakeCardDialog sends port indexes from 14 on here: 14 names input 13, every later one input
    // 14.
    checkLabel_ = c.portIndex == 14 ? "Reset using input 13" : "Reset using input 14";
}

AnalogCardDialogBehaviour::AnalogCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, bits({Control::Enable, Control::InputRange})) {}

Analog2CardDialogBehaviour::Analog2CardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, bits({Control::Enable})) {
    // Only port indexes from 8 on reach this dialog; 8 and 9 have their own texts, every later one
    // shares the -30 to -60 VDC text.
    switch (c.portIndex) {
        case 8:
            texts_ = {"The range for this input is 0 to 20 VDC."};
            break;
        case 9:
            texts_ = {"The range for this input is configured in Points."};
            break;
        default:
            texts_ = {"The range for this input is -30 to -60 VDC."};
            break;
    }
}

RFCardDialogBehaviour::RFCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, bits({Control::Sensor, Control::Ptt, Control::SinclairRange})) {}

bool RFCardDialogBehaviour::applyRules(const PortEdit& values) {
    // Asks only when points not yet noted use this RF input and either the sensor code changed or,
    // with a stored Sinclair sensor, the full-range flag changed; a range flip under any other
    // sensor asks nothing. No keeps the dialog open; Yes notes the points and lets OK write.
    const std::uint8_t stored = SensorOf(untouched_.portMode);
    const bool sensorChanged = SensorOf(values.portMode) != stored;
    const bool rangeChanged =
        IsSinclair(stored) && (values.timeUnits != 0) != (untouched_.timeUnits != 0);
    const auto users =
        ctx_.removals.NotNoted(PointsUsingRfInput(ctx_.image, ctx_.slotIndex, ctx_.portIndex));
    if (!users.empty() && (sensorChanged || rangeChanged)) {
        const auto question = sensorChanged ? kSensorWarning : kRangeWarning;
        if (ctx_.prompter.show(RemovalWarning(question, ctx_.image, users, RemovedFrom::Input)) !=
            Answer::Yes) {
            return false;
        }
        ctx_.removals.Note(users);
    }
    return true;
}

VSWRCardDialogBehaviour::VSWRCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, 0) {
    // MakeCardDialog makes this only for port indexes from kRfPowerInputs on, so k starts at 0:
    // the first VSWR port names inputs 1 and 5.
    const std::size_t k = c.portIndex - kRfPowerInputs;
    texts_ = {"This VSWR reading uses input " + std::to_string(k + 1) +
              " for forward power and input " + std::to_string(k + 5) + " for reverse power."};
}

namespace {
constexpr std::string_view kOnOffCodes =
    "When this output is selected in Points, On and Off codes will be assigned to it.";
}

OutputCardDialogBehaviour::OutputCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(
          c, w,
          kOutputBase | (c.card == card::RelayOutput ? bits({Control::ResetOnPowerUp}) : 0u)) {
    texts_ = {std::string(kOnOffCodes)};
    checkLabel_ = "Reset relay on power up";
}

TimedOutputCardDialogBehaviour::TimedOutputCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, kOutputBase | bits({Control::OutputTimer})) {}

RelayOutputCardDialogBehaviour::RelayOutputCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, kOutputBase | bits({Control::ResetOnPowerUp, Control::OffState})) {
    checkLabel_ = "Reset relay on power up.";
}

TimedRelayOutputCardDialogBehaviour::TimedRelayOutputCardDialogBehaviour(const PortContext& c,
                                                                         PortEdit& w)
    : CardDialogBehaviour(c, w, kOutputBase | bits({Control::OutputTimer, Control::OffState})) {}

CPUCardDialogBehaviour::CPUCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, 0) {
    // Port index 0 gets the battery texts; port 1, the only other port MakeCardDialog sends here,
    // the temperature texts.
    if (c.portIndex == 0) {
        texts_ = {"Battery voltage range is between 0 and +20 VDC.",
                  "Adjust the setpoints in Points."};
    } else {
        texts_ = {"The temperature range is between -40 and +60 degrees C",
                  "or between -40 and 144 degrees F.", "Adjust the setpoints in Points."};
    }
}

CPUMicCardDialogBehaviour::CPUMicCardDialogBehaviour(const PortContext& c, PortEdit& w)
    : CardDialogBehaviour(c, w, bits({Control::AudioTimer})) {
    texts_ = {"Control code for the microphone is assigned in Points."};
}

std::unique_ptr<CardDialogBehaviour> MakeCardDialog(const PortContext& c, PortEdit& w) {
    const std::size_t port = c.portIndex;
    // A port index past the card's port count, or an unknown card code, gives no dialog.
    if (port >= PortCount(c.card)) {
        return nullptr;
    }
    switch (c.card) {
        case card::DigitalInput:
            // Chosen by the stored type; any type code but the three named opens a totalizer, with
            // the reset check from port index 14 on.
            switch (w.portMode & digital::kTypeMask) {
                case digital::Digital:
                    return std::make_unique<DigitalCardDialogBehaviour>(c, w);
                case digital::Watchdog:
                    return std::make_unique<WatchdogCardDialogBehaviour>(c, w);
                case digital::Interval:
                    return std::make_unique<IntervalCardDialogBehaviour>(c, w);
                default:
                    if (port >= 14) {
                        return std::make_unique<TotalizerResetCardDialogBehaviour>(c, w);
                    }
                    return std::make_unique<TotalizerCardDialogBehaviour>(c, w);
            }
        case card::AnalogInput:
            if (port < 8) {
                return std::make_unique<AnalogCardDialogBehaviour>(c, w);
            }
            return std::make_unique<Analog2CardDialogBehaviour>(c, w);
        case card::RfInput:
            if (port < kRfPowerInputs) {
                return std::make_unique<RFCardDialogBehaviour>(c, w);
            }
            return std::make_unique<VSWRCardDialogBehaviour>(c, w);
        case card::OpenCollectorOutput:
        case card::RelayOutput: {
            // Timed or not comes from the stored output type; only relay cards from port index 4
            // on get the off-state control.
            const bool timed = (w.portMode & output::kTypeMask) == output::Timed;
            const bool top = c.card == card::RelayOutput && port >= 4;
            if (timed) {
                if (top) {
                    return std::make_unique<TimedRelayOutputCardDialogBehaviour>(c, w);
                }
                return std::make_unique<TimedOutputCardDialogBehaviour>(c, w);
            }
            if (top) {
                return std::make_unique<RelayOutputCardDialogBehaviour>(c, w);
            }
            return std::make_unique<OutputCardDialogBehaviour>(c, w);
        }
        case card::Processor:
            // Port indexes 0 and 1 get the processor text dialog, every later one the audio timer
            // dialog.
            if (port < 2) {
                return std::make_unique<CPUCardDialogBehaviour>(c, w);
            }
            return std::make_unique<CPUMicCardDialogBehaviour>(c, w);
        default:
            return nullptr;
    }
}

}  // namespace vyl::hardware
