// Comma-separated text as spreadsheets read and write it (RFC 4180): a reader for files of
// any origin, with every size bounded, and the pieces of a writer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vyl::points {

struct CsvLimits {
    std::size_t maxBytes = std::size_t{1} << 20;
    std::size_t maxRecords = 1000;
    std::size_t maxFields = 64;
    std::size_t maxFieldBytes = 256;
    // Said after the size of a file that is too large: why the limit is no hardship.
    std::string_view tooLargeNote = "a list of 240 points is far smaller";
};

struct CsvTable {
    // Records in file order, each a list of cells in UTF-8.
    std::vector<std::vector<std::string>> records;
    // The line each record starts on, counted from 1 (a quoted cell may hold line ends).
    std::vector<std::size_t> lines;
    // ',' unless the first record is separated by ';' or tabs (spreadsheets of some
    // languages save that way).
    char separator = ',';
    // The file was not UTF-8; its bytes were read as Latin-1.
    bool latin1 = false;
};

struct CsvRead {
    CsvTable table;
    // Empty when the file was read; otherwise why not ("row 3: a quoted cell is not closed").
    std::string error;
};

// Reads the whole text. A UTF-8 byte order mark is skipped; records end at CRLF, LF or CR;
// a cell in double quotes may hold separators, line ends and doubled quotes. A file that is
// not valid UTF-8 is read as Latin-1, as a spreadsheet saving in its own code page writes it.
CsvRead ReadCsv(std::string_view bytes, const CsvLimits& limits = {});

// One cell, in double quotes when it holds a comma, semicolon, tab, quote or line end, or
// spaces at either end.
std::string CsvField(std::string_view text);
// The cells joined with commas, ended by CRLF.
std::string CsvRecord(const std::vector<std::string>& cells);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF).
bool IsUtf8(std::string_view bytes);
// Latin-1 bytes as UTF-8.
std::string Latin1ToUtf8(std::string_view bytes);
// UTF-8 as Latin-1 bytes; false when a character lies past U+00FF or the text is not UTF-8.
bool Utf8ToLatin1(std::string_view text, std::string& out);

// UTF-8 as Windows-1252 bytes (Latin-1 with typographic characters at 0x80-0x9F, as Windows
// and LibreOffice read a file they take for Western text); false for any other character.
bool Utf8ToCodePage1252(std::string_view text, std::string& out);

// A text for a message: control characters and bytes that are not UTF-8 as \xHH, and at
// most maxChars characters, then "...".
std::string Printable(std::string_view text, std::size_t maxChars = 40);

}  // namespace vyl::points
