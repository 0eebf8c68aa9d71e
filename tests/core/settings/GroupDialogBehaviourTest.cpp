/*
 * Drives GroupDialogBehaviour, the editor for one group record chosen by an index from 0 to 7,
 * over a Workspace filled by CreateData with history started. Each test sets the group's stored
 * bytes or the dialog's text, flag and shift-directory fields, calls Ok or Cancel, and checks the
 * EditorOutcome, the messages the ScriptedPrompter recorded and the stored record. Ok shows a
 * single error while a check fails, focusing that control and storing nothing. Values that loading
 * would replace are asked about before storing, and Cancel asks the discard question only when
 * bytes would differ.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Fakes.h"
#include "database/CreateData.h"
#include "directories/DigitCoding.h"
#include "settings/GroupDialogBehaviour.h"

namespace vyl {
namespace {

using Gr = GroupDialogBehaviour;

struct GroupDialogTest : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;

    GroupDialogTest() {
        { CreateData create(ws.image); }
        ws.StartHistory();
    }
};

TEST_F(GroupDialogTest, CaptionAndIndexRange) {
    // The caption counts from 1 and the index from 0, so index 7 is GROUP 8 and index 8 throws.
    EXPECT_EQ(Gr(ws, prompter, 0).Caption(), "GROUP 1");
    EXPECT_EQ(Gr(ws, prompter, 7).Caption(), "GROUP 8");
    EXPECT_THROW(Gr(ws, prompter, 8), std::out_of_range);
}

TEST_F(GroupDialogTest, ShowsTheStoredGroup) {
    auto rec = ws.image.group(3);
    rec.set(group::GroupName, "BOILER ROOM");
    // Codes are stored digit-coded and shown decoded: ";:<" shows as "*0#" and "=0" as "AD".
    rec.set(group::AckCode, ";:<");
    rec.set(group::InterrogateCode, "=0");
    rec.set(group::GroupEnabled, 1);
    // AckRequest 2 shows ackRequest set; Ok writes it back as 1, the only change an unedited Ok
    // makes here.
    rec.set(group::AckRequest, 2);
    rec.set(group::ShortCycles, 7);
    rec.set(group::ShortTimer, 255);
    rec.set(group::LongTimer, 0);
    auto dirs = rec.get(group::ShiftDirectory);
    dirs[0] = 5;
    dirs[1] = 6;  // no button for it
    dirs[2] = 1;

    Gr dialog(ws, prompter, 3);
    EXPECT_EQ(dialog.groupName, "BOILER ROOM");
    EXPECT_EQ(dialog.ackCode, "*0#");
    EXPECT_EQ(dialog.interrogateCode, "AD");
    EXPECT_TRUE(dialog.groupEnabled);
    EXPECT_FALSE(dialog.autoAck);
    EXPECT_TRUE(dialog.ackRequest);
    EXPECT_EQ(dialog.shortCycles, "7");
    EXPECT_EQ(dialog.shortTimer, "255");
    EXPECT_EQ(dialog.longTimer, "0");
    // The stored 6 has no button and shows -1, while 5, 1 and CreateData's 0 show as themselves.
    EXPECT_EQ(dialog.shiftDirectory, (std::array<int, 4>{5, -1, 1, 0}));

    // OK without edits keeps the button-less byte and changes nothing else but the flag.
    ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
    EXPECT_EQ(rec.get(group::ShiftDirectory)[1], 6);
    EXPECT_EQ(rec.get(group::AckRequest), 1);
}

// A stored value longer than its field takes (from a file or the unit) is shown whole, and OK
// refuses it with its own check instead of storing another value.
TEST_F(GroupDialogTest, StoredValuesTooLongForTheirFieldAreShownWholeAndRefused) {
    struct Case {
        const char* name;
        std::function<void(RecordRef)> store;
        std::function<std::string(const Gr&)> shown;
        std::string text;
        std::string_view error;
        int focus;
    };
    const Case cases[] = {
        {"short cycles 12", [](RecordRef r) { r.set(group::ShortCycles, 12); },
         [](const Gr& d) { return d.shortCycles; }, "12",
         "Short Cycles is too large, maximum is 9.", Gr::ShortCycles},
        {"ack code of 8", [](RecordRef r) { r.set(group::AckCode, "12345678"); },
         [](const Gr& d) { return d.ackCode; }, "12345678",
         "Ack code has too many digits - maximum is 7.", Gr::AckCode},
        {"interrogate code of 8", [](RecordRef r) { r.set(group::InterrogateCode, ";:<12345"); },
         [](const Gr& d) { return d.interrogateCode; }, "*0#12345",
         "Interrogate code has too many digits - maximum is 7.", Gr::InterrogateCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace w;
        CreateData create(w.image);
        // Stored before StartHistory, so the raw value is part of the starting image and not a
        // change.
        c.store(w.image.group(2));
        w.StartHistory();
        const ConfigImage before = w.image;
        test::ScriptedPrompter p;
        Gr dialog(w, p, 2);
        EXPECT_EQ(c.shown(dialog), c.text);
        EXPECT_EQ(dialog.Ok(), EditorOutcome::StayOpen(c.focus));
        EXPECT_EQ(p.texts(), std::vector<std::string>{std::string(c.error)});
        EXPECT_EQ(w.image, before);
        EXPECT_FALSE(w.dataChanged());
    }
}

TEST_F(GroupDialogTest, CodesAreCheckedAndCompared) {
    struct Case {
        const char* ack;
        const char* interrogate;
        std::string_view error;
        int focus;
    };
    // Empty codes are allowed on either side, and the two codes must differ regardless of case.
    // The acknowledge code is checked before the interrogate code, so "12E" with an over-long
    // interrogate code reports the acknowledge error.
    const Case cases[] = {
        {"*0#", "12", "", -1},
        {"12", "", "", -1},
        {"", "12", "", -1},
        {"", "", "", -1},
        {"1234567", "7654321", "", -1},
        {"12", "12", Gr::kCodesEqual, Gr::AckCode},
        {"12a", "12A", Gr::kCodesEqual, Gr::AckCode},  // the unit cannot tell these apart
        {"1d", "1D", Gr::kCodesEqual, Gr::AckCode},
        {"12345678", "1", Gr::kAckTooLong, Gr::AckCode},
        {"12E", "1", Gr::kAckInvalid, Gr::AckCode},
        {"1", "12345678", Gr::kInterrogateTooLong, Gr::InterrogateCode},
        {"1", "1-2", Gr::kInterrogateInvalid, Gr::InterrogateCode},
        {"12E", "12345678", Gr::kAckInvalid, Gr::AckCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ack) + "/" + c.interrogate);
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        Gr dialog(fresh, p, 0);
        dialog.ackCode = c.ack;
        dialog.interrogateCode = c.interrogate;
        auto outcome = dialog.Ok();
        if (c.error.empty()) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_TRUE(p.shown.empty());
            auto rec = fresh.image.group(0);
            EXPECT_EQ(rec.get(group::AckCode), EncodeDigits(c.ack));
            EXPECT_EQ(rec.get(group::InterrogateCode), EncodeDigits(c.interrogate));
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(c.focus));
            EXPECT_EQ(p.shown, std::vector<Message>{errorBox(std::string(c.error))});
            EXPECT_EQ(fresh.image, ws.image);
        }
    }
}

TEST_F(GroupDialogTest, CodesStoredZeroFilled) {
    auto rec = ws.image.group(1);
    // A full seven-digit acknowledge code first, so the check shows the shorter new code clears
    // the rest of its 8 bytes.
    rec.set(group::AckCode, "9999999");
    Gr dialog(ws, prompter, 1);
    dialog.ackCode = "*0#";
    dialog.interrogateCode = "abcd";
    ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
    // Bytes 16 to 31 hold the acknowledge code, then the interrogate code, 8 bytes each; "abcd" is
    // stored upper-cased and coded, with zero fill after both.
    auto bytes = rec.bytes().subspan(16, 16);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              std::string(";:<\0\0\0\0\0=>?0\0\0\0\0", 16));
    Gr again(ws, prompter, 1);
    EXPECT_EQ(again.ackCode, "*0#");
    EXPECT_EQ(again.interrogateCode, "ABCD");
}

TEST_F(GroupDialogTest, CyclesAndTimers) {
    struct Case {
        const char* cycles;
        const char* shortTimer;
        const char* longTimer;
        std::string_view error;
        int focus;
        std::array<std::uint8_t, 3> stored;  // cycles, short, long
    };
    // Cycles accept 0 to 9 and both timers 0 to 255, with empty text read as 0 and leading zeros
    // ignored. The first failing field, in the order cycles, short timer, long timer, is the one
    // reported.
    const Case cases[] = {
        {"9", "255", "255", "", -1, {9, 255, 255}},
        {"0", "0", "0", "", -1, {0, 0, 0}},
        {"", "", "", "", -1, {0, 0, 0}},
        {"3", "007", "10", "", -1, {3, 7, 10}},
        {"10", "4", "30", Gr::kShortCyclesTooLarge, Gr::ShortCycles, {}},
        {"x", "4", "30", Gr::kShortCyclesNotNumber, Gr::ShortCycles, {}},
        {"5", "256", "30", Gr::kShortTimerTooLarge, Gr::ShortTimer, {}},
        {"5", "2x", "30", Gr::kShortTimerNotNumber, Gr::ShortTimer, {}},
        {"5", "4", "256", Gr::kLongTimerTooLarge, Gr::LongTimer, {}},
        {"5", "4", "-1", Gr::kLongTimerNotNumber, Gr::LongTimer, {}},
        {"5", "4", "99999999999", Gr::kLongTimerTooLarge, Gr::LongTimer, {}},
        {"x", "x", "x", Gr::kShortCyclesNotNumber, Gr::ShortCycles, {}},
        {"5", "x", "x", Gr::kShortTimerNotNumber, Gr::ShortTimer, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cycles) + "/" + c.shortTimer + "/" + c.longTimer);
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        Gr dialog(fresh, p, 2);
        dialog.shortCycles = c.cycles;
        dialog.shortTimer = c.shortTimer;
        dialog.longTimer = c.longTimer;
        // Zeros are what loading replaces: asked about, and stored on Yes.
        const bool zeros = c.error.empty() && c.stored[0] == 0;
        if (zeros) {
            p.answers = {Answer::Yes};
        }
        auto outcome = dialog.Ok();
        auto rec = fresh.image.group(2);
        if (zeros) {
            // With all three zero, a single question names each replacement: short timer 0 becomes
            // 4, cycles 0 becomes 5, long timer 0 becomes 30.
            EXPECT_EQ(p.texts(), std::vector<std::string>{
                                     "When the database is loaded again, Short Timer 0 becomes "
                                     "4, Short Cycles 0 becomes 5, Long Timer 0 becomes 30 - "
                                     "Continue?"});
        }
        if (c.error.empty()) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(rec.get(group::ShortCycles), c.stored[0]);
            EXPECT_EQ(rec.get(group::ShortTimer), c.stored[1]);
            EXPECT_EQ(rec.get(group::LongTimer), c.stored[2]);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(c.focus));
            EXPECT_EQ(p.shown, std::vector<Message>{errorBox(std::string(c.error))});
            EXPECT_EQ(fresh.image, ws.image);
        }
    }
}

// A value that loading replaces is named with what it becomes; No keeps the dialog open on
// the first such field, with nothing stored.
TEST_F(GroupDialogTest, ATimerThatLoadingReplacesIsAskedAbout) {
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        p.answers = {answer};
        Gr dialog(fresh, p, 1);
        // Only the long timer is zero, so the question names only it.
        dialog.longTimer = "0";
        const auto outcome = dialog.Ok();
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.shown[0], (Message{"Warning",
                                       "When the database is loaded again, Long Timer 0 becomes "
                                       "30 - Continue?",
                                       Icon::Exclamation, Buttons::YesNo}));
        if (answer == Answer::No) {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(Gr::LongTimer));
            EXPECT_EQ(fresh.image, ws.image);
            EXPECT_FALSE(fresh.dataChanged());
        } else {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(fresh.image.group(1).get(group::LongTimer), 0);
            // And loading does make it 30.
            ConfigImage loaded = fresh.image;
            // NormaliseImage on a copy turns the stored 0 into 30, the value the question named.
            NormaliseImage(loaded);
            EXPECT_EQ(loaded.group(1).get(group::LongTimer), 30);
        }
    }
}

TEST_F(GroupDialogTest, ANameCutByTheFieldIsToldOnOkOnly) {
    Gr cancelled(ws, prompter, 0);
    cancelled.groupNameCut = true;
    EXPECT_EQ(cancelled.Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.shown.empty());
    Gr dialog(ws, prompter, 0);
    dialog.groupName = "SIXTEEN CHARS OK";
    // The name fits exactly, so only the cut flag set by the view brings the warning.
    dialog.groupNameCut = true;
    ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
    EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(Gr::kGroupNameTruncated)});
}

TEST_F(GroupDialogTest, GroupNameTruncatedWithAWarning) {
    Gr dialog(ws, prompter, 0);
    // Seventeen characters: Ok stores the first 16 and warns, but still closes.
    dialog.groupName = "A NAME OF 17 CHRS";
    ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
    EXPECT_EQ(prompter.shown,
              (std::vector<Message>{{"Warning", std::string(Gr::kGroupNameTruncated),
                                     Icon::Exclamation, Buttons::Ok}}));
    EXPECT_EQ(ws.image.group(0).get(group::GroupName), "A NAME OF 17 CHR");
    Gr short_(ws, prompter, 0);
    short_.groupName = "PUMPS";
    ASSERT_EQ(short_.Ok(), EditorOutcome::Close());
    // Shorter names are padded with spaces to 16.
    EXPECT_EQ(ws.image.group(0).get(group::GroupName), "PUMPS           ");
}

// Each control, typed and accepted, lands in its byte of the saved data file.
TEST_F(GroupDialogTest, AcceptedValuesLandInTheSavedFile) {
    // Group records start at this file offset and take 64 bytes each, so a field lands at
    // groupBlock + 64 × group + offset; group 7's acknowledge code sits at 1536 + 448 + 16 = 2000.
    constexpr std::size_t groupBlock = 1536;
    struct Case {
        const char* what;
        std::size_t group;
        std::function<void(Gr&)> edit;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // The acknowledge code "0" lands as ':' plus a terminator; shift 1's directory is at 36 and
    // shift 4's at 39, one byte per shift.
    const Case cases[] = {
        {"name", 0, [](Gr& d) { d.groupName = "X"; }, 0, {'X', ' '}},
        {"ack", 7, [](Gr& d) { d.ackCode = "0"; }, 16, {':', 0}},
        {"interrogate", 4, [](Gr& d) { d.interrogateCode = "#"; }, 24, {'<', 0}},
        {"enabled", 1, [](Gr& d) { d.groupEnabled = true; }, 32, {1}},
        {"cycles", 2, [](Gr& d) { d.shortCycles = "9"; }, 33, {9}},
        {"short", 3, [](Gr& d) { d.shortTimer = "200"; }, 34, {200}},
        {"long", 5, [](Gr& d) { d.longTimer = "100"; }, 35, {100}},
        {"shift 4 DIR F", 6, [](Gr& d) { d.shiftDirectory[3] = 5; }, 39, {5}},
        {"shift 1 DIR C", 0, [](Gr& d) { d.shiftDirectory[0] = 2; }, 36, {2}},
        {"auto ack", 7, [](Gr& d) { d.autoAck = true; }, 40, {1}},
        {"ack request", 7, [](Gr& d) { d.ackRequest = true; }, 41, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        test::ScriptedChooser chooser;
        test::MemoryFileStore files;
        {
            Gr dialog(fresh, p, c.group);
            c.edit(dialog);
            ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
        }
        EXPECT_TRUE(fresh.dataChanged());
        ASSERT_TRUE(DataFiles(fresh, p, chooser, files).SaveDataFile());
        const auto& file = files.files.at(fresh.fileName);
        ASSERT_EQ(file.size(), kImageSize);
        // Lays only the expected bytes over the untouched file image, so any other difference
        // fails the comparison.
        auto expected = ws.image.fileBytes();
        const std::size_t at = groupBlock + 64 * c.group + c.offset;
        std::copy(c.bytes.begin(), c.bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
    }
}

TEST_F(GroupDialogTest, DataChangedAndCancel) {
    const ConfigImage before = ws.image;
    {
        Gr dialog(ws, prompter, 5);
        // Group 5 holds a short timer of 4, so "04" stores the same byte and the data stays
        // unchanged.
        dialog.shortTimer = "04";  // the stored 4
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_FALSE(ws.dataChanged());
    }
    {
        Gr dialog(ws, prompter, 5);
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
    }
    EXPECT_TRUE(prompter.discardSubjects.empty());
    {
        Gr dialog(ws, prompter, 5);
        dialog.shiftDirectory[3] = 5;
        // Keep, then Discard: one Cancel stays open, the next closes, and both ask under the
        // subject Group.
        prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Discard};
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::StayOpen());
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.discardSubjects, (std::vector<std::string>{"Group", "Group"}));
    }
    {
        // Same bytes but not a number: checked as for OK, no question.
        Gr dialog(ws, prompter, 5);
        // Reads as 30, the stored long timer, so no byte would change, yet the digits check still
        // refuses it.
        dialog.longTimer = "30 min";
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::StayOpen(Gr::LongTimer));
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(Gr::kLongTimerNotNumber)});
    }
    // No dialog here altered the image.
    EXPECT_EQ(ws.image, before);
    EXPECT_FALSE(ws.dataChanged());
}

}  // namespace
}  // namespace vyl
