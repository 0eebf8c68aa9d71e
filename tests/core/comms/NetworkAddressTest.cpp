// Network port names as --port and VYL.ports give them.
#include <gtest/gtest.h>

#include "comms/NetworkAddress.h"
#include "comms/PortMap.h"

namespace vyl::comms {
namespace {

// A name parses only with the rfc2217 or tcp scheme, a host without spaces and a decimal port from
// 1 to 65535; a trailing slash is allowed, and a bracketed IPv6 host is stored without its
// brackets.
TEST(NetworkAddress, NamesAreParsedOrRefused) {
    struct Case {
        const char* device;
        bool valid;
        NetworkAddress::Kind kind;
        const char* host;
        unsigned port;
    };
    const Case cases[] = {
        {"rfc2217://10.0.0.5:2001", true, NetworkAddress::Kind::Rfc2217, "10.0.0.5", 2001},
        {"tcp://server.site:4001/", true, NetworkAddress::Kind::RawTcp, "server.site", 4001},
        {"rfc2217://[::1]:7000", true, NetworkAddress::Kind::Rfc2217, "::1", 7000},
        {"rfc2217://10.0.0.5", false, {}, "", 0},
        {"rfc2217://:2001", false, {}, "", 0},
        {"tcp://host:0", false, {}, "", 0},
        {"tcp://host:65536", false, {}, "", 0},
        {"tcp://host:20x1", false, {}, "", 0},
        {"tcp://ho st:2001", false, {}, "", 0},
        {"/dev/ttyUSB0", false, {}, "", 0},
        {"telnet://host:23", false, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        const auto a = ParseNetworkAddress(c.device);
        ASSERT_EQ(a.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(a->kind, c.kind);
            EXPECT_EQ(a->host, c.host);
            EXPECT_EQ(a->port, c.port);
        }
    }
    EXPECT_TRUE(IsNetworkPort("tcp://x"));
    EXPECT_FALSE(IsNetworkPort("/dev/ttyS0"));
}

// A port list takes network addresses and labels them just as it does device paths.
TEST(NetworkAddress, PortListTakesThemLikeDevices) {
    const PortMap m =
        PortMap::Parse("COM 3=rfc2217://10.0.0.5:2001\nCOM 4 = tcp://10.0.0.6:4001\n");
    EXPECT_EQ(m.device(2), "rfc2217://10.0.0.5:2001");
    EXPECT_EQ(m.label(2), "COM 3  (rfc2217://10.0.0.5:2001)");
    EXPECT_EQ(m.device(3), "tcp://10.0.0.6:4001");
}

}  // namespace
}  // namespace vyl::comms
