#include <gtest/gtest.h>

#include "Fakes.h"
#include "HardwareTestSupport.h"
#include "database/CreateData.h"
#include "hardware/HardwareDialogBehaviour.h"
#include "points/PointTypes.h"

namespace vyl::hardware {
namespace {

using test::Port;

struct HardwareDialogTest : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedPortDialogs dialogs;
    CommandFlags flags;

    HardwareDialogTest() { CreateData create(ws.image); }

    void Fit(std::size_t slotIndex, std::uint8_t card, const PortEdit& port) {
        ws.image.setCardTypeOfSlot(slotIndex, card);
        for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
            WritePort(ws.image.port(slotIndex, p), port);
        }
    }
};

const Message kAbandon{"Warning", "Do you want to abandon all changes?", Icon::Exclamation,
                       Buttons::YesNo};
const Message kCardTypeWarning{"Warning",
                               "Changing the card type will delete existing settings - Continue?",
                               Icon::Exclamation, Buttons::YesNo};

TEST_F(HardwareDialogTest, ChassisCaptionsRowsAndProcessor) {
    struct Case {
        std::size_t chassis;
        std::string_view caption;
        std::string_view first, last;
        bool processor;
    };
    const Case cases[] = {
        {0, "MAIN CHASSIS", "SLOT 1", "SLOT 5", true},
        {1, "EXPANDER 1", "SLOT 6", "SLOT 10", false},
        {2, "EXPANDER 2", "SLOT 11", "SLOT 15", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        HardwareDialogBehaviour d(ws, prompter, c.chassis);
        EXPECT_EQ(d.Caption(), c.caption);
        EXPECT_EQ(d.RowLabel(0), c.first);
        EXPECT_EQ(d.RowLabel(4), c.last);
        EXPECT_EQ(d.HasProcessor(), c.processor);
        EXPECT_EQ(d.OpenProcessor(dialogs) != nullptr, c.processor);
    }
    EXPECT_THROW(HardwareDialogBehaviour(ws, prompter, 3), std::out_of_range);
}

TEST_F(HardwareDialogTest, RowsShowStoredCardsAndUnknownCodesAsEmpty) {
    ws.image.setCardTypeOfSlot(5, card::DigitalInput);
    ws.image.setCardTypeOfSlot(6, 0x60);
    ws.image.setCardTypeOfSlot(7, card::RelayOutput);
    ws.image.setCardTypeOfSlot(8, 0x90);
    HardwareDialogBehaviour d(ws, prompter, 1);
    EXPECT_EQ(d.SlotChoice(0), 1u);
    EXPECT_EQ(d.SlotChoice(1), 0u);
    EXPECT_EQ(d.SlotChoice(2), 5u);
    EXPECT_EQ(d.SlotChoice(3), 0u);
    EXPECT_EQ(d.SlotChoice(4), 0u);
    // An EMPTY row has no card window, whatever code it holds; the buttons stay enabled.
    for (std::size_t pos : {1u, 3u, 4u}) {
        prompter.shown.clear();
        EXPECT_EQ(d.OpenCard(pos, dialogs), nullptr);
        EXPECT_EQ(
            prompter.shown,
            std::vector<Message>{errorBox("A card type has not been selected for this slot.")});
        EXPECT_TRUE(d.ButtonsEnabled());
    }
    // The unknown code stays until a card is chosen, and OK writes nothing new.
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(ws.image.cardTypeOfSlot(6), 0x60);
    EXPECT_FALSE(ws.dataChanged);
}

TEST_F(HardwareDialogTest, EmptySlotGetsACardWithoutAQuestionAndOkMarksTheChange) {
    test::PlacePoint(ws.image, 0, 2, 0, points::type::Digital);  // refers to the empty slot 2
    HardwareDialogBehaviour d(ws, prompter, 0);
    EXPECT_TRUE(d.ChangeCardType(1, 1));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(test::PointIsUsed(ws.image, 0));
    EXPECT_EQ(d.Copy().cardType(1), card::DigitalInput);
    EXPECT_EQ(d.Copy().slotPorts(1)[15], Port(0, 100, 0, 0, 50));
    // Nothing reaches the image before OK.
    EXPECT_EQ(ws.image.cardTypeOfSlot(1), card::Empty);
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(ws.image.cardTypeOfSlot(1), card::DigitalInput);
    EXPECT_EQ(ReadPort(ws.image.port(1, 0)), Port(0, 100, 0, 0, 50));
    EXPECT_TRUE(ws.dataChanged);
}

TEST_F(HardwareDialogTest, ChangingAFittedCardNamesItsPointsAndRemovesThemOnlyOnOk) {
    using namespace points::type;
    Fit(6, card::DigitalInput, Port(0x81, 200, 1, 0, 70));
    test::PlacePoint(ws.image, 6, 7, 0, Digital, "SIREN");
    test::PlacePoint(ws.image, 17, 7, 15, Watchdog, "SIREN");
    test::PlacePoint(ws.image, 2, 8, 0, Digital);
    test::PlacePoint(ws.image, 3, 6, 0, Digital);
    const ConfigImage before = ws.image;
    const Message question{"Warning",
                           "Changing the card type will delete existing settings - Continue?\n"
                           "2 points use this slot: 7 SIREN, 18 SIREN.",
                           Icon::Exclamation, Buttons::YesNo};
    {
        HardwareDialogBehaviour d(ws, prompter, 1);
        // No: the row shows the current type again and nothing changes.
        prompter.answers = {Answer::No};
        EXPECT_FALSE(d.ChangeCardType(1, 5));
        EXPECT_EQ(prompter.shown, std::vector<Message>{question});
        EXPECT_EQ(d.SlotChoice(1), 1u);
        EXPECT_TRUE(d.Removals().Empty());
        EXPECT_EQ(d.Copy().slotPorts(6)[0], Port(0x81, 200, 1, 0, 70));

        // Yes: new card, reset ports, and the slot's points noted; the image waits for OK.
        prompter.answers = {Answer::Yes};
        EXPECT_TRUE(d.ChangeCardType(1, 5));
        EXPECT_EQ(d.SlotChoice(1), 5u);
        for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
            EXPECT_EQ(d.Copy().slotPorts(6)[p], Port(0, 100, 0, 0, 50));
        }
        EXPECT_EQ(d.Removals().Count(), 2u);
        EXPECT_EQ(ws.image, before);

        // Changing the card again asks again, without naming points that already go.
        prompter.answers = {Answer::Yes};
        EXPECT_TRUE(d.ChangeCardType(1, 2));
        EXPECT_EQ(prompter.shown.back().text,
                  "Changing the card type will delete existing settings - Continue?");

        // Cancel asks; its Yes writes nothing and removes no point, and the database is not
        // marked changed.
        prompter.shown.clear();
        prompter.answers = {Answer::No};
        EXPECT_EQ(d.Cancel(), EditorOutcome::StayOpen());
        prompter.answers = {Answer::Yes};
        EXPECT_EQ(d.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.shown, (std::vector<Message>{kAbandon, kAbandon}));
        EXPECT_EQ(ws.image, before);
        EXPECT_FALSE(ws.dataChanged);
    }

    // OK keeps the change: then, and only then, the points go.
    HardwareDialogBehaviour d(ws, prompter, 1);
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(d.ChangeCardType(1, 5));
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(d.PointsRemoved(), 2u);
    EXPECT_EQ(ws.image.cardTypeOfSlot(6), card::RelayOutput);
    EXPECT_FALSE(test::PointIsUsed(ws.image, 6));
    EXPECT_FALSE(test::PointIsUsed(ws.image, 17));
    EXPECT_EQ(ws.image.point(6).get(point::name), std::string(16, ' '));
    EXPECT_TRUE(test::PointIsUsed(ws.image, 2));
    EXPECT_TRUE(test::PointIsUsed(ws.image, 3));
    EXPECT_TRUE(ws.dataChanged);
}

// Arrow keys on a closed card list move it without a question; the card the user lands on is
// asked about once, when the list is left, Enter is pressed on it, a card window opens, or OK.
TEST_F(HardwareDialogTest, ABrowsedCardIsAskedAboutOnceForTheEntryLandedOn) {
    Fit(0, card::DigitalInput, Port(0));
    test::PlacePoint(ws.image, 0, 1, 3, points::type::Digital);
    HardwareDialogBehaviour d(ws, prompter, 0);
    for (std::size_t choice = 2; choice <= 5; ++choice) {
        d.BrowseCardType(0, choice);
    }
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(d.SlotChoice(0), 5u);
    EXPECT_TRUE(d.CardTypePending(0));
    EXPECT_EQ(d.Copy().cardType(0), card::DigitalInput);

    // No: the list shows the fitted card again.
    prompter.answers = {Answer::No};
    EXPECT_FALSE(d.CommitCardType(0));
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(d.SlotChoice(0), 1u);
    EXPECT_FALSE(d.CommitCardType(0));
    EXPECT_EQ(prompter.shown.size(), 1u);

    // OK with a card waiting asks for it; No keeps the dialog open on that row's list.
    d.BrowseCardType(0, 3);
    prompter.answers = {Answer::No};
    EXPECT_EQ(d.Ok(), EditorOutcome::StayOpen(0));
    EXPECT_EQ(ws.image.cardTypeOfSlot(0), card::DigitalInput);

    // A card window asks first too, then opens on what the answer left.
    d.BrowseCardType(0, 5);
    prompter.answers = {Answer::Yes};
    auto win = d.OpenCard(0, dialogs);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Card(), card::RelayOutput);
    EXPECT_EQ(prompter.shown.size(), 3u);
    // While the window is open its slot's list does not move.
    d.BrowseCardType(0, 2);
    EXPECT_EQ(d.SlotChoice(0), 5u);
    EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());

    // A browse on an empty slot is committed without a question; Cancel drops a waiting one.
    d.BrowseCardType(1, 2);
    EXPECT_TRUE(d.CommitCardType(1));
    d.BrowseCardType(2, 4);
    prompter.answers = {Answer::Yes};  // abandon the changes
    EXPECT_EQ(d.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(prompter.shown.size(), 4u);
    EXPECT_EQ(ws.image.cardTypeOfSlot(1), card::Empty);
    EXPECT_TRUE(test::PointIsUsed(ws.image, 0));
}

// After a card window the keyboard goes where Enter means what the user wants next: back to
// the Summary button after Cancel, on to the next row after Exit and Save, OK after the last.
TEST_F(HardwareDialogTest, FocusAfterACardWindow) {
    for (std::size_t s = 0; s < 15; ++s) {
        ws.image.setCardTypeOfSlot(s, card::RelayOutput);
    }
    using F = HardwareDialogBehaviour::Focus;
    struct Case {
        std::size_t chassis;
        int position;  // -1: the processor
        bool saved;
        F focus;
    };
    const Case cases[] = {
        {0, 0, false, {F::SlotButton, 0}}, {0, 0, true, {F::CardList, 1}},
        {0, 3, true, {F::CardList, 4}},    {0, 4, true, {F::OkButton, 0}},
        {2, 4, true, {F::OkButton, 0}},    {1, 2, false, {F::SlotButton, 2}},
        {0, -1, false, {F::Processor, 0}}, {0, -1, true, {F::OkButton, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chassis << " " << c.position << " " << c.saved);
        HardwareDialogBehaviour d(ws, prompter, c.chassis);
        auto win = c.position < 0 ? d.OpenProcessor(dialogs)
                                  : d.OpenCard(static_cast<std::size_t>(c.position), dialogs);
        ASSERT_NE(win, nullptr);
        if (c.saved) {
            win->ExitAndSave();
        } else {
            win->Cancel();
        }
        EXPECT_EQ(d.FocusAfterCardWindow(), c.focus);
    }
}

TEST_F(HardwareDialogTest, ChoosingRfInputGivesPttOnEveryPort) {
    HardwareDialogBehaviour d(ws, prompter, 2);
    EXPECT_TRUE(d.ChangeCardType(4, 3));
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        EXPECT_EQ(d.Copy().slotPorts(14)[p], Port(0, 100, 0, 1, 50));
    }
    EXPECT_EQ(d.Copy().cardType(14), card::RfInput);
}

TEST_F(HardwareDialogTest, ACardTypeChangeAloneIsStillAChange) {
    // Ports already at the new-card values: only the card type differs.
    Fit(2, card::DigitalInput, Port(0, 100, 0, 0, 50));
    HardwareDialogBehaviour d(ws, prompter, 0);
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(d.ChangeCardType(2, 5));
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(ws.image.cardTypeOfSlot(2), card::RelayOutput);
    EXPECT_TRUE(ws.dataChanged);

    // And Cancel asks about it rather than dropping it silently.
    ws.dataChanged = false;
    HardwareDialogBehaviour again(ws, prompter, 0);
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(again.ChangeCardType(2, 4));
    prompter.shown.clear();
    prompter.answers = {Answer::Yes};
    EXPECT_EQ(again.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(prompter.shown, std::vector<Message>{kAbandon});
    EXPECT_EQ(ws.image.cardTypeOfSlot(2), card::RelayOutput);
}

TEST_F(HardwareDialogTest, OkAndCancelWithoutChangesChangeNothing) {
    Fit(0, card::AnalogInput, Port(1, 100, 0, 2, 50));
    const ConfigImage before = ws.image;
    HardwareDialogBehaviour d(ws, prompter, 0);
    EXPECT_EQ(d.Cancel(), EditorOutcome::Close());
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_FALSE(ws.dataChanged);
    EXPECT_EQ(ws.image, before);
}

// While a slot's card window is open its card list is shut: the window hands its ports back
// on closing, which must not land under another card type.
TEST_F(HardwareDialogTest, TheOpenSlotsCardListWaitsForItsWindow) {
    Fit(7, card::RelayOutput, Port(0));
    Fit(8, card::DigitalInput, Port(0));
    HardwareDialogBehaviour d(ws, prompter, 1);
    auto win = d.OpenCard(2, dialogs);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(d.CardListEnabled(2));
    EXPECT_TRUE(d.CardListEnabled(3));
    EXPECT_FALSE(d.ChangeCardType(2, SlotChoiceOf(card::DigitalInput)));
    EXPECT_EQ(d.SlotChoice(2), SlotChoiceOf(card::RelayOutput));
    EXPECT_TRUE(prompter.shown.empty());
    prompter.answers.push_back(Answer::Yes);
    EXPECT_TRUE(d.ChangeCardType(3, SlotChoiceOf(card::AnalogInput)));
    EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());
    EXPECT_TRUE(d.CardListEnabled(2));
    EXPECT_EQ(d.Copy().cardType(7), card::RelayOutput);
    EXPECT_EQ(d.Copy().cardType(8), card::AnalogInput);
}

TEST_F(HardwareDialogTest, CardWindowTitleLinesKeysAndSelection) {
    Fit(7, card::RelayOutput, Port(0));
    HardwareDialogBehaviour d(ws, prompter, 1);
    auto win = d.OpenCard(2, dialogs);
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(d.ButtonsEnabled());
    // One card window at a time.
    EXPECT_EQ(d.OpenCard(2, dialogs), nullptr);
    EXPECT_EQ(win->Title(), "SLOT 8 - RELAY OUTPUT CARD");
    EXPECT_EQ(win->Lines().size(), 10u);
    EXPECT_EQ(win->Selected(), 0u);
    win->HandleKey(CardKey::Up);
    EXPECT_EQ(win->Selected(), 0u);
    win->SelectLine(7);
    win->HandleKey(CardKey::Down);
    EXPECT_EQ(win->Selected(), 7u);
    win->HandleKey(CardKey::PadPlus);
    EXPECT_EQ(win->Selected(), 7u);
    win->HandleKey(CardKey::PadMinus);
    win->HandleKey(CardKey::Up);
    EXPECT_EQ(win->Selected(), 5u);
    // Below the last port line selects nothing.
    win->SelectLine(8);
    EXPECT_EQ(win->Selected(), 5u);
    EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_TRUE(d.ButtonsEnabled());

    auto cpu = HardwareDialogBehaviour(ws, prompter, 0).OpenProcessor(dialogs);
    EXPECT_EQ(cpu->Title(), " CPU CARD");
    EXPECT_EQ(cpu->Card(), card::Processor);
    EXPECT_EQ(cpu->SlotIndex(), 15u);
    EXPECT_EQ(cpu->Lines().size(), 5u);
}

TEST_F(HardwareDialogTest, EditLineChangesTheWindowCopyAndExitAndSaveHandsItBack) {
    Fit(0, card::RelayOutput, Port(0));
    HardwareDialogBehaviour d(ws, prompter, 0, &flags);
    auto win = d.OpenCard(0, dialogs);
    win->SelectLine(4);
    dialogs.steps.push_back([](CardDialogBehaviour& dialog) {
        dialog.offClosed = true;
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
    });
    win->HandleKey(CardKey::Enter);
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{"RELAY OUTPUT - SLOT 1 - OUTPUT 5"});
    EXPECT_EQ(win->Working()[4].portOptions, 2);
    EXPECT_NE(win->Lines()[6].find("Normally Closed"), std::string::npos);
    // Nothing reaches the dialog's copy before the window closes.
    EXPECT_EQ(d.Copy().slotPorts(0)[4].portOptions, 0);
    EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());
    EXPECT_EQ(d.Copy().slotPorts(0)[4].portOptions, 2);
    EXPECT_EQ(ws.image.port(0, 4).get(port::portOptions), 0);
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(ws.image.port(0, 4).get(port::portOptions), 2);
    EXPECT_TRUE(ws.dataChanged);
}

TEST_F(HardwareDialogTest, CancellingAnEditedCardWindowAsks) {
    Fit(0, card::RelayOutput, Port(0));
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        prompter.shown.clear();
        HardwareDialogBehaviour d(ws, prompter, 0);
        auto win = d.OpenCard(0, dialogs);
        win->SelectLine(2);
        // The relay output becomes TIMED: the type change reopens the timed dialog.
        dialogs.steps.push_back([](CardDialogBehaviour& dialog) { dialog.ChangeType(1); });
        dialogs.steps.push_back(
            [](CardDialogBehaviour& dialog) { EXPECT_EQ(dialog.Ok(), EditorOutcome::Close()); });
        prompter.answers = {Answer::Yes};
        win->EditLine();
        EXPECT_EQ(win->Working()[2].portMode, 1);
        prompter.answers = {answer};
        if (answer == Answer::No) {
            EXPECT_EQ(win->Cancel(), EditorOutcome::StayOpen());
            EXPECT_FALSE(win->Closed());
            EXPECT_FALSE(d.ButtonsEnabled());
            continue;
        }
        EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.shown.back(), kAbandon);
        EXPECT_EQ(d.Copy().slotPorts(0)[2].portMode, 0);
        EXPECT_EQ(d.Ok(), EditorOutcome::Close());
        EXPECT_EQ(ws.image.port(0, 2).get(port::portMode), 0);
    }
    EXPECT_EQ(dialogs.opened,
              (std::vector<std::string>{"OutputCardDialog", "TimedOutputCardDialog",
                                        "OutputCardDialog", "TimedOutputCardDialog"}));
}

TEST_F(HardwareDialogTest, TypeChangeReopensTheDialogOfTheNewTypeAndNotesThePortsPoints) {
    using namespace points::type;
    Fit(2, card::DigitalInput, Port(0xC1));
    test::PlacePoint(ws.image, 4, 3, 4, Watchdog);
    test::PlacePoint(ws.image, 5, 3, 3, Watchdog);
    HardwareDialogBehaviour d(ws, prompter, 0);
    auto win = d.OpenCard(2, dialogs);
    win->SelectLine(4);
    dialogs.steps.push_back([](CardDialogBehaviour& dialog) { dialog.ChangeType(3); });
    dialogs.steps.push_back([](CardDialogBehaviour& dialog) {
        EXPECT_EQ(dialog.typeIndex, 3);
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
    });
    prompter.answers = {Answer::Yes};
    win->EditLine();
    EXPECT_EQ(dialogs.opened,
              (std::vector<std::string>{"WatchdogCardDialog", "TotalizerCardDialog"}));
    EXPECT_EQ(win->Working()[4].portMode, 0x03);
    EXPECT_TRUE(win->Removals().Noted(4));
    EXPECT_FALSE(win->Removals().Noted(5));
    EXPECT_NE(win->Lines()[6].find("TOTALIZER"), std::string::npos);
    // The point stays until the hardware dialog's OK.
    EXPECT_TRUE(test::PointIsUsed(ws.image, 4));
    EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());
    EXPECT_TRUE(d.Removals().Noted(4));
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(d.PointsRemoved(), 1u);
    EXPECT_FALSE(test::PointIsUsed(ws.image, 4));
    EXPECT_TRUE(test::PointIsUsed(ws.image, 5));
}

// Abandoning the card window, or cancelling the hardware dialog, keeps the points a port
// change would have removed.
TEST_F(HardwareDialogTest, AbandonedPortChangesKeepTheirPoints) {
    using namespace points::type;
    Fit(0, card::RelayOutput, Port(0));
    test::PlacePoint(ws.image, 30, 1, 2, StandardOutput, "SIREN");
    const ConfigImage before = ws.image;
    auto changeOutputType = [this](HardwareWinBehaviour& win) {
        win.SelectLine(2);
        dialogs.steps.push_back([](CardDialogBehaviour& dialog) { dialog.ChangeType(1); });
        dialogs.steps.push_back(
            [](CardDialogBehaviour& dialog) { EXPECT_EQ(dialog.Ok(), EditorOutcome::Close()); });
        prompter.answers.push_back(Answer::Yes);
        win.EditLine();
        EXPECT_TRUE(win.Removals().Noted(30));
    };

    // The card window abandoned: the hardware dialog has nothing to remove.
    {
        HardwareDialogBehaviour d(ws, prompter, 0);
        auto win = d.OpenCard(0, dialogs);
        changeOutputType(*win);
        EXPECT_EQ(prompter.shown.back().text,
                  "Changing input type will delete existing settings - Continue?\n"
                  "1 point uses this output: 31 SIREN.");
        prompter.answers = {Answer::Yes};
        EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(d.Removals().Empty());
        EXPECT_EQ(d.Ok(), EditorOutcome::Close());
        EXPECT_EQ(d.PointsRemoved(), 0u);
        EXPECT_EQ(ws.image, before);
        EXPECT_FALSE(ws.dataChanged);
    }
    // Saved in the card window, then the hardware dialog cancelled.
    {
        HardwareDialogBehaviour d(ws, prompter, 0);
        auto win = d.OpenCard(0, dialogs);
        changeOutputType(*win);
        EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());
        prompter.answers = {Answer::Yes};
        EXPECT_EQ(d.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(ws.image, before);
        EXPECT_FALSE(ws.dataChanged);
    }
}

TEST_F(HardwareDialogTest, VswrRowOpensItsDialogOnlyForInputsSetUpAlike) {
    Fit(0, card::RfInput, Port(0, 100, 0, 1));
    // The reverse input of reading 2: the same sensor, but another mode byte.
    WritePort(ws.image.port(0, 5), Port(0x08, 100, 0, 1));
    // Reading 1's inputs differ only in PTT, which does not matter.
    WritePort(ws.image.port(0, 4), Port(0, 100, 0, 0));
    HardwareDialogBehaviour d(ws, prompter, 0);
    auto win = d.OpenCard(0, dialogs);
    win->SelectLine(9);
    win->EditLine();  // no dialog: nothing scripted
    EXPECT_TRUE(dialogs.opened.empty());
    win->SelectLine(8);
    dialogs.steps.push_back(
        [](CardDialogBehaviour& dialog) { EXPECT_EQ(dialog.Ok(), EditorOutcome::Close()); });
    win->EditLine();
    EXPECT_EQ(dialogs.captions, std::vector<std::string>{"RF INPUT - SLOT 1 - INPUT 9, VSWR"});
    EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(HardwareDialogTest, OutputTypeBitsTwoAndThreeAreRepairedWithoutAQuestion) {
    Fit(1, card::RelayOutput, Port(0x02));
    HardwareDialogBehaviour d(ws, prompter, 0);
    auto win = d.OpenCard(1, dialogs);
    EXPECT_EQ(win->Working()[0].portMode, 0);
    EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(d.Ok(), EditorOutcome::Close());
    EXPECT_EQ(ws.image.port(1, 0).get(port::portMode), 0);
    // Ports beyond the card's are carried as they were.
    EXPECT_EQ(ws.image.port(1, 8).get(port::portMode), 2);
    EXPECT_EQ(ws.image.port(1, 15).get(port::portMode), 2);
    EXPECT_TRUE(ws.dataChanged);
}

}  // namespace
}  // namespace vyl::hardware
