/*
 * Checks the stored form of a directory: decoding a terminated record into lines of commands,
 * encoding it back, the per-command argument codings, the size limits, how malformed records are
 * read, and the text listing built from a decoded directory. Most cases run a round trip,
 * comparing the re-encoded text with the expected stored text and the re-decoded directory with
 * the first decode, so the encoder and decoder are held to the same grammar.
 */
#include <gtest/gtest.h>

#include "DirectoryTestSupport.h"
#include "directories/DirectoryListing.h"

namespace vyl {
namespace {

using test::Decoded;
using test::Record;
using test::Text;
using namespace test::commands;

// Fills the first commands of a line from a list and leaves the remaining slots default, for
// comparison with decoded lines.
DirectoryLine LineOf(std::initializer_list<DirectoryCommand> commands) {
    DirectoryLine l;
    std::size_t i = 0;
    for (const auto& c : commands) {
        l.commands[i++] = c;
    }
    return l;
}

TEST(Directory, DecodesTheStoredExample) {
    const DecodedDirectory d = Decoded("P2559598W5Q456V&RQ789V&");
    ASSERT_EQ(d.lineCount(), 2u);
    EXPECT_EQ(d.lines[0], LineOf({{Dial, "2559598"}, {Wait, "5"}, {Dtmf, "456"}, {Voice, ""}}));
    EXPECT_EQ(d.lines[1], LineOf({{Radio, ""}, {Dtmf, "789"}, {Voice, ""}}));
    EXPECT_EQ(Text(EncodeDirectory(d)), "P2559598W5Q456V&RQ789V&");
    // 23 characters of text, closing "&" included, plus the terminating zero give 24.
    EXPECT_EQ(EncodedLength(d), 24u);
    EXPECT_EQ(DirectoryUsedPercent(d), 9);
}

// Each command is placed after a Radio and encoded as its letter followed by the coded argument;
// decoding gives the argument back, with DTMF letters in capitals. Dial and Patch store '0', '*'
// and '#' as other characters, while Wait, 2 Tone and 5 Tone are stored as typed.
TEST(Directory, ArgumentCodings) {
    struct Case {
        DirCommand command;
        const char* typed;
        const char* stored;
        const char* decoded;
    };
    const Case cases[] = {
        {Dial, "01*#", ":1;<", "01*#"},
        {Patch, "0!9", ":!9", "0!9"},
        {Dtmf, "abcd", "=>?0", "ABCD"},
        {Tap, "123", "\xB1\xB2\xB3", "123"},
        {Wait, "120", "120", "120"},
        {TwoTone, "123.4/567.8", "123.4/567.8", "123.4/567.8"},
        {FiveTone, "1.23456", "1.23456", "1.23456"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DecodedDirectory d;
        d.lines[0].commands[0] = {Radio, ""};
        d.lines[0].commands[1] = {c.command, c.typed};
        const DirectoryRecord r = EncodeDirectory(d);
        EXPECT_EQ(Text(r), std::string("R") + static_cast<char>(c.command) + c.stored + "&");
        EXPECT_EQ(DecodeDirectory(r).lines[0].commands[1].argument, c.decoded);
    }
}

// An empty directory encodes as a lone "&" followed by the zero. Several records decode to that
// same empty directory: nothing stored, a lone "&", an empty first line that ends the directory
// before "P1V", and digits with no command letter before them.
TEST(Directory, EmptyForms) {
    const DecodedDirectory empty;
    const DirectoryRecord r = EncodeDirectory(empty);
    EXPECT_EQ(r[0], '&');
    EXPECT_EQ(r[1], 0);
    struct Case {
        const char* name;
        DirectoryRecord record;
    };
    const Case cases[] = {
        {"all zero", Record("")},
        {"ampersand", Record("&")},
        {"opening gap", Record("&P1V&")},
        {"argument without command", Record("123&")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeDirectory(c.record), empty);
    }
    EXPECT_EQ(DirectoryUsedPercent(empty), 0);
}

// The largest valid shapes survive a round trip unchanged: 12 commands on one line, 20 lines, a
// 39-character argument and a 5 Tone code followed by U.
TEST(Directory, RoundTripsAtTheLimits) {
    std::string twelve = "R";
    for (int i = 0; i < 11; ++i) {
        twelve += "Q1";
    }
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        twenty += "RV&";
    }
    const std::string longest = "P" + std::string(39, '1') + "V&";
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines;
    };
    const Case cases[] = {
        {"12 commands then a line", twelve + "&RV&", 2},
        {"20 lines", twenty, 20},
        {"39-character argument", longest, 1},
        {"5 Tone with U", "RF.12345UV&", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedDirectory d = Decoded(c.text);
        EXPECT_EQ(d.lineCount(), c.lines);
        const DirectoryRecord r = EncodeDirectory(d);
        EXPECT_EQ(Text(r), c.text);
        // The zero terminator sits directly after the stored text.
        EXPECT_EQ(r[c.text.size()], 0);
        EXPECT_EQ(DecodeDirectory(r), d);
    }
    EXPECT_EQ(Decoded(twelve + "&RV&").lines[0].size(), 12u);
    // The U after a 5 Tone code decodes as a separate FiveToneU command with an empty argument,
    // not as part of the code.
    const auto u = Decoded("RF.12345UV&").lines[0];
    EXPECT_EQ(u.commands[1], (DirectoryCommand{FiveTone, ".12345"}));
    EXPECT_EQ(u.commands[2], (DirectoryCommand{FiveToneU, ""}));
}

// Each malformed record decodes to what the grammar allows, and that result then round-trips
// exactly. Leading text without a command is skipped; a 13th command, argument characters past 39
// and a 21st line are dropped; reading stops at an empty line; a missing final "&" is supplied. A
// stored lower-case DTMF key is read as its capital, so "Q=a" re-encodes as "Q==&", and a U
// opening a line is kept.
TEST(Directory, MalformedRecordsDecodeAsFarAsTheGrammarAllows) {
    std::string thirteen = "R";
    for (int i = 0; i < 12; ++i) {
        thirteen += "V";
    }
    std::string twentyOne;
    for (int i = 0; i < 21; ++i) {
        twentyOne += "R&";
    }
    struct Case {
        const char* name;
        std::string stored;
        std::string reEncoded;
    };
    const Case cases[] = {
        {"text before the first command", "12P3V&", "P3V&"},
        {"13th command dropped", thirteen + "&", thirteen.substr(0, 12) + "&"},
        {"40th argument character dropped", "P" + std::string(45, '1') + "V",
         "P" + std::string(39, '1') + "V&"},
        {"21st line dropped", twentyOne, twentyOne.substr(0, 40)},
        {"lines after a gap dropped", "RV&&RV&", "RV&"},
        {"missing last ampersand", "RV", "RV&"},
        {"stored lower-case keys read as capitals", "Q=a", "Q==&"},
        {"stray U", "UQ1", "UQ1&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedDirectory d = Decoded(c.stored);
        EXPECT_EQ(Text(EncodeDirectory(d)), c.reEncoded);
        EXPECT_EQ(DecodeDirectory(EncodeDirectory(d)), d);
    }
}

// Decoding shortens the 20th line from 9 to 7 commands: 19 lines of 13 bytes take 247, and 7
// commands, the "&" and the zero make 256.
TEST(Directory, ARecordWithoutTerminatorStillFitsWhenWrittenBack) {
    // 19 full lines and the start of a 20th fill all 256 bytes; written back with its "&"
    // and zero it would need 258.
    std::string text;
    for (int i = 0; i < 19; ++i) {
        text += std::string(12, 'R') + "&";
    }
    text += std::string(9, 'R');
    ASSERT_EQ(text.size(), 256u);
    const DecodedDirectory d = Decoded(text);
    EXPECT_LE(EncodedLength(d), 256u);
    const DirectoryRecord r = EncodeDirectory(d);
    EXPECT_EQ(r[255], 0);
    EXPECT_EQ(DecodeDirectory(r), d);
    EXPECT_EQ(d.lines[19].size(), 7u);
}

// Given the previous record, EncodeDirectory writes only the new text and its terminator; the 0x5A
// filler from index 5 on is left as it was, while index 4, filler before, becomes the zero.
TEST(Directory, BytesAfterTheTerminatorAreKept) {
    const DirectoryRecord before = Record("RV&", 0x5A);
    DecodedDirectory d = DecodeDirectory(before);
    d.lines[0].commands[1] = {Dtmf, "1"};
    const DirectoryRecord after = EncodeDirectory(d, before);
    EXPECT_EQ(Text(after), "RQ1&");
    EXPECT_EQ(after[5], 0x5A);
    EXPECT_EQ(after[255], 0x5A);
    EXPECT_EQ(after[4], 0);
}

// The listing has a header with the used percentage, one row per line with bracketed command
// labels and their arguments, and an empty numbered row after the last line.
TEST(Directory, ListingRows) {
    const DecodedDirectory d = Decoded("P2559598W5Q456V&RQ789V&");
    EXPECT_EQ(ListingText(d),
              " SEQUENCE            DESCRIPTION OF OPERATION           % USED = 9\n"
              "  1   [DIAL]2559598 [WAIT]5 [DTMF]456 [VOICE]\n"
              "  2   [RADIO] [DTMF]789 [VOICE]\n"
              "  3\n");
    const auto row = ListingRowOf(d, 0);
    // Labels and values are separate segments: four labels and three arguments, since Voice has
    // none.
    ASSERT_EQ(row.segments.size(), 7u);
    EXPECT_TRUE(row.segments[0].isLabel);
    EXPECT_FALSE(row.segments[1].isLabel);
    // Row numbers are right-aligned in three characters and followed by two spaces.
    EXPECT_EQ(row.number, "  1  ");
    EXPECT_EQ(ListingRowOf(d, 9).number, " 10  ");
}

// The listing prints the U after a 5 Tone code and replaces the escape byte with '?'. The empty
// trailing row appears only while there is room: 20 full lines give 20 rows, and an empty
// directory gives one.
TEST(Directory, ListingShowsTheUSuffixAndNoControlBytes) {
    EXPECT_EQ(ListingRowOf(Decoded("RF.12345UV&"), 0).text(),
              "  1   [RADIO] [5 TONE].12345U [VOICE]");
    EXPECT_EQ(ListingRowOf(Decoded("RQ1\x1b[2J&"), 0).text(), "  1   [RADIO] [DTMF]1?[2J");
    std::string twenty;
    for (int i = 0; i < 20; ++i) {
        twenty += "RV&";
    }
    EXPECT_EQ(ListingRows(Decoded(twenty)).size(), 20u);
    EXPECT_EQ(ListingRows(DecodedDirectory{}).size(), 1u);
}

}  // namespace
}  // namespace vyl
