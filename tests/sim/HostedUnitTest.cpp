// Units made from vyl-unit-sim's command line, each with its own files and faults, driven
// in-process by the Program dialog's operations over virtual lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "CommsRig.h"
#include "comms/Texts.h"
#include "database/CreateData.h"
#include "sim/HostedUnit.h"
#include "sim/SimOptions.h"

namespace vyl::test {
namespace {

using sim::HostedUnit;

// Copies the image's file bytes into a plain vector so they compare directly with what a
// MemoryFileStore holds.
std::vector<std::uint8_t> bytesOf(const ConfigImage& image) {
    return {image.fileBytes().begin(), image.fileBytes().end()};
}

// The bytes a load is expected to write when a unit's file is missing, and the contents of a unit
// whose database was never written.
ConfigImage newDatabase() {
    ConfigImage image;
    CreateData create(image);
    return image;
}

// The units of a command line, each on a store of its own that the test can look into.
struct Units {
    // A refused command line throws invalid_argument with the parser's message. Each store's
    // address is taken before ownership moves into its HostedUnit, so the test can still rig and
    // read the files. The report callback captures this, so a Units must stay where it was built.
    explicit Units(const std::vector<std::string>& args) {
        const auto parsed = sim::ParseArguments(args);
        if (!parsed.plan) {
            throw std::invalid_argument(parsed.error);
        }
        for (const auto& u : parsed.plan->units) {
            auto store = std::make_unique<MemoryFileStore>();
            stores.push_back(store.get());
            hosted.push_back(std::make_unique<HostedUnit>(
                u, std::move(store), [this](const std::string& l) { said.push_back(l); }));
        }
    }
    // Parallel to hosted: stores[i] belongs to hosted[i], in the plan's unit order.
    std::vector<MemoryFileStore*> stores;
    std::vector<std::unique_ptr<HostedUnit>> hosted;
    // Lines the units report through their callback, in the order reported.
    std::vector<std::string> said;
};

TEST(HostedUnits, EachAnswersWithItsOwnFaultsAndKeepsItsOwnFile) {
    // unit02 gets the silent fault and unit03 low speed only; unit01 keeps the defaults.
    Units units({"--image-dir", "units", "--units", "3", "--fault", "unit02:silent", "--speeds",
                 "unit03:low"});
    for (std::size_t i = 0; i < 3; ++i) {
        // Each load finds no file and makes units/NAME.dat holding exactly a fresh database.
        ASSERT_EQ(units.hosted[i]->load(), "");
        EXPECT_EQ(units.stores[i]->files.at("units/" + units.hosted[i]->plan().name + ".dat"),
                  bytesOf(newDatabase()));
    }
    // The image the Program side sends; its site name shows whether a write reached the unit.
    ConfigImage site = newDatabase();
    site.general().set(general::SiteName, "BENCH EIGHT");

    struct Expect {
        bool written;
        const char* status;
        int lowFrames;  // frames sent at 4,800 baud
    };
    // Row i is unit i. The silent unit02 fails the transfer, yet low-speed frames were still tried
    // on its line.
    const Expect expected[] = {
        {true, "Database transferred to the VYL", 0},
        {false, "Communications Failure - Check connection.", 1},
        {true, "Database transferred to the VYL", 1},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const HostedUnit& unit = *units.hosted[i];
        SCOPED_TRACE(unit.plan().name);
        // Each rig drives one unit's Unit over a virtual line, so its faults show without any
        // server.
        LineRig rig(units.hosted[i]->unit);
        rig.ws.image = site;
        EXPECT_EQ(rig.pgm.WriteDatabase(), expected[i].written);
        EXPECT_EQ(rig.pgm.programStatus(), expected[i].status);
        const auto low = std::count_if(rig.line.writes.begin(), rig.line.writes.end(),
                                       [](const auto& w) { return w.baud == comms::kLowBaud; });
        // Only whether any low-speed frame was written is compared, not how many.
        EXPECT_EQ(low > 0, expected[i].lowFrames > 0);
        const auto& file = units.stores[i]->files.at("units/" + unit.plan().name + ".dat");
        // The stored file follows the unit's in-memory database, also for unit02, whose database
        // was never written.
        EXPECT_EQ(file, bytesOf(unit.unit.database));
        ConfigImage held;
        std::copy(file.begin(), file.end(), held.fileBytes().begin());
        // Site names read back padded with spaces to 16 characters: BENCH EIGHT plus five spaces
        // where written, the blank fresh name on unit02.
        EXPECT_EQ(held.general().get(general::SiteName),
                  expected[i].written ? "BENCH EIGHT     " : "                ");
    }
    // No unit reported a failure, so every save succeeded.
    EXPECT_TRUE(units.said.empty());
}

TEST(HostedUnits, LoadTakesTheFileOrMakesItAndRefusesWhatIsNotADatabase) {
    ConfigImage site = newDatabase();
    site.general().set(general::SiteName, "KEPT");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(MemoryFileStore&)> setUp;
        std::string error;
        std::vector<std::string> writes;
        std::string siteName;  // of the unit's database after a load
    };
    const std::string file = "units/unit01.dat";
    // The --image-dir cases all use units/unit01.dat. The --image case names u.dat, absent from
    // the empty store, and that lone file is not created, so no write is made.
    const Case cases[] = {
        {"missing: made", {"--image-dir", "units"}, {}, "", {file}, "                "},
        {"missing, one unit: not made", {"--image", "u.dat"}, {}, "", {}, "                "},
        {"a database: taken",
         {"--image-dir", "units"},
         [&](MemoryFileStore& s) { s.files[file] = bytesOf(site); },
         "",
         {},
         "KEPT            "},
        {"wrong size",
         {"--image-dir", "units"},
         [&](MemoryFileStore& s) { s.files[file] = std::vector<std::uint8_t>(100); },
         "units/unit01.dat: not a 23424-byte database",
         {},
         ""},
        {"there but unreadable: not replaced",
         {"--image-dir", "units"},
         [&](MemoryFileStore& s) {
             // A real database that cannot be read: load reports it and writes nothing over it.
             s.files[file] = bytesOf(site);
             s.unreadable.insert(file);
         },
         "units/unit01.dat: cannot be read",
         {},
         ""},
        {"cannot be made",
         {"--image-dir", "units"},
         [&](MemoryFileStore& s) { s.unwritable.insert(file); },
         "cannot write units/unit01.dat: No space left on device",
         {file},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Units units(c.args);
        if (c.setUp) {
            c.setUp(*units.stores[0]);
        }
        // load returns an empty string on success and the error text otherwise; writes lists every
        // write tried, failed ones included, as the last case shows.
        EXPECT_EQ(units.hosted[0]->load(), c.error);
        EXPECT_EQ(units.stores[0]->writes, c.writes);
        // The unit's database is checked only after a successful load.
        if (c.error.empty()) {
            EXPECT_EQ(units.hosted[0]->unit.database.general().get(general::SiteName), c.siteName);
        }
    }
}

// A unit whose file cannot be written says so on its own line and goes on answering.
TEST(HostedUnits, AFileThatCannotBeWrittenIsSaid) {
    // Two units that keep voice messages in units/NAME.msg beside their databases.
    Units units({"--image-dir", "units", "--units", "2", "--keep-voices"});
    for (auto& h : units.hosted) {
        ASSERT_EQ(h->load(), "");
    }
    // Made unwritable only after load, so just the saves that follow the operations fail.
    units.stores[1]->unwritable = {"units/unit02.dat", "units/unit02.msg"};
    for (std::size_t i = 0; i < 2; ++i) {
        LineRig rig(units.hosted[i]->unit);
        rig.ws.image = newDatabase();
        // Both operations also succeed for unit02: a failed save is reported through the callback
        // and does not fail the operation.
        EXPECT_TRUE(rig.pgm.WriteDatabase());
        rig.chooser.answers.push_back("in.msg");
        rig.files.files["in.msg"] = std::vector<std::uint8_t>(2 * comms::kPacketSize, 0x5A);
        rig.prompter.answers.push_back(Answer::Yes);
        EXPECT_TRUE(rig.pgm.WriteVoices()) << rig.pgm.programStatus();
    }
    // unit01 saved every voice byte it received.
    EXPECT_EQ(units.stores[0]->files.at("units/unit01.msg").size(), 2 * comms::kPacketSize);
    // One report for each failed file of unit02, database first, carrying the store's lastError
    // text.
    EXPECT_EQ(units.said,
              (std::vector<std::string>{"cannot write units/unit02.dat: No space left on device",
                                        "cannot write units/unit02.msg: No space left on device"}));
}

TEST(HostedUnits, PathsThatAreNotPlainFilesAreRefusedBeforeAnythingIsRead) {
    // mkdtemp replaces the X's in place, so tmpl becomes the new folder's name.
    char tmpl[] = "/tmp/vyl-sim-paths-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    // The folder holds a named pipe, a folder, a plain file and a symbolic link to it, each ending
    // in .dat.
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "folder.dat");
    std::ofstream(dir / "plain.dat") << "x";
    std::filesystem::create_symlink(dir / "plain.dat", dir / "link.dat");
    struct Case {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"pipe.dat", "pipe.dat: not a regular file"},
        {"folder.dat", "folder.dat: is a folder"},
        {"none/unit.dat", "none/unit.dat: its folder does not exist"},
        {"plain.dat", ""},
        {"link.dat", ""},
        {"missing.dat", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        sim::UnitPlan plan;
        plan.imagePath = (dir / c.file).string();
        const std::string error = sim::CheckUnitPaths(plan);
        // Errors begin with the full path; dropping the folder and its slash leaves the short
        // names the table holds.
        EXPECT_EQ(error.empty() ? "" : error.substr(dir.string().size() + 1), c.error);
        // The same path given as the voices file, beside a plain image file, gives the identical
        // error, so both paths are checked alike.
        plan.voicesPath = plan.imagePath;
        plan.imagePath = (dir / "plain.dat").string();
        EXPECT_EQ(sim::CheckUnitPaths(plan), error);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vyl::test
