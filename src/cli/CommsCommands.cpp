/*
 * Runs one transfer operation on a unit for each of vylctl's unit commands, and provides the file
 * checks and data-file writing that other commands share. Each command entry turns its parsed Call
 * into a UnitOperation and passes it to RunUnitOperation. That function loads the port settings
 * and device map and checks the target file before any port is opened. It then drives a
 * PgmDialogBehaviour built from a serial port, prompter, file chooser and progress line, and
 * reduces the outcome to an exit status and one final line. Ctrl+C reaches the running operation
 * through the two atomics `running` and `interrupted`. RunUnitOperation sets them just before the
 * operation runs and clears them after it ends.
 */
#include "cli/CommsCommands.h"

#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/Interrupt.h"
#include "comms/PosixSerialPort.h"
#include "cli/UnitConsole.h"
#include "comms/NetworkSerialPort.h"
#include "comms/PgmDialogBehaviour.h"
#include "comms/Texts.h"
#include "compare/Compare.h"
#include "database/DataFiles.h"
#include "database/PreviousVersions.h"
#include "reports/StoredValues.h"
#include "shell/ShowableText.h"

namespace vyl::cli {

namespace {

// Strips only spaces, not tabs or newlines, from both ends. Empty or all-space text makes
// find_first_not_of return npos and gives an empty string. For example, "  ab " becomes "ab".
std::string trimmed(std::string_view text) {
    auto b = text.find_first_not_of(' ');
    auto e = text.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
}

// The name given on the command line stands in for the file chooser.
class GivenFile : public FileChooser {
  public:
    explicit GivenFile(std::string name) : name_(std::move(name)) {}
    // Ignores the request and always returns the command-line name. Every file the operation asks
    // for therefore resolves to it, including the empty name that voices clear and record pass.
    std::optional<std::string> choose(const FileRequest&) override { return name_; }

  private:
    std::string name_;
};

// Non-null only while RunUnitOperation's operation runs, so that cancelRunning, called on an
// interrupt, has an operation to cancel.
std::atomic<comms::PgmDialogBehaviour*> running{nullptr};
// Also ends a wait for the answer to a question.
std::atomic<bool> interrupted{false};

// The flag is set before the pointer is read, so a question waiting on `interrupted` ends even
// when no operation is registered yet.
void cancelRunning() {
    interrupted.store(true);
    if (auto* pgm = running.load()) {
        pgm->Cancel();
    }
}

// A progress line is drawn only for the process's own std::cout on a terminal. Any other stream,
// or a redirected stdout, gets plain lines.
bool outIsTerminal(std::ostream& out) {
    return &out == &std::cout && ::isatty(STDOUT_FILENO) != 0;
}

// The shared path of write, read and verify. An absent --port gives an empty value, so the port
// chosen in VYL.cfg applies. assumeYes and inputFd keep their defaults, so these commands have no
// terminal to ask questions on.
int runOn(const Call& call, UnitOperation op, const std::string& file) {
    return RunUnitOperation(op, file, call.value(kPortOption.name), call.out, call.err,
                            outIsTerminal(call.out));
}

}  // namespace

// Checks in this order and reports only the first problem: the .dat name (data files only), the
// name being a folder itself, its folder being missing, then the store's replaceable check. For
// example, "out/a.dat" with no "out" folder gives "out is not a folder".
bool CanWriteOrSay(const std::string& name, bool dataFile, std::ostream& err) {
    if (dataFile && !HasDatExtension(name)) {
        err << "vylctl: " << name << ": " << trimmed(kNeedsDatExtension) << "\n";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path path(name);
    // A bare name such as "a.dat" has no parent path, so its folder is the working folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string problem;
    DiskFileStore files;
    // The error_code overloads make a failed status read count as "not a folder" instead of
    // throwing.
    if (std::filesystem::is_directory(path, ec)) {
        problem = std::strerror(EISDIR);
    } else if (!std::filesystem::is_directory(folder, ec)) {
        problem = folder.string() + " is not a folder";
    } else if (!files.replaceable(name)) {
        // A link or a device in the file's place.
        problem = files.lastError();
    }
    if (!problem.empty()) {
        err << "vylctl: " << name << ": " << trimmed(kCannotOpenFile) << " - " << problem << "\n";
        return false;
    }
    return true;
}

void SayStoredValues(const std::string& name, const ConfigImage& image, std::ostream& err) {
    if (const std::string notice = reports::StoredValuesNotice(image); !notice.empty()) {
        err << "vylctl: " << name << ": " << notice << "\n";
    }
}

int WriteDataFileOrSay(FileStore& files, const std::string& name,
                       std::span<const std::uint8_t> bytes, std::ostream& err) {
    // A folder in the way is the name's own fault, not the kept copy's.
    if (!CanWriteOrSay(name, true, err)) {
        return kFailure;
    }
    // KeepFailed and WriteFailed both return kFailure. Their messages differ: a keep failure is
    // worded by KeepFailedText, while a write failure gets the cannot-open text plus the reason.
    const SaveResult r = WriteDataFile(files, SystemWallClock::instance(), name, bytes);
    switch (r.kind) {
        case SaveResult::Kind::Saved:
            return kSuccess;
        case SaveResult::Kind::KeepFailed:
            err << "vylctl: " << KeepFailedText(name, r.reason) << "\n";
            return kFailure;
        case SaveResult::Kind::WriteFailed:
            break;
    }
    err << "vylctl: " << name << ": " << trimmed(kCannotOpenFile) << " - " << r.reason << "\n";
    return kFailure;
}

int PrintOperationLog(const std::string& since, bool json, std::ostream& out, std::ostream& err) {
    // The date is checked before the log is looked for, so a bad --since is a usage error even in
    // a folder with no log. An empty `since` keeps every entry.
    if (!since.empty() && !comms::ValidSinceDate(since)) {
        err << "vylctl: --since needs a date such as 2026-12-13\n";
        return kUsage;
    }
    DiskFileStore files;
    const std::string name(comms::kLogFileName);
    if (!files.exists(name)) {
        err << "vylctl: no operation log " << name << " in this folder\n";
        return kFailure;
    }
    // Far more than years of operations; a larger file is read up to here.
    auto bytes = files.read(name, 64u * 1024 * 1024);
    if (!bytes) {
        err << "vylctl: " << name << ": " << files.lastError() << "\n";
        return kFailure;
    }
    const std::string text(bytes->begin(), bytes->end());
    const auto entries = comms::EntriesSince(comms::ParseLog(text), since);
    if (json) {
        for (const auto& e : entries) {
            out << comms::LogLine(e.record, e.time);
        }
        return kSuccess;
    }
    for (const auto& line : comms::LogTable(entries)) {
        out << line << "\n";
    }
    return kSuccess;
}

// An unreadable or short VYL.cfg leaves ws.settings as constructed. A longer one is read only up
// to kSize bytes, which then pass the size check.
int RunUnitOperation(UnitOperation op, const std::string& file, const std::string& port,
                     std::ostream& out, std::ostream& err, bool terminal, bool assumeYes,
                     int inputFd) {
    DiskFileStore files;
    Workspace ws;
    if (auto cfg = files.read(std::string(kSettingsFileName), PortSettings::kSize);
        cfg && cfg->size() == PortSettings::kSize) {
        std::copy(cfg->begin(), cfg->end(), ws.settings.bytes.begin());
    }
    comms::PortMap ports = comms::PortMap::Load(files);
    // A --port path replaces every device in the map, so whichever entry the settings select
    // resolves to it.
    if (!port.empty()) {
        ports.devices.fill(port);
    }
    // What is read is stored only at the end: a name it cannot be stored under is refused
    // before the unit is asked for anything.
    if ((op == UnitOperation::ReadDatabase || op == UnitOperation::ReadVoices) &&
        !CanWriteOrSay(file, op == UnitOperation::ReadDatabase, err)) {
        return kFailure;
    }
    if (op == UnitOperation::WriteDatabase || op == UnitOperation::ReadDatabase ||
        op == UnitOperation::VerifyDatabase || op == UnitOperation::WriteAndVerify) {
        ws.fileName = file;
    }
    // The operations that send or compare the file load it here, so a damaged file stops the run
    // before the port is opened.
    if (op == UnitOperation::WriteDatabase || op == UnitOperation::VerifyDatabase ||
        op == UnitOperation::WriteAndVerify) {
        auto error = ReadDataFile(files, file, ws.image);
        if (!error.empty()) {
            err << "vylctl: " << file << ": " << trimmed(error) << "\n";
            return kFailure;
        }
    }

    SteadyClock clock;
    comms::RoutingSerialPort serial(std::make_unique<comms::PosixSerialPort>(clock), clock);
    LineProgress progress(out, terminal);
    // Cleared before the prompter is given the flag, so an interrupt left over from an earlier run
    // in this process cannot end this run's questions at once.
    interrupted.store(false);
    ConsolePrompter prompter(err, assumeYes, inputFd, &interrupted);
    GivenFile chooser(file);
    comms::PgmDialogBehaviour pgm(ws, {prompter, chooser, files, clock, serial, progress}, ports);
    comms::OperationLog log(files, SystemWallClock::instance());
    // A record that cannot be appended to the log only gives a warning; the operation goes on.
    pgm.SetOperationHook([&](const comms::OperationRecord& r) {
        if (auto warning = log.Append(r)) {
            err << "vylctl: " << *warning << "\n";
        }
    });
    // `running` is set before the guard is installed and nulled only after the guard is reset. Any
    // cancel that arrives while the guard is active therefore finds the live `pgm`.
    running = &pgm;
    // Held in an optional so that the guard can be removed before the result is reported, while
    // `pgm` still exists.
    std::optional<InterruptGuard> interrupts(std::in_place, cancelRunning);

    bool ok = false;
    using Verified = comms::PgmDialogBehaviour::VerifyOutcome;
    // Holds a value only after a verify has run. If the write in WriteAndVerify fails, it stays
    // empty and the failure path below applies. A Differ outcome still counts as ok, because only
    // ReadFailed does not.
    std::optional<Verified> verified;
    switch (op) {
        case UnitOperation::VerifyDatabase:
            verified = pgm.VerifyDatabase();
            ok = *verified != Verified::ReadFailed;
            break;
        case UnitOperation::WriteAndVerify:
            ok = pgm.WriteDatabase();
            if (ok) {
                verified = pgm.VerifyDatabase();
                ok = *verified != Verified::ReadFailed;
            }
            break;
        case UnitOperation::WriteDatabase:
            ok = pgm.WriteDatabase();
            break;
        case UnitOperation::ReadDatabase:
            ok = pgm.ReadDatabase();
            break;
        case UnitOperation::WriteVoices:
            ok = pgm.WriteVoices();
            break;
        case UnitOperation::ReadVoices:
            ok = pgm.ReadVoices();
            break;
        case UnitOperation::ClearVoices:
            ok = pgm.ClearVoices();
            break;
        case UnitOperation::RecordVoices:
            ok = pgm.RecordVoices();
            break;
    }
    pgm.Close();
    interrupts.reset();
    running = nullptr;

    // Verify outcomes are handled first. Equal exits with kSuccess, and Differ exits with kDiffer
    // after listing each difference on out and the status on err.
    if (verified == Verified::Equal) {
        out << "The VYL holds " << ShowableText(file) << ".\n";
        return kSuccess;
    }
    if (verified == Verified::Differ) {
        for (const auto& d : pgm.differences()) {
            out << compare::Text(d) << "\n";
        }
        err << "vylctl: " << pgm.programStatus() << "\n";
        return kDiffer;
    }
    // The database read is stored only once it has arrived whole.
    if (ok && op == UnitOperation::ReadDatabase) {
        // If the file cannot be written, the reason has already gone to err, and no final status
        // line follows.
        if (WriteDataFileOrSay(files, file, ws.image.fileBytes(), err) != kSuccess) {
            return kFailure;
        }
        SayStoredValues(file, ws.image, err);
    }
    if (ok) {
        // The operation's own status is preferred over the last progress status. When both are
        // empty, nothing is printed.
        const std::string final =
            !pgm.programStatus().empty() ? pgm.programStatus() : progress.lastStatus();
        if (!final.empty()) {
            out << ShowableText(final) << "\n";
        }
        return kSuccess;
    }
    // A failure ends on a line that says so, with the device's own reason when the port
    // would not open, and without repeating the message just printed.
    std::string final = trimmed(pgm.programStatus());
    const std::string& portFailure = pgm.link().openFailure();
    // Only when the status is the port-opening message is the device's reason added to it, giving
    // "<message> - <reason>".
    if (!portFailure.empty() && final == trimmed(comms::text::ErrorOpeningPort)) {
        final += " - " + portFailure;
    } else if (final.empty()) {
        final = "the operation failed";
        if (!progress.lastStatus().empty()) {
            final += " (last step: " + progress.lastStatus() + ")";
        }
    }
    // Compared with the prompter's last message so that a failure the prompter already showed is
    // not printed a second time.
    if (final != prompter.last) {
        err << "vylctl: " << final << "\n";
    }
    return kFailure;
}

int RunWrite(const Call& call) {
    return runOn(
        call, call.has("--verify") ? UnitOperation::WriteAndVerify : UnitOperation::WriteDatabase,
        call.args()[0]);
}

int RunRead(const Call& call) {
    return runOn(call, UnitOperation::ReadDatabase, call.args()[0]);
}

int RunVerify(const Call& call) {
    return runOn(call, UnitOperation::VerifyDatabase, call.args()[0]);
}

int RunVoices(const Call& call) {
    struct Sub {
        std::string_view name;
        UnitOperation op;
        bool file;
    };
    // A subcommand matches only with its word count. "read x.msg" matches, but "read" alone or
    // "clear x" matches nothing and gives the usage error.
    static constexpr Sub subs[] = {
        {"read", UnitOperation::ReadVoices, true},
        {"write", UnitOperation::WriteVoices, true},
        {"clear", UnitOperation::ClearVoices, false},
        {"record", UnitOperation::RecordVoices, false},
    };
    const auto& a = call.args();
    for (const auto& s : subs) {
        if (a[0] == s.name && a.size() == (s.file ? 2u : 1u)) {
            // Questions are read from standard input only when it is the user's terminal.
            return RunUnitOperation(s.op, s.file ? a[1] : std::string(),
                                    call.value(kPortOption.name), call.out, call.err,
                                    outIsTerminal(call.out), call.has("--yes"), STDIN_FILENO);
        }
    }
    return call.usageError();
}

int RunLog(const Call& call) {
    // An absent --since gives an empty value, which prints the whole log.
    return PrintOperationLog(call.value("--since"), call.has("--json"), call.out, call.err);
}

}  // namespace vyl::cli
