// A unit behind a terminal server, as a serial port: "rfc2217://HOST:PORT" sets the line
// (38,400 or 4,800 baud, 8N1, DTR and RTS on) through the server with the Telnet COM Port
// Control option; "tcp://HOST:PORT" is the server's line as it is, at its fixed speed.
// A connection that drops reads as a unit that has gone silent.
#pragma once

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
    static constexpr std::int64_t kConnectTimeoutMs = 5000;
    // How long the server has to acknowledge a line setting; a missing acknowledgement of
    // DTR and RTS is tolerated (servers in front of a pseudo-terminal never give one).
    static constexpr std::int64_t kAckTimeoutMs = 1000;

    explicit NetworkSerialPort(Clock& clock) : clock_(clock) {}
    ~NetworkSerialPort() override { close(); }

    bool open(const std::string& device, std::string& error) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool setBaudRate(int baud) override;
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override;
    ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override;
    void purge() override;
    bool canChangeSpeed() const override { return kind_ == NetworkAddress::Kind::Rfc2217; }

    // Whether the connection was lost since it was opened.
    bool dropped() const { return dropped_; }
    // The baud rate the server last acknowledged (0 before any).
    std::uint32_t acknowledgedBaud() const { return ackBaud_; }

  private:
    bool sendRaw(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs);
    // Reads what the socket holds, waiting until the deadline for something; false once the
    // connection is gone.
    bool pump(std::int64_t deadlineMs);
    void feed(std::uint8_t b);
    void option(std::uint8_t command, std::uint8_t opt);
    void subnegotiation();
    void comPortCommand(std::uint8_t command, std::span<const std::uint8_t> value);
    // Waits for the server's answer to a COM Port Control command.
    bool awaitAck(std::uint8_t command, std::int64_t deadlineMs);
    void markDropped();

    Clock& clock_;
    int fd_ = -1;
    NetworkAddress::Kind kind_ = NetworkAddress::Kind::Rfc2217;
    bool dropped_ = false;
    std::deque<std::uint8_t> rx_;
    // Telnet input state.
    enum class In { Data, Iac, Option, Sub, SubIac } in_ = In::Data;
    std::uint8_t optionCommand_ = 0;
    std::vector<std::uint8_t> sub_;
    bool willComPort_ = false, willBinary_ = false, doBinary_ = false, doSga_ = false;
    // Server answers (command + 100) seen since the last request of each kind.
    std::vector<bool> acked_ = std::vector<bool>(16, false);
    std::uint32_t ackBaud_ = 0;
};

// The port the program and vylctl use: network addresses go to a NetworkSerialPort, every
// other name to the local serial port adapter.
class RoutingSerialPort : public SerialPort {
  public:
    RoutingSerialPort(std::unique_ptr<SerialPort> local, Clock& clock)
        : local_(std::move(local)), network_(clock), active_(local_.get()) {}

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

  private:
    std::unique_ptr<SerialPort> local_;
    NetworkSerialPort network_;
    SerialPort* active_;
};

}  // namespace vyl::comms
