/*
 * Tests the fixed-width text listing of a card's ports. CardPortLine builds one line per port,
 * CardHeaderLine builds the heading, and CardWindowLines builds a whole window.
 * ClearInvalidOutputTypes rewrites output modes, and StripMarkers and SplitColourRuns handle the
 * '>', '^' and '@' characters that split a line into colour runs. Each case builds ports with
 * test::Port from a mode byte, a time, a units byte, an option and a timer. It compares the
 * resulting line, with its padding trimmed, against the expected text.
 */
#include <gtest/gtest.h>

#include "HardwareTestSupport.h"
#include "hardware/HardwareListing.h"

namespace vyl::hardware {
namespace {

using test::Port;

std::string Spaces(std::size_t n) {
    return std::string(n, ' ');
}

// The line up to its last non-space character (the rest is padding to 120).
std::string Trimmed(std::string line) {
    // A line narrower or wider than the listing width fails here, before any text comparison.
    EXPECT_EQ(line.size(), kListingWidth);
    // An all-space line gives npos, and npos + 1 wraps to 0, so the whole line is erased and an
    // empty string is returned.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// port is the zero-based index into SlotPorts, while the expected text shows the one-based
// address, so index 0 lists as "1".
struct LineCase {
    std::size_t port;
    PortEdit edit;
    std::string expected;
};

// Each case starts from a zero-filled SlotPorts with only its own port set, so other ports stay at
// their defaults. The trace names the failing case by its expected text.
void CheckLines(std::uint8_t card, const LineCase* begin, const LineCase* end) {
    for (const LineCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->expected);
        SlotPorts ports{};
        ports[c->port] = c->edit;
        EXPECT_EQ(Trimmed(CardPortLine(card, ports, c->port)), c->expected);
    }
}

// The time is in units of 10 msec unless the units byte sets a bit: 100 lists as 1000 msec, and 5
// with bit 0 as 5 sec. The timer uses bit 1, so 50 gives 500 msec and 30 with 0x02 gives 30 sec.
// Mode bit 7 lists Normally Closed or High to Low, and bit 6 gives Both on watchdog and totalizer.
TEST(CardListing, DigitalInputEachTypeAndOption) {
    const LineCase cases[] = {
        {0, Port(0x00, 100), "   1      DIGITAL       >1000 msec   ^Normally Open    @^"},
        {1, Port(0x80, 5, 0x01), "   2      DIGITAL       >5 sec       ^Normally Closed  @^"},
        {2, Port(0x01, 100, 0, 0, 50),
         "   3      WATCHDOG      >1000 msec   ^Low to High      @500 msec Timer^"},
        {3, Port(0x81, 100, 0x02, 0, 30),
         "   4      WATCHDOG      >1000 msec   ^High to Low      @30 sec Timer^"},
        // Both, whatever bit 7 holds.
        {4, Port(0x41, 1, 0x03, 0, 65535),
         "   5      WATCHDOG      >1 sec       ^Both             @65535 sec Timer^"},
        {5, Port(0xC1, 65535, 0, 0, 65535),
         "   6      WATCHDOG      >655350 msec ^Both             @655350 msec Timer^"},
        {6, Port(0x02, 100),
         "   7      INTERVAL      >1000 msec   ^Normally Open    @.01 sec resolution^"},
        {7, Port(0x82, 100, 0x04),
         "   8      INTERVAL      >1000 msec   ^Normally Closed  @.01 min resolution^"},
        // Bit 6 means nothing to a digital or interval input.
        {8, Port(0x40, 100), "   9      DIGITAL       >1000 msec   ^Normally Open    @^"},
        {9, Port(0x03, 0), "  10      TOTALIZER     >0 msec      ^Low to High      @^"},
        // The reset option only on inputs 15 and 16.
        {12, Port(0x83, 100, 0, 1), "  13      TOTALIZER     >1000 msec   ^High to Low      @^"},
        {14, Port(0x03, 100, 0, 1),
         "  15      TOTALIZER     >1000 msec   ^Low to High      @Reset by input 13^"},
        {15, Port(0x43, 100, 0, 1),
         "  16      TOTALIZER     >1000 msec   ^Both             @Reset by input 14^"},
        {15, Port(0x03, 100, 0, 2), "  16      TOTALIZER     >1000 msec   ^Low to High      @^"},
        // Only bits 0-1 choose the type.
        {0, Port(0x3D, 100),
         "   1      WATCHDOG      >1000 msec   ^Low to High      @500 msec Timer^"},
    };
    CheckLines(card::DigitalInput, std::begin(cases), std::end(cases));
}

// Ports 9 to 11 always list their fixed +VOLTAGE, +CURRENT and -VOLTAGE rows. The option picks
// ALWAYS ON, ENABLE 1 or ENABLE 2.
TEST(CardListing, AnalogInputRangesAndEnables) {
    const LineCase cases[] = {
        {0, Port(0, 100, 0, 0), "   1      ANALOG      >0 to 5 VOLTS       @ALWAYS ON  ^"},
        {1, Port(1, 100, 0, 1), "   2      ANALOG      >0 to 10 VOLTS      @ENABLE 1  ^"},
        {7, Port(9, 100, 0, 2), "   8      ANALOG      >0 to 5 VOLTS       @ENABLE 2  ^"},
        {8, Port(1, 100, 0, 0), "   9      +VOLTAGE>    0 to 20 VOLTS      @ALWAYS ON  ^"},
        {9, Port(0, 100, 0, 1), "  10      +CURRENT>" + Spaces(23) + "@ENABLE 1  ^"},
        {10, Port(0, 100, 0, 2), "  11      -VOLTAGE>    -30 to -60 VOLTS   @ENABLE 2  ^"},
        // No text for an enable value with no meaning.
        {10, Port(0, 100, 0, 3), "  11      -VOLTAGE>    -30 to -60 VOLTS   @^"},
    };
    CheckLines(card::AnalogInput, std::begin(cases), std::end(cases));
}

// For the Sinclair codes the units byte changes the listed power: 0 gives 20W, while 1 or 2 gives
// 990W. Option 1 lists ENABLE WITH PTT.
TEST(CardListing, RfInputEachSensorRangeAndPtt) {
    const LineCase cases[] = {
        {0, Port(0, 100, 0, 1), "   1      RF POWER    >CELWAVE       500W   @ENABLE WITH PTT  ^"},
        {1, Port(1, 100, 0, 0), "   2      RF POWER    >DECIBEL      1000W   @ALWAYS ENABLED   ^"},
        {2, Port(2, 100, 0, 0), "   3      RF POWER    >SINCLAIR 206   20W   @ALWAYS ENABLED   ^"},
        {3, Port(3, 100, 1, 0), "   4      RF POWER    >SINCLAIR 306  990W   @ALWAYS ENABLED   ^"},
        {4, Port(4, 100, 2, 1), "   5      RF POWER    >SINCLAIR 406  990W   @ENABLE WITH PTT  ^"},
        {5, Port(5, 100, 1, 1), "   6      RF POWER    >ZETRON        100W   @ENABLE WITH PTT  ^"},
        {6, Port(6, 100, 0, 1), "   7      RF POWER    >ZETRON        400W   @ENABLE WITH PTT  ^"},
        {7, Port(7, 100, 0, 1), "   8      RF POWER    >DECIBEL       350W   @ENABLE WITH PTT  ^"},
        // Sensor codes are bits 0-2: higher bits never reach past the table.
        {7, Port(0xFF, 100, 0, 0),
         "   8      RF POWER    >DECIBEL       350W   @ALWAYS ENABLED   ^"},
        {0, Port(0x0B, 100, 0, 0),
         "   1      RF POWER    >SINCLAIR 306   20W   @ALWAYS ENABLED   ^"},
    };
    CheckLines(card::RfInput, std::begin(cases), std::end(cases));
}

// The VSWR rows at indices 8 to 11 pair input n (forward) with input n + 4 (reverse). Inputs 2 and
// 6 hold codes 6 and 5 (Zetron 400W and 100W) and are listed as used. Inputs 1 and 5 are both zero
// and are also used. Inputs 3 and 7 pair a 400W with code 0, so the row names input 7 as needing
// the 100W. Inputs 4 and 8 both hold code 5, so the row names input 4 as needing the 400W.
TEST(CardListing, RfVswrRowsNameTheirPair) {
    SlotPorts ports{};
    ports[1] = Port(6);
    ports[5] = Port(5);
    ports[2] = Port(6);
    ports[6] = Port(0);
    ports[3] = Port(5);
    ports[7] = Port(5);
    EXPECT_EQ(Trimmed(CardPortLine(card::RfInput, ports, 8)),
              "   9      VSWR     >   Using I/P 1(FWD) and I/P 5(REV)");
    EXPECT_EQ(Trimmed(CardPortLine(card::RfInput, ports, 9)),
              "  10      VSWR     >   Using I/P 2(FWD) and I/P 6(REV)");
    EXPECT_EQ(Trimmed(CardPortLine(card::RfInput, ports, 10)),
              "  11      VSWR     >   Disabled - I/P 7 should be Zetron 100W");
    EXPECT_EQ(Trimmed(CardPortLine(card::RfInput, ports, 11)),
              "  12      VSWR     >   Disabled - I/P 4 should be Zetron 400W");
}

// Mode bit 0 makes an output TIMED, and its interval follows the same rules as an input timer: 50
// lists as 500 msec, and 5 with units 0x02 as 5 sec.
TEST(CardListing, OutputsEachTypeAndRelayOption) {
    const LineCase openCollector[] = {
        {0, Port(0), "   1      STANDARD    >@"},
        {1, Port(1, 100, 0, 0, 50), "   2      TIMED       >500 msec^@"},
        {2, Port(1, 100, 0x02, 0, 5), "   3      TIMED       >5 sec^@"},
        // Relay options mean nothing on this card.
        {5, Port(0, 100, 0, 3), "   6      STANDARD    >@"},
        // Type bits of 2 or 3 list as standard.
        {15, Port(2), "  16      STANDARD    >@"},
        {15, Port(0x13), "  16      STANDARD    >@"},
    };
    CheckLines(card::OpenCollectorOutput, std::begin(openCollector), std::end(openCollector));
    // On a relay card, option bit 0 adds "Reset on power up." and bit 1 selects Normally Closed.
    // In these cases the contact text appears for outputs 5 to 8 but not for output 4.
    const LineCase relay[] = {
        {0, Port(0, 100, 0, 1), "   1      STANDARD    >" + Spaces(13) + "Reset on power up.@"},
        {3, Port(0, 100, 0, 2), "   4      STANDARD    >@"},
        {4, Port(0, 100, 0, 2), "   5      STANDARD    >" + Spaces(34) + "Normally Closed@"},
        {5, Port(0, 100, 0, 3),
         "   6      STANDARD    >" + Spaces(13) + "Reset on power up.   Normally Closed@"},
        {6, Port(0, 100, 0, 0), "   7      STANDARD    >" + Spaces(34) + "Normally Open@"},
        {7, Port(1, 100, 0x02, 1, 65535),
         "   8      TIMED       >65535 sec^    Reset on power up.   Normally Open@"},
    };
    CheckLines(card::RelayOutput, std::begin(relay), std::end(relay));
}

// Every value starts where its column does, on every line whatever its width or the options
// left out: under its heading, or, for a column without one, at one place on every line.
TEST(CardListing, ValuesStartWhereTheirColumnsDo) {
    // at is the zero-based character position where the column's values must start.
    struct Column {
        std::uint8_t card;
        std::size_t at;
        std::string_view heading;  // empty: a column without one
    };
    const Column columns[] = {
        {card::DigitalInput, 10, "TYPE"},
        {card::DigitalInput, 24, "DEBOUNCE"},
        {card::DigitalInput, 36, "INPUT TYPE"},
        {card::DigitalInput, 53, ""},
        {card::AnalogInput, 22, "RANGE"},
        {card::AnalogInput, 41, "ENABLE"},
        {card::RfInput, 22, "SENSOR"},
        {card::RfInput, 43, "PTT ENABLE"},
        {card::OpenCollectorOutput, 22, "INTERVAL"},
        {card::RelayOutput, 22, "INTERVAL"},
        {card::RelayOutput, 35, ""},
        {card::RelayOutput, 56, ""},
    };
    // Every type, unit and option, with times from one digit to six.
    std::vector<SlotPorts> variants;
    // The time list gives lengths of one, one, three and five digits. Scaled by 10 for msec, 65535
    // becomes the six-digit 655350.
    const std::uint32_t times[] = {0, 5, 100, 65535};
    // 7 modes × 6 units bytes × 4 times make 168 port sets, and each is listed on every card in
    // the table.
    for (std::uint8_t mode : {0x00, 0x01, 0x02, 0x03, 0x41, 0x81, 0x83}) {
        for (std::uint8_t units : {0x00, 0x01, 0x02, 0x03, 0x04, 0x07}) {
            for (std::uint32_t t : times) {
                SlotPorts ports{};
                for (std::size_t p = 0; p < ports.size(); ++p) {
                    // Port p gets option p % 4 and the matching time as its timer, so each set
                    // mixes all four options and timer lengths.
                    ports[p] = Port(mode, t, units, std::uint8_t(p % 4), times[p % 4]);
                }
                variants.push_back(ports);
            }
        }
    }
    for (const auto& c : columns) {
        SCOPED_TRACE(std::string(c.heading) + " at " + std::to_string(c.at));
        if (!c.heading.empty()) {
            EXPECT_EQ(CardHeaderLine(c.card).substr(c.at, c.heading.size()), c.heading);
        }
        for (const auto& ports : variants) {
            for (std::size_t p = 0; p < PortCount(c.card); ++p) {
                const std::string line = StripMarkers(CardPortLine(c.card, ports, p));
                SCOPED_TRACE(line);
                // Nothing runs into the column, and what is in it starts at its first place.
                ASSERT_EQ(line[c.at - 1], ' ');
                const std::size_t next = line.find_first_not_of(' ', c.at);
                // Only a value starting one or two places late is flagged. A blank column, or text
                // further right such as a later column, is not checked here.
                if (next != std::string::npos && next < c.at + 3) {
                    EXPECT_EQ(next, c.at);
                }
            }
        }
    }
}

// Mode 1, 2 and 3 name the processor's fixed inputs. The time and timer do not appear on these
// lines.
TEST(CardListing, ProcessorInputs) {
    const LineCase cases[] = {
        {0, Port(1), "   1      POWER SUPPLY"},
        {1, Port(2), "   2      TEMPERATURE"},
        {2, Port(3, 0, 0, 0, 30), "   3      AUDIO MONITOR"},
    };
    CheckLines(card::Processor, std::begin(cases), std::end(cases));
}

// Every field is set to its largest value to push each line toward its widest. The line count is
// two (header and blank line) plus the ports listed: 16, 11, 12, 16, 8, 3 and none for code 0x60.
TEST(CardListing, HeadersAndOneLinePerListedPortEachOf120Characters) {
    struct Case {
        std::uint8_t card;
        std::string header;
        std::size_t lines;
    };
    const Case cases[] = {
        {card::DigitalInput, " ADDRESS  TYPE          DEBOUNCE    INPUT TYPE", 18},
        {card::AnalogInput, " ADDRESS  TYPE        RANGE              ENABLE", 13},
        {card::RfInput, " ADDRESS  TYPE        SENSOR               PTT ENABLE    ", 14},
        {card::OpenCollectorOutput, " ADDRESS  TYPE        INTERVAL    ", 18},
        {card::RelayOutput, " ADDRESS  TYPE        INTERVAL    ", 10},
        {card::Processor, " ADDRESS  TYPE         ", 5},
        // A code with no card has only blank headers.
        {0x60, "", 2},
    };
    SlotPorts ports{};
    for (auto& p : ports) {
        p = Port(0xFF, 65535, 0xFF, 0xFF, 65535);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.card));
        const auto lines = CardWindowLines(c.card, ports);
        ASSERT_EQ(lines.size(), c.lines);
        // The header is padded with spaces to 120 characters, the same width every line is checked
        // against through kListingWidth.
        EXPECT_EQ(lines[0], c.header + Spaces(120 - c.header.size()));
        EXPECT_EQ(lines[1], Spaces(120));
        for (const auto& l : lines) {
            EXPECT_EQ(l.size(), kListingWidth);
        }
    }
}

TEST(CardListing, InvalidOutputTypesAreClearedForTheWindowOnly) {
    SlotPorts ports{};
    ports[0] = Port(0x02);
    ports[1] = Port(0x13);
    ports[2] = Port(0x01);
    ports[9] = Port(0x03);  // beyond a relay card's eight outputs: kept
    SlotPorts relay = ports;
    // On a relay card, a type of 2 or 3 in mode bits 0-1 is cleared to 0 while the higher bits
    // stay: 0x13 becomes 0x10, and 0x01 is kept.
    ClearInvalidOutputTypes(card::RelayOutput, relay);
    EXPECT_EQ(relay[0].portMode, 0x00);
    EXPECT_EQ(relay[1].portMode, 0x10);
    EXPECT_EQ(relay[2].portMode, 0x01);
    EXPECT_EQ(relay[9].portMode, 0x03);
    SlotPorts digital = ports;
    // A card that is not an output card leaves every port as it was.
    ClearInvalidOutputTypes(card::DigitalInput, digital);
    EXPECT_EQ(digital, ports);
}

// With no marker set given, '>', '^' and '@' are all removed and every other character stays.
TEST(CardListing, MarkersSplitAndStrip) {
    const std::string line = "   1      DIGITAL   >  1000 msec    ^Normally Open   @^";
    EXPECT_EQ(StripMarkers(line), "   1      DIGITAL     1000 msec    Normally Open   ");
    // The first run has marker 0 and holds the text before the first marker. Each later run holds
    // the marker that starts it and the text up to the next one, so the adjacent "@^" gives an '@'
    // run with empty text and a final '^' run: five runs from four markers.
    const auto runs = SplitColourRuns(line);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].marker, 0);
    EXPECT_EQ(runs[0].text, "   1      DIGITAL   ");
    EXPECT_EQ(runs[1].marker, '>');
    EXPECT_EQ(runs[2].marker, '^');
    EXPECT_EQ(runs[2].text, "Normally Open   ");
    EXPECT_EQ(runs[3].marker, '@');
    EXPECT_EQ(runs[3].text, "");
    // Another window's marker set.
    EXPECT_EQ(StripMarkers("a$b<c", "$"), "ab<c");
}

}  // namespace
}  // namespace vyl::hardware
