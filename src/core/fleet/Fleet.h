// Several units at once: the fleet file that names them, and the run that writes, verifies or
// reads all of them together, each on its own thread with its own port, clock, progress and
// cancel, so that a silent or slow unit holds up no other.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "comms/OperationLog.h"
#include "comms/SerialPort.h"
#include "compare/Compare.h"
#include "database/ConfigImage.h"
#include "platform/Clock.h"
#include "platform/FileStore.h"
#include "platform/WallClock.h"

namespace vyl::fleet {

// The fleet file's columns; others may be there and are ignored.
inline constexpr std::string_view kNameColumn = "name";
inline constexpr std::string_view kPortColumn = "port";
inline constexpr std::string_view kFileColumn = "file";

// A fleet file larger than this is refused: thousands of units with notes.
inline constexpr std::size_t kMaxFleetBytes = std::size_t{4} << 20;
inline constexpr std::size_t kMaxUnits = 4096;
// The most units run at the same time unless told otherwise.
inline constexpr std::size_t kDefaultJobs = 64;

struct Unit {
    std::string name;
    std::string port;  // what --port takes: a device, rfc2217://HOST:PORT, tcp://HOST:PORT
    std::string file;  // as the fleet file gives it; may be empty where no file is needed
    std::string path;  // the file, taken from the fleet file's folder
    std::size_t line = 0;
};

struct Fleet {
    std::vector<Unit> units;
};

// Whether the units' data files must pass Open's checks (write and verify need them).
enum class FileCheck { None, DataFiles };

struct FleetRead {
    Fleet fleet;
    // One line for each thing wrong, "line 4: the name "a/b" cannot be a file name"; the fleet
    // is refused when there is any.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Reads the fleet file's text. `folder` is where relative file names are taken from; `files`
// checks the data files when asked to.
FleetRead ParseFleet(std::string_view text, const std::string& folder, FileStore& files,
                     FileCheck check);
// Reads the fleet file itself, bounded by kMaxFleetBytes.
FleetRead ReadFleet(FileStore& files, const std::string& fleetFile, FileCheck check);

// Whether the text can be a file's name in a folder: not empty, no folder separator, no
// control character, not "." or "..", and short enough for NAME.dat.
bool CanBeFileName(std::string_view name);

enum class Operation { Write, WriteAndVerify, Verify, Read };

// How a unit's run ended.
enum class Outcome { Waiting, Written, Verified, Differs, Read, Unchanged, Failed, Cancelled };

inline constexpr std::string_view kWritten = "Written";
inline constexpr std::string_view kVerified = "Verified";
inline constexpr std::string_view kRead = "Read";
inline constexpr std::string_view kUnchanged = "Unchanged";
// "Differs: 3 differences"
std::string DiffersText(std::size_t differences);
// What a unit that never started says when the run was cancelled.
inline constexpr std::string_view kNotStarted = "Cancelled - not started.";

// What a unit is doing, as a window or a terminal line shows it while the run goes on.
struct UnitState {
    std::string operation;  // "Write", "Verify", "Read"; empty before the unit starts
    int percent = 0;
    std::string status;                  // the progress dialog's status (or activity) line
    Outcome outcome = Outcome::Waiting;  // Waiting until the unit has ended
};

struct UnitResult {
    std::string name;
    std::string port;
    Outcome outcome = Outcome::Waiting;
    // "Written", "Verified", "Differs: N differences", "Read", "Unchanged", or the unit's own
    // failure or cancel words.
    std::string text;
    double seconds = 0;
    // Of a unit that differs: from the file as Write sends it to what the unit holds.
    std::vector<compare::Difference> differences;
    bool succeeded() const {
        return outcome == Outcome::Written || outcome == Outcome::Verified ||
               outcome == Outcome::Read || outcome == Outcome::Unchanged;
    }
};

// The port and clock one unit's operation runs on, made on the unit's own thread.
struct UnitLine {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<comms::SerialPort> port;
};
using LineFactory = std::function<UnitLine(const Unit&)>;

struct RunOptions {
    Operation operation = Operation::Verify;
    std::size_t jobs = kDefaultJobs;
    // Read: the folder each unit's configuration is kept in, as NAME.dat.
    std::string into;
};

class FleetRun {
  public:
    // `files` is shared by every unit (the run serialises its use); `wall` stamps kept
    // versions.
    FleetRun(Fleet fleet, RunOptions options, LineFactory lines, FileStore& files,
             const WallClock& wall = SystemWallClock::instance());
    ~FleetRun();
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    // Told of every unit operation as it ends, with the unit's name in the record. Called on
    // the unit's own thread, so several may come at once: comms::OperationLog::Append may be
    // called from it as it is.
    using OperationHook = std::function<void(const comms::OperationRecord&)>;
    void SetOperationHook(OperationHook hook) { hook_ = std::move(hook); }

    // Runs every unit, at most options.jobs at once, and returns when all have ended.
    void Run();
    // Ends every running unit by its own cancel rules and starts no other; safe from any
    // thread, and before or during Run.
    void Cancel();
    bool cancelled() const { return cancelled_.load(); }

    // What every unit is doing now, in the fleet's order; safe from any thread, cheap enough
    // to call ten times a second for hundreds of units.
    std::vector<UnitState> Snapshot() const;
    // Grows whenever a unit's state changes, so that a poller can skip an unchanged snapshot.
    std::uint64_t changes() const { return changes_.load(); }

    // In the fleet's order; complete once Run has returned.
    const std::vector<UnitResult>& results() const { return results_; }
    const Fleet& fleet() const { return fleet_; }
    const RunOptions& options() const { return options_; }

  private:
    class UnitProgress;
    class SharedFiles;
    struct Slot;

    void runUnit(std::size_t index);
    UnitResult operate(std::size_t index, Slot& slot);
    // Keeps what a read brought in `file`, unless the file holds it already.
    void keep(const ConfigImage& image, const std::string& file, UnitResult& result);
    void setState(std::size_t index, const UnitState& state);
    void log(comms::OperationRecord record);

    Fleet fleet_;
    RunOptions options_;
    LineFactory lines_;
    std::unique_ptr<SharedFiles> files_;
    const WallClock& wall_;
    OperationHook hook_;

    mutable std::mutex stateMutex_;
    std::vector<UnitState> states_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic<std::uint64_t> changes_{0};
    std::atomic<bool> cancelled_{false};
    std::atomic<std::size_t> next_{0};
    std::vector<UnitResult> results_;
};

// The exit status a run ends with: 0 every unit succeeded, 3 none failed but one or more
// differ, 1 one or more failed (a cancelled unit has failed).
int RunStatus(const std::vector<UnitResult>& results);

// The results as JSON: {"operation": ..., "units": [{"name", "port", "result", "outcome",
// "seconds", "differences": [...] }]}, the differences as diff --json gives them.
std::string ResultsJson(Operation operation, const std::vector<UnitResult>& results);

// "Write", "Write and verify", "Verify", "Read".
std::string_view OperationName(Operation operation);

}  // namespace vyl::fleet
