/*
 * Checks the simulated Unit on its own: which fault names AddFault accepts, and how receive turns
 * incoming bytes, their speed and a time in milliseconds into the unit's reply. The cases cover
 * answering only at enabled speeds, a frame split across reads with junk before it, and a cut
 * low-speed database frame.
 */
#include <gtest/gtest.h>

#include "sim/Unit.h"

namespace vyl::sim {
namespace {

namespace code = comms::code;

TEST(UnitFaults, NamesAreParsed) {
    struct Case {
        const char* option;
        bool known;
    };
    // A count with no value, a negative one or a non-number is refused, as is an unknown name.
    const Case cases[] = {
        {"silent", true},       {"noise", true},    {"wrong-sender", true}, {"bad-crc", true},
        {"bad-checksum", true}, {"nak=2", true},    {"short=10", true},     {"stop-after=3", true},
        {"end-after=1", true},  {"babble", true},   {"chatter", true},      {"nak=", false},
        {"nak=-1", false},      {"short=x", false}, {"loud", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        Faults f;
        EXPECT_EQ(AddFault(f, c.option), c.known);
    }
    // The numbers after = land in the matching fields.
    Faults f;
    ASSERT_TRUE(AddFault(f, "nak=2"));
    ASSERT_TRUE(AddFault(f, "short=10"));
    EXPECT_EQ(f.nak, 2);
    EXPECT_EQ(f.shortBy, 10u);
}

TEST(Unit, AnswersOnlyAtTheSpeedsItListensAt) {
    struct Case {
        bool high;
        bool low;
        Speed speed;
        comms::Bytes answer;
    };
    // At a speed the unit does not listen at, receive returns no bytes.
    const Case cases[] = {
        {true, true, Speed::High, comms::HighFrame(comms::kFromUnit, code::Ack, 10000)},
        {true, true, Speed::Low, {0x02, 0x01, 0x90, 0xC9}},
        {false, true, Speed::High, {}},
        {true, false, Speed::Low, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.high << c.low << static_cast<int>(c.speed));
        UnitOptions o;
        o.high = c.high;
        o.low = c.low;
        Unit unit(o);
        const comms::Bytes request =
            c.speed == Speed::High ? comms::HighFrame(comms::kFromSystem, code::LinkRequest, 10000)
                                   : comms::LowFrame(comms::kFromSystem, code::LinkRequest);
        EXPECT_EQ(unit.receive(request, c.speed, 0), c.answer);
    }
}

TEST(Unit, FrameSplitAcrossReadsAndJunkBeforeIt) {
    Unit unit;
    comms::Bytes request = comms::HighFrame(comms::kFromSystem, code::LinkRequest, 10000);
    // Three junk bytes go before the frame and the split falls inside the frame, so the first read
    // cannot be answered yet.
    request.insert(request.begin(), {0x55, 0x00, 0x02});
    const comms::Bytes first(request.begin(), request.begin() + 6);
    const comms::Bytes rest(request.begin() + 6, request.end());
    EXPECT_TRUE(unit.receive(first, Speed::High, 0).empty());
    // The unit keeps the partial frame between calls and answers once the rest arrives.
    EXPECT_EQ(unit.receive(rest, Speed::High, 5),
              comms::HighFrame(comms::kFromUnit, code::Ack, 10000));
}

// The unit counts the bytes of the low-speed database frame: what arrives before the frame is
// whole is taken as part of it, unless the line was silent for its inter-byte time-out.
TEST(Unit, CutDatabaseFrameHidesWhatFollowsUntilTheLineRests) {
    struct Case {
        std::int64_t silenceMs;
        bool endSignalSeen;
    };
    // The line must rest strictly longer than kInterByteTimeoutMs: a gap of exactly the time-out
    // still counts the next frame as database bytes.
    const Case cases[] = {
        {0, false}, {Unit::kInterByteTimeoutMs, false}, {Unit::kInterByteTimeoutMs + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silenceMs);
        Unit unit;
        unit.receive(comms::LowFrame(comms::kFromSystem, code::WriteDatabase), Speed::Low, 0);
        const comms::Bytes frame(comms::kLowDatabaseSize, 0x01);
        // A frame cut short of kLowDatabaseSize, with only its first two bytes set as a frame from
        // the system.
        comms::Bytes cut(frame.begin(), frame.begin() + 10032);
        cut[0] = comms::kStart;
        cut[1] = comms::kFromSystem;
        unit.receive(cut, Speed::Low, 100);
        unit.receive(comms::LowFrame(comms::kFromSystem, code::LinkRequest), Speed::Low,
                     100 + c.silenceMs);
        EXPECT_EQ(unit.seen.lowCommands[code::LinkRequest], c.endSignalSeen ? 1 : 0);
        // In every case the cut frame is never counted as a data packet.
        EXPECT_EQ(unit.seen.dataPacketsReceived, 0);
    }
}

}  // namespace
}  // namespace vyl::sim
