// Units behind a terminal server: vylctl through ser2net in front of vyl-unit-sim's
// pseudo-terminal, and small servers of the test's own. Everything listens on 127.0.0.1 only.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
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

#include "LoopbackServer.h"
#include "SimProcess.h"
#include "comms/OperationLog.h"
#include "database/ConfigImage.h"
#include "database/CreateData.h"
#include "sim/Unit.h"

namespace vyl::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector, because
// the stream has nothing to read and the iterator range is empty.
std::vector<std::uint8_t> readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs vylctl through the shell inside `dir` with stdin from /dev/null, so it can never wait on a
// keyboard. Both output streams go to one file, which is read back into `*log`. The result is the
// exit code, or -1 when the process ended by a signal. The file is rewritten on every call, so
// `*log` holds only the latest run.
int vylctl(const fs::path& dir, const std::string& args, std::string* log) {
    const fs::path out = dir / "vylctl.log";
    const std::string cmd = "cd '" + dir.string() + "' && '" + VYLCTL_PATH + "' " + args +
                            " < /dev/null > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    auto bytes = readFile(out);
    log->assign(bytes.begin(), bytes.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Returns the first of three fixed paths that is executable. An empty string means ser2net was not
// found, and needSer2net turns that into a skipped test.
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
    // Binding to port 0 lets the kernel choose an unused port, and getsockname reads the choice
    // back. The socket is closed before returning, so the port is unbound again when the caller
    // uses it.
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

// Each call opens and closes its own socket. Success means something is accepting on that loopback
// port, which is how the Ser2net constructor learns that ser2net is listening.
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
        // In the child, stdout is opened with "w" and stderr with "a" on the same file, so both
        // streams land in ser2net.out. If execl returns, the child exits with 127.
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
            // 100 tries of 50 ms each give the 5 s in the comment above. The loop ends early as
            // soon as a connection succeeds.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // Sends SIGTERM, then checks every 50 ms for up to 40 tries (2 s) whether ser2net has exited.
    // If not, SIGKILL and a blocking waitpid reap it, so no child outlives the object.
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
    // Copies are deleted so that two objects can never signal and reap the same pid.
    Ser2net(const Ser2net&) = delete;
    Ser2net& operator=(const Ser2net&) = delete;

    int port = 0;

  private:
    // Stays -1 until fork sets it.
    pid_t pid_ = -1;
};

// Each test gets its own scratch folder. vylctl runs there, and its VYL.log lands there.
class NetworkPort : public testing::Test {
  protected:
    void SetUp() override {
        // The folder name holds the process id and the test name, so different tests and
        // concurrent test processes never share files.
        dir = fs::temp_directory_path() /
              ("vyl-net-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything a previous run with the same pid and test name left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Marks the test as skipped when no ser2net binary is found in the searched paths.
    void needSer2net() {
        if (ser2netPath().empty()) {
            GTEST_SKIP() << "ser2net is not installed (scripts/install-deps.sh installs it)";
        }
    }

    // The database the tests write: a site name, plus point 3 set to type 1 with binHighReset 0.
    // The read-back expectation in Rfc2217WritesAndReadsAtBothSpeeds differs from this image only
    // in that binHighReset reads back as 1.
    static ConfigImage siteImage() {
        ConfigImage image;
        CreateData create(image);
        image.general().set(general::SiteName, "BEHIND A SERVER");
        image.point(3).set(point::pointType, std::uint8_t{1});
        image.point(3).set(point::binHighReset, std::int16_t{0});
        return image;
    }
    // Overwrites site.dat in the scratch folder with the bytes of siteImage().
    void writeSite() {
        const ConfigImage image = siteImage();
        std::ofstream o(dir / "site.dat", std::ios::binary);
        o.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                static_cast<std::streamsize>(image.fileBytes().size()));
    }
    // Parses the VYL.log that vylctl writes in its working folder. The tests rely on the entries
    // coming back in file order.
    std::vector<comms::LogEntry> logEntries() const {
        const auto b = readFile(dir / "VYL.log");
        return comms::ParseLog(std::string(b.begin(), b.end()));
    }

    fs::path dir;
};

// Runs the same write and read twice over an RFC 2217 port. With "high,low" the simulator answers
// at both speeds, and vylctl is expected to report the high speed link. With "low" only, it must
// report the low speed link.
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
        // Removing the outputs of the previous case makes the log hold exactly this case's two
        // entries, and the image files this case's bytes.
        fs::remove(dir / "unit.dat");
        fs::remove(dir / "back.dat");
        fs::remove(dir / "VYL.log");
        Simulator unit(VYL_UNIT_SIM_PATH,
                       {"--image", (dir / "unit.dat").string(), "--speeds", c.speeds});
        // Constructed after `unit` because it needs the unit's pseudo-terminal path. Destruction
        // runs in reverse, so ser2net stops before the simulator.
        Ser2net server(dir, "telnet(rfc2217),tcp", unit.port);
        const std::string port = "rfc2217://127.0.0.1:" + std::to_string(server.port);

        std::string log;
        ASSERT_EQ(vylctl(dir, "write site.dat --port " + port, &log), 0) << log;
        EXPECT_NE(log.find(c.link), std::string::npos) << log;
        EXPECT_NE(log.find("Database transferred to the VYL"), std::string::npos) << log;
        ASSERT_EQ(vylctl(dir, "read back.dat --port " + port, &log), 0) << log;
        EXPECT_NE(log.find("Configuration data read from the VYL"), std::string::npos) << log;

        // The expected read-back is the written image with binHighReset changed from 0 to 1.
        ConfigImage expected = siteImage();
        expected.point(3).set(point::binHighReset, std::int16_t{1});
        const auto back = readFile(dir / "back.dat");
        EXPECT_TRUE(back == std::vector<std::uint8_t>(expected.fileBytes().begin(),
                                                      expected.fileBytes().end()));
        // The simulator's own image file must equal what vylctl read back.
        EXPECT_TRUE(readFile(dir / "unit.dat") == back);

        // One write and one read are logged. The device is recorded as the URL given, and both
        // records carry the same sha256.
        const auto entries = logEntries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].record.device, port);
        EXPECT_EQ(entries[0].record.operation, "write");
        EXPECT_EQ(entries[1].record.operation, "read");
        EXPECT_EQ(entries[0].record.sha256, entries[1].record.sha256);
    }
}

// Over raw TCP the line speed is whatever ser2net is set to. A unit answering at 38,400 works. One
// that answers only at 4,800 must fail with exit code 1, and no low-speed attempt may appear.
TEST_F(NetworkPort, RawTcpRunsAtTheServersSpeedOnly) {
    needSer2net();
    writeSite();
    {
        // Each block is scoped so its ser2net and simulator are gone before the next block
        // rewrites ser2net.yaml.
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
        // The second unit's image file must not appear, so nothing reached that unit.
        EXPECT_FALSE(fs::exists(dir / "unit2.dat"));
    }
}

// freeLoopbackPort returns a port with no listener, so the connection is refused. Port 99999 is
// above 65535, so it is not a valid network address.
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

// vylctl as a child process in `dir`, its output in a file, watched: interrupted (SIGINT)
// after `interruptAfterMs` when that is not negative, killed when it outlives `boundMs` or
// its memory passes 256 MB (so that a runaway cannot take the machine with it).
struct Watched {
    // Both outcomes that are not a normal exit give -1.
    int status = -1;  // exit status, -1 when killed or ended by a signal
    // Milliseconds from just after the fork until the child is reaped.
    std::int64_t elapsedMs = 0;
    // Milliseconds from SIGINT to the child being reaped. It stays -1 when no SIGINT was sent.
    std::int64_t afterInterruptMs = -1;
    // ru_maxrss from wait4, which Linux reports in kilobytes.
    long peakRssKb = 0;
    // Set when the watcher sent SIGKILL for exceeding the time or memory bound.
    bool killed = false;
    std::string output;
};

// Starts vylctl with fork and execv, with no shell, so each argument reaches it unchanged. Every
// 10 ms it reaps with wait4(WNOHANG), else checks the elapsed time and VmRSS. It sends SIGKILL
// past `boundMs` or 256 × 1024 kB (256 MB), and one SIGINT once `interruptAfterMs` has passed.
Watched runWatched(const fs::path& dir, const std::vector<std::string>& args,
                   std::int64_t interruptAfterMs, std::int64_t boundMs) {
    const fs::path out = dir / "vylctl.log";
    // Nothing of this process's buffered output may reach the child's file.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Exit code 126 marks a child that could not enter the folder, as distinct from 127 for a
        // failed exec.
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(126);
        }
        // The second open appends, so stdout and stderr share one file without either truncating
        // the other.
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(out.c_str(), "a", stderr);
        // argv[0] is the program path, and execv needs the null pointer that ends the list.
        std::vector<char*> argv{const_cast<char*>(VYLCTL_PATH)};
        for (const auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(VYLCTL_PATH, argv.data());
        ::_exit(127);
    }
    Watched w;
    const std::int64_t start = steadyMs();
    std::int64_t interruptedAt = -1;
    for (;;) {
        int status = 0;
        rusage usage{};
        // wait4 returns the pid only once the child has ended, and then also fills in its resource
        // usage.
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
            const std::int64_t now = steadyMs();
            w.elapsedMs = now - start;
            w.afterInterruptMs = interruptedAt < 0 ? -1 : now - interruptedAt;
            w.peakRssKb = usage.ru_maxrss;
            w.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        const std::int64_t now = steadyMs();
        long rssKb = 0;
        std::ifstream proc("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(proc, line);) {
            // VmRSS is given in kB after the "VmRSS:" label, and atol skips the spaces in between.
            // When no such line is read, rssKb stays 0.
            if (line.rfind("VmRSS:", 0) == 0) {
                rssKb = std::atol(line.c_str() + 6);
            }
        }
        // The kill check comes before the interrupt, so a run over its bound is killed even before
        // its SIGINT time. After SIGKILL the loop keeps going until wait4 reaps the child.
        if (now - start > boundMs || rssKb > 256 * 1024) {
            w.killed = true;
            ::kill(pid, SIGKILL);
        } else if (interruptAfterMs >= 0 && interruptedAt < 0 && now - start >= interruptAfterMs) {
            interruptedAt = now;
            ::kill(pid, SIGINT);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The file is read only after the child has been reaped, so all of its output is present.
    const auto bytes = readFile(out);
    w.output.assign(bytes.begin(), bytes.end());
    return w;
}

// A unit behind a terminal server that drops the connection once the unit has acknowledged
// the third packet of a write, and serves the next connection whole.
TEST_F(NetworkPort, ADroppedConnectionSaysSoAndTheNextCommandReconnects) {
    writeSite();
    // Per the test's own comment, the unit drops the connection after acknowledging the third
    // packet and serves the next connection whole.
    auto unit = std::make_shared<serve::UnitBehind>();
    unit->dropAfterReceived = 3;
    LoopbackServer server(serve::unitBehind(unit), 2);
    const std::string port = server.address("tcp");
    std::string log;
    // The first write must fail with exit code 1. It got as far as sending packet 4 of 6, and
    // names the address and the last packet the unit took (3 of 6).
    EXPECT_EQ(vylctl(dir, "write site.dat --port " + port, &log), 1);
    EXPECT_NE(log.find("Transmitting packet 4 of 6"), std::string::npos) << log;
    EXPECT_NE(log.find("vylctl: The connection to 127.0.0.1:" + std::to_string(server.port) +
                       " was lost after packet 3 of 6 - the VYL may hold part of the new "
                       "database.\n"),
              std::string::npos)
        << log;
    // A write that sent packets never says that nothing was transferred.
    EXPECT_EQ(log.find("did NOT transfer"), std::string::npos) << log;
    EXPECT_EQ(log.find("acknowledge"), std::string::npos) << log;
    // One connection so far. The second write must open a new one (2) and succeed.
    EXPECT_EQ(server.connections.load(), 1);

    EXPECT_EQ(vylctl(dir, "write site.dat --port " + port, &log), 0) << log;
    EXPECT_EQ(server.connections.load(), 2);
    // The log keeps both attempts: the failure with 3 packets recorded, then the success.
    const auto entries = logEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].record.result, comms::OperationResult::Failure);
    EXPECT_EQ(entries[0].record.packets, 3u);
    EXPECT_EQ(entries[1].record.result, comms::OperationResult::Success);
}

// Against each hostile server vylctl ends within a bound, in under 64 MB, with a last line
// in words; Ctrl+C ends the operation at once (then the end-of-work signal, 600 ms, goes out).
TEST_F(NetworkPort, HostileServersEndInBoundedTimeAndMemory) {
    writeSite();
    // Under AddressSanitizer vylctl also carries the shadow memory and the quarantine of freed
    // blocks; a queue without a bound still goes far past either figure (1.5 GB in 15 s).
#if defined(__SANITIZE_ADDRESS__)
    constexpr long kPeakRssBoundKb = 256 * 1024;
#else
    // 64 × 1024 kB is 64 MB, raised to 256 MB under AddressSanitizer.
    constexpr long kPeakRssBoundKb = 64 * 1024;
#endif
    struct Case {
        const char* name;
        LoopbackServer::Serve serve;
        const char* scheme;
        std::int64_t interruptAfterMs;  // -1: let it run to its end
        std::int64_t boundMs;
        const char* lastLine;
    };
    // Only the first case runs to its own end, within 20 s, with the raw-TCP fall-back message.
    // The RFC 2217 cases are interrupted after 2 s, and the silent server after 300 ms while the
    // line is being set up. Each must end with "Cancelled." within 10 s.
    const Case cases[] = {
        {"never stops sending, tcp", serve::streaming(), "tcp", -1, 20'000,
         "vylctl: No response at 38,400 baud - the fall-back to 4,800 baud is not possible on a "
         "raw TCP port.\n"},
        {"never stops sending, rfc2217, Ctrl+C", serve::streaming(), "rfc2217", 2000, 10'000,
         "vylctl: Cancelled.\n"},
        {"option flood it never reads, Ctrl+C",
         serve::optionFlood(std::make_shared<serve::OptionFlood>(), false), "rfc2217", 2000, 10'000,
         "vylctl: Cancelled.\n"},
        {"endless subnegotiation, Ctrl+C", serve::endlessSubnegotiation(), "rfc2217", 2000, 10'000,
         "vylctl: Cancelled.\n"},
        {"silent, Ctrl+C while the line is set up", serve::silent(), "rfc2217", 300, 10'000,
         "vylctl: Cancelled.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so no case sees another's connections.
        LoopbackServer server(c.serve, 4);
        const Watched w = runWatched(dir, {"write", "site.dat", "--port", server.address(c.scheme)},
                                     c.interruptAfterMs, c.boundMs);
        EXPECT_FALSE(w.killed) << w.output;
        EXPECT_EQ(w.status, 1) << w.output;
        EXPECT_LT(w.peakRssKb, kPeakRssBoundKb);
        // An output shorter than the expected last line stops the test here, before ends_with is
        // checked.
        ASSERT_GE(w.output.size(), std::string(c.lastLine).size());
        EXPECT_TRUE(w.output.ends_with(c.lastLine)) << w.output;
        if (c.interruptAfterMs >= 0) {
            // Once interrupted, vylctl must be reaped within 500 + 600 + 900 = 2,000 ms of the
            // SIGINT.
            EXPECT_LT(w.afterInterruptMs, 500 + 600 + 900);
        }
    }
}

}  // namespace
}  // namespace vyl::test
