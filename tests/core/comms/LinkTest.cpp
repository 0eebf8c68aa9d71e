/*
 * Runs the program's link operations against a fresh CommsRig in each test and checks what they
 * send, show and leave behind. Each test sets unit faults, a failing port or a port list, then
 * calls operations on rig.pgm. It then compares the recorded line writes, progress events, message
 * boxes, status text and workspace image with what the case expects. Timings are read from the
 * rig's clock as plain millisecond counts.
 */
#include <gtest/gtest.h>

#include "CommsRig.h"
#include "comms/Texts.h"

namespace vyl::test {
namespace {

using comms::code::LinkRequest;

TEST(Link, UnitAnsweringOnlyAtLowSpeedGetsTwoRequestsAndFourWindowsFirst) {
    CommsRig rig(withFaults({}, /*high=*/false, /*low=*/true));
    std::int64_t firstLow = -1;
    // Notes the clock time at which the fall-back to low speed is announced, to measure how long
    // the unanswered high-speed attempts took.
    rig.progress.onEvent = [&](const std::string& e) {
        if (e == "activity:Trying to set up low speed link") {
            firstLow = rig.clock.nowMs();
        }
    };
    rig.prompter.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.pgm.ClearVoices());
    EXPECT_EQ(rig.sent(LinkRequest, comms::kHighBaud), 2);
    // 250 ms after opening, a window, 200 ms, then three windows of 800 ms.
    EXPECT_GE(firstLow, 250 + 800 + 200 + 3 * 800);
    // Worked: 250 + 800 + 200 + 3 × 800 = 3650 ms at least and under 3670 ms, so the fall-back may
    // lag its due time by less than 20 ms.
    EXPECT_LT(firstLow, 250 + 800 + 200 + 3 * 800 + 20);
    // After the fall-back the clear command reaches the unit exactly once, at low speed.
    EXPECT_EQ(rig.unit.seen.lowCommands[comms::code::ClearVoices], 1);
}

TEST(Link, SilentUnitCountsRetriesThenFails) {
    struct Case {
        const char* name;
        bool write;
        std::vector<std::string> statuses;
        std::string program;
    };
    const Case cases[] = {
        {"read",
         false,
         {"status:No response - retry 1", "status:No response - retry 2",
          "status:No response - retry 3", "status:Communications Failure - Check connection."},
         "Communications Failure - Check connection."},
        // The write operations give up one retry earlier, without the failure text in the
        // progress dialog; the Program dialog still says that nothing was written.
        {"write",
         true,
         {"status:No response - retry 1", "status:No response - retry 2"},
         "Communications Failure - Check connection."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(withFaults({"silent"}));
        // Copied before the operation so that any partial change to the workspace would show.
        const ConfigImage before = rig.ws.image;
        EXPECT_FALSE(c.write ? rig.pgm.WriteDatabase() : rig.pgm.ReadDatabase());
        // with() gives the progress events that begin with the prefix, in order: three retries and
        // the failure line for a read, two retries only for a write.
        EXPECT_EQ(rig.progress.with("status:"), c.statuses);
        EXPECT_EQ(rig.pgm.programStatus(), c.program);
        EXPECT_EQ(rig.ws.image, before);
        // The progress dialog is closed last, even on failure.
        EXPECT_EQ(rig.progress.events.back(), "close");
    }
}

// The noise fault still lets a read succeed, while a reply from the wrong sender or with a bad CRC
// counts as no reply and the read fails.
TEST(Link, DamagedRepliesCountAsNoReply) {
    struct Case {
        const char* fault;
        bool succeeds;
    };
    const Case cases[] = {
        {"noise", true},
        {"wrong-sender", false},
        {"bad-crc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        // Only at high speed, so that a rejected reply cannot be rescued by the fall-back.
        CommsRig rig(withFaults({c.fault}, true, false));
        rig.unit.database = patternImage(3);
        EXPECT_EQ(rig.pgm.ReadDatabase(), c.succeeds);
        // The workspace equals the unit's database only when the read succeeded; otherwise it
        // keeps its own image.
        EXPECT_EQ(rig.ws.image == rig.unit.database, c.succeeds);
    }
}

// Opening the first port's default device fails: the operation ends after a single error box, with
// nothing written to the line.
TEST(Link, PortThatCannotBeOpenedSendsNothing) {
    CommsRig rig;
    rig.line.failing.insert("/dev/ttyS0");
    EXPECT_FALSE(rig.pgm.WriteDatabase());
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    EXPECT_EQ(rig.prompter.shown[0],
              (Message{"", "Error opening COM port", Icon::None, Buttons::Ok}));
    EXPECT_TRUE(rig.line.writes.empty());
    EXPECT_TRUE(rig.progress.has("close"));
    EXPECT_EQ(rig.pgm.programStatus(), "Error opening COM port");
}

// Two operations share one opening of the port; Close then sends a link request and then
// end-of-work, and takes at least 600 ms of clock time before the port is shut.
TEST(Link, PortStaysOpenBetweenOperationsAndClosingSendsEndOfWork) {
    CommsRig rig;
    rig.prompter.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.pgm.ClearVoices());
    rig.prompter.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.pgm.ClearVoices());
    EXPECT_EQ(rig.line.opens, 1);
    const std::size_t before = rig.line.writes.size();
    const std::int64_t t0 = rig.clock.nowMs();
    rig.pgm.Close();
    ASSERT_EQ(rig.line.writes.size(), before + 2);
    // The third byte of each write holds the command code.
    EXPECT_EQ(rig.line.writes[before].bytes[2], LinkRequest);
    EXPECT_EQ(rig.line.writes[before + 1].bytes[2], comms::code::EndOfWork);
    EXPECT_GE(rig.clock.nowMs() - t0, 600);
    EXPECT_FALSE(rig.line.isOpen());
}

// SelectPort closes an open port and saves the choice as the first byte of VYL.cfg; the next
// operation opens that index's device.
TEST(Link, ChoosingAnotherPortStoresItAndClosesThePort) {
    CommsRig rig;
    rig.prompter.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.pgm.ClearVoices());
    rig.pgm.SelectPort(4);
    EXPECT_FALSE(rig.line.isOpen());
    ASSERT_EQ(rig.files.files.count("VYL.cfg"), 1u);
    EXPECT_EQ(rig.files.files["VYL.cfg"][0], 4);
    rig.prompter.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.pgm.ClearVoices());
    // By default index 4 maps to /dev/ttyUSB0, just as index 7 maps to /dev/ttyUSB3 in the PortMap
    // test below.
    EXPECT_EQ(rig.line.openedDevice, "/dev/ttyUSB0");
}

// A unit that never stops sending must not hold an operation for ever.
TEST(Link, EndlessOutputEndsTheOperationInBoundedTime) {
    // Both faults keep the unit sending; the read must fail, leave the workspace alone and end
    // before 60,000 ms on the rig clock.
    for (const char* fault : {"chatter", "babble"}) {
        SCOPED_TRACE(fault);
        CommsRig rig(withFaults({fault}));
        // No writes are checked here, so none are kept.
        rig.line.recordWrites = false;
        const ConfigImage before = rig.ws.image;
        EXPECT_FALSE(rig.pgm.ReadDatabase());
        EXPECT_EQ(rig.ws.image, before);
        EXPECT_LT(rig.clock.nowMs(), 60'000);
    }
}

// A network port whose server closes the connection mid-operation: the operation ends at
// once, saying where the transfer stood instead of retrying a unit that cannot hear, and the
// next operation connects again.
TEST(Link, ALostConnectionEndsAtOnceAndTheNextOperationConnectsAgain) {
    // The cases put the loss at link set-up, while packet 1 awaits its acknowledgement, after
    // packet 3 of a write, and inside the second packet of a read; the status names that point.
    struct Case {
        const char* name;
        bool write;
        std::int64_t afterBytes;  // bytes the unit sends before the connection goes
        std::string status;
    };
    const std::string lost = "The connection to 10.0.0.5:2001 was lost";
    const std::string part = " - the VYL may hold part of the new database.";
    const Case cases[] = {
        {"write, once the link stands", true, 7, lost + "."},
        {"write, awaiting the first packet's acknowledgement", true, 15,
         lost + " during packet 1 of 6" + part},
        {"write, after the third packet", true, 35, lost + " after packet 3 of 6" + part},
        {"read, in the second packet", false, 14 + 4103 + 100, lost + " - nothing was changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        comms::PortMap ports = comms::PortMap::Defaults();
        ports.devices.fill("rfc2217://10.0.0.5:2001");
        CommsRig rig({}, ports);
        rig.unit.database = patternImage(9);
        rig.ws.image = patternImage(4);
        const ConfigImage before = rig.ws.image;
        rig.port.how = FailingPort::How::ConnectionLost;
        rig.port.afterBytes = c.afterBytes;

        EXPECT_FALSE(c.write ? rig.pgm.WriteDatabase() : rig.pgm.ReadDatabase());
        EXPECT_EQ(rig.pgm.programStatus(), c.status);
        ASSERT_GE(rig.port.failedAtMs, 0);
        // The operation ends within 1 ms of the failure on the clock, so no retry or wait ran
        // after it.
        EXPECT_LE(rig.clock.nowMs() - rig.port.failedAtMs, 1);
        EXPECT_TRUE(rig.progress.with("status:The VYL did not acknowledge").empty());
        EXPECT_TRUE(rig.progress.with("status:No response").empty());
        EXPECT_FALSE(rig.progress.has("program:" + std::string(comms::text::WriteFailed)));
        EXPECT_EQ(rig.ws.image, before);

        // The next operation opens the port a second time and completes: a write puts the
        // workspace image on the unit, and a read brings the unit's image into the workspace.
        EXPECT_TRUE(c.write ? rig.pgm.WriteDatabase() : rig.pgm.ReadDatabase());
        EXPECT_EQ(rig.port.opens, 2);
        EXPECT_EQ(c.write ? rig.unit.database : rig.ws.image, c.write ? before : patternImage(9));
    }
}

TEST(PortMap, FileEntriesOverrideTheDefaults) {
    auto m = comms::PortMap::Parse(
        "COM 2=/dev/serial/by-id/usb-FTDI\n# comment\ncom5 = /tmp/pty7 \nCOM 9=/x\nCOM 1=\n");
    // The empty 'COM 1=' entry leaves the default in place, while the spaced lower-case 'com5 =
    // /tmp/pty7 ' still sets index 4, trimmed.
    EXPECT_EQ(m.device(0), "/dev/ttyS0");
    EXPECT_EQ(m.device(1), "/dev/serial/by-id/usb-FTDI");
    EXPECT_EQ(m.device(4), "/tmp/pty7");
    EXPECT_EQ(m.device(7), "/dev/ttyUSB3");
    EXPECT_EQ(m.label(1), "COM 2  (/dev/serial/by-id/usb-FTDI)");
    // text() writes the map in a form that Parse reads back to the same devices.
    EXPECT_EQ(comms::PortMap::Parse(m.text()).devices, m.devices);

    // A NUL would open a shorter path than the messages name: the entry is not taken.
    const auto cut = comms::PortMap::Parse(std::string("COM 1=/dev/ttyUSB0\0 (site modem)\n", 33));
    // The 33-byte string keeps the NUL and what follows it, so Parse sees the whole entry and
    // refuses it; index 0 keeps its default.
    EXPECT_EQ(cut.device(0), "/dev/ttyS0");
}

}  // namespace
}  // namespace vyl::test
