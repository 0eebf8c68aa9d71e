/*
 * Tests the voice-message operations of the dialog behaviour: write, read, clear and record, each
 * run against the CommsRig fakes for files, file chooser, prompter, line, clock and progress.
 * Voice data moves in whole 4096-byte packets, and the first packet opens with a table of
 * big-endian 16-bit message counts. The tests check the progress event strings, which files
 * remain, what the unit ends up holding and the final status line. A wrapper port drops the unit's
 * answers to chosen polls, to test the rule that ends a recording session early.
 */
#include <gtest/gtest.h>

#include <set>

#include "CommsRig.h"

namespace vyl::test {
namespace {

// i*13 repeats every 256 bytes, and adding i >> 12 shifts the pattern for each 4096-byte packet,
// so no packet is a copy of another. The seed keeps different files apart.
comms::Bytes voiceData(std::size_t bytes, std::uint8_t seed) {
    comms::Bytes v(bytes);
    for (std::size_t i = 0; i < bytes; ++i) {
        v[i] = static_cast<std::uint8_t>(i * 13 + seed + (i >> 12));
    }
    return v;
}

// The twelve countdown status lines expected from 12 down to 1. They use "seconds" even for 1,
// exactly as the code under test words them.
std::vector<std::string> countdown() {
    std::vector<std::string> c;
    for (int s = 12; s >= 1; --s) {
        c.push_back("status:" + std::to_string(s) + " seconds remaining.");
    }
    return c;
}

TEST(WriteVoices, SendsEveryPacketWithTheInitialisationCountdown) {
    struct Case {
        std::size_t bytes;
    };
    const Case cases[] = {{8192}, {49152}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        CommsRig rig;
        rig.files.files["/v/site.msg"] = voiceData(c.bytes, 1);
        rig.chooser.answers.push_back("/v/site.msg");
        rig.prompter.answers.push_back(Answer::Yes);
        ASSERT_TRUE(rig.pgm.WriteVoices());
        EXPECT_EQ(rig.unit.voices, rig.files.files["/v/site.msg"]);
        // Gives 2 packets for the 8192-byte file and 12 for the 49152-byte one. Each packet must
        // show up once, in order, as "n of total".
        const std::size_t packets = c.bytes / 4096;
        std::vector<std::string> activities;
        for (std::size_t n = 1; n <= packets; ++n) {
            activities.push_back("activity:Transmitting packet " + std::to_string(n) + " of " +
                                 std::to_string(packets));
        }
        EXPECT_EQ(rig.progress.with("activity:Transmitting"), activities);
        EXPECT_EQ(rig.progress.count("status:12 seconds remaining."), 1);
        EXPECT_EQ(rig.progress.count("status:1 seconds remaining."), 1);
        // The countdown lies between the first and the second packet.
        auto& ev = rig.progress.events;
        // Both iterators come from the same event vector, so the later EXPECT_LT proves the wait
        // message comes before packet 2. The find for the second packet may return end() when
        // there is only one packet, though both cases here have at least two.
        auto wait = std::find(ev.begin(), ev.end(),
                              "activity:Waiting for VYL to initialize voice storage memory.");
        auto second = std::find(ev.begin(), ev.end(),
                                "activity:Transmitting packet 2 of " + std::to_string(packets));
        ASSERT_NE(wait, ev.end());
        EXPECT_LT(wait, second);
        EXPECT_EQ(rig.chooser.requests[0].filter, "Voice files (*.msg)|*.msg|");
        EXPECT_EQ(rig.chooser.requests[0].initialName, "VYL.msg");
        EXPECT_EQ(rig.pgm.programStatus(), "Voices transferred to the VYL");
    }
}

TEST(WriteVoices, RefusesFilesThatAreNotWholePackets) {
    struct Case {
        std::optional<std::size_t> bytes;  // none: the file cannot be read
        const char* message;
    };
    const Case cases[] = {
        {5000, " VOICE MESSAGE FILE IS NOT VALID "},
        {0, " VOICE MESSAGE FILE IS NOT VALID "},
        {std::nullopt, " CANNOT OPEN VOICE MESSAGE FILE "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        CommsRig rig;
        // With no bytes set, the file is never created, so the read fails and the "cannot open"
        // box is expected. Five thousand bytes and zero bytes are not whole packets, so they get
        // the "not valid" box.
        if (c.bytes) {
            rig.files.files["a.msg"] = voiceData(*c.bytes, 0);
        }
        rig.chooser.answers.push_back("a.msg");
        rig.prompter.answers.push_back(Answer::Yes);
        EXPECT_FALSE(rig.pgm.WriteVoices());
        ASSERT_EQ(rig.prompter.shown.size(), 1u);
        EXPECT_EQ(rig.prompter.shown[0], fileErrorBox(c.message));
        // No port was opened, so the file is refused before any contact with the unit.
        EXPECT_EQ(rig.line.opens, 0);
    }
}

TEST(Voices, NoFileChosenEndsWithWordsThatSaySo) {
    CommsRig write;
    write.chooser.answers.push_back(std::nullopt);
    write.prompter.answers.push_back(Answer::Yes);
    EXPECT_FALSE(write.pgm.WriteVoices());
    // The chooser returned nothing, so the write ends with this status and never opens the line.
    // The prompter's Yes answer is not needed for this check.
    EXPECT_EQ(write.pgm.programStatus(), "Cancelled - nothing was changed.");
    EXPECT_EQ(write.line.opens, 0);

    CommsRig read;
    read.unit.voices = voiceData(2 * 4096, 7);
    read.chooser.answers.push_back(std::nullopt);
    EXPECT_FALSE(read.pgm.ReadVoices());
    // The read has already run when the chooser is cancelled, and the temporary file voice-1.tmp
    // must not be left behind.
    EXPECT_EQ(read.pgm.programStatus(), "Cancelled - the voice messages read were not stored.");
    EXPECT_EQ(read.files.files.count("voice-1.tmp"), 0u);
}

TEST(WriteVoices, LowSpeedLinkCannotCarryVoices) {
    CommsRig rig(withFaults({}, false, true));
    rig.files.files["a.msg"] = voiceData(4096, 0);
    rig.chooser.answers.push_back("a.msg");
    rig.prompter.answers.push_back(Answer::Yes);
    EXPECT_FALSE(rig.pgm.WriteVoices());
    // On a link that only answers at low speed, the write fails before any data packet reaches the
    // unit, and the status line still says why.
    EXPECT_EQ(rig.unit.seen.dataPacketsReceived, 0);
    EXPECT_FALSE(rig.pgm.programStatus().empty());
}

TEST(ReadVoices, StoresWhatTheUnitSends) {
    CommsRig rig;
    rig.unit.voices = voiceData(3 * 4096, 7);
    // The count table: 249 big-endian counts summing to 2, so 3 packets are announced.
    std::fill_n(rig.unit.voices.begin(), 498, 0);
    rig.unit.voices[1] = 1;
    rig.unit.voices[497] = 1;
    // A file named voice.tmp that already exists must survive unchanged, because the program's
    // temporary file is voice-1.tmp.
    rig.files.files["voice.tmp"] = {1, 2, 3};  // the user's own, not the program's temporary
    rig.chooser.answers.push_back("/v/out.msg");
    ASSERT_TRUE(rig.pgm.ReadVoices());
    EXPECT_EQ(rig.files.files["/v/out.msg"], rig.unit.voices);
    EXPECT_EQ(rig.files.files.count("voice-1.tmp"), 0u);
    EXPECT_EQ(rig.files.files["voice.tmp"], (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(rig.progress.has("total:Total packets expected: 3"));
    EXPECT_TRUE(rig.chooser.requests[0].promptOverwrite);
    EXPECT_EQ(rig.pgm.programStatus(), "Voice data read from the VYL");
    // The port is closed as the last step, after the file is stored.
    EXPECT_EQ(rig.progress.events.back(), "close");
}

TEST(ReadVoices, AFileThatCannotBeWrittenKeepsTheVoicesInTheTempFile) {
    CommsRig rig;
    rig.unit.voices = voiceData(2 * 4096, 7);
    rig.files.unwritable.insert("/v/out.msg");
    rig.chooser.answers.push_back("/v/out.msg");
    EXPECT_FALSE(rig.pgm.ReadVoices());
    EXPECT_EQ(rig.prompter.shown, std::vector{fileErrorBox(" CANNOT OPEN FILE ")});
    // The voices read are left in voice-1.tmp when the chosen file cannot be written, and the
    // status line names that file.
    EXPECT_EQ(rig.files.files["voice-1.tmp"], rig.unit.voices);
    EXPECT_EQ(rig.pgm.programStatus(),
              "The voice file was not stored - the voice messages read are kept in voice-1.tmp.");
}

TEST(ReadVoices, NothingToReadIsNotEnough) {
    for (bool high : {true, false}) {
        SCOPED_TRACE(high);
        CommsRig rig(withFaults({}, high, true));
        // The unit holds no voices, so the read fails at both speeds before any file is asked for.
        EXPECT_FALSE(rig.pgm.ReadVoices());
        EXPECT_TRUE(rig.progress.has("activity:Voice transfer failure"));
        EXPECT_EQ(rig.pgm.programStatus(), "Not enough voice data to be valid.");
        EXPECT_TRUE(rig.chooser.requests.empty());
        // The end-of-operation signal goes out after the failure.
        EXPECT_EQ(rig.line.writes.back().bytes[2], comms::code::LinkRequest);
    }
}

TEST(ReadVoices, FailedReadLeavesNoFileBehind) {
    struct Case {
        const char* name;
        sim::UnitOptions unit;
        const char* event;
    };
    const Case cases[] = {
        // Ten packets had gone into the temporary file when the unit stopped.
        {"stops after 12 packets", withFaults({"stop-after=12"}),
         "status:Transfer failed at packet number 13"},
        {"silent", withFaults({"silent"}), "activity:Trying to set up low speed link"},
        {"answers only at low speed", withFaults({}, false, true),
         "status:Not enough voice data to be valid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig(c.unit);
        rig.unit.voices = voiceData(20 * 4096, 3);
        EXPECT_FALSE(rig.pgm.ReadVoices());
        EXPECT_TRUE(rig.progress.has(c.event));
        EXPECT_TRUE(rig.chooser.requests.empty());
        // Exactly one temporary file was made, and with files empty it was removed again,
        // whichever way the read failed.
        EXPECT_EQ(rig.files.workFilesMade, 1);
        EXPECT_TRUE(rig.files.files.empty());
    }
}

TEST(ReadVoices, AVoiceFileMayBeNamedLikeTheTemporaryOnceWas) {
    CommsRig rig;
    rig.unit.voices = voiceData(2 * 4096, 5);
    rig.chooser.answers.push_back("voice.tmp");
    ASSERT_TRUE(rig.pgm.ReadVoices());
    EXPECT_EQ(rig.files.files["voice.tmp"], rig.unit.voices);
    // The chosen name voice.tmp ends up holding the voices, and it is the only file left, so no
    // temporary file remains beside it.
    EXPECT_EQ(rig.files.files.size(), 1u);
}

TEST(ReadVoices, TempFileThatCannotBeCreated) {
    CommsRig rig;
    rig.files.unwritable.insert("voice-1.tmp");
    EXPECT_FALSE(rig.pgm.ReadVoices());
    ASSERT_EQ(rig.prompter.shown.size(), 1u);
    // Creating the temporary file is tried before the port is opened. If it fails, an error box is
    // shown and the line is never touched.
    EXPECT_EQ(rig.prompter.shown[0], fileErrorBox(" CANNOT OPEN voice.tmp FILE "));
    EXPECT_EQ(rig.line.opens, 0);
}

TEST(ClearVoices, CountsDownTwelveSeconds) {
    CommsRig rig;
    rig.unit.voices = voiceData(4096, 0);
    rig.prompter.answers.push_back(Answer::Yes);
    ASSERT_TRUE(rig.pgm.ClearVoices());
    EXPECT_TRUE(rig.unit.voices.empty());
    // The status events are exactly the twelve countdown lines, so clearing shows no other status
    // text.
    EXPECT_EQ(rig.progress.with("status:"), countdown());
    auto& ev = rig.progress.events;
    auto last = std::find(ev.begin(), ev.end(), "status:1 seconds remaining.");
    auto done = std::find(ev.begin(), ev.end(), "activity:Done.");
    EXPECT_LT(last, done);
    EXPECT_EQ(rig.pgm.programStatus(), "Voice messages have been cleared.");
}

TEST(RecordVoices, PollsUntilTheUnitStopsRecording) {
    sim::UnitOptions o;
    o.recordMs = 7000;
    CommsRig rig(o);
    ASSERT_TRUE(rig.pgm.RecordVoices());
    EXPECT_TRUE(rig.progress.has("activity:The VYL is in Voice Record mode."));
    auto statuses = rig.progress.with("status:");
    // The statuses alternate between "Recording" and an empty line while polling goes on, and end
    // with the session-ended line.
    ASSERT_GE(statuses.size(), 4u);
    EXPECT_EQ(statuses[0], "status:Recording");
    EXPECT_EQ(statuses[1], "status:");
    EXPECT_EQ(statuses[2], "status:Recording");
    EXPECT_EQ(statuses.back(), "status:Recording session ended.");
    EXPECT_EQ(rig.pgm.programStatus(), "Recording session ended.");
    // Polls every two seconds through the seven seconds of recording.
    EXPECT_EQ(rig.unit.seen.highCommands[comms::code::LinkRequest], 1 + 4 + 3 + 1);
}

// Passes everything through, except that the unit's answers to the chosen record-mode polls
// never arrive.
class LostPollAnswers : public comms::SerialPort {
  public:
    // Wraps another port and forwards every call to it, watching the frames written to decide
    // which of the answers that follow to hide.
    LostPollAnswers(comms::SerialPort& line, std::set<int> lost) : line_(line), lost_(lost) {}
    bool open(const std::string& device, std::string& error) override {
        return line_.open(device, error);
    }
    void close() override { line_.close(); }
    bool isOpen() const override { return line_.isOpen(); }
    bool setBaudRate(int baud) override { return line_.setBaudRate(baud); }
    // Byte 2 of a frame is its command. A RecordVoices frame starts the counting, and from then on
    // each LinkRequest frame counts as a numbered poll. hiding_ is set when that poll's number is
    // in lost_, and it stays set until the next poll.
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override {
        if (bytes.size() >= 3 && bytes[2] == comms::code::RecordVoices) {
            recording_ = true;
        }
        if (recording_ && bytes.size() >= 3 && bytes[2] == comms::code::LinkRequest) {
            hiding_ = lost_.contains(++polls_);
        }
        return line_.write(bytes, deadlineMs);
    }
    // When a poll's answer is hidden and a byte does arrive, the rest of the answer is drained
    // until the line goes quiet. The call then reports Timeout, so the code under test sees the
    // answer as lost rather than late.
    comms::ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override {
        const comms::ReadResult r = line_.readByte(byte, deadlineMs);
        if (hiding_ && r == comms::ReadResult::Byte) {
            std::uint8_t rest = 0;
            while (line_.readByte(rest, deadlineMs) == comms::ReadResult::Byte) {
            }
            return comms::ReadResult::Timeout;
        }
        return r;
    }
    void purge() override { line_.purge(); }
    // The 0x88 frames sent since record mode began: the polls and the end signal.
    int polls() const { return polls_; }

  private:
    comms::SerialPort& line_;
    std::set<int> lost_;
    int polls_ = 0;
    bool recording_ = false;
    bool hiding_ = false;
};

// Only misses in a row end the session: an answered poll shows the unit is still recording.
TEST(RecordVoices, OnlyThreeMissedPollsInARowEndTheSession) {
    struct Case {
        const char* name;
        std::set<int> lost;  // record-mode polls whose answers never arrive, from 1
        bool endsEarly;
        // The polls counted include the end signal. For instance, losing polls 3, 4 and 5 ends the
        // session at the fifth poll, and the sixth frame is the end signal.
        int polls;  // polls sent when it ends early, with the end signal after them
    };
    const Case cases[] = {
        {"misses spread over the session", {2, 4, 6, 9, 12, 15}, false, 0},
        {"two in a row, twice", {2, 3, 5, 6}, false, 0},
        {"three in a row", {3, 4, 5}, true, 5 + 1},
        {"three in a row after spread misses", {2, 4, 7, 8, 9}, true, 9 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::UnitOptions o;
        o.recordMs = 60'000;
        CommsRig rig(o);
        LostPollAnswers port(rig.line, c.lost);
        // A separate dialog behaviour is built over the wrapper port instead of using rig.pgm, so
        // all line traffic passes through LostPollAnswers. It still shares the rig's other fakes
        // and its clock.
        comms::PgmDialogBehaviour pgm(
            rig.ws, {rig.prompter, rig.chooser, rig.files, rig.clock, port, rig.progress},
            comms::PortMap::Defaults());
        ASSERT_TRUE(pgm.RecordVoices());
        EXPECT_EQ(rig.progress.with("status:").back(), "status:Recording session ended.");
        EXPECT_EQ(pgm.programStatus(), "Recording session ended.");
        if (c.endsEarly) {
            EXPECT_EQ(port.polls(), c.polls);
            // An early end comes before the unit's own 60 seconds of recording have passed on the
            // virtual clock.
            EXPECT_LT(rig.clock.nowMs(), o.recordMs);
        } else {
            // Ended by the unit, when it stopped recording.
            EXPECT_GE(rig.clock.nowMs(), o.recordMs);
        }
    }
}

}  // namespace
}  // namespace vyl::test

namespace vyl::test {
namespace {

// Erasing or replacing the unit's voice messages is asked first, with No as the default; No
// starts nothing and says so.
TEST(Voices, EraseAndReplaceAreAskedFirst) {
    struct Case {
        const char* name;
        bool write;
        Answer answer;
    };
    const Case cases[] = {
        {"clear, no", false, Answer::No},
        {"clear, yes", false, Answer::Yes},
        {"write, no", true, Answer::No},
        {"write, yes", true, Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommsRig rig;
        const comms::Bytes before = voiceData(4096, 3);
        rig.unit.voices = before;
        // Three messages: counts of 2, 0, 1 and 1 in the table of the first packet.
        comms::Bytes file = voiceData(3 * 4096, 9);
        // Zeroes the whole count table, then sets the first count to 2, the third to 1 and the
        // last (entry 248) to 1. That gives three non-zero counts, the "3 messages" in the
        // question.
        std::fill(file.begin(), file.begin() + 2 * comms::kVoiceCountEntries, 0);
        file[1] = 2;
        file[5] = 1;
        file[2 * 248 + 1] = 1;
        rig.files.files["/sites/north/pumps.msg"] = file;
        rig.chooser.answers.push_back("/sites/north/pumps.msg");
        rig.prompter.answers = {c.answer};
        const bool ok = c.write ? rig.pgm.WriteVoices() : rig.pgm.ClearVoices();
        EXPECT_EQ(ok, c.answer == Answer::Yes);

        ASSERT_EQ(rig.prompter.shown.size(), 1u);
        const Message& asked = rig.prompter.shown[0];
        // The question names only the chosen file's last path part, pumps.msg, with its message
        // count.
        EXPECT_EQ(asked.text, c.write ? "The voice messages in the VYL will be replaced with "
                                        "pumps.msg (3 messages) - Continue?"
                                      : "All voice messages in the VYL will be erased - Continue?");
        EXPECT_EQ(asked.title, "Warning");
        EXPECT_EQ(asked.icon, Icon::Exclamation);
        EXPECT_EQ(asked.buttons, Buttons::YesNo);
        EXPECT_TRUE(asked.defaultNo);
        // Answering No opens nothing, writes nothing, sends no "open:" progress and leaves the
        // unit's voices as they were.
        if (c.answer == Answer::No) {
            EXPECT_EQ(rig.line.opens, 0);
            EXPECT_TRUE(rig.line.writes.empty());
            EXPECT_EQ(rig.unit.voices, before);
            EXPECT_TRUE(rig.progress.with("open:").empty());
            EXPECT_EQ(rig.pgm.programStatus(),
                      c.write ? "Write Voices was not started." : "Clear Voices was not started.");
        } else {
            EXPECT_EQ(rig.unit.voices, c.write ? file : comms::Bytes{});
        }
    }
}

TEST(Voices, MessagesAreTheCountsThatAreNotZero) {
    comms::Bytes file(4096, 0);
    EXPECT_EQ(comms::VoiceMessageCount(file), 0u);
    // Entries are big-endian, so a 1 in byte 0 is the high byte of the first count (256). Byte 497
    // is the low byte of the last entry, and byte 498 lies past the table and is ignored, so two
    // counts are non-zero.
    file[0] = 1;    // 256 packets in the first message
    file[497] = 1;  // the last entry of the table
    file[498] = 7;  // past the table
    EXPECT_EQ(comms::VoiceMessageCount(file), 2u);
    // With three bytes, only one whole two-byte entry fits, and the trailing lone byte adds no
    // message.
    EXPECT_EQ(comms::VoiceMessageCount(comms::Bytes(3, 0xff)), 1u);
}

}  // namespace
}  // namespace vyl::test
