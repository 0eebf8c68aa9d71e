// Several simulated units from one vyl-unit-sim process, driven by vylctl processes at the
// same time, over pseudo-terminals and over TCP on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "database/ConfigImage.h"
#include "database/CreateData.h"

namespace vyl::test {
namespace {

namespace fs = std::filesystem;

// Whole file as bytes, or an empty vector when it cannot be opened.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SeveralUnits : public testing::Test {
  protected:
    // mkdtemp gives each test its own folder. `site` holds the bytes written to site.dat, named
    // "BENCH OF UNITS". `fresh` holds an image made only by CreateData, which every simulated unit
    // file is expected to start as.
    void SetUp() override {
        char tmpl[] = "/tmp/vyl-units-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ConfigImage image;
        CreateData create(image);
        image.general().set(general::SiteName, "BENCH OF UNITS");
        fresh = readyImage();
        std::ofstream o(dir / "site.dat", std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<std::streamsize>(image.fileBytes().size()));
        site = {image.fileBytes().begin(), image.fileBytes().end()};
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::vector<std::uint8_t> readyImage() {
        ConfigImage image;
        CreateData create(image);
        return {image.fileBytes().begin(), image.fileBytes().end()};
    }

    // Runs vylctl in the folder; its output goes to `log`. Safe to run from several threads.
    int vylctl(const std::string& args, std::string& log, const std::string& name) const {
        // Each call writes to its own log named by `name`, so runs started together through
        // std::async do not overwrite one another's output.
        const fs::path out = dir / (name + ".log");
        const std::string cmd = "cd '" + dir.string() + "' && '" + VYLCTL_PATH + "' " + args +
                                " > '" + out.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        const auto bytes = readFile(out);
        log.assign(bytes.begin(), bytes.end());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::vector<std::uint8_t> site;
    std::vector<std::uint8_t> fresh;
};

// One simulator serves three units on pseudo-terminals. unit02 has the "silent" fault, and unit03
// answers only at low speed.
TEST_F(SeveralUnits, EachUnitHasItsOwnTerminalFileAndFaults) {
    const fs::path units = dir / "units";
    Simulator sim(VYL_UNIT_SIM_PATH,
                  {"--image-dir", units.string(), "--units", "3", "--fault", "unit02:silent",
                   "--speeds", "unit03:low"},
                  3);
    ASSERT_EQ(sim.ports.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sim.ports[i].name, "unit0" + std::to_string(i + 1));
        EXPECT_EQ(sim.ports[i].port.rfind("/dev/pts/", 0), 0u) << sim.ports[i].port;
        // Made with the New Database content before the paths were printed.
        EXPECT_EQ(readFile(units / (sim.ports[i].name + ".dat")), fresh);
    }
    // All three at once: the silent and the slow unit hold up neither the other nor the good.
    std::vector<std::future<std::pair<int, std::string>>> runs;
    for (std::size_t i = 0; i < 3; ++i) {
        // `i` is captured by value so each task keeps its own unit. The rest is captured by
        // reference, which holds because every future is waited on with get() before the test
        // ends.
        runs.push_back(std::async(std::launch::async, [&, i] {
            std::string log;
            const int status =
                vylctl("write site.dat --port " + sim.ports[i].port, log, sim.ports[i].name);
            return std::make_pair(status, log);
        }));
    }
    struct Expect {
        int status;
        const char* says;
        bool written;
    };
    // Indexed like sim.ports. The good unit and the slow one take the database; the silent one
    // fails with exit code 1, and its file stays as it was made.
    const Expect expected[] = {
        {0, "Database transferred to the VYL", true},
        {1, "vylctl: Communications Failure - Check connection.", false},
        {0, "Activity: Trying to set up low speed link", true},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(sim.ports[i].name);
        // get() blocks until that unit's vylctl has finished.
        const auto [status, log] = runs[i].get();
        EXPECT_EQ(status, expected[i].status) << log;
        EXPECT_NE(log.find(expected[i].says), std::string::npos) << log;
        EXPECT_EQ(readFile(units / (sim.ports[i].name + ".dat")),
                  expected[i].written ? site : fresh);
    }
}

TEST_F(SeveralUnits, UnitsOnTcpPortsOfTheirOwn) {
    const fs::path units = dir / "units";
    Simulator sim(VYL_UNIT_SIM_PATH,
                  {"--image-dir", units.string(), "--units", "2", "--listen", "127.0.0.1:0"}, 2);
    ASSERT_EQ(sim.ports.size(), 2u);
    EXPECT_EQ(sim.ports[1].name, "unit02");
    EXPECT_EQ(sim.ports[1].port.rfind("tcp://127.0.0.1:", 0), 0u) << sim.ports[1].port;
    EXPECT_NE(sim.ports[0].port, sim.ports[1].port);
    std::string log;
    ASSERT_EQ(vylctl("write site.dat --port " + sim.ports[1].port, log, "write"), 0) << log;
    ASSERT_EQ(vylctl("read back.dat --port " + sim.ports[1].port, log, "read"), 0) << log;
    // Only unit02 was written, so unit01's file must still equal the fresh image.
    EXPECT_EQ(readFile(units / "unit02.dat"), site);
    EXPECT_EQ(readFile(dir / "back.dat"), site);
    EXPECT_EQ(readFile(units / "unit01.dat"), fresh);
}

// A folder whose unit file is not a database stops the simulator before it serves anything.
TEST_F(SeveralUnits, AUnitFileThatIsNotADatabaseIsRefusedAtStart) {
    const fs::path units = dir / "units";
    fs::create_directory(units);
    std::ofstream(units / "unit02.dat") << "not a database";
    // The simulator is run through the shell and waited for, since it is expected to exit on its
    // own with code 1.
    const std::string cmd = std::string("'") + VYL_UNIT_SIM_PATH + "' --image-dir '" +
                            units.string() + "' --units 2 > '" + (dir / "sim.log").string() +
                            "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const auto out = readFile(dir / "sim.log");
    const std::string text(out.begin(), out.end());
    EXPECT_NE(text.find("unit02.dat: not a 23424-byte database"), std::string::npos) << text;
    // The output must contain no "PORT " text at all.
    EXPECT_EQ(text.find("PORT "), std::string::npos) << text;
}

}  // namespace
}  // namespace vyl::test
