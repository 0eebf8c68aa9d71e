#include "comms/NetworkAddress.h"

#include <netdb.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vyl::comms {

namespace {

constexpr std::string_view kRfc2217 = "rfc2217://";
constexpr std::string_view kTcp = "tcp://";
// More addresses than this for one name are not tried: each would only share the time left.
constexpr std::size_t kMaxEndpoints = 16;
// How often a lookup on its helper thread is looked at.
constexpr std::int64_t kLookupSliceMs = 20;

// getaddrinfo with the given flags; EAI codes as they come.
int lookUp(const std::string& host, unsigned port, int flags, Resolved& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AF_UNSPEC lets one name give both IPv4 and IPv6 addresses. AI_NUMERICSERV is always added
    // because the service is the decimal port, so no service-name lookup takes place.
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        return rc;
    }
    // Addresses are appended to out in getaddrinfo's order and stop at kMaxEndpoints. An entry
    // with no address, or one too long for sockaddr_storage, is skipped.
    for (addrinfo* ai = found; ai != nullptr && out.endpoints.size() < kMaxEndpoints;
         ai = ai->ai_next) {
        Endpoint e;
        if (ai->ai_addr == nullptr || ai->ai_addrlen > sizeof e.address) {
            continue;
        }
        std::memcpy(&e.address, ai->ai_addr, ai->ai_addrlen);
        e.length = ai->ai_addrlen;
        out.endpoints.push_back(e);
    }
    ::freeaddrinfo(found);
    // A lookup that succeeded but gave nothing usable counts as EAI_NONAME, so SystemResolve
    // reports it as "host not found". The endpoints hold copies, so freeing the list first does
    // not affect them.
    return out.endpoints.empty() ? EAI_NONAME : 0;
}

}  // namespace

bool IsNetworkPort(std::string_view device) {
    return device.starts_with(kRfc2217) || device.starts_with(kTcp);
}

std::string NetworkAddress::hostPort() const {
    // Any colon in the host marks an IPv6 literal, which is bracketed so that the port's colon
    // stays distinct: host "::1" with port 7000 gives "[::1]:7000".
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<NetworkAddress> ParseNetworkAddress(std::string_view device) {
    NetworkAddress a;
    if (device.starts_with(kRfc2217)) {
        device.remove_prefix(kRfc2217.size());
    } else if (device.starts_with(kTcp)) {
        a.kind = NetworkAddress::Kind::RawTcp;
        device.remove_prefix(kTcp.size());
    } else {
        return std::nullopt;
    }
    while (!device.empty() && device.back() == '/') {
        device.remove_suffix(1);
    }
    // The last colon splits host from port, so an IPv6 host keeps its own colons: "[::1]:2001"
    // gives "[::1]" and "2001". A colon at position 0 would leave an empty host.
    const auto colon = device.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    std::string_view host = device.substr(0, colon);
    const std::string_view port = device.substr(colon + 1);
    // "[::1]:2001" for an IPv6 address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    unsigned n = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), n);
    // from_chars has to consume the whole port text, so "20x1" is rejected. A port of 0 or above
    // 65535 is also rejected, as is a host containing a space, slash or tab.
    if (host.empty() || ec != std::errc() || end != port.data() + port.size() || n == 0 ||
        n > 65535 || host.find_first_of(" /\t") != std::string_view::npos) {
        return std::nullopt;
    }
    a.host = std::string(host);
    a.port = n;
    return a;
}

Resolved SystemResolve(const std::string& host, unsigned port) {
    Resolved r;
    const int rc = lookUp(host, port, 0, r);
    switch (rc) {
        case 0:
            break;
        case EAI_NONAME:
        case EAI_NODATA:
        case EAI_FAIL:
        case EAI_ADDRFAMILY:
            r.error = "host not found";
            break;
        // EAI_AGAIN is getaddrinfo's temporary failure, which it reports when no name server
        // answered. Codes not listed here fall back to the library's own text.
        case EAI_AGAIN:
            r.error = "the name server did not answer";
            break;
        default:
            r.error = ::gai_strerror(rc);
            break;
    }
    return r;
}

Resolved ResolveWithin(const Resolver& resolver, const NetworkAddress& address, Clock& clock,
                       std::int64_t deadlineMs, const std::atomic<bool>* cancel) {
    Resolved numeric;
    // AI_NUMERICHOST parses a literal address without any network request, so a numeric host
    // returns at once, with no thread and no deadline.
    if (lookUp(address.host, address.port, AI_NUMERICHOST, numeric) == 0) {
        return numeric;
    }
    // The system's lookup cannot be interrupted: it runs on a thread of its own, which this
    // one stops waiting for at the deadline or on a cancel.
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        Resolved result;
    };
    // Shared ownership keeps the record alive for a helper that outlives this call after a
    // time-out or a cancel. In that case the helper's result lands in a record that nobody reads.
    auto lookup = std::make_shared<Lookup>();
    try {
        // The resolver, host and port are captured by value for the same reason. An exception from
        // the resolver becomes an error text instead of escaping the thread.
        std::thread([lookup, resolver, host = address.host, port = address.port] {
            Resolved r;
            try {
                r = resolver(host, port);
            } catch (const std::exception& e) {
                r = {{}, e.what()};
            }
            const std::lock_guard lock(lookup->mutex);
            lookup->result = std::move(r);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        return {{}, std::string("the name lookup could not be started: ") + e.what()};
    }
    for (;;) {
        {
            std::unique_lock lock(lookup->mutex);
            // A moment of real time for the helper, whatever the clock: a virtual one only
            // moves when waited on.
            if (lookup->done.wait_for(lock, std::chrono::milliseconds(1),
                                      [&] { return lookup->finished; })) {
                // A resolver that returns neither addresses nor a reason is reported as "host not
                // found". One that returns more than kMaxEndpoints addresses is cut to that many,
                // matching lookUp's limit.
                Resolved r = std::move(lookup->result);
                if (r.endpoints.empty() && r.error.empty()) {
                    r.error = "host not found";
                }
                if (r.endpoints.size() > kMaxEndpoints) {
                    r.endpoints.resize(kMaxEndpoints);
                }
                return r;
            }
        }
        // The cancel is checked before the deadline, so when both apply the result is
        // kLookupCancelled.
        if (cancel != nullptr && cancel->load()) {
            return {{}, std::string(kLookupCancelled)};
        }
        const std::int64_t now = clock.nowMs();
        if (now >= deadlineMs) {
            return {{}, std::string(kLookupTimedOut)};
        }
        // The wait never runs past the deadline: with a deadline of 5000 and now at 4990, it waits
        // until 5000 rather than 5010.
        clock.waitUntil(std::min(deadlineMs, now + kLookupSliceMs));
    }
}

}  // namespace vyl::comms
