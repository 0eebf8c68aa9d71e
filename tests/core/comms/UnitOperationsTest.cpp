// The unit operations on their own: no dialog, results as values, and several objects on
// several lines at once, each on a thread of its own.
#include <gtest/gtest.h>

#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>

#include "CommsRig.h"
#include "comms/Texts.h"
#include "comms/UnitOperations.h"

namespace vyl::test {
namespace {

namespace t = comms::text;
using comms::UnitEnd;

// One simulated unit on a virtual line of its own, with its own clock and progress lines.
struct Bench {
    explicit Bench(sim::UnitOptions options = {}, std::string device = "/dev/ttyUSB0")
        : unit(std::move(options)), line(unit, clock), ops({line, clock, progress}, device) {
        progress.clock = &clock;
    }
    sim::Unit unit;
    sim::VirtualClock clock;
    sim::VirtualLink line;
    RecordingProgress progress;
    comms::UnitOperations ops;
};

sim::UnitOptions lowSpeedOnly() {
    return withFaults({}, false, true);
}

// What a run leaves that another run on another line must not change.
struct Trace {
    std::vector<std::string> texts;
    std::vector<std::string> events;
    std::int64_t endUs = 0;
    ConfigImage unitDatabase;
};

Trace writeThenVerify(Bench& b, const ConfigImage& image) {
    Trace tr;
    tr.texts.push_back(b.ops.WriteDatabase(image).text);
    tr.texts.push_back(b.ops.VerifyDatabase(image).text);
    b.ops.Close();
    tr.events = b.progress.events;
    tr.endUs = b.clock.nowUs();
    tr.unitDatabase = b.unit.database;
    return tr;
}

void expectSameRun(const Trace& together, const Trace& alone) {
    EXPECT_EQ(together.texts, alone.texts);
    EXPECT_EQ(together.events, alone.events);
    EXPECT_EQ(together.endUs, alone.endUs);
    EXPECT_EQ(together.unitDatabase, alone.unitDatabase);
}

// A fast unit and a slow one (the low speed only: a write of some 50 s) run at once, each
// exactly as it runs alone: the same lines in the same order at the same virtual times.
TEST(UnitOperations, TwoUnitsAtOnceEachKeepTheirOwnTiming) {
    const ConfigImage imageA = patternImage(1);
    const ConfigImage imageB = patternImage(2);
    Trace aloneA, aloneB;
    {
        Bench a;
        aloneA = writeThenVerify(a, imageA);
        Bench b(lowSpeedOnly());
        aloneB = writeThenVerify(b, imageB);
    }
    ASSERT_EQ(aloneA.texts,
              (std::vector<std::string>{std::string(t::DatabaseTransferred),
                                        std::string(comms::UnitOperations::kVerified)}));
    ASSERT_EQ(aloneB.texts, aloneA.texts);
    // The slow unit's run is the longer by far on its own clock.
    ASSERT_GT(aloneB.endUs, aloneA.endUs + 40'000'000);

    Bench a;
    Bench b(lowSpeedOnly());
    Trace togetherA, togetherB;
    std::latch start(2);
    std::thread ta([&] {
        start.arrive_and_wait();
        togetherA = writeThenVerify(a, imageA);
    });
    std::thread tb([&] {
        start.arrive_and_wait();
        togetherB = writeThenVerify(b, imageB);
    });
    ta.join();
    tb.join();
    {
        SCOPED_TRACE("fast unit");
        expectSameRun(togetherA, aloneA);
        EXPECT_EQ(a.unit.database, imageA);
    }
    {
        SCOPED_TRACE("slow unit");
        expectSameRun(togetherB, aloneB);
        EXPECT_EQ(b.unit.database, imageB);
    }
}

// Cancelling one unit's write from a third thread, half-way through its low-speed frame,
// ends that write by its own cancel rules and leaves the other unit's write alone.
TEST(UnitOperations, CancelOfOneUnitDoesNotTouchAnother) {
    const ConfigImage imageB = patternImage(6);
    Trace aloneB;
    {
        Bench b;
        aloneB = writeThenVerify(b, imageB);
    }

    Bench a(lowSpeedOnly());
    Bench b;
    const ConfigImage before = a.unit.database;
    // A's thread stops at 30 % until the main thread has cancelled it: the cancel lands in
    // the middle of the frame however the threads are scheduled.
    std::mutex m;
    std::condition_variable cv;
    bool reached = false;
    bool cancelled = false;
    std::int64_t cancelAtMs = -1;
    a.progress.onEvent = [&](const std::string& e) {
        if (e != "status:30" + std::string(t::Complete)) {
            return;
        }
        std::unique_lock lock(m);
        reached = true;
        cancelAtMs = a.clock.nowMs();
        cv.notify_all();
        cv.wait(lock, [&] { return cancelled; });
    };
    comms::DatabaseWrite resultA;
    Trace togetherB;
    std::thread ta([&] {
        resultA = a.ops.WriteDatabase(patternImage(5));
        a.ops.Close();
    });
    std::thread tb([&] { togetherB = writeThenVerify(b, imageB); });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return reached; });
        a.ops.Cancel();
        cancelled = true;
        cv.notify_all();
    }
    ta.join();
    tb.join();

    EXPECT_EQ(resultA.end, UnitEnd::Cancelled);
    EXPECT_EQ(resultA.text, t::CancelledPartDatabase);
    EXPECT_EQ(resultA.record.result, comms::OperationResult::Cancel);
    EXPECT_EQ(resultA.record.outcome, t::CancelledPartDatabase);
    EXPECT_EQ(resultA.packets, 0u);
    // The frame was cut: the unit gave it up and kept what it held.
    EXPECT_EQ(a.unit.database, before);
    EXPECT_GT(a.ops.link().quietUntilMs(), cancelAtMs);

    SCOPED_TRACE("the other unit");
    EXPECT_FALSE(b.ops.cancelRequested());
    expectSameRun(togetherB, aloneB);
    EXPECT_EQ(b.unit.database, imageB);
}

// What each operation hands back: how it ended, its words, what moved and its log record.
TEST(UnitOperations, ResultsComeBackAsValues) {
    struct Case {
        const char* name;
        bool high;
        std::size_t packets;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"high speed", true, comms::kDatabasePackets, comms::kDatabasePackets * comms::kPacketSize},
        {"low speed", false, 1, comms::kLowDatabaseDataSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(withFaults({}, c.high, true));
        const ConfigImage image = patternImage(3);

        const comms::DatabaseWrite w = b.ops.WriteDatabase(image);
        EXPECT_TRUE(w.ok());
        EXPECT_TRUE(w.started);
        EXPECT_TRUE(w.dataStarted);
        EXPECT_EQ(w.text, t::DatabaseTransferred);
        EXPECT_EQ(w.packets, c.packets);
        EXPECT_EQ(w.bytes, c.bytes);
        EXPECT_EQ(w.record.operation, comms::op::Write);
        EXPECT_EQ(w.record.device, "/dev/ttyUSB0");
        EXPECT_EQ(w.record.result, comms::OperationResult::Success);
        EXPECT_EQ(w.record.outcome, t::DatabaseTransferred);
        EXPECT_EQ(w.record.sha256, comms::Sha256Hex(image.fileBytes()));
        EXPECT_GT(w.record.durationMs, 0);
        EXPECT_TRUE(w.record.portEntry.empty());
        EXPECT_TRUE(w.openError.empty());

        const comms::DatabaseRead r = b.ops.ReadDatabase();
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.image, image);
        EXPECT_EQ(r.text, t::DatabaseRead);
        EXPECT_EQ(r.packets, c.packets);
        EXPECT_EQ(r.record.sha256, comms::Sha256Hex(image.fileBytes()));

        ConfigImage other = image;
        other.fileBytes()[100] ^= 0xFF;
        const comms::DatabaseVerify v = b.ops.VerifyDatabase(other);
        EXPECT_TRUE(v.ok());
        EXPECT_EQ(v.verdict, comms::DatabaseVerify::Verdict::Differ);
        ASSERT_FALSE(v.differences.empty());
        EXPECT_EQ(v.unitImage, image);
        EXPECT_EQ(v.text,
                  std::string(comms::UnitOperations::kVerifyFailed) +
                      std::to_string(v.differences.size()) +
                      std::string(v.differences.size() == 1 ? comms::UnitOperations::kDifference
                                                            : comms::UnitOperations::kDifferences));
    }
}

TEST(UnitOperations, FailuresSayWhyWithoutAskingAnyone) {
    {
        SCOPED_TRACE("a port that will not open");
        Bench b;
        b.line.failing.insert("/dev/ttyUSB0");
        const comms::DatabaseWrite w = b.ops.WriteDatabase(patternImage(1));
        EXPECT_EQ(w.end, UnitEnd::Failed);
        EXPECT_TRUE(w.started);
        EXPECT_FALSE(w.dataStarted);
        EXPECT_EQ(w.text, t::ErrorOpeningPort);
        EXPECT_EQ(w.openError, t::ErrorOpeningPort);
        EXPECT_EQ(w.openFailure, "/dev/ttyUSB0: No such file or directory");
        EXPECT_EQ(w.record.outcome, t::ErrorOpeningPort);
        EXPECT_EQ(w.record.result, comms::OperationResult::Failure);
    }
    {
        SCOPED_TRACE("a silent unit");
        Bench b(withFaults({"silent"}));
        const comms::DatabaseRead r = b.ops.ReadDatabase();
        EXPECT_EQ(r.end, UnitEnd::Failed);
        EXPECT_EQ(r.text, t::CommsFailure);
        EXPECT_TRUE(r.openError.empty());
        EXPECT_EQ(r.image, ConfigImage());
        EXPECT_TRUE(r.record.sha256.empty());
        EXPECT_EQ(r.packets, 0u);
    }
    {
        SCOPED_TRACE("a unit that ends its data early");
        Bench b(withFaults({"end-after=3"}));
        b.unit.database = patternImage(8);
        const comms::DatabaseRead r = b.ops.ReadDatabase();
        EXPECT_EQ(r.end, UnitEnd::Failed);
        EXPECT_EQ(r.text, t::ReadFailed);
        EXPECT_EQ(r.lastStatus, std::string(t::TransferFailedAt) + "4");
        EXPECT_EQ(r.packets, 3u);
        EXPECT_EQ(r.image, ConfigImage());
    }
}

// A cancel that comes before the operation is not lost: the operation ends at once as
// cancelled, and nothing reaches the unit's database until the cancel is cleared.
TEST(UnitOperations, ACancelHoldsUntilCleared) {
    Bench b;
    const ConfigImage before = b.unit.database;
    b.ops.Cancel();
    const comms::DatabaseWrite w = b.ops.WriteDatabase(patternImage(2));
    EXPECT_EQ(w.end, UnitEnd::Cancelled);
    EXPECT_EQ(w.text, t::Cancelled);
    EXPECT_EQ(b.unit.seen.dataPacketsReceived, 0);
    EXPECT_EQ(b.unit.database, before);

    b.ops.ClearCancel();
    EXPECT_TRUE(b.ops.WriteDatabase(patternImage(2)).ok());
    EXPECT_EQ(b.unit.database, patternImage(2));
}

// Keeps what a voice read hands over, or refuses it.
class MemorySink : public comms::VoiceSink {
  public:
    bool append(std::span<const std::uint8_t> b) override {
        if (refuse) {
            return false;
        }
        bytes.insert(bytes.end(), b.begin(), b.end());
        return true;
    }
    comms::Bytes bytes;
    bool refuse = false;
};

TEST(UnitOperations, VoicesGoOutFromBytesAndComeBackThroughASink) {
    Bench b;
    comms::Bytes voices(3 * comms::kPacketSize, 0);
    voices[1] = 2;  // one message of two packets after the count table's own
    for (std::size_t i = comms::kPacketSize; i < voices.size(); ++i) {
        voices[i] = static_cast<std::uint8_t>(i * 13);
    }
    const comms::UnitResult w = b.ops.WriteVoices(voices);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.text, t::VoicesTransferred);
    EXPECT_EQ(w.record.sha256, comms::Sha256Hex(voices));
    EXPECT_EQ(w.bytes, voices.size());
    EXPECT_EQ(b.unit.voices, voices);

    struct Case {
        const char* name;
        bool refuse;
        bool keep;
        UnitEnd end;
    };
    const Case cases[] = {
        {"stored", false, true, UnitEnd::Done},
        {"not stored", false, false, UnitEnd::Failed},
        {"the sink refuses", true, true, UnitEnd::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySink sink;
        sink.refuse = c.refuse;
        int stores = 0;
        const comms::VoiceRead r = b.ops.ReadVoices(sink, [&] {
            ++stores;
            if (!c.keep) {
                b.ops.SetStatusLine(t::VoicesNotStored);
            }
            return c.keep;
        });
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(r.sinkFailed, c.refuse);
        if (c.refuse) {
            EXPECT_EQ(stores, 0);
            EXPECT_TRUE(sink.bytes.empty());
            continue;
        }
        EXPECT_EQ(stores, 1);
        EXPECT_EQ(sink.bytes, voices);
        EXPECT_EQ(r.stored, voices.size());
        EXPECT_EQ(r.text, c.keep ? t::VoiceDataRead : t::VoicesNotStored);
    }
}

}  // namespace
}  // namespace vyl::test
