/*
 * Tests the compare window that CompareWithFile and VerifyWindow build. The CompareWith fixture
 * fills its workspace image with CreateData defaults and stores other images as bytes in an
 * in-memory file store. Before each call it queues the chooser's answer, so a test decides which
 * file the user picks or whether they cancel. A returned window is checked for its caption,
 * heading, listed lines and clipboard text. An empty result means no window opened, and the
 * prompter records any messages shown instead.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "compare/DiffWinBehaviour.h"
#include "database/CreateData.h"

namespace vyl::compare {
namespace {

using test::MemoryFileStore;
using test::ScriptedChooser;
using test::ScriptedPrompter;

struct CompareWith : testing::Test {
    Workspace ws;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;

    void SetUp() override { CreateData create(ws.image); }
    // Copies the image's full file bytes, so a stored file has the size of a data file and is
    // judged only by what it holds.
    void store(const std::string& name, const ConfigImage& image) {
        files.files[name].assign(image.fileBytes().begin(), image.fileBytes().end());
    }
    // Queues exactly one chooser answer per call, and std::nullopt plays the user cancelling the
    // dialog. The result is empty whenever no window opens.
    std::optional<DiffWinBehaviour> run(std::optional<std::string> answer) {
        chooser.answers.push_back(std::move(answer));
        return CompareWithFile(ws, prompter, chooser, files);
    }
};

TEST_F(CompareWith, ListsTheDifferencesWithTheChosenFile) {
    ConfigImage other = ws.image;
    other.general().set(general::SiteName, "SOUTH PUMP");
    store("old.dat", other);
    const auto win = run("old.dat");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->caption(), "COMPARE");
    // The default site name is empty, so the line reads from "" in the image being edited to the
    // chosen file's value.
    EXPECT_EQ(win->Lines(), std::vector<std::string>{"General: Site Name \"\" -> \"SOUTH PUMP\""});
    EXPECT_EQ(win->heading(), "From VYL.dat (being edited) to old.dat: 1 difference");
    // The clipboard holds the heading and then each listed line, and every one of them ends with a
    // newline.
    EXPECT_EQ(win->ClipboardText(),
              "From VYL.dat (being edited) to old.dat: 1 difference\n"
              "General: Site Name \"\" -> \"SOUTH PUMP\"\n");
    EXPECT_EQ(chooser.requests.at(0).mode, FileRequest::Mode::Open);
    // A comparison that opens a window shows no message.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(CompareWith, SaysSoWhenThereAreNoDifferences) {
    store("same.dat", ws.image);
    const auto win = run("same.dat");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->Lines(), std::vector<std::string>{"There are no differences."});
    EXPECT_EQ(win->heading(), "From VYL.dat (being edited) to same.dat: no differences");
}

// What the editors tell apart is listed; the same settings stored another way are counted
// at the end, and bytes Write sets anyway are no difference at all.
TEST_F(CompareWith, ComparesWhatTheEditorsAndTheUnitSee) {
    // Point 0 is made a used point so that its fields are compared; point 7 stays unused, so its
    // change below is not listed.
    ws.image.point(0).set(point::pointType, std::uint8_t{1});
    ws.image.point(0).set(point::slot, std::uint8_t{1});
    ConfigImage other = ws.image;
    other.point(0).set(point::binHighReset, std::int16_t{0});  // Write sets it to 1
    other.directory(2).bytes()[0] = 0;                         // empty either way
    other.point(7).set(point::binHighReset, std::int16_t{0});  // an unused point
    other.group(1).set(group::LongTimer, std::uint8_t{45});
    store("other.dat", other);
    const auto win = run("other.dat");
    ASSERT_TRUE(win);
    EXPECT_EQ(win->heading(), "From VYL.dat (being edited) to other.dat: 1 difference");
    // Of the four byte changes only the group timer is listed. The directory byte and the unused
    // point are the two stored forms counted, and the value Write sets anyway counts as neither.
    EXPECT_EQ(win->storedForms(), 2u);
    EXPECT_EQ(win->Lines(),
              (std::vector<std::string>{"Group 2: Long Timer 30 Min. -> 45 Min.",
                                        "2 stored-form differences are not listed (the same "
                                        "settings stored another way)."}));
}

TEST_F(CompareWith, RefusedOrCancelledFilesOpenNoWindow) {
    struct Case {
        const char* name;
        std::optional<std::string> answer;
        std::vector<std::string> messages;
    };
    // notes.txt has exactly the data-file size of 23,424 bytes, so its refusal can only come from
    // its name; short.dat is refused for its size.
    files.files["short.dat"] = std::vector<std::uint8_t>(10, 0);
    files.files["notes.txt"] = std::vector<std::uint8_t>(23424, 0);
    const Case cases[] = {
        {"cancelled", std::nullopt, {}},
        {"missing", "none.dat", {" CANNOT OPEN FILE "}},
        {"short", "short.dat", {" FILE IS NOT THE CORRECT SIZE "}},
        {"not a data file", "notes.txt", {" FILE NAME MUST HAVE .DAT EXTENSION "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case so that only this case's messages are compared; run queues a fresh
        // chooser answer each time.
        prompter.shown.clear();
        EXPECT_FALSE(run(c.answer));
        EXPECT_EQ(prompter.texts(), c.messages);
    }
}

TEST(VerifyWindow, HeadingAndLines) {
    // Group index 1 is shown as "Group 2" in the line built from this difference; no file is
    // chosen for a verify window.
    Difference d{"Group 2", "Short Timer", "4 Min.", "9 Min.", false, BlockId::Group, 1};
    const auto win = VerifyWindow({d});
    EXPECT_EQ(win.caption(), "VERIFY");
    EXPECT_EQ(win.heading(), "From this database (as written) to what the VYL holds: 1 difference");
    EXPECT_EQ(win.Lines(), std::vector<std::string>{"Group 2: Short Timer 4 Min. -> 9 Min."});
}

}  // namespace
}  // namespace vyl::compare
