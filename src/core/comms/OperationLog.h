// The operation log "VYL.log": one JSON object per line for every operation on a unit, from
// the program and from vylctl alike, and the table both show of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStore.h"
#include "platform/WallClock.h"

namespace vyl::comms {

inline constexpr std::string_view kLogFileName = "VYL.log";

// The operation names as the log writes them.
namespace op {
inline constexpr std::string_view Write = "write";
inline constexpr std::string_view Read = "read";
inline constexpr std::string_view Verify = "verify";
inline constexpr std::string_view Record = "record";
inline constexpr std::string_view Clear = "clear";
inline constexpr std::string_view WriteVoices = "write voices";
inline constexpr std::string_view ReadVoices = "read voices";
}  // namespace op

enum class OperationResult { Success, Failure, Cancel };

// What one operation did, as it ended.
struct OperationRecord {
    std::string operation;
    std::string unit;       // the unit's name in a fleet; empty for a single unit
    std::string portEntry;  // "COM 3"
    std::string device;     // "/dev/ttyUSB0", "rfc2217://10.0.0.5:2001"
    std::string file;       // data or voice file; empty for record and clear
    std::string sha256;     // of the image or voice data moved; empty when none moved whole
    std::size_t packets = 0;
    std::int64_t durationMs = 0;
    std::string outcome;  // the status line's words
    OperationResult result = OperationResult::Failure;
};

// A line of the log as read back.
struct LogEntry {
    std::string time;  // ISO 8601 UTC
    OperationRecord record;
};

// Lower-case hex SHA-256.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

// What the log's hashes are keyed with: a random salt kept in the log's own first line, and
// how many rounds of PBKDF2 stretch them. Equal images give equal values within one log,
// while a value cannot be matched against a guess without the salt and the rounds' cost.
inline constexpr std::uint32_t kLogKeyIterations = 20000;
// A log's key line is taken only within these bounds: the file is trusted neither to set a
// cost too low to hide anything nor one that would hold the program up.
inline constexpr std::uint32_t kMinLogKeyIterations = kLogKeyIterations;
inline constexpr std::uint32_t kMaxLogKeyIterations = 1'000'000;
struct LogKey {
    std::array<std::uint8_t, 16> salt{};
    std::uint32_t iterations = kLogKeyIterations;
    friend bool operator==(const LogKey&, const LogKey&) = default;
};
LogKey NewLogKey();
// {"salt":"<32 hex digits>","iterations":N}, newline included.
std::string LogKeyLine(const LogKey& key);
// The first key line of the log's text; nothing in a log written before logs had keys.
std::optional<LogKey> FindLogKey(std::string_view text);
// What the log keeps for a lower-case hex SHA-256; empty stays empty.
std::string KeyedHash(const LogKey& key, std::string_view sha256Hex);

// The JSON line of a record, newline included.
std::string LogLine(const OperationRecord& record, const std::string& utcTime);
// At most this many entries are read from a log, the newest: years of a unit's operations,
// while a log of countless tiny lines cannot fill the memory.
inline constexpr std::size_t kMaxLogEntries = 50'000;
// The entries of the log's text, the newest kMaxLogEntries; lines that are not whole entries
// are passed over.
std::vector<LogEntry> ParseLog(std::string_view text);
// Entries at or after `since` (a date "2026-12-13" or a longer ISO time prefix).
std::vector<LogEntry> EntriesSince(const std::vector<LogEntry>& entries, std::string_view since);

// The table of the log: its columns, and the most characters each shows. A longer value is
// cut and ends in "...", so that one huge field cannot widen every row.
struct LogColumn {
    std::string_view heading;
    std::size_t width;
};
inline constexpr std::array<LogColumn, 6> kLogColumns = {{{"Time", 24},
                                                          {"Operation", 16},
                                                          {"Device", 40},
                                                          {"File", 48},
                                                          {"Outcome", 96},
                                                          {"SHA-256", 12}}};
inline constexpr std::string_view kCut = "...";
// One entry's cells, in the columns' order: control characters shown as "?", each cut to its
// column's width (the hash to its first 12 hex digits).
std::array<std::string, kLogColumns.size()> LogCells(const LogEntry& entry);
// A text cut to at most `width` characters, ending in "..." when it was cut; never inside a
// UTF-8 character.
std::string CutToWidth(std::string_view text, std::size_t width);
// The columns as aligned lines: a header and one line per entry, newest last.
std::vector<std::string> LogTable(const std::vector<LogEntry>& entries);
// Whether the text is a date the log can be filtered by.
bool ValidSinceDate(std::string_view since);

class OperationLog {
  public:
    OperationLog(FileStore& files, const WallClock& wall) : files_(files), wall_(wall) {}
    // Appends the record's line with one write, its hash keyed with the log's key (a log
    // without one gets one first). The first time the log cannot be written the words that
    // say so come back (to be shown once); never again after that. Safe from several threads
    // at once (units of a fleet): each line goes whole, and the costly keying of the hash runs
    // outside the lock.
    std::optional<std::string> Append(const OperationRecord& record);

  private:
    std::optional<LogKey> readKey();
    // The log's key, found (or made) by the first append and kept for the next.
    LogKey key();

    FileStore& files_;
    const WallClock& wall_;
    std::mutex mutex_;
    std::optional<LogKey> key_;
    // Hashes keyed or being keyed: a fleet moving one image to many units keys it once, and
    // units ending together wait for that one keying rather than each making its own.
    std::map<std::string, std::shared_future<std::string>> keyed_;
    bool reported_ = false;
};

}  // namespace vyl::comms
