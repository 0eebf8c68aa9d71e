// The Program dialog without its window: the port choice, the database transfer in both
// directions and the voice operations, each run to its end by one call. The Qt dialog runs
// these calls on a worker thread; vylctl and the tests call them directly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
    static constexpr std::string_view kVerified = "Verified: the VYL holds this database.";
    static constexpr std::string_view kVerifyFailed = "Verify failed: ";
    static constexpr std::string_view kDifferences = " differences";
    static constexpr std::string_view kDifference = " difference";

    // The end-of-work sequence as the dialog closes, then the port is closed.
    void Close();

    // Asks the running operation to end as its failure path would; safe from another thread.
    void Cancel() { cancel_.store(true); }

    const std::string& programStatus() const { return programStatus_; }

    // Told of every operation's end (the operation log).
    using OperationHook = std::function<void(const OperationRecord&)>;
    void SetOperationHook(OperationHook hook) { hook_ = std::move(hook); }
    const Link& link() const { return link_; }

  private:
    // Passes everything on and keeps the Program dialog's status line. When a cancelled
    // operation closes its progress dialog, the status line says what the cancel left behind.
    class StatusTap : public Progress {
      public:
        StatusTap(Progress& to, std::string& status, const std::atomic<bool>& cancel,
                  std::string& cancelText)
            : to_(to), status_(status), cancel_(cancel), cancelText_(cancelText) {}
        void openDialog(ProgressDialog kind) override {
            opened_ = true;
            to_.openDialog(kind);
        }
        void closeDialog() override {
            if (cancel_.load() && !cancelText_.empty()) {
                setProgramStatus(cancelText_);
                cancelText_.clear();
            }
            to_.closeDialog();
        }
        void setActivity(const std::string& t) override { to_.setActivity(t); }
        void setStatus(const std::string& t) override {
            if (!t.ends_with("% complete.")) {
                lastStatus_ = t;
            }
            to_.setStatus(t);
        }
        void setGauge(int percent) override { to_.setGauge(percent); }
        void setTotal(const std::string& t) override { to_.setTotal(t); }
        void setProgramStatus(const std::string& t) override {
            status_ = t;
            to_.setProgramStatus(t);
        }

        // Whether the operation got as far as its progress dialog, and its last status line.
        bool opened_ = false;
        std::string lastStatus_;

      private:
        Progress& to_;
        std::string& status_;
        const std::atomic<bool>& cancel_;
        std::string& cancelText_;
    };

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
    bool logged(std::string_view operation, bool (PgmDialogBehaviour::*run)());
    bool writeDatabase();
    bool readDatabase();
    // Reads the unit's database into `into` only; the workspace is not touched.
    bool readDatabase(ConfigImage& into);
    bool verifyDatabase();
    bool recordVoices();
    bool clearVoices();
    bool writeVoices();
    bool readVoices();

    std::string device() const { return ports_.device(portIndex()); }
    // cancelText: what the status line says if the operation is cancelled from the start.
    void beginOperation(std::string_view cancelText);
    // What a cancel from now on leaves behind; empty once the operation has succeeded.
    void onCancel(std::string_view text) { cancelText_ = text; }
    // The operation's own command after the link stands; a unit that does not take it is a
    // communications failure.
    bool command(std::uint8_t code, std::uint8_t highReply, std::uint8_t lowReply);
    // Sets up the link. When the unit does not answer, failEnd (the operation's own failure
    // end) runs; false whenever the link is not up.
    bool linkUp(LinkRules rules, const std::function<void()>& failEnd);
    // Asks for data packet n and waits for it: a packet, the unit's end of data, or nothing
    // usable (no reply, too many unexpected ones, or cancelled).
    enum class PacketReply { Packet, End, None };
    PacketReply requestPacket(std::size_t n);
    void setProgramStatus(std::string_view text);
    // "The connection to HOST:PORT was lost", where in the transfer, and what it may have
    // left behind.
    std::string lostConnectionText() const;
    // Sends one frame until it is acknowledged, at most three times; false after the third
    // failure, with the failure texts shown.
    bool sendAcknowledged(std::span<const std::uint8_t> frame);
    void countdown(std::int64_t seconds);
    bool failRead(std::size_t packet);

    Workspace& ws_;
    UserTime userTime_;
    PromptTap promptTap_;
    ChooserTap chooserTap_;
    Platform p_;
    PortMap ports_;
    std::atomic<bool> cancel_{false};
    std::string programStatus_;
    std::string cancelText_;
    // Data packets (or frames) the running write sends in all; 0 before its data.
    std::size_t packetsToSend_ = 0;
    StatusTap progress_;
    Link link_;
    std::vector<compare::Difference> differences_;
    OperationHook hook_;
    // What the last verify read from the unit, and how it ended.
    ConfigImage verifyImage_;
    VerifyOutcome verifyOutcome_ = VerifyOutcome::ReadFailed;
};

}  // namespace vyl::comms
