// The fleet file and the run of several units at once, against in-process simulated units,
// each on a virtual clock of its own: a whole fleet runs in milliseconds.
#include "fleet/Fleet.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "Fakes.h"
#include "comms/OperationLog.h"
#include "comms/UnitOperations.h"
#include "database/CreateData.h"
#include "database/DataFiles.h"
#include "database/PreviousVersions.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace vyl::test {
namespace {

using fleet::FileCheck;
using fleet::Outcome;

// Tests that parse fleet files from text or from a file store, then drive FleetRun over six
// simulated units, each with its own virtual clock and line, and check each unit's outcome and
// text, the exit status, the JSON, the operation log and the live snapshots. The SixUnits fixture
// writes the data files and the unit databases. Its lines() gives each unit a VirtualLink, and its
// run() builds a FleetRun whose operation hook appends each record to an OperationLog, which
// logEntries() reads back. StoppingPort wraps a link so a callback fires at a chosen write, which
// lets a test cancel the run or take a snapshot partway through. The last tests cover the
// RunStatus mapping and concurrent log appends.
void setBytes(ConfigImage& image, const std::vector<std::uint8_t>& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.fileBytes().begin());
}

// Copies the image's file bytes into a vector so they can be compared with held bytes or stored
// contents.
std::vector<std::uint8_t> bytesOf(const ConfigImage& image) {
    return {image.fileBytes().begin(), image.fileBytes().end()};
}

// CreateData fills a fresh image first, and only the site name is set over it. Two calls with
// different names therefore give images that verify reports as differing, which is what puts the
// "different" unit out of step.
std::vector<std::uint8_t> siteImage(const std::string& siteName) {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, siteName);
    return {image.fileBytes().begin(), image.fileBytes().end()};
}

// ParseFleet must refuse every case. The expected vector lists each problem in order, numbered by
// the physical line of the text, so comment lines, blank lines and a newline inside quotes all
// count. A refusal never yields any units.
TEST(FleetFile, RefusesWithTheLineAndWhatIsWrong) {
    struct Case {
        const char* what;
        std::string text;
        FileCheck check;
        std::vector<std::string> errors;
    };
    const std::string header = "name,port,file\r\n";
    // Only the data-file case asks ParseFleet to open files. The other cases use FileCheck::None,
    // so their file cells are never looked up.
    const Case cases[] = {
        {"missing column",
         "name,port\nu1,/dev/ttyUSB0\n",
         FileCheck::None,
         {"line 1: no \"file\" column in the header"}},
        {"header after comments and blank lines",
         "# the bench\n\n,,\nname,file,note\nu1,u1.dat,x\n",
         FileCheck::None,
         {"line 4: no \"port\" column in the header"}},
        {"two columns of one name",
         "name,port,file,Name\n",
         FileCheck::None,
         {"line 1: two \"name\" columns"}},
        {"empty name and empty port",
         header + ",/dev/ttyUSB0,u.dat\nu2,,u2.dat\n",
         FileCheck::None,
         {"line 2: the name is empty", "line 3: the port is empty"}},
        {"repeated name, in any case",
         header + "Unit1,/dev/ttyUSB0,a.dat\nunit1,/dev/ttyUSB1,b.dat\n",
         FileCheck::None,
         {"line 3: the name \"unit1\" is repeated (first on line 2)"}},
        {"repeated port",
         header + "a,/dev/ttyUSB0,a.dat\n# spare\nb,/dev/ttyUSB0,b.dat\n",
         FileCheck::None,
         {"line 4: the port \"/dev/ttyUSB0\" is repeated (first on line 2): two operations on "
          "one line would garble both"}},
        {"one server named two ways",
         header + "a,rfc2217://TS1.example:2001,a.dat\nb,tcp://ts1.example:2001,b.dat\n",
         FileCheck::None,
         {"line 3: the port \"tcp://ts1.example:2001\" is repeated (first on line 2): two "
          "operations on one line would garble both"}},
        {"names that cannot be file names",
         header + "a/b,p1,a.dat\n..,p2,b.dat\n\"x\ty\",p3,c.dat\n",
         FileCheck::None,
         {"line 2: the name \"a/b\" cannot be a file name",
          "line 3: the name \"..\" cannot be a file name",
          "line 4: the name \"x\\x09y\" cannot be a file name"}},
        {"a quoted note over two lines keeps the count",
         "name,port,file,note\na,p1,a.dat,\"two\nlines\"\n,p2,b.dat,\n",
         FileCheck::None,
         {"line 4: the name is empty"}},
        {"files that fail Open's checks",
         header + "a,p1,missing.dat\nb,p2,short.dat\nc,p3,site.txt\nd,p4,\n",
         FileCheck::DataFiles,
         {"line 2: missing.dat: CANNOT OPEN FILE",
          "line 3: short.dat: FILE IS NOT THE CORRECT SIZE",
          "line 4: site.txt: FILE NAME MUST HAVE .DAT EXTENSION", "line 5: no data file is named"}},
        {"no units",
         header + "# none yet\n",
         FileCheck::None,
         {"line 1: the fleet file names no units"}},
        {"empty file",
         "",
         FileCheck::None,
         {"the fleet file holds no header line (name, port, file)"}},
        {"a quote left open",
         header + "a,\"p1,a.dat\n",
         FileCheck::None,
         {"row 2: a quoted cell is not closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so no case sees files written by another.
        MemoryFileStore files;
        // short.dat is one byte under kSize, so only its size fails. site.txt is full size, so
        // only its extension fails. Both sit under "site/" because the file cells are joined to
        // the base folder passed below.
        files.files["site/short.dat"] = std::vector<std::uint8_t>(ConfigImage::kSize - 1);
        files.files["site/site.txt"] = std::vector<std::uint8_t>(ConfigImage::kSize);
        // Arguments are the text, the base folder for relative file cells, the store, and how far
        // the data files are checked.
        const auto read = fleet::ParseFleet(c.text, "site", files, c.check);
        EXPECT_EQ(read.errors, c.errors);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.fleet.units.empty());
    }
}

TEST(FleetFile, TakesWhatASpreadsheetSaves) {
    MemoryFileStore files;
    files.files["site/bench/a.dat"] = siteImage("A");
    files.files["/srv/b.dat"] = siteImage("B");
    struct Case {
        const char* what;
        std::string text;
    };
    // Between them the cases cover header names in any case and order, a quoted cell holding a
    // comma, a leading UTF-8 byte order mark, CRLF endings, a '#' comment line, a trailing blank
    // line and ';' as separator.
    const Case cases[] = {
        {"columns in any order, extra columns, CRLF and a byte order mark",
         "\xEF\xBB\xBF"
         "Note,File,Port,Name\r\n\"Pump, north\",bench/a.dat,/dev/ttyUSB0,a\r\n"
         "# b is at the depot\r\n,/srv/b.dat,tcp://10.0.0.5:2001,b\r\n\r\n"},
        {"separated by semicolons",
         "name;port;file\na;/dev/ttyUSB0;bench/a.dat\n"
         "b;tcp://10.0.0.5:2001;/srv/b.dat\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // DataFiles checking needs both files to exist at full size with a .dat name, so the two
        // site images above must be found at the joined paths.
        const auto read = fleet::ParseFleet(c.text, "site", files, FileCheck::DataFiles);
        ASSERT_TRUE(read.ok()) << read.errors.front();
        ASSERT_EQ(read.fleet.units.size(), 2u);
        EXPECT_EQ(read.fleet.units[0].name, "a");
        EXPECT_EQ(read.fleet.units[0].port, "/dev/ttyUSB0");
        // The relative cell "bench/a.dat" is joined to the base "site". The absolute "/srv/b.dat"
        // on the next line is kept as written.
        EXPECT_EQ(read.fleet.units[0].path, "site/bench/a.dat");
        EXPECT_EQ(read.fleet.units[1].path, "/srv/b.dat");
        EXPECT_EQ(read.fleet.units[1].port, "tcp://10.0.0.5:2001");
    }
    // A read needs no data files: they are what it makes.
    const auto read =
        fleet::ParseFleet("name,port,file\nc,/dev/ttyUSB2,\n", "", files, FileCheck::None);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.fleet.units[0].path, "");
}

// ReadFleet checks the size before parsing. A file 10 bytes over kMaxFleetBytes is refused with a
// "larger than" message, and a missing file gives a message that begins "CANNOT OPEN FILE". Here
// and below, rfind(x, 0) == 0 is the prefix test.
TEST(FleetFile, ReadFromTheStoreIsBounded) {
    MemoryFileStore files;
    files.files["big.csv"] = std::vector<std::uint8_t>(fleet::kMaxFleetBytes + 10, 'a');
    const auto big = fleet::ReadFleet(files, "big.csv", FileCheck::None);
    ASSERT_FALSE(big.ok());
    EXPECT_NE(big.errors[0].find("larger than"), std::string::npos) << big.errors[0];
    const auto missing = fleet::ReadFleet(files, "none.csv", FileCheck::None);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.errors[0].rfind("CANNOT OPEN FILE", 0), 0u) << missing.errors[0];
}

// Six simulated units on virtual lines: one silent, one whose high-speed answers carry bad
// CRCs, one holding another configuration, one that answers only at 4,800 baud, two good.
class SixUnits : public testing::Test {
  protected:
    // site is what every unit's data file holds. held is the wire image BuildWireImage makes from
    // it, and the good units' databases are set to held so a verify compares equal.
    void SetUp() override {
        site = siteImage("PUMP STATION");
        // What Write sends (its repairs included) is what a good unit holds.
        ConfigImage sent;
        setBytes(sent, site);
        // BuildWireImage fills a buffer of the full image size.
        std::vector<std::uint8_t> wire(ConfigImage::kSize);
        comms::BuildWireImage(sent, wire);
        held = wire;

        addUnit("good1", {});
        addUnit("good2", {});
        sim::UnitOptions silent;
        silent.faults.silent = true;
        addUnit("silent", silent);
        sim::UnitOptions crc;
        crc.faults.badCrc = true;
        // Turning off low speed as well leaves this unit only its bad-CRC high-speed answers, so
        // no fall back to low speed can rescue it.
        crc.low = false;
        addUnit("badcrc", crc);
        sim::UnitOptions lowOnly;
        // This unit answers only at low speed, so the run must fall back. That costs it far more
        // virtual time, as checked further down.
        lowOnly.high = false;
        addUnit("lowonly", lowOnly);
        addUnit("different", {});
        // The map entry exists only after addUnit, so this must come after it. The loop below then
        // skips this unit so its other site is kept.
        setBytes(units["different"]->database, siteImage("ANOTHER SITE"));
        for (const auto& [name, unit] : units) {
            if (name != "different") {
                setBytes(unit->database, held);
            }
        }
    }

    // order keeps the file order that fleetText numbers rows and ports by. Every unit's data file
    // is site, not held, stored under "fleet/<name>.dat".
    void addUnit(const std::string& name, sim::UnitOptions options) {
        units[name] = std::make_unique<sim::Unit>(options);
        order.push_back(name);
        files.files["fleet/" + name + ".dat"] = site;
    }

    std::string fleetText() const {
        std::string t = "name,port,file,site address\r\n";
        for (std::size_t i = 0; i < order.size(); ++i) {
            t +=
                order[i] + ",/dev/ttyUSB" + std::to_string(i) + "," + order[i] + ".dat,Main St\r\n";
        }
        return t;
    }

    // Uses "fleet" as the base folder. A refusal is only a non-fatal failure here, and the fleet
    // returned may then be empty.
    fleet::Fleet parsed(FileCheck check) {
        auto read = fleet::ParseFleet(fleetText(), "fleet", files, check);
        EXPECT_TRUE(read.ok()) << (read.errors.empty() ? "" : read.errors.front());
        return read.fleet;
    }

    // Each unit's line: a virtual clock of its own and a line to its simulated unit.
    fleet::LineFactory lines() {
        // Called once per unit when the run opens its line. It builds a fresh clock and link each
        // time, and units.at throws for a name the fixture never added.
        return [this](const fleet::Unit& u) {
            auto clock = std::make_unique<sim::VirtualClock>();
            auto link = std::make_unique<sim::VirtualLink>(*units.at(u.name), *clock);
            link->recordWrites = false;
            // The set is read when the line is made, so ports added before Run fail to open (see
            // APortThatWillNotOpenSaysWhy).
            link->failing = missingPorts;
            fleet::UnitLine line;
            // The link was built over *clock, and both move into the one UnitLine so they travel
            // together.
            line.port = std::move(link);
            line.clock = std::move(clock);
            return line;
        };
    }

    // A read makes the data files, so its fleet is parsed without checking them. Every other
    // operation checks them. The default of 64 jobs is more than the six units, so all start at
    // once.
    std::unique_ptr<fleet::FleetRun> run(fleet::Operation op, std::size_t jobs = 64,
                                         std::string into = {}) {
        fleet::RunOptions options;
        options.operation = op;
        options.jobs = jobs;
        options.into = std::move(into);
        auto r = std::make_unique<fleet::FleetRun>(
            parsed(op == fleet::Operation::Read ? FileCheck::None : FileCheck::DataFiles), options,
            lines(), files, wall);
        // Every unit's record goes through this hook into the shared log. A warning returned by
        // Append fails the test.
        r->SetOperationHook([this](const comms::OperationRecord& rec) {
            if (auto warning = log.Append(rec)) {
                ADD_FAILURE() << *warning;
            }
        });
        return r;
    }

    // The pointers refer into r.results() and are valid only while r lives. Names are unique
    // because ParseFleet refuses repeats.
    std::map<std::string, const fleet::UnitResult*> byName(const fleet::FleetRun& r) const {
        std::map<std::string, const fleet::UnitResult*> m;
        for (const auto& res : r.results()) {
            m[res.name] = &res;
        }
        return m;
    }

    // Reads the log back as it was stored under kLogFileName in the fixture's store.
    std::vector<comms::LogEntry> logEntries() {
        const auto& bytes = files.files[std::string(comms::kLogFileName)];
        return comms::ParseLog(std::string(bytes.begin(), bytes.end()));
    }

    MemoryFileStore files;
    FixedWallClock wall;
    // Declared after files and wall because it is built from them, and members are initialised in
    // declaration order.
    comms::OperationLog log{files, wall};
    std::map<std::string, std::unique_ptr<sim::Unit>> units;
    std::vector<std::string> order;
    // Devices that will not open, as an unplugged adapter.
    std::set<std::string> missingPorts;
    std::vector<std::uint8_t> site;
    std::vector<std::uint8_t> held;
};

// The text expected for units whose line opens but which never answer properly.
const char* const kCommsFailure = "Communications Failure - Check connection.";

TEST_F(SixUnits, VerifyEndsEachUnitInItsOwnWords) {
    auto r = run(fleet::Operation::Verify);
    r->Run();
    auto res = byName(*r);
    ASSERT_EQ(res.size(), 6u);
    struct Case {
        const char* name;
        Outcome outcome;
        std::string text;
    };
    const Case cases[] = {
        {"good1", Outcome::Verified, "Verified"},   {"good2", Outcome::Verified, "Verified"},
        {"silent", Outcome::Failed, kCommsFailure}, {"badcrc", Outcome::Failed, kCommsFailure},
        {"lowonly", Outcome::Verified, "Verified"}, {"different", Outcome::Differs, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(res.count(c.name));
        EXPECT_EQ(res[c.name]->outcome, c.outcome);
        if (!c.text.empty()) {
            EXPECT_EQ(res[c.name]->text, c.text);
        }
        // Every unit, failed ones included, reports a nonzero time taken on its virtual clock.
        EXPECT_GT(res[c.name]->seconds, 0.0);
    }
    const auto& diff = *res["different"];
    ASSERT_FALSE(diff.differences.empty());
    // DiffersText turns the difference count into the result text (see its singular and plural
    // forms in FleetResults).
    EXPECT_EQ(diff.text, fleet::DiffersText(diff.differences.size()));
    EXPECT_EQ(diff.text.rfind("Differs: ", 0), 0u);
    // Each unit kept the protocol's timing on its own clock: the slow unit took its own
    // time, the good ones only theirs.
    EXPECT_GT(res["lowonly"]->seconds, 3 * res["good1"]->seconds);
    // Any failed unit makes the status 1, even alongside a unit that differs.
    EXPECT_EQ(fleet::RunStatus(r->results()), 1);

    // The JSON says the same, with the differences as diff --json gives them.
    const auto json =
        nlohmann::json::parse(fleet::ResultsJson(fleet::Operation::Verify, r->results()));
    EXPECT_EQ(json["operation"], "verify");
    EXPECT_EQ(json["status"], 1);
    ASSERT_EQ(json["units"].size(), 6u);
    for (const auto& u : json["units"]) {
        SCOPED_TRACE(u["name"].get<std::string>());
        const auto& own = *res[u["name"].get<std::string>()];
        EXPECT_EQ(u["result"], own.text);
        EXPECT_EQ(u["port"], own.port);
        // Only a unit that differs carries a "differences" array.
        EXPECT_EQ(u.contains("differences"), own.outcome == Outcome::Differs);
    }
    // JSON units follow fleet-file order, and "different" was added sixth.
    const auto& jd = json["units"][5];
    ASSERT_EQ(jd["name"], "different");
    EXPECT_EQ(jd["differences"].size(), diff.differences.size());
    EXPECT_EQ(jd["differences"][0]["place"], diff.differences[0].place);
    EXPECT_EQ(jd["differences"][0]["to"], diff.differences[0].to);

    // One log line per unit that reached its line, each naming the unit.
    std::map<std::string, int> logged;
    // Silent and bad-CRC units are logged too, since their lines opened. Each of the six names
    // must appear exactly once.
    for (const auto& e : logEntries()) {
        EXPECT_EQ(e.record.operation, "verify");
        ++logged[e.record.unit];
    }
    for (const auto& name : order) {
        EXPECT_EQ(logged[name], 1) << name;
    }
}

// After the write, every unit that answers holds held, including "different", whose other site is
// overwritten. The two that never answer must have received no data packet.
TEST_F(SixUnits, WriteAndVerifyPutsTheFileInEveryUnitThatAnswers) {
    auto r = run(fleet::Operation::WriteAndVerify);
    r->Run();
    auto res = byName(*r);
    for (const char* good : {"good1", "good2", "lowonly", "different"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(res[good]->outcome, Outcome::Verified);
        EXPECT_EQ(bytesOf(units[good]->database), held);
    }
    // silent and badcrc fail without taking any data packet.
    for (const char* bad : {"silent", "badcrc"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(res[bad]->outcome, Outcome::Failed);
        EXPECT_FALSE(res[bad]->text.empty());
        EXPECT_EQ(units[bad]->seen.dataPacketsReceived, 0);
    }
    EXPECT_EQ(fleet::RunStatus(r->results()), 1);
    // A write and a verify for each unit that answered; the silent ones stop at the write.
    std::map<std::string, std::vector<std::string>> ops;
    // Groups the logged operations by unit, in the order they were appended.
    for (const auto& e : logEntries()) {
        ops[e.record.unit].push_back(e.record.operation);
    }
    EXPECT_EQ(ops["good1"], (std::vector<std::string>{"write", "verify"}));
    EXPECT_EQ(ops["silent"], (std::vector<std::string>{"write"}));
}

// Pre-stored copies equal to what a unit holds give Unchanged, with no write and no kept version.
// "different" holds another image, so its file is replaced and the old one kept as one previous
// version. good2 had no file, so it is read with nothing to keep.
TEST_F(SixUnits, ReadKeepsChangedConfigurationsAndLeavesUnchangedOnesAlone) {
    // From the night before: good1 and different as they were then, good2 never read.
    files.files["into/good1.dat"] = held;
    files.files["into/different.dat"] = held;
    files.files["into/lowonly.dat"] = held;
    auto r = run(fleet::Operation::Read, 64, "into");
    r->Run();
    auto res = byName(*r);
    struct Case {
        const char* name;
        Outcome outcome;
        bool keptVersion;
    };
    const Case cases[] = {
        {"good1", Outcome::Unchanged, false},   {"good2", Outcome::Read, false},
        {"lowonly", Outcome::Unchanged, false}, {"different", Outcome::Read, true},
        {"silent", Outcome::Failed, false},     {"badcrc", Outcome::Failed, false},
    };
    const auto bak = [&](const std::string& name) {
        return ListPreviousVersions(files, "into/" + name + ".dat").size();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(res[c.name]->outcome, c.outcome) << res[c.name]->text;
        EXPECT_EQ(bak(c.name), c.keptVersion ? 1u : 0u);
        const std::string path = std::string("into/") + c.name + ".dat";
        // files.writes lists each path written, so only units read this time may appear in it.
        const bool written = std::count(files.writes.begin(), files.writes.end(), path) > 0;
        EXPECT_EQ(written, c.outcome == Outcome::Read);
    }
    EXPECT_EQ(files.files["into/different.dat"], bytesOf(units["different"]->database));
    EXPECT_EQ(files.files["into/good2.dat"], held);
    // A failed unit leaves no file behind.
    EXPECT_EQ(files.files.count("into/silent.dat"), 0u);
    EXPECT_EQ(res["good2"]->text, "Read");
    EXPECT_EQ(res["good1"]->text, "Unchanged");
    EXPECT_EQ(fleet::RunStatus(r->results()), 1);
}

// The store refuses "into/good1.dat", so good1 fails before its unit is sent any high-speed
// command. The other units go on as usual.
TEST_F(SixUnits, AReadIntoAPlaceThatTakesNoFileAsksNoUnit) {
    files.readOnly.insert("into/good1.dat");
    auto r = run(fleet::Operation::Read, 64, "into");
    r->Run();
    auto res = byName(*r);
    EXPECT_EQ(res["good1"]->outcome, Outcome::Failed);
    EXPECT_EQ(res["good1"]->text, "CANNOT OPEN FILE - Read-only file system");
    EXPECT_TRUE(units["good1"]->seen.highCommands.empty());
    EXPECT_EQ(res["good2"]->outcome, Outcome::Read);
}

TEST_F(SixUnits, FewerJobsThanUnitsStillRunsEveryUnit) {
    // Swapping in default units holding held makes all six verify. lines() looks units up when
    // each line is made, so a swap before Run takes effect.
    for (const auto& name : {"silent", "badcrc", "different"}) {
        units[name] = std::make_unique<sim::Unit>();
        setBytes(units[name]->database, held);
    }
    // Only two workers for six units. Each unit must still be run and end at 100 percent.
    auto r = run(fleet::Operation::Verify, 2);
    r->Run();
    for (const auto& res : r->results()) {
        EXPECT_EQ(res.outcome, Outcome::Verified) << res.name << ": " << res.text;
    }
    EXPECT_EQ(fleet::RunStatus(r->results()), 0);
    const auto states = r->Snapshot();
    ASSERT_EQ(states.size(), 6u);
    for (const auto& s : states) {
        EXPECT_EQ(s.outcome, Outcome::Verified);
        EXPECT_EQ(s.percent, 100);
        EXPECT_EQ(s.operation, "Verify");
    }
}

// With the failing units made good, only "different" is left, and it differs. A run whose worst
// unit differs exits 3.
TEST_F(SixUnits, OnlyDifferencesExitThree) {
    units["silent"] = std::make_unique<sim::Unit>();
    setBytes(units["silent"]->database, held);
    units["badcrc"] = std::make_unique<sim::Unit>();
    setBytes(units["badcrc"]->database, held);
    auto r = run(fleet::Operation::Verify);
    r->Run();
    EXPECT_EQ(fleet::RunStatus(r->results()), 3);
}

// A line that stops each unit, once it is well into its operation, until every running unit
// has got that far; the last to arrive cancels the run.
class Rendezvous {
  public:
    // waiting_ is the number of arrivals still expected. Each arrival lowers it.
    explicit Rendezvous(std::size_t units) : waiting_(units) {}
    // The last arrival runs last while still holding the lock, then wakes the others. Earlier
    // arrivals wait until the count reaches zero or 20 s pass.
    void arrive(const std::function<void()>& last) {
        std::unique_lock lock(m_);
        if (--waiting_ == 0) {
            last();
            cv_.notify_all();
            return;
        }
        // Bounded: a fault in the run fails the test rather than hanging it.
        cv_.wait_for(lock, std::chrono::seconds(20), [this] { return waiting_ == 0; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t waiting_;
};

// Forwards every call to the wrapped VirtualLink, but runs atStop_ on the writing thread just
// before the stopAt_-th write goes through.
class StoppingPort : public comms::SerialPort {
  public:
    StoppingPort(std::unique_ptr<sim::VirtualLink> to, std::function<void()> atStop, int stopAt)
        : to_(std::move(to)), atStop_(std::move(atStop)), stopAt_(stopAt) {}
    bool open(const std::string& d, std::string& e) override { return to_->open(d, e); }
    void close() override { to_->close(); }
    bool isOpen() const override { return to_->isOpen(); }
    bool setBaudRate(int baud) override { return to_->setBaudRate(baud); }
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadline) override {
        // Pre-increment makes stopAt_ 4 mean the fourth write. The counter keeps rising past it,
        // so the callback fires once.
        if (++writes_ == stopAt_) {
            atStop_();
        }
        return to_->write(bytes, deadline);
    }
    comms::ReadResult readByte(std::uint8_t& b, std::int64_t deadline) override {
        return to_->readByte(b, deadline);
    }
    void purge() override { to_->purge(); }

  private:
    std::unique_ptr<sim::VirtualLink> to_;
    std::function<void()> atStop_;
    int stopAt_;
    int writes_ = 0;
};

// With five jobs, the first five units each block at their fourth write until all five have
// arrived, and the last to arrive cancels. The sixth, "different", never gets a worker.
TEST_F(SixUnits, CancelInTheMiddleEndsEveryUnitByItsOwnRules) {
    // Five run at once; the sixth waits for a worker and never starts.
    Rendezvous meet(5);
    // Set after r is built and read only inside the callback, which runs during r.Run().
    fleet::FleetRun* running = nullptr;
    auto base = lines();
    fleet::RunOptions options;
    options.operation = fleet::Operation::Write;
    options.jobs = 5;
    fleet::FleetRun r(
        parsed(FileCheck::DataFiles), options,
        [&](const fleet::Unit& u) {
            auto line = base(u);
            // lines() always gives a VirtualLink as the port, so this cast recovers the concrete
            // type to wrap.
            std::unique_ptr<sim::VirtualLink> link(
                static_cast<sim::VirtualLink*>(line.port.release()));
            // The fourth write: a data packet for a unit that answers, a
            // link request again for one that does not.
            line.port = std::make_unique<StoppingPort>(
                std::move(link), [&] { meet.arrive([&] { running->Cancel(); }); }, 4);
            return line;
        },
        files, wall);
    running = &r;
    // Guarded by a mutex because records come from the units' worker threads.
    std::vector<comms::OperationRecord> records;
    std::mutex recordsMutex;
    r.SetOperationHook([&](const comms::OperationRecord& rec) {
        std::lock_guard lock(recordsMutex);
        records.push_back(rec);
    });
    r.Run();
    ASSERT_TRUE(r.cancelled());
    auto res = byName(r);
    for (const auto& [name, result] : res) {
        SCOPED_TRACE(name);
        EXPECT_EQ(result->outcome, Outcome::Cancelled) << result->text;
        EXPECT_EQ(result->text.rfind("Cancelled", 0), 0u) << result->text;
    }
    // The last unit of the file had no worker until the cancel.
    EXPECT_EQ(res["different"]->text, fleet::kNotStarted);
    // The unit that never started was never sent a high-speed command.
    EXPECT_TRUE(units["different"]->seen.highCommands.empty());
    // A unit that took part of the database is told so.
    EXPECT_EQ(res["good1"]->text, "Cancelled - the VYL may hold part of the new database.");
    EXPECT_EQ(fleet::RunStatus(r.results()), 1);
    // Only the five units that started log a record, and each record is a Cancel.
    EXPECT_EQ(records.size(), 5u);
    for (const auto& rec : records) {
        EXPECT_EQ(rec.result, comms::OperationResult::Cancel) << rec.unit;
        EXPECT_FALSE(rec.unit.empty());
    }
}

TEST_F(SixUnits, APortThatWillNotOpenSaysWhy) {
    // /dev/ttyUSB0 is good1's port, being first in file order. It must be added before Run, when
    // the lines are made.
    missingPorts.insert("/dev/ttyUSB0");
    auto r = run(fleet::Operation::Verify);
    r->Run();
    auto res = byName(*r);
    EXPECT_EQ(res["good1"]->outcome, Outcome::Failed);
    EXPECT_EQ(res["good1"]->text,
              "Error opening COM port - /dev/ttyUSB0: No such file or directory");
    EXPECT_EQ(res["good2"]->outcome, Outcome::Verified);
}

TEST_F(SixUnits, RowsShowEachUnitsOperationAsItGoes) {
    // What each unit's row said at its seventh write, read from the unit's own thread while
    // every other unit runs on.
    std::mutex m;
    // Filled from the units' own threads, so it is guarded by m.
    std::map<std::string, fleet::UnitState> seen;
    fleet::FleetRun* running = nullptr;
    auto base = lines();
    fleet::RunOptions options;
    options.operation = fleet::Operation::WriteAndVerify;
    fleet::FleetRun r(
        parsed(FileCheck::DataFiles), options,
        [&](const fleet::Unit& u) {
            auto line = base(u);
            std::unique_ptr<sim::VirtualLink> link(
                static_cast<sim::VirtualLink*>(line.port.release()));
            const std::size_t row = u.line - 2;
            line.port = std::make_unique<StoppingPort>(
                std::move(link),
                [&, row, name = u.name] {
                    const auto states = running->Snapshot();
                    std::lock_guard lock(m);
                    seen[name] = states[row];
                },
                7);
            return line;
        },
        files, wall);
    running = &r;
    // changes() rises as rows change during the run.
    const auto before = r.changes();
    r.Run();
    EXPECT_GT(r.changes(), before);
    struct Case {
        const char* name;
        const char* status;
    };
    // Each row shows its own unit: packets at high speed, the one frame at low speed.
    const Case cases[] = {
        {"good1", "Transmitting packet "},
        {"lowonly", "Transmitting data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(seen.count(c.name));
        EXPECT_EQ(seen[c.name].operation, "Write");
        EXPECT_EQ(seen[c.name].outcome, Outcome::Waiting);
        EXPECT_EQ(seen[c.name].status.rfind(c.status, 0), 0u) << seen[c.name].status;
    }
    // Once ended, each row holds its result; a verified one is full.
    const auto states = r.Snapshot();
    // states[0] is good1, which ends at Verify, 100 percent and "Verified". states[2] is silent,
    // which fails.
    EXPECT_EQ(states[0].operation, "Verify");
    EXPECT_EQ(states[0].percent, 100);
    EXPECT_EQ(states[0].status, "Verified");
    EXPECT_EQ(states[2].outcome, Outcome::Failed);
}

// A cancel before Run means no unit starts: each ends with kNotStarted, and no simulated unit sees
// a high-speed command.
TEST_F(SixUnits, CancelBeforeTheRunStartsNoUnit) {
    auto r = run(fleet::Operation::Write);
    r->Cancel();
    r->Run();
    for (const auto& res : r->results()) {
        EXPECT_EQ(res.outcome, Outcome::Cancelled);
        EXPECT_EQ(res.text, fleet::kNotStarted);
    }
    for (const auto& [name, unit] : units) {
        EXPECT_TRUE(unit->seen.highCommands.empty()) << name;
    }
}

// Results that are all successful give 0. Differences alone give 3. Any Failed or Cancelled gives
// 1, whatever else is present.
TEST(FleetResults, ExitStatusFollowsTheWorstUnit) {
    struct Case {
        std::vector<Outcome> outcomes;
        int status;
    };
    const Case cases[] = {
        {{Outcome::Written, Outcome::Verified, Outcome::Read, Outcome::Unchanged}, 0},
        {{Outcome::Verified, Outcome::Differs}, 3},
        {{Outcome::Differs, Outcome::Failed}, 1},
        {{Outcome::Verified, Outcome::Cancelled}, 1},
    };
    for (const auto& c : cases) {
        std::vector<fleet::UnitResult> results;
        for (auto o : c.outcomes) {
            fleet::UnitResult r;
            r.outcome = o;
            results.push_back(r);
        }
        EXPECT_EQ(fleet::RunStatus(results), c.status);
    }
    EXPECT_EQ(fleet::DiffersText(1), "Differs: 1 difference");
    EXPECT_EQ(fleet::DiffersText(12), "Differs: 12 differences");
}

// Twelve threads append ten records each to one log. Append replaces the sha256 given here with a
// keyed hash under a key line it writes once, so each stored hash must match KeyedHash of one of
// the two images under the key FindLogKey finds.
TEST(FleetLog, UnitsEndingTogetherWriteWholeLinesKeyedAlike) {
    MemoryFileStore files;
    FixedWallClock wall;
    comms::OperationLog log(files, wall);
    const std::string images[] = {std::string(64, 'a'), std::string(64, 'b')};
    constexpr int kThreads = 12;
    constexpr int kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                comms::OperationRecord r;
                r.operation = "verify";
                r.unit = "unit" + std::to_string(t);
                r.sha256 = images[static_cast<std::size_t>((t + i) % 2)];
                EXPECT_FALSE(log.Append(r).has_value());
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const auto& bytes = files.files[std::string(comms::kLogFileName)];
    const std::string text(bytes.begin(), bytes.end());
    const auto entries = comms::ParseLog(text);
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads * kEach));
    const auto key = comms::FindLogKey(text);
    ASSERT_TRUE(key.has_value());
    std::map<std::string, int> perUnit;
    for (const auto& e : entries) {
        ++perUnit[e.record.unit];
        EXPECT_TRUE(e.record.sha256 == comms::KeyedHash(*key, images[0]) ||
                    e.record.sha256 == comms::KeyedHash(*key, images[1]))
            << e.record.sha256;
    }
    EXPECT_EQ(perUnit.size(), static_cast<std::size_t>(kThreads));
    // One key line, then one line per record: nothing cut or run together.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kThreads * kEach + 1);
}

// Quotes in a unit name are escaped in the JSON line and come back unchanged. An empty name leaves
// out the "unit" field.
TEST(FleetLog, AUnitNameGoesIntoItsLineAndComesBack) {
    comms::OperationRecord r;
    r.operation = "verify";
    r.unit = "pump \"7\"";
    const std::string line = comms::LogLine(r, "2026-12-13T01:30:00Z");
    EXPECT_NE(line.find("\"unit\":\"pump \\\"7\\\"\""), std::string::npos) << line;
    const auto back = comms::ParseLog(line);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].record.unit, r.unit);
    // A single unit's line stays as it was.
    r.unit.clear();
    EXPECT_EQ(comms::LogLine(r, "2026-12-13T01:30:00Z").find("\"unit\""), std::string::npos);
}

}  // namespace
}  // namespace vyl::test
