// Any byte stream from the port into ReceiveFrame, at either speed and for every expected
// code, on the virtual clock. The first byte picks the speed and the expected code; the rest
// is what arrives, with 0xFE as an escape: 0xFE 0xFE is the byte 0xFE, 0xFE 0xFD a read error,
// 0xFE n a pause of n x 10 ms before the next byte. Each frame accepted must be whole and
// valid, and no receive may outlast its window.
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "comms/Link.h"
#include "sim/VirtualLink.h"

namespace {

using namespace vyl;
using namespace vyl::comms;

constexpr std::uint8_t kEscape = 0xFE;
constexpr std::uint8_t kReadError = 0xFD;

class ScriptedPort : public SerialPort {
  public:
    ScriptedPort(std::span<const std::uint8_t> script, sim::VirtualClock& clock)
        : script_(script), clock_(clock) {}

    bool open(const std::string&, std::string&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int baud) override {
        baud_ = baud;
        return true;
    }
    bool write(std::span<const std::uint8_t>, std::int64_t) override { return true; }
    void purge() override {}

    // The script reader is the harness, not the code under test: no coverage feedback from it.
    __attribute__((no_sanitize("coverage"))) ReadResult readByte(std::uint8_t& byte,
                                                                 std::int64_t deadlineMs) override {
        while (pos_ + 1 < script_.size() && script_[pos_] == kEscape &&
               script_[pos_ + 1] != kEscape) {
            const std::uint8_t op = script_[pos_ + 1];
            pos_ += 2;
            if (op == kReadError) {
                return ReadResult::Error;
            }
            readyUs_ = std::max(readyUs_, clock_.nowUs()) + std::int64_t{op} * 10'000;
        }
        if (pos_ >= script_.size() || readyUs_ > deadlineMs * 1000) {
            clock_.waitUntil(deadlineMs);
            return ReadResult::Timeout;
        }
        clock_.advanceToUs(readyUs_);
        byte = script_[pos_];
        pos_ += script_[pos_] == kEscape && pos_ + 1 < script_.size() ? 2 : 1;
        readyUs_ = clock_.nowUs() + 10'000'000 / baud_;
        return ReadResult::Byte;
    }

    bool done() const { return pos_ >= script_.size(); }

  private:
    std::span<const std::uint8_t> script_;
    sim::VirtualClock& clock_;
    std::size_t pos_ = 0;
    std::int64_t readyUs_ = 0;
    int baud_ = kHighBaud;
    bool open_ = false;
};

constexpr std::uint8_t kExpected[] = {code::Ack,          code::DataPacket,    code::DatabaseFrame,
                                      code::ReadDatabase, code::WriteDatabase, code::RecordVoices,
                                      code::Recording,    code::ClearVoices};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool low = (data[0] & 1) != 0;
    const std::uint8_t expected = kExpected[(data[0] >> 1) & 7];
    sim::VirtualClock clock;
    ScriptedPort port({data + 1, size - 1}, clock);
    NullProgress progress;
    std::atomic<bool> cancel{false};
    Link link(port, clock, progress, cancel);
    fuzz::require(link.OpenPort("fuzz"));
    if (low) {
        link.SetLowSpeed();
    }
    const int baud = low ? kLowBaud : kHighBaud;
    const bool packet = !low && expected == code::DataPacket;
    const bool dbFrame = low && expected == code::DatabaseFrame;
    const std::size_t length = low ? (dbFrame ? kLowDatabaseSize : kLowCommandSize)
                                   : (packet ? kHighPacketSize : kHighCommandSize);
    // The window, then the whole frame's line time twice over, as the link allows.
    const std::int64_t bound =
        800 + (low ? 2000 : 0) + 2 * (static_cast<std::int64_t>(length) * 10'000 / baud + 1) + 1000;

    for (int frames = 0; frames < 64 && !port.done(); ++frames) {
        const std::int64_t start = clock.nowMs();
        const bool ok = link.ReceiveFrame(expected);
        fuzz::require(clock.nowMs() - start <= bound);
        const Bytes& rx = link.received();
        if (ok) {
            fuzz::require(rx.size() == length);
            fuzz::require(rx[0] == kStart && rx[1] == kFromUnit);
            if (low) {
                fuzz::require(dbFrame ? LowDatabaseFrameValid(rx, kFromUnit)
                                      : LowFrameValid(rx, kFromUnit) && rx[2] == expected);
            } else {
                fuzz::require(HighFrameValid(rx, kFromUnit));
                fuzz::require(rx[2] == (packet ? code::DataPacket : expected));
            }
            fuzz::require(link.error().kind == ReceiveError::Kind::None);
        } else {
            fuzz::require(rx.size() <= length);
            if (link.error().kind == ReceiveError::Kind::Short) {
                fuzz::require(dbFrame && link.error().shortfall == length - rx.size());
            }
        }
    }
    return 0;
}
