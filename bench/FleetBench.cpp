// One vylctl fleet verify against N simulated units over pseudo-terminals (1, 8, 32 and 128
// unless given), each count in one run: the wall time against one unit's, the CPU time of
// vylctl per unit-operation, and its peak memory per unit (beyond what one unit takes).
// Run by hand: build/bench/fleet_bench [N...].
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "SimProcess.h"
#include "database/CreateData.h"

// Handed to posix_spawn, so vylctl runs with this benchmark's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using vyl::bench::WallMs;

// Status -1 stands for a spawn that failed or a child that did not exit normally. A wallS of 0
// marks a run that never started.
struct Measured {
    int status = -1;
    double wallS = 0;
    double cpuMs = 0;
    double peakKiB = 0;
};

// vylctl fleet verify over the whole fleet, as one process whose own use is measured.
Measured verifyFleet(const fs::path& dir, const fs::path& fleet, std::size_t jobs) {
    // Sends the child's stdout to fleet.out in dir (truncated each run) and duplicates stderr onto
    // it. The child's working directory becomes dir, so the relative site.dat named in the fleet
    // CSV is found there.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = (dir / "fleet.out").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    // The unit count is passed as --jobs, so each size runs with as many jobs as units.
    std::vector<std::string> args = {VYLCTL_PATH,    "fleet",  "verify",
                                     fleet.string(), "--jobs", std::to_string(jobs)};
    // argv points into the strings held by args, so args must stay alive until the spawn returns.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    Measured m;
    pid_t child = -1;
    const double t0 = WallMs();
    // If the spawn fails, the zeroed measure with status -1 is returned and no time is recorded.
    if (posix_spawn(&child, VYLCTL_PATH, &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return m;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    m.wallS = (WallMs() - t0) / 1000.0;
    m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    m.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    m.peakKiB = static_cast<double>(usage.ru_maxrss);
    return m;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(static_cast<std::size_t>(std::stoul(argv[i])));
    }
    if (counts.empty()) {
        counts = {1, 8, 32, 128};
    }
    // mkdtemp replaces the XXXXXX in place, so tmpl then holds the path of the directory it
    // created.
    char tmpl[] = "/tmp/vyl-fleet-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        return 1;
    }
    const fs::path dir = tmpl;
    {
        // Writes one freshly created database as site.dat. Every row of every fleet CSV names this
        // file.
        vyl::ConfigImage image;
        vyl::CreateData create(image);
        std::ofstream o(dir / "site.dat", std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<std::streamsize>(image.fileBytes().size()));
    }
    std::printf("%5s %8s %10s %12s %10s %13s %6s\n", "units", "wall s", "x one", "CPU ms/op",
                "peak MiB", "KiB/unit more", "exit");
    Measured one;
    int failed = 0;
    for (const std::size_t n : counts) {
        const fs::path units = dir / ("units" + std::to_string(n));
        // Starts n simulated units with their images under units<n>. The simulator lasts only for
        // this loop pass, so each count gets a fresh fleet.
        vyl::test::Simulator sim(VYL_UNIT_SIM_PATH,
                                 {"--image-dir", units.string(), "--units", std::to_string(n)}, n);
        const fs::path fleet = dir / ("fleet" + std::to_string(n) + ".csv");
        {
            std::ofstream o(fleet);
            o << "name,port,file\n";
            for (const auto& p : sim.ports) {
                o << p.name << "," << p.port << ",site.dat\n";
            }
        }
        const Measured m = verifyFleet(dir, fleet, n);
        // The first row that ran becomes the yardstick; with the default counts that is the
        // one-unit fleet. If the first spawn failed, its wallS stays 0 and the next row takes the
        // place.
        if (one.wallS == 0) {
            one = m;
        }
        failed += m.status == 0 ? 0 : 1;
        if (m.status != 0) {
            // The table's rows that did not verify, to see why.
            std::ifstream in(dir / "fleet.out");
            int shown = 0;
            for (std::string l; std::getline(in, l) && shown < 10;) {
                if (l.rfind("unit", 0) == 0 && l.find("Verified") == std::string::npos &&
                    l.find(": ") == std::string::npos) {
                    std::printf("  %s\n", l.c_str());
                    ++shown;
                }
            }
        }
        // Extra peak memory over the yardstick row, spread over the further units. A yardstick of
        // 20,000 KiB and an 8-unit peak of 27,000 KiB give 7,000 / 7 = 1,000 KiB per unit; a
        // single-unit row shows 0.
        const double perUnit = n > 1 ? (m.peakKiB - one.peakKiB) / static_cast<double>(n - 1) : 0.0;
        std::printf("%5zu %8.2f %10.3f %12.3f %10.1f %13.1f %6d\n", n, m.wallS, m.wallS / one.wallS,
                    m.cpuMs / static_cast<double>(n), m.peakKiB / 1024.0, perUnit, m.status);
    }
    std::printf(
        "x one: wall time against the first row's; KiB/unit more: peak memory beyond the first "
        "row's, per further unit\n");
    // Removes the data file, every CSV, fleet.out and each count's unit images in one call.
    fs::remove_all(dir);
    return failed == 0 ? 0 : 1;
}
