/*
 * Tests of the vylctl points and points-import commands, run in-process through the SheetCli
 * fixture. Each test exports the points of site.dat as CSV, or imports a CSV into a copy of that
 * database, and then checks the exit status, the standard output and error text, and the bytes
 * written. out.dat is compared either with site.dat byte for byte or with the fixture's site image
 * through changedPoints. The last test starts the built program as a separate process, so the real
 * exit status is checked.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "SheetCliFixture.h"
#include "points/PointsSheet.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;
using test::SheetCli;

// The export printed by --csv must match ExportPointsSheet with false. Importing that same text
// must count 0 changed points and leave out.dat identical to site.dat.
TEST_F(SheetCli, TheExportImportedIntoTheSameDatabaseChangesNoByte) {
    ASSERT_EQ(run({"points", path("site.dat"), "--csv"}), cli::kSuccess) << err.str();
    const std::string csv = out.str();
    EXPECT_EQ(csv, points::ExportPointsSheet(points::CopyPoints(site), site, false));

    // With -o the sheet goes only to the named file and standard output stays empty; the --all
    // export is expected to hold 241 records.
    ASSERT_EQ(run({"points", path("site.dat"), "--csv", "--all", "-o", path("all.csv")}),
              cli::kSuccess)
        << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(points::ReadCsv(text("all.csv")).table.records.size(), 241u);

    writeText("site.csv", csv);
    ASSERT_EQ(run({"points-import", path("site.dat"), path("site.csv"), path("out.dat")}),
              cli::kSuccess)
        << err.str();
    EXPECT_EQ(out.str(), "Import from Spreadsheet: 0 points\n");
    EXPECT_EQ(read("out.dat"), read("site.dat"));
}

TEST_F(SheetCli, OneChangedCellChangesThatPointAlone) {
    ASSERT_EQ(run({"points", path("site.dat"), "--csv"}), cli::kSuccess);
    std::string csv = out.str();
    // The leading CRLF anchors the match at the start of a row, so only the row whose Point column
    // is 3 is edited.
    const std::string from = "\r\n3,TANK LEVEL,";
    ASSERT_NE(csv.find(from), std::string::npos);
    csv.replace(csv.find(from), from.size(), "\r\n3,TANK LEVEL 2,");
    writeText("site.csv", csv);
    ASSERT_EQ(run({"points-import", path("site.dat"), path("site.csv"), path("out.dat")}),
              cli::kSuccess)
        << err.str();
    EXPECT_EQ(out.str(), "Import from Spreadsheet: 1 point\n");
    const ConfigImage result = load("out.dat");
    EXPECT_EQ(changedPoints(site, result), std::set<std::size_t>{3});
    // Sheet point 3 is image index 2, and the stored name is padded with spaces to 16 characters:
    // 12 typed plus 4 spaces.
    EXPECT_EQ(result.point(2).get(point::name), "TANK LEVEL 2    ");
}

TEST_F(SheetCli, ARefusedFileListsEveryRefusedRowAndWritesNothing) {
    // Row numbers count the header as row 1. Row 2 (point 1) is acceptable, yet the refusal of
    // rows 3 and 4 stops the whole import.
    writeText("bad.csv",
              "Point,Name,High Setpoint\r\n1,OK,\r\n3,,150\r\n7,A NAME FAR TOO LONG,\r\n");
    // out.dat exists beforehand so the test can show that a refused import leaves it unchanged and
    // creates no Bak directory.
    save("out.dat", site);
    const auto before = read("out.dat");
    ASSERT_EQ(run({"points-import", path("site.dat"), path("bad.csv"), path("out.dat")}),
              cli::kFailure);
    const std::string csv = path("bad.csv");
    EXPECT_EQ(err.str(),
              "vylctl: " + csv +
                  ": row 3 (point 3), High Setpoint: High Setpoint is too large.  It must be "
                  "less than +100.0\n"
                  "vylctl: " +
                  csv +
                  ": row 4 (point 7), Name: Name is too long - Maximum length is 16 "
                  "characters.\n"
                  "vylctl: no point was imported; " +
                  path("out.dat") + " was not written\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(read("out.dat"), before);
    EXPECT_FALSE(fs::exists(dir / "Bak"));
}

TEST_F(SheetCli, ColumnsItDoesNotReadAreNamedOnStandardError) {
    // An unread column only draws a warning: the import still succeeds, and the Name cell changes
    // point 20 alone.
    writeText("notes.csv", "Point,Cable,Name\r\n20,C-12,BACK DOOR\r\n");
    ASSERT_EQ(run({"points-import", path("site.dat"), path("notes.csv"), path("out.dat")}),
              cli::kSuccess);
    EXPECT_EQ(err.str(), "vylctl: " + path("notes.csv") +
                             ": column 2 \"Cable\" is not one this program reads; it was left "
                             "out\n");
    EXPECT_EQ(changedPoints(site, load("out.dat")), std::set<std::size_t>{20});
}

TEST_F(SheetCli, RefusesBadUsageAndFilesItCannotUse) {
    writeText("site.csv", "Point\r\n");
    // One byte over kMaxSheetBytes, enough to reach the size refusal before any parsing.
    writeText("big.csv", std::string(points::kMaxSheetBytes + 1, 'x'));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {{"points", path("site.dat"), "--csv", "--markers"}, cli::kUsage, "Usage: vylctl points"},
        {{"points", path("site.dat"), "--all"}, cli::kUsage, "Usage: vylctl points"},
        {{"points", path("site.dat"), "-o", path("x.csv")}, cli::kUsage, "Usage: vylctl points"},
        {{"points", path("site.dat"), "--csv", "-o"}, cli::kUsage, "-o needs a file name"},
        {{"points", path("site.dat"), "--csv", "-o", path("x.dat")},
         cli::kFailure,
         "a spreadsheet is not written under a data file's name"},
        {{"points", path("site.dat"), "--csv", "-o", path("site.dat")},
         cli::kFailure,
         "a spreadsheet is not written under a data file's name"},
        {{"points-import", path("site.dat"), path("site.csv")},
         cli::kUsage,
         "Usage: vylctl points-import IN.dat POINTS.csv OUT.dat"},
        {{"points-import", path("site.dat"), path("site.csv"), path("out.txt")},
         cli::kFailure,
         "FILE NAME MUST HAVE .DAT EXTENSION"},
        {{"points-import", path("none.dat"), path("site.csv"), path("out.dat")},
         cli::kFailure,
         "CANNOT OPEN FILE"},
        {{"points-import", path("site.dat"), path("none.csv"), path("out.dat")},
         cli::kFailure,
         "none.csv: CANNOT OPEN FILE - "},
        {{"points-import", path("site.dat"), path("big.csv"), path("out.dat")},
         cli::kFailure,
         "big.csv: larger than 1024 KB; a list of 240 points is far smaller"},
    };
    // Every case must fail without creating out.dat or x.dat, and site.dat must still hold the
    // fixture's bytes afterwards.
    for (const auto& c : cases) {
        // The last argument tells the failing case apart in the test output.
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_FALSE(fs::exists(dir / "out.dat"));
        EXPECT_FALSE(fs::exists(dir / "x.dat"));
    }
    EXPECT_EQ(read("site.dat"),
              std::vector<std::uint8_t>(site.fileBytes().begin(), site.fileBytes().end()));
}

TEST_F(SheetCli, AsAProcessTheExitStatusSaysWhetherTheFileWasTaken) {
    writeText("bad.csv", "Point,Group\r\n1,9\r\n");
    const std::string vylctl = VYLCTL_PATH;
    const std::string base = vylctl + " points-import " + path("site.dat") + " ";
    // std::system returns a wait status, so exit code 1 appears as 1 << 8 on POSIX. Group 9 is
    // refused and no out.dat is written, while group 3 is accepted and reads back as groupMask 4.
    EXPECT_EQ(
        std::system((base + path("bad.csv") + " " + path("out.dat") + " 2>/dev/null").c_str()),
        1 << 8);
    EXPECT_FALSE(fs::exists(dir / "out.dat"));
    writeText("good.csv", "Point,Group\r\n1,3\r\n");
    EXPECT_EQ(
        std::system((base + path("good.csv") + " " + path("out.dat") + " >/dev/null").c_str()), 0);
    EXPECT_EQ(load("out.dat").point(0).get(point::groupMask), 4);
}

}  // namespace
}  // namespace vyl
