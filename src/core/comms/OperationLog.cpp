/*
 * Writes each operation as one flat JSON line in an append-only log, reads such lines back into
 * entries, and lays them out as a fixed-width text table. LogLine and FlatObject mirror each
 * other: quote escapes exactly what the parser's string reader undoes, so a written line parses
 * back to the same fields. The image hash is never stored raw. Append replaces it with a PBKDF2
 * value keyed by a salt line, and OperationLog::key finds that salt line in the log or writes a
 * new one. Append caches keyed hashes per image behind mutex_, so the slow derivation runs once
 * per image and runs outside the lock.
 */
#include "comms/OperationLog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <map>
#include <random>

#include "comms/Sha256.h"

namespace vyl::comms {

namespace {

// A view over the same bytes with no copy, so it is only valid while `s` is.
std::span<const std::uint8_t> bytesOf(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

constexpr char kHexDigits[] = "0123456789abcdef";

// Two lowercase digits per byte, high nibble first: 0x3a gives "3a".
std::string hexOf(std::span<const std::uint8_t> bytes) {
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 0x0f];
    }
    return out;
}

// Any value not listed, including one out of the enum's range, is written as "failure".
std::string_view resultName(OperationResult r) {
    switch (r) {
        case OperationResult::Success:
            return "success";
        case OperationResult::Cancel:
            return "cancel";
        case OperationResult::Failure:
            break;
    }
    return "failure";
}

void quote(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

// A flat JSON object of strings and whole numbers, as LogLine writes it; anything else is
// not an entry.
class FlatObject {
  public:
    explicit FlatObject(std::string_view text) : s_(text) {}

    // A repeated key keeps its last value. Newlines are not skipped as space because ParseLog and
    // FindLogKey hand over one line at a time. Anything after the closing brace fails through
    // end().
    bool parse(std::map<std::string, std::string>& fields) {
        space();
        if (!take('{')) {
            return false;
        }
        space();
        if (take('}')) {
            return end();
        }
        for (;;) {
            std::string key, value;
            space();
            if (!string(key)) {
                return false;
            }
            space();
            if (!take(':')) {
                return false;
            }
            space();
            if (peek() == '"') {
                if (!string(value)) {
                    return false;
                }
            } else if (!number(value)) {
                return false;
            }
            fields[key] = value;
            space();
            if (take(',')) {
                continue;
            }
            return take('}') && end();
        }
    }

  private:
    char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
    bool take(char c) {
        if (peek() != c || i_ >= s_.size()) {
            return false;
        }
        ++i_;
        return true;
    }
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r')) {
            ++i_;
        }
    }
    bool end() {
        space();
        return i_ == s_.size();
    }
    // Accepts only an optional minus and digits. On "1.5" it stops at the dot, so the caller then
    // finds neither ',' nor '}' and rejects the line. An empty match or a bare "-" is refused.
    bool number(std::string& out) {
        const std::size_t start = i_;
        if (peek() == '-') {
            ++i_;
        }
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') {
            ++i_;
        }
        out = std::string(s_.substr(start, i_ - start));
        return i_ > start && out != "-";
    }
    // The key or value is built up in `out` as escapes are undone. A line that ends inside a
    // string, or an unknown escape letter, makes the whole object invalid.
    bool string(std::string& out) {
        if (!take('"')) {
            return false;
        }
        while (i_ < s_.size()) {
            const char c = s_[i_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) {
                return false;
            }
            const char e = s_[i_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    unsigned v = 0;
                    if (i_ + 4 > s_.size()) {
                        return false;
                    }
                    // The four characters must all be hex digits. from_chars stopping early, as on
                    // "00g1", is caught by the end-pointer check.
                    auto [p, ec] = std::from_chars(s_.data() + i_, s_.data() + i_ + 4, v, 16);
                    if (ec != std::errc() || p != s_.data() + i_ + 4) {
                        return false;
                    }
                    i_ += 4;
                    // Only what LogLine escapes comes back as a byte; other code points are
                    // shown as "?" rather than guessed at.
                    out += v < 0x80 ? static_cast<char>(v) : '?';
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// Control characters in stored text would break the table's lines.
std::string printable(std::string s) {
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            c = '?';
        }
    }
    return s;
}

}  // namespace

// The lowercase hex text of the SHA-256 digest, in the same form KeyedHash recognises as a digest.
std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
    return hexOf(Sha256(bytes));
}

// Numbers are written bare and every other field is quoted. The unit field is left out when empty,
// and ParseLog then reads it back as empty. The trailing newline is what ParseLog and FindLogKey
// split on.
std::string LogLine(const OperationRecord& r, const std::string& utcTime) {
    std::string out = "{\"time\":";
    quote(out, utcTime);
    out += ",\"operation\":";
    quote(out, r.operation);
    if (!r.unit.empty()) {
        out += ",\"unit\":";
        quote(out, r.unit);
    }
    out += ",\"port\":";
    quote(out, r.portEntry);
    out += ",\"device\":";
    quote(out, r.device);
    out += ",\"file\":";
    quote(out, r.file);
    out += ",\"sha256\":";
    quote(out, r.sha256);
    out += ",\"packets\":" + std::to_string(r.packets);
    out += ",\"duration_ms\":" + std::to_string(r.durationMs);
    out += ",\"outcome\":";
    quote(out, r.outcome);
    out += ",\"result\":";
    quote(out, resultName(r.result));
    out += "}\n";
    return out;
}

// Lines that fail to parse are skipped, as are lines without both time and operation, such as the
// key line from LogKeyLine. The deque drops the oldest entry once more than kMaxLogEntries are
// held, so only the newest ones come back, in file order.
std::vector<LogEntry> ParseLog(std::string_view text) {
    std::deque<LogEntry> entries;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::map<std::string, std::string> f;
        if (!FlatObject(line).parse(f) || f.count("time") == 0 || f.count("operation") == 0) {
            continue;
        }
        LogEntry e;
        e.time = f["time"];
        e.record.operation = f["operation"];
        // The map's operator[] gives an empty string for a missing field, so optional fields
        // simply come back empty.
        e.record.unit = f["unit"];
        e.record.portEntry = f["port"];
        e.record.device = f["device"];
        e.record.file = f["file"];
        e.record.sha256 = f["sha256"];
        e.record.outcome = f["outcome"];
        const std::string& packets = f["packets"];
        // A missing or malformed number makes from_chars fail and leaves the field as a
        // default-constructed LogEntry holds it.
        std::from_chars(packets.data(), packets.data() + packets.size(), e.record.packets);
        const std::string& ms = f["duration_ms"];
        std::from_chars(ms.data(), ms.data() + ms.size(), e.record.durationMs);
        const std::string& result = f["result"];
        e.record.result = result == "success"  ? OperationResult::Success
                          : result == "cancel" ? OperationResult::Cancel
                                               : OperationResult::Failure;
        entries.push_back(std::move(e));
        if (entries.size() > kMaxLogEntries) {
            entries.pop_front();
        }
    }
    return {std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end())};
}

// Only the first ten characters are checked, so a full ISO time is accepted after the date. A year
// divisible by 100 but not by 400 gets 28 days in February.
bool ValidSinceDate(std::string_view since) {
    // YYYY-MM-DD, optionally followed by the rest of an ISO time.
    if (since.size() < 10) {
        return false;
    }
    for (std::size_t i = 0; i < 10; ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? since[i] != '-' : (since[i] < '0' || since[i] > '9')) {
            return false;
        }
    }
    auto number = [&](std::size_t at, std::size_t digits) {
        int n = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            n = n * 10 + (since[i] - '0');
        }
        return n;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    if (month < 1 || month > 12 || day < 1) {
        return false;
    }
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// The comparison is plain text. A since value of just a date is a prefix of every time on that
// day, so those times compare greater and are kept. An empty since keeps everything.
std::vector<LogEntry> EntriesSince(const std::vector<LogEntry>& entries, std::string_view since) {
    std::vector<LogEntry> kept;
    for (const auto& e : entries) {
        // ISO times in UTC sort as text; a date alone sorts before every time of its day.
        if (since.empty() || std::string_view(e.time) >= since) {
            kept.push_back(e);
        }
    }
    return kept;
}

// The result is at most `width` bytes, the cut marker included. When the width is no larger than
// the marker, only the marker is returned. The loop runs only when text is longer than width, so
// text[keep] is in range.
std::string CutToWidth(std::string_view text, std::size_t width) {
    if (text.size() <= width) {
        return std::string(text);
    }
    std::size_t keep = width > kCut.size() ? width - kCut.size() : 0;
    // Back to the start of a character: a UTF-8 continuation byte is 10xxxxxx.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    return std::string(text.substr(0, keep)) + std::string(kCut);
}

// The order of `values` must match kLogColumns, with the hash as the last column.
std::array<std::string, kLogColumns.size()> LogCells(const LogEntry& e) {
    const auto& r = e.record;
    const std::string_view values[] = {e.time, r.operation, r.device, r.file, r.outcome, r.sha256};
    std::array<std::string, kLogColumns.size()> cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const std::size_t width = kLogColumns[i].width;
        // The hash is shown by its first digits, as a short name for it, not as a cut value.
        cells[i] = printable(i + 1 == cells.size() ? std::string(values[i].substr(0, width))
                                                   : CutToWidth(values[i], width));
    }
    return cells;
}

// Widths come from byte counts of the header and every cell. Each column except the last is padded
// to its width plus two spaces: a column 4 wide holding "ab" gets 4 spaces after it. Trailing
// spaces are then trimmed from each line.
std::vector<std::string> LogTable(const std::vector<LogEntry>& entries) {
    std::vector<std::array<std::string, kLogColumns.size()>> rows;
    rows.reserve(entries.size() + 1);
    auto& header = rows.emplace_back();
    for (std::size_t i = 0; i < header.size(); ++i) {
        header[i] = std::string(kLogColumns[i].heading);
    }
    for (const auto& e : entries) {
        rows.push_back(LogCells(e));
    }
    std::array<std::size_t, kLogColumns.size()> width{};
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            width[i] = std::max(width[i], row[i].size());
        }
    }
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size()) {
                line += std::string(width[i] - row[i].size() + 2, ' ');
            }
        }
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

namespace {

// Only lowercase digits count, matching hexOf. An uppercase hex string is therefore not taken as a
// digest or a salt.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Requires exactly two characters per byte. On failure `out` may already be partly overwritten.
template <std::size_t N>
bool fromHex(std::string_view hex, std::array<std::uint8_t, N>& out) {
    if (hex.size() != 2 * N) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        const int hi = hexValue(hex[2 * i]);
        const int lo = hexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        out[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return true;
}

// The key line sits first in any log this program starts; in an older log it follows the
// entries written before keys were kept. Either is found within this much of the log.
constexpr std::size_t kKeyScanBytes = 16u << 20;

}  // namespace

// Each 32-bit draw from random_device fills four salt bytes, low byte first.
LogKey NewLogKey() {
    LogKey key;
    std::random_device random;
    for (std::size_t i = 0; i < key.salt.size(); i += 4) {
        const std::uint32_t r = random();
        for (std::size_t b = 0; b < 4; ++b) {
            key.salt[i + b] = static_cast<std::uint8_t>(r >> (8 * b));
        }
    }
    return key;
}

// The line has no time field, so ParseLog skips it and FindLogKey accepts it.
std::string LogKeyLine(const LogKey& key) {
    return "{\"salt\":\"" + hexOf(key.salt) +
           "\",\"iterations\":" + std::to_string(key.iterations) + "}\n";
}

// Scans line by line and returns the first key line that parses fully. The cheap search for "salt"
// skips most entry lines before the full parse. A line with a time is an entry and is never taken
// as the key, even if it has a salt field.
std::optional<LogKey> FindLogKey(std::string_view text) {
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (line.find("\"salt\"") == std::string_view::npos) {
            continue;
        }
        std::map<std::string, std::string> f;
        if (!FlatObject(line).parse(f) || f.count("time") != 0) {
            continue;
        }
        LogKey key;
        const std::string& n = f["iterations"];
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), key.iterations);
        // The iteration count must use up the whole field and lie within the allowed range.
        // Otherwise the search goes on to later lines.
        if (fromHex(f["salt"], key.salt) && ec == std::errc() && end == n.data() + n.size() &&
            key.iterations >= kMinLogKeyIterations && key.iterations <= kMaxLogKeyIterations) {
            return key;
        }
    }
    return std::nullopt;
}

// An empty hash stays empty. Text that is a lowercase digest is keyed as its raw bytes. Any other
// text is keyed as the characters themselves.
std::string KeyedHash(const LogKey& key, std::string_view sha256Hex) {
    if (sha256Hex.empty()) {
        return {};
    }
    Digest digest{};
    const auto password =
        fromHex(sha256Hex, digest) ? std::span<const std::uint8_t>(digest) : bytesOf(sha256Hex);
    return hexOf(Pbkdf2Sha256(password, key.salt, key.iterations));
}

// Reads at most kKeyScanBytes of the log. Having no log, or a read failure, counts as no key.
std::optional<LogKey> OperationLog::readKey() {
    auto bytes = files_.read(std::string(kLogFileName), kKeyScanBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return FindLogKey(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// The key is cached after the first call. When the log has none, a fresh key is appended and the
// log is read again, so that a key line another writer appended earlier is found first and used.
// If the append or the reread fails, the fresh key is used in memory only.
LogKey OperationLog::key() {
    if (key_) {
        return *key_;
    }
    key_ = readKey();
    if (!key_) {
        const LogKey fresh = NewLogKey();
        if (files_.appendLine(std::string(kLogFileName), bytesOf(LogKeyLine(fresh)))) {
            // Another program may have put its key in first: the first one holds.
            key_ = readKey();
        }
        if (!key_) {
            key_ = fresh;
        }
    }
    return *key_;
}

// The keying runs outside the lock, but the log line is appended under it.
std::optional<std::string> OperationLog::Append(const OperationRecord& record) {
    // Enough for every image of a large fleet, bounded however many there are.
    constexpr std::size_t kMaxKeyedKept = 1024;
    const std::string name(kLogFileName);
    LogKey k;
    std::shared_future<std::string> known;
    std::optional<std::promise<std::string>> making;
    {
        std::lock_guard lock(mutex_);
        k = key();
        // The first caller for an image creates the promise. Later callers for the same image wait
        // on its shared future. Once the cache is full, new images are keyed each time without
        // caching.
        if (auto it = keyed_.find(record.sha256); it != keyed_.end()) {
            known = it->second;
        } else if (keyed_.size() < kMaxKeyedKept) {
            making.emplace();
            known = making->get_future().share();
            keyed_.emplace(record.sha256, known);
        }
    }
    OperationRecord keyed = record;
    if (making) {
        keyed.sha256 = KeyedHash(k, record.sha256);
        making->set_value(keyed.sha256);
    } else if (known.valid()) {
        keyed.sha256 = known.get();
    } else {
        keyed.sha256 = KeyedHash(k, record.sha256);
    }
    const std::string line = LogLine(keyed, UtcIso(wall_.unixMs()));
    std::lock_guard lock(mutex_);
    if (files_.appendLine(name, bytesOf(line))) {
        return std::nullopt;
    }
    // A write failure is reported to the caller once. Later failures return nothing, so the same
    // message is not repeated for every operation.
    if (reported_) {
        return std::nullopt;
    }
    reported_ = true;
    return "The operation log " + name + " could not be written: " + files_.lastError() + ".";
}

}  // namespace vyl::comms
