/*
 * Reads and writes comma-separated text, and converts between UTF-8, Latin-1 and code page 1252.
 * utf8Length is the one validator: IsUtf8, Utf8ToLatin1, Utf8ToCodePage1252 and Printable all step
 * through text with it. ReadCsv uses IsUtf8 to decide whether to widen the input from Latin-1
 * first. It then takes the separator from the first record and makes a single pass with two flags,
 * inQuotes and closed, to build cells into records, stopping with a row-numbered error at the
 * first broken limit or quoting rule. CsvField and CsvRecord write the other way, always with
 * commas and CRLF.
 */
#include "points/Csv.h"

#include <algorithm>
#include <cstdint>

namespace vyl::points {

namespace {

// The length of the UTF-8 sequence starting at i, or 0 when none does.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        return 1;
    }
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // Lead bytes 0xC0 and 0xC1 fall through to the rejecting else, since any two-byte form they
    // start would be overlong. That else also rejects stray continuation bytes 0x80-0xBF and leads
    // past 0xF4, whose values would exceed U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, so the loop below never reads
    // past the end.
    if (i + n > s.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        cp = (cp << 6) | (b(i + k) & 0x3Fu);
    }
    // Two-byte overlongs were already excluded by the lead byte; here E0 80 80 decodes to 0, below
    // 0x800, and is rejected.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) {
        return 0;
    }
    return n;
}

// The separator of the first record: the first of ',', ';' and tab found outside quotes.
char detectSeparator(std::string_view text) {
    bool quoted = false;
    bool semicolon = false;
    bool tab = false;
    for (char c : text) {
        // A doubled quote toggles twice and leaves the state as it was, so only a cell's opening
        // and closing quotes matter here.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            // A comma anywhere in the first record wins at once; only a record without commas
            // falls back to semicolon, then tab, so a;b<tab>c gives a semicolon.
            if (c == ',') {
                return ',';
            }
            // A line end outside quotes ends the first record; one inside a quoted cell does not.
            if (c == '\r' || c == '\n') {
                break;
            }
            semicolon = semicolon || c == ';';
            tab = tab || c == '\t';
        }
    }
    return semicolon ? ';' : tab ? '\t' : ',';
}

std::string rowError(std::size_t row, std::string_view what) {
    return "row " + std::to_string(row) + ": " + std::string(what);
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8Length(bytes, i);
        // Stops at the first byte that starts no valid sequence.
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool Utf8ToLatin1(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        const auto c = static_cast<unsigned char>(text[i]);
        if (n == 1) {
            out += text[i];
        } else if (n == 2 && c <= 0xC3) {
            out += static_cast<char>(((c & 0x03) << 6) |
                                     (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        } else {
            return false;
        }
        i += n;
    }
    return true;
}

bool Utf8ToCodePage1252(std::string_view text, std::string& out) {
    // The characters of 0x80-0x9F; 0 where the code page leaves the byte as it is.
    static constexpr std::uint16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            return false;
        }
        std::uint32_t cp = static_cast<unsigned char>(text[i]);
        if (n > 1) {
            // Keeps the lead byte's payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07
            // for four.
            cp &= 0xFFu >> (n + 1);
            for (std::size_t k = 1; k < n; ++k) {
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
            }
        }
        i += n;
        const auto high = std::find(std::begin(kHigh), std::end(kHigh), cp);
        // Table entries of 0 are gaps, so code point 0 must not match them; a character found in
        // the table is written as 0x80 plus its index.
        if (cp != 0 && high != std::end(kHigh)) {
            out += static_cast<char>(0x80 + (high - std::begin(kHigh)));
        } else if (cp < 0x100 && (cp < 0x80 || cp > 0x9F || kHigh[cp - 0x80] == 0)) {
            out += static_cast<char>(cp);
        } else {
            return false;
        }
    }
    return true;
}

std::string Printable(std::string_view text, std::size_t maxChars) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        // The limit is checked before each character, so text of exactly maxChars characters gets
        // no ellipsis, while maxChars 0 turns any non-empty text into just the ellipsis.
        if (chars == maxChars) {
            return out + "...";
        }
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8Length(text, i);
        // Control bytes and each byte of a broken sequence are escaped one at a time and count as
        // one character each.
        if (n == 0 || c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            i += 1;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
        ++chars;
    }
    return out;
}

CsvRead ReadCsv(std::string_view bytes, const CsvLimits& limits) {
    CsvRead result;
    // Checked before the byte order mark is removed; the size is shown in whole KB by integer
    // division, 1024 for the default of 1 MiB.
    if (bytes.size() > limits.maxBytes) {
        result.error = "larger than " + std::to_string(limits.maxBytes / 1024) + " KB; " +
                       std::string(limits.tooLargeNote);
        return result;
    }
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
    }
    // The NUL test runs on the raw bytes, before any conversion.
    if (bytes.find('\0') != std::string_view::npos) {
        result.error = "holds a NUL byte: it is not a text file";
        return result;
    }
    // converted lives until the function returns, so bytes can keep viewing it after the
    // reassignment below.
    std::string converted;
    if (!IsUtf8(bytes)) {
        converted = Latin1ToUtf8(bytes);
        bytes = converted;
        result.table.latin1 = true;
    }
    const char sep = detectSeparator(bytes);
    result.table.separator = sep;
    auto& records = result.table.records;
    auto& lines = result.table.lines;

    std::vector<std::string> record;
    // line counts every line end seen so far; recordLine keeps the line the current record began
    // on, which is what lines receives.
    std::size_t line = 1;
    std::size_t recordLine = 1;
    std::string field;
    bool inQuotes = false;
    bool closed = false;  // a quoted cell has been closed; only blanks may follow
    // A failure discards every record already read, so a caller gets either a full table or only
    // the error; the row number is the record being read, counted from 1.
    auto fail = [&](std::string_view what) {
        result.error = rowError(records.size() + 1, what);
        records.clear();
        lines.clear();
        return result;
    };
    auto endField = [&]() -> bool {
        // Refuses only the cell that would exceed maxFields, so a record of exactly maxFields
        // cells is accepted; the caller turns false into the error.
        if (record.size() == limits.maxFields) {
            return false;
        }
        record.push_back(std::move(field));
        field.clear();
        closed = false;
        return true;
    };
    const std::string tooManyFields = "more than " + std::to_string(limits.maxFields) + " cells";
    const std::string tooLong =
        "a cell longer than " + std::to_string(limits.maxFieldBytes) + " characters";
    const std::string tooManyRecords = "more than " + std::to_string(limits.maxRecords) + " rows";

    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // A CR counts here only when no LF follows; for CRLF the LF is counted, either on the next
        // pass inside quotes or at the skip below.
        if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))) {
            ++line;
        }
        if (inQuotes) {
            if (c == '"') {
                // Inside quotes a doubled quote adds one literal quote and skips the second.
                if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                    closed = true;
                }
            } else {
                field += c;
            }
        } else if (c == sep) {
            if (!endField()) {
                return fail(tooManyFields);
            }
        } else if (c == '\r' || c == '\n') {
            if (!endField()) {
                return fail(tooManyFields);
            }
            // Checked before adding, so exactly maxRecords records are allowed.
            if (records.size() == limits.maxRecords) {
                return fail(tooManyRecords);
            }
            records.push_back(std::move(record));
            lines.push_back(recordLine);
            record.clear();
            // Consumes the LF of a CRLF here and counts its line, because the test at the top of
            // the loop saw only the CR.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
                ++line;
            }
            recordLine = line;
        } else if (closed) {
            if (c != ' ' && c != '\t') {
                return fail("text after the closing quote of a cell");
            }
        } else if (c == '"' && field.empty()) {
            inQuotes = true;
        } else {
            field += c;
        }
        // Checked after every byte, so an oversized cell stops the read at once; the limit is
        // counted in bytes.
        if (field.size() > limits.maxFieldBytes) {
            return fail(tooLong);
        }
    }
    if (inQuotes) {
        return fail("a quoted cell is not closed");
    }
    // The last record, unless the text ended with its line end.
    if (!field.empty() || !record.empty() || closed) {
        if (!endField()) {
            return fail(tooManyFields);
        }
        if (records.size() == limits.maxRecords) {
            return fail(tooManyRecords);
        }
        records.push_back(std::move(record));
        lines.push_back(recordLine);
    }
    return result;
}

std::string CsvField(std::string_view text) {
    // Semicolons and tabs too, so that the first row never reads as separated by them.
    const bool quote = text.find_first_of(",;\t\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) {
        return std::string(text);
    }
    // Each quote inside is doubled, so a cell say "hi" is written as "say ""hi""".
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::string CsvRecord(const std::vector<std::string>& cells) {
    // An empty list gives just CRLF, which ReadCsv reads back as one record holding one empty
    // cell.
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        line += CsvField(cells[i]);
    }
    return line + "\r\n";
}

}  // namespace vyl::points
