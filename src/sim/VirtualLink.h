// A serial line to an in-process Unit on a virtual clock: each byte takes 10 bit times at the
// line's baud rate, the unit answers the moment a frame has arrived, and reading or waiting
// moves the clock instead of sleeping. A whole low-speed transfer runs in milliseconds.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "comms/SerialPort.h"
#include "platform/Clock.h"
#include "sim/Unit.h"

namespace vyl::sim {

// Milliseconds for the protocol, microseconds for the line.
class VirtualClock : public Clock {
  public:
    std::int64_t nowMs() const override { return us_ / 1000; }
    void waitUntil(std::int64_t deadlineMs) override { advanceToUs(deadlineMs * 1000); }
    std::int64_t nowUs() const { return us_; }
    void advanceToUs(std::int64_t us) { us_ = std::max(us_, us); }

  private:
    std::int64_t us_ = 0;
};

class VirtualLink : public comms::SerialPort {
  public:
    VirtualLink(Unit& unit, VirtualClock& clock) : unit_(unit), clock_(clock) {}

    // Devices that refuse to open, as a missing or busy port would.
    std::set<std::string> failing;

    bool open(const std::string& device, std::string& error) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int baud) override;
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override;
    comms::ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override;
    void purge() override;

    int baud() const { return baud_; }
    std::string openedDevice;
    int opens = 0;
    // Line time of every byte that crossed the line in either direction.
    std::int64_t wireUs = 0;
    std::int64_t bytesWritten = 0;
    std::int64_t bytesRead = 0;
    // Every write, with the baud rate it went out at and when its first byte started and its
    // last byte ended on the line.
    struct Sent {
        int baud;
        comms::Bytes bytes;
        std::int64_t startUs = 0;
        std::int64_t endUs = 0;
    };
    std::vector<Sent> writes;
    bool recordWrites = true;
    // Read errors: once `failReadsFromByte` bytes have been read, the next `failReads` reads
    // fail (a line error, or a port that keeps failing).
    std::int64_t failReadsFromByte = -1;
    int failReads = 0;
    int readErrors = 0;

  private:
    std::int64_t byteUs() const { return 10'000'000 / baud_; }
    void schedule(const comms::Bytes& bytes, std::int64_t fromUs);

    struct Arrival {
        std::int64_t atUs;
        std::uint8_t byte;
    };
    Unit& unit_;
    VirtualClock& clock_;
    bool open_ = false;
    int baud_ = comms::kHighBaud;
    std::deque<Arrival> incoming_;
    std::int64_t lineFreeUs_ = 0;
    std::int64_t lastWriteEndUs_ = -1;
};

}  // namespace vyl::sim
