// The network port against terminal servers that misbehave: servers of the test's own on
// 127.0.0.1 (one or two connections each, for seconds at most), and name lookups that never
// answer (a resolver of the test's own; no name server is asked).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <thread>

#include "CommsRig.h"
#include "LoopbackServer.h"
#include "comms/NetworkSerialPort.h"
#include "comms/PgmDialogBehaviour.h"
#include "comms/Texts.h"

namespace vyl::test {
namespace {

using comms::NetworkSerialPort;

// The process's peak resident memory in KiB.
long peakRssKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Sets a flag a given time after it is made, on a thread of its own; remembers when.
class CancelLater {
  public:
    CancelLater(std::atomic<bool>& flag, std::int64_t afterMs)
        : thread_([this, &flag, afterMs] {
              std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
              at = steadyMs();
              flag = true;
          }) {}
    ~CancelLater() { thread_.join(); }
    CancelLater(const CancelLater&) = delete;
    CancelLater& operator=(const CancelLater&) = delete;
    std::atomic<std::int64_t> at{0};

  private:
    std::thread thread_;
};

// Bounds of the port's own waits, with room for a busy machine.
constexpr std::int64_t kSlackMs = 1000;
constexpr std::int64_t kOpenBoundMs =
    NetworkSerialPort::kAckTimeoutMs + NetworkSerialPort::kPurgeMs + kSlackMs;

// Opens a network port, which must connect and finish its set-up within its bounds whatever
// the server does: at most the baud rate's acknowledgement wait and one purge.
void openWithinBound(NetworkSerialPort& port, const std::string& address) {
    std::string error;
    const std::int64_t t0 = steadyMs();
    ASSERT_TRUE(port.open(address, error)) << error;
    EXPECT_LT(steadyMs() - t0, kOpenBoundMs);
}

TEST(NetworkSerialPort, AServerThatNeverStopsSendingIsReadWithinBounds) {
    for (const char* scheme : {"tcp", "rfc2217"}) {
        SCOPED_TRACE(scheme);
        LoopbackServer server(serve::streaming(), 1);
        SteadyClock clock;
        NetworkSerialPort port(clock);
        const long rssBefore = peakRssKb();
        // rfc2217 waits for the baud rate's acknowledgement among the flood, then purges.
        openWithinBound(port, server.address(scheme));
        for (int i = 0; i < 3; ++i) {
            const std::int64_t t0 = steadyMs();
            port.purge();
            EXPECT_LT(steadyMs() - t0, NetworkSerialPort::kPurgeMs + kSlackMs);
        }
        // The flood reads as data, never held beyond the queue's cap.
        std::uint8_t b = 0;
        int bytes = 0;
        for (const std::int64_t end = steadyMs() + 200; steadyMs() < end;) {
            if (port.readByte(b, clock.nowMs() + 50) == comms::ReadResult::Byte) {
                ++bytes;
            }
            ASSERT_LE(port.queuedBytes(), NetworkSerialPort::kReceiveQueueBytes);
        }
        EXPECT_GT(bytes, 0);
        EXPECT_EQ(b, 0x55);
        EXPECT_LT(peakRssKb() - rssBefore, 32 * 1024);
    }
}

TEST(NetworkSerialPort, OptionsAreRefusedOnceEachWithoutWaitingForTheServer) {
    for (const bool serverReads : {true, false}) {
        SCOPED_TRACE(serverReads ? "the server reads the answers" : "the server never reads");
        auto seen = std::make_shared<serve::OptionFlood>();
        LoopbackServer server(serve::optionFlood(seen, serverReads), 1);
        SteadyClock clock;
        NetworkSerialPort port(clock);
        const std::int64_t t0 = steadyMs();
        openWithinBound(port, server.address("rfc2217"));
        // More of the flood, read as a link would.
        std::uint8_t b = 0;
        for (const std::int64_t end = steadyMs() + 300; steadyMs() < end;) {
            port.readByte(b, clock.nowMs() + 50);
            ASSERT_LE(port.pendingControlBytes(), NetworkSerialPort::kControlQueueBytes);
        }
        EXPECT_LT(steadyMs() - t0, kOpenBoundMs + 300);
        if (serverReads) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::lock_guard lock(seen->mutex);
            // Every option but the three the port takes up is refused, and only once.
            EXPECT_GE(seen->wont.size(), 250u);
            EXPECT_GE(seen->dont.size(), 250u);
            for (const auto& [opt, n] : seen->wont) {
                EXPECT_EQ(n, 1) << "WONT " << int(opt);
            }
            for (const auto& [opt, n] : seen->dont) {
                EXPECT_EQ(n, 1) << "DONT " << int(opt);
            }
        }
    }
}

TEST(NetworkSerialPort, AnEndlessSubnegotiationIsGivenUp) {
    LoopbackServer server(serve::endlessSubnegotiation(), 1);
    SteadyClock clock;
    NetworkSerialPort port(clock);
    openWithinBound(port, server.address("rfc2217"));
    // What follows the abandoned subnegotiation is data again.
    std::uint8_t b = 0;
    EXPECT_EQ(port.readByte(b, clock.nowMs() + 1000), comms::ReadResult::Byte);
    EXPECT_EQ(b, 'x');
}

TEST(NetworkSerialPort, CancelEndsEveryWaitWithinHalfASecond) {
    struct Case {
        const char* name;
        LoopbackServer::Serve serve;
        const char* scheme;
        bool readAfterOpen;  // cancel a long read instead of the opening
    };
    const Case cases[] = {
        {"opening, awaiting the baud rate's acknowledgement", serve::silent(), "rfc2217", false},
        {"opening against a server that never stops sending", serve::streaming(), "rfc2217", false},
        {"opening in an option flood the server never reads",
         serve::optionFlood(std::make_shared<serve::OptionFlood>(), false), "rfc2217", false},
        {"opening in an endless subnegotiation", serve::endlessSubnegotiation(), "rfc2217", false},
        {"a ten-second read from a silent server", serve::silent(), "tcp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server(c.serve, 1);
        SteadyClock clock;
        NetworkSerialPort port(clock);
        std::atomic<bool> cancel{false};
        port.watchCancel(&cancel);
        std::string error;
        if (c.readAfterOpen) {
            ASSERT_TRUE(port.open(server.address(c.scheme), error)) << error;
        }
        CancelLater later(cancel, 200);
        if (c.readAfterOpen) {
            std::uint8_t b = 0;
            EXPECT_EQ(port.readByte(b, clock.nowMs() + 10'000), comms::ReadResult::Timeout);
        } else {
            port.open(server.address(c.scheme), error);
        }
        const std::int64_t ended = steadyMs();
        ASSERT_GT(later.at.load(), 0) << "ended before the cancel";
        EXPECT_LT(ended - later.at.load(), 500);
        // Purging after a cancel is immediate too.
        const std::int64_t t0 = steadyMs();
        port.purge();
        EXPECT_LT(steadyMs() - t0, 500);
    }
}

// A resolver that answers only when the test lets it (or never, within the test).
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    void release() {
        const std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

comms::Resolver gatedResolver(std::shared_ptr<Gate> gate) {
    return [gate](const std::string&, unsigned) {
        std::unique_lock lock(gate->mutex);
        gate->cv.wait(lock, [&] { return gate->open; });
        return comms::Resolved{{}, "host not found"};
    };
}

// A clock that jumps, and cancels once it has passed a given time.
class CancellingClock : public ManualClock {
  public:
    std::function<void()> cancel;
    std::int64_t at = -1;
    void waitUntil(std::int64_t deadlineMs) override {
        ManualClock::waitUntil(deadlineMs);
        if (cancel && at >= 0 && now >= at) {
            cancel();
        }
    }
};

TEST(NetworkSerialPort, NameLookupCountsInsideTheConnectBoundAndEndsOnCancel) {
    LoopbackServer server(serve::silent(), 1);
    comms::Endpoint loopback;
    {
        const auto r = comms::SystemResolve("127.0.0.1", static_cast<unsigned>(server.port));
        ASSERT_FALSE(r.endpoints.empty()) << r.error;
        loopback = r.endpoints.front();
    }
    auto gate = std::make_shared<Gate>();
    struct Case {
        const char* name;
        comms::Resolver resolver;
        std::int64_t cancelAtMs;  // -1: no cancel
        bool opens;
        std::string error;
        std::int64_t endsAtMs;  // on the clock, which only the port's waits move
    };
    const Case cases[] = {
        {"a resolver that never answers", gatedResolver(gate), -1, false,
         "no answer from the name lookup within 5 s", NetworkSerialPort::kConnectTimeoutMs},
        {"cancelled while looking up", gatedResolver(gate), 300, false, "cancelled", 300},
        {"a name that does not exist",
         [](const std::string&, unsigned) {
             return comms::Resolved{{}, "host not found"};
         },
         -1, false, "host not found", -1},
        {"a name of the loopback server",
         [loopback](const std::string&, unsigned) {
             return comms::Resolved{{loopback}, ""};
         },
         -1, true, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CancellingClock clock;
        std::atomic<bool> cancel{false};
        clock.cancel = [&cancel] { cancel = true; };
        clock.at = c.cancelAtMs;
        NetworkSerialPort port(clock, c.resolver);
        port.watchCancel(&cancel);
        std::string error;
        EXPECT_EQ(port.open("tcp://unit.site.example:2001", error), c.opens) << error;
        EXPECT_EQ(error, c.error);
        if (c.endsAtMs >= 0) {
            EXPECT_GE(clock.now, c.endsAtMs);
            EXPECT_LT(clock.now, c.endsAtMs + 50);
        }
    }
    // The lookups given up finish on their own threads.
    gate->release();
}

// Cancelled while its port looks the server's name up, an operation ends as cancelled, with
// no box about the port.
TEST(NetworkSerialPort, AnOperationCancelledWhileConnectingEndsAsCancelled) {
    auto gate = std::make_shared<Gate>();
    CancellingClock clock;
    NetworkSerialPort port(clock, gatedResolver(gate));
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;
    RecordingProgress progress;
    Workspace ws;
    const ConfigImage before = ws.image;
    comms::PortMap ports = comms::PortMap::Defaults();
    ports.devices.fill("rfc2217://unit.site.example:2001");
    comms::PgmDialogBehaviour pgm(ws, {prompter, chooser, files, clock, port, progress}, ports);
    clock.cancel = [&pgm] { pgm.Cancel(); };
    clock.at = 300;
    EXPECT_FALSE(pgm.ReadDatabase());
    EXPECT_LT(clock.now, 350);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(pgm.programStatus(), comms::text::CancelledNothingChanged);
    EXPECT_EQ(ws.image, before);
    gate->release();
}

// A unit behind a terminal server whose first connection drops mid-transfer: the operation
// ends at once with the words for it, the next one connects again and succeeds.
TEST(NetworkSerialPort, ADroppedConnectionEndsTheOperationAndTheNextOneReconnects) {
    struct Case {
        const char* scheme;
        bool write;
    };
    const Case cases[] = {{"tcp", true}, {"rfc2217", true}, {"tcp", false}, {"rfc2217", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scheme) + (c.write ? " write" : " read"));
        auto unit = std::make_shared<serve::UnitBehind>();
        unit->telnet = std::string(c.scheme) == "rfc2217";
        (c.write ? unit->dropAfterReceived : unit->dropAfterSent) = 3;
        unit->database = patternImage(5);
        LoopbackServer server(serve::unitBehind(unit), 2);

        SkippingClock clock;
        NetworkSerialPort port(clock);
        ScriptedPrompter prompter;
        ScriptedChooser chooser;
        MemoryFileStore files;
        RecordingProgress progress;
        Workspace ws;
        ws.image = patternImage(3);
        const ConfigImage before = ws.image;
        comms::PortMap ports = comms::PortMap::Defaults();
        ports.devices.fill(server.address(c.scheme));
        comms::PgmDialogBehaviour pgm(ws, {prompter, chooser, files, clock, port, progress}, ports);
        std::vector<comms::OperationRecord> log;
        pgm.SetOperationHook([&](const comms::OperationRecord& r) { log.push_back(r); });

        const std::string where = "The connection to 127.0.0.1:" + std::to_string(server.port);
        EXPECT_FALSE(c.write ? pgm.WriteDatabase() : pgm.ReadDatabase());
        const std::string expected =
            c.write ? where +
                          " was lost after packet 3 of 6 - the VYL may hold part of the new "
                          "database."
                    : where + " was lost - nothing was changed.";
        EXPECT_EQ(pgm.programStatus(), expected);
        EXPECT_TRUE(progress.with("status:The VYL did not acknowledge").empty());
        EXPECT_TRUE(progress.with("status:Transfer failed").empty());
        EXPECT_FALSE(progress.has("program:" + std::string(comms::text::WriteFailed)));
        EXPECT_EQ(ws.image, before);
        EXPECT_EQ(server.connections.load(), 1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].result, comms::OperationResult::Failure);
        EXPECT_EQ(log[0].outcome, expected);
        EXPECT_EQ(log[0].packets, 3u);

        EXPECT_TRUE(c.write ? pgm.WriteDatabase() : pgm.ReadDatabase()) << pgm.programStatus();
        EXPECT_EQ(server.connections.load(), 2);
        if (!c.write) {
            EXPECT_EQ(ws.image, patternImage(5));
        }
        pgm.Close();
    }
}

}  // namespace
}  // namespace vyl::test
