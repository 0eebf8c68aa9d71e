// The FLEET window without its window: the fleet file it shows, the run it starts on every
// unit at once, the rows it draws while the run goes on, and what it copies when asked. The Qt
// window runs RunToEnd on a worker thread and polls Rows; the tests call them directly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fleet/Fleet.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"
#include "platform/WallClock.h"

namespace vyl::fleet {

class FleetWinBehaviour {
  public:
    struct Platform {
        Prompter& prompter;
        FileChooser& chooser;
        FileStore& files;
        const WallClock& wall = SystemWallClock::instance();
    };

    FleetWinBehaviour(Platform platform, LineFactory lines);
    ~FleetWinBehaviour();

    // The chooser settings of Open....
    static FileRequest FleetFileRequest(const std::string& initialName);

    // Asks for a fleet file and loads it; false when the user cancelled or it was refused.
    bool Open();
    // Loads the fleet file; a refused one is said in a box with every reason, and the fleet
    // shown before stays.
    bool Load(const std::string& path);
    const std::string& fleetFile() const { return fleetFile_; }
    const Fleet& fleet() const { return fleet_; }
    bool loaded() const { return !fleet_.units.empty(); }

    // Starts nothing yet: re-reads the fleet file (its data files checked for a write or a
    // verify, since they may have changed since Open), asks what the operation needs (a
    // write's confirmation, a read's folder) and prepares the run. False, with the reason said
    // or the status line set, when it cannot start.
    bool Start(Operation operation);
    bool running() const { return run_ != nullptr; }
    // Runs the prepared run until every unit has ended; on a worker thread.
    void RunToEnd();
    // Ends every running unit by its own cancel rules; safe from any thread.
    void Cancel();
    // After RunToEnd has returned: keeps the results until the next run.
    void Finish();

    // Every operation of every unit as it ends, with the unit's name; from the units' threads.
    void SetOperationHook(FleetRun::OperationHook hook) { hook_ = std::move(hook); }

    struct Row {
        std::string name;
        std::string port;
        std::string file;
        int percent = 0;
        std::string status;
        Outcome outcome = Outcome::Waiting;
    };
    // The rows as the table shows them now: the live state during a run, the results after.
    std::vector<Row> Rows() const;
    // Grows whenever Rows would give something new.
    std::uint64_t changes() const;

    // The line under the table: what the fleet is, or how the last run ended.
    const std::string& statusLine() const { return status_; }
    // The line above it: the fleet file and its units, or how to open one.
    std::string fileLine() const;

    // The results as tab-separated lines with a header, for a spreadsheet or a mail.
    std::string ResultsText() const;
    bool hasResults() const { return !results_.empty(); }

    // Asked before a running run is cancelled (Esc or closing the window).
    static Message StopRunQuestion();

    static constexpr std::string_view kWaiting = "Waiting";
    // The line under the table once a cancel has been asked for, until every unit has ended.
    static constexpr std::string_view kCancelling = "Cancelling every unit...";
    // The line under the table after Copy Results.
    static constexpr std::string_view kCopied =
        "The results are on the clipboard, tab-separated, one row a unit.";
    // The window runs every unit of its file at once, up to this many: as far as two cores
    // keep every unit's reply timing (see README, Several units).
    static constexpr std::size_t kMaxJobs = 256;

  private:
    void say(const std::string& text);

    Prompter& prompter_;
    FileChooser& chooser_;
    FileStore& files_;
    const WallClock& wall_;
    LineFactory lines_;
    FleetRun::OperationHook hook_;

    std::string fleetFile_;
    Fleet fleet_;
    std::string intoFolder_;
    std::unique_ptr<FleetRun> run_;
    Operation lastOperation_ = Operation::Verify;
    std::vector<UnitResult> results_;
    // The rows' progress as the last run left it.
    std::vector<UnitState> lastStates_;
    std::int64_t startedMs_ = 0;
    std::uint64_t generation_ = 0;
    std::string status_;
};

}  // namespace vyl::fleet
