// The serial port on a POSIX terminal device (a USB adapter, a built-in port or a
// pseudo-terminal), so that vylctl and the
// units of a fleet, each on a thread of its own, need no toolkit.
#pragma once

#include <array>
#include <cstddef>

#include "comms/SerialPort.h"
#include "platform/Clock.h"

namespace vyl::comms {

class PosixSerialPort : public SerialPort {
  public:
    explicit PosixSerialPort(Clock& clock) : clock_(clock) {}
    ~PosixSerialPort() override { close(); }
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool open(const std::string& device, std::string& error) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool setBaudRate(int baud) override;
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override;
    ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override;
    void purge() override;

  private:
    // Waits for the descriptor until the deadline; false when it passed.
    int waitFor(short events, std::int64_t deadlineMs);

    Clock& clock_;
    int fd_ = -1;
    std::array<std::uint8_t, 4096> buffer_{};
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
};

}  // namespace vyl::comms
