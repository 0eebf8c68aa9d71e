/*
 * Drives the Program dialog's database write and read against the simulated unit in a CommsRig,
 * then checks what the unit received, what the line carried, the progress events and the status
 * line. Writes are checked packet by packet at high speed, as one frame at low speed, with refused
 * acknowledgements and with a unit that stops accepting. Reads are checked for replacing the image
 * as one undoable step and for leaving it untouched on each failure. Cancel is issued from inside
 * the progress callback, so it lands in the middle of a transfer.
 */
#include <gtest/gtest.h>

#include "CommsRig.h"

namespace vyl::test {
namespace {

TEST(WriteDatabase, HighSpeedSendsSixNumberedPackets) {
    CommsRig rig;
    rig.ws.image = patternImage(9);
    ASSERT_TRUE(rig.pgm.WriteDatabase());
    // The unit sees packet numbers counted from 0, while the activity lines below count from 1 of
    // 6.
    EXPECT_EQ(rig.unit.seen.packetNumbers, (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.unit.database, rig.ws.image);
    std::vector<std::string> activities;
    for (int n = 1; n <= 6; ++n) {
        activities.push_back("activity:Transmitting packet " + std::to_string(n) + " of 6");
    }
    // Only the lines with this prefix are compared, so other activity events in between don't
    // affect the check.
    auto shown = rig.progress.with("activity:Transmitting");
    EXPECT_EQ(shown, activities);
    EXPECT_EQ(rig.pgm.programStatus(), "Database transferred to the VYL");
    EXPECT_TRUE(rig.progress.has("activity:Success"));

    // Packet 5: the image's last 2,944 bytes, then 1,152 zeros.
    const comms::Bytes* last = nullptr;
    // Writes are recorded in order, so after the loop last points at the final write that starts a
    // data packet; the size guard keeps the index at [2] inside short pieces.
    for (const auto& w : rig.line.writes) {
        if (w.bytes.size() >= 5 && w.bytes[2] == comms::code::DataPacket) {
            last = &w.bytes;
        }
    }
    // The packet goes out in pieces; gather the whole of the last one.
    comms::Bytes packet;
    bool in = false;
    for (const auto& w : rig.line.writes) {
        // Matched by address, not content, so an earlier write with the same bytes cannot start
        // the gathering.
        if (&w.bytes == last) {
            in = true;
        }
        if (in) {
            packet.insert(packet.end(), w.bytes.begin(), w.bytes.end());
            // Stops once a whole packet is gathered; if the pieces overshoot the packet boundary,
            // the size assertion below fails rather than trimming.
            if (packet.size() >= comms::kHighPacketSize) {
                break;
            }
        }
    }
    ASSERT_EQ(packet.size(), comms::kHighPacketSize);
    EXPECT_EQ(packet[4], 5);
    const auto& img = rig.ws.image.fileBytes();
    // The data area is 2,944 + 1,152 = 4,096 bytes, so packet 5 starts at image offset 5 × 4,096 =
    // 20,480, and its data follows the 5-byte header.
    EXPECT_TRUE(std::equal(img.begin() + 20480, img.end(), packet.begin() + 5));
    // end() - 2 leaves out the two CRC bytes that close a high-speed frame.
    EXPECT_TRUE(std::all_of(packet.begin() + 5 + 2944, packet.end() - 2,
                            [](std::uint8_t b) { return b == 0; }));
    // The end-of-operation signal follows.
    EXPECT_EQ(rig.line.writes.back().bytes[2], comms::code::LinkRequest);
}

TEST(WriteDatabase, LowSpeedSendsOneFrame) {
    // Second argument false selects low speed, where the whole image goes in a single data frame.
    CommsRig rig(withFaults({}, false, true));
    rig.ws.image = patternImage(4);
    ASSERT_TRUE(rig.pgm.WriteDatabase());
    EXPECT_EQ(rig.unit.database, rig.ws.image);
    EXPECT_TRUE(rig.progress.has("activity:Transmitting data."));
    EXPECT_EQ(rig.pgm.programStatus(), "Database transferred to the VYL");
    EXPECT_EQ(rig.unit.seen.dataPacketsReceived, 1);
}

TEST(WriteDatabase, DigitalPointsGetTheirHighResetInMemoryToo) {
    CommsRig rig;
    // Both points start with binHighReset 0; only the type-1 point comes back as 1 in the
    // workspace image, and the last check shows the unit got that changed image.
    rig.ws.image.point(7).set(point::pointType, std::uint8_t{1});
    rig.ws.image.point(7).set(point::binHighReset, std::int16_t{0});
    rig.ws.image.point(8).set(point::pointType, std::uint8_t{2});
    rig.ws.image.point(8).set(point::binHighReset, std::int16_t{0});
    ASSERT_TRUE(rig.pgm.WriteDatabase());
    EXPECT_EQ(rig.ws.image.point(7).get(point::binHighReset), 1);
    EXPECT_EQ(rig.ws.image.point(8).get(point::binHighReset), 0);
    EXPECT_EQ(rig.unit.database, rig.ws.image);
}

TEST(WriteDatabase, UnacknowledgedPackets) {
    // second and third are the expected counts of status lines announcing a second and a third
    // send of a packet.
    struct Case {
        const char* fault;
        bool succeeds;
        int second;
        int third;
    };
    // Each packet gets three attempts: nak=1 refuses each of the six once, nak=2 twice, and nak=3
    // uses up the first packet's attempts so no later packet is tried.
    const Case cases[] = {
        // Each packet acknowledged at its second attempt: one "second time." each.
        {"nak=1", true, 6, 0},
        {"nak=2", true, 6, 6},
        // Never acknowledged: the third failure ends the transfer at the first packet.
        {"nak=3", false, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        CommsRig rig(withFaults({c.fault}));
        EXPECT_EQ(rig.pgm.WriteDatabase(), c.succeeds);
        const std::string lead = "status:The VYL did not acknowledge transfer - ";
        EXPECT_EQ(rig.progress.count(lead + "sending second time."), c.second);
        EXPECT_EQ(rig.progress.count(lead + "sending third time."), c.third);
        EXPECT_EQ(rig.pgm.programStatus(), c.succeeds
                                               ? "Database transferred to the VYL"
                                               : "Failure! Database did NOT transfer to the VYL");
    }
}

TEST(WriteDatabase, PacketsAlreadyAcknowledgedAreNotSentAgain) {
    // The unit accepts packets 0 and 1 and acknowledges nothing after; packet 2 goes out three
    // times while 0 and 1 are not resent, and the link request still ends the line traffic.
    CommsRig rig(withFaults({"stop-after=2"}));
    EXPECT_FALSE(rig.pgm.WriteDatabase());
    EXPECT_EQ(rig.unit.seen.packetNumbers, (std::vector<std::uint16_t>{0, 1}));
    int packet2 = 0;
    for (const auto& w : rig.line.writes) {
        // size > 5 skips the short pieces a packet is split into, so each attempt is counted once,
        // by its header.
        if (w.bytes.size() > 5 && w.bytes[2] == comms::code::DataPacket && w.bytes[4] == 2) {
            ++packet2;
        }
    }
    EXPECT_EQ(packet2, 3);
    EXPECT_EQ(rig.line.writes.back().bytes[2], comms::code::LinkRequest);
}

TEST(ReadDatabase, ReplacesTheImageAsOneStepThatCanBeUndone) {
    for (bool speedHigh : {true, false}) {
        SCOPED_TRACE(testing::Message() << "high " << speedHigh);
        CommsRig rig(withFaults({}, speedHigh, true));
        rig.unit.database = patternImage(1);
        rig.ws.image = patternImage(2);
        // History starts from this image; undoing back to it is expected to clear dataChanged.
        rig.ws.StartHistory();
        const ConfigImage before = rig.ws.image;
        rig.ws.fileName = "site.dat";
        ASSERT_TRUE(rig.pgm.ReadDatabase());
        EXPECT_EQ(rig.ws.image, rig.unit.database);
        // The image no longer holds what the file holds.
        EXPECT_TRUE(rig.ws.dataChanged());
        // The read keeps the workspace's file name.
        EXPECT_EQ(rig.ws.fileName, "site.dat");
        EXPECT_EQ(rig.pgm.programStatus(), "Configuration data read from the VYL");
        EXPECT_TRUE(rig.progress.has("status:Success"));
        EXPECT_EQ(rig.ws.history.UndoLabel(), "Read from VYL");
        ASSERT_TRUE(rig.ws.Undo());
        EXPECT_EQ(rig.ws.image, before);
        EXPECT_FALSE(rig.ws.dataChanged());
        ASSERT_TRUE(rig.ws.Redo());
        EXPECT_EQ(rig.ws.image, rig.unit.database);
        EXPECT_TRUE(rig.ws.dataChanged());
    }
}

TEST(ReadDatabase, HighSpeedShowsEachPacket) {
    CommsRig rig;
    ASSERT_TRUE(rig.pgm.ReadDatabase());
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        const std::string k = std::to_string(n);
        // Each of the six packets, numbered from 1, shows its waiting, receiving and received
        // lines exactly once.
        EXPECT_EQ(rig.progress.count("status:Waiting for packet " + k), 1);
        EXPECT_EQ(rig.progress.count("activity:Receiving packet " + k), 1);
        EXPECT_EQ(rig.progress.count("status:Received packet " + k), 1);
    }
}

TEST(ReadDatabase, FailuresLeaveTheImageAsItWas) {
    struct Case {
        std::vector<const char*> faults;
        bool high;
        std::string program;
        std::vector<std::string> mustShow;
    };
    const Case cases[] = {
        {{"short=10"},
         false,
         "Data transfer from VYL failed - data message short by 10 characters.",
         {"activity:Receiving data.", "activity:Receiving data - second try.",
          "activity:Receiving data - third try.",
          "status:Comm error - data message short by 10 characters."}},
        {{"bad-checksum"},
         false,
         "Data transfer from VYL failed - checksum error in received data.",
         {"status:Checksum error in received data."}},
        {{"stop-after=2"},
         true,
         "Data transfer from VYL failed",
         {"activity:Data transfer from VYL", "status:Transfer failed at packet number 3"}},
        // The unit claims to have no more after two packets: an image of two packets and
        // four stale ones must not replace the one being edited.
        {{"end-after=2"},
         true,
         "Data transfer from VYL failed",
         {"activity:Data transfer from VYL", "status:Transfer failed at packet number 3"}},
    };
    for (const auto& c : cases) {
        // The trace joins status and first fault, since two cases share the same status text.
        SCOPED_TRACE(c.program + c.faults[0]);
        sim::UnitOptions o;
        for (const char* f : c.faults) {
            // AddFault returning false rejects the name, so a misspelt fault stops the test
            // instead of running it without faults.
            ASSERT_TRUE(sim::AddFault(o.faults, f));
        }
        o.high = c.high;
        CommsRig rig(o);
        rig.unit.database = patternImage(2);
        rig.ws.image = patternImage(5);
        const ConfigImage before = rig.ws.image;
        EXPECT_FALSE(rig.pgm.ReadDatabase());
        EXPECT_EQ(rig.ws.image, before);
        EXPECT_EQ(rig.pgm.programStatus(), c.program);
        for (const auto& e : c.mustShow) {
            EXPECT_TRUE(rig.progress.has(e)) << e;
        }
        // No end-of-operation signal after a failed read.
        EXPECT_NE(rig.line.writes.back().bytes[2], comms::code::LinkRequest);
    }
}

TEST(ReadDatabase, ShortFrameThreeTimesNamesTheShortfall) {
    // Low speed with each frame 10 bytes short: the unit sends its frame once per try, three in
    // all, while the shortfall status line is counted twice.
    CommsRig rig(withFaults({"short=10"}, false, true));
    EXPECT_FALSE(rig.pgm.ReadDatabase());
    EXPECT_EQ(rig.progress.count("status:Comm error - data message short by 10 characters."), 2);
    EXPECT_EQ(rig.unit.seen.dataPacketsSent, 3);
}

TEST(Cancel, EndsWithinHalfASecondAndKeepsTheImage) {
    struct Case {
        const char* name;
        bool high;
        std::string trigger;
    };
    const Case cases[] = {
        {"high", true, "status:Received packet 2"},
        {"low", false, "activity:Receiving data."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(withFaults({}, c.high, true));
        rig.unit.database = patternImage(6);
        const ConfigImage before = rig.ws.image;
        std::int64_t cancelledAt = -1;
        // The callback runs inside ReadDatabase, so Cancel is called mid-transfer; cancelledAt < 0
        // makes it fire only on the first matching event.
        rig.progress.onEvent = [&](const std::string& e) {
            if (e == c.trigger && cancelledAt < 0) {
                cancelledAt = rig.clock.nowMs();
                rig.pgm.Cancel();
            }
        };
        EXPECT_FALSE(rig.pgm.ReadDatabase());
        ASSERT_GE(cancelledAt, 0);
        // Measured on the virtual clock, from the cancel to ReadDatabase's return.
        EXPECT_LE(rig.clock.nowMs() - cancelledAt, 500);
        EXPECT_EQ(rig.ws.image, before);
        EXPECT_EQ(rig.progress.events.back(), "close");
    }
}

TEST(Cancel, WriteStillSendsTheEndOfOperationSignal) {
    CommsRig rig;
    rig.progress.onEvent = [&](const std::string& e) {
        if (e == "activity:Transmitting packet 3 of 6") {
            rig.pgm.Cancel();
        }
    };
    EXPECT_FALSE(rig.pgm.WriteDatabase());
    const auto& last = rig.line.writes.back().bytes;
    // The 7-byte high-speed link request; the final write may carry other bytes before it, so only
    // its tail is compared.
    const auto signal = comms::HighFrame(comms::kFromSystem, comms::code::LinkRequest, 10000);
    ASSERT_GE(last.size(), signal.size());
    EXPECT_TRUE(std::equal(signal.begin(), signal.end(), last.end() - 7));
    // Fewer than six packets reached the unit, showing the cancel stopped the transfer.
    EXPECT_LT(rig.unit.seen.dataPacketsReceived, 6);
}

}  // namespace
}  // namespace vyl::test
