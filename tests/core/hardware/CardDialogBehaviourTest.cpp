/*
 * Checks how the card-port editor behaves: how time fields are read and shown, which dialog and
 * caption each card, port and mode get, how Ok checks and stores fields, when Cancel asks, and how
 * type or sensor changes note points for removal. The fixture keeps one Workspace image, one
 * scripted prompter, the command flags, a working PortEdit and a PointRemovals list for the whole
 * test. Open copies the stored port into working and builds the dialog over it. Each check then
 * reads working, prompter.shown and removals after calling Ok, Cancel, ChangeType or the browse
 * methods.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "HardwareTestSupport.h"
#include "database/DataFiles.h"
#include "hardware/CardDialogBehaviour.h"
#include "points/PointTypes.h"

namespace vyl::hardware {
namespace {

using test::Port;
using B = CardDialogBehaviour;

struct CardDialogTest : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    CommandFlags flags;
    PortEdit working;
    // Not reset by Open, so noted removals build up across dialogs within one test; the
    // type-change test relies on this to show that points already noted are not named again.
    PointRemovals removals;

    // Resets working to the given port before building the dialog, so each Open starts from the
    // stored values and any earlier dialog's writes are dropped. A null result means the card has
    // no such port or the slot has no known card. Port's arguments are, in order: mode, debounce,
    // units, options, interval.
    std::unique_ptr<B> Open(std::uint8_t card, std::size_t slotIndex, std::size_t port,
                            const PortEdit& edit) {
        working = edit;
        return MakeCardDialog({ws.image, removals, prompter, card, slotIndex, port, &flags},
                              working);
    }
};

// At most the given number of characters is read, then the leading number in them. "9876543"
// becomes "987654", and "0000015" becomes "000001", which is 1. A leading space or plus sign is
// accepted. "-5" gives the unsigned wrap of -5, and text with no digits gives 0.
TEST(TimeFields, ReadAtMostSixCharactersAsLeadingDigits) {
    struct Case {
        std::string_view text;
        std::uint32_t value;
    };
    const Case cases[] = {
        {"0", 0}, {"15", 15},  {"655349", 655349}, {"9876543", 987654}, {"12abc", 12},  {"abc", 0},
        {"", 0},  {" 42", 42}, {"+7", 7},          {"-5", 0u - 5u},     {"0000015", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadFieldNumber(c.text, 6), c.value);
    }
    // With a limit of 3, only "123" of "1234" is read.
    EXPECT_EQ(ReadFieldNumber("1234", 3), 123u);
}

// A stored value is a count of 10 msec steps, or of whole seconds when sec is set. 100 steps show
// as "1000", and 65535 steps as "655350". A stored 0 is shown as one step: "10" in msec and "1" in
// sec.
TEST(TimeFields, ShownInMsecOrSecWithZeroAsOne) {
    struct Case {
        std::uint32_t stored;
        bool sec;
        std::string_view text;
    };
    const Case cases[] = {{0, false, "10"}, {0, true, "1"},           {100, false, "1000"},
                          {5, true, "5"},   {65535, false, "655350"}, {65535, true, "65535"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const TimeField f = ShowTime(c.stored, c.sec);
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.sec, c.sec);
    }
    // The steps note appears only beside a field in msec.
    EXPECT_EQ(StepsLabel(false), "(10 msec steps)");
    EXPECT_EQ(StepsLabel(true), "");
}

// Entries in msec are divided by 10 with truncation, so "15" stores 1 and "655349" stores 65534.
// The accepted range is 10 to 655340 msec, or 1 to 65535 sec; "655350" is one step too many.
TEST_F(CardDialogTest, DebounceIsCheckedAndStoredInStepsOrSeconds) {
    struct Case {
        std::string_view text;
        bool sec;
        std::string_view message;  // empty: accepted
        std::uint32_t stored;
    };
    const Case cases[] = {
        {"0", false, "The debounce interval cannot be less than 10 msec.", 0},
        {"9", false, "The debounce interval cannot be less than 10 msec.", 0},
        {"15", false, "", 1},
        {"655349", false, "", 65534},
        {"655350", false, "The debounce interval cannot be greater than 655340 msec.", 0},
        {"9876543", false, "The debounce interval cannot be greater than 655340 msec.", 0},
        {"65535", true, "", 65535},
        {"65536", true, "The debounce interval cannot be greater than 65535 sec.", 0},
        {"0", true, "The debounce interval cannot be less than 1 sec.", 0},
        {"", true, "The debounce interval cannot be less than 1 sec.", 0},
        {"12abc", true, "", 12},
        // A sign is read too; a negative entry is refused as too large.
        {"-5", false, "The debounce interval cannot be greater than 655340 msec.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.shown.clear();
        // Digital input port with mode 0x80, debounce 100, units 0x02 and interval 77; only the
        // debounce field is edited.
        auto d = Open(card::DigitalInput, 2, 4, Port(0x80, 100, 0x02, 0, 77));
        d->debounce = {std::string(c.text), c.sec};
        // On acceptance Ok closes without a message. On refusal it shows one error box, keeps the
        // dialog open on the debounce field and leaves working exactly as opened.
        const EditorOutcome out = d->Ok();
        if (c.message.empty()) {
            EXPECT_EQ(out, EditorOutcome::Close());
            EXPECT_TRUE(prompter.shown.empty());
            EXPECT_EQ(working.debounce, c.stored);
            // Only bit 0 of the units follows the field.
            EXPECT_EQ(working.timeUnits, c.sec ? 0x03 : 0x02);
            // The interval is untouched because this port's mode shows no timer that would
            // overwrite it.
            EXPECT_EQ(working.interval, 77u);
        } else {
            EXPECT_EQ(out, EditorOutcome::StayOpen(B::DebounceField));
            ASSERT_EQ(prompter.shown.size(), 1u);
            EXPECT_EQ(prompter.shown[0], errorBox(std::string(c.message)));
            EXPECT_EQ(working, Port(0x80, 100, 0x02, 0, 77));
        }
    }
}

// Mode 1 gives digital port 0 a watchdog timer and output ports a timed interval, each checked
// with the same limits as the debounce. The debounce is checked first: with both "0", only the
// debounce message appears. Accepted msec entries are stored in steps, so "500" becomes 50.
TEST_F(CardDialogTest, WatchdogAndTimedOutputTimersAreCheckedAfterTheDebounce) {
    struct Case {
        std::uint8_t card;
        std::size_t port;
        std::uint8_t mode;
        std::string_view debounce;
        std::string_view timer;
        bool sec;
        std::string_view message;
        int field;
        std::uint32_t interval;
    };
    const Case cases[] = {
        {card::DigitalInput, 0, 1, "1000", "0", false,
         "The watchdog interval cannot be less than 10 msec.", B::TimerField, 0},
        {card::DigitalInput, 0, 1, "1000", "655350", false,
         "The watchdog interval cannot be greater than 655340 msec.", B::TimerField, 0},
        {card::DigitalInput, 0, 1, "1000", "0", true,
         "The watchdog interval cannot be less than 1 sec.", B::TimerField, 0},
        {card::DigitalInput, 0, 1, "1000", "65536", true,
         "The watchdog interval cannot be greater than 65535 sec.", B::TimerField, 0},
        {card::DigitalInput, 0, 1, "0", "0", false,
         "The debounce interval cannot be less than 10 msec.", B::DebounceField, 0},
        {card::DigitalInput, 0, 1, "1000", "655349", false, "", 0, 65534},
        {card::OpenCollectorOutput, 3, 1, "", "5", false,
         "The timed interval cannot be less than 10 msec.", B::TimerField, 0},
        {card::OpenCollectorOutput, 3, 1, "", "655350", false,
         "The timed interval cannot be greater than 655340 msec.", B::TimerField, 0},
        {card::RelayOutput, 6, 1, "", "0", true, "The timed interval cannot be less than 1 sec.",
         B::TimerField, 0},
        {card::RelayOutput, 1, 1, "", "65536", true,
         "The timed interval cannot be greater than 65535 sec.", B::TimerField, 0},
        {card::RelayOutput, 1, 1, "", "65535", true, "", 0, 65535},
        {card::OpenCollectorOutput, 3, 1, "", "500", false, "", 0, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timer << " " << c.message);
        prompter.shown.clear();
        auto d = Open(c.card, 0, c.port, Port(c.mode, 100, 0, 0, 50));
        // An empty debounce leaves the field as opened from the stored 100 steps, shown as "1000"
        // msec, which passes; output ports use no debounce.
        if (!c.debounce.empty()) {
            d->debounce.text = c.debounce;
        }
        d->timer = {std::string(c.timer), c.sec};
        const EditorOutcome out = d->Ok();
        if (c.message.empty()) {
            EXPECT_EQ(out, EditorOutcome::Close());
            EXPECT_EQ(working.interval, c.interval);
            EXPECT_EQ((working.timeUnits & units::kIntervalSec) != 0, c.sec);
        } else {
            EXPECT_EQ(out, EditorOutcome::StayOpen(c.field));
            ASSERT_EQ(prompter.texts(), std::vector<std::string>{std::string(c.message)});
            // A refused timer leaves the stored interval of 50 in place.
            EXPECT_EQ(working.interval, 50u);
        }
    }
}

// The processor's audio monitor port takes whole seconds from 1 to 255 with no step division.
// "1234" is read only as far as "123", which is in range and stored as 123.
TEST_F(CardDialogTest, AudioTimerIsOneTo255SecondsNotDivided) {
    struct Case {
        std::string_view text;
        std::string_view message;
        std::uint32_t stored;
    };
    const Case cases[] = {
        {"0", "The timed interval cannot be less than 1 sec.", 0},
        {"", "The timed interval cannot be less than 1 sec.", 0},
        {"256", "The timed interval cannot be greater than 255 sec.", 0},
        {"255", "", 255},
        {"1234", "", 123},
        {"7", "", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompter.shown.clear();
        auto d = Open(card::Processor, 15, 2, Port(3, 0, 0, 0, 30));
        EXPECT_EQ(d->ClassName(), "CPUMicCardDialog");
        // The field opens on the stored interval of 30 as plain seconds.
        EXPECT_EQ(d->audioTimer, "30");
        d->audioTimer = c.text;
        const EditorOutcome out = d->Ok();
        if (c.message.empty()) {
            EXPECT_EQ(out, EditorOutcome::Close());
            EXPECT_EQ(working.interval, c.stored);
        } else {
            EXPECT_EQ(out, EditorOutcome::StayOpen(B::AudioTimerField));
            EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(c.message)});
        }
    }
    // Shown limited to 1-255.
    EXPECT_EQ(Open(card::Processor, 15, 2, Port(3, 0, 0, 0, 0))->audioTimer, "1");
    // Stored 0 is raised to "1" and stored 300 lowered to "255" when shown.
    EXPECT_EQ(Open(card::Processor, 15, 2, Port(3, 0, 0, 0, 300))->audioTimer, "255");
}

// Captions give the slot index and port index plus one. Digital port 0 with mode 0x41 gets the
// watchdog dialog and port 1 with mode 0x02 the interval dialog. Port 13 with mode 3 is a
// totalizer, while ports 14 and 15 are totalizer resets, port 15 even with mode 0xFF. Analog ports
// 8 to 10, RF ports 8 and up, relay ports 4 and up and mode 1 outputs each get their own dialog
// class.
TEST_F(CardDialogTest, DialogClassAndCaptionByCardPortAndType) {
    struct Case {
        std::uint8_t card;
        std::size_t slotIndex, port;
        std::uint8_t mode;
        std::string_view className;
        std::string_view caption;
    };
    const Case cases[] = {
        {card::DigitalInput, 6, 11, 0x80, "DigitalCardDialog", "DIGITAL INPUT - SLOT 7 - INPUT 12"},
        {card::DigitalInput, 0, 0, 0x41, "WatchdogCardDialog", "DIGITAL INPUT - SLOT 1 - INPUT 1"},
        {card::DigitalInput, 0, 1, 0x02, "IntervalCardDialog", "DIGITAL INPUT - SLOT 1 - INPUT 2"},
        {card::DigitalInput, 0, 13, 0x03, "TotalizerCardDialog",
         "DIGITAL INPUT - SLOT 1 - INPUT 14"},
        {card::DigitalInput, 0, 14, 0x03, "TotalizerResetCardDialog",
         "DIGITAL INPUT - SLOT 1 - INPUT 15"},
        {card::DigitalInput, 14, 15, 0xFF, "TotalizerResetCardDialog",
         "DIGITAL INPUT - SLOT 15 - INPUT 16"},
        {card::AnalogInput, 3, 7, 0, "AnalogCardDialog", "ANALOG INPUT - SLOT 4 - INPUT 8"},
        {card::AnalogInput, 3, 8, 0, "Analog2CardDialog", "ANALOG INPUT - SLOT 4 - INPUT 9"},
        {card::AnalogInput, 3, 10, 0, "Analog2CardDialog", "ANALOG INPUT - SLOT 4 - INPUT 11"},
        {card::RfInput, 1, 7, 0, "RFCardDialog", "RF INPUT - SLOT 2 - INPUT 8"},
        {card::RfInput, 1, 9, 0, "VSWRCardDialog", "RF INPUT - SLOT 2 - INPUT 10, VSWR"},
        {card::OpenCollectorOutput, 0, 15, 0, "OutputCardDialog",
         "OPEN COLLECTOR OUTPUT - SLOT 1 - OUTPUT 16"},
        {card::OpenCollectorOutput, 0, 5, 1, "TimedOutputCardDialog",
         "OPEN COLLECTOR OUTPUT - SLOT 1 - OUTPUT 6"},
        {card::RelayOutput, 14, 3, 0, "OutputCardDialog", "RELAY OUTPUT - SLOT 15 - OUTPUT 4"},
        {card::RelayOutput, 14, 3, 1, "TimedOutputCardDialog", "RELAY OUTPUT - SLOT 15 - OUTPUT 4"},
        {card::RelayOutput, 14, 4, 0, "RelayOutputCardDialog", "RELAY OUTPUT - SLOT 15 - OUTPUT 5"},
        {card::RelayOutput, 14, 7, 1, "TimedRelayOutputCardDialog",
         "RELAY OUTPUT - SLOT 15 - OUTPUT 8"},
        {card::Processor, 15, 0, 1, "CPUCardDialog", "PROCESSOR - POWER SUPPLY - INPUT 1"},
        {card::Processor, 15, 1, 2, "CPUCardDialog", "PROCESSOR - TEMPERATURE - INPUT 2"},
        {card::Processor, 15, 2, 3, "CPUMicCardDialog", "PROCESSOR - AUDIO MONITOR - INPUT 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        auto d = Open(c.card, c.slotIndex, c.port, Port(c.mode));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ClassName(), c.className);
        EXPECT_EQ(d->Caption(), c.caption);
    }
    // Ports a card does not have, and slots without a card, have no dialog.
    EXPECT_EQ(Open(card::RelayOutput, 0, 8, Port(0)), nullptr);
    EXPECT_EQ(Open(card::AnalogInput, 0, 11, Port(0)), nullptr);
    EXPECT_EQ(Open(card::Empty, 0, 0, Port(0)), nullptr);
    EXPECT_EQ(Open(0x60, 0, 0, Port(0)), nullptr);
}

// Relay options bit 0 fills the reset-on-power-up box and bit 1 the Normally Closed choice. The
// lower and upper relay layouts differ only by a trailing period in the label and by the On/Off
// notice.
TEST_F(CardDialogTest, ControlsAndTextsOfEachDialog) {
    auto d = Open(card::OpenCollectorOutput, 0, 0, Port(0));
    EXPECT_TRUE(d->Has(Control::OutputType));
    EXPECT_FALSE(d->Has(Control::ResetOnPowerUp));  // removed on the open-collector card
    EXPECT_EQ(d->Texts(), std::vector<std::string>{
                              "When this output is selected in Points, On and Off codes will be "
                              "assigned to it."});
    d = Open(card::RelayOutput, 0, 0, Port(0, 100, 0, 1));
    EXPECT_TRUE(d->Has(Control::ResetOnPowerUp));
    EXPECT_FALSE(d->Has(Control::OffState));
    EXPECT_EQ(d->CheckLabel(), "Reset relay on power up");
    EXPECT_TRUE(d->checked);
    d = Open(card::RelayOutput, 0, 5, Port(0, 100, 0, 2));
    EXPECT_TRUE(d->Has(Control::OffState));
    EXPECT_EQ(d->CheckLabel(), "Reset relay on power up.");
    EXPECT_TRUE(d->Texts().empty());  // the upper relays' layout has no On/Off codes notice
    EXPECT_TRUE(d->offClosed);
    EXPECT_FALSE(d->checked);
    // A totalizer reset on port index p names input p − 1 as the reset, so port 15 names input 14
    // and port 14 names input 13.
    d = Open(card::DigitalInput, 0, 15, Port(3, 100, 0, 1));
    EXPECT_EQ(d->CheckLabel(), "Reset using input 14");
    d = Open(card::DigitalInput, 0, 14, Port(3));
    EXPECT_EQ(d->CheckLabel(), "Reset using input 13");

    const std::vector<std::string> texts[] = {
        {"The range for this input is 0 to 20 VDC."},
        {"The range for this input is configured in Points."},
        {"The range for this input is -30 to -60 VDC."},
    };
    // Analog ports 8, 9 and 10 each have their own range notice, picked by p − 8.
    for (std::size_t p = 8; p <= 10; ++p) {
        EXPECT_EQ(Open(card::AnalogInput, 0, p, Port(0))->Texts(), texts[p - 8]);
    }
    // VSWR port 8 + k reads forward power from input k + 1 and reverse power from input k + 5, so
    // port 9 uses inputs 2 and 6.
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Open(card::RfInput, 0, 8 + k, Port(0))->Texts(),
                  std::vector<std::string>{"This VSWR reading uses input " + std::to_string(k + 1) +
                                           " for forward power and input " + std::to_string(k + 5) +
                                           " for reverse power."});
    }
    EXPECT_EQ(Open(card::Processor, 15, 0, Port(1))->Texts(),
              (std::vector<std::string>{"Battery voltage range is between 0 and +20 VDC.",
                                        "Adjust the setpoints in Points."}));
    EXPECT_EQ(Open(card::Processor, 15, 1, Port(2))->Texts(),
              (std::vector<std::string>{"The temperature range is between -40 and +60 degrees C",
                                        "or between -40 and 144 degrees F.",
                                        "Adjust the setpoints in Points."}));
    EXPECT_EQ(Open(card::Processor, 15, 2, Port(3))->Texts(),
              std::vector<std::string>{"Control code for the microphone is assigned in Points."});
}

// For the digital port, normallyClosed drives bit 7 of the mode and leaves bit 6. Edge 0 clears
// bits 6 and 7, edge 1 sets bit 7 and clears bit 6, and edge 2 sets bit 6 and keeps bit 7. The low
// type bits are never changed, and minutes sets units bit 0x04.
TEST_F(CardDialogTest, DigitalOptionsMapOntoPortModeBits) {
    struct Case {
        std::uint8_t mode;
        std::function<void(B&)> edit;
        std::uint8_t storedMode;
        std::uint8_t storedUnits;
        std::uint8_t storedOptions;
    };
    const Case cases[] = {
        {0x00, [](B& d) { d.normallyClosed = true; }, 0x80, 0, 0},
        {0xC0, [](B& d) { d.normallyClosed = false; }, 0x40, 0, 0},
        {0x01, [](B& d) { d.edge = 2; }, 0x41, 0, 0},
        {0xC1, [](B& d) { d.edge = 1; }, 0x81, 0, 0},
        {0xC1, [](B& d) { d.edge = 0; }, 0x01, 0, 0},
        {0x81, [](B& d) { d.edge = 2; }, 0xC1, 0, 0},  // Both keeps bit 7
        {0x02, [](B& d) { d.minutes = true; }, 0x02, 0x04, 0},
        {0x03, [](B& d) { d.edge = 1; }, 0x83, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto d = Open(card::DigitalInput, 0, 2, Port(c.mode));
        c.edit(*d);
        EXPECT_EQ(d->Ok(), EditorOutcome::Close());
        EXPECT_EQ(working.portMode, c.storedMode);
        EXPECT_EQ(working.timeUnits, c.storedUnits);
        EXPECT_EQ(working.portOptions, c.storedOptions);
    }
    // On the last digital port the reset box sets only options bit 0; the other option bits, here
    // 0xF0, are kept, giving 0xF1.
    auto d = Open(card::DigitalInput, 0, 15, Port(0x03, 100, 0, 0xF0));
    d->checked = true;
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_EQ(working.portOptions, 0xF1);
    // Accepting sets the hardware command flag again.
    flags.hardware = false;
    d = Open(card::DigitalInput, 0, 0, Port(0));
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_TRUE(flags.hardware);
}

// On analog ports the enable choice is stored in portOptions and the range choice in portMode. A
// stored value with no matching button opens as −1.
TEST_F(CardDialogTest, AnalogAndOutputOptions) {
    auto d = Open(card::AnalogInput, 0, 0, Port(0, 100, 0, 0));
    EXPECT_EQ(d->enable, 0);
    EXPECT_EQ(d->range, 0);
    d->enable = 2;
    d->range = 1;
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_EQ(working.portOptions, 2);
    EXPECT_EQ(working.portMode, 1);
    // A range no button shows is kept; the enable byte is rebuilt, so it becomes Always On.
    d = Open(card::AnalogInput, 0, 1, Port(7, 100, 0, 9));
    EXPECT_EQ(d->enable, -1);
    EXPECT_EQ(d->range, -1);
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_EQ(working, Port(7, 100, 0, 0));
    d = Open(card::AnalogInput, 0, 9, Port(5, 100, 0, 0));
    d->enable = 1;
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_EQ(working, Port(5, 100, 0, 1));

    // Reset on power up is options bit 0 and Normally Closed is bit 1, so both give 3.
    d = Open(card::RelayOutput, 0, 5, Port(0, 100, 0, 0));
    d->checked = true;
    d->offClosed = true;
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_EQ(working.portOptions, 3);
    // The timed relay has no reset box. Clearing offClosed turns options 3 into 1, and 7 sec is
    // stored as 7 with units 0x02.
    d = Open(card::RelayOutput, 0, 6, Port(1, 100, 0, 3, 50));
    EXPECT_FALSE(d->Has(Control::ResetOnPowerUp));
    d->offClosed = false;
    d->timer = {"7", true};
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_EQ(working, Port(1, 100, 0x02, 1, 7));
}

// Cancel compares the fields with how they opened, not with what they would store, so a stored 0
// debounce shown as "10" counts as unchanged.
TEST_F(CardDialogTest, CancelAsksOnlyAboutRealEdits) {
    // Unchanged: closes without a question and writes nothing, even where the field shows a
    // stored 0 as 10 msec.
    auto d = Open(card::DigitalInput, 0, 0, Port(0, 0));
    EXPECT_EQ(d->debounce.text, "10");
    EXPECT_EQ(d->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(working, Port(0, 0));

    // Edited: asks; No keeps the dialog, Yes drops the edit.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        prompter.shown.clear();
        d = Open(card::RelayOutput, 0, 0, Port(0, 100, 0, 0));
        d->checked = true;
        prompter.answers = {answer};
        // A real edit asks the abandon question: Yes closes and No stays open. Either way working
        // is not written.
        EXPECT_EQ(d->Cancel(),
                  answer == Answer::Yes ? EditorOutcome::Close() : EditorOutcome::StayOpen());
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0], (Message{"Warning", "Do you want to abandon all changes?",
                                              Icon::Exclamation, Buttons::YesNo}));
        EXPECT_EQ(working, Port(0, 100, 0, 0));
    }

    // Unchanged but out of range as stored: checked as OK would, and nothing is written.
    prompter.shown.clear();
    // A stored debounce of 65535 steps shows as "655350" msec, which Cancel checks like Ok would
    // and refuses, keeping the dialog on that field.
    d = Open(card::DigitalInput, 0, 0, Port(0, 65535));
    EXPECT_EQ(d->Cancel(), EditorOutcome::StayOpen(B::DebounceField));
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{
                                    "The debounce interval cannot be greater than 655340 msec."});
}

// PlacePoint takes the point index, the slot number, the port index, the type and an optional
// name. Slot 3 is slot index 2 here, the one the dialog opens. The question lists only points on
// that slot and port, numbered from 1, and lists unnamed points as PUMP; points 1 and 2 sit on
// another port or slot and are not listed.
TEST_F(CardDialogTest, ChangingTheInputTypeNamesThePortsPointsAndNotesThem) {
    using namespace points::type;
    test::PlacePoint(ws.image, 0, 3, 4, Watchdog, "PUMP FAIL");
    test::PlacePoint(ws.image, 1, 3, 5, Digital);
    test::PlacePoint(ws.image, 2, 4, 4, Digital);
    test::PlacePoint(ws.image, 3, 3, 4, Digital);
    const ConfigImage before = ws.image;
    const Message question{"Warning",
                           "Changing input type will delete existing settings - Continue?\n"
                           "2 points use this input: 1 PUMP FAIL, 4 PUMP.",
                           Icon::Exclamation, Buttons::YesNo};

    // No: nothing changes and the list shows the current type again.
    auto d = Open(card::DigitalInput, 2, 4, Port(0xC1, 100, 0x02, 1, 30));
    // Mode 0xC1 opens on type 1, and choosing type 3 below stores mode 0x03.
    EXPECT_EQ(d->typeIndex, 1);
    prompter.answers = {Answer::No};
    // The answer No returns false, sets the list back to the stored type and writes nothing.
    EXPECT_FALSE(d->ChangeType(3));
    EXPECT_EQ(d->typeIndex, 1);
    EXPECT_FALSE(d->TypeChanged());
    EXPECT_EQ(working.portMode, 0xC1);
    EXPECT_EQ(prompter.shown.back(), question);
    EXPECT_TRUE(removals.Empty());

    // Picking the current type again is no change.
    EXPECT_FALSE(d->ChangeType(1));

    // Yes: the option bits go, the other fields stay, and the points on slot 3 input 5 are
    // noted; they stay in the image until the hardware dialog's OK.
    d->debounce.text = "5000";
    prompter.answers = {Answer::Yes};
    // Yes writes the new type into the mode and drops the high option bits. The debounce text
    // "5000" is not stored, because only Ok stores fields; working keeps debounce 100.
    EXPECT_TRUE(d->ChangeType(3));
    EXPECT_TRUE(d->TypeChanged());
    EXPECT_EQ(working, Port(0x03, 100, 0x02, 1, 30));
    EXPECT_EQ(removals.Count(), 2u);
    EXPECT_TRUE(removals.Noted(0));
    EXPECT_TRUE(removals.Noted(3));
    // Removals are only noted: the image and the data-changed mark stay as they were until the
    // hardware dialog is accepted.
    EXPECT_EQ(ws.image, before);
    EXPECT_FALSE(ws.dataChanged);

    // The dialog of the new type asks again without naming points already going.
    prompter.answers = {Answer::Yes};
    // Opened on the already changed working port, the new dialog finds only points already noted,
    // so the question has no point list and the count stays 2.
    d = Open(card::DigitalInput, 2, 4, working);
    EXPECT_TRUE(d->ChangeType(0));
    EXPECT_EQ(prompter.shown.back().text,
              "Changing input type will delete existing settings - Continue?");
    EXPECT_EQ(removals.Count(), 2u);

    // An output type change asks the same question, naming the output's points.
    test::PlacePoint(ws.image, 9, 1, 2, StandardOutput, "SIREN");
    prompter.answers = {Answer::Yes};
    d = Open(card::RelayOutput, 0, 2, Port(0, 100, 0, 1));
    EXPECT_TRUE(d->ChangeType(1));
    EXPECT_EQ(working.portMode, 1);
    // Output ports reuse the input wording of the question, but the point list says "output" and
    // uses the singular for one point.
    EXPECT_EQ(prompter.shown.back().text,
              "Changing input type will delete existing settings - Continue?\n"
              "1 point uses this output: 10 SIREN.");
}

// Arrow keys on the closed type list move it without a question; the type the user lands on
// is asked about once, when the list is left, Enter is pressed on it, or OK is chosen.
TEST_F(CardDialogTest, ABrowsedTypeIsAskedAboutOnceForTheEntryLandedOn) {
    // Browsing steps the closed list to types 1, 2 and 3 and leaves only the landed-on type
    // pending; nothing is written or asked.
    auto d = Open(card::DigitalInput, 2, 4, Port(0x00));
    d->BrowseType(1);
    d->BrowseType(2);
    d->BrowseType(3);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(d->TypePending());
    EXPECT_EQ(working.portMode, 0);

    // No: the list shows the current type again and the dialog goes on.
    prompter.answers = {Answer::No};
    // No clears the pending type and returns the list to the stored type 0, so a second commit has
    // nothing to ask.
    EXPECT_FALSE(d->CommitType());
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(d->typeIndex, 0);
    EXPECT_FALSE(d->TypePending());
    EXPECT_FALSE(d->CommitType());  // nothing waits: no second question
    EXPECT_EQ(prompter.shown.size(), 1u);

    // Back to where it started: nothing to ask.
    d->BrowseType(2);
    d->BrowseType(0);
    EXPECT_FALSE(d->TypePending());

    // OK with a type waiting asks for it; No keeps the dialog open on the list.
    d->BrowseType(2);
    prompter.answers = {Answer::No};
    // Ok asks about the pending type first; No keeps the dialog open on the type list and writes
    // nothing.
    EXPECT_EQ(d->Ok(), EditorOutcome::StayOpen(B::TypeField));
    EXPECT_EQ(working.portMode, 0);
    // Yes ends the dialog for the new type's.
    d->BrowseType(2);
    prompter.answers = {Answer::Yes};
    EXPECT_EQ(d->Ok(), EditorOutcome::Close());
    EXPECT_TRUE(d->TypeChanged());
    EXPECT_EQ(working.portMode, 2);
    // Three questions in total: the first commit, the refused Ok and the accepted Ok.
    EXPECT_EQ(prompter.shown.size(), 3u);

    // Cancel drops a waiting type without a question.
    prompter.shown.clear();
    // Cancel drops a pending type without asking, since nothing has been written yet.
    d = Open(card::RelayOutput, 0, 1, Port(0x00));
    d->BrowseType(1);
    EXPECT_EQ(d->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(working.portMode, 0);
    // A dialog without a type list has nothing to browse.
    d = Open(card::AnalogInput, 0, 1, Port(0x00));
    d->BrowseType(1);
    EXPECT_FALSE(d->TypePending());
}

// One RF edit scenario: the stored port, the sensor, range and PTT set in the dialog, whether
// points are placed, the question expected with its answer, whether the points are noted, and the
// expected outcome and port.
struct RfCase {
    std::string_view name;
    PortEdit stored;
    int sensor;
    bool fullRange;
    int ptt;
    bool withPoints;
    // The question asked (empty: none), and the answer.
    std::string_view question;
    Answer answer;
    bool cleared;
    EditorOutcome outcome;
    PortEdit result;
};

// On RF ports the sensor sits in the low bits of the mode, the range in the third Port field, and
// PTT in the options. A sensor change, or a range change on a port whose stored sensor enables the
// range, asks before noting the port's points. Only one question is asked when both change, and No
// keeps the dialog open with working unchanged.
TEST_F(CardDialogTest, RfSensorAndRangeRule) {
    const std::string_view sensorQ =
        "Changing the sensor type will remove all Points using this port - Proceed?";
    const std::string_view rangeQ =
        "Changing the power range will remove all Points using this port - Proceed?";
    const EditorOutcome close = EditorOutcome::Close();
    const EditorOutcome stay = EditorOutcome::StayOpen();
    const RfCase cases[] = {
        {"celwave to zetron 100, yes", Port(0x00, 100, 0, 1), 5, false, 1, true, sensorQ,
         Answer::Yes, true, close, Port(0x05, 100, 0, 1)},
        {"celwave to zetron 100, no", Port(0x00, 100, 0, 1), 5, false, 1, true, sensorQ, Answer::No,
         false, stay, Port(0x00, 100, 0, 1)},
        {"sensor change without points", Port(0x00, 100, 0, 1), 5, false, 1, false, "", Answer::No,
         false, close, Port(0x05, 100, 0, 1)},
        {"sinclair range without points", Port(0x03, 100, 0, 1), 3, true, 1, false, "", Answer::No,
         false, close, Port(0x03, 100, 1, 1)},
        {"sinclair range with points", Port(0x03, 100, 0, 1), 3, true, 1, true, rangeQ, Answer::Yes,
         true, close, Port(0x03, 100, 1, 1)},
        {"sinclair range refused", Port(0x03, 100, 1, 1), 3, false, 1, true, rangeQ, Answer::No,
         false, stay, Port(0x03, 100, 1, 1)},
        {"sensor and range: the sensor question", Port(0x02, 100, 0, 1), 4, true, 1, true, sensorQ,
         Answer::Yes, true, close, Port(0x04, 100, 1, 1)},
        {"unchanged", Port(0x00, 100, 0, 1), 0, false, 1, true, "", Answer::No, false, close,
         Port(0x00, 100, 0, 1)},
        {"ptt only", Port(0x00, 100, 0, 1), 0, false, 0, true, "", Answer::No, false, close,
         Port(0x00, 100, 0, 0)},
        // A range byte other than 0 or 1 is the full range; only a new choice counts.
        {"sinclair range byte 5 kept as full", Port(0x04, 100, 5, 1), 4, true, 1, true, "",
         Answer::No, false, close, Port(0x04, 100, 1, 1)},
        // Other sensors leave the range byte and the high mode bits alone.
        {"range byte of a non-sinclair", Port(0xF8, 100, 5, 0), 1, true, 0, false, "", Answer::No,
         false, close, Port(0xF9, 100, 5, 0)},
    };
    using namespace points::type;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh image and removal list, so points and notes from one case
        // cannot reach the next.
        ws = Workspace{};
        removals = PointRemovals{};
        prompter.shown.clear();
        if (c.withPoints) {
            // RF input 2 (port index 1) of slot 5 feeds VSWR reading port 10 (index 9).
            test::PlacePoint(ws.image, 10, 5, 1, ForwardPower);
            test::PlacePoint(ws.image, 11, 5, 9, Vswr);
            test::PlacePoint(ws.image, 12, 5, 10, Vswr);
            test::PlacePoint(ws.image, 13, 5, 5, ReflectedPower);
        }
        auto d = Open(card::RfInput, 4, 1, c.stored);
        // The range control is enabled from the sensor stored at opening, not from the one chosen
        // in the dialog.
        EXPECT_EQ(d->SinclairRangeEnabled(), IsSinclair(SensorOf(c.stored.portMode)));
        d->sensor = c.sensor;
        d->fullRange = c.fullRange;
        d->ptt = c.ptt;
        if (!c.question.empty()) {
            prompter.answers = {c.answer};
        }
        const ConfigImage before = ws.image;
        EXPECT_EQ(d->Ok(), c.outcome);
        // The question names the input's points and the VSWR point of the reading it feeds.
        EXPECT_EQ(prompter.texts(),
                  c.question.empty()
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{std::string(c.question) +
                                                 "\n2 points use this input: 11 PUMP, 12 PUMP."});
        // A PTT-only change, an unchanged port, or a range byte of 5 rewritten as 1 while still
        // full range closes without a question. For a sensor with no range control, only the
        // sensor's low mode bits change.
        EXPECT_EQ(working, c.result);
        EXPECT_EQ(removals.Noted(10), c.cleared);
        EXPECT_EQ(removals.Noted(11), c.cleared);
        // Only the port's own point and its reading's VSWR point are noted, numbered 11 and 12 in
        // the question.
        EXPECT_EQ(removals.Count(), c.cleared ? 2u : 0u);
        // The image waits for the hardware dialog's OK.
        EXPECT_EQ(ws.image, before);
        EXPECT_FALSE(ws.dataChanged);
    }
}

}  // namespace
}  // namespace vyl::hardware
