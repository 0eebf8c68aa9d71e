// vylctl fleet against six units of one vyl-unit-sim over pseudo-terminals, in real time: one
// silent, one with bad CRCs at high speed, one answering only at low speed, one holding
// another configuration and two good.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "database/ConfigImage.h"
#include "database/CreateData.h"

namespace vyl::test {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty string.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const ConfigImage& image) {
    std::ofstream o(p, std::ios::binary);
    o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
            static_cast<std::streamsize>(image.fileBytes().size()));
}

class FleetCommand : public testing::Test {
  protected:
    // mkdtemp fills in the X's to make a folder name unique to this run. The fresh database is
    // written as site.dat, and its bytes are kept in fresh for later comparisons.
    void SetUp() override {
        char tmpl[] = "/tmp/vyl-fleet-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ConfigImage image;
        CreateData create(image);
        writeBytes(dir / "site.dat", image);
        fresh = readText(dir / "site.dat");
        fs::create_directory(dir / "units");
        ConfigImage other;
        CreateData createOther(other);
        other.general().set(general::SiteName, "ANOTHER SITE");
        // The sixth unit's image file is placed before the simulator starts, so that unit holds a
        // configuration with another site name.
        writeBytes(dir / "units" / "unit06.dat", other);
        // The fault and speed options make unit03 silent and give unit04 bad CRCs and only the
        // high speed. They let unit05 answer only at the low speed.
        sim = std::make_unique<Simulator>(
            VYL_UNIT_SIM_PATH,
            std::vector<std::string>{"--image-dir", (dir / "units").string(), "--units", "6",
                                     "--fault", "unit03:silent", "--fault", "unit04:bad-crc",
                                     "--speeds", "unit04:high", "--speeds", "unit05:low"},
            6);
        writeFleet("fleet.csv", {0, 1, 2, 3, 4, 5});
    }
    void TearDown() override {
        sim.reset();
        fs::remove_all(dir);
    }

    void writeFleet(const std::string& name, const std::vector<std::size_t>& rows) {
        std::ofstream o(dir / name);
        o << "# the bench\r\nsite,name,port,file\r\n";
        for (auto i : rows) {
            o << "\"Main St, 1\"," << sim->ports[i].name << "," << sim->ports[i].port
              << ",site.dat\r\n";
        }
    }

    int vylctl(const std::string& args, std::string& out) const {
        const fs::path log = dir / "vylctl.out";
        // The 60-second timeout bounds a hung run, and any other status from timeout falls outside
        // the codes the cases expect.
        const std::string cmd = "cd '" + dir.string() + "' && timeout 60 '" + VYLCTL_PATH + "' " +
                                args + " > '" + log.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        out = readText(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string fresh;
    std::unique_ptr<Simulator> sim;
};

TEST_F(FleetCommand, VerifyReportsEveryUnitInTheTableTheJsonAndTheLog) {
    std::string out;
    // Status 1 because at least one unit fails to communicate.
    ASSERT_EQ(vylctl("fleet verify fleet.csv --json result.json", out), 1) << out;
    struct Row {
        const char* name;
        const char* result;
    };
    // unit04's bad CRCs at its only speed make it fail, while unit05 is still verified over the
    // low speed link.
    const Row rows[] = {
        {"unit01", "Verified"},
        {"unit02", "Verified"},
        {"unit03", "Communications Failure - Check connection."},
        {"unit04", "Communications Failure - Check connection."},
        {"unit05", "Verified"},
        {"unit06", "Differs: "},
    };
    const auto json = nlohmann::json::parse(readText(dir / "result.json"));
    EXPECT_EQ(json["status"], 1);
    // The JSON lists the units in the order of the table, with each result starting with the text
    // shown on screen.
    ASSERT_EQ(json["units"].size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(rows[i].name);
        // A line as the unit ended, and its row in the table.
        EXPECT_NE(out.find(std::string(rows[i].name) + ": " + rows[i].result), std::string::npos)
            << out;
        const auto& u = json["units"][i];
        EXPECT_EQ(u["name"], rows[i].name);
        EXPECT_EQ(u["result"].get<std::string>().rfind(rows[i].result, 0), 0u) << u.dump();
        EXPECT_EQ(u["port"], sim->ports[i].port);
    }
    // Only the unit holding another configuration has differences, and they include its site name.
    EXPECT_GT(json["units"][5]["differences"].size(), 0u);
    EXPECT_NE(json["units"][5]["differences"].dump().find("ANOTHER SITE"), std::string::npos);
    EXPECT_NE(out.find("Name    Port"), std::string::npos) << out;
    // Every unit's operation is a whole line of the log with the unit's name.
    const std::string log = readText(dir / "VYL.log");
    for (const auto& r : rows) {
        EXPECT_NE(log.find("\"operation\":\"verify\",\"unit\":\"" + std::string(r.name) + "\""),
                  std::string::npos)
            << log;
    }
}

TEST_F(FleetCommand, ExitStatusesOfTheWholeFleet) {
    writeFleet("good.csv", {0, 1, 4});
    writeFleet("differs.csv", {0, 5});
    writeFleet("twice.csv", {0, 0});
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    // Status 0 means every unit passed, 3 means a difference or a check failure, and 2 means bad
    // input or a command not allowed.
    const Case cases[] = {
        {"fleet verify good.csv", 0, "unit05: Verified"},
        {"fleet verify differs.csv", 3, "unit06: Differs: "},
        {"fleet verify twice.csv", 2, "line 4: the name \"unit01\" is repeated"},
        {"fleet verify missing.csv", 2, "CANNOT OPEN FILE"},
        {"fleet read good.csv", 2, "Usage: vylctl fleet"},
        {"fleet verify good.csv --jobs 0", 2, "--jobs takes a number"},
        {"fleet frob good.csv", 2, "Usage: vylctl fleet"},
        {"fleet check good.csv", 0, "=== unit05 (site.dat) ==="},
        {"fleet check good.csv --strict", 3, "There is no Site Name"},
        {"fleet write good.csv --strict", 2, "fleet write --strict: nothing was sent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(vylctl(c.args, out), c.status) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
}

TEST_F(FleetCommand, ReadKeepsPreviousVersionsOnlyWhereAConfigurationChanged) {
    fs::create_directory(dir / "kept");
    // unit01's kept copy already matches what the unit holds, so it must be reported Unchanged.
    // unit06's kept copy differs, so it is read again.
    std::ofstream(dir / "kept" / "unit01.dat", std::ios::binary) << fresh;
    std::ofstream(dir / "kept" / "unit06.dat", std::ios::binary) << fresh;
    std::string out;
    // Status 1 because the failing units leave no file, such as unit03.
    ASSERT_EQ(vylctl("fleet read fleet.csv --into kept --jobs 3", out), 1) << out;
    EXPECT_NE(out.find("unit01: Unchanged"), std::string::npos) << out;
    EXPECT_NE(out.find("unit02: Read"), std::string::npos) << out;
    EXPECT_NE(out.find("unit06: Read"), std::string::npos) << out;
    EXPECT_EQ(readText(dir / "kept" / "unit06.dat"), readText(dir / "units" / "unit06.dat"));
    EXPECT_EQ(readText(dir / "kept" / "unit02.dat"), fresh);
    EXPECT_FALSE(fs::exists(dir / "kept" / "unit03.dat"));
    std::vector<std::string> kept;
    // Only the replaced unit06 copy is moved into Bak, under a name starting with "unit06-".
    for (const auto& e : fs::directory_iterator(dir / "kept" / "Bak")) {
        kept.push_back(e.path().filename().string());
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].rfind("unit06-", 0), 0u) << kept[0];
}

TEST_F(FleetCommand, CtrlCCancelsEveryRunningUnit) {
    const fs::path log = dir / "cancel.out";
    // The child runs vylctl directly so the parent knows its pid and can send it SIGINT.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // _exit with 127 keeps a failed child from going on to run the test framework's code.
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(127);
        }
        // stdout is sent to the log file and stderr joined to it, so every message ends up in one
        // file.
        std::FILE* f = std::freopen(log.c_str(), "w", stdout);
        if (f == nullptr) {
            ::_exit(127);
        }
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execl(VYLCTL_PATH, VYLCTL_PATH, "fleet", "verify", "fleet.csv", nullptr);
        ::_exit(127);
    }
    // Well inside every unit's operation: a whole verify takes seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ::kill(pid, SIGINT);
    // The process must end within 10 seconds of the interrupt, exit with status 1, and have every
    // unit report that it was cancelled.
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = readText(log);
    EXPECT_NE(out.find("Cancelled: every unit was asked to stop."), std::string::npos) << out;
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NE(out.find(sim->ports[i].name + ": Cancelled"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace vyl::test
