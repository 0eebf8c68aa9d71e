/*
 * Exercises DirDialogBehaviour, the editor for one directory line of up to twelve commands, and
 * CopyDirDialogBehaviour, which copies one directory's record over another. Line text uses a
 * letter per command followed by its value, built by test::Line and read back by LineText. The
 * dialog edits a working copy, and Result gives the line with a confirmed flag once Ok accepts it.
 * Command buttons insert at the selected position, Delete removes it, and Ok or Cancel decide
 * whether the change is kept, asking through the scripted prompter.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DirectoryTestSupport.h"
#include "Fakes.h"
#include "directories/CopyDirDialogBehaviour.h"
#include "directories/DirDialogBehaviour.h"

namespace vyl {
namespace {

using test::Line;
using test::LineText;
using namespace test::commands;

// Twelve commands, one in every position from 0 to 11, so the line has no empty position left.
const std::string kFull = "P1Q1Q2Q3Q4Q5Q6Q7Q8Q9Q10Q11";

struct DirDialog : testing::Test {
    test::ScriptedPrompter prompter;
    std::unique_ptr<DirDialogBehaviour> dialog;

    void open(const std::string& line, std::size_t dir = 0, std::size_t index = 0) {
        dialog = std::make_unique<DirDialogBehaviour>(Line(line), dir, index, prompter);
    }
};

TEST_F(DirDialog, PositionsAreEnabledUpToTheFirstEmptyOne) {
    open("P1234Q5V", 3, 11);
    EXPECT_EQ(dialog->Caption(), "EDITING DIRECTORY D - LINE 12");
    EXPECT_EQ(dialog->Selected(), 0u);
    struct Case {
        std::size_t position;
        const char* label;
        const char* value;
        bool selectable, editable;
        std::size_t maxLength;
    };
    // Filled positions that take a value are editable at that command's width; Voice takes no
    // value, position 3 is the first empty one and can be selected to insert there, and the
    // positions after it are disabled.
    const Case cases[] = {
        {0, " [DIAL]", "1234", true, true, 39}, {1, " [DTMF]", "5", true, true, 39},
        {2, " [VOICE]", "", true, false, 0},    {3, "", "", true, false, 0},
        {4, "", "", false, false, 0},           {11, "", "", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const PositionState s = dialog->Position(c.position);
        EXPECT_EQ(s.label, c.label);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.selectable, c.selectable);
        EXPECT_EQ(s.editable, c.editable);
        EXPECT_EQ(s.maxLength, c.maxLength);
    }
    struct Width {
        const char* line;
        std::size_t maxLength;
    };
    // The value width depends on the command: 15 for T, 7 for F, 12 for H after a dial, and 3 for
    // W.
    for (const Width w : {Width{"RT1", 15}, Width{"RF1", 7}, Width{"P1H1", 12}, Width{"RW1", 3}}) {
        SCOPED_TRACE(w.line);
        open(w.line);
        EXPECT_EQ(dialog->Position(1).maxLength, w.maxLength);
    }

    open("P1234Q5V");
    // Selecting a disabled position returns false and leaves the selection where it was.
    EXPECT_FALSE(dialog->Select(4));
    EXPECT_EQ(dialog->Selected(), 0u);
    EXPECT_TRUE(dialog->Select(1));   // holds text: the field takes the focus
    EXPECT_FALSE(dialog->Select(2));  // Voice takes no value
    EXPECT_EQ(dialog->Selected(), 2u);
    // The first empty position is selected but has no field, so Select returns false.
    EXPECT_FALSE(dialog->Select(3));
    EXPECT_EQ(dialog->Selected(), 3u);
}

TEST_F(DirDialog, CommandButtonsInsertAndMoveTheSelection) {
    open("");
    // On an empty line Dial inserts P with a default value of 0000 and moves the selection on to
    // the next, empty position.
    EXPECT_TRUE(dialog->Press(Dial));
    EXPECT_EQ(LineText(dialog->Working()), "P0000");
    EXPECT_EQ(dialog->Selected(), 1u);
    dialog->SetValue(0, "2559544");
    EXPECT_TRUE(dialog->Press(Voice));
    EXPECT_EQ(dialog->Selected(), 2u);
    dialog->Select(1);
    // Dtmf at position 1 inserts before the Voice there, pushing it to position 2.
    EXPECT_TRUE(dialog->Press(Dtmf));
    EXPECT_EQ(LineText(dialog->Working()), "P2559544Q0000V");
    EXPECT_EQ(dialog->Selected(), 1u);  // the next position holds Voice
    // Radio is refused anywhere but first, with a message and no change to the line.
    EXPECT_FALSE(dialog->Press(Radio));
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"The Radio command must be first in the list."});
}

TEST_F(DirDialog, AFullLineAsksBeforeLosingItsLastCommand) {
    open(kFull);
    dialog->Select(11);
    prompter.answers = {Answer::Yes};
    // With all twelve positions full, inserting at the last one pushes Q11 off the end after Yes,
    // so V takes its place.
    EXPECT_TRUE(dialog->Press(Voice));
    EXPECT_EQ(LineText(dialog->Working()), "P1Q1Q2Q3Q4Q5Q6Q7Q8Q9Q10V");
    EXPECT_EQ(dialog->Selected(), 11u);
}

TEST_F(DirDialog, Delete) {
    open(kFull);
    dialog->Select(4);
    // Deleting Q4 moves every later command up one, leaving the last position None.
    dialog->Delete();
    EXPECT_EQ(LineText(dialog->Working()), "P1Q1Q2Q3Q5Q6Q7Q8Q9Q10Q11");
    EXPECT_EQ(dialog->Working().commands[11], None);
    EXPECT_EQ(dialog->Selected(), 4u);

    open(kFull);
    dialog->Select(11);
    // Deleting the last of twelve moves the selection back to the new last command, position 10.
    dialog->Delete();
    EXPECT_EQ(dialog->Selected(), 10u);
    EXPECT_EQ(dialog->Working().size(), 11u);

    for (Answer answer : {Answer::No, Answer::Yes}) {
        open("P1Q2V");
        prompter.answers = {answer};
        // The selection starts at position 0, so Delete asks about clearing the whole line; No
        // keeps it and Yes empties it.
        dialog->Delete();
        EXPECT_EQ(prompter.shown.back(),
                  (Message{"Warning",
                           "Deleting the first entry will clear the entire directroy line - "
                           "Proceed?.",
                           Icon::Exclamation, Buttons::YesNo, false, /*defaultNo=*/true}));
        EXPECT_EQ(LineText(dialog->Working()), answer == Answer::Yes ? "" : "P1Q2V");
    }

    prompter.shown.clear();
    open("");
    // An empty line has nothing to delete, so no question is asked.
    dialog->Delete();
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DirDialog, EnterAndTabMoveOnButNeverPastTheFirstEmptyPosition) {
    open("P1V");
    dialog->Next();
    EXPECT_EQ(dialog->Selected(), 1u);
    dialog->Next();
    EXPECT_EQ(dialog->Selected(), 2u);
    dialog->Next();
    // Next stops at the first empty position, 2 here, and at the last position, 11, on a full
    // line.
    EXPECT_EQ(dialog->Selected(), 2u);
    open(kFull);
    dialog->Select(11);
    dialog->Next();
    EXPECT_EQ(dialog->Selected(), 11u);
}

TEST_F(DirDialog, OkValidatesAndConfirms) {
    open("");
    // Ok on an empty line closes without confirming, so nothing is written back.
    EXPECT_EQ(dialog->Ok(), EditorOutcome::Close());
    EXPECT_FALSE(dialog->Result().confirmed);

    open("P1Q2T1/2");
    dialog->Select(1);
    // The line fails Ok's checks at position 2, the T command, so the dialog stays open with that
    // position selected and the result unconfirmed.
    EXPECT_EQ(dialog->Ok(), EditorOutcome::StayOpen(2));
    EXPECT_EQ(dialog->Selected(), 2u);
    EXPECT_FALSE(dialog->Result().confirmed);

    prompter.shown.clear();
    open("P1Q2");
    dialog->SetValue(0, "(01) 555-1234");
    EXPECT_EQ(dialog->Ok(), EditorOutcome::Close());
    EXPECT_TRUE(dialog->Result().confirmed);
    // Ok keeps only the digits of the typed dial value, dropping brackets, spaces and dashes
    // without a message.
    EXPECT_EQ(LineText(dialog->Result()), "P015551234Q2");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DirDialog, CancelAsksOnlyWhenTheLineChanged) {
    open("P1Q2");
    EXPECT_EQ(dialog->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.discardSubjects.empty());

    // Typing alone is not a change: the line counts as last read by a command button.
    open("P1Q2");
    // Result still holds 2 at position 1, showing the typed 3 never reached the line.
    dialog->SetValue(1, "3");
    EXPECT_EQ(dialog->Cancel(), EditorOutcome::Close());
    EXPECT_TRUE(prompter.discardSubjects.empty());
    EXPECT_EQ(LineText(dialog->Result()), "P1Q2");

    struct Case {
        const char* name;
        std::function<void(DirDialogBehaviour&)> edit;
    };
    const Case changed[] = {
        {"typed, then a command inserted",
         [](DirDialogBehaviour& d) {
             d.SetValue(1, "3");
             d.Select(2);
             d.Press(Voice);
         }},
        // The button reads the typed value even when its rules refuse the command.
        {"typed, then a command refused",
         [](DirDialogBehaviour& d) {
             d.SetValue(1, "3");
             d.Press(Radio);
         }},
        {"a command deleted",
         [](DirDialogBehaviour& d) {
             d.Select(1);
             d.Delete();
         }},
    };
    for (const auto& c : changed) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh prompter that first answers Keep, so Cancel stays open,
        // then Discard, so it closes.
        prompter = {};
        prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Discard};
        open("P1Q2");
        c.edit(*dialog);
        EXPECT_EQ(dialog->Cancel(), EditorOutcome::StayOpen());
        EXPECT_EQ(dialog->Cancel(), EditorOutcome::Close());
        EXPECT_EQ(prompter.discardSubjects,
                  (std::vector<std::string>{"this Directory line", "this Directory line"}));
        // Discarding leaves the original line and no confirmation.
        EXPECT_FALSE(dialog->Result().confirmed);
        EXPECT_EQ(LineText(dialog->Result()), "P1Q2");
    }
}

// After a command button, typing goes into the new command's value, and the next command
// still goes after it.
TEST_F(DirDialog, TheInsertedCommandsValueTakesTheTyping) {
    open("");
    ASSERT_TRUE(dialog->Press(Dial));
    // ValueFocus gives the position whose value field holds the focus after a button: here the
    // Dial just inserted at 0.
    EXPECT_EQ(dialog->ValueFocus(), 0);
    EXPECT_EQ(dialog->Selected(), 1u);
    dialog->SetValue(0, "5551234");
    ASSERT_TRUE(dialog->Press(Wait));
    EXPECT_EQ(dialog->ValueFocus(), 1);
    dialog->SetValue(1, "10");
    ASSERT_TRUE(dialog->Press(Voice));
    // Voice takes no value and a refused Radio inserts nothing, so neither gives a field the focus
    // and ValueFocus is -1.
    EXPECT_EQ(dialog->ValueFocus(), -1);
    EXPECT_FALSE(dialog->Press(Radio));
    EXPECT_EQ(dialog->ValueFocus(), -1);
    EXPECT_EQ(dialog->Ok(), EditorOutcome::Close());
    EXPECT_EQ(LineText(dialog->Result()), "P5551234W10V");
    EXPECT_TRUE(dialog->Result().confirmed);
}

TEST(CopyDirDialog, SelectionAndCopy) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    CopyDirDialogBehaviour dialog(ws, prompter);
    // Reads a directory's text field into a record and returns it as line text.
    auto text = [&](std::size_t d) {
        auto f = ws.image.directory(d).get(directory::text);
        DirectoryRecord r;
        std::copy(f.begin(), f.end(), r.begin());
        return test::Text(r);
    };
    // Writes line text into a directory's text field directly, outside the undo history.
    auto put = [&](std::size_t d, std::string_view t) {
        auto r = test::Record(t);
        auto f = ws.image.directory(d).get(directory::text);
        std::copy(r.begin(), r.end(), f.begin());
    };
    put(0, "RQ1&");
    put(2, "RV&");
    // History starts after the setup, so the setup writes are not undo steps and only the copy
    // counts.
    ws.StartHistory();

    EXPECT_FALSE(dialog.CopyEnabled());
    EXPECT_FALSE(dialog.Copy());  // nothing selected
    dialog.SelectFrom(0);
    EXPECT_FALSE(dialog.CopyEnabled());
    // A directory cannot be copied onto itself, so the From letter is disabled under To.
    EXPECT_FALSE(dialog.ToEnabled(0));
    EXPECT_TRUE(dialog.ToEnabled(1));
    dialog.SelectTo(1);
    EXPECT_TRUE(dialog.CopyEnabled());
    // Choosing as From the letter already chosen as To clears To, so Copy cannot run.
    dialog.SelectFrom(1);  // takes the letter away from "To"
    EXPECT_FALSE(dialog.To().has_value());
    EXPECT_FALSE(dialog.CopyEnabled());
    EXPECT_FALSE(dialog.Copy());
    EXPECT_TRUE(prompter.shown.empty());

    dialog.SelectFrom(0);
    dialog.SelectTo(2);
    // The third answer serves the repeat copy below.
    prompter.answers = {Answer::No, Answer::Yes, Answer::Yes};
    // No to the warning leaves C as it was and the workspace saved.
    EXPECT_FALSE(dialog.Copy());
    EXPECT_EQ(text(2), "RV&");
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_TRUE(dialog.Copy());
    EXPECT_EQ(prompter.shown.back(),
              (Message{"Warning",
                       "The contents of Directory C will be replaced with Directory A - Proceed?",
                       Icon::Exclamation, Buttons::YesNo, false, /*defaultNo=*/true}));
    EXPECT_EQ(text(2), "RQ1&");
    EXPECT_TRUE(ws.dataChanged());

    EXPECT_EQ(ws.history.UndoLabel(), "Copy Directory");

    ws.MarkSaved();
    // C already equals A, so the repeat still asks and returns true, but makes no change and adds
    // no undo step.
    EXPECT_TRUE(dialog.Copy());  // the same again changes nothing and makes no step
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_EQ(ws.history.UndoCount(), 1u);
    EXPECT_EQ(dialog.Exit(), EditorOutcome::Close());
}

}  // namespace
}  // namespace vyl
