/*
 * Checks the analog calibration arithmetic step by step: reading typed number texts, then scale
 * codes, scale ratios, and setpoint and reset counts, then the full FromText and ToText
 * conversions of an AnalogEntry and the load and store of a point record. Decimal values are held
 * as integers scaled by the decimal code's places, counts as raw binary values, and the ratio as
 * the decimal span times 65536 over the binary span. Record fixtures are built field by field with
 * MakeRecord, loaded through the Analog or ModbusAnalog constructors and written back with
 * StoreCalibration, so the tests can compare bytes. A seeded round trip over thousands of
 * generated ranges ends the file.
 */
#include "points/Analog.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

#include "points/PointTypes.h"

namespace vyl::points {
namespace {

using Record = std::array<std::uint8_t, point::kRecordSize>;

// Both views wrap the same array, so a set through the RecordRef writes straight into the record
// the tests compare.
RecordRef Ref(Record& r) {
    return RecordRef(std::span<std::uint8_t>(r));
}
ConstRecordRef ConstRef(const Record& r) {
    return ConstRecordRef(std::span<const std::uint8_t>(r));
}

// The analog fields of a record, in the order of the type defaults' tables.
struct Stored {
    std::uint8_t type;
    std::int32_t binLowSP, binHighSP, decMax, binLowReset;
    std::uint32_t ratio;
    std::int32_t binHighReset, decMin, binMax, decLowSP, decHighSP;
    std::uint8_t decimalCode;
};

// Signed 16-bit fields go through Wrap16, so values such as 65535 are folded into 16 bits; binMax
// is cast to unsigned 16 bits and the ratio is set whole. binMin is never set and stays 0.
Record MakeRecord(const Stored& s) {
    Record r{};
    auto p = Ref(r);
    p.set(point::pointType, s.type);
    p.set(point::binLowSetpoint, Wrap16(s.binLowSP));
    p.set(point::binHighSetpoint, Wrap16(s.binHighSP));
    p.set(point::decMaxScaled, Wrap16(s.decMax));
    p.set(point::binLowReset, Wrap16(s.binLowReset));
    p.set(point::scaleRatio, s.ratio);
    p.set(point::binHighReset, Wrap16(s.binHighReset));
    p.set(point::decMinScaled, Wrap16(s.decMin));
    p.set(point::binMax, static_cast<std::uint16_t>(s.binMax));
    p.set(point::decLowSetpointScaled, Wrap16(s.decLowSP));
    p.set(point::decHighSetpointScaled, Wrap16(s.decHighSP));
    p.set(point::decimalCode, s.decimalCode);
    return r;
}

// Only the typed texts, type and percentage are filled in; everything derived is left for FromText
// to compute.
AnalogEntry Texts(std::uint8_t type, std::string binMin, std::string binMax, std::string decMin,
                  std::string decMax, std::string low, std::string high, std::int32_t pct = 5) {
    AnalogEntry e;
    e.pointType = type;
    e.binMinText = std::move(binMin);
    e.binMaxText = std::move(binMax);
    e.decMinText = std::move(decMin);
    e.decMaxText = std::move(decMax);
    e.lowSetpointText = std::move(low);
    e.highSetpointText = std::move(high);
    e.hysteresisPercentage = pct;
    return e;
}

// ---- Reading texts ----

TEST(AnalogText, NumbersReadAsTheirLeadingPart) {
    struct Case {
        const char* text;
        double value;
        std::int32_t whole;
        bool isNumber;
    };
    // TextValue reads the longest leading numeric part, so "1.2.3" is 1.2 and "12a" is 12.
    // WholeNumber truncates toward zero and clamps to the 32-bit range. IsNumberText accepts empty
    // text, a lone sign and a second point, but refuses letters, exponents, spaces and a trailing
    // sign.
    const Case cases[] = {
        {"12.5", 12.5, 12, true},
        {"-0.5", -0.5, 0, true},
        {"+100", 100, 100, true},
        {"", 0, 0, true},
        {".5", 0.5, 0, true},
        {"1.2.3", 1.2, 1, true},
        {"12a", 12, 12, false},
        {"1e5", 1, 1, false},
        {" 7", 7, 7, false},
        {"5-", 5, 5, false},
        {"abc", 0, 0, false},
        {"-", 0, 0, true},
        {"99999999999", 99999999999.0, 2147483647, true},
        {"-99999999999", -99999999999.0, -2147483647 - 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TextValue(c.text), c.value);
        EXPECT_EQ(WholeNumber(c.text), c.whole);
        EXPECT_EQ(IsNumberText(c.text), c.isNumber);
    }
}

TEST(AnalogText, FourSignificantDigitsRoundHalfAwayFromZero) {
    struct Case {
        double value;
        const char* digits;
        int point;
    };
    // The result reads as 0.dddd times ten to the point: 45.67 is 0.4567 × 10^2 and 0.0425 is
    // 0.4250 × 10^-1. 999.96 rounds to 1000.0, so the carry gives 1000 at point 4. The sign is
    // dropped, as -2.5 shows, and the f literals check that float inputs widened to double still
    // give these digits.
    const Case cases[] = {
        {45.67f, "4567", 2}, {0.0425f, "4250", -1}, {0.5, "5000", 0},    {999.96, "1000", 4},
        {12.125, "1213", 2}, {1.23449, "1234", 1},  {0, "0000", 0},      {0.00004, "4000", -4},
        {65536, "6554", 5},  {9.9996, "1000", 2},   {100.0f, "1000", 3}, {-2.5, "2500", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const SignificantDigits sd = FourSignificantDigits(c.value);
        EXPECT_EQ(std::string(sd.digits.begin(), sd.digits.end()), c.digits);
        EXPECT_EQ(sd.point, c.point);
    }
}

// ---- The steps of FromText ----

TEST(AnalogSteps, DecimalPlacesAndScaleCode) {
    struct Case {
        const char* text;
        int places;
    };
    // Places are four minus the rounded point, held between 1 and 4: 0.5 has point 0 and gets 4,
    // 45.6 has point 2 and gets 2, 5000 has point 4 and is held at 1, and empty or non-numeric
    // text gets 4.
    const Case cases[] = {{"0.5", 4},
                          {"0.999", 4},
                          {"1", 3},
                          {"9.999", 3},
                          {"10", 2},
                          {"-45.6", 2},
                          {"99.99", 2},
                          {"100", 1},
                          {"999.9", 1},
                          {"-999.9", 1},
                          {"", 4},
                          {"abc", 4},
                          {"+0.0", 4},
                          {"5000", 1},
                          // Rounding to four digits carries into the next decade.
                          {"0.99996", 3},
                          {"9.9996", 2},
                          {"99.996", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalPlaces(c.text), c.places);
    }
    // ScaleCode takes the fewer places of its two ends: 50.0 needs 2 and 0.5 needs 4, so the code
    // is 2; 5.000 and -60.00 need 3 and 2, so again 2.
    EXPECT_EQ(ScaleCode("100.0", "0.0"), 1);
    EXPECT_EQ(ScaleCode("9.9996", "0.0"), 2);
    EXPECT_EQ(ScaleCode("50.0", "0.5"), 2);
    EXPECT_EQ(ScaleCode("0.5", "0.1"), 3);
    EXPECT_EQ(ScaleCode("5.000", "-60.00"), 2);
}

TEST(AnalogSteps, NormaliseDecimalRoundsToFourDigitsThenCuts) {
    struct Case {
        const char* text;
        int decimals;
        std::int32_t scaled;
    };
    // The text is first rounded to four significant digits and then cut, not rounded, to the given
    // places: 45.678 becomes 45.68, and at one place that is 456; 0.0425 at two places is 4.
    const Case cases[] = {
        {"45.67", 1, 456},
        {"0.5", 1, 5},
        {"0.0425", 3, 42},
        {"0.5", 2, 50},
        {"50.0", 2, 5000},
        {"25.0", 1, 250},
        {"-12.5", 2, -1250},
        {"999.9", 1, 9999},
        {"-999.9", 1, -9999},
        {"0", 3, 0},
        {"100.1", 1, 1001},
        {"0.001", 3, 1},
        {"1.23456", 3, 1235},
        {"45.678", 1, 456},
        {"0.12345", 3, 123},
        {"0.0425", 2, 4},
        {"0.0425", 1, 0},
        {"+075.0", 1, 750},
        {"-00.05", 2, -5},
        {"2", 1, 20},
        // Below a thousandth nothing is left.
        {"0.0004", 3, 0},
        {"-0.0009", 3, 0},
        // More integer digits than the scale code holds lose their leading digits.
        {"12.5", 3, 1250},
        {"125", 2, 1250},
        // A carry from the fifth digit keeps the value, not a tenth of it.
        {"0.99996", 3, 1000},
        {"0.99996", 1, 10},
        {"9.9996", 2, 1000},
        {"-0.99996", 3, -1000},
        {"99.996", 1, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " D=" + std::to_string(c.decimals));
        EXPECT_EQ(NormaliseDecimal(c.text, c.decimals), c.scaled);
    }
}

TEST(AnalogSteps, FitsScaleCodeFindsValuesThatWouldLoseDigits) {
    struct Case {
        const char* text;
        int decimals;
        bool fits;
    };
    // In these cases a value fits when, after rounding to four significant digits, its integer
    // digits number at most four minus the places: at 3 places 9.999 fits, but 9.9996 rounds to
    // 10.00 and does not.
    const Case cases[] = {{"12.5", 3, false},   {"9.999", 3, true},  {"9.9996", 3, false},
                          {"99.99", 2, true},   {"100", 2, false},   {"999.9", 1, true},
                          {"999.96", 1, false}, {"-12.5", 3, false}, {"0.0001", 3, true},
                          {"", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FitsScaleCode(c.text, c.decimals), c.fits);
    }
}

TEST(AnalogSteps, FormatScaled) {
    struct Case {
        std::int32_t scaled;
        int decimals;
        const char* text;
    };
    // The output is a sign, then the scaled digits zero-padded to at least four, with the point
    // before the last decimals digits: 0 at one place is +000.0 and 250 at none is +0250.
    const Case cases[] = {{500, 3, "+0.500"},    {-1250, 2, "-12.50"}, {9999, 1, "+999.9"},
                          {5, 3, "+0.005"},      {0, 1, "+000.0"},     {-5, 2, "-00.05"},
                          {12345, 1, "+123.45"}, {250, 0, "+0250"},    {-9999, 1, "-999.9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatScaled(c.scaled, c.decimals), c.text);
    }
}

TEST(AnalogSteps, ScaleRatioTruncatesTheDoubleQuotient) {
    struct Case {
        std::int32_t dMin, dMax, binMin, binMax, ratio;
    };
    // The ratio is the decimal span times 65536 over the binary span, truncated: 1000 × 65536 /
    // 255 = 257003.9 gives 257003, and over 65535 it gives 1000. An empty binary span gives 32767,
    // a reversed decimal range a negative ratio, and a quotient past 32 bits is held at the
    // maximum.
    const Case cases[] = {
        {0, 1000, 0, 255, 257003},  {0, 1000, 0, 65535, 1000},
        {0, 1000, 7, 7, 32767},     {0, 5000, 0, 10, 32768000},
        {1000, 0, 0, 255, -257003}, {-6250, 6250, 0, 255, 3212549},
        {0, 2000, 0, 62833, 2086},  {-32768, 32767, 0, 1, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(ScaleRatio(c.dMin, c.dMax, c.binMin, c.binMax), c.ratio);
    }
}

TEST(AnalogSteps, SetpointCountsAndResets) {
    // Counts invert the ratio: binMin plus (scaled minus dMin) × 65536 / ratio, truncated toward
    // zero. 250 × 65536 / 257003 = 63.75 gives 63, and -250 from binMin 10 gives 10 - 63 = -53.
    EXPECT_EQ(SetpointCount(250, 0, 0, 257003), 63);
    EXPECT_EQ(SetpointCount(750, 0, 0, 257003), 191);
    EXPECT_EQ(SetpointCount(250, 0, 0, 1000), 16384);
    EXPECT_EQ(SetpointCount(1000, 0, 0, 1000), 65536);
    EXPECT_EQ(SetpointCount(-250, 0, 10, 257003), -53);
    // A ratio of 0 (equal decimal ends) is held at the limits rather than dividing by zero.
    EXPECT_EQ(SetpointCount(250, 0, 0, 0), 2147483647);
    EXPECT_EQ(SetpointCount(-250, 0, 0, 0), -2147483647 - 1);
    EXPECT_EQ(SetpointCount(0, 0, 5, 0), 0);

    // The reset offset is the binary span times the percentage over 100, truncated and keeping the
    // span's sign: 255 × 5 / 100 = 12.75 gives 12.
    EXPECT_EQ(ResetOffset(0, 255, 5), 12);
    EXPECT_EQ(ResetOffset(0, 255, 10), 25);
    EXPECT_EQ(ResetOffset(0, 65535, 1), 655);
    EXPECT_EQ(ResetOffset(255, 0, 5), -12);
}

TEST(AnalogSteps, ScaledFromCount) {
    struct Case {
        std::int32_t count, ratio, binMin, dMin, scaled;
    };
    // With binMin 0 the value is dMin + count × ratio / 65536, truncated toward zero: 75 × 257003
    // / 65536 = 294.1 gives 294, and 179 gives 701.9 and so 701.
    const Case cases[] = {
        {75, 257003, 0, 0, 294},
        {179, 257003, 0, 0, 701},
        {88, 257003, 0, 0, 345},
        {166, 257003, 0, 0, 650},
        {0, 257003, 0, -6250, -6250},
        {64881, 5000, 0, 0, 4950},
        {-10, 257003, 0, 0, -39},
        // The product wraps as a 32-bit integer and is scaled in single precision; the result
        // is then meaningless but defined.
        {65535, 0xFFFFFF, 0, 0, -257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ScaledFromCount(c.count, c.ratio, c.binMin, c.dMin), c.scaled);
    }
}

TEST(AnalogSteps, HysteresisInferenceAndDivisorTable) {
    struct Case {
        std::int32_t diff, span;
        int index;
        std::int32_t percentage;
    };
    // In each case the offset's share of the span picks the nearest entry of 1, 2, 4, 5, 8, 10,
    // 12, 15, 20 and 25 percent. 12 of 255 is 4.7% and picks 5% at index 3. A negative offset
    // gives the first entry, and an empty span gives index 3 at 5%.
    const Case cases[] = {
        {2, 255, 0, 1},
        {3, 255, 0, 1},
        {5, 255, 1, 2},
        {10, 255, 2, 4},
        {12, 255, 3, 5},
        {19, 255, 4, 8},
        {25, 255, 5, 10},
        {31, 255, 6, 12},
        {36, 255, 7, 15},
        {51, 255, 8, 20},
        {63, 255, 9, 25},
        {70, 255, 9, 25},
        {-20, 255, 0, 1},
        {0, 0, 3, 5},
        {655, 65535, 0, 1},
        {6553, 65535, 5, 10},
        // Above 27.5: 10%, the index kept (7 here).
        {71, 255, 7, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.diff) + "/" + std::to_string(c.span));
        // The third argument is the index kept when the share lies past the list.
        const Hysteresis h = InferHysteresis(c.diff, c.span, 7);
        EXPECT_EQ(h.index, c.index);
        EXPECT_EQ(h.percentage, c.percentage);
    }
    // On a span of 255 the preview's divisors infer back to the chosen entry.
    const std::int32_t offsets[] = {2, 5, 10, 12, 19, 25, 31, 36, 51, 63};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PreviewOffset(255, i), offsets[i]);
        EXPECT_EQ(InferHysteresis(offsets[i], 255, 0).index, i);
    }
    // Indexes outside 0 to 9 are held at the ends of the table.
    EXPECT_EQ(PreviewOffset(255, 42), 63);
    EXPECT_EQ(PreviewOffset(255, -3), 2);
}

// ---- Values for messages and checks ----

TEST(AnalogChecks, DecimalOfCountPrintsFourSignificantDigits) {
    const TypedRange r{0.0, 100.0, 0, 255};
    struct Case {
        std::int32_t count;
        TypedRange range;
        const char* text;
    };
    // The count is mapped through both ranges and printed with four significant digits: 128 of 255
    // on 0.0 to 100.0 is 50.196, shown as +50.20.
    const Case cases[] = {
        {0, r, "+0.000"},
        {255, r, "+100.0"},
        {128, r, "+50.20"},
        {3, r, "+1.176"},
        {65535, {0.0, 100.0, 0, 65535}, "+100.0"},
        {-32767, {-100.0, 100.0, -32768, 32767}, "-100.0"},
        {-32767, {-10.0, 10.0, -32768, 32767}, "-10.00"},
        {1, {0.0, 1.0, 0, 255}, "+0.003"},
        {1, {0.0, 0.1, 0, 255}, "+0.000"},
        {11, {0.0, 1.0, 0, 255}, "+0.043"},
        {255, {0.0, 999.9, 0, 10}, "+25500"},
        {0, {-50.0, 50.0, 0, 255}, "-50.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalOfCountText(c.count, c.range), c.text);
    }
}

TEST(AnalogChecks, CountOfDecimalTruncatesTowardZero) {
    const TypedRange r{0.0, 100.0, 0, 255};
    // 25.0 of 100.0 over 255 counts is 63.75, truncated to 63; -1.0 gives -2.55 and so -2; equal
    // decimal ends give the 32-bit maximum.
    EXPECT_EQ(CountOfDecimal(25.0, r), 63);
    EXPECT_EQ(CountOfDecimal(100.0, r), 255);
    EXPECT_EQ(CountOfDecimal(-1.0, r), -2);
    EXPECT_EQ(CountOfDecimal(100.5, r), 256);
    EXPECT_EQ(CountOfDecimal(100.0, {0.0, 100.0, 0, 65535}), 65535);
    EXPECT_EQ(CountOfDecimal(5.0, {1.0, 1.0, 0, 255}), 2147483647);
}

TEST(AnalogChecks, VoltsConversions) {
    struct Case {
        float volts;
        int range;
        std::int32_t count;
    };
    // Volts map onto 0 to 255 across the input range and round to the nearest count: 2.5 of 5 is
    // 127.5 and gives 128, while 2.49 gives 126.99 and so 127.
    const Case toCounts[] = {{2.5f, 5, 128}, {5.0f, 5, 255},  {10.0f, 10, 255}, {0.0f, 5, 0},
                             {1.0f, 5, 51},  {2.49f, 5, 127}, {5.0f, 10, 128},  {-1.0f, 5, -51}};
    for (const Case& c : toCounts) {
        SCOPED_TRACE(c.volts);
        EXPECT_EQ(VoltsToCount(c.volts, c.range), c.count);
    }
    struct Shown {
        std::int32_t count;
        int range;
        const char* text;
    };
    // The reverse prints four significant digits with no plus sign: 128 of 255 on 5 V is 2.5098,
    // shown as 2.510.
    const Shown shown[] = {{128, 5, "2.510"}, {255, 10, "10.00"}, {0, 10, "0.000"},
                           {0, 5, "0.000"},   {255, 5, "5.000"},  {1, 5, "0.019"},
                           {26, 10, "1.020"}, {-1, 5, "-0.019"},  {300, 10, "11.76"}};
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(CountToVoltsText(s.count, s.range), s.text);
    }
    // Range codes 1 and 2 read as 10 V, and codes 0 and 4 as 5 V.
    EXPECT_EQ(InputRangeVolts(0), 5);
    EXPECT_EQ(InputRangeVolts(1), 10);
    EXPECT_EQ(InputRangeVolts(2), 10);
    EXPECT_EQ(InputRangeVolts(4), 5);
}

// ---- FromText and ToText ----

TEST(AnalogConversion, WorkedExampleZeroToHundredOnAByte) {
    // For 0.0 to 100.0 the code is 1, so 100.0 is stored as 1000. The ratio 257003 is 0x03EBEB,
    // held in three bytes with the high byte first. 25.0 and 75.0 become counts 63 and 191, and 5%
    // of 255 is 12, so the resets are 75 and 179.
    AnalogEntry e = Texts(type::Analog, "0", "255", "0.0", "100.0", "25.0", "75.0");
    Analog::FromText(e);
    EXPECT_EQ(e.decimalCode, 1);
    EXPECT_EQ(e.decMinScaled, 0);
    EXPECT_EQ(e.decMaxScaled, 1000);
    EXPECT_EQ(e.ratio, 257003);
    EXPECT_EQ(e.scaleRatio, (std::array<std::uint8_t, 3>{0x03, 0xEB, 0xEB}));
    EXPECT_EQ(e.binLowSetpoint, 63);
    EXPECT_EQ(e.binHighSetpoint, 191);
    EXPECT_EQ(e.binLowReset, 75);
    EXPECT_EQ(e.binHighReset, 179);
    EXPECT_EQ(e.decLowSetpointScaled, 250);
    EXPECT_EQ(e.decHighSetpointScaled, 750);
    EXPECT_EQ(e.binMin, 0);
    EXPECT_EQ(e.binMax, 255);

    // ToText reads the resets back through the ratio: 75 × 257003 / 65536 = 294.1 gives +029.4.
    // The 12-count offset is 4.7% of 255, inferred as index 3 at 5%.
    Analog::ToText(e);
    EXPECT_EQ(e.lowSetpointText, "+025.0");
    EXPECT_EQ(e.highSetpointText, "+075.0");
    EXPECT_EQ(e.decMinText, "+000.0");
    EXPECT_EQ(e.decMaxText, "+100.0");
    EXPECT_EQ(e.lowResetText, "+029.4");
    EXPECT_EQ(e.highResetText, "+070.1");
    EXPECT_EQ(e.binMinText, "0");
    EXPECT_EQ(e.binMaxText, "255");
    EXPECT_EQ(e.hysteresisIndex, 3);
    EXPECT_EQ(e.hysteresisPercentage, 5);
}

TEST(AnalogConversion, EndsOfDifferentMagnitudeTakeTheCoarserCode) {
    // 0.5 needs four places and 50.0 needs two, so the entry takes 2 and 0.5 is stored as 50.
    AnalogEntry e = Texts(type::Analog, "0", "255", "0.5", "50.0", "1.0", "40.0");
    Analog::FromText(e);
    EXPECT_EQ(e.decimals(), 2);
    EXPECT_EQ(e.decMinScaled, 50);
    EXPECT_EQ(e.decMaxScaled, 5000);
    Analog::ToText(e);
    EXPECT_EQ(e.decMinText, "+00.50");
    EXPECT_EQ(e.decMaxText, "+50.00");
}

TEST(AnalogConversion, PreviewResetsUseTheDivisorTableAndInferAgain) {
    AnalogEntry e = Texts(type::Analog, "0", "255", "0.0", "100.0", "25.0", "75.0");
    Analog::FromText(e);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        e.hysteresisIndex = i;
        Analog::PreviewResets(e);
        // The preview offsets come from PreviewOffset rather than ResetOffset, and inferring them
        // again lands on the same index, so the index and percentage stay as chosen.
        EXPECT_EQ(e.binLowReset, 63 + PreviewOffset(255, i));
        EXPECT_EQ(e.binHighReset, 191 - PreviewOffset(255, i));
        EXPECT_EQ(e.hysteresisIndex, i);
        EXPECT_EQ(e.hysteresisPercentage,
                  kHysteresisChoices[static_cast<std::size_t>(i)].percentage);
    }
    // The span is taken as its magnitude.
    AnalogEntry reversed = Texts(type::Analog, "255", "0", "0.0", "100.0", "25.0", "75.0");
    Analog::FromText(reversed);
    reversed.hysteresisIndex = 3;
    Analog::PreviewResets(reversed);
    EXPECT_EQ(reversed.binLowReset - reversed.binLowSetpoint, 12);
}

TEST(AnalogConversion, ZeroBinarySpanLoadsWithRatio32767AndFivePercent) {
    // With binMax 0 and binMin 0 the binary span is empty. The loaded ratio is recomputed as
    // 32767, not read from the stored 0x03EBEB, and the offset is inferred over a span of 0, which
    // gives index 3 at 5%.
    Record r = MakeRecord({type::Analog, 63, 191, 1000, 88, 0x03EBEB, 166, 0, 0, 250, 750, 1});
    AnalogEntry e;
    Analog a(ConstRef(r), e);
    EXPECT_EQ(e.ratio, 32767);
    EXPECT_EQ(e.hysteresisPercentage, 5);
    EXPECT_EQ(e.hysteresisIndex, 3);
    EXPECT_EQ(e.binMaxText, "0");
}

TEST(AnalogConversion, ConstructorLoadsTheDefaultAnalogPoint) {
    // Low reset 88 is 25 counts above setpoint 63, which is 9.8% of 255 and infers 10% at index 5.
    // 88 × 257003 / 65536 = 345.1 reads as +034.5, and 166 gives 650.98, read as +065.0.
    const Record r =
        MakeRecord({type::Analog, 63, 191, 1000, 88, 0x03EBEB, 166, 0, 255, 250, 750, 1});
    AnalogEntry e;
    Analog a(ConstRef(r), e);
    // The constructor fills the caller's entry, and its own entry compares equal to it.
    EXPECT_EQ(e, a.entry());
    EXPECT_EQ(e.lowSetpointText, "+025.0");
    EXPECT_EQ(e.highSetpointText, "+075.0");
    EXPECT_EQ(e.decMaxText, "+100.0");
    EXPECT_EQ(e.decMinText, "+000.0");
    EXPECT_EQ(e.lowResetText, "+034.5");
    EXPECT_EQ(e.highResetText, "+065.0");
    EXPECT_EQ(e.binMaxText, "255");
    EXPECT_EQ(e.binMinText, "0");
    EXPECT_EQ(e.hysteresisIndex, 5);
    EXPECT_EQ(e.hysteresisPercentage, 10);
    EXPECT_EQ(a.label(), "Low setpoint: +025.0, High setpoint: +075.0");
    EXPECT_FALSE(e.changed);

    // Loading recomputes nothing that the record did not already hold.
    Record back = r;
    StoreCalibration(e, Ref(back));
    EXPECT_EQ(back, r);
}

TEST(AnalogConversion, TypeDefaultRowsLoadUnchanged) {
    // Rows whose stored fields the arithmetic reproduces exactly: opening such a point and
    // accepting it untouched writes back the same bytes.
    const Stored rows[] = {
        {type::Battery, 63, 191, 2000, 88, 0x07D7D7, 166, 0, 255, 500, 1500, 2},
        {type::Analog, 63, 191, 1000, 88, 0x03EBEB, 166, 0, 255, 250, 750, 1},
        {type::Current, 63, 191, 1000, 88, 0x03EBEB, 166, 0, 255, 250, 750, 2},
        {type::Vswr, 0, 102, 3500, 25, 0x09CDCD, 77, 1000, 255, 1000, 2000, 3},
        {type::ForwardPower, 3276, 65535, 5000, 3931, 0x001388, 64881, 0, 65535, 250, 5000, 1},
        {type::ReflectedPower, 0, 3276, 5000, 655, 0x001388, 2621, 0, 65535, 0, 250, 1},
        {type::Temperature, 147, 198, 6250, 159, 0x310505, 186, -6250, 255, 1000, 3500, 2},
        {type::Temperature, 85, 193, 1440, 97, 0x08C8C8, 181, -800, 255, -50, 900, 1},
        {type::MinusVoltage, 51, 153, -3000, 76, 0x0BC3C3, 128, -6000, 255, -5400, -4200, 2},
        {type::ForwardPower, 1638, 65535, 9999, 2293, 0x00270F, 64881, 0, 65535, 250, 9999, 1},
        {type::ForwardPower, 16384, 65535, 2000, 17039, 0x0007D0, 64881, 0, 65535, 500, 2000, 2},
        {type::ForwardPower, 1654, 65535, 9900, 2309, 0x0026AC, 64881, 0, 65535, 250, 9900, 1},
        {type::ForwardPower, 13107, 52428, 1000, 13631, 0x0004E2, 51904, 0, 52428, 250, 1000, 1},
        {type::ForwardPower, 3276, 52428, 4000, 3800, 0x001388, 51904, 0, 52428, 250, 4000, 1},
        {type::ReflectedPower, 0, 15723, 2000, 628, 0x000824, 15095, 0, 62883, 0, 500, 2},
        {type::ReflectedPower, 0, 16384, 2000, 655, 0x0007D0, 15729, 0, 65535, 0, 500, 2},
        {type::ReflectedPower, 0, 1654, 9900, 655, 0x0026AC, 999, 0, 65535, 0, 250, 1},
        {type::ReflectedPower, 0, 13107, 1000, 524, 0x0004E2, 12583, 0, 52428, 0, 250, 1},
        {type::ReflectedPower, 0, 3276, 4000, 524, 0x001388, 2752, 0, 52428, 0, 250, 1},
    };
    for (const Stored& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.ratio));
        const Record r = MakeRecord(row);
        AnalogEntry e;
        Analog a(ConstRef(r), e);
        Record back = r;
        // Every byte must come back, the ratio included, so each row's ratio is the one ScaleRatio
        // gives for its ends; the VSWR row's 2500 × 65536 / 255 truncates to 642509, which is
        // 0x09CDCD.
        StoreCalibration(e, Ref(back));
        EXPECT_EQ(back, r);
    }
}

TEST(AnalogConversion, Decibel350ReflectedWithMaximum350LoadsConsistently) {
    // The reflected row of the Decibel 350 W sensor written with decMax 3500 (350.0 W): its
    // stored high setpoint count 46811 is exactly what 250.0 W gives on 0.0 to 350.0, and the
    // ratio becomes that of the forward row.
    const Record r = MakeRecord(
        {type::ReflectedPower, 0, 46811, 3500, 11234, 0x000D7F, 40258, 0, 65535, 0, 2500, 1});
    AnalogEntry e;
    Analog a(ConstRef(r), e);
    EXPECT_EQ(e.decMaxText, "+350.0");
    EXPECT_EQ(e.highSetpointText, "+250.0");
    EXPECT_EQ(e.binHighSetpoint, Wrap16(46811));
    EXPECT_EQ(e.ratio, 0x0DAC);
}

TEST(AnalogConversion, RfPowerCountsReadUnsigned) {
    const Record r = MakeRecord(
        {type::ForwardPower, 3276, 65535, 5000, 3931, 0x001388, 64881, 0, 65535, 250, 5000, 1});
    AnalogEntry e;
    // The low reset 3931 is 655 counts above 3276, which is 1% of 65535, and 3931 × 5000 / 65536 =
    // 299.9 is shown as +029.9.
    Analog a(ConstRef(r), e);
    EXPECT_EQ(e.binMaxText, "65535");
    EXPECT_EQ(e.highResetText, "+495.0");
    EXPECT_EQ(e.lowResetText, "+029.9");
    EXPECT_EQ(e.hysteresisPercentage, 1);
    // 500.0 W on 0 to 65535 with the truncated ratio 5000 is count 65536: held at 65535.
    EXPECT_EQ(static_cast<std::uint16_t>(e.binHighSetpoint), 65535);

    // The same bytes on an ANALOG point read the maximum signed.
    Record analog = r;
    Ref(analog).set(point::pointType, type::Analog);
    AnalogEntry s;
    Analog b(ConstRef(analog), s);
    EXPECT_EQ(s.binMaxText, "-1");
}

TEST(AnalogConversion, StoreAndDifferenceTest) {
    AnalogEntry e = Texts(type::Analog, "0", "255", "0.0", "100.0", "25.0", "75.0");
    Analog::FromText(e);
    Record r{};
    StoreCalibration(e, Ref(r));
    const auto p = ConstRef(r);
    // StoreCalibration writes the ratio, counts and code but leaves pointType at 0, and
    // LoadAnalogEntry reads the same ratio back.
    EXPECT_EQ(p.get(point::scaleRatio), 257003u);
    EXPECT_EQ(p.get(point::binLowReset), 75);
    EXPECT_EQ(p.get(point::decimalCode), 1);
    EXPECT_EQ(p.get(point::pointType), 0);  // not a calibration field
    EXPECT_EQ(LoadAnalogEntry(p).ratio, 257003);

    AnalogEntry other = e;
    // CalibrationDiffers ignores the reset texts but notices the percentage, a setpoint text that
    // differs only in format, and the decimal code.
    EXPECT_FALSE(CalibrationDiffers(e, other));
    other.lowResetText = "+000.1";
    EXPECT_FALSE(CalibrationDiffers(e, other));
    other.hysteresisPercentage = 10;
    EXPECT_TRUE(CalibrationDiffers(e, other));
    other = e;
    other.highSetpointText = "75";
    EXPECT_TRUE(CalibrationDiffers(e, other));
    other = e;
    other.decimalCode = 2;
    EXPECT_TRUE(CalibrationDiffers(e, other));
}

// ---- Modbus registers ----

TEST(ModbusConversion, UnsignedFullRangeForZeroToHundred) {
    // At 1% of 0 to 65535 the reset offset is 655. A high setpoint of 100.0 works out to 1000 ×
    // 65536 / 1000 = 65536 counts and is held at 65535, as the cast shows.
    AnalogEntry e = Texts(type::ModbusAnalog, "0", "65535", "0.0", "100.0", "25.0", "100.0", 1);
    ModbusAnalog::FromText(e);
    EXPECT_EQ(e.decimals(), 1);
    EXPECT_EQ(e.decimalCode, 1);
    EXPECT_EQ(e.ratio, 1000);
    EXPECT_EQ(e.binLowSetpoint, 16384);
    EXPECT_EQ(static_cast<std::uint16_t>(e.binHighSetpoint), 65535);
    EXPECT_EQ(e.binLowReset, 16384 + 655);
    ModbusAnalog::ToText(e);
    EXPECT_EQ(e.binMaxText, "65535");
    EXPECT_EQ(e.binMinText, "0");
    EXPECT_EQ(e.lowSetpointText, "+025.0");
    EXPECT_EQ(e.highResetText, "+099.0");
}

TEST(ModbusConversion, SignedRangeSetsBitFourAndReadsSigned) {
    AnalogEntry e =
        Texts(type::ModbusAnalog, "-32768", "32767", "-100.0", "100.0", "-50.0", "50.0", 5);
    e.isSigned = true;
    ModbusAnalog::FromText(e);
    // 0x11 is scale code 1 with bit 4 set for the signed range.
    EXPECT_EQ(e.decimalCode, 0x11);
    EXPECT_EQ(e.binMin, -32768);
    EXPECT_EQ(e.binLowSetpoint, -16384);
    EXPECT_EQ(e.binHighSetpoint, 16384);
    ModbusAnalog::ToText(e);
    EXPECT_EQ(e.binMinText, "-32768");
    EXPECT_EQ(e.binMaxText, "32767");

    Record r{};
    Ref(r).set(point::pointType, type::ModbusAnalog);
    StoreCalibration(e, Ref(r));
    AnalogEntry loaded;
    ModbusAnalog m(ConstRef(r), loaded);
    EXPECT_TRUE(loaded.isSigned);
    EXPECT_EQ(loaded.binMinText, "-32768");
    EXPECT_EQ(loaded.lowSetpointText, "-050.0");

    // The same bytes without bit 4 read unsigned.
    Ref(r).set(point::decimalCode, 0x01);
    AnalogEntry unsignedEntry;
    ModbusAnalog u(ConstRef(r), unsignedEntry);
    EXPECT_FALSE(unsignedEntry.isSigned);
    // Read unsigned, the stored -32768 comes back as 32768.
    EXPECT_EQ(unsignedEntry.binMinText, "32768");
}

TEST(ModbusConversion, PreviewTakesTheListEntryAsThePercentage) {
    AnalogEntry e = Texts(type::ModbusAnalog, "0", "100", "0.0", "10.0", "2.0", "8.0", 5);
    ModbusAnalog::FromText(e);
    e.hysteresisIndex = 1;  // 2%: 100 / 50 = 2 counts
    ModbusAnalog::PreviewResets(e);
    EXPECT_EQ(e.hysteresisPercentage, 2);
    EXPECT_EQ(e.hysteresisIndex, 1);
    EXPECT_EQ(e.binLowReset - e.binLowSetpoint, 2);
    // FromText keeps the entry's percentage.
    ModbusAnalog::FromText(e);
    EXPECT_EQ(e.binLowReset - e.binLowSetpoint, 2);

    // The span is not taken as its magnitude.
    AnalogEntry reversed = Texts(type::ModbusAnalog, "100", "0", "0.0", "10.0", "2.0", "8.0", 5);
    ModbusAnalog::FromText(reversed);
    reversed.hysteresisIndex = 3;
    ModbusAnalog::PreviewResets(reversed);
    // 5% of a span of 0 - 100 is -5, so the low reset falls below the low setpoint.
    EXPECT_EQ(reversed.binLowReset - reversed.binLowSetpoint, -5);
}

// ---- Round trip over generated ranges ----

TEST(AnalogRoundTrip, FromTextThenToTextReproducesTheSetpointTexts) {
    // A fixed seed keeps the 4000 generated cases the same on every run.
    std::mt19937 rng(20260);
    auto pick = [&rng](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    };
    for (int n = 0; n < 4000; ++n) {
        // Ranges are drawn as scaled integers at d places and typed through FormatScaled, so each
        // text is exactly what ToText should print back.
        const int d = pick(1, 3);
        std::int32_t dMin = pick(-9999, 9998);
        std::int32_t dMax = pick(dMin + 1, 9999);
        // The coarser end must need the code chosen, as typed ranges do.
        if (d < 3 && std::max(std::abs(dMin), std::abs(dMax)) < 1000) {
            // An end of 1000 or more scaled units, such as 100.0 at one place, has four digits and
            // so needs exactly d places.
            dMax = pick(1000, 9999);
            dMin = std::min(dMin, dMax - 1);
        }
        const std::int32_t low = pick(dMin, dMax);
        const std::int32_t high = pick(dMin, dMax);
        // Every third case is a Modbus point, and those with even n, every sixth case, are signed;
        // registers span 16 bits, while card inputs use 0 to 255.
        const bool modbus = n % 3 == 0;
        const bool isSigned = modbus && n % 2 == 0;
        std::int32_t binMin = 0;
        std::int32_t binMax = 0;
        if (!modbus) {
            binMin = pick(0, 254);
            binMax = pick(binMin + 1, 255);
        } else if (isSigned) {
            binMin = pick(-32768, 32766);
            binMax = pick(binMin + 1, 32767);
        } else {
            binMin = pick(0, 65534);
            binMax = pick(binMin + 1, 65535);
        }
        AnalogEntry e = Texts(modbus ? type::ModbusAnalog : type::Analog, std::to_string(binMin),
                              std::to_string(binMax), FormatScaled(dMin, d), FormatScaled(dMax, d),
                              FormatScaled(low, d), FormatScaled(high, d), pick(1, 25));
        e.isSigned = isSigned;
        // The typed entry is copied before the conversions rewrite e, so every text can be
        // compared afterwards.
        const AnalogEntry typed = e;
        SCOPED_TRACE(typed.decMinText + " " + typed.decMaxText + " " + typed.lowSetpointText + " " +
                     typed.highSetpointText + " on " + typed.binMinText + " " + typed.binMaxText);
        if (modbus) {
            ModbusAnalog::FromText(e);
            ModbusAnalog::ToText(e);
        } else {
            Analog::FromText(e);
            Analog::ToText(e);
        }
        ASSERT_EQ(e.decimals(), d);
        ASSERT_EQ(e.lowSetpointText, typed.lowSetpointText);
        ASSERT_EQ(e.highSetpointText, typed.highSetpointText);
        ASSERT_EQ(e.decMinText, typed.decMinText);
        ASSERT_EQ(e.decMaxText, typed.decMaxText);
        ASSERT_EQ(e.binMinText, typed.binMinText);
        ASSERT_EQ(e.binMaxText, typed.binMaxText);
        // On a card input, setpoints inside the decimal range land inside the binary range.
        // (A register range far wider than its decimal span has a coarse ratio, and then the
        // counts overshoot; the unit was configured with those counts, so they stay.)
        for (std::int16_t raw : {e.binLowSetpoint, e.binHighSetpoint}) {
            // CountValue reads each 16-bit setpoint back as a count. The lower bound is checked in
            // every case, the upper bound only on card inputs.
            const std::int32_t c = CountValue(e, raw);
            ASSERT_GE(c, binMin);
            if (!modbus) {
                ASSERT_LE(c, binMax);
            }
        }
    }
}

}  // namespace
}  // namespace vyl::points
