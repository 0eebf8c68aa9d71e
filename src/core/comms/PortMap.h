// Which device each entry "COM 1" to "COM 8" of the port list means. The settings file keeps
// only the index; the device paths come from the text file "VYL.ports" in the working
// directory, one "COM n=PATH" line per entry, so that a user can point an entry at
// /dev/ttyUSB0, a /dev/serial/by-id name or the simulator's pseudo-terminal.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "database/PortSettings.h"
#include "platform/FileStore.h"

namespace vyl::comms {

inline constexpr std::string_view kPortMapFileName = "VYL.ports";

struct PortMap {
    std::array<std::string, PortSettings::kPortCount> devices;

    // COM 1 to COM 4 are the built-in ports, COM 5 to COM 8 USB adapters.
    static PortMap Defaults();
    // The defaults with the entries of the file's text laid over them; lines that are not
    // "COM n=PATH" with n from 1 to 8, or that hold a NUL, are ignored.
    static PortMap Parse(std::string_view text);
    static PortMap Load(FileStore& files);
    std::string text() const;

    const std::string& device(std::size_t index) const {
        return devices[index < devices.size() ? index : 0];
    }
    // "COM 1", as the list names it.
    static std::string name(std::size_t index);
    // "COM 1  (/dev/ttyS0)": the name with the device it stands for here.
    std::string label(std::size_t index) const;
};

}  // namespace vyl::comms
