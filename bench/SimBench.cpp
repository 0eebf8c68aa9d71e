// What simulated units cost in one vyl-unit-sim process: for N units (1, 32 and 128 unless
// given), the threads, descriptors and memory it holds, its CPU time while every unit is idle,
// and while every unit is verified at once by a vylctl process of its own (ROUNDS times),
// per unit-operation. Run by hand: build/bench/sim_bench [N...].
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "SimProcess.h"
#include "database/CreateData.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using vyl::bench::WallMs;

constexpr int kRounds = 2;
constexpr int kIdleSeconds = 3;

// CPU time (user and system) of the process so far, in ms.
double processCpuMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    // The fields after the command name, which may hold spaces, start past its ')'.
    std::size_t at = stat.rfind(')');
    std::vector<std::string> fields;
    std::string field;
    for (std::size_t i = at + 2; i < stat.size(); ++i) {
        if (stat[i] == ' ') {
            fields.push_back(field);
            field.clear();
        } else {
            field += stat[i];
        }
    }
    // utime and stime are fields 14 and 15 of the line, 12 and 13 after the state's field 3.
    const double ticks = std::stod(fields.at(11)) + std::stod(fields.at(12));
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A value of /proc/PID/status in kB ("VmRSS", "VmHWM") or a count ("Threads").
double statusValue(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1));
        }
    }
    return 0;
}

int descriptors(pid_t pid) {
    int n = 0;
    for ([[maybe_unused]] const auto& e :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        ++n;
    }
    return n;
}

// vylctl verify on every port at once; how many ended in success.
int verifyAll(const fs::path& dir, const std::vector<vyl::test::Simulator::Port>& ports) {
    std::vector<pid_t> children;
    for (const auto& p : ports) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string site = (dir / "site.dat").string();
        std::vector<std::string> args = {VYLCTL_PATH, "verify", site, "--port", p.port};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t child = -1;
        if (posix_spawn(&child, VYLCTL_PATH, &actions, nullptr, argv.data(), environ) == 0) {
            children.push_back(child);
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    int ok = 0;
    for (pid_t c : children) {
        int status = 0;
        ::waitpid(c, &status, 0);
        ok += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 1 : 0;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::size_t> counts;
    for (int i = 1; i < argc; ++i) {
        counts.push_back(static_cast<std::size_t>(std::stoul(argv[i])));
    }
    if (counts.empty()) {
        counts = {1, 32, 128};
    }
    char tmpl[] = "/tmp/vyl-sim-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        return 1;
    }
    const fs::path dir = tmpl;
    {
        vyl::ConfigImage image;
        vyl::CreateData create(image);
        std::ofstream o(dir / "site.dat", std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<std::streamsize>(image.fileBytes().size()));
    }
    std::printf("%5s %7s %5s %9s %9s %12s %10s %12s %9s %7s\n", "units", "threads", "fds",
                "RSS MiB", "KiB/unit", "idle ms/s", "wall s", "CPU ms/op", "peak MiB", "ok");
    double wallOfOne = 0;
    int failed = 0;
    for (const std::size_t n : counts) {
        const fs::path units = dir / ("units" + std::to_string(n));
        vyl::test::Simulator sim(VYL_UNIT_SIM_PATH,
                                 {"--image-dir", units.string(), "--units", std::to_string(n)}, n);
        const pid_t pid = sim.pid();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double rssKiB = statusValue(pid, "VmRSS");
        const double idle0 = processCpuMs(pid);
        std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
        const double idleMsPerS = (processCpuMs(pid) - idle0) / kIdleSeconds;

        const double busy0 = processCpuMs(pid);
        const double t0 = WallMs();
        int ok = 0;
        for (int r = 0; r < kRounds; ++r) {
            ok += verifyAll(dir, sim.ports);
        }
        const double wallS = (WallMs() - t0) / 1000.0 / kRounds;
        const double cpuPerOp = (processCpuMs(pid) - busy0) / static_cast<double>(n * kRounds);
        if (wallOfOne == 0) {
            wallOfOne = wallS;
        }
        failed += static_cast<int>(n * kRounds) - ok;
        std::printf("%5zu %7.0f %5d %9.1f %9.1f %12.3f %10.2f %12.3f %9.1f %4d/%zu\n", n,
                    statusValue(pid, "Threads"), descriptors(pid), rssKiB / 1024.0,
                    rssKiB / static_cast<double>(n), idleMsPerS, wallS, cpuPerOp,
                    statusValue(pid, "VmHWM") / 1024.0, ok, n * kRounds);
    }
    std::printf(
        "wall s: one round of verifies, every unit at once (the first row's is one unit "
        "alone, %.2f s)\n",
        wallOfOne);
    fs::remove_all(dir);
    return failed == 0 ? 0 : 1;
}
