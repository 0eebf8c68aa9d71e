// The 16-byte settings file "VYL.cfg": the serial port and the volts display preference.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vyl {

struct PortSettings {
    static constexpr std::size_t kSize = 16;
    static constexpr std::size_t kPortCount = 8;

    // Bytes 3 to 15 are not used but are written back as they were read.
    std::array<std::uint8_t, kSize> bytes{};

    // 0 to 7 for "COM 1" to "COM 8"; a stored value out of that range means the first port.
    std::size_t portIndex() const { return bytes[0] < kPortCount ? bytes[0] : 0; }
    void setPortIndex(std::size_t index) {
        bytes[0] = static_cast<std::uint8_t>(index < kPortCount ? index : 0);
    }
    // The calibration dialog shows the binary range as volts rather than counts.
    bool voltsDisplay() const { return bytes[1] != 0; }
    void setVoltsDisplay(bool on) { bytes[1] = on ? 1 : 0; }

    // The Program dialog reads the database back after every write ("Verify after writing").
    bool verifyAfterWrite() const { return bytes[2] != 0; }
    void setVerifyAfterWrite(bool on) { bytes[2] = on ? 1 : 0; }

    friend bool operator==(const PortSettings&, const PortSettings&) = default;
};

}  // namespace vyl
