/*
 * Drives the points window's spreadsheet export and import commands against fakes: a chooser whose
 * scripted answers are used in order, a prompter that records messages and answers discard
 * questions, and an in-memory file store that can refuse given names. Each command returns a
 * status text, which the tests check together with the files, the chooser requests and the
 * messages shown. An import writes only into the window's working copies; the workspace image
 * changes on Exit and Save. The dialog runner throws, so a command that opens any dialog fails the
 * test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Fakes.h"
#include "SheetDatabase.h"
#include "points/PointsSheetCommands.h"

namespace vyl::points {
namespace {

// The import changes the window's copies itself: no dialog of the window opens.
struct NoDialogs : PointsDialogRunner {
    // Each run throws std::logic_error naming the dialog, and gtest reports that as a test
    // failure.
    void run(SelectCardDialogBehaviour&) override { throw std::logic_error("card list"); }
    void run(SelectPortDialogBehaviour&) override { throw std::logic_error("port list"); }
    PointDialogEnd run(PointDialogKind, RecordRef, std::size_t, const TypedFields*) override {
        throw std::logic_error("point dialog");
    }
};

struct SheetCommandsTest : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    NoDialogs runner;
    CommandFlags flags;

    SheetCommandsTest() {
        // ws.fileName gives the directory and stem of the default export name, /sites/north.csv.
        ws.image = test::SheetDatabase();
        ws.fileName = "/sites/north.dat";
    }
    void put(const std::string& name, const std::string& text) {
        // Stores the text as a file's bytes in the fake store.
        files.files[name].assign(text.begin(), text.end());
    }
    std::string file(const std::string& name) {
        const auto& b = files.files[name];
        return {b.begin(), b.end()};
    }
};

TEST_F(SheetCommandsTest, ExportWritesThePointsInUseUnderTheChosenName) {
    PointsWinBehaviour window(ws, prompter, runner, &flags);
    // One answer for the single Save request.
    chooser.answers = {"/tmp/north.csv"};
    EXPECT_EQ(ExportToSpreadsheet(window, ws, chooser, files, prompter),
              "Exported 20 points to north.csv.");
    // The written bytes equal ExportPointsSheet of the window's copies with false as its last
    // argument.
    EXPECT_EQ(file("/tmp/north.csv"), ExportPointsSheet(window.Working(), ws.image, false));
    ASSERT_EQ(chooser.requests.size(), 1u);
    const FileRequest& r = chooser.requests[0];
    EXPECT_EQ(r.mode, FileRequest::Mode::Save);
    // The initial name swaps the data file's .dat for .csv in the same directory.
    EXPECT_EQ(r.initialName, "/sites/north.csv");
    EXPECT_EQ(r.defaultExtension, "csv");
    EXPECT_EQ(r.filter, "Spreadsheet files (*.csv)|*.csv|All files (*)|*|");
    EXPECT_TRUE(r.promptOverwrite);
    // A successful export shows no message; it only returns the status text.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SheetCommandsTest, AnExportThatIsCancelledOrFailsSaysSoAndWritesNothing) {
    PointsWinBehaviour window(ws, prompter, runner, &flags);
    // Three answers for three calls: cancel, a name the store cannot write, and a name ending in
    // .DAT, which is refused in upper case too.
    chooser.answers = {std::nullopt, "/tmp/full.csv", "/tmp/north.DAT"};
    files.unwritable = {"/tmp/full.csv"};
    EXPECT_EQ(ExportToSpreadsheet(window, ws, chooser, files, prompter),
              "Export to Spreadsheet cancelled.");
    EXPECT_EQ(ExportToSpreadsheet(window, ws, chooser, files, prompter),
              "Export to Spreadsheet failed: nothing was written.");
    EXPECT_EQ(ExportToSpreadsheet(window, ws, chooser, files, prompter),
              "Export to Spreadsheet failed: nothing was written.");
    // Only the two failures show an error box; cancelling shows none.
    EXPECT_EQ(prompter.shown,
              (std::vector<Message>{
                  fileErrorBox("full.csv could not be written (No space left on device). "
                               "Nothing was exported."),
                  fileErrorBox("north.DAT is the name of a data file; a spreadsheet is not "
                               "written under it. Nothing was exported.")}));
    // No file exists after any of the three calls.
    EXPECT_TRUE(files.files.empty());
}

TEST_F(SheetCommandsTest, AnImportIsOneChangeOfTheWindowsCopiesThatExitAndSaveStores) {
    PointsWinBehaviour window(ws, prompter, runner, &flags);
    const ConfigImage before = ws.image;
    // A header row then CRLF rows with only Point and Name columns.
    put("/tmp/list.csv", "Point,Name\r\n1,PUMP TRIP\r\n20,BACK DOOR\r\n");
    chooser.answers = {"/tmp/list.csv"};
    EXPECT_EQ(ImportFromSpreadsheet(window, ws, chooser, files, prompter),
              "Import from Spreadsheet: 2 points from list.csv. Exit and Save puts them into the "
              "database.");
    EXPECT_EQ(chooser.requests.at(0).mode, FileRequest::Mode::Open);
    // The imported name is padded with spaces to 16 bytes.
    EXPECT_EQ(RefOf(window.Working()[0]).get(point::name), "PUMP TRIP       ");
    EXPECT_EQ(window.Lines()[2].substr(11, 9), "PUMP TRIP");
    // The workspace image stays unchanged until Exit and Save.
    EXPECT_EQ(ws.image, before);
    // Both are digital points, which Cancel does not compare; it asks about the import.
    EXPECT_TRUE(window.HasChanges());
    // Answering Keep to the discard question leaves the window open.
    prompter.discardAnswers = {DiscardAnswer::Keep};
    EXPECT_FALSE(window.Cancel().close);
    EXPECT_TRUE(window.ExitAndSave().close);
    EXPECT_TRUE(ws.dataChanged);
    // Point 20 is index 19.
    EXPECT_EQ(ws.image.point(19).get(point::name), "BACK DOOR       ");
}

TEST_F(SheetCommandsTest, ARefusedImportListsTheRefusedRowsAndChangesNothing) {
    PointsWinBehaviour window(ws, prompter, runner, &flags);
    const PointRecords before = window.Working();
    std::string csv = "Point,Group\r\n";
    // Twelve rows, each with group 9, which is outside 1 to 8.
    for (int n = 1; n <= 12; ++n) {
        csv += std::to_string(n) + ",9\r\n";
    }
    put("/tmp/bad.csv", csv);
    chooser.answers = {"/tmp/bad.csv"};
    EXPECT_EQ(ImportFromSpreadsheet(window, ws, chooser, files, prompter),
              "Import from Spreadsheet refused: nothing was changed.");
    EXPECT_EQ(window.Working(), before);
    EXPECT_FALSE(window.HasChanges());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const Message& m = prompter.shown[0];
    EXPECT_EQ(m.title, "Error");
    EXPECT_EQ(m.icon, Icon::Stop);
    // Row numbers count the header as row 1, so point 1 is row 2.
    const std::string first = "bad.csv: row 2 (point 1), Group: \"9\" is not one group from 1 to 8";
    const std::string head = "bad.csv was not imported; no point was changed:\n\n";
    EXPECT_EQ(m.text.substr(0, head.size() + first.size()), head + first);
    // The message text lists ten refused rows (rows 2 to 11) and then "\n...". Row 12 is left out
    // of the text, while details still holds every row through 13.
    EXPECT_EQ(m.text.substr(m.text.size() - 4), "\n...");
    EXPECT_NE(m.text.find("row 11 (point 10)"), std::string::npos);
    EXPECT_EQ(m.text.find("row 12 (point 11)"), std::string::npos);
    EXPECT_NE(m.details.find("bad.csv: row 13 (point 12), Group:"), std::string::npos);
}

TEST_F(SheetCommandsTest, AnImportThatIsCancelledUnreadableOrChangesNothingSaysSo) {
    PointsWinBehaviour window(ws, prompter, runner, &flags);
    // same.csv is the export of the current copies, so importing it changes no point.
    put("/tmp/same.csv", ExportPointsSheet(window.Working(), ws.image, false));
    put("/tmp/notes.csv", "Point,Cable\r\n1,C-12\r\n");
    put("/tmp/locked.csv", "");
    files.unreadable = {"/tmp/locked.csv"};
    // Four answers for four calls, in order.
    chooser.answers = {std::nullopt, "/tmp/locked.csv", "/tmp/same.csv", "/tmp/notes.csv"};
    EXPECT_EQ(ImportFromSpreadsheet(window, ws, chooser, files, prompter),
              "Import from Spreadsheet cancelled.");
    EXPECT_EQ(ImportFromSpreadsheet(window, ws, chooser, files, prompter),
              "Import from Spreadsheet failed: nothing was changed.");
    EXPECT_EQ(ImportFromSpreadsheet(window, ws, chooser, files, prompter),
              "same.csv changes no point.");
    EXPECT_EQ(ImportFromSpreadsheet(window, ws, chooser, files, prompter),
              "notes.csv changes no point.");
    // Only the unreadable file and the unknown column show messages; the cancelled and no-change
    // imports show none.
    EXPECT_EQ(prompter.texts(),
              (std::vector<std::string>{
                  "locked.csv could not be read (No space left on device). Nothing was "
                  "imported.",
                  "notes.csv: column 2 \"Cable\" is not one this program reads; it was left out"}));
    // None of the four imports leaves a change in the window.
    EXPECT_FALSE(window.HasChanges());
}

}  // namespace
}  // namespace vyl::points
