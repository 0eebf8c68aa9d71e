/*
 * Maps each port list entry to a device path. Defaults gives built-in serial ports for the first
 * four entries and USB adapters for the last four. Parse lays the "COM n=PATH" lines of a text
 * over those defaults, Load reads that text from the port map file, and text writes the table back
 * in the same form.
 */
#include "comms/PortMap.h"

#include <charconv>

namespace vyl::comms {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // Trailing carriage returns are dropped too, so a file with CRLF line ends parses like one
    // with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

PortMap PortMap::Defaults() {
    PortMap m;
    for (std::size_t i = 0; i < 4; ++i) {
        // With i from 0 to 3: entries 0–3 get ttyS0–ttyS3, entries 4–7 get ttyUSB0–ttyUSB3.
        m.devices[i] = "/dev/ttyS" + std::to_string(i);
        m.devices[i + 4] = "/dev/ttyUSB" + std::to_string(i);
    }
    return m;
}

PortMap PortMap::Parse(std::string_view text) {
    PortMap m = Defaults();
    while (!text.empty()) {
        auto eol = text.find('\n');
        std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        auto eq = line.find('=');
        // A NUL would cut the path the port opens short of the one every message shows.
        if (eq == std::string_view::npos || line.find('\0') != std::string_view::npos) {
            continue;
        }
        std::string_view key = trim(line.substr(0, eq));
        std::string_view path = trim(line.substr(eq + 1));
        // Only "COM" or "com" is taken as the prefix; a space after it is optional, since the rest
        // is trimmed.
        if (key.size() < 4 || (key.substr(0, 3) != "COM" && key.substr(0, 3) != "com")) {
            continue;
        }
        key = trim(key.substr(3));
        unsigned n = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
        // The number must fill the rest of the key: "COM 3 = /dev/x" sets devices[2], while "COM
        // 3x" or "COM 9" is skipped. A later line for the same entry replaces an earlier one.
        if (ec != std::errc() || end != key.data() + key.size() || n < 1 ||
            n > PortSettings::kPortCount || path.empty()) {
            continue;
        }
        m.devices[n - 1] = std::string(path);
    }
    return m;
}

PortMap PortMap::Load(FileStore& files) {
    auto bytes = files.read(std::string(kPortMapFileName), 64 * 1024);
    // A file that cannot be read leaves every entry at its default.
    if (!bytes) {
        return Defaults();
    }
    return Parse(std::string(bytes->begin(), bytes->end()));
}

std::string PortMap::text() const {
    std::string t;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        t += "COM " + std::to_string(i + 1) + "=" + devices[i] + "\n";
    }
    return t;
}

std::string PortMap::name(std::size_t index) {
    return "COM " + std::to_string(index + 1);
}

std::string PortMap::label(std::size_t index) const {
    return name(index) + "  (" + device(index) + ")";
}

}  // namespace vyl::comms
