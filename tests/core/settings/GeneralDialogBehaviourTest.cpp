/*
 * Drives GeneralDialogBehaviour over a Workspace that CreateData has filled and whose history has
 * started, with a ScriptedPrompter recording messages and answering questions. Each test sets
 * stored bytes or the dialog's text, index and flag fields, calls Ok or Cancel, and checks the
 * EditorOutcome, the messages shown, the stored general block and dataChanged. Ok runs its checks
 * in a fixed order and stores nothing while one fails, staying open on that control. Cancel runs
 * the same checks and asks the discard question only when bytes would differ. Cases that need a
 * clean start copy the fixture's Workspace by value and compare against ws.image.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Fakes.h"
#include "database/CreateData.h"
#include "settings/GeneralDialogBehaviour.h"

namespace vyl {
namespace {

using G = GeneralDialogBehaviour;

struct GeneralDialogTest : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;

    // StartHistory runs only after CreateData has finished, and the tests expect dataChanged to
    // stay false until an Ok stores a differing byte.
    GeneralDialogTest() {
        { CreateData create(ws.image); }
        ws.StartHistory();
    }
    // The live general block of the image, so a set through it changes what the next dialog
    // constructed on ws shows.
    RecordRef stored() { return ws.image.general(); }
    // A copy of the bytes, so a later comparison is against a snapshot rather than the live
    // record.
    std::vector<std::uint8_t> storedBytes() {
        auto b = stored().bytes();
        return {b.begin(), b.end()};
    }
};

TEST_F(GeneralDialogTest, ShowsTheStoredSettings) {
    auto gen = stored();
    gen.set(general::SiteName, "NORTH PUMP");
    gen.set(general::TempAckTime, 45);
    gen.set(general::SecurityLevel, 2);
    gen.set(general::AccessCode, ":=0;");
    gen.set(general::SquelchPolarity, 7);
    gen.set(general::RadioWarmup, 255);
    gen.set(general::PulseDialling, 1);
    gen.set(general::PrinterEnabled, 1);
    gen.set(general::PrinterBaudIndex, 3);
    gen.set(general::ControlCode, "1<?");
    gen.set(general::TapPassword, "ABCDEFGHIJKL");  // no terminator inside the field
    gen.set(general::AnnounceNewOnly, 1);

    // The constructor turns the stored block into text, index and flag fields; the digit-coded
    // access code ":=0;" is shown decoded as "0AD*".
    G dialog(ws, prompter);
    EXPECT_EQ(dialog.siteName, "NORTH PUMP");
    EXPECT_EQ(dialog.tempAckTime, "45");
    EXPECT_EQ(dialog.securityLevel, 2);
    EXPECT_EQ(dialog.accessCode, "0AD*");
    // A stored squelch polarity of 7, not only 1, shows busyHigh set.
    EXPECT_TRUE(dialog.busyHigh);
    // Warmup is kept in 25 ms steps, so 255 stored steps show as 255 × 25 = 6375.
    EXPECT_EQ(dialog.radioWarmup, "6375");
    // Rings were left at CreateData's value, which shows as item 1.
    EXPECT_EQ(dialog.ringsIndex, 1);
    EXPECT_TRUE(dialog.dialToneDetect);
    // PulseDialling 1 shows toneDialling cleared; the control holds the opposite sense of the
    // stored byte.
    EXPECT_FALSE(dialog.toneDialling);
    EXPECT_TRUE(dialog.printerEnabled);
    EXPECT_EQ(dialog.printerBaudIndex, 3);
    EXPECT_EQ(dialog.controlCode, "1#C");
    // Shown whole, so that OK refuses it rather than storing the first 11.
    EXPECT_EQ(dialog.tapPassword, "ABCDEFGHIJKL");
    EXPECT_TRUE(dialog.announceNewOnly);
}

// A stored value longer than its field takes is shown whole, and OK refuses it with its own
// check instead of storing a shorter one.
TEST_F(GeneralDialogTest, StoredValuesTooLongForTheirFieldAreShownWholeAndRefused) {
    // Each case writes an over-long value straight into the block, bypassing the dialog, then
    // checks the text shown, the single error and the focused control.
    struct Case {
        const char* name;
        std::function<void(RecordRef)> store;
        std::function<std::string(const G&)> shown;
        std::string text;
        std::string_view error;
        int focus;
    };
    const Case cases[] = {
        {"access code of 8", [](RecordRef r) { r.set(general::AccessCode, "12345678"); },
         [](const G& d) { return d.accessCode; }, "12345678", G::kAccessCodeTooLong, G::AccessCode},
        {"control code of 8", [](RecordRef r) { r.set(general::ControlCode, "1234567:"); },
         [](const G& d) { return d.controlCode; }, "12345670",
         "The Control Code has too may digits - it must be 3 digits", G::ControlCode},
        {"TAP password of 12", [](RecordRef r) { r.set(general::TapPassword, "ABCDEFGHIJKL"); },
         [](const G& d) { return d.tapPassword; }, "ABCDEFGHIJKL",
         "The TAP Password is too long, the maximum is 11 characters.", G::TapPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Workspace per case, so the raw store happens before StartHistory and is part of
        // the starting image, not a change.
        Workspace w;
        CreateData create(w.image);
        c.store(w.image.general());
        w.StartHistory();
        // Snapshot that proves the refused Ok writes nothing.
        const ConfigImage before = w.image;
        test::ScriptedPrompter p;
        G dialog(w, p);
        EXPECT_EQ(c.shown(dialog), c.text);
        EXPECT_EQ(dialog.Ok(), EditorOutcome::StayOpen(c.focus));
        EXPECT_EQ(p.texts(), std::vector<std::string>{std::string(c.error)});
        EXPECT_EQ(w.image, before);
        EXPECT_FALSE(w.dataChanged());
    }
}

TEST_F(GeneralDialogTest, RingsListAndStoredValuesWithoutAnItem) {
    struct Case {
        std::uint8_t stored;
        int shown;
    };
    // Stored n from 1 to 8 shows item n − 1, stored 0 shows item 8 ("Never"), and 9 or more shows
    // no item (-1).
    const Case shows[] = {{0, 8}, {1, 0}, {2, 1}, {8, 7}, {9, -1}, {255, -1}};
    for (const auto& c : shows) {
        SCOPED_TRACE(int{c.stored});
        stored().set(general::RingsBeforeAnswer, c.stored);
        EXPECT_EQ(G(ws, prompter).ringsIndex, c.shown);
    }
    // An unknown value shows no item and is kept; "Never" stores 0.
    struct Store {
        int index;
        std::uint8_t stored;
    };
    // The reverse mapping: item i below 8 stores i + 1 (index 4 stores 5), item 8 stores 0, and -1
    // leaves the stored 200 as it was.
    const Store stores[] = {{8, 0}, {0, 1}, {7, 8}, {-1, 200}};
    for (const auto& c : stores) {
        SCOPED_TRACE(c.index);
        // Reset on each pass so the -1 case has a value outside the list to keep.
        stored().set(general::RingsBeforeAnswer, 200);
        G dialog(ws, prompter);
        dialog.ringsIndex = c.index;
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_EQ(stored().get(general::RingsBeforeAnswer), c.stored);
    }
    // The same for the security level and the printer baud rate.
    stored().set(general::SecurityLevel, 3);
    stored().set(general::PrinterBaudIndex, 6);
    G dialog(ws, prompter);
    // Stored 3 and 6 have no item in their lists, so both show -1 and Ok writes them back
    // unchanged.
    EXPECT_EQ(dialog.securityLevel, -1);
    EXPECT_EQ(dialog.printerBaudIndex, -1);
    EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
    EXPECT_EQ(stored().get(general::SecurityLevel), 3);
    EXPECT_EQ(stored().get(general::PrinterBaudIndex), 6);
}

TEST_F(GeneralDialogTest, TemporaryAcknowledgeTime) {
    struct Case {
        const char* typed;
        std::string_view error;  // empty: accepted
        std::uint8_t stored;
    };
    // Ok accepts 1 to 255 and judges the range on the leading number first: text starting with a
    // non-digit, such as "x" or "-5", reads as 0 and gets the too-small message, while digits
    // followed by other text get not-a-number. "9999999999999" clamps to the cap and is still too
    // large.
    const Case cases[] = {
        {"255", "", 255},
        {"1", "", 1},
        {"0060", "", 60},  // leading zeros do not shift the value
        {"256", G::kTempAckTooLarge, 0},
        {"9999999999999", G::kTempAckTooLarge, 0},
        {"0", G::kTempAckTooSmall, 0},
        {"", G::kTempAckTooSmall, 0},
        {"x", G::kTempAckTooSmall, 0},
        {"12x", G::kTempAckNotNumber, 0},
        {"000001x", G::kTempAckNotNumber, 0},  // a letter in the last place counts too
        {"-5", G::kTempAckTooSmall, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Copying the fixture's Workspace gives each case the same start, which the error branch
        // compares against ws.image.
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        G dialog(fresh, p);
        dialog.tempAckTime = c.typed;
        auto outcome = dialog.Ok();
        if (c.error.empty()) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_TRUE(p.shown.empty());
            EXPECT_EQ(fresh.image.general().get(general::TempAckTime), c.stored);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(G::TempAckTime));
            ASSERT_EQ(p.shown.size(), 1u);
            EXPECT_EQ(p.shown[0], errorBox(std::string(c.error)));
            EXPECT_EQ(fresh.image, ws.image);
            EXPECT_FALSE(fresh.dataChanged());
        }
    }
}

TEST_F(GeneralDialogTest, RadioWarmupStoredInSteps) {
    struct Case {
        const char* typed;
        std::string_view error;
        std::uint8_t stored;
        const char* shownAgain;
    };
    // A value between steps is stored as the step below, and OK says so.
    const Case cases[] = {
        {"6375", "", 255, "6375"},
        {"130", "", 5, "125"},
        {"25", "", 1, "25"},
        {"49", "", 1, "25"},
        {"0000250", "", 10, "250"},
        {"260", "", 10, "250"},
        {"6376", G::kWarmupTooLarge, 0, ""},
        {"24", G::kWarmupTooSmall, 0, ""},
        {"", G::kWarmupTooSmall, 0, ""},
        {"12x", G::kWarmupNotNumber, 0, ""},
        {"x", G::kWarmupNotNumber, 0, ""},
        {"99999", G::kWarmupTooLarge, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        G dialog(fresh, p);
        dialog.radioWarmup = c.typed;
        auto outcome = dialog.Ok();
        if (c.error.empty()) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(fresh.image.general().get(general::RadioWarmup), c.stored);
            // A second dialog on the same image shows the stored steps times 25, the value the
            // warning names.
            EXPECT_EQ(G(fresh, p).radioWarmup, c.shownAgain);
            // Only accepted, all-digit texts reach this branch, so stoul reads each of them whole.
            const std::uint32_t typed = static_cast<std::uint32_t>(std::stoul(c.typed));
            // Only a typed value off the 25 ms grid gets the warning; 250 and 6375 close silently.
            if (typed % 25 == 0) {
                EXPECT_TRUE(p.shown.empty());
            } else {
                EXPECT_EQ(p.shown,
                          (std::vector<Message>{{"Warning",
                                                 "Radio Warmup Time is kept in 25 msec "
                                                 "steps: " +
                                                     std::string(c.typed) + " msec is stored as " +
                                                     c.shownAgain + " msec.",
                                                 Icon::Exclamation, Buttons::Ok}}));
            }
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(G::RadioWarmup));
            EXPECT_EQ(p.texts(), std::vector<std::string>{std::string(c.error)});
            EXPECT_EQ(fresh.image, ws.image);
        }
    }
}

TEST_F(GeneralDialogTest, AccessCodeIsDigitCoded) {
    struct Case {
        const char* typed;
        std::string_view error;
        const char* stored;
        const char* shownAgain;
    };
    // Typed characters are stored coded, as the table shows: 0 as ':', A as '=', * as ';', # as
    // '<' and D as '0', with 1 to 9 and '!' unchanged; lower case is taken as upper, so "d" and
    // "D" both store '0' and show back as "D". Up to 7 characters are accepted and an empty code
    // is allowed.
    const Case cases[] = {
        {"0", "", ":", "0"},
        {"a", "", "=", "A"},
        {"*#!dD9", "", ";<!009", "*#!DD9"},
        {"1234567", "", "1234567", "1234567"},
        {"", "", "", ""},
        {"12345678", G::kAccessCodeTooLong, "", ""},
        {"12E", G::kAccessCodeInvalid, "", ""},
        {"1 2", G::kAccessCodeInvalid, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Workspace fresh = ws;
        // A full 7-character value first, so the byte check below proves every byte past the new
        // code is cleared.
        fresh.image.general().set(general::AccessCode, "9999999");
        const ConfigImage before = fresh.image;
        test::ScriptedPrompter p;
        G dialog(fresh, p);
        dialog.accessCode = c.typed;
        auto outcome = dialog.Ok();
        if (c.error.empty()) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            // Read as raw bytes so the terminator and zero fill are compared, not only the text up
            // to the first zero.
            auto field = fresh.image.general().get(BytesField{general::AccessCode.info});
            std::string expected(c.stored);
            expected.resize(8, '\0');  // zero-filled, terminator included
            EXPECT_EQ(std::string(field.begin(), field.end()), expected);
            EXPECT_EQ(G(fresh, p).accessCode, c.shownAgain);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(G::AccessCode));
            EXPECT_EQ(p.texts(), std::vector<std::string>{std::string(c.error)});
            EXPECT_EQ(fresh.image, before);
        }
    }
}

TEST_F(GeneralDialogTest, ControlCode) {
    struct Case {
        const char* typed;
        std::optional<Answer> defaultAnswer;  // to the empty-code question
        std::string_view error;
        const char* stored;
    };
    // Exactly 3 characters are accepted, coded as for the access code; fewer or more get their own
    // message, and an empty code asks first: Yes fills in 574 and stores it, No keeps the dialog
    // open on the field.
    const Case cases[] = {
        {"123", {}, "", "123"},
        {"0*#", {}, "", ":;<"},
        {"", Answer::Yes, "", "574"},
        {"", Answer::No, "", nullptr},
        {"1", {}, G::kControlCodeTooShort, nullptr},
        {"12", {}, G::kControlCodeTooShort, nullptr},
        {"1234", {}, G::kControlCodeTooLong, nullptr},
        {"1234567", {}, G::kControlCodeTooLong, nullptr},
        {"12x", {}, G::kControlCodeInvalid, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Workspace fresh = ws;
        const ConfigImage before = fresh.image;
        test::ScriptedPrompter p;
        // Only the empty-code cases queue an answer for the question.
        if (c.defaultAnswer) {
            p.answers.push_back(*c.defaultAnswer);
        }
        G dialog(fresh, p);
        dialog.controlCode = c.typed;
        auto outcome = dialog.Ok();
        // A null stored text marks a refused case, where nothing in the image may change.
        if (c.stored) {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(fresh.image.general().get(general::ControlCode), c.stored);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(G::ControlCode));
            EXPECT_EQ(fresh.image, before);
        }
        if (c.defaultAnswer) {
            ASSERT_EQ(p.shown.size(), 1u);
            EXPECT_EQ(p.shown[0], (Message{"Error", std::string(G::kControlCodeEmpty), Icon::Stop,
                                           Buttons::YesNo}));
            // The answer also sets the dialog's own text, so the field then shows 574 or stays
            // empty.
            EXPECT_EQ(dialog.controlCode, *c.defaultAnswer == Answer::Yes ? "574" : "");
        } else if (!c.error.empty()) {
            EXPECT_EQ(p.texts(), std::vector<std::string>{std::string(c.error)});
        }
    }
}

TEST_F(GeneralDialogTest, TapPasswordAndSiteNameLengths) {
    struct Case {
        const char* site;
        const char* tap;
        std::vector<Message> shown;
        bool closes;
    };
    const Message truncated{"Warning", std::string(G::kSiteNameTruncated), Icon::Exclamation,
                            Buttons::Ok};
    const Message tapTooLong = errorBox(std::string(G::kTapPasswordTooLong));
    // Sixteen characters fit the site name and eleven the TAP password; a 17-character name is cut
    // and stored with a warning, but a 12-character password is refused.
    const Case cases[] = {
        {"SIXTEEN CHARS OK", "ELEVENCHARS", {}, true},
        {"SEVENTEEN CHARS X", "RK7", {truncated}, true},
        {"SITE", "TWELVECHARSX", {tapTooLong}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        G dialog(fresh, p);
        dialog.siteName = c.site;
        dialog.tapPassword = c.tap;
        auto outcome = dialog.Ok();
        EXPECT_EQ(p.shown, c.shown);
        EXPECT_EQ(outcome.close, c.closes);
        if (c.closes) {
            auto gen = fresh.image.general();
            // The site name is stored as its first 16 characters, padded with spaces.
            std::string site = std::string(c.site).substr(0, 16);
            site.resize(16, ' ');
            EXPECT_EQ(gen.get(general::SiteName), site);
            EXPECT_EQ(gen.get(general::TapPassword), c.tap);
            // Byte 107 follows the 11 password characters that start at offset 96, and stays zero
            // as their terminator.
            EXPECT_EQ(gen.bytes()[107], 0);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(G::TapPassword));
        }
    }
}

// A view that had to cut typed or pasted text to the name's 16 characters has OK say so, in
// the field's own words; Cancel stores nothing and says nothing of it.
TEST_F(GeneralDialogTest, ASiteNameCutByTheFieldIsToldOnOk) {
    const Message truncated{"Warning", std::string(G::kSiteNameTruncated), Icon::Exclamation,
                            Buttons::Ok};
    {
        G dialog(ws, prompter);
        // Exactly 16 characters, so only the siteNameCut flag set by the view can bring the
        // warning.
        dialog.siteName = "NORTH PUMP STATI";
        dialog.siteNameCut = true;
        ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_EQ(prompter.shown, std::vector<Message>{truncated});
        EXPECT_EQ(stored().get(general::SiteName), "NORTH PUMP STATI");
    }
    prompter.shown.clear();
    {
        G dialog(ws, prompter);
        dialog.siteNameCut = true;
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.shown.empty());
    }
}

// An empty TAP password is stored as typed, but loading puts "RK7" in its place: OK asks,
// naming what it becomes; No keeps the dialog open on the field.
TEST_F(GeneralDialogTest, ATapPasswordThatLoadingReplacesIsAskedAbout) {
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        p.answers = {answer};
        G dialog(fresh, p);
        // CreateData's password is RK7, and the dialog shows it.
        ASSERT_EQ(dialog.tapPassword, "RK7");
        dialog.tapPassword = "";
        const auto outcome = dialog.Ok();
        ASSERT_EQ(p.shown.size(), 1u);
        EXPECT_EQ(p.shown[0],
                  (Message{"Warning",
                           "When the database is loaded again, TAP Password (empty) becomes RK7 "
                           "- Continue?",
                           Icon::Exclamation, Buttons::YesNo}));
        if (answer == Answer::No) {
            EXPECT_EQ(outcome, EditorOutcome::StayOpen(G::TapPassword));
            EXPECT_EQ(fresh.image, ws.image);
        } else {
            EXPECT_EQ(outcome, EditorOutcome::Close());
            EXPECT_EQ(fresh.image.general().get(general::TapPassword), "");
        }
    }
    // A block that already held it (read from a unit) is not asked about again.
    ws.image.general().set(general::TapPassword, "");
    G unchanged(ws, prompter);
    EXPECT_EQ(unchanged.Ok(), EditorOutcome::Close());
}

// Every check failing at once: each OK shows the next message in the fixed order once the
// field before it is put right.
TEST_F(GeneralDialogTest, ChecksRunInOrder) {
    // Every field starts invalid; each step fixes only the field the previous message named, so
    // the next message shows the order: acknowledge-time range, acknowledge-time digits, access
    // code, warmup, control code, TAP password.
    G dialog(ws, prompter);
    dialog.tempAckTime = "300";
    dialog.accessCode = "12E";
    dialog.radioWarmup = "10";
    dialog.controlCode = "12";
    dialog.tapPassword = "MUCH TOO LONG";
    struct Step {
        std::function<void()> fix;
        std::string_view message;
        int focus;
    };
    const Step steps[] = {
        {[] {}, G::kTempAckTooLarge, G::TempAckTime},
        {[&] { dialog.tempAckTime = "12x"; }, G::kTempAckNotNumber, G::TempAckTime},
        {[&] { dialog.tempAckTime = "30"; }, G::kAccessCodeInvalid, G::AccessCode},
        {[&] { dialog.accessCode = "12"; }, G::kWarmupTooSmall, G::RadioWarmup},
        {[&] { dialog.radioWarmup = "100"; }, G::kControlCodeTooShort, G::ControlCode},
        {[&] { dialog.controlCode = "123"; }, G::kTapPasswordTooLong, G::TapPassword},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.message);
        s.fix();
        prompter.shown.clear();
        EXPECT_EQ(dialog.Ok(), EditorOutcome::StayOpen(s.focus));
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(s.message)});
        // No refused Ok, however many, marks the data changed.
        EXPECT_FALSE(ws.dataChanged());
    }
    dialog.tapPassword = "PW";
    EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_EQ(stored().get(general::TempAckTime), 30);
    // Warmup 100 is exactly 4 steps of 25, so no step warning was shown.
    EXPECT_EQ(stored().get(general::RadioWarmup), 4);
}

// Each control, typed and accepted, lands in its byte of the saved data file.
TEST_F(GeneralDialogTest, AcceptedValuesLandInTheSavedFile) {
    // File offset where the general block begins; each case's offset counts from it.
    constexpr std::size_t base = 21248;
    struct Case {
        const char* what;
        std::function<void(G&)> edit;
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // Rings index 8 stores 0 and index 4 stores 5, as in the rings mapping; toneDialling false
    // stores 1 in the pulse byte; the access code "0#" lands as ':', '<' and a terminator.
    const Case cases[] = {
        {"site", [](G& d) { d.siteName = "AB"; }, 0, {'A', 'B', ' ', ' '}},
        {"temp ack", [](G& d) { d.tempAckTime = "200"; }, 60, {200}},
        {"security", [](G& d) { d.securityLevel = 1; }, 43, {1}},
        {"access", [](G& d) { d.accessCode = "0#"; }, 32, {':', '<', 0}},
        {"busy high", [](G& d) { d.busyHigh = true; }, 41, {1}},
        {"warmup", [](G& d) { d.radioWarmup = "250"; }, 58, {10}},
        {"rings never", [](G& d) { d.ringsIndex = 8; }, 44, {0}},
        {"rings 5", [](G& d) { d.ringsIndex = 4; }, 44, {5}},
        {"dial tone off", [](G& d) { d.dialToneDetect = false; }, 46, {0}},
        {"pulse", [](G& d) { d.toneDialling = false; }, 59, {1}},
        {"printer", [](G& d) { d.printerEnabled = true; }, 45, {1}},
        {"printer baud", [](G& d) { d.printerBaudIndex = 5; }, 57, {5}},
        {"control", [](G& d) { d.controlCode = "A0D"; }, 112, {'=', ':', '0', 0}},
        {"tap", [](G& d) { d.tapPassword = "PAGER"; }, 96, {'P', 'A', 'G', 'E', 'R', 0}},
        {"announce", [](G& d) { d.announceNewOnly = true; }, 109, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workspace fresh = ws;
        test::ScriptedPrompter p;
        test::ScriptedChooser chooser;
        test::MemoryFileStore files;
        {
            G dialog(fresh, p);
            c.edit(dialog);
            ASSERT_EQ(dialog.Ok(), EditorOutcome::Close());
        }
        EXPECT_TRUE(fresh.dataChanged());
        ASSERT_TRUE(DataFiles(fresh, p, chooser, files).SaveDataFile());
        const auto& file = files.files.at(fresh.fileName);
        ASSERT_EQ(file.size(), kImageSize);
        std::vector<std::uint8_t> got(
            file.begin() + static_cast<std::ptrdiff_t>(base + c.offset),
            file.begin() + static_cast<std::ptrdiff_t>(base + c.offset + c.bytes.size()));
        EXPECT_EQ(got, c.bytes);
        // Nothing else of the file moved.
        auto expected = ws.image.fileBytes();
        std::copy(c.bytes.begin(), c.bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(base + c.offset));
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
    }
}

TEST_F(GeneralDialogTest, DataChangedOnlyWhenAByteDiffers) {
    {
        G dialog(ws, prompter);
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_FALSE(ws.dataChanged());
    }
    {
        G dialog(ws, prompter);
        dialog.radioWarmup = "140";  // 5 steps, as stored (OK says so)
        // Leading zero, the same 60 as stored, so this edit changes no byte either.
        dialog.tempAckTime = "060";
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_FALSE(ws.dataChanged());
        // The step warning is shown even though nothing stored differs.
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{G::WarmupNotAStep(140)});
        prompter.shown.clear();
    }
    {
        G dialog(ws, prompter);
        // 61 differs from the stored 60 by one byte, which is enough to mark the data changed.
        dialog.tempAckTime = "61";
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_TRUE(ws.dataChanged());
    }
    // Carried bytes travel with the copy untouched.
    EXPECT_EQ(stored().get(general::slotCardType)[15], 0x90);
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(GeneralDialogTest, CancelAsksOnlyWhenSomethingChanged) {
    const auto before = storedBytes();
    {
        G dialog(ws, prompter);
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.discardSubjects.empty());
        EXPECT_TRUE(prompter.shown.empty());
    }
    {
        G dialog(ws, prompter);
        dialog.siteName = "CHANGED";
        // Keep, then Discard: the first Cancel stays open with the edit intact, the second closes,
        // and both ask under the subject General.
        prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Discard};
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::StayOpen());
        EXPECT_EQ(dialog.siteName, "CHANGED");
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.discardSubjects, (std::vector<std::string>{"General", "General"}));
    }
    {
        // Invalid text that stores the same bytes is checked as for OK.
        G dialog(ws, prompter);
        // "60x" would store the same 60, but as with Ok the digits check refuses it before any
        // discard question.
        dialog.tempAckTime = "60x";
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::StayOpen(G::TempAckTime));
        EXPECT_EQ(prompter.texts(), std::vector<std::string>{std::string(G::kTempAckNotNumber)});
    }
    // None of the three dialogs wrote to the image.
    EXPECT_EQ(storedBytes(), before);
    EXPECT_FALSE(ws.dataChanged());
}

TEST_F(GeneralDialogTest, SubEditorsChangeOnlyThePrivateCopy) {
    const auto before = storedBytes();
    // Sets the second shift's first day and hour index, then the data port's slave address, each
    // through its own sub-editor's Ok.
    auto editShiftAndPort = [](G& dialog) {
        auto shifts = dialog.Shifts();
        shifts.shifts[1].days[0] = true;
        shifts.shifts[1].hourIndex = 7;
        ASSERT_EQ(shifts.Ok(), EditorOutcome::Close());
        auto port = dialog.DataPort();
        port.slaveAddress = "17";
        ASSERT_EQ(port.Ok(), EditorOutcome::Close());
    };
    {
        G dialog(ws, prompter);
        editShiftAndPort(dialog);
        // Sub-editor Ok writes only the dialog's private copy; the stored block stays as it was
        // until the General Ok.
        EXPECT_EQ(storedBytes(), before);
        EXPECT_EQ(dialog.privateCopy().get(general::SlaveAddress), 17);
        // A second opening of a sub-editor shows what the first one left.
        EXPECT_EQ(dialog.Shifts().shifts[1].hourIndex, 7);
        // Cancel sees the private-copy change and asks; Discard drops the copy, so the image keeps
        // its bytes.
        prompter.discardAnswers = {DiscardAnswer::Discard};
        EXPECT_EQ(dialog.Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.discardSubjects, std::vector<std::string>{"General"});
        EXPECT_EQ(storedBytes(), before);
        EXPECT_FALSE(ws.dataChanged());
    }
    {
        G dialog(ws, prompter);
        editShiftAndPort(dialog);
        EXPECT_EQ(dialog.Ok(), EditorOutcome::Close());
        EXPECT_TRUE(ws.dataChanged());
        // The second shift's day flag and hour index land at bytes 3 and 4 of the Shifts field.
        auto shifts = stored().get(general::Shifts);
        EXPECT_EQ(shifts[3], 0x01);
        EXPECT_EQ(shifts[4], 0x07);
        EXPECT_EQ(stored().get(general::SlaveAddress), 17);
    }
}

}  // namespace
}  // namespace vyl
