// Network port names: "rfc2217://HOST:PORT" (Telnet COM Port Control, the program sets the
// line) and "tcp://HOST:PORT" (raw TCP at the server's fixed line speed), and looking a
// host up within a time limit.
#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comms/SerialPort.h"
#include "platform/Clock.h"

namespace vyl::comms {

struct NetworkAddress {
    enum class Kind { Rfc2217, RawTcp };
    Kind kind = Kind::Rfc2217;
    std::string host;
    unsigned port = 0;

    // "10.0.0.5:2001", "[::1]:7000": the server as messages name it.
    std::string hostPort() const;
};

// Nothing when the name is not a network port or its host or port is malformed.
std::optional<NetworkAddress> ParseNetworkAddress(std::string_view device);

// One address a host name stands for.
struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

struct Resolved {
    std::vector<Endpoint> endpoints;  // empty when the lookup failed
    std::string error;                // why, in words
};

// Looks a host up, taking as long as it takes: run by ResolveWithin on a helper thread.
using Resolver = std::function<Resolved(const std::string& host, unsigned port)>;

// The system's resolver (getaddrinfo).
Resolved SystemResolve(const std::string& host, unsigned port);

// A numeric address at once; a name through `resolver` on a helper thread, given up at the
// deadline (a time of `clock`) or as soon as *cancel is set. A lookup given up finishes on
// its own thread and is then dropped.
Resolved ResolveWithin(const Resolver& resolver, const NetworkAddress& address, Clock& clock,
                       std::int64_t deadlineMs, const std::atomic<bool>* cancel);

// What ResolveWithin says when it was cancelled, and when the deadline came first.
inline constexpr std::string_view kLookupCancelled = "cancelled";
inline constexpr std::string_view kLookupTimedOut = "no answer from the name lookup in time";

}  // namespace vyl::comms
