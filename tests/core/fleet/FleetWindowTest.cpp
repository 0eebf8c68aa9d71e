// The FLEET window's behaviour: the fleet file it opens, the questions before a run, the rows
// and the line under them after it, and what Copy Results gives.
#include "fleet/FleetWindow.h"

#include <gtest/gtest.h>

#include "Fakes.h"
#include "SimFleet.h"

namespace vyl::test {
namespace {

using fleet::Outcome;

// Tests that drive FleetWinBehaviour through a scripted prompter and chooser over three simulated
// units: "good", "other" (whose database holds another site, so a verify differs) and "silent",
// which never answers. Each test scripts its answers before the call that asks, then reads
// prompter.shown and chooser.requests to see what was asked. A run goes Load or Open, then Start,
// RunToEnd and Finish, after which Rows, statusLine and ResultsText report on it. The fixed wall
// clock makes every elapsed time read 0.0 s.
class FleetWindow : public testing::Test {
  protected:
    void SetUp() override {
        sims.add("good");
        sims.add("other");
        ConfigImage image;
        const auto otherSite = SimFleet::siteImage("ANOTHER SITE");
        // Overwrites the database of "other" with another site, so verifying against its data file
        // reports differences.
        std::copy(otherSite.begin(), otherSite.end(),
                  sims.units["other"]->database.fileBytes().begin());
        sim::UnitOptions silent;
        silent.faults.silent = true;
        sims.add("silent", silent);
        path = sims.writeFleetFile();
    }

    // Each call builds a fresh behaviour over the same sims, prompter, chooser and clock.
    fleet::FleetWinBehaviour make() {
        return fleet::FleetWinBehaviour({prompter, chooser, sims.files, wall}, sims.lines());
    }

    SimFleet sims;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    FixedWallClock wall;
    std::string path;
};

TEST_F(FleetWindow, OpenShowsTheUnitsOrSaysWhyNot) {
    auto w = make();
    EXPECT_FALSE(w.loaded());

    // A chooser answer of nullopt is a cancelled Open. The request it records shows the filter
    // offered.
    chooser.answers = {std::nullopt};
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.statusLine(), "Open cancelled.");
    EXPECT_EQ(chooser.requests.at(0).filter, "Fleet files (*.csv)|*.csv|All files (*)|*|");

    chooser.answers = {path};
    ASSERT_TRUE(w.Open());
    EXPECT_EQ(w.statusLine(), "fleet.csv: 3 units.");
    const auto rows = w.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].name, "silent");
    EXPECT_EQ(rows[2].port, "/dev/ttyUSB2");
    EXPECT_EQ(rows[2].file, "silent.dat");
    // Before any run, a row's status is empty.
    EXPECT_EQ(rows[2].status, "");

    // A refused file is said with every reason; the fleet shown stays.
    const std::string bad = "name,port,file\n,p1,a.dat\nb,p1,b.dat\nc/d,p3,c.dat\n";
    sims.files.files["fleet/bad.csv"] = std::vector<std::uint8_t>(bad.begin(), bad.end());
    chooser.answers = {"fleet/bad.csv"};
    EXPECT_FALSE(w.Open());
    ASSERT_EQ(prompter.shown.size(), 1u);
    const Message& m = prompter.shown[0];
    EXPECT_EQ(m.title, "File Error");
    EXPECT_EQ(m.text,
              "bad.csv is not a fleet file that can be used:\nline 2: the name is empty\n(and 2 "
              "more)");
    EXPECT_NE(m.details.find("line 4: the name \"c/d\" cannot be a file name"), std::string::npos);
    EXPECT_EQ(w.statusLine(), "bad.csv was not opened.");
    // A refused Open keeps the fleet that was already loaded.
    EXPECT_EQ(w.fleetFile(), path);
    EXPECT_EQ(w.Rows().size(), 3u);
}

TEST_F(FleetWindow, VerifyEndsEveryRowInItsOwnWords) {
    auto w = make();
    ASSERT_TRUE(w.Load(path));
    std::vector<comms::OperationRecord> records;
    w.SetOperationHook([&](const comms::OperationRecord& r) { records.push_back(r); });
    const auto before = w.changes();
    ASSERT_TRUE(w.Start(fleet::Operation::Verify));
    EXPECT_TRUE(w.running());
    EXPECT_EQ(w.statusLine(), "Verify: 3 units at once...");
    // Results appear only once the run ends.
    EXPECT_FALSE(w.hasResults());
    w.RunToEnd();
    w.Finish();
    EXPECT_FALSE(w.running());
    EXPECT_GT(w.changes(), before);

    const auto rows = w.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, "Verified");
    EXPECT_EQ(rows[0].outcome, Outcome::Verified);
    EXPECT_EQ(rows[0].percent, 100);
    EXPECT_EQ(rows[1].outcome, Outcome::Differs);
    EXPECT_EQ(rows[1].status.rfind("Differs: ", 0), 0u) << rows[1].status;
    EXPECT_EQ(rows[2].outcome, Outcome::Failed);
    EXPECT_FALSE(rows[2].status.empty());
    // The elapsed time reads 0.0 s because the wall clock is fixed.
    EXPECT_EQ(w.statusLine(), "Verify ended in 0.0 s: 1 verified, 1 differs, 1 failed.");
    EXPECT_EQ(records.size(), 3u);

    const std::string copied = w.ResultsText();
    EXPECT_EQ(copied.rfind("Name\tPort\tFile\tResult\tSeconds\ngood\t/dev/ttyUSB0\tgood.dat\t"
                           "Verified\t",
                           0),
              0u)
        << copied;
    // A header line plus one line per unit makes 4 newlines. Five columns make 4 tabs on each of
    // the 4 lines, 16 in all.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), 4);
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\t'), 16);
}

TEST_F(FleetWindow, WriteAsksFirstAndReadAsksForItsFolder) {
    auto w = make();
    ASSERT_TRUE(w.Load(path));

    // Write asks before starting, with No as the default, and a No cancels without running.
    prompter.answers = {Answer::No};
    EXPECT_FALSE(w.Start(fleet::Operation::Write));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].defaultNo);
    EXPECT_EQ(prompter.shown[0].text,
              "Write each unit's data file to it? The configuration held by the 3 units of "
              "fleet.csv is replaced.");
    EXPECT_EQ(w.statusLine(), "Write cancelled.");
    EXPECT_FALSE(w.running());

    // One Yes covers WriteAndVerify. After the write, "other" holds its file and verifies.
    prompter.answers = {Answer::Yes};
    ASSERT_TRUE(w.Start(fleet::Operation::WriteAndVerify));
    w.RunToEnd();
    w.Finish();
    EXPECT_EQ(w.Rows()[1].status, "Verified");
    EXPECT_EQ(w.statusLine(), "Write and verify ended in 0.0 s: 2 verified, 1 failed.");

    // Read asks for a folder instead, and cancelling that keeps the previous run's results.
    chooser.answers = {std::nullopt};
    EXPECT_FALSE(w.Start(fleet::Operation::Read));
    EXPECT_EQ(chooser.requests.at(0).mode, FileRequest::Mode::Folder);
    EXPECT_EQ(chooser.requests.at(0).initialName, "fleet");
    EXPECT_EQ(w.statusLine(), "Read cancelled.");
    // The results of the last run stay until the next one starts.
    EXPECT_TRUE(w.hasResults());

    sims.files.makeFolder("kept");
    chooser.answers = {"kept"};
    ASSERT_TRUE(w.Start(fleet::Operation::Read));
    w.RunToEnd();
    w.Finish();
    EXPECT_EQ(w.Rows()[0].status, "Read");
    EXPECT_TRUE(sims.files.files.count("kept/good.dat"));
    // A read writes files only for units that answered, so silent gets none.
    EXPECT_FALSE(sims.files.files.count("kept/silent.dat"));
}

TEST_F(FleetWindow, ARunChecksTheDataFilesAgain) {
    auto w = make();
    ASSERT_TRUE(w.Load(path));
    // Start checks the data files again, so a file deleted after Load refuses the run and names
    // its fleet-file line.
    sims.files.files.erase("fleet/other.dat");
    EXPECT_FALSE(w.Start(fleet::Operation::Verify));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "fleet.csv: line 3: other.dat: CANNOT OPEN FILE");
    EXPECT_EQ(w.statusLine(), "Verify not started: the fleet file was refused.");
    EXPECT_FALSE(w.running());
    // A read needs no data files.
    sims.files.makeFolder("kept");
    chooser.answers = {"kept"};
    EXPECT_TRUE(w.Start(fleet::Operation::Read));
    w.RunToEnd();
    w.Finish();
}

TEST_F(FleetWindow, CancelBeforeTheUnitsStartEndsEveryRowSaying) {
    auto w = make();
    ASSERT_TRUE(w.Load(path));
    EXPECT_EQ(fleet::FleetWinBehaviour::StopRunQuestion().defaultNo, true);
    ASSERT_TRUE(w.Start(fleet::Operation::Verify));
    // A cancel right after Start, before the units run, ends every row as not started.
    w.Cancel();
    w.RunToEnd();
    w.Finish();
    for (const auto& row : w.Rows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.outcome, Outcome::Cancelled);
        EXPECT_EQ(row.status, fleet::kNotStarted);
    }
    EXPECT_EQ(w.statusLine(), "Verify cancelled after 0.0 s: 3 cancelled.");
}

}  // namespace
}  // namespace vyl::test
