// vyl-unit-sim: simulated VYL units on pseudo-terminals or TCP ports.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/FileStore.h"
#include "sim/HostedUnit.h"
#include "sim/Server.h"
#include "sim/SimOptions.h"

namespace {

std::mutex sayMutex;

// One whole line on stderr, from any unit's thread.
void say(const std::string& text) {
    const std::string line = "vyl-unit-sim: " + text + "\n";
    std::lock_guard lock(sayMutex);
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) {
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

int usage(const std::string& why) {
    std::cerr << "vyl-unit-sim: " << why << "\n" << vyl::sim::HelpText();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = vyl::sim::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.plan) {
        return usage(parsed.error);
    }
    const vyl::sim::SimPlan& plan = *parsed.plan;
    if (plan.help) {
        std::cout << vyl::sim::HelpText();
        return 0;
    }
    if (plan.version) {
        std::cout << "vyl-unit-sim " << VYL_VERSION << "\n";
        return 0;
    }

    // Interrupts are taken by sigwait once the units are served, and looked for between
    // units while they are set up (a thousand files take seconds to write), so that one
    // never cuts a file short; the units' threads inherit the mask.
    sigset_t stopSignals;
    ::sigemptyset(&stopSignals);
    ::sigaddset(&stopSignals, SIGINT);
    ::sigaddset(&stopSignals, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const auto interrupted = [] {
        sigset_t pending;
        ::sigpending(&pending);
        return ::sigismember(&pending, SIGINT) == 1 || ::sigismember(&pending, SIGTERM) == 1;
    };
    ::signal(SIGPIPE, SIG_IGN);
    // A file size limit fails the write of an image or voices instead of ending the units.
    ::signal(SIGXFSZ, SIG_IGN);

    if (!plan.imageDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directory(plan.imageDir, ec);
        if (!std::filesystem::is_directory(plan.imageDir, ec)) {
            say(plan.imageDir + ": not a folder and cannot be made one");
            return 1;
        }
        // Two descriptors a terminal, or a listening socket and a client, per unit.
        if (!vyl::sim::RaiseDescriptorLimit(2 * plan.units.size() + 16)) {
            say("too many units for the open file limit (ulimit -n)");
            return 1;
        }
    }
    // The units keep what they are sent in these files: a name they cannot be written under
    // is said now, not after a transfer the unit has already acknowledged.
    std::vector<std::unique_ptr<vyl::sim::HostedUnit>> units;
    for (const auto& u : plan.units) {
        if (interrupted()) {
            return 0;
        }
        if (std::string error = vyl::sim::CheckUnitPaths(u); !error.empty()) {
            say(error);
            return 1;
        }
        units.push_back(
            std::make_unique<vyl::sim::HostedUnit>(u, std::make_unique<vyl::DiskFileStore>(), say));
        if (std::string error = units.back()->load(); !error.empty()) {
            say(error);
            return 1;
        }
    }

    vyl::sim::Server server(say);
    std::string lines;
    for (auto& unit : units) {
        if (interrupted()) {
            return 0;
        }
        std::string error;
        const auto path = server.add(*unit, error);
        if (!path) {
            say(unit->prefix() + error);
            return 1;
        }
        lines +=
            "PORT " + (unit->plan().name.empty() ? "" : unit->plan().name + " ") + *path + "\n";
    }
    if (std::string error; !server.start(error)) {
        say(error);
        return 1;
    }
    // Printed once every unit is served, so that a reader may use each path it reads.
    std::cout << lines << std::flush;

    int signal = 0;
    while (::sigwait(&stopSignals, &signal) != 0) {
    }
    server.stop();
    return 0;
}
