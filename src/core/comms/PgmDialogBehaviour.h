// The Program dialog without its window: the port choice, the questions and file choosers
// around the operations, the status line, the settings and the operation log, driving one
// UnitOperations for the unit on the chosen port. Each operation runs to its end by one call.
// The Qt dialog runs these calls on a worker thread; vylctl and the tests call them directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comms/Link.h"
#include "comms/OperationLog.h"
#include "comms/PortMap.h"
#include "comms/Progress.h"
#include "comms/SerialPort.h"
#include "comms/UnitOperations.h"
#include "compare/Compare.h"
#include "database/DataFiles.h"
#include "platform/Clock.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"

namespace vyl::comms {

// The voice file chooser settings for opening (WriteVoices) and saving (ReadVoices).
FileRequest VoiceFileRequest(FileRequest::Mode mode);

// The number of messages a voice file holds: the entries of its first packet's count table
// that are not zero.
std::size_t VoiceMessageCount(std::span<const std::uint8_t> voiceFile);
// The questions asked before the unit's voice messages are erased or replaced.
Message ClearVoicesQuestion();
Message ReplaceVoicesQuestion(const std::string& fileName, std::size_t messages);

class PgmDialogBehaviour {
  public:
    struct Platform {
        Prompter& prompter;
        FileChooser& chooser;
        FileStore& files;
        Clock& clock;
        SerialPort& port;
        Progress& progress;
    };

    PgmDialogBehaviour(Workspace& ws, Platform platform, PortMap ports);

    // The list entries "COM 1" to "COM 8" with their devices, and the chosen one.
    const PortMap& ports() const { return ports_; }
    std::size_t portIndex() const { return ws_.settings.portIndex(); }
    // Stores the choice in the settings file and closes the port if it is open.
    void SelectPort(std::size_t index);

    // Each returns true when the operation reached its success end. Every operation that
    // reached the link goes to the operation hook as it ends.
    bool WriteDatabase();
    bool ReadDatabase();
    bool RecordVoices();
    bool ClearVoices();
    bool WriteVoices();
    bool ReadVoices();

    // Reads the unit's database into memory and compares it with the image as Write would
    // send it; the image itself is not changed. The outcome goes to the status line.
    enum class VerifyOutcome { Equal, Differ, ReadFailed };
    VerifyOutcome VerifyDatabase();
    // "Verify after writing", kept in the settings file.
    bool verifyAfterWrite() const { return ws_.settings.verifyAfterWrite(); }
    void SetVerifyAfterWrite(bool on);
    // What the last verify found, from the image as sent to what the unit holds.
    const std::vector<compare::Difference>& differences() const { return differences_; }
    static constexpr std::string_view kVerified = UnitOperations::kVerified;
    static constexpr std::string_view kVerifyFailed = UnitOperations::kVerifyFailed;
    static constexpr std::string_view kDifferences = UnitOperations::kDifferences;
    static constexpr std::string_view kDifference = UnitOperations::kDifference;

    // The end-of-work sequence as the dialog closes, then the port is closed.
    void Close();

    // Asks the running operation to end as its failure path would; safe from another thread.
    void Cancel() { ops_.Cancel(); }

    const std::string& programStatus() const { return ops_.statusLine(); }

    // Told of every operation's end (the operation log).
    using OperationHook = std::function<void(const OperationRecord&)>;
    void SetOperationHook(OperationHook hook) { hook_ = std::move(hook); }
    const Link& link() const { return ops_.link(); }

  private:
    // Counts the time the user takes over a message box or a file chooser, which is not the
    // operation's own: a box left open for a minute does not make a minute's operation.
    class UserTime {
      public:
        explicit UserTime(Clock& clock) : clock_(clock) {}
        template <class F>
        auto measure(F&& f) {
            const std::int64_t start = clock_.nowMs();
            struct Add {
                UserTime& t;
                std::int64_t start;
                ~Add() { t.ms += t.clock_.nowMs() - start; }
            } add{*this, start};
            return f();
        }
        std::int64_t ms = 0;

      private:
        Clock& clock_;
    };

    class PromptTap : public Prompter {
      public:
        PromptTap(Prompter& to, UserTime& time) : to_(to), time_(time) {}
        Answer show(const Message& m) override {
            return time_.measure([&] { return to_.show(m); });
        }
        DiscardAnswer confirmDiscard(const std::string& subject) override {
            return time_.measure([&] { return to_.confirmDiscard(subject); });
        }

      private:
        Prompter& to_;
        UserTime& time_;
    };

    // Remembers the name the operation chose, for its log line.
    class ChooserTap : public FileChooser {
      public:
        ChooserTap(FileChooser& to, UserTime& time) : to_(to), time_(time) {}
        std::optional<std::string> choose(const FileRequest& request) override {
            chosen = time_.measure([&] { return to_.choose(request); });
            return chosen;
        }
        std::optional<std::string> chosen;

      private:
        FileChooser& to_;
        UserTime& time_;
    };

    // Runs one operation and tells the hook how it ended.
    bool logged(bool (PgmDialogBehaviour::*run)());
    bool writeDatabase();
    bool readDatabase();
    bool verifyDatabase();
    bool recordVoices();
    bool clearVoices();
    bool writeVoices();
    bool readVoices();

    std::string device() const { return ports_.device(portIndex()); }
    // Readies the operations object for an operation on the chosen port.
    void beginOperation();
    // Shows the port's open error, if any, and keeps the result for the log.
    void ended(const UnitResult& result);

    Workspace& ws_;
    UserTime userTime_;
    PromptTap promptTap_;
    ChooserTap chooserTap_;
    Platform p_;
    PortMap ports_;
    UnitOperations ops_;
    // The operation that reached the unit last, for the log; none when the running one
    // ended before it (a question answered No, a file that would not do).
    std::optional<UnitResult> last_;
    std::vector<compare::Difference> differences_;
    OperationHook hook_;
    VerifyOutcome verifyOutcome_ = VerifyOutcome::ReadFailed;
};

}  // namespace vyl::comms
