// A unit behind a terminal server, as a serial port: "rfc2217://HOST:PORT" sets the line
// (38,400 or 4,800 baud, 8N1, DTR and RTS on) through the server with the Telnet COM Port
// Control option; "tcp://HOST:PORT" is the server's line as it is, at its fixed speed.
// The server is not trusted: what it sends is held up to a cap, every wait has a time limit
// and ends on a cancel, and a connection that drops says so (connectionLost) until the port
// is opened again. The port holds no state outside itself, so many can run at once.
#pragma once

#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "comms/NetworkAddress.h"
#include "comms/SerialPort.h"
#include "platform/Clock.h"

namespace vyl::comms {

class NetworkSerialPort : public SerialPort {
  public:
    // Name lookup and connection together.
    static constexpr std::int64_t kConnectTimeoutMs = 5000;
    // How long the server has to acknowledge a line setting; a missing acknowledgement of
    // DTR and RTS is tolerated (servers in front of a pseudo-terminal never give one).
    static constexpr std::int64_t kAckTimeoutMs = 1000;
    // What the port holds of the server's data until the link reads it: well above the
    // largest frame (23,427 bytes). Beyond it data is dropped, as a serial port overruns.
    static constexpr std::size_t kReceiveQueueBytes = 64 * 1024;
    // A purge reads and drops at most this much, for at most this long.
    static constexpr std::size_t kPurgeBytes = 64 * 1024;
    static constexpr std::int64_t kPurgeMs = 100;
    // A Telnet subnegotiation longer than this is abandoned (those of COM Port Control
    // are a few bytes).
    static constexpr std::size_t kMaxSubnegotiationBytes = 1024;
    // Telnet answers not yet taken by the socket. Each option is refused once, so a server
    // can make at most about 1,600 bytes of them.
    static constexpr std::size_t kControlQueueBytes = 4096;
    // The longest single wait inside the port, so that a cancel is seen at once.
    static constexpr std::int64_t kSliceMs = 50;

    explicit NetworkSerialPort(Clock& clock, Resolver resolver = SystemResolve)
        : clock_(clock), resolver_(std::move(resolver)) {}
    ~NetworkSerialPort() override { close(); }
    NetworkSerialPort(const NetworkSerialPort&) = delete;
    NetworkSerialPort& operator=(const NetworkSerialPort&) = delete;

    bool open(const std::string& device, std::string& error) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool setBaudRate(int baud) override;
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override;
    ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override;
    void purge() override;
    bool canChangeSpeed() const override { return kind_ == NetworkAddress::Kind::Rfc2217; }
    void watchCancel(const std::atomic<bool>* cancel) override { cancel_ = cancel; }
    bool connectionLost() const override { return fd_ >= 0 && dropped_; }

    // The baud rate the server last acknowledged (0 before any).
    std::uint32_t acknowledgedBaud() const { return ackBaud_; }
    // Data received and not yet read, and Telnet answers not yet sent: both capped.
    std::size_t queuedBytes() const { return rx_.size(); }
    std::size_t pendingControlBytes() const { return control_.size(); }

  private:
    bool cancelled() const { return cancel_ != nullptr && cancel_->load(); }
    // Sends the Telnet answers still queued, then `bytes`, within the deadline. A write
    // that stops part-way leaves the server inside a frame or a Telnet command: the
    // connection is then given up.
    bool sendRaw(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs);
    // Sends what the socket takes at once of `pending` and drops it from there; false when
    // the connection has gone.
    bool sendSome(std::vector<std::uint8_t>& pending);
    // Reads what the socket holds, waiting until the deadline (at most one slice) for
    // something; false once the connection is gone.
    bool pump(std::int64_t deadlineMs);
    // One read of at most `most` bytes into the Telnet parser or the queue; the number read,
    // 0 when nothing was waiting, -1 when the connection has gone.
    long receiveOnce(std::size_t most);
    void queue(std::uint8_t b);
    void feed(std::uint8_t b);
    void option(std::uint8_t command, std::uint8_t opt);
    void answer(std::uint8_t command, std::uint8_t opt);
    void subnegotiation();
    void comPortCommand(std::uint8_t command, std::span<const std::uint8_t> value);
    // Waits for the server's answer to a COM Port Control command.
    bool awaitAck(std::uint8_t command, std::int64_t deadlineMs);
    void markDropped();

    Clock& clock_;
    Resolver resolver_;
    const std::atomic<bool>* cancel_ = nullptr;
    int fd_ = -1;
    NetworkAddress::Kind kind_ = NetworkAddress::Kind::Rfc2217;
    bool dropped_ = false;
    std::deque<std::uint8_t> rx_;
    std::vector<std::uint8_t> control_;
    // Telnet input state.
    enum class In { Data, Iac, Option, Sub, SubIac } in_ = In::Data;
    std::uint8_t optionCommand_ = 0;
    std::vector<std::uint8_t> sub_;
    std::size_t subLength_ = 0;
    bool willComPort_ = false, willBinary_ = false, doBinary_ = false, doSga_ = false;
    // Options already refused, in answer to DO and to WILL.
    std::bitset<256> refusedDo_, refusedWill_;
    // Server answers (command + 100) seen since the last request of each kind.
    std::vector<bool> acked_ = std::vector<bool>(16, false);
    std::uint32_t ackBaud_ = 0;
};

// The port the program and vylctl use: network addresses go to a NetworkSerialPort, every
// other name to the local serial port adapter.
class RoutingSerialPort : public SerialPort {
  public:
    RoutingSerialPort(std::unique_ptr<SerialPort> local, Clock& clock,
                      Resolver resolver = SystemResolve)
        : local_(std::move(local)), network_(clock, std::move(resolver)), active_(local_.get()) {}

    bool open(const std::string& device, std::string& error) override;
    void close() override { active_->close(); }
    bool isOpen() const override { return active_->isOpen(); }
    bool setBaudRate(int baud) override { return active_->setBaudRate(baud); }
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override {
        return active_->write(bytes, deadlineMs);
    }
    ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override {
        return active_->readByte(byte, deadlineMs);
    }
    void purge() override { active_->purge(); }
    bool canChangeSpeed() const override { return active_->canChangeSpeed(); }
    void watchCancel(const std::atomic<bool>* cancel) override {
        local_->watchCancel(cancel);
        network_.watchCancel(cancel);
    }
    bool connectionLost() const override { return active_->connectionLost(); }

  private:
    std::unique_ptr<SerialPort> local_;
    NetworkSerialPort network_;
    SerialPort* active_;
};

}  // namespace vyl::comms
