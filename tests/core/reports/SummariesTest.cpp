/*
 * Checks the General, Group, Points, Directory and Hardware summaries by rendering pages to
 * PlainTextPage and comparing the text lines exactly. Images start from CleanImage and are changed
 * field by field. GenerateReport renders one page at a time, PageResult.morePages says whether
 * another page follows, and ReportPageCount gives the total. Some tests pin down how many lines a
 * page holds and where a record moves to the next page. Masking of codes through ReportOptions and
 * SummaryWinBehaviour is checked as well.
 */
#include "reports/Summaries.h"

#include <gtest/gtest.h>

#include "ReportFixtures.h"
#include "directories/DigitCoding.h"
#include "hardware/Ports.h"
#include "points/Analog.h"
#include "points/PointTypes.h"
#include "reports/SummaryWinBehaviour.h"

namespace vyl::reports {
namespace {

namespace type = points::type;
namespace card = hardware::card;

// Renders one page of report r and returns its rows. result, when given, receives the PageResult
// so callers can check morePages.
std::vector<std::string> Lines(Report r, const ConfigImage& image, int page,
                               PageResult* result = nullptr) {
    PlainTextPage surface;
    const PageResult res = GenerateReport(r, image, surface, page);
    if (result != nullptr) {
        *result = res;
    }
    return surface.lines();
}

// Each shift takes three bytes at s * 3: the days mask, then the start hour and minute in BCD.
void SetShift(ConfigImage& image, std::size_t s, std::uint8_t days, std::uint8_t hourBcd,
              std::uint8_t minuteBcd) {
    auto e = image.general().get(general::Shifts);
    e[s * 3] = days;
    e[s * 3 + 1] = hourBcd;
    e[s * 3 + 2] = minuteBcd;
}

TEST(GeneralSummary, ShiftLines) {
    struct Case {
        std::uint8_t days, hour, minute;
        const char* expected;
    };
    // Bit 0 of days is Monday. So 0x7F names all seven days, 0x60 Saturday and Sunday, and 0x15
    // (bits 0, 2 and 4) Monday, Wednesday and Friday. A mask of 0 puts the shift in DTMF selection
    // mode.
    const Case cases[] = {
        {0x00, 0x09, 0x05, "Shift 1 is in DTMF selection mode."},
        {0x01, 0x09, 0x05, "Shift 1 starts at 09:05 on Monday."},
        {0x7F, 0x00, 0x00, "Shift 1 starts at 00:00 on every weekday."},
        {0x60, 0x23, 0x45, "Shift 1 starts at 23:45 on Saturday and Sunday."},
        {0x15, 0x10, 0x30, "Shift 1 starts at 10:30 on Monday, Wednesday and Friday."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ConfigImage image;
        SetShift(image, 0, c.days, c.hour, c.minute);
        EXPECT_EQ(ShiftLine(image, 0), c.expected);
    }
}

TEST(GeneralSummary, SlaveFormat) {
    EXPECT_EQ(SlaveFormatLine(0x03), "1 stop bit, even parity, 8 data bits");
    EXPECT_EQ(SlaveFormatLine(0x64), "1 stop bit, odd parity, 5 data bits");
    EXPECT_EQ(SlaveFormatLine(0xF6), "2 stop bits, no parity, 7 data bits");
}

TEST(GeneralSummary, RichPage) {
    // Several fields are shown differently from how they are stored. Security level 2 shows as 3,
    // radio warmup 4 as 100 msec, printer baud index 5 as 9600, slave baud index 3 as 2400, and 0
    // rings as Never.
    ConfigImage image = test::CleanImage();
    auto g = image.general();
    g.set(general::TempAckTime, 0);
    g.set(general::SecurityLevel, 2);
    g.set(general::AccessCode, EncodeDigits("10*#"));
    g.set(general::RadioWarmup, 4);
    g.set(general::SquelchPolarity, 1);
    g.set(general::RingsBeforeAnswer, 0);
    g.set(general::DialToneDetect, 0);
    g.set(general::PulseDialling, 1);
    g.set(general::ControlCode, EncodeDigits("9AD"));
    g.set(general::PrinterEnabled, 1);
    g.set(general::PrinterBaudIndex, 5);
    // The 11-character password is shown only as its first 8 characters, "SECRET12".
    g.set(general::TapPassword, "SECRET12345");
    g.set(general::ShiftChangeCode, EncodeDigits("77"));
    g.set(general::AnnounceNewOnly, 1);
    g.set(general::SlaveAddress, 17);
    g.set(general::SlaveBaudIndex, 3);
    g.set(general::SlaveFormat, 0xE2);
    // A days mask of 0x1F sets bits 0 to 4, giving Monday to Friday for shift 2.
    SetShift(image, 1, 0x1F, 0x07, 0x15);
    PageResult r;
    const std::vector<std::string> expected = {
        "",
        "  VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.",
        "",
        "  General Summary",
        "",
        "      Name: NORTH SITE                            Temporary Acknowledge Time: OFF",
        "      Security Level: 3                           Access Code: 10*#",
        "      Radio Warmup: 100 msec.                     Radio busy when COS high.",
        "      Rings before answer: Never                  Dial tone detect disabled.",
        "      Tone dialing disabled.                      Control Code: 9AD",
        "      The Printer is enabled.                     Printer baud rate: 9600",
        "      TAP Password: SECRET12                      Shift Change Code: 77",
        "      Announce only new alarms",
        "",
        "      Shift 1 is in DTMF selection mode.",
        "      Shift 2 starts at 07:15 on Monday, Tuesday, Wednesday, Thursday and Friday.",
        "      Shift 3 is in DTMF selection mode.",
        "      Shift 4 is in DTMF selection mode.",
        "",
        "      Slave Address: 17",
        "      Baud rate: 2400",
        "      2 stop bits, even parity, 7 data bits",
    };
    EXPECT_EQ(Lines(Report::General, image, 0, &r), expected);
    // The General summary always fits on one page here.
    EXPECT_FALSE(r.morePages);
}

TEST(GroupSummary, TwoPagesOfFourGroups) {
    ConfigImage image = test::CleanImage();
    auto g = image.group(0);
    g.set(group::AutoAck, 1);
    // Shift directory values 0 to 5 name directories A to F, so 5 gives "Directory F".
    g.get(group::ShiftDirectory)[3] = 5;
    image.group(7).set(group::GroupName, "LAST");
    PageResult r;
    const auto first = Lines(Report::Groups, image, 0, &r);
    EXPECT_TRUE(r.morePages);
    const std::vector<std::string> group1 = {
        "    VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.",
        "",
        "    Group Summary - Page 1",
        "",
        "    Group 1 - Enabled",
        "",
        "    Name: PUMPS                           Short Timer: 4 min.         AutoAck: Enabled",
        "    Acknowledge Code: 123                 Short Cycles: 5             AckRequest: "
        "Disabled",
        "    Interrogate Code: 456                 Long Timer: 30 min.",
        "    Shift 1 uses Directory A",
        "    Shift 2 uses Directory A",
        "    Shift 3 uses Directory A",
        "    Shift 4 uses Directory F",
        "",
        "",
        "    Group 2 - Disabled",
    };
    ASSERT_GE(first.size(), group1.size());
    // Only the first 16 rows are compared, from the header to the heading of group 2.
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 16), group1);
    const auto second = Lines(Report::Groups, image, 1, &r);
    EXPECT_FALSE(r.morePages);
    EXPECT_EQ(second[2], "    Group Summary - Page 2");
    EXPECT_EQ(second[4], "    Group 5 - Disabled");
    // Group 5's heading is on row 4 and group 8's on row 37, so each group takes 11 rows. Group
    // 8's Name row is two rows below its heading.
    EXPECT_EQ(second[37], "    Group 8 - Disabled");
    EXPECT_EQ(second[39].substr(0, 14), "    Name: LAST");
}

// A point bound to a port, with an analog calibration from its texts.
void AnalogPoint(ConfigImage& image, std::size_t i, std::uint8_t t, const char* binMin,
                 const char* binMax, const char* decMin, const char* decMax, const char* low,
                 const char* high, bool isSigned = false) {
    // Calibration is given as the texts an operator would type. FromText converts them, using the
    // Modbus variant for ModbusAnalog, and StoreCalibration writes the result into the point. The
    // type is set afterwards.
    points::AnalogEntry e;
    e.pointType = t;
    e.binMinText = binMin;
    e.binMaxText = binMax;
    e.decMinText = decMin;
    e.decMaxText = decMax;
    e.lowSetpointText = low;
    e.highSetpointText = high;
    e.hysteresisPercentage = 5;
    e.hysteresisIndex = 3;
    e.isSigned = isSigned;
    if (t == type::ModbusAnalog) {
        points::ModbusAnalog::FromText(e);
    } else {
        points::Analog::FromText(e);
    }
    auto p = image.point(i);
    points::StoreCalibration(e, p);
    p.set(point::pointType, t);
}

ConfigImage PointsImage() {
    ConfigImage image = test::CleanImage();
    image.setCardTypeOfSlot(0, card::DigitalInput);
    hardware::resetSlotPorts(image, 0, card::DigitalInput);
    // Port index 2 of slot 1 is the port that point 1 is bound to below. The report shows that
    // point as "Normal: Closed".
    image.port(0, 2).set(port::portMode, 0x80);
    // This control code begins each output point's ON and OFF codes, as 868 in "8680111".
    image.general().set(general::ControlCode, EncodeDigits("868"));

    auto p1 = image.point(0);
    p1.set(point::pointType, type::Digital);
    p1.set(point::port, 2);
    p1.set(point::latched, 1);
    p1.set(point::dtmfTag, EncodeDigits("12#"));

    // Group mask 0x04 is bit 2 and prints as group 3; 0x80 for FLOW prints as group 8.
    test::NamePoint(image, 1, "TANK LEVEL", 0x04);
    auto p2 = image.point(1);
    p2.set(point::slot, 2);
    p2.set(point::port, 0);
    AnalogPoint(image, 1, type::Analog, "0", "255", "0.0", "100.0", "25.0", "75.0");

    test::NamePoint(image, 9, "FLOW", 0x80);
    // A point on kModbusSlot shows a bracketed number in place of slot and port: "[40010]" for
    // point 10 and "[00014]" for point 14.
    image.point(9).set(point::slot, points::kModbusSlot);
    image.point(9).set(point::disabled, 1);
    AnalogPoint(image, 9, type::ModbusAnalog, "0", "65535", "0.0", "100.0", "25.0", "100.0");

    test::NamePoint(image, 10, "SIREN");
    image.point(10).set(point::pointType, type::StandardOutput);
    image.point(10).set(point::slot, 3);
    test::NamePoint(image, 11, "HORN");
    image.point(11).set(point::pointType, type::TimerOutput);
    image.point(11).set(point::slot, 3);
    image.point(11).set(point::port, 1);
    test::NamePoint(image, 12, "LINK");
    image.point(12).set(point::pointType, type::CommWatch);
    // For a Comm Watch point, binHighSetpoint is printed as its single "Setpoint".
    image.point(12).set(point::binHighSetpoint, std::int16_t{300});
    test::NamePoint(image, 13, "COIL");
    image.point(13).set(point::pointType, type::ModbusDigital);
    image.point(13).set(point::slot, points::kModbusSlot);
    return image;
}

TEST(PointsSummary, RowsAndDetails) {
    const ConfigImage image = PointsImage();
    PageResult r;
    const auto lines = Lines(Report::Points, image, 0, &r);
    EXPECT_FALSE(r.morePages);
    // Names are 16 characters with their padding: details start at (80 + 300) / 5 = column 76.
    const std::string d(76, ' ');
    const std::vector<std::string> expected = {
        "",
        "  VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.",
        "",
        "  Points Summary - Page 1",
        "",
        "              Type              Grp   Slot   Port         Name",
        "  1    On     Digital            1     1     3            PUMP FAIL         Normal: "
        "Closed",
        d + "Latching alarm",
        d + "DTMF Tag: 12#",
        "  2    On     Analog             3     2     1            TANK LEVEL        Binary "
        "Minimum: 0",
        d + "Binary Maximum: 255",
        d + "Decimal Minimum: +000.0",
        d + "Decimal Maximum: +100.0",
        d + "Low Setpoint: +025.0",
        d + "High Setpoint: +075.0",
        d + "Hysteresis: 5%",
        "  10   Off    Analog             8     [40010]            FLOW              Binary "
        "Minimum: 0",
        d + "Binary Maximum: 65535",
        d + "Decimal Minimum: +000.0",
        d + "Decimal Maximum: +100.0",
        d + "Low Setpoint: +025.0",
        d + "High Setpoint: +100.0",
        d + "Hysteresis: 5%",
        "  11   On     On/Off Out         1     3     1            SIREN             On/Off Output",
        d + "ON Code: 8680111  OFF Code: 8680110",
        "  12   On     Timed Out          1     3     2            HORN              Timed Output  "
        "ON "
        "Code: 8680121",
        "  13   On     Comm Watch         1     1     1            LINK              Setpoint: 300",
        "  14   On     Digital            1     [00014]            COIL",
    };
    // Only the points set up here appear. Points 3 to 9 have no row at all.
    EXPECT_EQ(lines, expected);
}

// Masked for a printout that leaves the technician's hands: the codes that command the unit,
// and the control code within every output code; a code that is not set still says so.
TEST(Summaries, MaskedCodesShowAsStars) {
    ConfigImage image = PointsImage();
    auto g = image.general();
    g.set(general::AccessCode, EncodeDigits("10*#"));
    g.set(general::TapPassword, "SECRET12345");
    ReportOptions masked;
    // With maskCodes, the access code, control code and TAP password print as four stars. The
    // control code inside each output code is starred too, but the rest of that code stays
    // visible.
    masked.maskCodes = true;
    const auto text = [&](Report r, const ReportOptions& options) {
        std::string all;
        // Pages are counted with ReportPageCount, so a text that moves to a later page is still
        // searched.
        for (int page = 0; page < ReportPageCount(r, image); ++page) {
            PlainTextPage surface;
            GenerateReport(r, image, surface, page, options);
            for (const auto& line : surface.lines()) {
                all += line + "\n";
            }
        }
        return all;
    };
    const std::string general = text(Report::General, masked);
    EXPECT_NE(general.find("Access Code: ****\n"), std::string::npos) << general;
    EXPECT_NE(general.find("Control Code: ****\n"), std::string::npos) << general;
    EXPECT_NE(general.find("TAP Password: ****  "), std::string::npos) << general;
    const std::string points = text(Report::Points, masked);
    EXPECT_NE(points.find("ON Code: ****0111  OFF Code: ****0110"), std::string::npos) << points;
    EXPECT_NE(points.find("Timed Output  ON Code: ****0121"), std::string::npos) << points;
    // No secret may appear anywhere in either report, not even as part of another line.
    for (const std::string& t : {general, points}) {
        for (const char* secret : {"10*#", "868", "SECRET"}) {
            EXPECT_EQ(t.find(secret), std::string::npos) << secret;
        }
    }
    // Unmasked, and masked without codes set.
    EXPECT_NE(text(Report::General, {}).find("Access Code: 10*#"), std::string::npos);
    // With the codes cleared, masking still prints "(None)", so an unset code stays visible as
    // unset.
    g.set(general::AccessCode, std::string());
    g.set(general::TapPassword, std::string());
    const std::string none = text(Report::General, masked);
    EXPECT_NE(none.find("Access Code: (None)"), std::string::npos) << none;
    EXPECT_NE(none.find("TAP Password: (None)"), std::string::npos) << none;

    // The summary window draws with its own choice.
    SummaryWinBehaviour win(image);
    win.SetMaskCodes(true);
    PlainTextPage page;
    win.Draw(page);
    EXPECT_NE(page.text().find("Control Code: ****"), std::string::npos);
}

TEST(PointsSummary, PagesHoldWholePoints) {
    ConfigImage image = test::CleanImage();
    // Point 1 keeps its digital row from CleanImage; points 2 to 240 become analog points of seven
    // rows each.
    for (std::size_t i = 1; i < 240; ++i) {
        test::NamePoint(image, i, "P" + std::to_string(i + 1));
        AnalogPoint(image, i, type::Analog, "0", "255", "0.0", "100.0", "25.0", "75.0");
    }
    // Six header lines, then seven lines per analog point: the seventh point takes a page past
    // 50 lines. Page 1 holds point 1 (one row) and seven analog points, every other page
    // seven, so point 240 is alone on page 35.
    const int pages = ReportPageCount(Report::Points, image);
    EXPECT_EQ(pages, 35);
    const auto last = Lines(Report::Points, image, pages - 1);
    // The last page holds 6 header rows plus the 7 rows of point 240, 13 in all.
    ASSERT_EQ(last.size(), 13u);
    EXPECT_EQ(last[3], "  Points Summary - Page 35");
    EXPECT_EQ(last[6].substr(0, 5), "  240");
    const auto before = Lines(Report::Points, image, pages - 2);
    // Point 239's first row is seven rows from the end of page 34, so its details were not split
    // across pages.
    EXPECT_EQ(before[before.size() - 7].substr(0, 5), "  239");
}

TEST(DirectorySummary, LinesEmptyAndPaging) {
    ConfigImage image = test::CleanImage();
    // The directory text becomes one display line per stored line. "P...H" with the TAP-coded
    // digits prints as [DIAL] then [TAP], and "W5VX" prints as [WAIT]5 [VOICE] [AUTO ACK].
    test::SetDirectory(image, 0, "P5551234H" + EncodeTap("123") + "&W5VX&");
    test::SetDirectory(image, 1, "&V&");
    std::string long20;
    // Twenty stored lines of "Q12", each shown as "[DTMF]12".
    for (int i = 0; i < 20; ++i) {
        long20 += "Q12&";
    }
    test::SetDirectory(image, 2, long20);
    test::SetDirectory(image, 3, long20);
    PageResult r;
    const auto first = Lines(Report::Directories, image, 0, &r);
    EXPECT_TRUE(r.morePages);
    const std::vector<std::string> head = {
        "",
        "  VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.",
        "",
        "  Directory Summary - Page 1",
        "",
        "      Directory A",
        "",
        "       [DIAL]5551234 [TAP]123",
        "       [WAIT]5 [VOICE] [AUTO ACK]",
        "",
        "",
        "      Directory B",
        "",
        "      (Empty)",
        "",
        "",
        "      Directory C",
        "",
        "       [DTMF]12",
    };
    EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 19), head);
    // C (20 lines) fits after A and B (21 line advances); D does not fit after it.
    const auto second = Lines(Report::Directories, image, 1, &r);
    EXPECT_EQ(second[3], "  Directory Summary - Page 2");
    EXPECT_EQ(second[5], "      Directory D");
    // D's heading is on row 5 and its 20 lines on rows 7 to 26, followed by two blank rows. That
    // puts E on row 29 and its "(Empty)" on row 31.
    EXPECT_EQ(second[29], "      Directory E");
    EXPECT_EQ(second[31], "      (Empty)");
    EXPECT_FALSE(r.morePages);
}

// An empty directory is stored as one line ("&"): at the foot of a full page it moves on.
TEST(DirectorySummary, AnEmptyDirectoryCountsItsStoredLine) {
    ConfigImage image = test::CleanImage();
    auto lines = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            text += "Q12&";
        }
        return text;
    };
    // Directories A and B hold 20 and 17 lines, which fills page 1 so that C's one stored line no
    // longer fits.
    test::SetDirectory(image, 0, lines(20));
    test::SetDirectory(image, 1, lines(17));
    PageResult r;
    const auto first = Lines(Report::Directories, image, 0, &r);
    EXPECT_TRUE(r.morePages);
    // C's heading is not left alone at the foot of page 1.
    EXPECT_EQ(std::count(first.begin(), first.end(), "      Directory C"), 0);
    const auto second = Lines(Report::Directories, image, 1, &r);
    EXPECT_EQ(second[5], "      Directory C");
    EXPECT_EQ(second[7], "      (Empty)");
}

TEST(HardwareSummary, CardsPortsAndContinuation) {
    ConfigImage image = test::CleanImage();
    const std::uint8_t cards[] = {card::DigitalInput,        card::DigitalInput, card::RfInput,
                                  card::OpenCollectorOutput, card::RelayOutput,  card::Empty,
                                  card::AnalogInput};
    // Slot index 5 is left empty and shows as "Slot 6: Empty"; index 6 holds an analog card.
    for (std::size_t s = 0; s < 7; ++s) {
        image.setCardTypeOfSlot(s, cards[s]);
        hardware::resetSlotPorts(image, s, cards[s]);
    }
    // The mode and time units of slot 1, port 2 produce its Watchdog line with "Restart: Both" and
    // "Timeout: 50 sec".
    image.port(0, 1).set(port::portMode, 0x41);
    image.port(0, 1).set(port::timeUnits, 0x02);
    image.port(0, 14).set(port::portMode, 0x03);
    image.port(0, 14).set(port::portOptions, 0x01);
    image.port(6, 0).set(port::portMode, 1);
    // Only RF port 1 gets a sensor and a range; port 2 keeps the sensor of a new card and prints
    // as 500W.
    image.port(2, 0).set(port::portMode, 2);
    image.port(2, 0).set(port::timeUnits, 1);
    image.port(4, 4).set(port::portOptions, 0x03);
    // Mode 1 makes relay port 1 a timed output, which prints as "Duration: 3 sec".
    image.port(4, 0).set(port::portMode, 1);
    image.port(4, 0).set(port::timeUnits, 0x02);
    image.port(4, 0).set(port::interval, 3);
    image.port(15, 2).set(port::interval, 45);

    std::vector<std::string> all;
    const int pages = ReportPageCount(Report::Hardware, image);
    for (int p = 0; p < pages; ++p) {
        const auto l = Lines(Report::Hardware, image, p);
        all.insert(all.end(), l.begin(), l.end());
    }
    // Seven cards plus the processor card take three pages.
    EXPECT_EQ(pages, 3);
    const auto has = [&](const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    };
    EXPECT_TRUE(has("  Slot 1: Digital Input Card"));
    EXPECT_TRUE(has("        Port 1:     Digital   Debounce: 1000 msec   Normally Low"));
    EXPECT_TRUE(
        has("        Port 2:     Watchdog   Debounce: 1000 msec   Restart: Both   "
            "Timeout: 50 sec"));
    EXPECT_TRUE(
        has("        Port 15:    Totalizer   Debounce: 1000 msec   Count: Low to High   "
            "Reset by input 13"));
    EXPECT_TRUE(has("        Port 1:     Analog   0 to 10 volt range   Always on"));
    EXPECT_TRUE(has("        Port 9:     +Voltage   0 to 20 volt range   Always on"));
    EXPECT_TRUE(has("        Port 10:    Current   Range is set in Points   Always on"));
    EXPECT_TRUE(has("        Port 1:     RF power   Sinclair 206 sensor 990W   Use PTT sense"));
    EXPECT_TRUE(has("        Port 2:     RF power   Celwave sensor 500W   Use PTT sense"));
    EXPECT_TRUE(has("        Port 9:     VSWR"));
    EXPECT_TRUE(has("  Slot 4: Driver Output Card"));
    EXPECT_TRUE(has("        Port 1:     Timed output   Duration: 3 sec"));
    EXPECT_TRUE(has("        Port 5:     On/off output   NC contact   Reset on power-up"));
    EXPECT_TRUE(has("  Slot 6: Empty"));
    EXPECT_TRUE(has("  Slot 16: CPU Card"));
    EXPECT_TRUE(has("        Port 3:     Audio Monitor   Audio timer: 45 sec."));
    // The RF card runs over the end of page 1 and its heading is repeated.
    EXPECT_TRUE(has("  RF Power Input Card ...cont."));
}

}  // namespace
}  // namespace vyl::reports
