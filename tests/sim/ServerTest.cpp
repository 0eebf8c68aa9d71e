// The units' lines served in-process: real pseudo-terminals, and TCP on 127.0.0.1 only. The
// test is the client, frame by frame; every wait is bounded and ends as soon as the bytes
// are there.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>

#include "Fakes.h"
#include "sim/HostedUnit.h"
#include "sim/Server.h"
#include "sim/SimOptions.h"

namespace vyl::test {
namespace {

namespace code = comms::code;
using comms::Bytes;

// What a failing test waits for at most; a passing one only until its bytes are there.
constexpr int kBoundMs = 5000;

// A client's end of a unit's line, closed with the test.
struct Client {
    explicit Client(int f) : fd(f) {}
    ~Client() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void send(const Bytes& bytes) const {
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `count` bytes have come, the line closes or the bound passes.
    Bytes receive(std::size_t count) const {
        Bytes got;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
        while (got.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            std::uint8_t buf[512];
            const ssize_t n = ::read(fd, buf, std::min(sizeof buf, count - got.size()));
            if (n <= 0) {
                break;
            }
            got.insert(got.end(), buf, buf + n);
        }
        return got;
    }
    // True when the other end closes the connection within the bound.
    bool closedByServer() const {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kBoundMs) <= 0) {
            return false;
        }
        std::uint8_t b = 0;
        return ::read(fd, &b, 1) <= 0;
    }

    int fd;
};

std::unique_ptr<Client> openTerminal(const std::string& path, speed_t speed = B38400) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::cfsetspeed(&t, speed);
    ::tcsetattr(fd, TCSANOW, &t);
    return std::make_unique<Client>(fd);
}

// "tcp://127.0.0.1:P" as the server prints it.
std::unique_ptr<Client> connectTo(const std::string& address) {
    const std::string prefix = "tcp://127.0.0.1:";
    EXPECT_EQ(address.rfind(prefix, 0), 0u) << address;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(prefix.size()))));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return std::make_unique<Client>(fd);
}

const Bytes kLinkRequest = comms::HighFrame(comms::kFromSystem, code::LinkRequest, 10000);
const Bytes kLinked = comms::HighFrame(comms::kFromUnit, code::Ack, 10000);
// What the noise fault sends before each answer.
const Bytes kNoise = {0xFF, 0x00, 0x55, 0xAA, 0x13, 0x7E};

// The units of a command line served in-process, their files in memory.
struct Served {
    explicit Served(const std::vector<std::string>& args)
        : server([this](const std::string& l) {
              std::lock_guard lock(mutex);
              said.push_back(l);
          }) {
        const auto parsed = sim::ParseArguments(args);
        if (!parsed.plan) {
            throw std::invalid_argument(parsed.error);
        }
        for (const auto& u : parsed.plan->units) {
            units.push_back(std::make_unique<sim::HostedUnit>(
                u, std::make_unique<MemoryFileStore>(), [](const std::string&) {}));
            if (!units.back()->load().empty()) {
                throw std::runtime_error("load");
            }
            std::string error;
            const auto path = server.add(*units.back(), error);
            if (!path) {
                throw std::runtime_error(error);
            }
            paths.push_back(*path);
        }
        std::string error;
        if (!server.start(error)) {
            throw std::runtime_error(error);
        }
    }

    std::vector<std::unique_ptr<sim::HostedUnit>> units;
    std::vector<std::string> paths;
    std::mutex mutex;
    std::vector<std::string> said;
    sim::Server server;  // last: stopped before the units it serves go
};

TEST(SimServer, EveryUnitAnswersOnItsOwnTerminalWithItsOwnFaults) {
    Served served({"--image-dir", "units", "--units", "2", "--fault", "unit02:noise"});
    ASSERT_NE(served.paths[0], served.paths[1]);
    {
        auto one = openTerminal(served.paths[0]);
        auto two = openTerminal(served.paths[1]);
        two->send(kLinkRequest);
        one->send(kLinkRequest);
        EXPECT_EQ(one->receive(kLinked.size()), kLinked);
        Bytes noisy = kNoise;
        noisy.insert(noisy.end(), kLinked.begin(), kLinked.end());
        EXPECT_EQ(two->receive(noisy.size()), noisy);
    }
    // The terminal's speed is the one its program set: at 4,800 baud the low-speed answer.
    auto low = openTerminal(served.paths[0], B4800);
    low->send(comms::LowFrame(comms::kFromSystem, code::LinkRequest));
    EXPECT_EQ(low->receive(4), (Bytes{0x02, 0x01, 0x90, 0xC9}));
    EXPECT_EQ(served.units[0]->unit.seen.highCommands[code::LinkRequest], 1);
    EXPECT_EQ(served.units[0]->unit.seen.lowCommands[code::LinkRequest], 1);
}

TEST(SimServer, ATcpUnitServesOneClientAtATime) {
    Served served({"--image-dir", "units", "--units", "2", "--listen", "127.0.0.1:0"});
    ASSERT_NE(served.paths[0], served.paths[1]);
    auto first = connectTo(served.paths[0]);
    first->send(kLinkRequest);
    EXPECT_EQ(first->receive(kLinked.size()), kLinked);

    // A second client of the same unit is closed at once; the first is still served.
    auto second = connectTo(served.paths[0]);
    EXPECT_TRUE(second->closedByServer());
    EXPECT_EQ(served.server.refusedConnections(), 1);
    first->send(kLinkRequest);
    EXPECT_EQ(first->receive(kLinked.size()), kLinked);

    // The other unit has a client of its own.
    auto other = connectTo(served.paths[1]);
    other->send(kLinkRequest);
    EXPECT_EQ(other->receive(kLinked.size()), kLinked);

    // Once the first hangs up, the next is served.
    first.reset();
    auto next = connectTo(served.paths[0]);
    next->send(kLinkRequest);
    EXPECT_EQ(next->receive(kLinked.size()), kLinked);
    EXPECT_EQ(served.server.refusedConnections(), 1);
}

// A unit that sends without end to a client that never reads fills only its own buffers: the
// unit beside it answers at once, and stopping ends both.
TEST(SimServer, AUnitFloodingItsClientHoldsUpNoOther) {
    Served served({"--image-dir", "units", "--units", "2", "--listen", "127.0.0.1:0", "--fault",
                   "unit01:chatter"});
    auto flooded = connectTo(served.paths[0]);
    flooded->send(kLinkRequest);
    EXPECT_EQ(flooded->receive(kLinked.size()), kLinked);
    // It keeps sending while nobody reads; the other unit is not held up by it.
    for (int i = 0; i < 3; ++i) {
        auto other = connectTo(served.paths[1]);
        other->send(kLinkRequest);
        EXPECT_EQ(other->receive(kLinked.size()), kLinked);
    }
    EXPECT_EQ(flooded->receive(1000).size(), 1000u);
    served.server.stop();
    EXPECT_TRUE(served.said.empty());
}

}  // namespace
}  // namespace vyl::test
