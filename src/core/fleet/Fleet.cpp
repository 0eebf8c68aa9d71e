/*
 * Reads a fleet file, a CSV table with name, port and file columns, into a list of units, and runs
 * one operation (write, write and verify, verify or read) on every unit across worker threads.
 * ParseFleet collects every error with its line number and hands back either the whole fleet or no
 * units at all. FleetRun wraps the file store in SharedFiles so threads use it one call at a time,
 * and gives each unit a UnitProgress that publishes its row into the run's shared state. It also
 * gives each unit a Slot through which Cancel reaches the operation in flight. Each unit's outcome
 * ends in a UnitResult, which RunStatus and ResultsJson sum up.
 */
#include "fleet/Fleet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "comms/NetworkAddress.h"
#include "comms/Texts.h"
#include "comms/UnitOperations.h"
#include "compare/CompareJson.h"
#include "database/DataFiles.h"
#include "database/PreviousVersions.h"
#include "points/Csv.h"

namespace vyl::fleet {

namespace {

namespace fs = std::filesystem;

// Strips spaces and tabs only, at both ends; an empty or all-blank text gives an empty string
// because find_first_not_of returns npos. Example: "  ab\t" gives "ab".
std::string trimmed(std::string_view text) {
    const auto b = text.find_first_not_of(" \t");
    const auto e = text.find_last_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
}

// Each char goes to tolower as unsigned char, so bytes above 0x7F are never passed as negative
// values.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string inQuotes(std::string_view text) {
    return "\"" + points::Printable(text) + "\"";
}

std::string lineError(std::size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

// What makes two port names the same line: a network port's server, or the device a path
// leads to (a /dev/serial/by-id name and the ttyUSB it links to are one line).
std::string lineIdentity(const std::string& port) {
    // The host is lowercased, so "Host:4000" and "host:4000" count as one line.
    if (auto address = comms::ParseNetworkAddress(port)) {
        return "net:" + lower(address->host) + ":" + std::to_string(address->port);
    }
    std::error_code ec;
    // weakly_canonical resolves the links on the part of the path that exists; when it fails, the
    // name as written is the key, and two spellings of one device are then not matched.
    const fs::path canonical = fs::weakly_canonical(fs::path(port), ec);
    return "dev:" + (ec ? port : canonical.string());
}

// A relative name is taken from the fleet file's folder; an absolute name, or an empty folder,
// leaves it as written. Example: folder "units" and name "a.dat" give "units/a.dat".
std::string joined(const std::string& folder, const std::string& name) {
    const fs::path p(name);
    if (p.is_absolute() || folder.empty()) {
        return name;
    }
    return (fs::path(folder) / p).string();
}

}  // namespace

bool CanBeFileName(std::string_view name) {
    // Room for ".dat" within the 255 bytes a file name may have.
    constexpr std::size_t kMaxNameBytes = 251;
    if (name.empty() || name.size() > kMaxNameBytes || name == "." || name == "..") {
        return false;
    }
    if (name.front() == ' ' || name.back() == ' ' || name.back() == '.') {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
               c == '"' || c == '<' || c == '>' || c == '|';
    });
}

// The first record that is neither blank nor a comment is the header; its headings are trimmed and
// matched in any case, and other columns are ignored. Every data line is checked in full before
// the outcome is decided.
FleetRead ParseFleet(std::string_view text, const std::string& folder, FileStore& files,
                     FileCheck check) {
    FleetRead result;
    points::CsvLimits limits;
    limits.maxBytes = kMaxFleetBytes;
    limits.tooLargeNote = "a fleet file of 4,096 units with notes is far smaller";
    // The header and comment lines beside the units.
    limits.maxRecords = 2 * kMaxUnits + 1;
    limits.maxFieldBytes = 4096;
    limits.maxFields = 256;
    // A CSV that cannot be read ends the parse with that one error.
    points::CsvRead csv = points::ReadCsv(text, limits);
    if (!csv.error.empty()) {
        result.errors.push_back(csv.error);
        return result;
    }
    const auto& records = csv.table.records;
    const auto& lines = csv.table.lines;
    // A record is skipped when every cell trims to nothing, or when its first cell starts with '#'
    // as written, so " #note" is not a comment.
    const auto skipped = [](const std::vector<std::string>& r) {
        const bool blank = std::all_of(r.begin(), r.end(),
                                       [](const std::string& c) { return trimmed(c).empty(); });
        return blank || (!r.empty() && r[0].starts_with('#'));
    };

    std::size_t i = 0;
    while (i < records.size() && skipped(records[i])) {
        ++i;
    }
    if (i == records.size()) {
        result.errors.push_back("the fleet file holds no header line (name, port, file)");
        return result;
    }
    // lines gives each record's line in the file; every message names it.
    const std::size_t headerLine = lines[i];
    std::map<std::string, std::size_t> column;
    for (std::size_t c = 0; c < records[i].size(); ++c) {
        const std::string heading = lower(trimmed(records[i][c]));
        if (heading == kNameColumn || heading == kPortColumn || heading == kFileColumn) {
            // A repeated heading is reported and the first column of that name is kept, since
            // emplace does not overwrite.
            if (!column.emplace(heading, c).second) {
                result.errors.push_back(
                    lineError(headerLine, "two " + inQuotes(heading) + " columns"));
            }
        }
    }
    for (std::string_view needed : {kNameColumn, kPortColumn, kFileColumn}) {
        if (column.count(std::string(needed)) == 0) {
            result.errors.push_back(
                lineError(headerLine, "no " + inQuotes(needed) + " column in the header"));
        }
    }
    // Header errors stop the parse here, so cell below never looks up a column that is absent,
    // where column.at would throw.
    if (!result.errors.empty()) {
        return result;
    }
    // A row shorter than the header reads its missing cells as empty.
    const auto cell = [&](const std::vector<std::string>& r, std::string_view name) {
        const std::size_t c = column.at(std::string(name));
        return c < r.size() ? trimmed(r[c]) : std::string();
    };

    // Where each name (in any case, as a folder may not tell them apart) and line were first.
    std::map<std::string, std::size_t> names;
    std::map<std::string, std::size_t> ports;
    // The data lines start with the record after the header.
    for (++i; i < records.size(); ++i) {
        if (skipped(records[i])) {
            continue;
        }
        const std::size_t line = lines[i];
        // Once kMaxUnits units are held, the next unit line is reported and the lines after it are
        // not read.
        if (result.fleet.units.size() == kMaxUnits) {
            result.errors.push_back(lineError(
                line, "more than " + std::to_string(kMaxUnits) + " units in one fleet file"));
            break;
        }
        Unit u;
        u.line = line;
        u.name = cell(records[i], kNameColumn);
        u.port = cell(records[i], kPortColumn);
        u.file = cell(records[i], kFileColumn);
        u.path = u.file.empty() ? std::string() : joined(folder, u.file);
        std::vector<std::string> wrong;
        // The name checks are chained, so one name gives at most one message; a name that cannot
        // be a file name is not recorded for the repeat check.
        if (u.name.empty()) {
            wrong.push_back("the name is empty");
        } else if (!CanBeFileName(u.name)) {
            wrong.push_back("the name " + inQuotes(u.name) + " cannot be a file name");
        } else if (auto [at, fresh] = names.emplace(lower(u.name), line); !fresh) {
            wrong.push_back("the name " + inQuotes(u.name) + " is repeated (first on line " +
                            std::to_string(at->second) + ")");
        }
        if (u.port.empty()) {
            wrong.push_back("the port is empty");
        } else if (auto [at, fresh] = ports.emplace(lineIdentity(u.port), line); !fresh) {
            wrong.push_back("the port " + inQuotes(u.port) + " is repeated (first on line " +
                            std::to_string(at->second) +
                            "): two operations on one line would garble both");
        }
        // The data file is opened only when the caller asks for it; otherwise a unit with no file
        // passes, with an empty path.
        if (check == FileCheck::DataFiles) {
            ConfigImage image;
            if (u.file.empty()) {
                wrong.push_back("no data file is named");
            } else if (auto error = ReadDataFile(files, u.path, image); !error.empty()) {
                wrong.push_back(points::Printable(u.file, 80) + ": " + trimmed(error));
            }
        }
        for (const auto& w : wrong) {
            result.errors.push_back(lineError(line, w));
        }
        // A unit is kept even when it has errors, so it still counts toward the kMaxUnits limit.
        result.fleet.units.push_back(std::move(u));
    }
    // "Names no units" is reported only when nothing else was wrong.
    if (result.errors.empty() && result.fleet.units.empty()) {
        result.errors.push_back(lineError(headerLine, "the fleet file names no units"));
    }
    // Any error drops every unit, so a caller never runs part of a faulty fleet.
    if (!result.errors.empty()) {
        result.fleet.units.clear();
    }
    return result;
}

// One byte past the limit is read, so a file over kMaxFleetBytes reaches ParseFleet longer than
// limits.maxBytes. Data file names are taken from the fleet file's folder.
FleetRead ReadFleet(FileStore& files, const std::string& fleetFile, FileCheck check) {
    auto bytes = files.read(fleetFile, kMaxFleetBytes + 1);
    if (!bytes) {
        FleetRead r;
        r.errors.push_back(trimmed(kCannotOpenFile) + " - " + files.lastError());
        return r;
    }
    const fs::path parent = fs::path(fleetFile).parent_path();
    return ParseFleet(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      parent.string(), files, check);
}

// Example: 1 gives "Differs: 1 difference" and 3 gives "Differs: 3 differences".
std::string DiffersText(std::size_t differences) {
    return "Differs: " + std::to_string(differences) +
           (differences == 1 ? " difference" : " differences");
}

std::string_view OperationName(Operation operation) {
    switch (operation) {
        case Operation::Write:
            return "Write";
        case Operation::WriteAndVerify:
            return "Write and verify";
        case Operation::Verify:
            return "Verify";
        case Operation::Read:
            return "Read";
    }
    return "";
}

// Returns 0 when every unit succeeded, 3 when some differ and all the others succeeded, and 1 as
// soon as any other unit did not succeed. Differs is tested before succeeded(), so [Differs,
// Failed] gives 1.
int RunStatus(const std::vector<UnitResult>& results) {
    bool differs = false;
    for (const auto& r : results) {
        if (r.outcome == Outcome::Differs) {
            differs = true;
        } else if (!r.succeeded()) {
            return 1;
        }
    }
    return differs ? 3 : 0;
}

namespace {

std::string_view outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Waiting:
            return "waiting";
        case Outcome::Written:
            return "written";
        case Outcome::Verified:
            return "verified";
        case Outcome::Differs:
            return "differs";
        case Outcome::Read:
            return "read";
        case Outcome::Unchanged:
            return "unchanged";
        case Outcome::Failed:
            return "failed";
        case Outcome::Cancelled:
            return "cancelled";
    }
    return "";
}

}  // namespace

// ordered_json keeps the keys in the order written. The operation is the lowercased name, such as
// "write and verify", and status is RunStatus of the same results.
std::string ResultsJson(Operation operation, const std::vector<UnitResult>& results) {
    using Json = nlohmann::ordered_json;
    Json units = Json::array();
    for (const auto& r : results) {
        // Seconds are cut to one decimal, not rounded: 2.37 becomes 23.7, then 23, then 2.3.
        Json u = {{"name", r.name},
                  {"port", r.port},
                  {"result", r.text},
                  {"outcome", outcomeName(r.outcome)},
                  {"seconds", static_cast<double>(static_cast<std::int64_t>(r.seconds * 10)) / 10}};
        if (r.outcome == Outcome::Differs) {
            // The differences are put in as JSON, parsed from the text that DifferencesJson
            // returns.
            u["differences"] = Json::parse(compare::DifferencesJson(r.differences));
        }
        units.push_back(std::move(u));
    }
    Json all = {{"operation", lower(std::string(OperationName(operation)))},
                {"status", RunStatus(results)},
                {"units", std::move(units)}};
    // Names and texts come from files and units and may hold any byte.
    return all.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Every unit's thread uses the one file store, one call at a time.
class FleetRun::SharedFiles : public FileStore {
  public:
    // Forwards every call to the wrapped store while holding the one mutex.
    explicit SharedFiles(FileStore& to) : to_(to) {}
    std::optional<std::vector<std::uint8_t>> read(const std::string& n, std::size_t max) override {
        std::lock_guard lock(m_);
        return to_.read(n, max);
    }
    bool write(const std::string& n, std::span<const std::uint8_t> b) override {
        std::lock_guard lock(m_);
        return to_.write(n, b);
    }
    bool writeCopy(const std::string& n, std::span<const std::uint8_t> b,
                   const std::string& modeOf) override {
        std::lock_guard lock(m_);
        return to_.writeCopy(n, b, modeOf);
    }
    bool append(const std::string& n, std::span<const std::uint8_t> b) override {
        std::lock_guard lock(m_);
        return to_.append(n, b);
    }
    bool appendLine(const std::string& n, std::span<const std::uint8_t> b) override {
        std::lock_guard lock(m_);
        return to_.appendLine(n, b);
    }
    bool remove(const std::string& n) override {
        std::lock_guard lock(m_);
        return to_.remove(n);
    }
    bool replaceable(const std::string& n) override {
        std::lock_guard lock(m_);
        return to_.replaceable(n);
    }
    std::unique_ptr<WorkFile> createWorkFile(std::string_view p, std::string_view e) override {
        std::lock_guard lock(m_);
        return to_.createWorkFile(p, e);
    }
    bool exists(const std::string& n) override {
        std::lock_guard lock(m_);
        return to_.exists(n);
    }
    bool makeFolder(const std::string& n) override {
        std::lock_guard lock(m_);
        return to_.makeFolder(n);
    }
    std::vector<std::string> list(const std::string& f) override {
        std::lock_guard lock(m_);
        return to_.list(f);
    }
    std::string cannotWrite(const std::string& n) override {
        std::lock_guard lock(m_);
        return to_.cannotWrite(n);
    }
    std::string fullName(const std::string& n) const override {
        std::lock_guard lock(m_);
        return to_.fullName(n);
    }
    // The store's last failure; another unit's call may have come in between, so a caller
    // that needs its own reason makes the call and asks within alone().
    std::string lastError() const override {
        std::lock_guard lock(m_);
        return to_.lastError();
    }

    // Runs f with the store to itself: a sequence of calls and the reason of its failure.
    template <class F>
    auto alone(F&& f) {
        std::lock_guard lock(m_);
        return f();
    }

  private:
    FileStore& to_;
    // Recursive, so a function run inside alone can call this wrapper's own methods while the lock
    // is already held, instead of locking itself out.
    mutable std::recursive_mutex m_;
};

// One unit's progress dialogs as a row: the operation, the gauge and the last line.
class FleetRun::UnitProgress : public comms::Progress {
  public:
    // Publishes at once, so the row shows its operation before any dialog opens.
    UnitProgress(FleetRun& run, std::size_t index, std::string operation)
        : run_(run), index_(index) {
        state_.operation = std::move(operation);
        publish();
    }
    // Restarts the gauge at 0, as when write and verify moves on to its verify step.
    void setOperation(std::string operation) {
        state_.operation = std::move(operation);
        state_.percent = 0;
        publish();
    }
    // Every new dialog restarts the gauge, whatever its kind.
    void openDialog(comms::ProgressDialog) override {
        state_.percent = 0;
        publish();
    }
    void closeDialog() override {}
    void setActivity(const std::string& t) override { line(t); }
    // A status ending in the Complete text is not shown; the previous line stays until runUnit
    // writes the final text.
    void setStatus(const std::string& t) override {
        if (!t.ends_with(comms::text::Complete)) {
            line(t);
        }
    }
    // Out-of-range values are clamped; an unchanged percent publishes nothing, so the change
    // counter is not bumped.
    void setGauge(int percent) override {
        percent = std::clamp(percent, 0, 100);
        if (percent != state_.percent) {
            state_.percent = percent;
            publish();
        }
    }
    void setTotal(const std::string&) override {}
    void setProgramStatus(const std::string& t) override { line(t); }
    // The last line shown, for a failure that ends without words of its own.
    const std::string& lastLine() const { return state_.status; }

  private:
    // Empty text and the line already shown are ignored.
    void line(const std::string& t) {
        if (!t.empty() && t != state_.status) {
            state_.status = t;
            publish();
        }
    }
    // Copies the whole row into the run's state under the run's lock.
    void publish() { run_.setState(index_, state_); }

    FleetRun& run_;
    std::size_t index_;
    UnitState state_;
};

// The mutex guards ops, which points at operate's own UnitOperations only while it lives, so
// Cancel never reaches one that is gone.
struct FleetRun::Slot {
    std::mutex m;
    comms::UnitOperations* ops = nullptr;
};

// Rows and results are sized to the units, and each result already holds its unit's name and port.
// Each Slot sits behind its own pointer, which keeps its mutex at one address as the vector grows.
FleetRun::FleetRun(Fleet fleet, RunOptions options, LineFactory lines, FileStore& files,
                   const WallClock& wall)
    : fleet_(std::move(fleet)),
      options_(std::move(options)),
      lines_(std::move(lines)),
      files_(std::make_unique<SharedFiles>(files)),
      wall_(wall),
      states_(fleet_.units.size()),
      results_(fleet_.units.size()) {
    for (std::size_t i = 0; i < fleet_.units.size(); ++i) {
        slots_.push_back(std::make_unique<Slot>());
        results_[i].name = fleet_.units[i].name;
        results_[i].port = fleet_.units[i].port;
    }
}

FleetRun::~FleetRun() = default;

// The counter is raised after the row is stored, so a reader that sees the new count finds the new
// row.
void FleetRun::setState(std::size_t index, const UnitState& state) {
    {
        std::lock_guard lock(stateMutex_);
        states_[index] = state;
    }
    changes_.fetch_add(1);
}

std::vector<UnitState> FleetRun::Snapshot() const {
    std::lock_guard lock(stateMutex_);
    return states_;
}

// The flag is set first, so units not yet begun end as Cancelled. A unit whose operations are made
// after this loop sees the flag in operate and cancels itself.
void FleetRun::Cancel() {
    cancelled_.store(true);
    for (auto& slot : slots_) {
        std::lock_guard lock(slot->m);
        if (slot->ops != nullptr) {
            slot->ops->Cancel();
        }
    }
}

void FleetRun::log(comms::OperationRecord record) {
    if (hook_) {
        hook_(record);
    }
}

// A jobs value of 0 counts as 1, and there are never more threads than units: jobs 8 with 3 units
// makes 3 threads. Each thread takes the next index from next_ with fetch_add, so every unit runs
// once; Run returns when all threads have ended.
void FleetRun::Run() {
    next_.store(0);
    const std::size_t count = fleet_.units.size();
    const std::size_t workers = std::min(std::max<std::size_t>(options_.jobs, 1), count);
    auto work = [this, count] {
        for (std::size_t i = next_.fetch_add(1); i < count; i = next_.fetch_add(1)) {
            runUnit(i);
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (std::size_t w = 0; w < workers; ++w) {
        threads.emplace_back(work);
    }
    for (auto& t : threads) {
        t.join();
    }
}

// The final row starts from the unit's last published row and takes the result's outcome and text;
// a success shows 100%. Only the thread that drew this index writes results_[index].
void FleetRun::runUnit(std::size_t index) {
    UnitResult result;
    if (cancelled_.load()) {
        result.outcome = Outcome::Cancelled;
        result.text = std::string(kNotStarted);
    } else {
        result = operate(index, *slots_[index]);
    }
    result.name = fleet_.units[index].name;
    result.port = fleet_.units[index].port;
    UnitState end = Snapshot()[index];
    end.outcome = result.outcome;
    end.status = result.text;
    if (result.succeeded()) {
        end.percent = 100;
    }
    results_[index] = std::move(result);
    setState(index, end);
}

// The outcome starts as Failed, so every early return below is a failure. Write and verify first
// shows "Write" on its row.
UnitResult FleetRun::operate(std::size_t index, Slot& slot) {
    const Unit& unit = fleet_.units[index];
    UnitResult result;
    result.outcome = Outcome::Failed;
    const bool reading = options_.operation == Operation::Read;
    UnitProgress progress(*this, index,
                          std::string(OperationName(options_.operation == Operation::WriteAndVerify
                                                        ? Operation::Write
                                                        : options_.operation)));

    ConfigImage image;
    std::string file;
    if (reading) {
        // A read lands in <name>.dat in the chosen folder; CanBeFileName left room for ".dat".
        file = joined(options_.into, unit.name + ".dat");
        // What is read is kept only at the end: a place it cannot be kept is said before the
        // unit is asked for anything.
        const std::string problem = files_->alone([&] {
            std::string why = files_->cannotWrite(file);
            if (why.empty() && !files_->replaceable(file)) {
                why = files_->lastError();
            }
            return why;
        });
        if (!problem.empty()) {
            result.text = trimmed(kCannotOpenFile) + " - " + problem;
            return result;
        }
    } else {
        file = unit.path;
        // The data file is read before the line is made, so a bad file fails without the unit
        // being contacted.
        if (auto error = ReadDataFile(*files_, unit.path, image); !error.empty()) {
            result.text = points::Printable(unit.file, 80) + ": " + trimmed(error);
            return result;
        }
    }

    UnitLine line = lines_(unit);
    comms::UnitOperations ops({*line.port, *line.clock, progress}, unit.port);
    {
        std::lock_guard lock(slot.m);
        // Registered so Cancel can reach this operation while it runs.
        slot.ops = &ops;
    }
    // The request holds: a cancel that came while the line was made ends the operation at once.
    if (cancelled_.load()) {
        ops.Cancel();
    }
    // Every operation that reached the line goes to the log, naming the unit and its file.
    const auto logged = [&](const comms::UnitResult& r) {
        // Only operations marked as started are logged.
        if (r.started) {
            comms::OperationRecord record = r.record;
            record.unit = unit.name;
            record.file = file;
            log(std::move(record));
        }
    };

    // The time is taken from the line's clock, not the wall clock.
    const std::int64_t start = line.clock->nowMs();
    comms::UnitResult last;
    std::optional<comms::DatabaseVerify> verified;
    std::optional<ConfigImage> read;
    switch (options_.operation) {
        case Operation::Write:
            last = ops.WriteDatabase(image);
            logged(last);
            break;
        case Operation::WriteAndVerify:
            last = ops.WriteDatabase(image);
            logged(last);
            // The verify step runs only after a write that ended ok; the row then switches to
            // Verify and falls into that case.
            if (!last.ok()) {
                break;
            }
            progress.setOperation(std::string(OperationName(Operation::Verify)));
            [[fallthrough]];
        case Operation::Verify:
            verified = ops.VerifyDatabase(image);
            logged(*verified);
            last = *verified;
            break;
        case Operation::Read: {
            comms::DatabaseRead r = ops.ReadDatabase();
            logged(r);
            // The image read is kept only when the read ended ok.
            if (r.ok()) {
                read = r.image;
            }
            last = std::move(r);
            break;
        }
    }
    result.seconds = static_cast<double>(line.clock->nowMs() - start) / 1000.0;
    {
        // Unregistered before Close, so Cancel cannot reach operations that are being closed.
        std::lock_guard lock(slot.m);
        slot.ops = nullptr;
    }
    ops.Close();

    // Checked in this order: a verify that matched, a verify that differed, a read, and otherwise
    // a write.
    if (last.ok()) {
        using Verdict = comms::DatabaseVerify::Verdict;
        if (verified && verified->verdict == Verdict::Equal) {
            result.outcome = Outcome::Verified;
            result.text = std::string(kVerified);
        } else if (verified && verified->verdict == Verdict::Differ) {
            result.outcome = Outcome::Differs;
            result.differences = verified->differences;
            result.text = DiffersText(result.differences.size());
        } else if (read) {
            keep(*read, file, result);
        } else {
            result.outcome = Outcome::Written;
            result.text = std::string(kWritten);
        }
        return result;
    }

    // Cancelled only when the unit's end says so; every other failure is Failed.
    result.outcome = last.end == comms::UnitEnd::Cancelled ? Outcome::Cancelled : Outcome::Failed;
    std::string text = trimmed(last.text);
    // When the port could not be opened, the reason the opening failed is added to that message.
    if (!last.openFailure.empty() && text == trimmed(comms::text::ErrorOpeningPort)) {
        text += " - " + last.openFailure;
    }
    if (text.empty() && result.outcome == Outcome::Cancelled) {
        text = std::string(comms::text::Cancelled);
    } else if (text.empty()) {
        // A write that found no unit ends without words of its own.
        text = "The operation failed";
        // Example: an empty text with last status "X" becomes "The operation failed (last step:
        // X)."; with no step it is "The operation failed.".
        const std::string& step = !last.lastStatus.empty() ? last.lastStatus : progress.lastLine();
        if (!step.empty()) {
            text += " (last step: " + step + ")";
        }
        text += ".";
    }
    result.text = text;
    return result;
}

// Reads the kept file with one byte to spare, so a longer file never compares equal. Same bytes
// give Unchanged and nothing is written.
void FleetRun::keep(const ConfigImage& image, const std::string& file, UnitResult& result) {
    const auto& bytes = image.fileBytes();
    const auto kept = files_->read(file, ConfigImage::kSize + 1);
    if (kept && std::equal(kept->begin(), kept->end(), bytes.begin(), bytes.end())) {
        result.outcome = Outcome::Unchanged;
        result.text = std::string(kUnchanged);
        return;
    }
    // The reason of a failure must be this write's, not another unit's.
    const SaveResult saved = files_->alone([&] {
        SaveResult r = WriteDataFile(*files_, wall_, file, bytes);
        // The store's last error is taken within the same lock as the write, so it is this write's
        // reason.
        if (r.kind == SaveResult::Kind::WriteFailed && r.reason.empty()) {
            r.reason = files_->lastError();
        }
        return r;
    });
    switch (saved.kind) {
        case SaveResult::Kind::Saved:
            result.outcome = Outcome::Read;
            result.text = std::string(kRead);
            return;
        // KeepFailed and WriteFailed leave the outcome as Failed, as set at the start of operate.
        case SaveResult::Kind::KeepFailed:
            result.text = KeepFailedText(file, saved.reason);
            return;
        case SaveResult::Kind::WriteFailed:
            result.text = trimmed(kCannotOpenFile) + " - " + saved.reason;
            return;
    }
}

}  // namespace vyl::fleet
