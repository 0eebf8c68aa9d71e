// How operations end when they are cancelled or the link fails, and what the line carries
// after a cancel.
#include <gtest/gtest.h>

#include <climits>

#include "CommsRig.h"
#include "comms/Texts.h"

namespace vyl::test {
namespace {

using comms::code::DataPacket;
using comms::code::LinkRequest;

enum class Op { ReadDatabase, WriteDatabase, ReadVoices, WriteVoices, ClearVoices, RecordVoices };

bool run(CommsRig& rig, Op op) {
    switch (op) {
        case Op::ReadDatabase:
            return rig.pgm.ReadDatabase();
        case Op::WriteDatabase:
            return rig.pgm.WriteDatabase();
        case Op::ReadVoices:
            rig.chooser.answers.push_back("/v/read.msg");
            return rig.pgm.ReadVoices();
        case Op::WriteVoices:
            rig.files.files["/v/site.msg"] = comms::Bytes(2 * comms::kPacketSize, 0x33);
            rig.chooser.answers.push_back("/v/site.msg");
            rig.prompter.answers.push_back(Answer::Yes);
            return rig.pgm.WriteVoices();
        case Op::ClearVoices:
            rig.prompter.answers.push_back(Answer::Yes);
            return rig.pgm.ClearVoices();
        case Op::RecordVoices:
            return rig.pgm.RecordVoices();
    }
    return false;
}

// Cancels the operation at the first event equal to `trigger`, or starting with it when it
// ends in "*"; remembers when.
struct CancelAt {
    CommsRig& rig;
    std::string trigger;
    std::int64_t at = -1;
    std::int64_t closedAt = -1;

    CancelAt(CommsRig& r, std::string t) : rig(r), trigger(std::move(t)) {
        rig.progress.onEvent = [this](const std::string& e) { onEvent(e); };
    }
    void onEvent(const std::string& e) {
        const bool prefix = !trigger.empty() && trigger.back() == '*';
        const bool hit =
            prefix ? e.rfind(trigger.substr(0, trigger.size() - 1), 0) == 0 : e == trigger;
        if (hit && at < 0) {
            at = rig.clock.nowMs();
            rig.pgm.Cancel();
        }
        if (e == "close" && at >= 0 && closedAt < 0) {
            closedAt = rig.clock.nowMs();
        }
    }
};

TEST(Cancel, StatusLineSaysWhatTheCancelLeftBehind) {
    struct Case {
        const char* name;
        Op op;
        bool high;
        std::string trigger;
        std::string_view status;
    };
    const Case cases[] = {
        {"read high", Op::ReadDatabase, true, "status:Received packet 2",
         comms::text::CancelledNothingChanged},
        {"read low", Op::ReadDatabase, false, "activity:Receiving data.",
         comms::text::CancelledNothingChanged},
        {"write before any packet", Op::WriteDatabase, true,
         "activity:Trying to set up high speed link", comms::text::Cancelled},
        {"write during packet 3", Op::WriteDatabase, true, "activity:Transmitting packet 3 of 6",
         comms::text::CancelledPartDatabase},
        {"write low", Op::WriteDatabase, false, "status:10% complete.",
         comms::text::CancelledPartDatabase},
        {"read voices", Op::ReadVoices, true, "status:Waiting for packet 1",
         comms::text::CancelledNothingChanged},
        // Read but not yet stored: the file chooser does not come.
        {"read voices once read", Op::ReadVoices, true, "activity:Voice data read from the VYL",
         comms::text::VoicesNotStored},
        // The first packet has not gone out yet when its line is shown.
        {"write voices before a packet", Op::WriteVoices, true,
         "activity:Transmitting packet 1 of 2", comms::text::Cancelled},
        {"write voices after a packet", Op::WriteVoices, true,
         "activity:Waiting for VYL to initialize voice storage memory.",
         comms::text::CancelledPartVoices},
        {"clear voices", Op::ClearVoices, true, "activity:Clearing Voice Messages.",
         comms::text::CancelledAfterClear},
        {"record voices", Op::RecordVoices, true, "activity:The VYL is in Voice Record mode.",
         comms::text::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(withFaults({}, c.high, true));
        rig.unit.database = patternImage(4);
        rig.unit.voices = comms::Bytes(3 * comms::kPacketSize, 0x44);
        const ConfigImage before = rig.ws.image;
        CancelAt cancel(rig, c.trigger);
        const std::size_t writesBefore = rig.line.writes.size();
        EXPECT_FALSE(run(rig, c.op));
        ASSERT_GE(cancel.at, 0);
        EXPECT_EQ(rig.pgm.programStatus(), c.status);
        // Said as the progress dialog goes, and never taken for a failure of the unit.
        auto& ev = rig.progress.events;
        auto said = std::find(ev.begin(), ev.end(), "program:" + std::string(c.status));
        ASSERT_NE(said, ev.end());
        ASSERT_NE(said + 1, ev.end());
        EXPECT_EQ(*(said + 1), "close");
        EXPECT_FALSE(rig.progress.has("program:Failure! Database did NOT transfer to the VYL"));
        EXPECT_FALSE(rig.progress.has("status:Failure! Database did NOT transfer to the VYL"));
        EXPECT_LE(cancel.closedAt - cancel.at, 500);
        if (c.op == Op::ReadDatabase) {
            EXPECT_EQ(rig.ws.image, before);
        }
        EXPECT_GT(rig.line.writes.size(), writesBefore);
    }
}

TEST(Cancel, AtTheLastMomentOfASuccessfulWriteKeepsTheSuccess) {
    CommsRig rig;
    CancelAt cancel(rig, "activity:Success");
    EXPECT_TRUE(rig.pgm.WriteDatabase());
    EXPECT_EQ(rig.pgm.programStatus(), "Database transferred to the VYL");
}

// The bytes of each frame the system sent, whole or cut, in order.
std::vector<const sim::VirtualLink::Sent*> framesFrom(const CommsRig& rig, std::size_t first) {
    std::vector<const sim::VirtualLink::Sent*> r;
    for (std::size_t i = first; i < rig.line.writes.size(); ++i) {
        r.push_back(&rig.line.writes[i]);
    }
    return r;
}

// A unit still counting the bytes of a cut frame would take an end signal sent straight
// after it for more of the frame and never see the end of the operation.
TEST(Cancel, WriteLeavesTheLineCleanForAUnitCountingFrameBytes) {
    // Low speed: the 47-second frame is cut, and the line rests before the end signal.
    {
        SCOPED_TRACE("low");
        CommsRig rig(withFaults({}, false, true));
        std::size_t frameWrite = 0;
        int signalsBefore = -1;
        rig.progress.onEvent = [&](const std::string& e) {
            if (e == "activity:Transmitting data.") {
                frameWrite = rig.line.writes.size();
            }
            if (e == "status:20% complete.") {
                signalsBefore = rig.unit.seen.lowCommands[LinkRequest];
                rig.pgm.Cancel();
            }
        };
        EXPECT_FALSE(rig.pgm.WriteDatabase());
        const auto frames = framesFrom(rig, frameWrite);
        ASSERT_EQ(frames.size(), 2u);
        const auto& cut = *frames[0];
        const auto& signal = *frames[1];
        EXPECT_GT(cut.bytes.size(), 1000u);
        EXPECT_LT(cut.bytes.size(), comms::kLowDatabaseSize);
        EXPECT_EQ(signal.bytes, comms::LowFrame(comms::kFromSystem, LinkRequest));
        EXPECT_GE(signal.startUs - cut.endUs, comms::Link::kCutFrameSilenceMs * 1000);
        EXPECT_GT(comms::Link::kCutFrameSilenceMs, sim::Unit::kInterByteTimeoutMs);
        EXPECT_EQ(rig.unit.seen.lowCommands[LinkRequest], signalsBefore + 1);
        EXPECT_EQ(rig.unit.seen.dataPacketsReceived, 0);
        EXPECT_EQ(rig.pgm.programStatus(), comms::text::CancelledPartDatabase);
    }
    // High speed: the packet in progress, at most about a second, goes out whole.
    {
        SCOPED_TRACE("high");
        CommsRig rig;
        bool inPacket3 = false;
        int signalsBefore = -1;
        std::int64_t cancelledAt = -1;
        std::int64_t closedAt = -1;
        rig.progress.onEvent = [&](const std::string& e) {
            inPacket3 = inPacket3 || e == "activity:Transmitting packet 3 of 6";
            if (inPacket3 && cancelledAt < 0 && e.ends_with("% complete.")) {
                cancelledAt = rig.clock.nowMs();
                signalsBefore = rig.unit.seen.highCommands[LinkRequest];
                rig.pgm.Cancel();
            }
            if (e == "close" && cancelledAt >= 0 && closedAt < 0) {
                closedAt = rig.clock.nowMs();
            }
        };
        EXPECT_FALSE(rig.pgm.WriteDatabase());
        ASSERT_GE(cancelledAt, 0);
        EXPECT_LE(closedAt - cancelledAt, 1100);
        // Read the line as the unit does, frame by frame from the write command on.
        comms::Bytes line;
        bool started = false;
        for (const auto& w : rig.line.writes) {
            started = started || (w.bytes.size() == 7 && w.bytes[2] == comms::code::WriteDatabase);
            if (started) {
                line.insert(line.end(), w.bytes.begin(), w.bytes.end());
            }
        }
        std::vector<std::uint8_t> codes;
        for (std::size_t at = 0; at < line.size();) {
            ASSERT_EQ(line[at], comms::kStart);
            const std::size_t len =
                line[at + 2] == DataPacket ? comms::kHighPacketSize : comms::kHighCommandSize;
            ASSERT_LE(at + len, line.size());
            EXPECT_TRUE(
                comms::HighFrameValid(std::span(line).subspan(at, len), comms::kFromSystem));
            codes.push_back(line[at + 2]);
            at += len;
        }
        // Packets 1 and 2 acknowledged, packet 3 finished although cancelled, then the signal.
        const std::vector<std::uint8_t> expected = {comms::code::WriteDatabase, DataPacket,
                                                    DataPacket, DataPacket, LinkRequest};
        EXPECT_EQ(codes, expected);
        EXPECT_EQ(rig.unit.seen.dataPacketsReceived, 3);
        EXPECT_EQ(rig.unit.seen.highCommands[LinkRequest], signalsBefore + 1);
    }
}

TEST(ReadErrors, AreClearedAndTheReplyReadOn) {
    struct Case {
        const char* name;
        std::int64_t fromByte;  // bytes read before the errors
        int errors;
    };
    const Case cases[] = {
        {"in the link reply", 3, 1},
        {"several in the link reply", 3, 5},
        {"in the middle of packet 2", 7 + 7 + 4103 + 2000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig;
        rig.unit.database = patternImage(8);
        rig.line.failReadsFromByte = c.fromByte;
        rig.line.failReads = c.errors;
        ASSERT_TRUE(rig.pgm.ReadDatabase());
        EXPECT_EQ(rig.line.readErrors, c.errors);
        EXPECT_EQ(rig.ws.image, rig.unit.database);
        // Nothing was asked for twice.
        EXPECT_EQ(rig.sent(LinkRequest), 2);
        EXPECT_EQ(rig.sent(comms::code::PacketRequest), 6);
    }
}

TEST(ReadErrors, APortThatKeepsFailingEndsByItsDeadlines) {
    CommsRig rig;
    rig.line.failReadsFromByte = 0;
    rig.line.failReads = INT_MAX;
    const ConfigImage before = rig.ws.image;
    EXPECT_FALSE(rig.pgm.ReadDatabase());
    EXPECT_EQ(rig.pgm.programStatus(), comms::text::CommsFailure);
    EXPECT_EQ(rig.ws.image, before);
    // As long as for a silent unit: four windows at high speed, four at low speed, the
    // waits between them and the failure end.
    CommsRig silent(withFaults({"silent"}));
    EXPECT_FALSE(silent.pgm.ReadDatabase());
    EXPECT_LE(rig.clock.nowMs(), silent.clock.nowMs() + 50);
}

TEST(Failures, EveryOperationEndsSayingSoWhenTheUnitIsSilent) {
    const Op ops[] = {Op::ReadDatabase, Op::WriteDatabase, Op::ReadVoices,
                      Op::WriteVoices,  Op::ClearVoices,   Op::RecordVoices};
    for (Op op : ops) {
        SCOPED_TRACE(static_cast<int>(op));
        CommsRig rig(withFaults({"silent"}));
        EXPECT_FALSE(run(rig, op));
        EXPECT_EQ(rig.pgm.programStatus(), comms::text::CommsFailure);
    }
}

}  // namespace
}  // namespace vyl::test
