/*
 * Runs "vylctl fleet", which reads a fleet file listing units and then either checks each unit's
 * data file or runs one operation on all units in parallel. A check reuses the check command's own
 * table entry for each file. The other subcommands run through a fleet::FleetRun on a worker
 * thread. Meanwhile the calling thread wakes every kRefresh, passes a Ctrl+C once to run.Cancel,
 * and redraws a Display. After the join it draws a final refresh, the results table and optional
 * JSON, and takes the exit status from fleet::RunStatus. Every refusal happens before any unit is
 * contacted.
 */
#include "cli/FleetCommands.h"

#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <thread>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/Interrupt.h"
#include "cli/ReportCommands.h"
#include "comms/NetworkSerialPort.h"
#include "comms/OperationLog.h"
#include "database/DataFiles.h"
#include "fleet/Fleet.h"
#include "fleet/SerialLines.h"
#include "reports/Warnings.h"
#include "shell/ShowableText.h"

namespace vyl::cli {

namespace {

namespace fs = std::filesystem;

// How often the lines are redrawn and Ctrl+C is looked for.
constexpr auto kRefresh = std::chrono::milliseconds(100);
// The widest the table's name and port columns grow; longer ones are cut.
constexpr std::size_t kNameWidth = 24;
// Also the cap used for the Port column of the final table.
constexpr std::size_t kPortWidth = 32;
// Bounds the status text in each live line.
constexpr std::size_t kStatusWidth = 60;

// Separate from the flag in CommsCommands.cpp. Only the polling loop in RunFleet reads it.
std::atomic<bool> interrupted{false};

void onInterrupt() {
    interrupted.store(true);
}

// Fields left unset keep empty strings and kDefaultJobs, meaning the option was not given.
struct FleetArgs {
    std::string sub;
    std::string fleetFile;
    bool verify = false;
    bool strict = false;
    std::size_t jobs = fleet::kDefaultJobs;
    std::string json;
    std::string into;
};

// --jobs must be a whole decimal from 1 to kMaxUnits. "0", "4x" and a sign are all refused with
// their own message. Every other false return shows only the usage.
bool parse(const Call& call, FleetArgs& f) {
    f.sub = call.args()[0];
    f.fleetFile = call.args()[1];
    f.verify = call.has("--verify");
    f.strict = call.has("--strict");
    f.json = call.value("--json");
    f.into = call.value("--into");
    const std::string& jobs = call.value("--jobs");
    if (!jobs.empty()) {
        std::size_t n = 0;
        const auto [end, ec] = std::from_chars(jobs.data(), jobs.data() + jobs.size(), n);
        if (ec != std::errc() || end != jobs.data() + jobs.size() || n == 0 ||
            n > fleet::kMaxUnits) {
            call.err << "vylctl: --jobs takes a number from 1 to " << fleet::kMaxUnits << "\n";
            return false;
        }
        f.jobs = n;
    }
    // --verify only with write, --strict only with write or check, and --into required for read
    // and refused elsewhere. Check takes neither --json nor --jobs. For example, "read" without
    // --into returns false.
    const bool known = f.sub == "write" || f.sub == "verify" || f.sub == "read" || f.sub == "check";
    // Each option only where it means something.
    return known && (!f.verify || f.sub == "write") &&
           (!f.strict || f.sub == "write" || f.sub == "check") &&
           (f.sub == "read") == !f.into.empty() &&
           (f.sub != "check" || (f.json.empty() && jobs.empty()));
}

std::string cut(std::string_view text, std::size_t width) {
    return comms::CutToWidth(ShowableText(text), width);
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é" counts as 1. Text
// that is already as wide as `width` or wider comes back unchanged, never cut.
std::string padded(std::string text, std::size_t width) {
    // Counted in characters, not bytes: a UTF-8 name lines up too.
    std::size_t chars = 0;
    for (char c : text) {
        chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    if (chars < width) {
        text.append(width - chars, ' ');
    }
    return text;
}

// One decimal place: 12.34 gives "12.3".
std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", s);
    return buf;
}

// One unit's line while the run goes on: name, operation, percent, status.
std::string liveLine(const fleet::Unit& u, const fleet::UnitState& s) {
    // A unit with no operation yet shows "waiting". Otherwise, for example, operation "write" and
    // 42 percent give the name column, "write  ", "42%  " and the status.
    std::string line = padded(cut(u.name, kNameWidth), kNameWidth) + " ";
    if (s.operation.empty()) {
        return line + "waiting";
    }
    line += padded(s.operation, 7) + " ";
    line += padded(std::to_string(s.percent) + "%", 5) + " ";
    return line + cut(s.status, kStatusWidth);
}

// Falls back to 24 when the ioctl fails (stdout is not a terminal) or reports zero rows.
int terminalRows() {
    winsize w{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0 && w.ws_row > 0) {
        return w.ws_row;
    }
    return 24;
}

// A unit needs a descriptor for its line: room for every unit that runs at once.
void allowDescriptors(std::size_t running) {
    // Raises only the soft limit, never above the hard one, and ignores any failure. For example,
    // 100 running units want 264; a soft limit of 256 becomes 264 when the hard limit allows.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return;
    }
    const rlim_t wanted = static_cast<rlim_t>(running) * 2 + 64;
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Shows the run as it goes: on a terminal one line per unit redrawn in place (or, for more
// units than the terminal has rows, a count redrawn in place and a line per unit as it
// ends); otherwise a line per unit as it ends.
class Display {
  public:
    Display(const fleet::FleetRun& run, std::ostream& out, bool terminal)
        : run_(run), out_(out), ended_(run.fleet().units.size(), false) {
        const std::size_t units = run.fleet().units.size();
        // Every unit line plus one row must fit. With 24 rows, 22 units are drawn in place, while
        // 23 units switch to the count.
        inPlace_ = terminal && units + 1 < static_cast<std::size_t>(terminalRows());
        counting_ = terminal && !inPlace_;
    }

    // Skips the redraw when the run's change counter has not moved, except on the last call.
    void refresh(bool last) {
        const std::uint64_t changes = run_.changes();
        if (changes == seen_ && !last) {
            return;
        }
        seen_ = changes;
        const auto states = run_.Snapshot();
        const auto& units = run_.fleet().units;
        if (inPlace_) {
            if (drawn_ > 0) {
                // ESC[nA moves the cursor up over the lines drawn last time, and ESC[2K clears
                // each line before it is rewritten.
                out_ << "\x1b[" << drawn_ << "A";
            }
            for (std::size_t i = 0; i < units.size(); ++i) {
                out_ << "\r\x1b[2K" << liveLine(units[i], states[i]) << "\n";
            }
            drawn_ = units.size();
            out_ << std::flush;
            return;
        }
        // A unit counts as done once its outcome leaves Waiting, and as running when it has an
        // operation but no outcome. `ended_` makes each finished unit print exactly once.
        std::size_t running = 0;
        std::size_t done = 0;
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (states[i].outcome != fleet::Outcome::Waiting) {
                ++done;
                if (!ended_[i]) {
                    ended_[i] = true;
                    out_ << (counting_ ? "\r\x1b[2K" : "") << ShowableText(units[i].name) << ": "
                         << ShowableText(states[i].status) << "\n";
                }
            } else if (!states[i].operation.empty()) {
                ++running;
            }
        }
        if (counting_ && !last) {
            out_ << "\r\x1b[2K" << done << " of " << units.size() << " ended, " << running
                 << " running";
        } else if (counting_) {
            // On the last call the count line is cleared, leaving only the finished-unit lines.
            out_ << "\r\x1b[2K";
        }
        out_ << std::flush;
    }

  private:
    const fleet::FleetRun& run_;
    std::ostream& out_;
    std::vector<bool> ended_;
    bool inPlace_ = false;
    bool counting_ = false;
    std::size_t drawn_ = 0;
    // All ones, so the first refresh draws whatever the counter says.
    std::uint64_t seen_ = ~std::uint64_t{0};
};

void printTable(const std::vector<fleet::UnitResult>& results, std::ostream& out) {
    // At least 4 wide to fit the "Name" and "Port" headers, and at most the column caps.
    std::size_t nameWidth = 4;
    std::size_t portWidth = 4;
    for (const auto& r : results) {
        nameWidth = std::max(nameWidth, std::min(kNameWidth, cut(r.name, kNameWidth).size()));
        portWidth = std::max(portWidth, std::min(kPortWidth, cut(r.port, kPortWidth).size()));
    }
    out << padded("Name", nameWidth) << "  " << padded("Port", portWidth) << "  "
        << padded("Seconds", 7) << "  Result\n";
    for (const auto& r : results) {
        std::string secs = seconds(r.seconds);
        // Right-aligns the seconds to 7 places: "3.2" gets four spaces in front.
        secs.insert(0, secs.size() < 7 ? 7 - secs.size() : 0, ' ');
        out << padded(cut(r.name, nameWidth), nameWidth) << "  "
            << padded(cut(r.port, portWidth), portWidth) << "  " << secs << "  "
            << ShowableText(r.text) << "\n";
    }
}

// Each unit's file goes through a fresh Call on the check entry, so the same parsing applies as
// for "vylctl check FILE --strict". Any kFailure makes the status kFailure, whatever came before.
// kWarningsFound is kept only with --strict and only while no failure has been seen. Without
// --strict, warnings alone return kSuccess.
int check(const fleet::Fleet& fl, bool strict, std::ostream& out, std::ostream& err) {
    const auto table = CommandTable();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [](const Command& c) { return c.name == "check"; });
    int status = kSuccess;
    for (const auto& u : fl.units) {
        out << "=== " << ShowableText(u.name) << " (" << ShowableText(u.file) << ") ===\n";
        // The file's own check, as "vylctl check FILE --strict" runs it.
        const std::string path = u.path.starts_with('-') ? "./" + u.path : u.path;
        const std::vector<std::string> words = {path, "--strict"};
        Call call(*entry, out, err);
        const int s = call.parse(words) ? RunCheck(call) : kFailure;
        if (s == kFailure) {
            status = kFailure;
        } else if (s == kWarningsFound && strict && status == kSuccess) {
            status = kWarningsFound;
        }
    }
    return status;
}

// write --strict: a unit whose file has a warning keeps the whole fleet from starting.
bool anyWarnings(const fleet::Fleet& fl, std::ostream& err) {
    DiskFileStore files;
    bool any = false;
    // Every unit is checked, so all files with warnings are listed before the write is refused.
    for (const auto& u : fl.units) {
        ConfigImage image;
        if (!ReadDataFile(files, u.path, image).empty()) {
            continue;  // refused with the fleet file already
        }
        if (const auto n = reports::WarningLines(image).size(); n > 0) {
            err << "vylctl: " << u.name << " (" << u.file << "): " << n
                << (n == 1 ? " warning" : " warnings") << "\n";
            any = true;
        }
    }
    if (any) {
        err << "vylctl: fleet write --strict: nothing was sent; see vylctl fleet check\n";
    }
    return any;
}

}  // namespace

int RunFleet(const Call& call) {
    std::ostream& out = call.out;
    std::ostream& err = call.err;
    // The same test as the unit commands use: live lines only on the process's own stdout when it
    // is a terminal.
    const bool terminal = &out == &std::cout && ::isatty(STDOUT_FILENO) != 0;
    FleetArgs f;
    if (!parse(call, f)) {
        return call.usageError();
    }
    const bool needsFiles = f.sub != "read";
    DiskFileStore files;
    const fleet::FleetRead read = fleet::ReadFleet(
        files, f.fleetFile, needsFiles ? fleet::FileCheck::DataFiles : fleet::FileCheck::None);
    if (!read.ok()) {
        for (const auto& e : read.errors) {
            err << "vylctl: " << f.fleetFile << ": " << e << "\n";
        }
        err << "vylctl: " << f.fleetFile << ": refused; nothing was sent\n";
        return kUsage;
    }
    if (f.sub == "check") {
        return check(read.fleet, f.strict, out, err);
    }
    if (f.sub == "write" && f.strict && anyWarnings(read.fleet, err)) {
        return kUsage;
    }
    if (f.sub == "read") {
        std::error_code ec;
        // Accepted when it is a folder, or when nothing is there and a folder can be made. An
        // existing file or link of that name is refused.
        if (!fs::is_directory(f.into, ec) &&
            (fs::exists(f.into, ec) || !files.makeFolder(f.into))) {
            err << "vylctl: " << f.into << ": not a folder a configuration can be kept in\n";
            return kUsage;
        }
    }

    fleet::RunOptions options;
    options.operation = f.sub == "read"     ? fleet::Operation::Read
                        : f.sub == "verify" ? fleet::Operation::Verify
                        : f.verify          ? fleet::Operation::WriteAndVerify
                                            : fleet::Operation::Write;
    options.jobs = f.jobs;
    options.into = f.into;
    // Descriptors for no more units than can run at once. For example, with jobs 8 and 3 units,
    // room is made for 3.
    allowDescriptors(std::min(options.jobs, read.fleet.units.size()));
    fleet::FleetRun run(read.fleet, options, fleet::SerialLines(), files);
    // A store of its own: the units' threads share `files` through the run.
    DiskFileStore logFiles;
    comms::OperationLog log(logFiles, SystemWallClock::instance());
    run.SetOperationHook([&](const comms::OperationRecord& r) {
        if (auto warning = log.Append(r)) {
            err << "vylctl: " << *warning << "\n";
        }
    });

    // Cleared so that a Ctrl+C from an earlier run in this process does not cancel this one at
    // once.
    interrupted.store(false);
    Display display(run, out, terminal);
    {
        // The guard covers only the run and the join; it is removed before the results are
        // printed.
        InterruptGuard guard(onInterrupt);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            run.Run();
            done.store(true);
        });
        bool told = false;
        while (!done.load()) {
            std::this_thread::sleep_for(kRefresh);
            // Cancel is called once, however often Ctrl+C is pressed.
            if (interrupted.load() && !told) {
                told = true;
                run.Cancel();
            }
            display.refresh(false);
        }
        worker.join();
    }
    // The last refresh draws even when nothing changed, and clears the count line.
    display.refresh(true);
    if (run.cancelled()) {
        out << "Cancelled: every unit was asked to stop.\n";
    }
    out << "\n";
    printTable(run.results(), out);

    // Taken before the JSON is written. Only a failure to write the JSON file replaces it with
    // kFailure. "--json -" appends the JSON to out after the table.
    const int status = fleet::RunStatus(run.results());
    if (!f.json.empty()) {
        const std::string json = fleet::ResultsJson(options.operation, run.results());
        if (f.json == kStandardOutput) {
            out << json;
        } else if (!WriteOutputFile(f.json, json, f.fleetFile, err)) {
            return kFailure;
        }
    }
    return status;
}

}  // namespace vyl::cli
