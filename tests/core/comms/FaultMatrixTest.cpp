// Every operation of the Program dialog against the simulated unit with each of its faults,
// on the virtual clock. One row per fault, one column per operation: how the operation ends
// (its result and the Program dialog's status line), within what time, and that nothing the
// user holds changed unless a read succeeded, and then to exactly the unit's data.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <iostream>

#include "CommsRig.h"
#include "Unsaved.h"
#include "comms/Texts.h"

namespace vyl::test {
namespace {

struct Rig {
    explicit Rig(sim::UnitOptions options, comms::PortMap ports = comms::PortMap::Defaults())
        : unit(options),
          line(unit, clock),
          port(line),
          pgm(ws, {prompter, chooser, files, clock, port, progress}, std::move(ports)) {}

    sim::VirtualClock clock;
    sim::Unit unit;
    sim::VirtualLink line;
    FailingPort port;
    ScriptedPrompter prompter;
    ScriptedChooser chooser;
    MemoryFileStore files;
    RecordingProgress progress;
    Workspace ws;
    comms::PgmDialogBehaviour pgm;
};

enum Op { Write, Read, Record, Clear, WriteVoices, ReadVoices, kOps };
const char* const kOpNames[kOps] = {"write", "read",         "record",
                                    "clear", "write voices", "read voices"};

// How one cell ends: the operation's result and the Program dialog's status line.
struct Outcome {
    bool ok;
    std::string_view status;
};

struct Row {
    const char* fault;
    Outcome cells[kOps];
};

namespace t = comms::text;
constexpr std::string_view kReadShort10 =
    "Data transfer from VYL failed - data message short by 10 characters.";
constexpr std::string_view kReadChecksum =
    "Data transfer from VYL failed - checksum error in received data.";
constexpr std::string_view kLostAfterThirdPacket =
    "The connection to 10.0.0.5:2001 was lost after packet 3 of 6 - the VYL may hold part of the "
    "new database.";
constexpr std::string_view kLostNothingChanged =
    "The connection to 10.0.0.5:2001 was lost - nothing was changed.";
constexpr std::string_view kLost = "The connection to 10.0.0.5:2001 was lost.";

// The rows; the faults are vyl-unit-sim's --fault names, plus "low-only" (the unit answers
// only at 4,800 baud: the low-speed frame faults run with it), "port-missing" (the port does
// not open), "port-vanishes" (it disappears once the unit has sent 20 bytes) and
// "connection-lost" (a network port whose server closes the connection once the unit has
// sent 35 bytes: after the third packet of a write, during the first of a read). Cells, in
// order: write, read, record, clear, write voices (a 3-packet file), read voices (the unit
// holds 3 packets).
const Row kRows[] = {
    {"none",
     {{true, t::DatabaseTransferred},
      {true, t::DatabaseRead},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {true, t::VoiceDataRead}}},
    {"silent",
     {{false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure}}},
    {"low-only",
     {{true, t::DatabaseTransferred},
      {true, t::DatabaseRead},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {false, t::VoicesNeedHighSpeed},
      {false, t::NotEnoughVoiceData}}},
    {"noise",
     {{true, t::DatabaseTransferred},
      {true, t::DatabaseRead},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {true, t::VoiceDataRead}}},
    {"wrong-sender",
     {{false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure}}},
    {"bad-crc",
     {{true, t::DatabaseTransferred},
      {true, t::DatabaseRead},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {false, t::VoicesNeedHighSpeed},
      {false, t::NotEnoughVoiceData}}},
    {"bad-checksum",
     {{true, t::DatabaseTransferred},
      {false, kReadChecksum},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {false, t::VoicesNeedHighSpeed},
      {false, t::NotEnoughVoiceData}}},
    {"nak=1",
     {{true, t::DatabaseTransferred},
      {true, t::DatabaseRead},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {true, t::VoiceDataRead}}},
    {"nak=2",
     {{true, t::DatabaseTransferred},
      {true, t::DatabaseRead},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {true, t::VoiceDataRead}}},
    {"nak=3",
     {{false, t::WriteFailed},
      {false, t::ReadFailed},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {false, t::WriteFailed},
      {false, t::ReadFailed}}},
    {"short=10",
     {{true, t::DatabaseTransferred},
      {false, kReadShort10},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {false, t::VoicesNeedHighSpeed},
      {false, t::NotEnoughVoiceData}}},
    {"stop-after=2",
     {{false, t::WriteFailed},
      {false, t::ReadFailed},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {false, t::WriteFailed},
      {false, t::ReadFailed}}},
    {"end-after=2",
     {{true, t::DatabaseTransferred},
      {false, t::ReadFailed},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {true, t::VoiceDataRead}}},
    {"babble",
     {{true, t::DatabaseTransferred},
      {false, t::ReadFailed},
      {true, t::RecordingEnded},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {false, t::ReadFailed}}},
    {"chatter",
     {{false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure},
      {false, t::CommsFailure}}},
    {"port-missing",
     {{false, t::ErrorOpeningPort},
      {false, t::ErrorOpeningPort},
      {false, t::ErrorOpeningPort},
      {false, t::ErrorOpeningPort},
      {false, t::ErrorOpeningPort},
      {false, t::ErrorOpeningPort}}},
    {"port-vanishes",
     {{false, t::WriteFailed},
      {false, t::ReadFailed},
      {false, t::CommsFailure},
      {true, t::VoicesCleared},
      {false, t::WriteFailed},
      {false, t::ReadFailed}}},
    {"connection-lost",
     {{false, kLostAfterThirdPacket},
      {false, kLostNothingChanged},
      {false, kLost},
      {true, t::VoicesCleared},
      {true, t::VoicesTransferred},
      {false, kLostNothingChanged}}},
};

// Upper bound on each operation's virtual time, whatever the unit does: the link set-up at
// both speeds, the retries the protocol allows, and the waits it prescribes.
constexpr std::int64_t kBoundMs[kOps] = {200'000, 200'000, 60'000, 60'000, 120'000, 120'000};

sim::UnitOptions optionsFor(std::string_view fault) {
    sim::UnitOptions o;
    o.recordMs = 5000;
    std::string name(fault);
    if (name == "none" || name == "port-missing" || name == "port-vanishes" ||
        name == "connection-lost") {
        return o;
    }
    if (name == "low-only" || name == "bad-checksum" || name.starts_with("short=")) {
        o.high = false;
    }
    if (name != "low-only") {
        if (!sim::AddFault(o.faults, name)) {
            throw std::invalid_argument(name);
        }
    }
    return o;
}

const ConfigImage kUnitImage = patternImage(11);

struct Cell {
    bool ok = false;
    std::string status;
    std::int64_t elapsedMs = 0;
};

// The list entries as a network port names them, for the fault that only such a port has.
comms::PortMap portsFor(std::string_view fault) {
    comms::PortMap ports = comms::PortMap::Defaults();
    if (fault == "connection-lost") {
        ports.devices.fill("tcp://10.0.0.5:2001");
    }
    return ports;
}

Cell runCell(std::string_view fault, Op op) {
    Rig rig(optionsFor(fault), portsFor(fault));
    rig.unit.database = kUnitImage;
    rig.unit.voices = comms::Bytes(3 * comms::kPacketSize, 0x44);
    const comms::Bytes unitVoicesBefore = rig.unit.voices;
    if (fault == "port-missing") {
        rig.line.failing.insert(rig.pgm.ports().device(rig.pgm.portIndex()));
    }
    if (fault == "port-vanishes") {
        rig.port.afterBytes = 20;
    }
    if (fault == "connection-lost") {
        rig.port.how = FailingPort::How::ConnectionLost;
        rig.port.afterBytes = 35;
    }
    rig.ws.image = patternImage(3);
    test::MarkUnsaved(rig.ws);
    rig.files.files["VYL.cfg"] = comms::Bytes(16, 0);
    rig.files.files["VYL.dat"] =
        comms::Bytes(rig.ws.image.fileBytes().begin(), rig.ws.image.fileBytes().end());
    rig.files.files["site.msg"] = comms::Bytes(3 * comms::kPacketSize, 0x33);
    rig.files.files["old.msg"] = comms::Bytes(comms::kPacketSize, 0x22);
    const ConfigImage imageBefore = rig.ws.image;
    const auto filesBefore = rig.files.files;

    Cell cell;
    const std::int64_t start = rig.clock.nowMs();
    switch (op) {
        case Write:
            cell.ok = rig.pgm.WriteDatabase();
            break;
        case Read:
            cell.ok = rig.pgm.ReadDatabase();
            break;
        case Record:
            cell.ok = rig.pgm.RecordVoices();
            break;
        case Clear:
            rig.prompter.answers.push_back(Answer::Yes);
            cell.ok = rig.pgm.ClearVoices();
            break;
        case WriteVoices:
            rig.chooser.answers.push_back("site.msg");
            rig.prompter.answers.push_back(Answer::Yes);
            cell.ok = rig.pgm.WriteVoices();
            break;
        case ReadVoices:
            rig.chooser.answers.push_back("old.msg");
            cell.ok = rig.pgm.ReadVoices();
            break;
        default:
            break;
    }
    cell.elapsedMs = rig.clock.nowMs() - start;
    cell.status = rig.pgm.programStatus();

    // What the user holds: the image and its flag, unless a read succeeded.
    EXPECT_TRUE(rig.ws.dataChanged());
    if (op == Read && cell.ok) {
        EXPECT_EQ(rig.ws.image, kUnitImage);
    } else {
        EXPECT_EQ(rig.ws.image, imageBefore);
    }
    // Every file as it was, but the voice file a successful read stores, exactly the unit's;
    // no temporary file is left behind.
    const auto& files = rig.files.files;
    auto expected = filesBefore;
    if (op == ReadVoices && cell.ok) {
        // What the unit sent: all its voices, or as many packets as it sent before saying it
        // had no more.
        const std::size_t packets = fault == "end-after=2" ? 2 : 3;
        expected["old.msg"].assign(
            unitVoicesBefore.begin(),
            unitVoicesBefore.begin() + static_cast<std::ptrdiff_t>(packets * comms::kPacketSize));
    }
    EXPECT_EQ(files, expected);
    // A failed voice write leaves the unit's voices, or a part of the file; never other data.
    if (op == WriteVoices && cell.ok) {
        EXPECT_EQ(rig.unit.voices, rig.files.files["site.msg"]);
    }
    if (op == Write && cell.ok) {
        EXPECT_EQ(rig.unit.database, imageBefore);
    }
    if (op != Write) {
        EXPECT_EQ(rig.unit.database, kUnitImage);
    }
    // The voice file is chosen first for a write, and only after a successful read.
    const bool chooses = op == WriteVoices || (op == ReadVoices && cell.ok);
    EXPECT_EQ(rig.chooser.requests.size(), chooses ? 1u : 0u);
    return cell;
}

TEST(FaultMatrix, EveryOperationAgainstEveryFault) {
    const bool dump = std::getenv("VYL_FAULT_MATRIX_DUMP") != nullptr;
    for (const Row& row : kRows) {
        for (int op = 0; op < kOps; ++op) {
            SCOPED_TRACE(std::string(row.fault) + " / " + kOpNames[op]);
            const Cell cell = runCell(row.fault, static_cast<Op>(op));
            if (dump) {
                std::cout << row.fault << " | " << kOpNames[op] << " | " << cell.ok << " | "
                          << cell.status << " | " << cell.elapsedMs << "\n";
                continue;
            }
            EXPECT_EQ(cell.ok, row.cells[op].ok);
            EXPECT_EQ(cell.status, row.cells[op].status);
            EXPECT_LE(cell.elapsedMs, kBoundMs[op]);
        }
    }
}

}  // namespace
}  // namespace vyl::test
