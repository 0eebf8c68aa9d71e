// Every kind of change the editors make is one step: done, undone and redone byte for byte,
// with "Modified" following the bytes, and the Undo and Redo commands naming it.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "../hardware/HardwareTestSupport.h"
#include "Fakes.h"
#include "database/CreateData.h"
#include "directories/CopyDirDialogBehaviour.h"
#include "directories/DirWinBehaviour.h"
#include "hardware/HardwareDialogBehaviour.h"
#include "points/PointTypes.h"
#include "points/PointsWinBehaviour.h"
#include "settings/GeneralDialogBehaviour.h"
#include "settings/GroupDialogBehaviour.h"
#include "shell/BaseWindowBehaviour.h"

namespace vyl {
namespace {

namespace card = hardware::card;
using namespace points;

// The points window's dialogs: every point dialog renames the point it edits.
struct RenamingRunner : PointsDialogRunner {
    // The tests here never open the card or port lists, so reaching either throws and fails the
    // case loudly.
    void run(SelectCardDialogBehaviour&) override { throw std::logic_error("card list"); }
    void run(SelectPortDialogBehaviour&) override { throw std::logic_error("port list"); }
    // Every point dialog renames its working record and reports acceptance, so each point edit
    // changes bytes and can become a step.
    PointDialogEnd run(PointDialogKind, RecordRef working, std::size_t,
                       const TypedFields*) override {
        working.set(point::name, "RENAMED");
        return {PointDialogResult::Accepted, true};
    }
};

// The directory cases only delete lines or cancel, so any call to the line editor is a failure.
struct NoLineEditor : LineEditor {
    LineEditBuffer edit(std::size_t, std::size_t, const LineEditBuffer&) override {
        throw std::logic_error("line editor");
    }
};

// Zero-fills the whole directory text field before copying, so a shorter text leaves none of the
// old bytes behind it.
void PutDirectory(ConfigImage& image, std::size_t d, std::string_view text) {
    auto field = image.directory(d).get(directory::text);
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    std::copy(text.begin(), text.end(), field.begin());
}

// A database as a file would hold it: cards in slots 1 to 3, points on slot 3, directories.
struct UndoSteps : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    CommandFlags flags;
    BaseWindowBehaviour shell{ws, prompter, chooser, files, clock, 0};

    // Three of these points sit on the card that ChangeCardType(2, 5) replaces, which is why that
    // step reports 3 points removed.
    UndoSteps() {
        { CreateData create(ws.image); }
        for (std::size_t slot = 0; slot < 3; ++slot) {
            ws.image.setCardTypeOfSlot(slot, card::DigitalInput);
            hardware::resetSlotPorts(ws.image, slot, card::DigitalInput);
        }
        using namespace points::type;
        test::PlacePoint(ws.image, 0, 3, 0, Digital, "DOOR");
        test::PlacePoint(ws.image, 5, 3, 1, Digital, "GATE");
        test::PlacePoint(ws.image, 9, 3, 7, Digital, "FENCE");
        test::PlacePoint(ws.image, 20, 1, 0, Digital, "MAINS");
        PutDirectory(ws.image, 0, "RQ1&RV&");
        PutDirectory(ws.image, 2, "RV&");
        // Starting the history after building the database keeps the set-up out of the undo list
        // and makes these bytes the baseline for dataChanged.
        ws.StartHistory();
    }
};

TEST_F(UndoSteps, EachKindOfStepIsDoneUndoneAndRedoneByteForByte) {
    struct Case {
        const char* step;
        // Performs one editor's change on the fixture. Each change must end as exactly one named
        // history step.
        std::function<void(UndoSteps&)> make;
    };
    const Case cases[] = {
        {"General",
         [](UndoSteps& t) {
             GeneralDialogBehaviour d(t.ws, t.prompter);
             d.siteName = "NORTH MAST";
             // The shifts sub-dialog must close with Ok before the main dialog's Ok, and the
             // result is still a single step, because the case checks UndoCount is 1.
             auto shifts = d.Shifts();
             shifts.shifts[1].days[0] = true;
             ASSERT_EQ(shifts.Ok(), EditorOutcome::Close());
             ASSERT_EQ(d.Ok(), EditorOutcome::Close());
         }},
        {"Group 3",
         [](UndoSteps& t) {
             // Group index 2 gives the step name "Group 3", so step names count groups from 1.
             GroupDialogBehaviour d(t.ws, t.prompter, 2);
             d.shiftDirectory[0] = 2;
             ASSERT_EQ(d.Ok(), EditorOutcome::Close());
         }},
        {"Hardware: Main Unit, 3 points removed",
         [](UndoSteps& t) {
             hardware::HardwareDialogBehaviour d(t.ws, t.prompter, 0);
             // Answers Yes to the question the card change asks before it removes the points on
             // that card.
             t.prompter.answers = {Answer::Yes};
             ASSERT_TRUE(d.ChangeCardType(2, 5));
             ASSERT_EQ(d.Ok(), EditorOutcome::Close());
             ASSERT_EQ(d.PointsRemoved(), 3u);
         }},
        {"Points",
         [](UndoSteps& t) {
             RenamingRunner runner;
             PointsWinBehaviour w(t.ws, t.prompter, runner, &t.flags);
             // Point 5 is the one placed as GATE. EditLine runs the renaming dialog, and
             // ExitAndSave commits the change as the "Points" step.
             w.SelectPoint(5);
             ASSERT_TRUE(w.EditLine());
             ASSERT_EQ(w.ExitAndSave(), EditorOutcome::Close());
         }},
        {"Directory A",
         [](UndoSteps& t) {
             NoLineEditor editor;
             OpenDirectories windows(t.flags);
             DirWinBehaviour w(t.ws, t.prompter, editor, windows, 0);
             // Directory index 0 holds text, so deleting its line changes bytes and is named
             // "Directory A".
             w.DeleteLine();
             ASSERT_EQ(w.ExitAndSave(), EditorOutcome::Close());
         }},
        {"Copy Directory",
         [](UndoSteps& t) {
             CopyDirDialogBehaviour d(t.ws, t.prompter);
             // Copies directory 0 over directory 2, which already holds text; the Yes answers the
             // confirmation.
             d.SelectFrom(0);
             d.SelectTo(2);
             t.prompter.answers = {Answer::Yes};
             ASSERT_TRUE(d.Copy());
         }},
        {"New Database",
         [](UndoSteps& t) {
             t.prompter.answers = {Answer::Yes};
             // Replacing the whole database with a new one is also an undoable step.
             ASSERT_TRUE(t.shell.NewDatabase());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // A fresh history per case makes UndoCount count only this case's step.
        ws.StartHistory();
        const ConfigImage before = ws.image;
        c.make(*this);
        const ConfigImage after = ws.image;
        // Without a real byte change, the undo and redo checks below would pass trivially.
        ASSERT_NE(after, before);
        EXPECT_TRUE(ws.dataChanged());
        EXPECT_EQ(ws.history.UndoCount(), 1u);
        // The menu text carries the "&" mnemonic prefix, while the tooltip has the plain name.
        EXPECT_EQ(shell.UndoCommand().text, "&Undo " + std::string(c.step));
        EXPECT_EQ(shell.UndoCommand().toolTip, "Undo " + std::string(c.step));

        ASSERT_TRUE(shell.Undo());
        EXPECT_EQ(ws.image, before);
        EXPECT_FALSE(ws.dataChanged());
        // With the only step undone, Undo is disabled and Redo takes the step's name.
        EXPECT_FALSE(shell.IsEnabled(cmd::Undo));
        EXPECT_EQ(shell.RedoCommand().text, "&Redo " + std::string(c.step));

        ASSERT_TRUE(shell.Redo());
        EXPECT_EQ(ws.image, after);
        EXPECT_TRUE(ws.dataChanged());
        EXPECT_FALSE(shell.IsEnabled(cmd::Redo));
        // Back to the file's bytes for the next case.
        ws.image = before;
        ws.StartHistory();
    }
}

// The card change that removed points, undone: the card, its ports and every byte of every
// point come back.
TEST_F(UndoSteps, UndoingACardChangeBringsBackItsPorts) {
    // The card change at slot 2 makes the card a relay output and clears the points on it,
    // including point 0.
    const ConfigImage before = ws.image;
    {
        hardware::HardwareDialogBehaviour d(ws, prompter, 0);
        prompter.answers = {Answer::Yes};
        ASSERT_TRUE(d.ChangeCardType(2, 5));
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    }
    ASSERT_EQ(ws.image.cardTypeOfSlot(2), card::RelayOutput);
    ASSERT_EQ(ws.image.point(0).get(point::pointType), 0);
    ASSERT_TRUE(shell.Undo());
    EXPECT_EQ(ws.image.cardTypeOfSlot(2), card::DigitalInput);
    // Ports and points are compared one by one first, so a failure names the exact port or point
    // before the whole-image comparison.
    for (std::size_t p = 0; p < kPortsPerSlot; ++p) {
        SCOPED_TRACE(p);
        const auto got = ws.image.port(2, p).bytes();
        const auto want = before.port(2, p).bytes();
        EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
    }
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const auto got = ws.image.point(i).bytes();
        const auto want = before.point(i).bytes();
        ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end())) << "point " << i;
    }
    EXPECT_EQ(ws.image, before);
}

// An Ok that changes no byte adds no step. A Cancel whose changes are discarded adds none either,
// so the history stays empty.
TEST_F(UndoSteps, OkWithoutAChangedByteAndCancelMakeNoStep) {
    {
        GroupDialogBehaviour d(ws, prompter, 4);
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    }
    {
        hardware::HardwareDialogBehaviour d(ws, prompter, 1);
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    }
    {
        GeneralDialogBehaviour d(ws, prompter);
        d.siteName = "CHANGED";
        prompter.discardAnswers = {DiscardAnswer::Discard};
        ASSERT_EQ(d.Cancel(), EditorOutcome::Close());
    }
    EXPECT_FALSE(ws.history.CanUndo());
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_FALSE(shell.IsEnabled(cmd::Undo));
    // With nothing to undo, the menu text drops the step name and both tooltip and hint say so.
    EXPECT_EQ(shell.UndoCommand().text, "&Undo");
    EXPECT_EQ(shell.UndoCommand().toolTip, "Nothing to undo.");
    EXPECT_EQ(shell.UndoCommand().hint, "Nothing to undo.");
}

// Saving keeps the history; "Modified" and the closing query follow the saved bytes.
TEST_F(UndoSteps, UndoAcrossASave) {
    {
        GroupDialogBehaviour d(ws, prompter, 0);
        d.shiftDirectory[1] = 3;
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    }
    // After a save, dataChanged compares against the saved bytes, not against a position in the
    // history.
    ASSERT_TRUE(shell.files().SaveDataFile());
    const ConfigImage saved = ws.image;
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_TRUE(shell.CanClose());  // no question
    ASSERT_TRUE(shell.Undo());
    EXPECT_TRUE(ws.dataChanged());
    // Undoing past the save makes the data changed again, so closing asks a question; answering
    // Cancel keeps the window open.
    prompter.answers = {Answer::Cancel};
    EXPECT_FALSE(shell.CanClose());
    // Redoing back to the saved bytes makes the data unchanged again, and closing asks nothing.
    ASSERT_TRUE(shell.Redo());
    EXPECT_EQ(ws.image, saved);
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_TRUE(shell.CanClose());

    // Opening a file starts a history of its own.
    files.files["other.dat"] = files.files.at("VYL.dat");
    chooser.answers = {"other.dat"};
    ASSERT_TRUE(shell.files().OpenDataFile());
    EXPECT_FALSE(shell.IsEnabled(cmd::Undo));
    EXPECT_FALSE(shell.IsEnabled(cmd::Redo));
}

// Two steps are made: groups 0 and 1 each have autoAck flipped, named "Group 1" and "Group 2".
TEST_F(UndoSteps, ANewStepAfterAnUndoDropsTheRedoBranch) {
    for (std::size_t g : {0u, 1u}) {
        GroupDialogBehaviour d(ws, prompter, g);
        d.autoAck = !d.autoAck;
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    }
    // Undoing "Group 2" makes it the redo entry. The General step committed next throws that entry
    // away, so the undo list holds General over Group 1.
    ASSERT_TRUE(shell.Undo());
    EXPECT_EQ(shell.RedoCommand().toolTip, "Redo Group 2");
    {
        GeneralDialogBehaviour d(ws, prompter);
        d.siteName = "SOUTH";
        ASSERT_EQ(d.Ok(), EditorOutcome::Close());
    }
    EXPECT_FALSE(shell.IsEnabled(cmd::Redo));
    EXPECT_EQ(shell.RedoCommand().toolTip, "Nothing to redo.");
    EXPECT_EQ(shell.UndoCommand().toolTip, "Undo General");
    ASSERT_TRUE(shell.Undo());
    EXPECT_EQ(shell.UndoCommand().toolTip, "Undo Group 1");
}

// While an editor holds its own copy, Undo and Redo are off and say why; a step name's "&"
// is no mnemonic.
TEST_F(UndoSteps, CommandsAreOffWhileAnEditorIsOpen) {
    // A step committed straight on the workspace. Undo then Redo shows that its name survives the
    // round trip.
    ws.image.general().set(general::SiteName, "A");
    ws.Commit("Group & Co");
    ws.Undo();
    ws.Redo();
    // The "&" in the step name is doubled in the menu text so it is shown literally, while the
    // tooltip keeps a single "&".
    EXPECT_EQ(shell.UndoCommand().text, "&Undo Group && Co");
    EXPECT_EQ(shell.UndoCommand().toolTip, "Undo Group & Co");

    // While a dialog is open, Undo is disabled, a call to Undo does nothing and returns false, and
    // the hint says why.
    shell.SetDialogOpen(true);
    EXPECT_FALSE(shell.IsEnabled(cmd::Undo));
    EXPECT_FALSE(shell.Undo());
    EXPECT_EQ(shell.UndoCommand().hint, kUndoWhileEditing);
    shell.SetDialogOpen(false);

    {
        RenamingRunner runner;
        // The points window holds its own copy of the data from construction on, so Undo is off
        // until it is cancelled and gone.
        PointsWinBehaviour w(ws, prompter, runner, &shell.Flags());
        EXPECT_FALSE(shell.IsEnabled(cmd::Undo));
        EXPECT_EQ(shell.RedoCommand().hint, kUndoWhileEditing);
        ASSERT_EQ(w.Cancel(), EditorOutcome::Close());
    }
    EXPECT_TRUE(shell.IsEnabled(cmd::Undo));
    {
        NoLineEditor editor;
        OpenDirectories windows(shell.Flags());
        // The directory window takes the same rule as the points window.
        DirWinBehaviour w(ws, prompter, editor, windows, 1);
        EXPECT_FALSE(shell.IsEnabled(cmd::Undo));
        ASSERT_EQ(w.Cancel(), EditorOutcome::Close());
    }
    EXPECT_TRUE(shell.IsEnabled(cmd::Undo));
    // Once the editors are closed, the committed step can still be undone and changes the bytes.
    const ConfigImage now = ws.image;
    EXPECT_TRUE(shell.Undo());
    EXPECT_NE(ws.image, now);
}

}  // namespace
}  // namespace vyl
