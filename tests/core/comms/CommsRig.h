// A Program dialog behaviour wired to an in-process simulated unit over a virtual line.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fakes.h"
#include "comms/PgmDialogBehaviour.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace vyl::test {

// Keeps every line the operations show, in order, as "kind:text".
class RecordingProgress : public comms::Progress {
  public:
    std::vector<std::string> events;
    std::function<void(const std::string&)> onEvent;
    // Every gauge value, with the time of the clock when one is given.
    struct Gauge {
        std::int64_t ms;
        int percent;
    };
    std::vector<Gauge> gauges;
    const Clock* clock = nullptr;

    void openDialog(comms::ProgressDialog kind) override {
        add("open:" + std::to_string(static_cast<int>(kind)));
    }
    void closeDialog() override { add("close"); }
    void setActivity(const std::string& t) override { add("activity:" + t); }
    void setStatus(const std::string& t) override { add("status:" + t); }
    void setGauge(int percent) override {
        gauges.push_back({clock != nullptr ? clock->nowMs() : 0, percent});
    }
    void setTotal(const std::string& t) override { add("total:" + t); }
    void setProgramStatus(const std::string& t) override { add("program:" + t); }

    int count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    bool has(const std::string& e) const { return count(e) > 0; }
    // The events that start with the prefix, in order.
    std::vector<std::string> with(const std::string& prefix) const {
        std::vector<std::string> r;
        for (const auto& e : events) {
            if (e.rfind(prefix, 0) == 0) {
                r.push_back(e);
            }
        }
        return r;
    }

  private:
    void add(std::string e) {
        events.push_back(e);
        if (onEvent) {
            onEvent(e);
        }
    }
};

// A port over the virtual line that fails once the unit has sent `afterBytes` bytes. It
// vanishes (the adapter pulled out: reads and writes fail, and it cannot be opened again), or
// its connection is lost (a terminal server closed it: nothing goes through and
// connectionLost() says so until it is opened again, which reconnects).
class FailingPort : public comms::SerialPort {
  public:
    enum class How { Vanishes, ConnectionLost };
    explicit FailingPort(sim::VirtualLink& line, const Clock* clock = nullptr)
        : line_(line), clock_(clock) {}
    std::int64_t afterBytes = -1;
    How how = How::Vanishes;
    int opens = 0;
    // When the failure was first seen (with a clock), -1 before.
    mutable std::int64_t failedAtMs = -1;

    bool open(const std::string& device, std::string& error) override {
        if (how == How::ConnectionLost && gone()) {
            afterBytes = -1;
            failedAtMs = -1;
        } else if (gone()) {
            error = "No such device";
            return false;
        }
        ++opens;
        return line_.open(device, error);
    }
    void close() override { line_.close(); }
    bool isOpen() const override { return line_.isOpen(); }
    bool setBaudRate(int baud) override { return !gone() && line_.setBaudRate(baud); }
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override {
        return !gone() && line_.write(bytes, deadlineMs);
    }
    comms::ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override {
        return gone() ? comms::ReadResult::Error : line_.readByte(byte, deadlineMs);
    }
    void purge() override { line_.purge(); }
    bool connectionLost() const override {
        return how == How::ConnectionLost && line_.isOpen() && gone();
    }

  private:
    bool gone() const {
        const bool g = afterBytes >= 0 && line_.bytesRead >= afterBytes;
        if (g && failedAtMs < 0 && clock_ != nullptr) {
            failedAtMs = clock_->nowMs();
        }
        return g;
    }
    sim::VirtualLink& line_;
    const Clock* clock_;
};

// The Program dialog's operations on a virtual line of their own to a unit held elsewhere.
struct LineRig {
    explicit LineRig(sim::Unit& unitOnLine, comms::PortMap ports = comms::PortMap::Defaults())
        : line(unitOnLine, clock),
          port(line, &clock),
          pgm(ws, {prompter, chooser, files, clock, port, progress}, std::move(ports)) {
        progress.clock = &clock;
    }

    // The frames the system sent with the given code, at the given baud rate.
    int sent(std::uint8_t code, int baud = comms::kHighBaud) const {
        int n = 0;
        for (const auto& w : line.writes) {
            if (w.baud == baud && w.bytes.size() >= 3 && w.bytes[0] == comms::kStart &&
                w.bytes[2] == code) {
                ++n;
            }
        }
        return n;
    }

    sim::VirtualClock clock;
    sim::VirtualLink line;
    // The line as the operations see it: passes everything through until told to fail.
    FailingPort port;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;
    RecordingProgress progress;
    Workspace ws;
    comms::PgmDialogBehaviour pgm;
};

// The unit comes first, so that it is made before the line to it and outlives it.
struct RigUnit {
    explicit RigUnit(sim::UnitOptions options) : unit(options) {}
    sim::Unit unit;
};

// A Program dialog behaviour and the simulated unit it talks to.
struct CommsRig : RigUnit, LineRig {
    explicit CommsRig(sim::UnitOptions options = {},
                      comms::PortMap ports = comms::PortMap::Defaults())
        : RigUnit(options), LineRig(unit, std::move(ports)) {}
};

inline sim::UnitOptions withFaults(std::initializer_list<const char*> names, bool high = true,
                                   bool low = true) {
    sim::UnitOptions o;
    o.high = high;
    o.low = low;
    for (const char* n : names) {
        if (!sim::AddFault(o.faults, n)) {
            throw std::invalid_argument(n);
        }
    }
    return o;
}

// An image whose every byte tells where it is, so that a shifted or lost byte shows.
inline ConfigImage patternImage(std::uint8_t seed) {
    ConfigImage image;
    auto& b = image.fileBytes();
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = static_cast<std::uint8_t>((i * 7 + seed) ^ (i >> 8));
    }
    // No digital points, so that the transfer leaves the bytes as they are.
    for (std::size_t p = 0; p < kPointCount; ++p) {
        if (image.point(p).get(point::pointType) == 1) {
            image.point(p).set(point::pointType, std::uint8_t{2});
        }
    }
    return image;
}

}  // namespace vyl::test
