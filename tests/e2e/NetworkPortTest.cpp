// Units behind a terminal server: vylctl through ser2net in front of vyl-unit-sim's
// pseudo-terminal, and small servers of the test's own. Everything listens on 127.0.0.1 only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "comms/OperationLog.h"
#include "database/ConfigImage.h"
#include "database/CreateData.h"
#include "sim/Unit.h"

namespace vyl::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int vylctl(const fs::path& dir, const std::string& args, std::string* log) {
    const fs::path out = dir / "vylctl.log";
    const std::string cmd = "cd '" + dir.string() + "' && '" + VYLCTL_PATH + "' " + args +
                            " < /dev/null > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    auto bytes = readFile(out);
    log->assign(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ser2netPath() {
    for (const char* p : {"/usr/sbin/ser2net", "/usr/bin/ser2net", "/usr/local/sbin/ser2net"}) {
        if (::access(p, X_OK) == 0) {
            return p;
        }
    }
    return {};
}

// A loopback port nobody listens on at the moment.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool canConnect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// ser2net in the foreground with a configuration of its own, for the length of a test.
class Ser2net {
  public:
    Ser2net(const fs::path& dir, const std::string& accepter, const std::string& device) {
        port = freeLoopbackPort();
        const fs::path config = dir / "ser2net.yaml";
        std::ofstream(config) << "connection: &vyl\n"
                              << "  accepter: " << accepter << ",127.0.0.1," << port << "\n"
                              << "  connector: serialdev," << device << ",38400n81,local\n"
                              << "  options:\n    kickolduser: true\n";
        const std::string program = ser2netPath();
        const std::string out = (dir / "ser2net.out").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            std::freopen(out.c_str(), "w", stdout);
            std::freopen(out.c_str(), "a", stderr);
            ::execl(program.c_str(), program.c_str(), "-n", "-d", "-u", "-c", config.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Listening within 5 s, or the test fails on the connection.
        for (int i = 0; i < 100 && !canConnect(port); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Ser2net() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 40 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    int port = 0;

  private:
    pid_t pid_ = -1;
};

class NetworkPort : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vyl-net-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void needSer2net() {
        if (ser2netPath().empty()) {
            GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh installs it)";
        }
    }

    static ConfigImage siteImage() {
        ConfigImage image;
        CreateData create(image);
        image.general().set(general::SiteName, "BEHIND A SERVER");
        image.point(3).set(point::pointType, std::uint8_t{1});
        image.point(3).set(point::binHighReset, std::int16_t{0});
        return image;
    }
    void writeSite() {
        const ConfigImage image = siteImage();
        std::ofstream o(dir / "site.dat", std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<std::streamsize>(image.fileBytes().size()));
    }
    std::vector<comms::LogEntry> logEntries() const {
        const auto b = readFile(dir / "VYL.log");
        return comms::ParseLog(std::string(b.begin(), b.end()));
    }

    fs::path dir;
};

TEST_F(NetworkPort, Rfc2217WritesAndReadsAtBothSpeeds) {
    needSer2net();
    struct Case {
        const char* speeds;
        const char* link;
    };
    const Case cases[] = {
        {"high,low", "Activity: Trying to set up high speed link"},
        {"low", "Activity: Trying to set up low speed link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speeds);
        writeSite();
        fs::remove(dir / "unit.dat");
        fs::remove(dir / "back.dat");
        fs::remove(dir / "VYL.log");
        Simulator unit(VYL_UNIT_SIM_PATH,
                       {"--image", (dir / "unit.dat").string(), "--speeds", c.speeds});
        Ser2net server(dir, "telnet(rfc2217),tcp", unit.port);
        const std::string port = "rfc2217://127.0.0.1:" + std::to_string(server.port);

        std::string log;
        ASSERT_EQ(vylctl(dir, "write site.dat --port " + port, &log), 0) << log;
        EXPECT_NE(log.find(c.link), std::string::npos) << log;
        EXPECT_NE(log.find("Database transferred to the VYL"), std::string::npos) << log;
        ASSERT_EQ(vylctl(dir, "read back.dat --port " + port, &log), 0) << log;
        EXPECT_NE(log.find("Configuration data read from the VYL"), std::string::npos) << log;

        ConfigImage expected = siteImage();
        expected.point(3).set(point::binHighReset, std::int16_t{1});
        const auto back = readFile(dir / "back.dat");
        EXPECT_TRUE(back == std::vector<std::uint8_t>(expected.fileBytes().begin(),
                                                      expected.fileBytes().end()));
        EXPECT_TRUE(readFile(dir / "unit.dat") == back);

        const auto entries = logEntries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].record.device, port);
        EXPECT_EQ(entries[0].record.operation, "write");
        EXPECT_EQ(entries[1].record.operation, "read");
        EXPECT_EQ(entries[0].record.sha256, entries[1].record.sha256);
    }
}

TEST_F(NetworkPort, RawTcpRunsAtTheServersSpeedOnly) {
    needSer2net();
    writeSite();
    {
        Simulator unit(VYL_UNIT_SIM_PATH, {"--image", (dir / "unit.dat").string()});
        Ser2net server(dir, "tcp", unit.port);
        const std::string port = "tcp://127.0.0.1:" + std::to_string(server.port);
        std::string log;
        ASSERT_EQ(vylctl(dir, "write site.dat --port " + port, &log), 0) << log;
        ASSERT_EQ(vylctl(dir, "read back.dat --port " + port, &log), 0) << log;
        EXPECT_TRUE(readFile(dir / "unit.dat") == readFile(dir / "back.dat"));
    }
    {
        // A unit that answers only at 4,800 baud cannot be reached over raw TCP.
        Simulator unit(VYL_UNIT_SIM_PATH,
                       {"--image", (dir / "unit2.dat").string(), "--speeds", "low"});
        Ser2net server(dir, "tcp", unit.port);
        std::string log;
        EXPECT_EQ(
            vylctl(dir, "write site.dat --port tcp://127.0.0.1:" + std::to_string(server.port),
                   &log),
            1);
        EXPECT_EQ(log.find("low speed link"), std::string::npos) << log;
        EXPECT_NE(log.find("vylctl: No response at 38,400 baud - the fall-back to 4,800 baud is "
                           "not possible on a raw TCP port."),
                  std::string::npos)
            << log;
        EXPECT_FALSE(fs::exists(dir / "unit2.dat"));
    }
}

TEST_F(NetworkPort, RefusedConnectionSaysWhy) {
    std::string log;
    EXPECT_EQ(
        vylctl(dir,
               "voices clear --yes --port tcp://127.0.0.1:" + std::to_string(freeLoopbackPort()),
               &log),
        1);
    EXPECT_NE(log.find("Error opening COM port - connection refused"), std::string::npos) << log;
    EXPECT_EQ(vylctl(dir, "voices clear --yes --port rfc2217://127.0.0.1:99999", &log), 1);
    EXPECT_NE(log.find("Error opening COM port - not a network address"), std::string::npos) << log;
}

// A unit on raw TCP whose connection is dropped once it has acknowledged the third packet.
class DroppingServer {
  public:
    DroppingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 1);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DroppingServer() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    int port = 0;
    std::atomic<int> connections{0};

  private:
    static std::int64_t nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void serve() {
        // One connection at a time, for at most a minute in all.
        const std::int64_t end = nowMs() + 60'000;
        while (!stop_ && nowMs() < end) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            ++connections;
            sim::Unit unit;
            while (!stop_ && nowMs() < end) {
                pollfd c{fd, POLLIN, 0};
                if (::poll(&c, 1, 100) <= 0) {
                    continue;
                }
                std::uint8_t buf[8192];
                const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    break;
                }
                const auto reply = unit.receive(std::span(buf, static_cast<std::size_t>(n)),
                                                comms::Speed::High, nowMs());
                ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                if (unit.seen.dataPacketsReceived >= 3) {
                    break;
                }
            }
            ::close(fd);
        }
    }

    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(NetworkPort, ADroppedConnectionFailsLikeASilentUnit) {
    writeSite();
    DroppingServer server;
    std::string log;
    EXPECT_EQ(
        vylctl(dir, "write site.dat --port tcp://127.0.0.1:" + std::to_string(server.port), &log),
        1);
    EXPECT_NE(log.find("Transmitting packet 4 of 6"), std::string::npos) << log;
    EXPECT_NE(log.find("vylctl: Failure! Database did NOT transfer to the VYL"), std::string::npos)
        << log;
    EXPECT_EQ(server.connections.load(), 1);
    const auto entries = logEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].record.result, comms::OperationResult::Failure);
    EXPECT_EQ(entries[0].record.packets, 3u);
}

}  // namespace
}  // namespace vyl::test
