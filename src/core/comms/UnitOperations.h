// One unit on one line: write, read and verify its database and the four voice operations,
// each run to its end by one call, over the caller's port, clock and progress lines, with a
// cancel of its own. It holds nothing of a dialog (no questions, no file choosers, no
// workspace, no settings): what is sent comes in as arguments and what happened comes out as
// a value. Many objects may run at once, each on its own thread; one object runs one
// operation at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "comms/Link.h"
#include "comms/OperationLog.h"
#include "comms/Progress.h"
#include "comms/SerialPort.h"
#include "compare/Compare.h"
#include "database/ConfigImage.h"
#include "platform/Clock.h"

namespace vyl::comms {

inline constexpr std::size_t kDatabasePackets = 6;
inline constexpr std::size_t kBufferPackets = 10;
// Voice files hold at most this many packets, as many as a read asks the unit for.
inline constexpr std::size_t kMaxVoicePackets = 1000;
inline constexpr std::size_t kVoiceCountEntries = 249;

// Sets `binHighReset` to 1 in every digital point of the image (the change stays in the image)
// and copies the image, in wire order, to the start of the buffer.
void BuildWireImage(ConfigImage& image, std::span<std::uint8_t> buffer);

// How an operation ended.
enum class UnitEnd {
    Done,       // its success end
    Failed,     // the port, the line or the unit failed
    Cancelled,  // Cancel() ended it
};

// What every operation hands back.
struct UnitResult {
    UnitEnd end = UnitEnd::Failed;
    // The Program dialog's status line as the operation left it: the success line, or the
    // unit's own failure or cancel words. Empty where the operation showed its failure only
    // in its progress dialog (see lastStatus).
    std::string text;
    // The progress dialog's last status line that was not a percentage.
    std::string lastStatus;
    // Whether the operation got as far as its progress dialog (a port that would not open
    // counts: the dialog had opened).
    bool started = false;
    // "Error opening COM port" (with a network port's reason) when the port would not open,
    // for the caller's message box; and the device with the system's reason, for a command
    // line. Both empty otherwise, and after a cancel while connecting.
    std::string openError;
    std::string openFailure;
    // Data packets (or low-speed database frames) acknowledged or received, and their data
    // bytes.
    std::size_t packets = 0;
    std::size_t bytes = 0;
    // The operation's log line: operation, device, packets, duration, result, outcome and,
    // where this object knows it, the SHA-256 of what moved. The caller adds the port entry
    // and the file name.
    OperationRecord record;

    bool ok() const { return end == UnitEnd::Done; }
};

struct DatabaseWrite : UnitResult {
    // The unit took the write command, so the image's write-time repairs (BuildWireImage)
    // went on the wire: a caller holding the image applies them to it too.
    bool dataStarted = false;
};

struct DatabaseRead : UnitResult {
    // The unit's database; all zero unless ok(): it is taken only once it arrived whole.
    ConfigImage image;
};

struct DatabaseVerify : UnitResult {
    enum class Verdict { Equal, Differ, ReadFailed };
    Verdict verdict = Verdict::ReadFailed;
    // What the unit holds (valid unless the read failed), and how it differs from the image
    // as Write would send it.
    ConfigImage unitImage;
    std::vector<compare::Difference> differences;
};

// Where a voice read puts the packets as they arrive, ten at a time.
class VoiceSink {
  public:
    virtual ~VoiceSink() = default;
    virtual bool append(std::span<const std::uint8_t> bytes) = 0;
};

struct VoiceRead : UnitResult {
    // Voice bytes handed to the sink.
    std::size_t stored = 0;
    // The sink refused bytes: the read ended there (the caller says why).
    bool sinkFailed = false;
};

class UnitOperations {
  public:
    // The line one unit is reached on. Each is used by this object alone while an operation
    // runs; the progress sink is called on the thread that runs the operation.
    struct Line {
        SerialPort& port;
        Clock& clock;
        Progress& progress;
    };

    UnitOperations(Line line, std::string device);
    UnitOperations(const UnitOperations&) = delete;
    UnitOperations& operator=(const UnitOperations&) = delete;

    // The device the next operation opens ("/dev/ttyUSB0", "rfc2217://HOST:PORT"). An open
    // port stays open on the device it was opened on until ClosePort.
    void SetDevice(std::string device) { device_ = std::move(device); }
    const std::string& device() const { return device_; }

    // The database. The image is not changed; the write sends it with its write-time
    // repairs.
    DatabaseWrite WriteDatabase(const ConfigImage& image);
    DatabaseRead ReadDatabase();
    // Reads the unit's database and compares it with the image as Write would send it; the
    // status line says "Verified: ..." or "Verify failed: N differences".
    DatabaseVerify VerifyDatabase(const ConfigImage& image);
    static constexpr std::string_view kVerified = "Verified: the VYL holds this database.";
    static constexpr std::string_view kVerifyFailed = "Verify failed: ";
    static constexpr std::string_view kDifferences = " differences";
    static constexpr std::string_view kDifference = " difference";

    // The voices. Questions before erasing or replacing them are the caller's, asked before
    // these calls.
    UnitResult RecordVoices();
    UnitResult ClearVoices();
    // The voice file's bytes, whole packets of kPacketSize, at most kMaxVoicePackets.
    UnitResult WriteVoices(std::span<const std::uint8_t> voiceFile);
    // The packets go to the sink as they arrive. Once the whole voice data is in, `store`
    // runs where the unit's read expects its storage file to be chosen, before the progress
    // dialog closes; it returns whether the voices were stored, which is the operation's
    // success, and says its own words through SetStatusLine.
    VoiceRead ReadVoices(VoiceSink& sink, const std::function<bool()>& store);

    // The end-of-work sequence, then the port is closed.
    void Close();
    // Closes the port without a word to the unit (another port was chosen).
    void ClosePort();

    // Asks the running operation to end as its failure path would; safe from any thread.
    // The request holds until ClearCancel: an operation started meanwhile ends at once.
    void Cancel() { cancel_.store(true); }
    void ClearCancel() { cancel_.store(false); }
    bool cancelRequested() const { return cancel_.load(); }

    // The Program dialog's status line, for words said outside the operations (a question
    // answered No, a file that could not be stored). The progress lines pass through here too.
    void SetStatusLine(std::string_view text);
    const std::string& statusLine() const { return status_; }
    Progress& progress() { return tap_; }

    const Link& link() const { return link_; }

  private:
    // Passes everything on and keeps the status line. When a cancelled operation closes its
    // progress dialog, the status line says what the cancel left behind.
    class StatusTap : public Progress {
      public:
        StatusTap(Progress& to, UnitOperations& ops) : to_(to), ops_(ops) {}
        void openDialog(ProgressDialog kind) override;
        void closeDialog() override;
        void setActivity(const std::string& t) override { to_.setActivity(t); }
        void setStatus(const std::string& t) override;
        void setGauge(int percent) override { to_.setGauge(percent); }
        void setTotal(const std::string& t) override { to_.setTotal(t); }
        void setProgramStatus(const std::string& t) override;

        bool opened = false;
        std::string lastStatus;

      private:
        Progress& to_;
        UnitOperations& ops_;
    };

    enum class PacketReply { Packet, End, None };

    // Runs one operation, times it and fills in the common part of its result.
    template <class R, class F>
    R run(std::string_view operation, F&& body);
    void finish(std::string_view operation, std::int64_t startMs, bool ok, UnitResult& r);

    bool writeDatabase(std::span<const std::uint8_t> wire, DatabaseWrite& r);
    bool writeLowSpeed(std::span<const std::uint8_t> wire);
    bool writeHighSpeed(std::span<const std::uint8_t> wire);
    bool readDatabase(ConfigImage& into);
    bool readLowSpeed(std::span<std::uint8_t> buffer);
    bool readHighSpeed(std::span<std::uint8_t> buffer);
    bool recordVoices();
    // One poll of a recording unit: it answered, it did not, or the poll could not be sent.
    enum class RecordPoll { Answered, Missed, NotSent };
    RecordPoll pollRecording();
    bool clearVoices();
    bool writeVoices(std::span<const std::uint8_t> voiceFile);
    bool readVoices(VoiceSink& sink, const std::function<bool()>& store, VoiceRead& r);
    bool readVoicePackets(VoiceSink& sink, VoiceRead& r);
    void announceVoiceTotal(std::span<const std::uint8_t> first);

    void beginOperation(std::string_view cancelText);
    // What a cancel from now on leaves behind; empty once the operation has succeeded.
    void onCancel(std::string_view text) { cancelText_ = text; }
    bool command(std::uint8_t code, std::uint8_t highReply, std::uint8_t lowReply);
    bool linkUp(LinkRules rules, const std::function<void()>& failEnd);
    PacketReply requestPacket(std::size_t n);
    PacketReply fetchPacket(std::size_t n);
    bool sendAcknowledged(std::span<const std::uint8_t> frame);
    void countdown(std::int64_t seconds);
    bool failRead(std::size_t packet);
    std::string lostConnectionText() const;

    Clock& clock_;
    std::string device_;
    std::atomic<bool> cancel_{false};
    std::string status_;
    std::string cancelText_;
    // Data packets (or frames) the running write sends in all; 0 before its data.
    std::size_t packetsToSend_ = 0;
    StatusTap tap_;
    Link link_;
    std::string openError_;
};

}  // namespace vyl::comms
