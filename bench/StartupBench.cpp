// Start-up of vyl against a bare Qt main window: the time from the process start (just before
// fork) to the first paint of the main window, and the peak resident memory, as the median of
// alternating runs. Prints both and their ratios. Runs offscreen unless QT_QPA_PLATFORM is set.
// `startup_bench [RUNS]` (default 15); vyl starts in a scratch folder holding VYL.cfg and a
// VYL.dat, as on a technician's laptop.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/CreateData.h"

namespace {

struct Run {
    double ms = 0;
    long peakKb = 0;
};

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Starts the probe, reads the time of its first paint from its output, waits for it to end.
bool runOnce(const std::string& program, const std::string& folder, Run& run) {
    int out[2];
    if (pipe(out) != 0) {
        return false;
    }
    const long long start = nowNs();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[256];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly\n", program.c_str());
        return false;
    }
    const auto at = text.find("painted ");
    if (at == std::string::npos) {
        std::fprintf(stderr, "%s did not report its paint\n", program.c_str());
        return false;
    }
    run.ms = static_cast<double>(std::stoll(text.substr(at + 8)) - start) / 1e6;
    run.peakKb = usage.ru_maxrss;
    return true;
}

template <typename T>
T median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string vyl = (self / "vyl_startup_probe").string();
    const std::string bare = (self / "bare_startup_probe").string();

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vyl-startup-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        vyl::ConfigImage image;
        vyl::CreateData create(image);
        std::ofstream(folder / "VYL.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.fileBytes().data()),
                   static_cast<std::streamsize>(image.fileBytes().size()));
        std::ofstream(folder / "VYL.cfg", std::ios::binary)
            .write("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16);
    }

    std::vector<double> vylMs, bareMs;
    std::vector<long> vylKb, bareKb;
    // One of each first, not counted: the libraries come into the page cache.
    Run warm;
    if (!runOnce(vyl, folder.string(), warm) || !runOnce(bare, folder.string(), warm)) {
        return 1;
    }
    for (int i = 0; i < runs; ++i) {
        Run a, b;
        if (!runOnce(vyl, folder.string(), a) || !runOnce(bare, folder.string(), b)) {
            return 1;
        }
        vylMs.push_back(a.ms);
        vylKb.push_back(a.peakKb);
        bareMs.push_back(b.ms);
        bareKb.push_back(b.peakKb);
    }
    std::filesystem::remove_all(folder);

    const double tv = median(vylMs), tb = median(bareMs);
    const long mv = median(vylKb), mb = median(bareKb);
    std::printf("start-up to first paint, median of %d runs (%s platform)\n", runs,
                std::getenv("QT_QPA_PLATFORM"));
    std::printf("  vyl          %8.1f ms  %7ld KiB peak RSS\n", tv, mv);
    std::printf("  bare window  %8.1f ms  %7ld KiB peak RSS\n", tb, mb);
    std::printf("  ratio        %8.2f x   %7.2f x   (goal: at most 1.2 x each)\n", tv / tb,
                static_cast<double>(mv) / static_cast<double>(mb));
    return 0;
}
