// The operation log: one line per operation that reached the unit, as it ended.
#include <gtest/gtest.h>

#include "CommsRig.h"
#include "comms/OperationLog.h"
#include "comms/Texts.h"

namespace vyl::test {
namespace {

using comms::OperationResult;

enum class Op { ReadDatabase, WriteDatabase, ReadVoices, WriteVoices, ClearVoices, RecordVoices };

// Two packets' worth of voice data, so a successful voice write logs 2 packets.
const std::vector<std::uint8_t> kVoiceFile(2 * comms::kPacketSize, 0x33);

// Queues the replies an operation will ask for before running it, because the scripted chooser and
// prompter answer from their queues: ReadVoices gets a save path, WriteVoices a stored file, its
// choice and a Yes.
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
            rig.files.files["/v/site.msg"] = kVoiceFile;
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

// A rig whose operations go to the log in its memory files at a fixed time.
struct LoggedRig : CommsRig {
    // The base rig is built first, so its files exist when log is made from them. The unit's
    // database differs from the workspace's, and the hook appends each record and keeps any
    // warning that Append returns.
    explicit LoggedRig(sim::UnitOptions o = {}) : CommsRig(o), log(files, wall) {
        unit.voices = comms::Bytes(3 * comms::kPacketSize, 0x44);
        unit.database = patternImage(9);
        ws.image = patternImage(3);
        ws.fileName = "/site/north.dat";
        pgm.SetOperationHook([this](const comms::OperationRecord& r) {
            if (auto w = log.Append(r)) {
                warnings.push_back(*w);
            }
        });
    }
    std::string text() {
        const auto& b = files.files["VYL.log"];
        return std::string(b.begin(), b.end());
    }
    std::vector<comms::LogEntry> entries() { return comms::ParseLog(text()); }
    // The log's key: the first line of a log the program started.
    comms::LogKey key() {
        const std::string t = text();
        // Takes the first line with its newline. With no newline, find gives npos, npos + 1 wraps
        // to 0 and the substring is empty, so no key is found and the expectation fails.
        auto k = comms::FindLogKey(t.substr(0, t.find('\n') + 1));
        EXPECT_TRUE(k.has_value());
        return k.value_or(comms::LogKey{});
    }

    // Declared before log, so it is constructed before log takes it.
    FixedWallClock wall;
    comms::OperationLog log;
    std::vector<std::string> warnings;
};

// Under success, a silent unit and a cancel, each operation must leave exactly one entry with the
// fixed time, the first port, the file involved, the packets moved and a non-zero duration equal
// to the clock time spent.
TEST(OperationLog, EachOperationLogsItsSuccessFailureAndCancel) {
    struct Case {
        Op op;
        const char* name;
        OperationResult result;
        const char* file;
        std::size_t packets;
    };
    const Case cases[] = {
        {Op::WriteDatabase, "write", OperationResult::Success, "/site/north.dat", 6},
        {Op::ReadDatabase, "read", OperationResult::Success, "/site/north.dat", 6},
        {Op::WriteVoices, "write voices", OperationResult::Success, "/v/site.msg", 2},
        {Op::ReadVoices, "read voices", OperationResult::Success, "/v/read.msg", 3},
        {Op::ClearVoices, "clear", OperationResult::Success, "", 0},
        {Op::RecordVoices, "record", OperationResult::Success, "", 0},
        {Op::WriteDatabase, "write", OperationResult::Failure, "/site/north.dat", 0},
        {Op::ReadDatabase, "read", OperationResult::Failure, "/site/north.dat", 0},
        {Op::WriteVoices, "write voices", OperationResult::Failure, "/v/site.msg", 0},
        {Op::ReadVoices, "read voices", OperationResult::Failure, "", 0},
        {Op::ClearVoices, "clear", OperationResult::Failure, "", 0},
        {Op::RecordVoices, "record", OperationResult::Failure, "", 0},
        {Op::WriteDatabase, "write", OperationResult::Cancel, "/site/north.dat", 0},
        {Op::ReadDatabase, "read", OperationResult::Cancel, "/site/north.dat", 0},
        {Op::WriteVoices, "write voices", OperationResult::Cancel, "/v/site.msg", 0},
        {Op::ReadVoices, "read voices", OperationResult::Cancel, "", 0},
        {Op::ClearVoices, "clear", OperationResult::Cancel, "", 0},
        {Op::RecordVoices, "record", OperationResult::Cancel, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.result)));
        // Failures come from a unit that never answers.
        LoggedRig rig(c.result == OperationResult::Failure ? withFaults({"silent"})
                                                           : sim::UnitOptions{});
        if (c.result == OperationResult::Cancel) {
            // Cancels as soon as the dialog reports a link attempt, so a cancelled operation moves
            // no packets.
            rig.progress.onEvent = [&rig](const std::string& e) {
                if (e.rfind("activity:Trying", 0) == 0) {
                    rig.pgm.Cancel();
                }
            };
        }
        const std::int64_t start = rig.clock.nowMs();
        const bool ok = run(rig, c.op);
        EXPECT_EQ(ok, c.result == OperationResult::Success);
        const auto entries = rig.entries();
        ASSERT_EQ(entries.size(), 1u);
        const auto& e = entries[0];
        const auto& r = e.record;
        EXPECT_EQ(e.time, "2026-12-13T01:30:00Z");
        EXPECT_EQ(r.operation, c.name);
        EXPECT_EQ(r.portEntry, "COM 1");
        EXPECT_EQ(r.device, "/dev/ttyS0");
        EXPECT_EQ(r.file, c.file);
        EXPECT_EQ(r.result, c.result);
        // A success logs 6 database packets, 2 for the voice file written and 3 for the unit's
        // voices read; clear and record move none.
        EXPECT_EQ(r.packets, c.packets);
        EXPECT_EQ(r.durationMs, rig.clock.nowMs() - start);
        EXPECT_GT(r.durationMs, 0);
        EXPECT_FALSE(r.outcome.empty());
        // Some endings leave no status line; where there is one, the logged outcome is that same
        // text.
        if (!rig.pgm.programStatus().empty()) {
            EXPECT_EQ(r.outcome, rig.pgm.programStatus());
        }
        // The hash is of what was moved whole.
        std::string hash;
        // A write's hash is of the wire image built from the workspace, even when the write failed
        // or was cancelled; a read's hash is taken only when the read succeeded.
        if (c.op == Op::WriteDatabase) {
            ConfigImage sent = rig.ws.image;
            std::vector<std::uint8_t> wire(ConfigImage::kSize);
            comms::BuildWireImage(sent, wire);
            hash = comms::Sha256Hex(wire);
        } else if (c.op == Op::ReadDatabase && ok) {
            hash = comms::Sha256Hex(rig.unit.database.fileBytes());
        } else if (c.op == Op::WriteVoices) {
            hash = comms::Sha256Hex(kVoiceFile);
        } else if (c.op == Op::ReadVoices && ok) {
            hash = comms::Sha256Hex(rig.unit.voices);
        }
        EXPECT_EQ(r.sha256, comms::KeyedHash(rig.key(), hash));
        // An empty plain hash, as for clear, record or a failed read, leaves the field empty.
        EXPECT_EQ(r.sha256.empty(), hash.empty());
        EXPECT_TRUE(rig.warnings.empty());
    }
}

// A message box or a file chooser left open is the user's time, not the operation's.
TEST(OperationLog, DurationLeavesOutTheTimeTheUserTakes) {
    // Longer than the 60,000 ms bound below, so a duration that counted user time would fail.
    constexpr std::int64_t kUser = 75'000;
    struct Case {
        const char* name;
        Op op;
        bool portFails;
    };
    const Case cases[] = {
        {"refused port", Op::ClearVoices, true},
        {"write voices asked", Op::WriteVoices, false},
        {"read voices chooser", Op::ReadVoices, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggedRig rig;
        if (c.portFails) {
            rig.line.failing.insert("/dev/ttyS0");
        }
        std::int64_t user = 0;
        // Each box or chooser moves the clock on by kUser and adds that to the user total.
        rig.prompter.onShow = [&](const Message&) {
            rig.clock.waitUntil(rig.clock.nowMs() + kUser);
            user += kUser;
        };
        rig.chooser.onChoose = [&](const FileRequest&) {
            rig.clock.waitUntil(rig.clock.nowMs() + kUser);
            user += kUser;
        };
        const std::int64_t start = rig.clock.nowMs();
        EXPECT_EQ(run(rig, c.op), !c.portFails);
        const auto entries = rig.entries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_GE(user, kUser);
        // Logged duration is elapsed clock time minus all user time; with a refused port that
        // leaves 0 ms.
        EXPECT_EQ(entries[0].record.durationMs, rig.clock.nowMs() - start - user);
        EXPECT_LT(entries[0].record.durationMs, c.portFails ? 1 : 60'000);
    }
}

TEST(OperationLog, OutcomesReadAsTheStatusLineShowsThem) {
    LoggedRig ok;
    ASSERT_TRUE(ok.pgm.WriteDatabase());
    EXPECT_EQ(ok.entries().at(0).record.outcome, "Database transferred to the VYL");

    LoggedRig silent(withFaults({"silent"}));
    ASSERT_FALSE(silent.pgm.ReadDatabase());
    EXPECT_EQ(silent.entries().at(0).record.outcome, "Communications Failure - Check connection.");

    LoggedRig cancelled;
    cancelled.progress.onEvent = [&](const std::string& e) {
        // Cancels once the second received packet is reported, so the record shows 2 packets.
        if (e == "status:Received packet 2") {
            cancelled.pgm.Cancel();
        }
    };
    ASSERT_FALSE(cancelled.pgm.ReadDatabase());
    const auto r = cancelled.entries().at(0).record;
    EXPECT_EQ(r.outcome, "Cancelled - nothing was changed.");
    EXPECT_EQ(r.packets, 2u);
}

// Neither a cancelled file choice nor a voice file that the checks refuse reaches the unit, so no
// log file is created.
TEST(OperationLog, FileChecksThatStopBeforeTheUnitAreNotLogged) {
    LoggedRig rig;
    rig.chooser.answers.push_back(std::nullopt);
    rig.prompter.answers.push_back(Answer::Yes);
    EXPECT_FALSE(rig.pgm.WriteVoices());
    rig.files.files["/v/bad.msg"] = std::vector<std::uint8_t>(5000, 1);
    rig.chooser.answers.push_back("/v/bad.msg");
    rig.prompter.answers.push_back(Answer::Yes);
    EXPECT_FALSE(rig.pgm.WriteVoices());
    EXPECT_EQ(rig.files.files.count("VYL.log"), 0u);
}

// Every append fails, yet both operations succeed, one warning is collected for the two, and the
// read returns the image written.
TEST(OperationLog, AnUnwritableLogIsReportedOnceAndStopsNothing) {
    LoggedRig rig;
    rig.files.unwritable.insert("VYL.log");
    EXPECT_TRUE(rig.pgm.WriteDatabase());
    EXPECT_TRUE(rig.pgm.ReadDatabase());
    EXPECT_EQ(rig.warnings,
              std::vector<std::string>{
                  "The operation log VYL.log could not be written: No space left on device."});
    EXPECT_EQ(rig.unit.database, rig.ws.image);
}

// An image hash in the log must not confirm a guessed code: it is keyed with a salt of the
// log's own, so it matches only within that log.
TEST(OperationLog, HashesAreKeyedWithASaltOfTheLogsOwn) {
    // Both logs get the same image twice: within a log the keyed hashes match, across logs they
    // differ, and none equals the plain wire-image hash.
    LoggedRig a, b;
    for (LoggedRig* rig : {&a, &b}) {
        ASSERT_TRUE(rig->pgm.WriteDatabase());
        ASSERT_TRUE(rig->pgm.WriteDatabase());
        // A new log starts with its key line, an object whose first field is the salt.
        EXPECT_EQ(rig->text().rfind("{\"salt\":\"", 0), 0u);
    }
    const auto ea = a.entries();
    const auto eb = b.entries();
    ASSERT_EQ(ea.size(), 2u);
    ASSERT_EQ(eb.size(), 2u);
    ConfigImage sent = a.ws.image;
    std::vector<std::uint8_t> wire(ConfigImage::kSize);
    comms::BuildWireImage(sent, wire);
    EXPECT_EQ(ea[0].record.sha256, ea[1].record.sha256);
    EXPECT_NE(ea[0].record.sha256, eb[0].record.sha256);
    EXPECT_NE(ea[0].record.sha256, comms::Sha256Hex(wire));
    EXPECT_NE(a.key(), b.key());
    EXPECT_EQ(a.key().iterations, comms::kLogKeyIterations);
}

// An existing log, with its entry and the key lines it refuses, is kept byte for byte. The first
// write appends one key line right after it, and both new entries are hashed with that key.
TEST(OperationLog, AnOlderLogKeepsItsEntriesAndGainsAKey) {
    LoggedRig rig;
    comms::OperationRecord old;
    old.operation = "read";
    old.sha256 = std::string(64, 'a');
    const std::string before = comms::LogLine(old, "2026-01-01T00:00:00Z") +
                               // Key lines that are not taken: not hex, too cheap to hide
                               // anything, and a cost no log may ask for.
                               "{\"salt\":\"zz\",\"iterations\":20000}\n" +
                               "{\"salt\":\"00112233445566778899aabbccddeeff\",\"iterations\":"
                               "1}\n" +
                               "{\"salt\":\"00112233445566778899aabbccddeeff\",\"iterations\":"
                               "4000000000}\n";
    rig.files.files["VYL.log"].assign(before.begin(), before.end());
    ASSERT_TRUE(rig.pgm.WriteDatabase());
    ASSERT_TRUE(rig.pgm.WriteDatabase());
    const std::string text = rig.text();
    EXPECT_EQ(text.substr(0, before.size()), before);
    const auto entries = rig.entries();
    // Three entries: the old one and the two writes; key lines are not entries.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].record.sha256, old.sha256);
    EXPECT_EQ(entries[1].record.sha256, entries[2].record.sha256);
    const auto key = comms::FindLogKey(text);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->iterations, comms::kLogKeyIterations);
    // One key was added, once.
    EXPECT_EQ(text.find(comms::LogKeyLine(*key)), before.size());
    EXPECT_EQ(text.find(comms::LogKeyLine(*key), before.size() + 1), std::string::npos);
}

TEST(OperationLog, LinesAreWholeJsonObjectsThatReadBack) {
    comms::OperationRecord r;
    r.operation = "write";
    r.portEntry = "COM 3";
    r.device = "rfc2217://10.0.0.5:2001";
    r.file = "C:\\site \"north\"\n.dat";
    r.sha256 = comms::Sha256Hex(std::vector<std::uint8_t>{'a', 'b', 'c'});
    r.packets = 6;
    r.durationMs = 9350;
    r.outcome = "Database transferred to the VYL";
    r.result = OperationResult::Success;
    // The well-known SHA-256 of "abc", which checks Sha256Hex itself.
    EXPECT_EQ(r.sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string line = comms::LogLine(r, "2026-12-13T01:30:00Z");
    EXPECT_EQ(line,
              "{\"time\":\"2026-12-13T01:30:00Z\",\"operation\":\"write\",\"port\":\"COM 3\","
              "\"device\":\"rfc2217://10.0.0.5:2001\",\"file\":\"C:\\\\site \\\"north\\\"\\u000a"
              ".dat\",\"sha256\":\"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
              "\",\"packets\":6,\"duration_ms\":9350,\"outcome\":\"Database transferred to the "
              "VYL\",\"result\":\"success\"}\n");
    // Broken and foreign lines among whole ones are passed over.
    const std::string text = "garbage\n" + line +
                             "{\"time\":\"x\"\n{\"time\":1,\"operation\":[]}\n" +
                             line.substr(0, line.size() / 2) + "\n" + line;
    // Of the garbage line, the unclosed object, the object with wrong value types, the half line
    // and the two whole lines, only the whole lines become entries.
    const auto entries = comms::ParseLog(text);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].record.file, r.file);
    EXPECT_EQ(entries[0].record.packets, 6u);
    EXPECT_EQ(entries[0].record.durationMs, 9350);
    EXPECT_EQ(entries[0].record.result, OperationResult::Success);
    // A parsed record written out again gives the same line.
    EXPECT_EQ(comms::LogLine(entries[1].record, entries[1].time), line);
}

// One huge value must not widen every row: each column has a width, and what is longer is
// cut with an ellipsis, never inside a character.
TEST(OperationLog, TableColumnsAreCappedAndLongValuesCut) {
    comms::LogEntry huge;
    huge.time = "2026-12-13T08:00:00Z";
    huge.record.operation = "read voices";
    huge.record.file = std::string(1'000'000, 'f');
    huge.record.outcome = "Voice data read from the VYL";
    huge.record.sha256 = std::string(64, 'a');
    comms::LogEntry small = huge;
    small.record.file = "VYL.msg";
    const auto lines = comms::LogTable({small, huge, small});
    ASSERT_EQ(lines.size(), 4u);
    std::size_t widest = 0;
    // The widest line allowed: every column at its width plus two separating spaces.
    for (const auto& c : comms::kLogColumns) {
        widest += c.width + 2;
    }
    for (const auto& l : lines) {
        EXPECT_LE(l.size(), widest);
    }
    const auto cells = comms::LogCells(huge);
    // The file column keeps 45 characters and adds three dots; the hash column shows its first 12
    // characters without dots.
    EXPECT_EQ(cells[3], std::string(45, 'f') + "...");
    EXPECT_EQ(cells[5], std::string(12, 'a'));
    EXPECT_NE(lines[2].find(cells[3] + "  Voice data read"), std::string::npos);

    struct Case {
        std::string text;
        std::size_t width;
        std::string cut;
    };
    // Width counts bytes, with the dots inside it: 'VYL.data' is 8 bytes for 7, so 4 are kept. The
    // 8-byte accented text at width 6 would keep 3 bytes, ending inside a two-byte character, so
    // it keeps 2. A width below 3 still gives the dots alone.
    const Case cases[] = {
        {"VYL.dat", 7, "VYL.dat"},
        {"VYL.data", 7, "VYL...."},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 6, "\xc3\xa9..."},  // not half an e-acute
        {"abcdef", 2, "..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(comms::CutToWidth(c.text, c.width), c.cut);
    }
}

// A log of countless tiny lines is read only as far as its newest entries.
TEST(OperationLog, ReadingKeepsTheNewestEntries) {
    std::string text;
    // With seven lines over the cap, the first 7 are dropped, so the oldest entry kept has time 7.
    const std::size_t lines = comms::kMaxLogEntries + 7;
    for (std::size_t i = 0; i < lines; ++i) {
        // A time and an operation alone are enough for a line to count as an entry.
        text += "{\"time\":\"" + std::to_string(i) + "\",\"operation\":\"w\"}\n";
    }
    const auto entries = comms::ParseLog(text);
    ASSERT_EQ(entries.size(), comms::kMaxLogEntries);
    EXPECT_EQ(entries.front().time, "7");
    EXPECT_EQ(entries.back().time, std::to_string(lines - 1));
}

// Rows are padded to fixed column widths, oldest first, under a header naming each column.
TEST(OperationLog, TableIsAlignedNewestLastAndFiltersByDate) {
    auto entry = [](const char* time, const char* op, const char* device, const char* outcome) {
        comms::LogEntry e;
        e.time = time;
        e.record.operation = op;
        e.record.device = device;
        e.record.file = "VYL.dat";
        e.record.outcome = outcome;
        e.record.sha256 = "0123456789abcdef0123";
        return e;
    };
    const std::vector<comms::LogEntry> entries = {
        entry("2026-12-12T23:59:59Z", "read", "/dev/ttyS0", "Configuration data read from the VYL"),
        entry("2026-12-13T08:00:00Z", "write voices", "tcp://10.0.0.5:2001", "Cancelled.\x07"),
    };
    const auto lines = comms::LogTable(entries);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "Time                  Operation     Device               File     Outcome       "
              "                        SHA-256");
    EXPECT_EQ(
        lines[1],
        "2026-12-12T23:59:59Z  read          /dev/ttyS0           VYL.dat  Configuration data "
        "read from the VYL  0123456789ab");
    EXPECT_EQ(lines[2].substr(0, 77),
              "2026-12-13T08:00:00Z  write voices  tcp://10.0.0.5:2001  VYL.dat  Cancelled.?");
    // EntriesSince keeps entries from the given day on; the one a second before midnight is left
    // out.
    const auto today = comms::EntriesSince(entries, "2026-12-13");
    ASSERT_EQ(today.size(), 1u);
    EXPECT_EQ(today[0].record.operation, "write voices");
    // A date alone, or with hours and minutes, is taken; other formats are refused.
    EXPECT_TRUE(comms::ValidSinceDate("2026-12-13"));
    EXPECT_TRUE(comms::ValidSinceDate("2026-12-13T08:00"));
    EXPECT_FALSE(comms::ValidSinceDate("13/12/2026"));
    EXPECT_FALSE(comms::ValidSinceDate("yesterday"));
    // Month 13, month 0, February 29 outside a leap year and April 31 are refused; February 29 in
    // a leap year passes.
    for (const char* impossible : {"2026-13-45", "2026-00-10", "2026-02-29", "2026-04-31"}) {
        EXPECT_FALSE(comms::ValidSinceDate(impossible)) << impossible;
    }
    EXPECT_TRUE(comms::ValidSinceDate("2028-02-29"));
}

}  // namespace
}  // namespace vyl::test
