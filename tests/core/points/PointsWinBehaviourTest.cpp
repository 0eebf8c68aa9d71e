/*
 * Tests of the points window, driven through a runner that answers the card list, the port list
 * and each point dialog from queues in the order they open, and records what opened and what each
 * dialog was handed. The fixture fills a fresh image with CreateData and fits two cards, and
 * attachStored puts points into the image before any window is built. Tests then edit through
 * EditLine, ChangeLine, HandleKey or SelectPoint and check the window's Working records and
 * rendered Lines. The image itself is checked only after ExitAndSave, and Cancel or destruction
 * set the command flags back.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <utility>

#include "Fakes.h"
#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwareListing.h"
#include "points/AnalogDialogBehaviour.h"
#include "points/DigitalDialogBehaviour.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"
#include "points/PointsWinBehaviour.h"

namespace vyl::points {
namespace {

namespace card = hardware::card;

// Answers the points window's dialogs from a script: the card and port lists pick an entry
// (or cancel with -1), each point dialog runs a step on the working record.
struct ScriptedRunner : PointsDialogRunner {
    using Step = std::function<PointDialogEnd(PointDialogKind, RecordRef, std::size_t)>;
    // Each card list pops the front value: a negative one cancels, any other is the selection
    // index.
    std::deque<int> cards;
    // Same rule as cards: a negative value cancels, any other is the port list index, where index
    // 0 is "None".
    std::deque<int> ports;
    // One step is used up per point dialog; a step that returns Reassign must be followed by
    // another for the reopened dialog.
    std::deque<Step> dialogs;
    // The kind of every point dialog opened, in order, so a test can check which dialog ran and
    // how many ran.
    std::vector<PointDialogKind> opened;
    // What each point dialog was handed from the one before it.
    std::vector<std::optional<TypedFields>> carried;
    // The items of every port list shown, kept so a test can read the labels after the edit.
    std::vector<std::vector<std::string>> portLists;

    // An empty queue throws, so an edit that opens a list the test did not expect fails at once
    // instead of taking some choice.
    void run(SelectCardDialogBehaviour& d) override {
        if (cards.empty()) {
            throw std::logic_error("unscripted card list");
        }
        const int pick = cards.front();
        cards.pop_front();
        if (pick < 0) {
            d.Cancel();
            return;
        }
        d.selection = pick;
        d.Ok();
    }
    void run(SelectPortDialogBehaviour& d) override {
        if (ports.empty()) {
            throw std::logic_error("unscripted port list");
        }
        // Items are kept before the pick, so a cancelled port list is recorded as well.
        portLists.push_back(d.Items());
        const int pick = ports.front();
        ports.pop_front();
        if (pick < 0) {
            d.Cancel();
            return;
        }
        d.selection = pick;
        d.Ok();
    }
    PointDialogEnd run(PointDialogKind kind, RecordRef working, std::size_t index,
                       const TypedFields* typed) override {
        // Kind and carried fields are recorded before the empty check, so even an unscripted
        // dialog shows up in opened.
        opened.push_back(kind);
        // A null pointer becomes nullopt, which is how ReassignCarriesWhatWasTyped sees that the
        // first dialog of an edit gets nothing carried.
        carried.push_back(typed != nullptr ? std::optional(*typed) : std::nullopt);
        if (dialogs.empty()) {
            throw std::logic_error("unscripted point dialog");
        }
        // The step is moved out before pop_front destroys the element.
        auto step = std::move(dialogs.front());
        dialogs.pop_front();
        return step(kind, working, index);
    }
};

// A digital card in slot 3, an RF card in slot 5; the image as a load leaves it.
struct PointsWinTest : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    ScriptedRunner runner;
    // Only windows built with &flags touch these; the others pass nullptr.
    CommandFlags flags;

    PointsWinTest() {
        CreateData create(ws.image);
        // Slot indices here are zero-based: index 2 is listed and stored in point records as slot
        // 3, index 4 as slot 5.
        ws.image.setCardTypeOfSlot(2, card::DigitalInput);
        ws.image.setCardTypeOfSlot(4, card::RfInput);
        // Points attached at slot 5, port 1 read this port; the reflected defaults checked later
        // (binHighSetpoint 3276) come from its mode.
        ws.image.port(4, 1).set(port::portMode, 6);  // Zetron 400 W
    }

    // Runs the digital dialog on the working record: names the point and presses OK.
    ScriptedRunner::Step nameIt(std::string name) {
        // The name is captured by value because the step runs long after nameIt returns; this
        // gives access to ws.image and prompter.
        return [this, name](PointDialogKind, RecordRef w, std::size_t i) {
            DigitalDialogBehaviour d(w, ws.image, prompter, i);
            d.name = name;
            d.enabled = true;
            d.Ok();
            // Returns the dialog's own result and change report, as a real dialog run would hand
            // them to the window.
            return PointDialogEnd{d.result(), d.changeReported()};
        };
    }
    // Abandoned with no change reported: the window must put the record back as it was.
    static PointDialogEnd cancelIt(PointDialogKind, RecordRef, std::size_t) {
        return {PointDialogResult::Abandoned, false};
    }
    // Writes straight into the image, so it must run before the window is built. Defaults are
    // applied after slot, port and type so they fit that source, and the name is set last so it
    // reads "STORED", padded to 16 characters, whatever the defaults held.
    void attachStored(std::size_t i, std::uint8_t t, std::uint8_t slot, std::uint8_t port) {
        RecordRef rec = ws.image.point(i);
        rec.set(point::slot, slot);
        rec.set(point::port, port);
        rec.set(point::pointType, t);
        ApplySourceDefaults(rec, ws.image);
        rec.set(point::name, "STORED");
    }
    static std::string plain(const PointsWinBehaviour& w, std::size_t i) {
        // Lines has two header lines before point 0, so point i is line i + 2; markers are
        // stripped so the text compares plainly.
        return hardware::StripMarkers(w.Lines().at(i + 2), kPointsWindowMarkers);
    }
};

TEST_F(PointsWinTest, OpenClearsTheOtherEditorsCommandsAndClosingSetsThemAll) {
    // Cleared first so that closing the window can be seen to set it again.
    flags.group[3] = false;
    {
        PointsWinBehaviour w(ws, prompter, runner, &flags);
        // 242 lines: the two headers plus one for each of the 240 points (indices 0 to 239).
        EXPECT_EQ(w.Lines().size(), 242u);
        EXPECT_FALSE(flags.points || flags.program || flags.file || flags.hardware ||
                     flags.copyDirectory);
        for (bool d : flags.directory) {
            EXPECT_FALSE(d);
        }
        // Group 0 and the General and Summary commands stay enabled while the window is open.
        EXPECT_TRUE(flags.group[0]);
        EXPECT_TRUE(flags.isEnabled(cmd::General));
        EXPECT_TRUE(flags.isEnabled(cmd::Summary));
        EXPECT_EQ(w.Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(w.Closed());
        EXPECT_TRUE(flags.points && flags.program && flags.file && flags.hardware);
        EXPECT_TRUE(flags.group[3]);
    }
    // Destroying an open window sets them too.
    { PointsWinBehaviour w(ws, prompter, runner, &flags); }
    // directory[5] was cleared at open, so its being set shows destruction sets every flag, not
    // only points.
    EXPECT_TRUE(flags.points && flags.directory[5]);
}

TEST_F(PointsWinTest, KeysMoveTheSelectionAndScroll) {
    PointsWinBehaviour w(ws, prompter, runner, nullptr);
    struct Case {
        PointsKey key;
        int times;
        std::size_t selected, top;
    };
    // The rows run in order, each pressing its key `times` and then checking. Down 27 leaves top
    // at 0 and one more step moves it to 1, so 28 rows show. PadPlus and PadMinus move like Down
    // and Up, and moving above the top scrolls the top to the selection. PageDown moves only the
    // top, by 29: seven presses reach 203, then it stops at 212, where points 212 to 239 fill the
    // 28 rows. PageUp from 212 lands on 181 and then stops at 0.
    const Case cases[] = {
        {PointsKey::Up, 1, 0, 0},         {PointsKey::Down, 27, 27, 0},
        {PointsKey::PadPlus, 1, 28, 1},   {PointsKey::Down, 1, 29, 2},
        {PointsKey::PadMinus, 2, 27, 2},  {PointsKey::Up, 26, 1, 2},
        {PointsKey::Up, 1, 0, 0},         {PointsKey::PageDown, 1, 0, 29},
        {PointsKey::PageDown, 6, 0, 203}, {PointsKey::PageDown, 1, 0, 212},
        {PointsKey::PageDown, 1, 0, 212}, {PointsKey::PageUp, 1, 0, 181},
        {PointsKey::PageUp, 6, 0, 0},     {PointsKey::Down, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.key) << " x" << c.times);
        for (int n = 0; n < c.times; ++n) {
            w.HandleKey(c.key);
        }
        EXPECT_EQ(w.Selected(), c.selected);
        EXPECT_EQ(w.TopLine(), c.top);
    }
    // 239 is the last point, so Down cannot move past it.
    w.SelectPoint(239);
    w.HandleKey(PointsKey::Down);
    EXPECT_EQ(w.Selected(), 239u);
    EXPECT_EQ(w.TopLine(), 212u);
    w.SelectPoint(240);  // past the list: nothing
    EXPECT_EQ(w.Selected(), 239u);
    // ScrollTo clamps to the same last top, 212, that paging reaches.
    w.ScrollTo(500);
    EXPECT_EQ(w.TopLine(), 212u);
}

TEST_F(PointsWinTest, EditLineOnAnUnusedPointAttachesItThenOpensItsDialog) {
    PointsWinBehaviour w(ws, prompter, runner, &flags);
    w.SelectPoint(6);
    // List order is CPU, slot 3, slot 5, Modbus, None, so index 1 is slot 3.
    runner.cards = {1};  // Slot 3
    // Index 5 is Input 5 because index 0 is "None"; it is stored below as the zero-based port 4.
    runner.ports = {5};  // Input 5
    runner.dialogs = {nameIt("PUMP FAIL")};
    EXPECT_TRUE(w.EditLine());
    EXPECT_EQ(runner.opened, std::vector{PointDialogKind::Digital});
    const ConstRecordRef rec = RefOf(w.Working()[6]);
    EXPECT_EQ(rec.get(point::slot), 3);
    EXPECT_EQ(rec.get(point::port), 4);
    EXPECT_EQ(rec.get(point::pointType), type::Digital);
    EXPECT_EQ(rec.get(point::pointFlag40), 1);
    // Point 7 is index 6 plus one. ON is the enabled flag the dialog set, followed by the padded
    // name, the type, slot 3 and input 5.
    EXPECT_EQ(plain(w, 6).substr(0, 70),
              "   7  ON PUMP FAIL        DIGITAL   3  5  1  Normally Open - Momentary");
    // Nothing reaches the image before Exit and Save.
    EXPECT_EQ(ws.image.point(6).get(point::pointType), 0);
    EXPECT_FALSE(ws.dataChanged);
    EXPECT_EQ(w.ExitAndSave(), EditorOutcome::Close());
    EXPECT_EQ(ws.image.point(6).get(point::pointType), type::Digital);
    // Names are stored padded with spaces to 16 characters.
    EXPECT_EQ(ws.image.point(6).get(point::name), "PUMP FAIL       ");
    EXPECT_TRUE(ws.dataChanged);
    EXPECT_TRUE(flags.points);
}

TEST_F(PointsWinTest, EditLineEndsWithoutADialogWhenNoSourceIsChosen) {
    struct Case {
        std::deque<int> cards, ports;
    };
    const Case cases[] = {
        {{-1}, {}},   // card list cancelled
        {{5}, {}},    // "None" (CPU, slot 3, slot 5, Modbus, None)
        {{1}, {-1}},  // port list cancelled
        {{1}, {0}},   // port "None"
    };
    // A fresh window for each case; opened is never cleared here, but it stays empty because no
    // case reaches a point dialog.
    for (const auto& c : cases) {
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        // The list dialogs write into the record they are given, as SelectSourceDialogsTest shows,
        // so equality here shows that an unchosen source leaves the working record as it began.
        const PointRecord before = w.Working()[0];
        runner.cards = c.cards;
        runner.ports = c.ports;
        EXPECT_FALSE(w.EditLine());
        EXPECT_TRUE(runner.opened.empty());
        EXPECT_EQ(w.Working()[0], before);
    }
}

TEST_F(PointsWinTest, EditLineOnAnAttachedPointOpensItsDialogAndCancelRestoresIt) {
    attachStored(2, type::Digital, 3, 0);
    PointsWinBehaviour w(ws, prompter, runner, nullptr);
    w.SelectPoint(2);
    const PointRecord before = w.Working()[2];
    // The step scribbles on the record and then abandons, so equality afterwards shows the window
    // restores the record itself.
    runner.dialogs = {[](PointDialogKind, RecordRef rec, std::size_t i) {
        EXPECT_EQ(i, 2u);
        rec.set(point::name, "SCRIBBLE");
        return PointDialogEnd{PointDialogResult::Abandoned, false};
    }};
    // The card and port queues are empty and would throw, so Enter on an attached point goes
    // straight to its dialog.
    w.HandleKey(PointsKey::Enter);
    EXPECT_EQ(runner.opened, std::vector{PointDialogKind::Digital});
    EXPECT_EQ(w.Working()[2], before);
}

TEST_F(PointsWinTest, EachTypeOpensItsDialog) {
    // Index 5 is slot 6, which gives the StandardOutput point at slot 6 an output card.
    ws.image.setCardTypeOfSlot(5, card::OpenCollectorOutput);
    // Modes 3 and 2 on slot 3's second and third inputs give Totalizer and Interval, in the mode
    // order PortChoiceSetsPortAndType checks, so the stored types are kept.
    ws.image.port(2, 1).set(port::portMode, 3);
    ws.image.port(2, 2).set(port::portMode, 2);
    struct Case {
        std::uint8_t type, slot, port;
        PointDialogKind kind;
    };
    const Case cases[] = {
        {type::Digital, 3, 0, PointDialogKind::Digital},
        {type::Totalizer, 3, 1, PointDialogKind::Total},
        {type::Interval, 3, 2, PointDialogKind::Interval},
        {type::ForwardPower, 5, 0, PointDialogKind::Analog},
        {type::Vswr, 5, 8, PointDialogKind::Analog},
        {type::Battery, 16, 0, PointDialogKind::Analog},
        {type::AudioMonitor, 16, 2, PointDialogKind::Output},
        {type::StandardOutput, 6, 0, PointDialogKind::Output},
        {type::ModbusAnalog, 33, 0, PointDialogKind::Analog},
        {type::ModbusDigital, 33, 1, PointDialogKind::Digital},
        {type::ModbusTotalizer, 33, 2, PointDialogKind::Total},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        attachStored(i, cases[i].type, cases[i].slot, cases[i].port);
    }
    PointsWinBehaviour w(ws, prompter, runner, nullptr);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        runner.opened.clear();
        // cancelIt makes every EditLine return false; only the dialog kind matters here.
        runner.dialogs = {cancelIt};
        w.SelectPoint(i);
        // A Modbus point goes straight to its dialog: its slot is no card slot.
        EXPECT_FALSE(w.EditLine());
        EXPECT_EQ(runner.opened, std::vector{cases[i].kind});
    }
}

TEST_F(PointsWinTest, ATypeWithoutADialogIsEditedAsADigitalPoint) {
    // The processor has no fourth input, so the type stays as stored.
    attachStored(0, type::Battery, 16, 0);
    ws.image.point(0).set(point::port, 5);
    // A type code that has no dialog of its own, stored after attachStored so its defaults stay
    // those of the Battery type.
    ws.image.point(0).set(point::pointType, 0x33);
    PointsWinBehaviour w(ws, prompter, runner, nullptr);
    std::uint8_t seen = 0;
    runner.dialogs = {[&seen](PointDialogKind, RecordRef rec, std::size_t) {
        seen = rec.get(point::pointType);
        return PointDialogEnd{PointDialogResult::Accepted, false};
    }};
    EXPECT_TRUE(w.EditLine());
    EXPECT_EQ(runner.opened, std::vector{PointDialogKind::Digital});
    // The dialog already sees type::NoDialog, so the window replaces the stored code before it
    // opens the digital dialog and keeps it afterwards.
    EXPECT_EQ(seen, type::NoDialog);
    EXPECT_EQ(RefOf(w.Working()[0]).get(point::pointType), type::NoDialog);
}

TEST_F(PointsWinTest, ReassignAppliesTheNewKindsDefaultsAndReopens) {
    attachStored(0, type::ForwardPower, 5, 1);
    attachStored(1, type::Temperature, 16, 1);
    PointsWinBehaviour w(ws, prompter, runner, nullptr);

    // "Change to reflected", then OK.
    runner.dialogs = {[](PointDialogKind, RecordRef rec, std::size_t) {
                          // The step changes the type itself and asks for Reassign; the window
                          // then applies the new kind's defaults and opens a second dialog.
                          rec.set(point::pointType, type::ReflectedPower);
                          return PointDialogEnd{PointDialogResult::Reassign, false};
                      },
                      [](PointDialogKind, RecordRef rec, std::size_t) {
                          // The second dialog sees the defaults already in the record.
                          EXPECT_EQ(rec.get(point::pointType), type::ReflectedPower);
                          // The Zetron 400 W reflected row.
                          EXPECT_EQ(rec.get(point::binHighSetpoint), 3276);
                          EXPECT_EQ(rec.get(point::decHighSetpointScaled), 250);
                          return PointDialogEnd{PointDialogResult::Accepted, false};
                      }};
    // True because the last dialog of the edit was accepted.
    EXPECT_TRUE(w.EditLine());
    EXPECT_EQ(runner.opened.size(), 2u);
    EXPECT_EQ(RefOf(w.Working()[0]).get(point::pointType), type::ReflectedPower);
    // Columns 36 onwards hold slot 5, input 2 (port 1 plus one) and the alarm text built from the
    // new defaults.
    EXPECT_EQ(plain(w, 0).substr(36, 30), "5  2  1  High alarm: +025.0 Wa");

    // "Change to Fahrenheit", then Cancel: the whole edit is undone.
    w.SelectPoint(1);
    const PointRecord before = w.Working()[1];
    runner.opened.clear();
    runner.dialogs = {[](PointDialogKind, RecordRef rec, std::size_t) {
                          rec.set(point::fahrenheit, 1);
                          return PointDialogEnd{PointDialogResult::Reassign, false};
                      },
                      [](PointDialogKind, RecordRef rec, std::size_t) {
                          // The reopened dialog already holds the Fahrenheit kind's defaults.
                          EXPECT_EQ(rec.get(point::decMinScaled), -800);
                          EXPECT_EQ(rec.get(point::decimalCode), 1);
                          return PointDialogEnd{PointDialogResult::Abandoned, false};
                      }};
    // Abandoning the second dialog undoes the first one's change too: the record equals its state
    // before EditLine.
    EXPECT_FALSE(w.EditLine());
    EXPECT_EQ(runner.opened.size(), 2u);
    EXPECT_EQ(w.Working()[1], before);
}

// "Change to reflected" (or forward, Celsius, Fahrenheit) keeps what the user typed: the
// reopened dialog shows it over the new kind's defaults, and its OK stores it.
TEST_F(PointsWinTest, ReassignCarriesWhatWasTyped) {
    attachStored(0, type::ForwardPower, 5, 1);
    PointsWinBehaviour w(ws, prompter, runner, nullptr);
    // The analog dialog needs a file store; an in-memory one serves here.
    test::MemoryFileStore files;
    const TypedFields typed{"TX 1 FWD", true, 3, true, "12#"};
    runner.dialogs = {[&](PointDialogKind, RecordRef rec, std::size_t i) {
                          AnalogDialogBehaviour d(rec, ws, files, prompter, i);
                          // Carry sets the fields as if the user had typed them; Change then asks
                          // for the reassignment.
                          d.Carry(typed);
                          EXPECT_EQ(d.Change(), EditorOutcome::Close());
                          return EndOf(d);
                      },
                      [&](PointDialogKind, RecordRef rec, std::size_t i) {
                          AnalogDialogBehaviour d(rec, ws, files, prompter, i);
                          // The record holds the reflected defaults: disabled, group 1.
                          EXPECT_EQ(rec.get(point::disabled), 1);
                          // What the runner was handed is fed back, as the window passed it to the
                          // reopened dialog.
                          d.Carry(*runner.carried.back());
                          EXPECT_EQ(d.Typed(), typed);
                          EXPECT_EQ(d.Ok(), EditorOutcome::Close());
                          return EndOf(d);
                      }};
    EXPECT_TRUE(w.EditLine());
    ASSERT_EQ(runner.carried.size(), 2u);
    // The first dialog of an edit gets nothing carried; the reopened one gets exactly what was
    // typed.
    EXPECT_FALSE(runner.carried[0].has_value());
    EXPECT_EQ(runner.carried[1], typed);
    const ConstRecordRef rec = RefOf(w.Working()[0]);
    EXPECT_EQ(rec.get(point::pointType), type::ReflectedPower);
    EXPECT_EQ(rec.get(point::name), "TX 1 FWD        ");
    // The reflected defaults disable the point, but the carried fields override them after OK.
    EXPECT_EQ(rec.get(point::disabled), 0);
    EXPECT_EQ(rec.get(point::groupMask), 8);
    EXPECT_EQ(rec.get(point::latched), 1);
    EXPECT_EQ(DtmfTagKeys(rec), "12#");
    // The reflected defaults of the Zetron 400 W sensor.
    EXPECT_EQ(rec.get(point::binHighSetpoint), 3276);
}

TEST_F(PointsWinTest, ChangeLineMovesAPointOrDetachesIt) {
    attachStored(0, type::Digital, 3, 0);
    attachStored(1, type::Digital, 3, 1);
    attachStored(2, type::Digital, 3, 2);
    PointsWinBehaviour w(ws, prompter, runner, nullptr);

    // A new source: its defaults, then the dialog, accepted.
    runner.cards = {1};
    runner.ports = {6};
    runner.dialogs = {nameIt("MOVED")};
    w.ChangeLine();
    ConstRecordRef r0 = RefOf(w.Working()[0]);
    EXPECT_EQ(r0.get(point::port), 5);
    EXPECT_EQ(r0.get(point::disabled), 0);
    // Input 1 carries no "used by" note: point 0 sits on port 0, and the point being changed never
    // counts as a user of its own port.
    EXPECT_EQ(runner.portLists.back()[1], "Input 1   Digital");

    // A new source whose dialog is cancelled: back to the point as it was.
    w.SelectPoint(1);
    const PointRecord before = w.Working()[1];
    runner.cards = {1};
    // Input 9 is a new source; cancelling its dialog puts point 1 back.
    runner.ports = {9};
    runner.dialogs = {cancelIt};
    w.ChangeLine();
    EXPECT_EQ(w.Working()[1], before);

    // The same source again: nothing happens.
    runner.opened.clear();
    runner.cards = {1};
    // Input 2 is port 1, which point 1 already has, so no dialog opens and nothing changes.
    runner.ports = {2};
    w.ChangeLine();
    EXPECT_TRUE(runner.opened.empty());
    EXPECT_EQ(w.Working()[1], before);

    // "None": the point is detached.
    w.SelectPoint(2);
    // Index 4 is "None" in CPU, slot 3, slot 5, Modbus, None.
    runner.cards = {4};
    w.ChangeLine();
    ConstRecordRef r2 = RefOf(w.Working()[2]);
    EXPECT_EQ(r2.get(point::slot), 0);
    EXPECT_EQ(r2.get(point::pointType), 0);
    EXPECT_EQ(r2.get(point::disabled), 1);
    // Detaching fills the 16-byte name with zero bytes, not spaces.
    EXPECT_EQ(r2.get(point::name), std::string(16, '\0'));
    EXPECT_EQ(plain(w, 2).substr(0, 36), "   3 OFF                  UNUSED    ");
}

TEST_F(PointsWinTest, CancelAsksOnlyAboutChangesThatCount) {
    attachStored(0, type::Digital, 3, 0);
    attachStored(1, type::Totalizer, 3, 1);
    // Mode 3 keeps the stored Totalizer type, so the window opens with no change.
    ws.image.port(2, 1).set(port::portMode, 3);

    // No change: closes without a question.
    {
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        EXPECT_FALSE(w.HasChanges());
        EXPECT_EQ(w.Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.discardSubjects.empty());
    }
    // A digital point's change is not counted.
    {
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        // Selection starts at 0, so this renames the digital point.
        runner.dialogs = {nameIt("NEW NAME")};
        EXPECT_TRUE(w.EditLine());
        EXPECT_EQ(w.Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.discardSubjects.empty());
    }
    // Any other point's change asks; Keep stays open, Discard closes and writes nothing.
    {
        PointsWinBehaviour w(ws, prompter, runner, &flags);
        w.SelectPoint(1);
        runner.dialogs = {[](PointDialogKind, RecordRef rec, std::size_t) {
            rec.set(point::name, "COUNTER");
            return PointDialogEnd{PointDialogResult::Accepted, false};
        }};
        EXPECT_TRUE(w.EditLine());
        // Answers are used in order: Keep on the first Cancel, then Discard on the second.
        prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Discard};
        EXPECT_EQ(w.Cancel(), EditorOutcome::StayOpen());
        EXPECT_FALSE(w.Closed());
        EXPECT_FALSE(flags.points);
        EXPECT_EQ(w.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.discardSubjects, (std::vector<std::string>{"Points", "Points"}));
        EXPECT_EQ(ws.image.point(1).get(point::name), "STORED          ");
        EXPECT_FALSE(ws.dataChanged);
        EXPECT_TRUE(flags.points);
    }
    // A change a dialog reported counts even when the bytes are equal.
    {
        prompter.discardSubjects.clear();
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        w.SelectPoint(1);
        // The step changes no byte but reports a change, and that alone makes Cancel ask.
        runner.dialogs = {[](PointDialogKind, RecordRef, std::size_t) {
            return PointDialogEnd{PointDialogResult::Accepted, true};
        }};
        EXPECT_TRUE(w.EditLine());
        prompter.discardAnswers = {DiscardAnswer::Discard};
        EXPECT_EQ(w.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.discardSubjects, std::vector<std::string>{"Points"});
    }
    // A type the hardware changes counts as a change.
    {
        prompter.discardSubjects.clear();
        // Mode 2 makes the hardware give port 1 a type other than the stored Totalizer, so the
        // window has a change before any edit.
        ws.image.port(2, 1).set(port::portMode, 2);
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        EXPECT_TRUE(w.HasChanges());
    }
}

TEST_F(PointsWinTest, ExitAndSaveMarksTheDataChangedOnlyWhenABytesDiffers) {
    attachStored(0, type::Digital, 3, 0);
    {
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        // A copy of the image, taken so the whole image can be compared after the save.
        const auto before = ws.image;
        EXPECT_EQ(w.ExitAndSave(), EditorOutcome::Close());
        EXPECT_FALSE(ws.dataChanged);
        EXPECT_TRUE(ws.image == before);
    }
    {
        // The derived type reaches the image.
        ws.image.port(2, 0).set(port::portMode, 1);
        PointsWinBehaviour w(ws, prompter, runner, nullptr);
        w.ExitAndSave();
        EXPECT_TRUE(ws.dataChanged);
        EXPECT_EQ(ws.image.point(0).get(point::pointType), type::Watchdog);
    }
}

}  // namespace
}  // namespace vyl::points
