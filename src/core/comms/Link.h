// The link primitives every operation is built on: opening the port, the two speeds, sending
// and receiving frames with their time limits, the link set-up and the end-of-operation
// signal. All waits go through the Clock and end early when the operation is cancelled.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "comms/Frames.h"
#include "comms/Progress.h"
#include "comms/SerialPort.h"
#include "platform/Clock.h"

namespace vyl::comms {

struct ReceiveError {
    enum class Kind { None, Short, Checksum };
    Kind kind = Kind::None;
    std::size_t shortfall = 0;
};

enum class LinkResult {
    Up,
    PortFailed,  // the port could not be opened: nothing was sent
    NoLink,      // the unit did not answer at either speed
};

// One rung of the link set-up's ladder (Link.cpp).
struct LinkSetUpStep;

// Whose retry rules the link set-up follows.
enum class LinkRules { Read, Write };

class Link {
  public:
    // Upper bound on answers with an unexpected code while one request is outstanding.
    static constexpr int kMaxUnexpectedReplies = 8;
    // Silence on the line after a frame was cut short by a cancel, before anything else is
    // sent: the longest inter-byte time-out this link is set to (the port's 2,000 ms read
    // interval) plus 1,000 ms, so that a unit still counting the cut frame's bytes has given
    // it up and reads what follows as a new frame.
    static constexpr std::int64_t kCutFrameSilenceMs = 3000;
    // Pause after a failed read before reading on, so that a port that keeps failing does not
    // spin until the deadline.
    static constexpr std::int64_t kReadErrorPauseMs = 10;

    // The line's rest after the end-of-operation signal, before the next operation.
    static constexpr std::int64_t kEndSignalRestMs = 1000;

    // A port that will not open is reported by openError(); the caller shows it.
    Link(SerialPort& port, Clock& clock, Progress& progress, const std::atomic<bool>& cancel)
        : port_(port), clock_(clock), progress_(progress), cancel_(cancel) {
        port_.watchCancel(&cancel_);
    }
    ~Link() { port_.watchCancel(nullptr); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // False once a network port's connection has gone, so that the next operation opens
    // it again.
    bool portOpen() const { return portOpen_ && port_.isOpen() && !port_.connectionLost(); }
    Speed speed() const { return speed_; }
    // Whether the operation has to end now: the user cancelled it, or the port's connection
    // has gone (nothing more can be sent or received, so no wait or retry is worth making).
    bool cancelled() const { return cancel_.load() || connectionLost(); }
    bool cancelRequested() const { return cancel_.load(); }
    bool connectionLost() const { return port_.isOpen() && port_.connectionLost(); }

    bool OpenPort(const std::string& device);
    void ClosePort();
    void SetHighSpeed();
    void SetLowSpeed();
    // False when the frame could not be handed to the port (it failed or is gone).
    bool SendCommand(std::uint8_t code, std::uint16_t value = kPlainValue);
    // A cancel cuts only a low-speed frame (about 47 s for the database); a high-speed frame,
    // at most about a second, always goes out whole. After a cut the next frame waits for
    // the line to have been silent for kCutFrameSilenceMs.
    bool SendFrame(std::span<const std::uint8_t> frame);
    // Receives one frame and checks it. 0x20 expects a high-speed data packet, 0x22 the
    // low-speed database frame, any other code a command-sized reply carrying that code.
    bool ReceiveFrame(std::uint8_t expected);
    LinkResult EstablishLink(const std::string& device, LinkRules rules);
    // After a cancel the progress dialog closes first: the screen ends at once even when the
    // line still has to rest before the end signal.
    void EndOperation();

    // Drops stale input and output before an operation starts and after it ends.
    void Purge();
    // A wait the protocol prescribes; returns at once when cancelled.
    void Wait(std::int64_t ms);
    // Sends a command and awaits its reply, three attempts with 200 ms between them.
    bool Command(std::uint8_t code, std::uint8_t highReply, std::uint8_t lowReply);

    // The last frame received, whole, and what went wrong with it.
    const Bytes& received() const { return rx_; }
    const ReceiveError& error() const { return error_; }
    // The code of the last frame received when it was a valid command-sized reply.
    std::optional<std::uint8_t> replyCode() const { return replyCode_; }
    // Announces a packet request so that ReceiveFrame can show "Receiving packet n".
    void packetRequested(std::size_t number) { requestedPacket_ = number; }

    // Data packets (or low-speed database frames) acknowledged by the unit or received from
    // it since the last reset.
    std::size_t packetsMoved() const { return packetsMoved_; }
    // Their data bytes.
    std::size_t bytesMoved() const { return bytesMoved_; }
    void resetPacketCount() {
        packetsMoved_ = 0;
        bytesMoved_ = 0;
    }

    // The gauge of a transfer: the data bytes moved so far (acknowledged or received, plus
    // what the frame on the line has carried) against the transfer's total, so that it rises
    // once from 0 to 100 over the whole database or voice data at either speed. Only rises:
    // a frame sent again does not take it back. A total of 0 shows nothing.
    void beginTransfer(std::size_t totalBytes);
    // A total learnt during the transfer (the voice data the unit announces).
    void setTransferTotal(std::size_t totalBytes);
    // "Error opening COM port", with the reason for a network port, after a failed open.
    const std::string& openError() const { return openError_; }
    // The device and the system's reason behind the last failed open ("/dev/ttyS9: No such
    // file or directory"), for a command line; the message box keeps the short text.
    const std::string& openFailure() const { return openFailure_; }

    // Time spent in waits the protocol prescribes, for the benchmark's floor.
    std::int64_t prescribedWaitMs() const { return prescribedWaitMs_; }
    // When the last frame was cut short: no byte goes out before this time.
    std::int64_t quietUntilMs() const { return quietUntilMs_; }

  private:
    // Opens the port (or, already open, goes back to the high speed); false when it would
    // not open.
    bool startLine(const std::string& device);
    // Climbs one speed's ladder of link requests.
    enum class SetUpEnd { Up, Missed, Cancelled };
    SetUpEnd climb(std::span<const LinkSetUpStep> steps);
    bool receiveFrame(std::uint8_t expected);
    std::int64_t wireMs(std::size_t bytes) const;
    // Shows the transfer's progress with `lineBytes` of a data frame of `frameBytes` on the
    // line, when it has grown.
    void showTransfer(std::size_t lineBytes, std::size_t frameBytes);

    SerialPort& port_;
    Clock& clock_;
    Progress& progress_;
    const std::atomic<bool>& cancel_;
    bool portOpen_ = false;
    Speed speed_ = Speed::High;
    Bytes rx_;
    ReceiveError error_;
    std::optional<std::uint8_t> replyCode_;
    std::optional<std::size_t> requestedPacket_;
    std::int64_t prescribedWaitMs_ = 0;
    std::int64_t quietUntilMs_ = 0;
    bool dataSent_ = false;
    std::size_t lastSentBytes_ = 0;
    std::size_t packetsMoved_ = 0;
    std::size_t bytesMoved_ = 0;
    std::size_t transferTotal_ = 0;
    std::size_t transferMoved_ = 0;
    int transferShown_ = 0;
    std::string openError_;
    std::string openFailure_;
};

}  // namespace vyl::comms
