/*
 * Checks the directory editing rules against a scripted prompter: the capacity of a whole
 * directory, the display width of one line, where each command may be inserted, the checks run on
 * a finished line, the Auto Ack line that ends a directory, and the conversion between stored
 * lines and editor buffers. Each test builds its input with the helpers from
 * DirectoryTestSupport.h, runs one rule and compares both the returned flag and the exact messages
 * the prompter was asked to show. A changed message text therefore fails here just as a changed
 * decision does. Most tests are tables run under SCOPED_TRACE so a failure names its case.
 */
#include <gtest/gtest.h>

#include "DirectoryTestSupport.h"
#include "Fakes.h"

namespace vyl {
namespace {

using test::Decoded;
using test::Line;
using test::LineText;
using namespace test::commands;

// A directory whose text without its last "&" has `length` characters: Radio lines of 12
// commands with a Wait, the last line cut to size.
DecodedDirectory DirectoryOfLength(std::size_t length) {
    // The text is built first and split afterwards, so only the last line is shortened; for length
    // 23 it is "RW1234567890", "&" and then the first 10 characters, two lines in all.
    std::string text;
    while (text.size() < length) {
        std::string line = "RW1234567890";
        if (!text.empty()) {
            text += "&";
        }
        // When the separator itself reaches the length, length - text.size() is zero and an empty
        // piece is appended, leaving a trailing "&" that the split below ignores.
        text += line.substr(0, std::min(line.size(), length - text.size()));
    }
    DecodedDirectory d;
    std::size_t l = 0;
    std::size_t from = 0;
    // Splits at each "&" and parses each piece into the next line slot; a trailing "&" ends the
    // loop because from then equals the text size.
    while (from < text.size()) {
        std::size_t amp = text.find('&', from);
        std::size_t to = amp == std::string::npos ? text.size() : amp;
        ParseStoredLine(text.substr(from, to - from), d.lines[l++]);
        from = to + 1;
    }
    return d;
}

// EncodedLength counts the text, the closing "&" and the terminating zero, hence length + 2; 252
// characters (254 encoded) are still accepted and 253 (255 encoded) are refused.
TEST(DirectoryRules, CapacityIs252Characters) {
    struct Case {
        std::size_t length;
        bool refused;
    };
    // 23 gives a two-line directory well under the limit; 252 and 253 sit on either side of it and
    // each split into 20 lines.
    const Case cases[] = {{23, false}, {252, false}, {253, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const DecodedDirectory d = DirectoryOfLength(c.length);
        ASSERT_EQ(EncodedLength(d), c.length + 2);
        test::ScriptedPrompter prompter;
        // The result is true when the directory is refused; a refusal shows exactly one message
        // and acceptance shows none.
        EXPECT_EQ(CheckDirectoryCapacity(d, prompter), c.refused);
        EXPECT_EQ(prompter.texts(),
                  c.refused ? std::vector<std::string>{"There are too many entries in this "
                                                       "directory - this line is not allowed."}
                            : std::vector<std::string>{});
    }
}

// CheckLineWidth returns true when it had to cut, and it drops the command that crosses the width
// together with every command after it.
TEST(DirectoryRules, WidthCutsAtTheCommandThatMakesTheLineTooWide) {
    // " [RADIO]" is 8 wide, " [DTMF]" plus 39 digits 46: the third DTMF reaches 146.
    DirectoryLine line;
    // Index 0 holds the Radio parsed from "R"; indices 1 to 3 get DTMF commands with 39-digit
    // arguments and index 4 a Voice.
    ParseStoredLine("R", line);
    for (int i = 1; i <= 3; ++i) {
        line.commands[static_cast<std::size_t>(i)] = {Dtmf, std::string(39, '1')};
    }
    line.commands[4] = {Voice, ""};
    test::ScriptedPrompter prompter;
    EXPECT_TRUE(CheckLineWidth(line, prompter));
    // Radio and two DTMF commands stay at 100 wide; the Voice after the cutting DTMF is gone as
    // well, so size() reports 3.
    EXPECT_EQ(line.size(), 3u);
    EXPECT_EQ(prompter.shown.at(0),
              errorBox("This directory line has too many entries - excess entries have been "
                       "deleted."));

    // 8 + 46 + 46 = 100, then " [WAIT]" and 11 characters: exactly 118 stays.
    line.commands[3] = {Wait, std::string(11, '1')};
    prompter.shown.clear();
    // At exactly 118 wide nothing is cut, nothing is shown and the result is false.
    EXPECT_FALSE(CheckLineWidth(line, prompter));
    EXPECT_EQ(line.size(), 4u);
    EXPECT_TRUE(prompter.shown.empty());
}

// One insertion attempt: the editor line as letters and values, the place to insert at, the
// command and the expected outcome.
struct PlacementCase {
    const char* line;
    std::size_t position;  // 1 to 12
    DirCommand command;
    // The Error; "" for a refusal without one; nullptr when the command goes in.
    const char* message;
    // Expected editor text after a successful insertion, including the default argument the new
    // command receives.
    const char* after = nullptr;
};

// Each case tries one insertion into a fresh line and checks the verdict, the resulting text and
// the error shown.
TEST(DirectoryRules, PlacementRules) {
    // A refusal with an empty message is silent; it occurs when Dial, Radio or Patch is placed
    // first on a line that already starts with the same command. Successful cases show the
    // defaults InsertCommand fills in, such as "0000" for Dial and TAP, "000" for Wait and fixed
    // tone values for 2 Tone and 5 Tone.
    const PlacementCase cases[] = {
        // The shared checks.
        {"X", 1, Dial, "The Auto Ack command must be the only entry on a directory line."},
        {"RX", 1, Dtmf,
         "Auto Ack command cannot have commands before it on the same directory line."},
        {"W5", 2, Voice, "If Wait is the first entry no other commands can follow."},
        // Dial, Radio, Patch.
        {"R", 2, Dial, "Dial command must be first in the list."},
        {"P1Q2", 1, Dial, ""},
        {"RQ2", 1, Dial,
         "There is a Radio command at the first location, a Dial command cannot be inserted in "
         "front of it."},
        {"Z1Q2", 1, Dial,
         "There is a Patch command at the first location, a Dial command cannot be inserted in "
         "front of it."},
        {"", 1, Dial, nullptr, "P0000"},
        {"P1V", 2, Radio, "The Radio command must be first in the list."},
        {"R", 1, Radio, ""},
        {"P1V", 1, Radio,
         "There is a Dial command at the first location, a Radio command cannot be inserted in "
         "front of it."},
        {"Z1Q2", 1, Radio,
         "There is a Patch command at the first location, a Radio command cannot be inserted in "
         "front of it."},
        {"P1V", 2, Patch, "The Patch command must be first in the list."},
        {"Z1Q", 1, Patch, ""},
        {"P1V", 1, Patch,
         "There is a Dial command at the first location, a Patch command cannot be inserted in "
         "front of it."},
        {"RV", 1, Patch,
         "There is a Radio command at the first location, a Patch command cannot be inserted in "
         "front of it."},
        // Wait needs no check WT: more Waits may follow a Wait.
        {"P1V", 1, Wait, "If Wait is the first command, it cannot have more commands after it."},
        {"W5", 2, Wait, nullptr, "W5W000"},
        {"P1V", 2, Wait, nullptr, "P1W000V"},
        // Auto Ack.
        {"P1V", 1, AutoAck,
         "Auto Ack command cannot have commands following on the same directory line."},
        {"P1", 2, AutoAck,
         "Auto Ack command must be the first and only command on a directory line."},
        {"P1", 1, AutoAck,
         "Auto Ack command cannot have commands following on the same directory line."},
        {"", 1, AutoAck, nullptr, "X"},
        // TAP.
        {"P1W5V", 2, Tap, "TAP paging cannot be used with a voice command."},
        {"P1G", 2, Tap, "TAP paging cannot be used with a voice command."},
        {"P1Q2V", 3, Tap, "TAP paging cannot be used with a DTMF command."},
        {"P1S", 2, Tap, "TAP paging cannot be used with the Signal command."},
        {"P1N", 2, Tap, "TAP paging cannot be used with the Alert command."},
        {"R", 2, Tap, "TAP paging can only be done after a dial command - Dial first."},
        {"P1", 1, Tap, "TAP paging cannot be the first command - Dial first."},
        {"P1", 2, Tap, nullptr, "P1H0000"},
        // The voice commands.
        {"", 1, Voice, "Voice cannot be the first command - Dial, Radio or Patch."},
        {"P1H2", 2, Voice, "Voice cannot be used with the TAP paging command."},
        {"P1H2", 3, VoicePlus, "Voice+ cannot be used with the TAP paging command."},
        {"R", 1, VoicePlus, "Voice+ cannot be the first command - Dial, Radio or Patch first."},
        {"P1H2", 3, VoiceMinus, "Voice- cannot be used with the TAP paging command."},
        {"R", 1, VoiceMinus, "Voice- cannot be the first command - Dial, Radio or Patch first."},
        {"R", 2, VoiceMinus, nullptr, "RL"},
        // DTMF, Signal, Alert, Answer.
        {"P1H2", 2, Dtmf, "DTMF cannot be used with the TAP paging command."},
        {"R", 1, Dtmf, "DTMF cannot be the first command - possibly Dial, Radio or Patch first?"},
        {"P1H2", 3, Signal, "Signal cannot be used with the TAP paging command."},
        {"R", 1, Signal,
         "Signal cannot be the first command - possibly Dial, Radio or Patch first?"},
        {"R", 1, Alert, "Alert cannot be the first command - Dial, Radio or Patch first?"},
        {"P1H2", 3, Alert, "Alert cannot be used with the TAP paging command."},
        {"P1", 1, DirCommand::Answer, "Answer cannot be the first command - Dial first."},
        {"R", 2, DirCommand::Answer, "The Answer command can only be used after dialing."},
        {"P1V", 2, DirCommand::Answer, nullptr, "P1MV"},
        // 2 Tone and 5 Tone follow Radio or Patch.
        {"R", 1, TwoTone, "2 Tone cannot be the first command - Radio first."},
        {"P1", 2, TwoTone, "2 Tone cannot be used after a Dial command."},
        {"R", 2, TwoTone, nullptr, "RT123.4/567.8"},
        {"R", 1, FiveTone, "5 Tone cannot be the first command - Radio first."},
        {"P1", 2, FiveTone, "5 Tone cannot be used after a Dial command."},
        {"Z1", 2, FiveTone, nullptr, "Z1F.54321"},
    };
    for (const auto& c : cases) {
        // The trace names the line, the position and the command letter, since a DirCommand
        // converts to the letter used in the line text.
        SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.position) + " " +
                     static_cast<char>(c.command));
        LineEditBuffer line = Line(c.line);
        test::ScriptedPrompter prompter;
        // InsertCommand takes a 0-based index, hence the conversion from the table's 1-based
        // position.
        const bool inserted = InsertCommand(line, c.position - 1, c.command, prompter);
        EXPECT_EQ(inserted, c.message == nullptr);
        if (c.message == nullptr) {
            EXPECT_TRUE(prompter.shown.empty());
            EXPECT_EQ(LineText(line), c.after);
        } else {
            // A refused insertion must leave the line exactly as it was.
            EXPECT_EQ(LineText(line), c.line);
            // An empty message string marks a silent refusal: no box at all, rather than a box
            // with no text.
            if (*c.message == '\0') {
                EXPECT_TRUE(prompter.shown.empty());
            } else {
                ASSERT_EQ(prompter.shown.size(), 1u);
                EXPECT_EQ(prompter.shown[0], errorBox(c.message));
            }
        }
    }
}

// A line of 12 commands has no free slot, so an insertion first asks with a Yes/No warning that
// defaults to No.
TEST(DirectoryRules, AFullLineLosesItsLastCommandOnlyWhenTheUserAgrees) {
    // Dial plus eleven DTMF commands, the 12-command maximum.
    const std::string full = "P1Q1Q2Q3Q4Q5Q6Q7Q8Q9Q10Q11";
    for (Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        LineEditBuffer line = Line(full);
        ASSERT_EQ(line.size(), 12u);
        test::ScriptedPrompter prompter;
        // The one scripted answer is consumed by the single warning the insertion raises.
        prompter.answers = {answer};
        // Inserting Voice at index 1 succeeds only on Yes; on No the call returns false and the
        // line is untouched.
        EXPECT_EQ(InsertCommand(line, 1, Voice, prompter), answer == Answer::Yes);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0],
                  (Message{"Warning",
                           "The maximum number of commands are presently entered, the last entry "
                           "will be lost - Proceed?.",
                           Icon::Exclamation, Buttons::YesNo, false, /*defaultNo=*/true}));
        // On Yes every command from index 1 moves one slot right and Q11, pushed past the twelfth
        // slot, is lost.
        EXPECT_EQ(LineText(line),
                  answer == Answer::Yes ? "P1VQ1Q2Q3Q4Q5Q6Q7Q8Q9Q10" : full.c_str());
    }
}

// One ValidateLine case: the editor line, the answers the prompter gives to Yes/No warnings, the
// expected messages, the verdict and the command to focus.
struct ValidationCase {
    const char* line;
    std::vector<Answer> answers;
    // The messages shown, in order; the last one decides.
    std::vector<std::string> shown;
    bool accepted;
    // Index of the command to focus; -1 for every accepted case and for errors that name no single
    // command, such as the Dial action and Patch hangup errors.
    int focus = -1;
    // The line afterwards when the check rewrote it.
    const char* after = nullptr;
};

// A warning answered Yes stops with the line refused and focus on the command to edit, a warning
// answered No moves on, and an error stops at once. The checks go by kind of command rather than
// by position: in "RQ!T1/2" the 2 Tone check reports index 2 although the DTMF at index 1 is also
// invalid.
TEST(DirectoryRules, ValidateLine) {
    // Some checks rewrite the line before judging it: Dial digits lose brackets, spaces and
    // dashes, so "P(01) 234-5V" becomes "P012345V", and a lower-case u ending a 5 Tone code is
    // capitalised. The rewrite stays even when a later check refuses the line, as in "P(01) x4V".
    // Limits shown here: Wait accepts 255 and refuses 256, and 2 Tone tones must lie between 100
    // and 2500 Hz.
    const ValidationCase cases[] = {
        // Dial.
        {"P!V", {}, {"Dial command cannot be a single '!' delay."}, false},
        {"P123", {}, {"Dial command must be followed by an action."}, false},
        {"P0000V",
         {Answer::Yes},
         {"The DIAL command requires a telephone number - Enter it now?"},
         false,
         0},
        {"P0000V",
         {Answer::No},
         {"The DIAL command requires a telephone number - Enter it now?"},
         true},
        {"PV",
         {Answer::Yes},
         {"The DIAL command has no digits - Do you want to change it?"},
         false,
         0},
        {"P12x3V", {}, {"Invalid digit found in the DIAL command, Use 0-9, #, or *."}, false, 0},
        {"P(01) 234-5V", {}, {}, true, -1, "P012345V"},
        {"P(01) x4V",
         {},
         {"Invalid digit found in the DIAL command, Use 0-9, #, or *."},
         false,
         0,
         "P01x4V"},
        // Radio.
        {"R", {}, {"Radio command must be followed by an action."}, false},
        // 2 Tone.
        {"RT100.0/2500.0", {}, {}, true},
        {"RT123.4/1234.56", {}, {}, true},
        {"RT99.9/567.8",
         {},
         {"2 Tone - Invalid tone A, Allowed range is between 100 and 2500 Hz."},
         false,
         1},
        {"RT123.4/2500.1",
         {},
         {"2 Tone - Invalid tone B, Allowed range is between 100 and 2500 Hz."},
         false,
         1},
        {"RT1000/567.8",
         {},
         {"2 Tone - Invalid tone A, Use the format XXX.X for the frequency."},
         false,
         1},
        {"RT123.4/56.7.8",
         {},
         {"2 Tone - Invalid tone B, Use the format XXX.X for the frequency."},
         false,
         1},
        {"RT123.4567",
         {},
         {"2 Tone - Invalid tone A, Use the format XXX.X for the frequency."},
         false,
         1},
        {"RT1234567/123.4",
         {},
         {"2 Tone - Invalid tone A, Use the format XXX.X for the frequency."},
         false,
         1},
        {"RT123.4/12345.67",
         {},
         {"2 Tone - Invalid tone B, Use the format XXX.X for the frequency."},
         false,
         1},
        {"RT123.4/567.8T1/2",
         {},
         {"2 Tone - Invalid tone A, Use the format XXX.X for the frequency."},
         false,
         2},
        // 5 Tone.
        {"RF.12345", {}, {}, true},
        {"RF.12345u", {}, {}, true, -1, "RF.12345U"},
        {"RF1.12345", {}, {}, true},
        {"RF12345",
         {},
         {"5 Tone - Invalid format, Use the formats .XXXXX (no preamble) or W.XXXXX (preamble) "
          "for the code."},
         false,
         1},
        {"RF",
         {},
         {"5 Tone - Invalid format, Use the formats .XXXXX (no preamble) or W.XXXXX "
          "(preamble) for the code."},
         false,
         1},
        {"RF.1234", {}, {"5 Tone - Invalid format, Use the format .XXXXX for the code."}, false, 1},
        {"RF.12345x",
         {},
         {"5 Tone - Invalid format, Use the format .XXXXX for the code."},
         false,
         1},
        {"RF.1a345",
         {},
         {"5 Tone - Invalid format, Use the format .XXXXX for the code."},
         false,
         1},
        // DTMF.
        {"RQ!", {}, {"DTMF command cannot be a single '!' delay."}, false},
        {"RQ0000",
         {Answer::Yes},
         {"The DTMF command still has default values - Do you want to change it?"},
         false,
         1},
        {"RQ",
         {Answer::Yes},
         {"The DTMF command has no digits - Do you want to change it?"},
         false,
         1},
        {"RQ12e", {}, {"Invalid DTMF digit found, Use 0-9, #, *, A, B, C, or D."}, false, 1},
        {"RQabcd*#!9", {}, {}, true},
        // TAP.
        {"P1H0000",
         {Answer::Yes},
         {"The TAP paging command has the default code - Enter it now?"},
         false,
         1},
        {"P1H",
         {Answer::Yes},
         {"The TAP paging command has no code - Do you want to change it?"},
         false,
         1},
        {"P1H12a", {}, {"Invalid digit found in the TAP paging command, Use 0-9."}, false, 1},
        // Patch.
        {"Z12x4Q1", {}, {"Invalid digit found in the Patch command, Use 0-9, #, or *."}, false, 0},
        {"Z123Q1V", {}, {"Patch sequence must end with a DTMF hangup code."}, false},
        {"Z0000Q1",
         {Answer::Yes},
         {"The Patch command requires a telephone number - Enter it now?"},
         false,
         0},
        {"ZQ1",
         {Answer::Yes},
         {"The Patch command has no digits - Do you want to change it?"},
         false,
         0},
        {"Z1Q2", {}, {}, true},
        {"Z1Q1Q2Q3Q4Q5Q6Q7Q8Q9Q10Q11", {}, {}, true},
        // Wait.
        {"W000",
         {Answer::Yes},
         {"The WAIT command still has default values - Do you want to change it?"},
         false,
         0},
        {"W",
         {Answer::Yes},
         {"The WAIT command has no time - Do you want to change it?"},
         false,
         0},
        {"W1a", {}, {"Invalid digit found in the WAIT command, use 0-9 only."}, false, 0},
        {"W256", {}, {"The WAIT interval is too long, it must be less than 255."}, false, 0},
        {"W255", {}, {}, true},
        {"W0W5", {}, {}, true},
        // Warnings answered No go on to the next check.
        {"P0000W000",
         {Answer::No, Answer::No},
         {"The DIAL command requires a telephone number - Enter it now?",
          "The WAIT command still has default values - Do you want to change it?"},
         true},
        {"P0000W1a",
         {Answer::No},
         {"The DIAL command requires a telephone number - Enter it now?",
          "Invalid digit found in the WAIT command, use 0-9 only."},
         false,
         1},
        // The first failing step decides, whatever follows.
        {"RQ!T1/2",
         {},
         {"2 Tone - Invalid tone A, Use the format XXX.X for the frequency."},
         false,
         2},
        {"X", {}, {}, true},
    };
    // Each case runs on a fresh line and a prompter loaded with exactly the answers its warnings
    // will consume.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LineEditBuffer line = Line(c.line);
        test::ScriptedPrompter prompter;
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        const LineCheck check = ValidateLine(line, prompter);
        EXPECT_EQ(check.accepted, c.accepted);
        EXPECT_EQ(check.focus, c.focus);
        EXPECT_EQ(prompter.texts(), c.shown);
        // Every scripted answer must be used, so a case cannot pass while a warning it expects was
        // never raised.
        EXPECT_TRUE(prompter.answers.empty());
        for (const auto& m : prompter.shown) {
            // Yes/No boxes are warnings and every other box is an error; the title follows from
            // the buttons alone.
            EXPECT_EQ(m.title, m.buttons == Buttons::YesNo ? "Warning" : "Error");
        }
        // Without an expected rewrite the line must come back unchanged.
        EXPECT_EQ(LineText(line), c.after ? c.after : c.line);
    }
}

TEST(DirectoryRules, AutoAckEndsTheDirectory) {
    DecodedDirectory d = Decoded("RV&X&RV&");
    test::ScriptedPrompter prompter;
    EXPECT_FALSE(EditBlockedByAutoAck(d, 1, prompter));
    EXPECT_TRUE(EditBlockedByAutoAck(d, 2, prompter));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Entries after AUTO ACK are not allowed."});
    ApplyAutoAck(d, 1);
    EXPECT_EQ(d.lineCount(), 2u);
    ApplyAutoAck(d, 0);  // not an Auto Ack line
    EXPECT_EQ(d.lineCount(), 2u);
}

// BufferFromLine turns a parsed stored line into editor text: a coded DTMF argument is shown
// decoded, so ":1" appears as "01", and a U opening a line is dropped, while the other lines come
// through as stored.
TEST(DirectoryRules, EditorLinesAndTheUSuffix) {
    struct Case {
        const char* stored;
        const char* shown;  // as the editor holds it
        bool whole;
    };
    const Case cases[] = {
        {"RF.12345UV", "RF.12345UV", true},
        {"RQ:1", "RQ01", true},
        {"UQ1", "Q1", true},  // a U that opens a line has no place in the editor
        {"RVU1", "RVU1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DirectoryLine stored;
        ParseStoredLine(c.stored, stored);
        const LineEditBuffer b = BufferFromLine(stored);
        EXPECT_EQ(LineText(b), c.shown);
    }

    // Back from the editor a line reads as it will after a reload; a U suffix takes a slot.
    DirectoryLine line;
    // Going back, the U after the 5 Tone code becomes its own FiveToneU command in slot 2, so R,
    // F, U and V fill four slots.
    EXPECT_TRUE(LineFromBuffer(Line("RF.12345UV"), line));
    EXPECT_EQ(line.commands[2].command, FiveToneU);
    EXPECT_EQ(line.size(), 4u);
    // Line() reads this as Radio, 5 Tone with value ".12345U" and ten Voices, twelve editor slots;
    // with the U in a slot of its own it would need thirteen.
    LineEditBuffer twelve = Line("RF.12345UVVVVVVVVVV");
    ASSERT_EQ(twelve.size(), 12u);
    // LineFromBuffer returns false when the line had to change to fit, yet still writes the
    // shortened result: twelve slots, the last of them the ninth Voice.
    EXPECT_FALSE(LineFromBuffer(twelve, line));
    EXPECT_EQ(line.size(), 12u);
    EXPECT_EQ(line.commands[11].command, Voice);
    // An "&" typed into a value is removed, since it separates lines in stored text, and the call
    // again reports the change with false.
    LineEditBuffer amp = Line("RQ1&2");
    EXPECT_FALSE(LineFromBuffer(amp, line));
    EXPECT_EQ(line.commands[1].argument, "12");
}

}  // namespace
}  // namespace vyl
