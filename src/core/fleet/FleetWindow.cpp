/*
 * Drives the fleet window's state apart from any widget. Load reads a fleet file without checking
 * its data files. Start re-reads it with the checks the operation needs, asks what it must and
 * builds a FleetRun; RunToEnd runs it, and Finish copies the results out and writes the summary
 * line before dropping the run. Rows and changes read the live run while run_ exists and the kept
 * results once it is gone. Every visible change grows generation_, which changes() places above
 * the run's own counter so a poller watches one growing number.
 */
#include "fleet/FleetWindow.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace vyl::fleet {

namespace {

// The live generation of the rows lies below this bit, the number of loads and runs above.
constexpr int kGenerationShift = 40;

// Keeps only the last path element for messages: "/data/site.csv" gives "site.csv".
std::string fileNameOf(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Tabs and line ends would open new cells or rows where the text is pasted.
std::string cell(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

std::string seconds(double s) {
    std::array<char, 32> buffer{};
    // One decimal: 12.34 gives "12.3"; snprintf cuts anything longer than the buffer rather than
    // writing past it.
    std::snprintf(buffer.data(), buffer.size(), "%.1f", s);
    return buffer.data();
}

// The first reason in the box, every reason in its details.
Message refusal(const std::string& lead, const std::vector<std::string>& errors) {
    // errors.front() needs at least one error; both callers come here only when read.ok() is
    // false, so the list is never empty. With three errors the box shows the first plus "(and 2
    // more)" and the details list all three, one per line; with one error there are no details.
    Message m = fileErrorBox(lead + errors.front());
    if (errors.size() > 1) {
        m.text += "\n(and " + std::to_string(errors.size() - 1) + " more)";
        for (const auto& e : errors) {
            m.details += e + "\n";
        }
    }
    return m;
}

std::string unitsText(std::size_t n) {
    // Singular only for exactly one: 1 gives "1 unit", 0 gives "0 units".
    return std::to_string(n) + (n == 1 ? " unit" : " units");
}

}  // namespace

// Keeps references to the platform's services, so they must outlive this object; the line factory
// is handed to each run Start makes.
FleetWinBehaviour::FleetWinBehaviour(Platform platform, LineFactory lines)
    : prompter_(platform.prompter),
      chooser_(platform.chooser),
      files_(platform.files),
      wall_(platform.wall),
      lines_(std::move(lines)) {}

FleetWinBehaviour::~FleetWinBehaviour() = default;

FileRequest FleetWinBehaviour::FleetFileRequest(const std::string& initialName) {
    // The chooser opens at initialName, which Open passes as the current fleet file.
    FileRequest r;
    r.mode = FileRequest::Mode::Open;
    r.filter = "Fleet files (*.csv)|*.csv|All files (*)|*|";
    r.defaultExtension = "csv";
    r.initialName = initialName;
    return r;
}

bool FleetWinBehaviour::Open() {
    // Refused while run_ exists, that is from a successful Start until Finish.
    if (running()) {
        return false;
    }
    const auto chosen = chooser_.choose(FleetFileRequest(fleetFile_));
    if (!chosen) {
        say("Open cancelled.");
        return false;
    }
    return Load(*chosen);
}

bool FleetWinBehaviour::Load(const std::string& path) {
    // FileCheck::None: opening needs only the names and ports; Start checks the data files when a
    // write or verify is about to use them. A refused file leaves fleetFile_, fleet_ and the old
    // results untouched.
    FleetRead read = ReadFleet(files_, path, FileCheck::None);
    if (!read.ok()) {
        prompter_.show(
            refusal(fileNameOf(path) + " is not a fleet file that can be used:\n", read.errors));
        say(fileNameOf(path) + " was not opened.");
        return false;
    }
    // The previous results and progress belong to another fleet, so both are cleared, and
    // generation_ grows so the poller redraws.
    fleetFile_ = path;
    fleet_ = std::move(read.fleet);
    results_.clear();
    lastStates_.clear();
    ++generation_;
    say(fileNameOf(path) + ": " + unitsText(fleet_.units.size()) + ".");
    return true;
}

bool FleetWinBehaviour::Start(Operation operation) {
    if (running() || fleetFile_.empty()) {
        return false;
    }
    // Only Read leaves the data files unused, so only Read skips their check; the file is read
    // again rather than reusing fleet_, so edits made since Load are seen.
    const bool needsFiles = operation != Operation::Read;
    FleetRead read =
        ReadFleet(files_, fleetFile_, needsFiles ? FileCheck::DataFiles : FileCheck::None);
    const std::string name(OperationName(operation));
    if (!read.ok()) {
        prompter_.show(refusal(fileNameOf(fleetFile_) + ": ", read.errors));
        say(name + " not started: the fleet file was refused.");
        return false;
    }
    RunOptions options;
    options.operation = operation;
    // Every unit runs at once, up to kMaxJobs: 10 units give 10 jobs, 1000 units give 256.
    options.jobs = std::min(read.fleet.units.size(), kMaxJobs);
    // Both write operations replace what the units hold, so they ask first; any answer but Yes
    // ends here with no run made.
    if (operation == Operation::Write || operation == Operation::WriteAndVerify) {
        const Message question = erasingQuestion(
            queryBox("Write each unit's data file to it? The configuration held by the " +
                     unitsText(read.fleet.units.size()) + " of " + fileNameOf(fleetFile_) +
                     " is replaced."));
        if (prompter_.show(question) != Answer::Yes) {
            say(name + " cancelled.");
            return false;
        }
    }
    if (operation == Operation::Read) {
        // Read asks for the folder each NAME.dat goes into, starting at the last folder chosen or
        // else the fleet file's own folder, and remembers the choice for the next read.
        FileRequest r;
        r.mode = FileRequest::Mode::Folder;
        r.initialName = intoFolder_.empty()
                            ? std::filesystem::path(fleetFile_).parent_path().string()
                            : intoFolder_;
        const auto folder = chooser_.choose(r);
        if (!folder) {
            say(name + " cancelled.");
            return false;
        }
        intoFolder_ = *folder;
        options.into = *folder;
    }
    // fleet_ is copied before read.fleet is moved into the run, so the file line and ResultsText
    // show the fleet as re-read for this run.
    fleet_ = read.fleet;
    run_ = std::make_unique<FleetRun>(std::move(read.fleet), options, lines_, files_, wall_);
    // The hook is passed when the run is made; one set after Start reaches only the next run.
    if (hook_) {
        run_->SetOperationHook(hook_);
    }
    lastOperation_ = operation;
    results_.clear();
    lastStates_.clear();
    ++generation_;
    startedMs_ = wall_.unixMs();
    say(name + ": " + unitsText(fleet_.units.size()) + " at once...");
    return true;
}

void FleetWinBehaviour::RunToEnd() {
    if (run_) {
        run_->Run();
    }
}

void FleetWinBehaviour::Cancel() {
    if (run_) {
        run_->Cancel();
    }
}

void FleetWinBehaviour::Finish() {
    if (!run_) {
        return;
    }
    // results() returns a reference into the run, so results and snapshot are copied before run_
    // is reset; from then on running() is false and Rows shows these copies.
    results_ = run_->results();
    lastStates_ = run_->Snapshot();
    const bool cancelled = run_->cancelled();
    run_.reset();
    ++generation_;

    // One counter per ending outcome with its singular and plural word; Waiting has none, so a
    // unit that never ended is not counted.
    struct Count {
        Outcome outcome;
        const char* one;
        const char* many;
        std::size_t n = 0;
    };
    std::array<Count, 7> counts = {{{Outcome::Written, "written", "written"},
                                    {Outcome::Verified, "verified", "verified"},
                                    {Outcome::Differs, "differs", "differ"},
                                    {Outcome::Read, "read", "read"},
                                    {Outcome::Unchanged, "unchanged", "unchanged"},
                                    {Outcome::Failed, "failed", "failed"},
                                    {Outcome::Cancelled, "cancelled", "cancelled"}}};
    for (const auto& r : results_) {
        for (auto& c : counts) {
            if (c.outcome == r.outcome) {
                ++c.n;
            }
        }
    }
    // Clamped at zero should the wall clock step back. Example: a Verify of 4321 ms with 5
    // verified, 1 differing and 2 failed says "Verify ended in 4.3 s: 5 verified, 1 differs, 2
    // failed."; outcomes follow the table's order and zero counts are left out.
    const std::int64_t took = std::max<std::int64_t>(0, wall_.unixMs() - startedMs_);
    std::string line = std::string(OperationName(lastOperation_)) +
                       (cancelled ? " cancelled after " : " ended in ") +
                       seconds(static_cast<double>(took) / 1000.0) + " s:";
    const char* sep = " ";
    for (const auto& c : counts) {
        if (c.n > 0) {
            line += sep + std::to_string(c.n) + " " + (c.n == 1 ? c.one : c.many);
            sep = ", ";
        }
    }
    say(line + ".");
}

std::vector<FleetWinBehaviour::Row> FleetWinBehaviour::Rows() const {
    std::vector<Row> rows;
    // With a run, its own fleet and live snapshot; without, the loaded fleet and the progress the
    // last run left.
    const auto& units = run_ ? run_->fleet().units : fleet_.units;
    const std::vector<UnitState> states = run_ ? run_->Snapshot() : lastStates_;
    rows.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        Row row;
        row.name = units[i].name;
        row.port = units[i].port;
        row.file = units[i].file;
        // states may be shorter, as before any run when lastStates_ is empty; the row then keeps
        // its defaults.
        if (i < states.size()) {
            const UnitState& s = states[i];
            row.percent = s.percent;
            row.outcome = s.outcome;
            row.status = s.status;
            // A unit the run has not reached has no operation yet and shows kWaiting instead of an
            // empty status.
            if (run_ && s.operation.empty() && s.outcome == Outcome::Waiting) {
                row.status = kWaiting;
            }
        }
        // After a run the result overrides the status line with its text; a success shows 100
        // percent, a failure keeps the percent it reached.
        if (!run_ && i < results_.size()) {
            row.outcome = results_[i].outcome;
            row.status = results_[i].text;
            if (results_[i].succeeded()) {
                row.percent = 100;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::uint64_t FleetWinBehaviour::changes() const {
    // The run's counter sits below bit 40 and generation_ above it, so a load, a start or a new
    // status line raises the value even when a new run's counter begins again at zero. Example:
    // generation 3 with 17 run changes gives 3 * 2^40 + 17.
    return (generation_ << kGenerationShift) + (run_ ? run_->changes() : 0);
}

std::string FleetWinBehaviour::ResultsText() const {
    std::string text = "Name\tPort\tFile\tResult\tSeconds\n";
    // Bounded by both vectors since results_ and fleet_ are set at different times; the file
    // column comes from the fleet, the rest from the result.
    for (std::size_t i = 0; i < results_.size() && i < fleet_.units.size(); ++i) {
        const auto& r = results_[i];
        text += cell(r.name) + "\t" + cell(r.port) + "\t" + cell(fleet_.units[i].file) + "\t" +
                cell(r.text) + "\t" + seconds(r.seconds) + "\n";
    }
    return text;
}

std::string FleetWinBehaviour::fileLine() const {
    if (fleetFile_.empty()) {
        return "No fleet file is open: Open... one (a CSV file with the columns name, port and "
               "file).";
    }
    return "Fleet file: " + fleetFile_ + " (" + unitsText(fleet_.units.size()) + ")";
}

Message FleetWinBehaviour::StopRunQuestion() {
    return erasingQuestion(
        queryBox("Cancel the run? Every unit still running ends as its own Cancel would end it."));
}

void FleetWinBehaviour::say(const std::string& text) {
    // Every status line grows generation_, so a poller watching changes() also redraws the line
    // under the table.
    status_ = text;
    ++generation_;
}

}  // namespace vyl::fleet
