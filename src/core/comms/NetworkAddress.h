// Network port names: "rfc2217://HOST:PORT" (Telnet COM Port Control, the program sets the
// line) and "tcp://HOST:PORT" (raw TCP at the server's fixed line speed).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "comms/SerialPort.h"

namespace vyl::comms {

struct NetworkAddress {
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::Rfc2217;
    std::string host;
    unsigned port = 0;
};

// Nothing when the name is not a network port or its host or port is malformed.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view device);

}  // namespace vyl::comms
