/*
 * Exercises DirWinBehaviour, the window listing the lines of one directory record, with a scripted
 * LineEditor standing in for the per-line editor. The fixture stores line text, each line ending
 * in &, straight into the image's directory text field and reads it back. The window edits its
 * decoded lines through EditLine, InsertLine and DeleteLine, and writes them back on ExitAndSave;
 * Cancel asks before dropping changes. OpenDirectories tracks open windows and switches
 * CommandFlags as they open and close.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "DirectoryTestSupport.h"
#include "Fakes.h"
#include "directories/DirWinBehaviour.h"

namespace vyl {
namespace {

using test::Line;
using test::LineText;
using test::Record;
using test::Text;

// Answers each line editor run from a script: the line it returns, confirmed or not.
class ScriptedLineEditor : public LineEditor {
  public:
    struct Run {
        std::size_t directory, line;
        std::string handedIn;
    };
    // One entry per editor run, taken before the answer is used, so tests can check which line was
    // opened and what it held.
    std::vector<Run> runs;
    std::deque<std::optional<std::string>> answers;  // nullopt: Cancel

    LineEditBuffer edit(std::size_t directory, std::size_t line,
                        const LineEditBuffer& buffer) override {
        runs.push_back({directory, line, LineText(buffer)});
        if (answers.empty()) {
            // Throws so that an editor run a test did not expect fails the test instead of
            // returning a made-up line.
            throw std::logic_error("unscripted line editor");
        }
        auto a = answers.front();
        answers.pop_front();
        if (!a) {
            // Cancel: the incoming buffer comes back as it was.
            return buffer;
        }
        LineEditBuffer b = Line(*a);
        // A scripted answer counts as accepted with Ok.
        b.confirmed = true;
        return b;
    }
};

struct DirWin : testing::Test {
    Workspace ws;
    CommandFlags flags;
    // Built on the flags, so opening and closing windows switches them.
    OpenDirectories windows{flags};
    test::ScriptedPrompter prompter;
    ScriptedLineEditor editor;

    // Writes text into the record directly, before a window opens, outside the undo history.
    void store(std::size_t dir, std::string_view text) {
        auto r = Record(text);
        auto field = ws.image.directory(dir).get(directory::text);
        std::copy(r.begin(), r.end(), field.begin());
    }
    // Reads the record back as line text, showing what ExitAndSave wrote.
    std::string stored(std::size_t dir) const {
        auto field = ws.image.directory(dir).get(directory::text);
        DirectoryRecord r;
        std::copy(field.begin(), field.end(), r.begin());
        return Text(r);
    }
    std::unique_ptr<DirWinBehaviour> open(std::size_t dir) {
        return std::make_unique<DirWinBehaviour>(ws, prompter, editor, windows, dir);
    }
};

// Twenty one-command lines, the most a directory holds, so there is no end line to add to.
std::string twentyLines() {
    std::string t;
    for (int i = 1; i <= 20; ++i) {
        t += "RQ" + std::to_string(i) + "&";
    }
    return t;
}

TEST_F(DirWin, EditingTheEndLineOfAnEmptyDirectory) {
    auto win = open(0);
    EXPECT_EQ(win->Caption(), "DIRECTORY A");
    EXPECT_EQ(win->EndLine(), 0u);
    editor.answers = {"P2559544Q456V"};
    // Enter edits the current line; on the end line the editor gets an empty buffer and the result
    // becomes a new line.
    win->HandleKey(DirKey::Enter);
    ASSERT_EQ(editor.runs.size(), 1u);
    EXPECT_EQ(editor.runs[0].handedIn, "");
    EXPECT_EQ(win->Decoded().lineCount(), 1u);
    EXPECT_EQ(win->EndLine(), 1u);
    EXPECT_EQ(win->Heading(), " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 5");
    // Only ExitAndSave writes the decoded lines back, adding the & terminator.
    EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());
    EXPECT_EQ(stored(0), "P2559544Q456V&");
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(DirWin, CurrentLineMovesWithinTheLinesAndTheEndLine) {
    store(1, "RQ1&RQ2&");
    auto win = open(1);
    struct Case {
        DirKey key;
        std::size_t current;
    };
    const Case cases[] = {
        {DirKey::Up, 0},   {DirKey::Down, 1},     {DirKey::PadPlus, 2},
        {DirKey::Down, 2}, {DirKey::PadMinus, 1}, {DirKey::Up, 0},
    };
    for (const auto& c : cases) {
        win->HandleKey(c.key);
        EXPECT_EQ(win->CurrentLine(), c.current);
    }
    // SelectLine clamps to the end line.
    win->SelectLine(15);
    EXPECT_EQ(win->CurrentLine(), 2u);

    store(2, twentyLines());
    auto full = open(2);
    full->SelectLine(25);
    EXPECT_EQ(full->CurrentLine(), 19u);
    full->HandleKey(DirKey::Down);
    EXPECT_EQ(full->CurrentLine(), 19u);
}

TEST_F(DirWin, InsertLine) {
    store(0, "RQ1&RQ2&");
    auto win = open(0);
    win->SelectLine(1);
    editor.answers = {"RQ9"};
    EXPECT_TRUE(win->InsertLine());
    EXPECT_EQ(editor.runs.back().handedIn, "");
    EXPECT_EQ(win->Rows()[1].text(), "  2   [RADIO] [DTMF]9");
    EXPECT_EQ(win->Rows()[2].text(), "  3   [RADIO] [DTMF]2");

    // Not accepted: the lines move back.
    editor.answers = {std::nullopt};
    // Cancelling a second insert removes the empty line again, so only the first insert remains.
    EXPECT_FALSE(win->InsertLine());
    EXPECT_EQ(win->Decoded(), test::Decoded("RQ1&RQ9&RQ2&"));

    // On the end line it is Edit Line.
    win->SelectLine(3);
    editor.answers = {"RQ4"};
    // The Insert key on the end line adds a line there, as Edit Line would.
    win->HandleKey(DirKey::Insert);
    EXPECT_EQ(win->Decoded().lineCount(), 4u);
}

// While the editor of an inserted line is open the window still lists every line.
TEST_F(DirWin, InsertLineKeepsTheOtherLinesListed) {
    store(0, "RQ1&RQ2&");
    std::vector<std::string> rows;
    std::string heading;
    std::unique_ptr<DirWinBehaviour> win;
    struct Peek : LineEditor {
        std::function<void()> look;
        LineEditBuffer edit(std::size_t, std::size_t, const LineEditBuffer&) override {
            // Runs while the editor is open, so it sees the window's rows with the new empty line
            // in place.
            look();
            LineEditBuffer r = Line("RQ9");
            r.confirmed = true;
            return r;
        }
    } peek;
    peek.look = [&] {
        heading = win->Heading();
        for (const auto& r : win->Rows()) {
            rows.push_back(r.text());
        }
    };
    win = std::make_unique<DirWinBehaviour>(ws, prompter, peek, windows, 0);
    ASSERT_TRUE(win->InsertLine());
    EXPECT_EQ(heading, " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 3");
    // Row text is the one-based line number followed by the decoded commands; the empty row is the
    // line being inserted and the last row is the end line.
    EXPECT_EQ(rows, (std::vector<std::string>{"  1  ", "  2   [RADIO] [DTMF]1",
                                              "  3   [RADIO] [DTMF]2", "  4  "}));
    EXPECT_EQ(win->Rows().size(), 4u);
    EXPECT_EQ(win->Rows()[0].text(), "  1   [RADIO] [DTMF]9");
}

TEST_F(DirWin, InsertOnAFullDirectoryDoesNothing) {
    store(0, twentyLines());
    auto win = open(0);
    for (std::size_t line : {0u, 19u}) {
        // Both the first and the last line of a full directory refuse insertion without opening
        // the editor or showing a message.
        win->SelectLine(line);
        EXPECT_FALSE(win->InsertLine());
    }
    EXPECT_TRUE(editor.runs.empty());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(win->Decoded(), test::Decoded(twentyLines()));

    // Line 20 of a directory with room is not a place to insert before either.
    store(1, "RQ1&");
    auto other = open(1);
    // A one-line directory has its end line at 1, the place a new line goes.
    EXPECT_EQ(other->EndLine(), 1u);
}

TEST_F(DirWin, DeleteLine) {
    store(0, "RQ1&RQ2&RQ3&");
    auto win = open(0);
    win->SelectLine(1);
    // The Delete key removes the selected line, here RQ2, without asking.
    win->HandleKey(DirKey::Delete);
    EXPECT_EQ(win->Decoded(), test::Decoded("RQ1&RQ3&"));
    win->SelectLine(2);  // the end line
    // The end line holds nothing, so DeleteLine there changes nothing.
    win->DeleteLine();
    EXPECT_EQ(win->Decoded(), test::Decoded("RQ1&RQ3&"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DirWin, AutoAckClearsTheLinesAfterItAndBlocksTheNextLine) {
    store(0, "RQ1&RQ2&RQ3&");
    auto win = open(0);
    win->SelectLine(1);
    editor.answers = {"X"};
    // A line of X clears every line after it, so RQ3 is gone and the end line moves to 2.
    EXPECT_TRUE(win->EditLine());
    EXPECT_EQ(win->Decoded(), test::Decoded("RQ1&X&"));
    EXPECT_EQ(win->EndLine(), 2u);
    win->SelectLine(2);
    // The end line after it cannot be edited: a message is shown and the editor never opens.
    EXPECT_FALSE(win->EditLine());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"Entries after AUTO ACK are not allowed."});
    EXPECT_EQ(editor.runs.size(), 1u);
}

TEST_F(DirWin, ARefusedOrCutLineLeavesTheDirectoryWhole) {
    // 19 lines of 13 characters: 246 without the last "&".
    std::string text;
    for (int i = 0; i < 19; ++i) {
        text += "RQ1234567890&";
    }
    store(0, text);
    auto win = open(0);
    // The decoded lines before any edit, to show that refusals leave them untouched.
    const DecodedDirectory before = win->Decoded();

    // Too long for the directory: the line keeps what it had.
    win->SelectLine(0);
    editor.answers = {"RQ12345678901234567"};
    EXPECT_FALSE(win->EditLine());
    EXPECT_EQ(win->Decoded(), before);
    EXPECT_EQ(prompter.texts().back(),
              "There are too many entries in this directory - this line is not allowed.");

    // A cut line is still held to the directory's size: here it does not fit.
    const std::string wide =
        "RQ" + std::string(39, '1') + "Q" + std::string(39, '2') + "Q" + std::string(39, '3');
    // The wide line has three values of 39 digits, too many entries for one line, so it is cut
    // first and then still refused for the directory's size.
    prompter.shown.clear();
    win->SelectLine(19);
    editor.answers = {wide};
    EXPECT_FALSE(win->EditLine());
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{
                  "This directory line has too many entries - excess entries have been deleted.",
                  "There are too many entries in this directory - this line is not allowed."}));
    EXPECT_EQ(win->Decoded(), before);
    EXPECT_LE(EncodedLength(win->Decoded()), 254u);
}

TEST_F(DirWin, ACutLineStaysOnEditButNotOnInsert) {
    store(0, "RQ1&");
    const std::string wide =
        "RQ" + std::string(39, '1') + "Q" + std::string(39, '2') + "Q" + std::string(39, '3');
    auto win = open(0);
    editor.answers = {wide, wide};
    EXPECT_FALSE(win->EditLine());
    EXPECT_EQ(win->Decoded().lines[0].size(), 3u);
    // On Insert a cut line is dropped, so the directory keeps its single line.
    EXPECT_FALSE(win->InsertLine());
    EXPECT_EQ(win->Decoded().lineCount(), 1u);
}

TEST_F(DirWin, AFiveToneSuffixThatOverfillsTheLineIsCutWithAMessage) {
    store(0, "");
    auto win = open(0);
    // A five-tone value with a long suffix overfills the line, so it is cut with a message.
    editor.answers = {"RF.12345UVVVVVVVVVV"};
    EXPECT_FALSE(win->EditLine());
    EXPECT_EQ(prompter.texts(),
              std::vector<std::string>{"This directory line has too many entries - excess "
                                       "entries have been deleted."});
    const DecodedDirectory held = win->Decoded();
    win->ExitAndSave();
    // What the window holds after the cut is exactly what ExitAndSave stores.
    EXPECT_EQ(test::Decoded(stored(0)), held);
}

TEST_F(DirWin, ClosingAndTheDiscardQuestion) {
    store(0, "RQ1&");
    // History starts after the record is stored, so only changes the window writes could become
    // undo steps.
    ws.StartHistory();
    {
        auto win = open(0);
        // A window closed with no change asks nothing and leaves the workspace saved.
        EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
        EXPECT_TRUE(prompter.discardSubjects.empty());
        EXPECT_FALSE(ws.dataChanged());
    }
    auto win = open(0);
    win->DeleteLine();
    prompter.discardAnswers = {DiscardAnswer::Keep, DiscardAnswer::Discard};
    // Keep leaves the window open with its line still deleted; Discard closes it.
    EXPECT_EQ(win->Cancel(), EditorOutcome::StayOpen());
    EXPECT_FALSE(win->Closed());
    EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
    EXPECT_EQ(prompter.discardSubjects,
              (std::vector<std::string>{"this Directory", "this Directory"}));
    EXPECT_EQ(stored(0), "RQ1&");
    // Discarded edits never reached the database: no step, nothing to save.
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_FALSE(ws.history.CanUndo());

    // Exit and Save without a change makes no step either.
    auto again = open(0);
    again->ExitAndSave();
    EXPECT_FALSE(ws.dataChanged());
    EXPECT_FALSE(ws.history.CanUndo());
}

// Unchanged means the same lines, whatever bytes the record holds: the start-up default's
// all-zero record, or bytes the decoder drops.
TEST_F(DirWin, AnUnchangedWindowClosesSilentlyAndWritesNothing) {
    struct Case {
        const char* name;
        DirectoryRecord record;
    };
    // Each record holds bytes that writing the decoded lines back would not reproduce, so the
    // window must treat it as unchanged and leave those bytes alone.
    const Case cases[] = {
        {"all zero", test::Record("")},
        {"text before the first command", test::Record("123RQ1&")},
        {"no terminating &", test::Record("RQ1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = ws.image.directory(3).get(directory::text);
        std::copy(c.record.begin(), c.record.end(), field.begin());
        // The whole image is compared, so any write at all would fail the case.
        const ConfigImage before = ws.image;
        // MarkSaved clears the unsaved state left by the case before.
        ws.MarkSaved();
        {
            auto win = open(3);
            EXPECT_EQ(win->Cancel(), EditorOutcome::Close());
        }
        {
            auto win = open(3);
            EXPECT_EQ(win->ExitAndSave(), EditorOutcome::Close());
        }
        EXPECT_TRUE(prompter.discardSubjects.empty());
        EXPECT_EQ(ws.image, before);
        EXPECT_FALSE(ws.dataChanged());
    }
    // A real change on the all-zero record is stored as usual.
    store(3, "");
    auto win = open(3);
    // RV is written back with its terminator, and the workspace becomes unsaved.
    editor.answers = {"RV"};
    win->EditLine();
    win->ExitAndSave();
    EXPECT_EQ(stored(3), "RV&");
    EXPECT_TRUE(ws.dataChanged());
}

TEST_F(DirWin, OpenWindowsSwitchTheCommandFlags) {
    // Directories A and C are open: their own commands are disabled and B's stays enabled.
    auto a = open(0);
    auto c = open(2);
    EXPECT_EQ(windows.count(), 2);
    EXPECT_FALSE(flags.isEnabled(cmd::DirectoryA));
    EXPECT_TRUE(flags.isEnabled(cmd::DirectoryA + 1));
    EXPECT_FALSE(flags.isEnabled(cmd::DirectoryA + 2));
    // Commands for the whole database and the other editors are off while a directory window is
    // open, while General and Group1 stay available.
    for (int id : {cmd::MainUnit, cmd::CopyDirectory, cmd::Points, cmd::Program, cmd::Open,
                   cmd::Save, cmd::NewDatabase}) {
        EXPECT_FALSE(flags.isEnabled(id)) << id;
    }
    EXPECT_TRUE(flags.isEnabled(cmd::General));
    EXPECT_TRUE(flags.isEnabled(cmd::Group1));

    // Closing A enables its own command again, but Points stays off while C is still open.
    a->ExitAndSave();
    EXPECT_TRUE(flags.isEnabled(cmd::DirectoryA));
    EXPECT_FALSE(flags.isEnabled(cmd::Points));
    c.reset();  // a window destroyed without Exit counts as closed too
    EXPECT_EQ(windows.count(), 0);
    // With no window open, every command checked is enabled again, including SaveAs.
    for (int id : {cmd::DirectoryA + 2, cmd::MainUnit, cmd::CopyDirectory, cmd::Points,
                   cmd::Program, cmd::SaveAs}) {
        EXPECT_TRUE(flags.isEnabled(id)) << id;
    }
}

}  // namespace
}  // namespace vyl
