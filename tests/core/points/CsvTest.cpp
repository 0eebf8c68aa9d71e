/*
 * Tests the CSV reader, writer and text-encoding helpers. ReadCsv takes a whole file's text, picks
 * the separator from the first row, splits records on CR, LF or CRLF while honouring quoted cells,
 * and returns either a table or an error naming the row. On error the record list is empty. A file
 * that is not valid UTF-8 is read as Latin-1, widened into UTF-8 and flagged by table.latin1.
 * CsvRecord and CsvField quote cells that need it, so written rows read back unchanged, and the
 * helpers convert between UTF-8, Latin-1 and code page 1252 or escape bytes for display.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "points/Csv.h"

namespace vyl::points {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Each case must read with no error and stay UTF-8; the expected separator is the one the first
// row chose.
TEST(CsvTest, ReadsRecordsAsSpreadsheetsWriteThem) {
    struct Case {
        const char* what;
        std::string text;
        Records records;
        char separator;
    };
    // A lone CR ends a record as LF and CRLF do, a blank line is one empty cell, and a quote is
    // special only at the start of a cell. With no comma in the first row, a semicolon or tab
    // there becomes the separator.
    const Case cases[] = {
        {"CRLF", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, ','},
        {"LF and no last line end", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, ','},
        {"CR alone", "a\rb\r", {{"a"}, {"b"}}, ','},
        {"empty cells", ",,\r\n", {{"", "", ""}}, ','},
        {"blank line", "a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}, ','},
        {"quoted separators and line ends",
         "\"x,y\",\"two\r\nlines\"\r\n",
         {{"x,y", "two\r\nlines"}},
         ','},
        {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\r\n", {{"say \"hi\"", ""}}, ','},
        {"blanks after a closing quote", "\"a\"  ,b\r\n", {{"a", "b"}}, ','},
        {"a quote inside a cell is a character", "5\" pipe,x\r\n", {{"5\" pipe", "x"}}, ','},
        {"byte order mark", "\xEF\xBB\xBFPoint,Name\r\n", {{"Point", "Name"}}, ','},
        {"semicolons", "Point;Name\r\n7;\"A;B\"\r\n", {{"Point", "Name"}, {"7", "A;B"}}, ';'},
        {"tabs", "Point\tName\n7\tX\n", {{"Point", "Name"}, {"7", "X"}}, '\t'},
        {"a comma anywhere in the first row wins", "a;b,c\n", {{"a;b", "c"}}, ','},
        {"UTF-8 kept", "caf\xC3\xA9\r\n", {{"caf\xC3\xA9"}}, ','},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvRead r = ReadCsv(c.text);
        EXPECT_EQ(r.error, "");
        EXPECT_EQ(r.table.records, c.records);
        EXPECT_EQ(r.table.separator, c.separator);
        EXPECT_FALSE(r.table.latin1);
    }
}

// Bytes that do not form UTF-8 switch the whole file to Latin-1, and each such byte comes back as
// a two-byte UTF-8 sequence.
TEST(CsvTest, AFileThatIsNotUtf8IsReadAsLatin1) {
    const CsvRead r = ReadCsv("Name\r\nCAF\xC9 \x80\r\n");
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.table.latin1);
    EXPECT_EQ(r.table.records[1][0], "CAF\xC3\x89 \xC2\x80");
}

TEST(CsvTest, RefusesWhatIsNoTableOrTooBig) {
    // In order: total bytes, rows, cells per row and characters per cell, as the error texts below
    // bear out.
    const CsvLimits small{100, 3, 4, 10};
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    // The size message states the limit in whole kilobytes, so 100 bytes reads as 0 KB. Rows are
    // counted with or without a final line end. A quoted cell's length counts its content: the 11
    // characters inside the quotes exceed 10.
    const Case cases[] = {
        {"an open quote", "a\r\n\"b,c\r\n", "row 2: a quoted cell is not closed"},
        {"text after a quote", "\"a\"b,c\r\n", "row 1: text after the closing quote of a cell"},
        {"NUL", std::string("a\0b", 3), "holds a NUL byte: it is not a text file"},
        {"too large", std::string(101, 'a'),
         "larger than 0 KB; a list of 240 points is far smaller"},
        {"too many rows", "a\nb\nc\nd\n", "row 4: more than 3 rows"},
        {"too many rows without a last line end", "a\nb\nc\nd", "row 4: more than 3 rows"},
        {"too many cells", "a,b,c,d,e\n", "row 1: more than 4 cells"},
        {"a long cell", "12345678901\n", "row 1: a cell longer than 10 characters"},
        {"a long quoted cell", "\"1234567890,\"\n", "row 1: a cell longer than 10 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvRead r = ReadCsv(c.text, small);
        EXPECT_EQ(r.error, c.error);
        // In each refusal the table is empty, not partly filled.
        EXPECT_TRUE(r.table.records.empty());
    }
    // Exactly at the limits is still read.
    EXPECT_EQ(ReadCsv("a,b,c,d\n1234567890\nc", small).error, "");
}

// CsvRecord joins cells with commas and ends with CRLF. Reading two copies back yields the same
// cells, including spaces at either end, embedded line ends and quotes.
TEST(CsvTest, WrittenCellsReadBackAsThemselves) {
    const std::vector<std::string> cells = {
        "plain",    "",          "with,comma", "with \"quotes\"", "two\r\nlines",
        " leading", "trailing ", "semi;colon", "+025.0",          "caf\xC3\xA9"};
    const std::string line = CsvRecord(cells);
    // The plain cell and the empty cell stay unquoted; the comma cell is the first to get quotes.
    EXPECT_EQ(line.substr(0, 9), "plain,,\"w");
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    const CsvRead r = ReadCsv(line + line);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.table.records, Records({cells, cells}));
    // A quote inside a field is doubled and the whole field is quoted.
    EXPECT_EQ(CsvField("a\"b"), "\"a\"\"b\"");
}

// The conversions return false rather than approximate: a character outside the target set or a
// cut-off UTF-8 sequence is refused.
TEST(CsvTest, TextConversions) {
    std::string latin1;
    EXPECT_TRUE(Utf8ToLatin1("Caf\xC3\xA9 \xC3\xBF", latin1));
    EXPECT_EQ(latin1, "Caf\xE9 \xFF");
    EXPECT_FALSE(Utf8ToLatin1("\xE2\x84\xA6", latin1));  // an Omega sign
    EXPECT_FALSE(Utf8ToLatin1("\xC3", latin1));
    EXPECT_EQ(Latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");

    std::string page;
    EXPECT_TRUE(Utf8ToCodePage1252("\xC3\x89\xE2\x80\xB0\xE2\x82\xAC\xC2\x81", page));
    EXPECT_EQ(page, "\xC9\x89\x80\x81");  // É, ‰, € and a byte the code page leaves alone
    EXPECT_FALSE(Utf8ToCodePage1252("\xC2\x80", page));  // 0x80 is the euro sign there
    EXPECT_FALSE(Utf8ToCodePage1252("\xE2\x84\xA6", page));

    // IsUtf8 accepts four-byte sequences but rejects the malformed forms named in the comments.
    EXPECT_TRUE(IsUtf8("\xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsUtf8("\xC0\xAF"));          // overlong
    EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));      // a surrogate
    EXPECT_FALSE(IsUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF

    // Printable escapes control bytes, DEL and bytes that are not UTF-8 as \xNN and keeps valid
    // UTF-8. Given a length, it cuts the text there and appends three dots.
    EXPECT_EQ(Printable("a\x01"
                        "b\x7F\xFF"),
              "a\\x01b\\x7F\\xFF");
    EXPECT_EQ(Printable("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(Printable("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace vyl::points
