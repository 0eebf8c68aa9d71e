// The progress gauge of the transfers: the whole operation's data moved against its total,
// rising from the start of the data to 100 at both speeds, on the virtual clock.
#include <gtest/gtest.h>

#include "CommsRig.h"

namespace vyl::test {
namespace {

enum class Op { Write, Read };

// The gauge values and their "% complete." lines agree, rise one step at a time and reach
// 100 once; returns the longest time between two values.
std::int64_t checkRisesSteadily(const RecordingProgress& progress, int maxStep) {
    const auto& g = progress.gauges;
    EXPECT_GE(g.size(), 20u);
    if (g.empty()) {
        return 0;
    }
    EXPECT_LE(g.front().percent, maxStep);
    EXPECT_EQ(g.back().percent, 100);
    std::int64_t longestGap = 0;
    for (std::size_t i = 1; i < g.size(); ++i) {
        EXPECT_GT(g[i].percent, g[i - 1].percent) << "at " << i;
        EXPECT_LE(g[i].percent - g[i - 1].percent, maxStep) << "at " << i;
        longestGap = std::max(longestGap, g[i].ms - g[i - 1].ms);
    }
    std::vector<std::string> lines;
    for (const auto& v : g) {
        lines.push_back("status:" + std::to_string(v.percent) + "% complete.");
    }
    std::vector<std::string> shown;
    for (const auto& e : progress.with("status:")) {
        if (e.ends_with("% complete.")) {
            shown.push_back(e);
        }
    }
    EXPECT_EQ(shown, lines);
    return longestGap;
}

TEST(Gauge, RisesSteadilyOverTheWholeDatabaseAtBothSpeeds) {
    struct Case {
        const char* name;
        Op op;
        bool high;
        // Line time of the whole database at the speed, and the longest pause between two
        // values: at high speed the acknowledgement and 50 ms between packets, at low speed
        // about half a second of the 47-second frame per point.
        std::int64_t minSpanMs;
        std::int64_t maxGapMs;
    };
    const Case cases[] = {
        {"write high", Op::Write, true, 6000, 200},
        {"read high", Op::Read, true, 6000, 400},
        {"write low", Op::Write, false, 45000, 600},
        {"read low", Op::Read, false, 45000, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(withFaults({}, c.high, !c.high));
        rig.ws.image = patternImage(3);
        rig.unit.database = patternImage(5);
        ASSERT_TRUE(c.op == Op::Write ? rig.pgm.WriteDatabase() : rig.pgm.ReadDatabase());
        const std::int64_t gap = checkRisesSteadily(rig.progress, 2);
        EXPECT_LE(gap, c.maxGapMs);
        const auto& g = rig.progress.gauges;
        ASSERT_FALSE(g.empty());
        EXPECT_GE(g.back().ms - g.front().ms, c.minSpanMs * 9 / 10);
        // At high speed each packet of six is a sixth of the gauge, whatever its size on the
        // line: packet 1 of 6 never shows more than 17 %.
        if (c.high && c.op == Op::Write) {
            int before2 = 0;
            for (const auto& e : rig.progress.events) {
                if (e == "activity:Transmitting packet 2 of 6") {
                    break;
                }
                if (e.ends_with("% complete.")) {
                    before2 = std::stoi(e.substr(7));
                }
            }
            EXPECT_GE(before2, 15);
            EXPECT_LE(before2, 17);
        }
    }
}

TEST(Gauge, ARetriedFrameDoesNotTakeItBack) {
    CommsRig rig(withFaults({"nak=1"}));
    ASSERT_TRUE(rig.pgm.WriteDatabase());
    checkRisesSteadily(rig.progress, 2);
}

TEST(Gauge, VoicesCountAgainstTheFileOrTheUnitsAnnouncedTotal) {
    // Written: 3 packets of the file, a third each.
    // Written: 3 packets of the file, a third each, about 3 % for each piece on the line.
    {
        SCOPED_TRACE("write voices");
        CommsRig rig;
        rig.chooser.answers = {"in.msg"};
        rig.files.files["in.msg"] = comms::Bytes(3 * comms::kPacketSize, 0x11);
        rig.prompter.answers = {Answer::Yes};
        ASSERT_TRUE(rig.pgm.WriteVoices());
        checkRisesSteadily(rig.progress, 4);
    }
    // Read: the first packet announces 4 in all (counts 1 + 2, plus one).
    {
        SCOPED_TRACE("read voices");
        CommsRig rig;
        comms::Bytes voices(4 * comms::kPacketSize, 0x22);
        std::fill(voices.begin(), voices.begin() + 2 * comms::kVoiceCountEntries, 0);
        voices[1] = 1;
        voices[3] = 2;
        rig.unit.voices = voices;
        rig.chooser.answers = {"out.msg"};
        ASSERT_TRUE(rig.pgm.ReadVoices());
        const auto& g = rig.progress.gauges;
        ASSERT_FALSE(g.empty());
        // Nothing is shown before the total is known; then the first packet is a quarter.
        EXPECT_EQ(g.front().percent, 25);
        EXPECT_EQ(g.back().percent, 100);
        for (std::size_t i = 1; i < g.size(); ++i) {
            EXPECT_GT(g[i].percent, g[i - 1].percent);
            EXPECT_LE(g[i].percent - g[i - 1].percent, 2);
        }
    }
}

}  // namespace
}  // namespace vyl::test
