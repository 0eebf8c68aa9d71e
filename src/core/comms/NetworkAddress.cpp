#include "comms/NetworkAddress.h"

#include <charconv>

namespace vyl::comms {

namespace {

constexpr std::string_view kRfc2217 = "rfc2217://";
constexpr std::string_view kTcp = "tcp://";

}  // namespace

bool IsNetworkPort(std::string_view device) {
    return device.starts_with(kRfc2217) || device.starts_with(kTcp);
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
    if (host.empty() || ec != std::errc() || end != port.data() + port.size() || n == 0 ||
        n > 65535 || host.find_first_of(" /\t") != std::string_view::npos) {
        return std::nullopt;
    }
    a.host = std::string(host);
    a.port = n;
    return a;
}

}  // namespace vyl::comms
