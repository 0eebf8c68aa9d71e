/*
 * Tests the spreadsheet export and import of a configuration image's points. Each test starts from
 * the fixture's test database and a copy of its point records. It builds CSV text, often by
 * editing one cell of an ExportPointsSheet row, and passes it to ImportPointsSheet. It then checks
 * the returned points byte for byte against the copies, or against what the point dialogs produce.
 * The tests cover lossless round trips, cells whose fields are derived from others, spreadsheet
 * rewrites of the same values, and refusals listed per row while the whole file is refused if any
 * row fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Fakes.h"
#include "SheetDatabase.h"
#include "database/CreateData.h"
#include "hardware/Ports.h"
#include "points/AnalogDialogBehaviour.h"
#include "points/PointTypes.h"
#include "points/PointsSheet.h"

namespace vyl::points {
namespace {

using Col = SheetColumn;

// The names of the record's fields whose bytes differ.
std::set<std::string> changedFields(const PointRecord& a, const PointRecord& b) {
    // A set, so the result compares with the expected names regardless of the order of
    // point::kFields.
    std::set<std::string> names;
    for (const auto& f : point::kFields) {
        // Compares the byte span from offset to offset plus width of each field, so a field counts
        // as changed only if one of its bytes differs.
        if (!std::equal(a.begin() + f.offset, a.begin() + f.offset + f.width,
                        b.begin() + f.offset)) {
            names.emplace(f.name);
        }
    }
    return names;
}

// Each test gets its own image and copies; copies is both what an import starts from and what the
// refusal and round-trip tests compare the result with.
struct PointsSheetTest : testing::Test {
    ConfigImage image = test::SheetDatabase();
    // Copied once when the fixture is built, so a test that edits copies changes what later
    // exports write and what later imports start from.
    PointRecords copies = CopyPoints(image);

    // The file name passed here starts every refusal and note, as in "POINTS.csv: row 2 (point 1),
    // …".
    SheetImport import(const std::string& csv) {
        return ImportPointsSheet(csv, "POINTS.csv", copies, image);
    }

    // The export, with one cell of one point's row changed.
    std::string exportWith(std::size_t pointNumber, Col column, const std::string& value) {
        // Uses the export of points in use only (false). The header row's first cell is "Point",
        // so it never matches a point number.
        const CsvRead read = ReadCsv(ExportPointsSheet(copies, image, false));
        std::string csv;
        for (auto record : read.table.records) {
            if (record[0] == std::to_string(pointNumber)) {
                // The column's enum value is used as the cell index, so SheetColumn must follow
                // the export's column order, which the header test pins.
                record[static_cast<std::size_t>(column)] = value;
            }
            // CsvRecord ends each record with "\r\n" (the header test shows this). The rebuilt
            // text carries no byte order mark, which the import accepts.
            csv += CsvRecord(record);
        }
        return csv;
    }

    // Uses the export of all points (true), so rows of unused points such as point 21 can also be
    // found.
    std::vector<std::string> exportedRow(std::size_t pointNumber) {
        for (const auto& record : ReadCsv(ExportPointsSheet(copies, image, true)).table.records) {
            if (record[0] == std::to_string(pointNumber)) {
                return record;
            }
        }
        // No row names the point: an empty row is returned.
        return {};
    }
};

// Checks the premise of the other tests: listing a built point gives its expected type and changes
// none of its bytes.
TEST_F(PointsSheetTest, TheDatabaseOfTheseTestsIsAsTheWindowListsIt) {
    // So that what the import compares with is what was built.
    PointRecords prepared = copies;
    for (const auto& p : test::kSheetPoints) {
        // PreparePointForListing runs on a separate copy, so any change it made would show in the
        // next check and not in the fixture.
        EXPECT_EQ(PreparePointForListing(RefOf(prepared[p.index]), image), p.type);
        EXPECT_EQ(prepared[p.index], copies[p.index]);
    }
}

// Checks the exact text of the export: byte order mark, header, and selected rows.
TEST_F(PointsSheetTest, ExportHasAHeaderAndOneRowPerPointInUseInTheWindowsWords) {
    const std::string csv = ExportPointsSheet(copies, image, false);
    // The output opens with the three bytes of kUtf8Bom, which is why the header text below is
    // taken from offset 3.
    ASSERT_EQ(csv.substr(0, 3), kUtf8Bom);
    const CsvRead read = ReadCsv(csv);
    ASSERT_EQ(read.error, "");
    const auto& records = read.table.records;
    // One header record plus one record per point of test::kSheetPoints, because false leaves out
    // unused points.
    ASSERT_EQ(records.size(), 1 + std::size(test::kSheetPoints));
    EXPECT_EQ(records[0],
              std::vector<std::string>(kSheetColumnNames.begin(), kSheetColumnNames.end()));
    // The header is compared literally up to the first "\r\n", so renaming a column in
    // kSheetColumnNames fails here.
    EXPECT_EQ(
        csv.substr(3, csv.find("\r\n") - 3),
        "Point,Name,DTMF Tag,Type,Card,Port,Group,Enabled,Alarm State,Format,Units,Binary "
        "Values,Binary Minimum,Binary Maximum,Decimal Minimum,Decimal Maximum,Low Setpoint,High "
        "Setpoint,Hysteresis,Low Reset,High Reset,Register,ON Code,OFF Code,Details");

    struct Case {
        std::size_t point;
        std::string line;
    };
    // Spot checks of each kind, as the file holds them: a cell the point's dialog does not
    // show is empty; a type that a spreadsheet would take for a formula is written after "'".
    // clang-format off
    const Case cases[] = {
        {1, "1,PUMP FAIL,12#,DIGITAL,Slot 1   Digital In,Input 1   Digital,1,Yes,Latched,,,,,,,,,,,,,,,,Normally Open - Latching"},
        {3, "3,TANK LEVEL,,ANALOG,Slot 2   Analog In,Input 1   Analog,3,Yes,Momentary,,None,,0,255,+000.0,+100.0,+025.0,+075.0,10%,+034.5,+065.0,,,,Low: +025.0  High: +075.0"},
        {7, "7,SIREN,,STD. OUT,Slot 4   Driver Out,Output 1   On/Off,7,Yes,,,,,,,,,,,,,,,5740071,5740070,ON Code: 5740071  OFF Code: 5740070"},
        {10, "10,CABINET TEMP,,TEMP.,CPU,Input 2  Temperature,2,Yes,Momentary,,Degrees  (Celsius),,0,255,-62.50,+62.50,+10.00,+35.00,5%,+15.44,+28.67,,,,Low: +10.00  High: +35.00"},
        {12, "12,FLOW COUNT,,TOTALIZER,Slot 1   Digital In,Input 3   Totalizer,4,Yes,,XXXXX.,None,,,,,,,,,,,,,,"},
        {14, "14,PLC PRESSURE,,ANALOG,Modbus Register,Analog,6,Yes,Momentary,,None,Unsigned,0,255,+000.0,+100.0,+025.0,+075.0,10%,+034.5,+065.0,40014,,,Low: +025.0  High: +075.0"},
        {15, "15,PLC ALARM,,DIGITAL,Modbus Register,Digital,7,Yes,Momentary,,,,,,,,,,,,,00015,,,"},
        {18, "18,SUPPLY -,,'-VOLTAGE,Slot 2   Analog In,Input 11  -Voltage,2,Yes,Momentary,,Volts,,0,255,-60.00,-30.00,-54.00,-42.00,10%,-51.06,-44.95,,,,Low: -42.00  High: -54.00"},
        {21, "21,,,UNUSED,None,None,,,,,,,,,,,,,,,,,,,"},
    };
    // clang-format on
    for (const auto& c : cases) {
        // Labels any failure with the point number.
        SCOPED_TRACE(c.point);
        // The row is re-encoded with CsvRecord so quoting and the "'" formula mark are checked as
        // written to the file.
        EXPECT_EQ(CsvRecord(exportedRow(c.point)), c.line + "\r\n");
    }
    // The all-points export has 241 records: the header plus 240 points.
    EXPECT_EQ(ReadCsv(ExportPointsSheet(copies, image, true)).table.records.size(), 241u);
}

// Checks that a name a spreadsheet would run as a formula is written with a leading "'", and that
// reading it back strips the mark.
TEST_F(PointsSheetTest, TextsThatSpreadsheetsWouldRunAsFormulasAreWrittenAsText) {
    struct Case {
        std::string name;
        std::string cell;
    };
    // A leading "=", "+", "@" or "-" gets a "'", and so does a leading "'" so that it survives the
    // strip on reading. "-12.5" stays as it is, as does "=" after the first character.
    const Case cases[] = {
        {"=SUM(A1)", "'=SUM(A1)"}, {"+1 PUMP", "'+1 PUMP"}, {"@HOME", "'@HOME"}, {"-", "'-"},
        {"'QUOTED", "''QUOTED"},   {"-12.5", "-12.5"},      {"PUMP=1", "PUMP=1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the name of point 1 in copies, so both the export and the baseline of the import
        // hold it.
        RefOf(copies[0]).set(point::name, c.name);
        EXPECT_EQ(exportedRow(1)[1], c.cell);
        // And they read back as the name they were.
        const SheetImport back = import(ExportPointsSheet(copies, image, false));
        EXPECT_TRUE(back.accepted);
        // No changed point means the "'" was removed on reading, so the name matched the stored
        // one.
        EXPECT_TRUE(back.changed.empty());
    }
}

// Round trip of both export forms: neither may change a byte or be refused.
TEST_F(PointsSheetTest, ImportingAnExportChangesNoByte) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        const SheetImport r = import(ExportPointsSheet(copies, image, all));
        EXPECT_TRUE(r.accepted);
        EXPECT_TRUE(r.refusals.empty());
        EXPECT_TRUE(r.changed.empty());
        // rows counts data rows, not the header: 240 for the all-points export.
        EXPECT_EQ(r.rows, all ? 240u : std::size(test::kSheetPoints));
        EXPECT_EQ(r.points, copies);
        // StepName reports the number of changed points, here zero.
        EXPECT_EQ(r.StepName(), "Import from Spreadsheet: 0 points");
    }
}

// The header names only some columns, in another order, so the import finds cells by column name,
// not by position.
TEST_F(PointsSheetTest, SpreadsheetFormsOfTheSameValuesChangeNothing) {
    // What a spreadsheet writes back for the exported cells: numbers without their padding,
    // in exponent form, percentages as fractions, text without the formula mark, names of
    // digits without their leading zeros, other spacing and case.
    RefOf(copies[1]).set(point::name, "007");
    // Examples: "25" and "7.5E+01" stand for +025.0 and +075.0, and "0.1" for 10%. The empty cells
    // of the rows for points 2 and 14 must also leave their fields as they are.
    const std::string csv =
        "\xEF\xBB\xBFPoint,Name,Type,Card,Port,Low Setpoint,High Setpoint,Decimal Minimum,"
        "Hysteresis,Enabled,Group,Register\r\n"
        "3,TANK LEVEL,analog,slot 2 analog in,INPUT 1 ANALOG,25,7.5E+01,0,0.1,yes,3,\r\n"
        "4,SUPPLY +,+VOLTAGE,Slot 2,Input 9,5.00,15,0.00,10,Yes,4,\r\n"
        "2,7,,,,,,,,,,\r\n"
        "14,,,,,,,,,,,40014.0\r\n";
    const SheetImport r = import(csv);
    // Compared with an empty vector so that a failure prints the refusal messages.
    EXPECT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_TRUE(r.accepted);
    EXPECT_TRUE(r.changed.empty());
}

// A name "007" and a tag "0123" come back from the sheet as "7" and "123", and must not be stored
// that way.
TEST_F(PointsSheetTest, ANameOrTagOfDigitsIsKeptWhenASpreadsheetDroppedItsZeros) {
    RefOf(copies[0]).set(point::name, "007");
    RefOf(copies[0]).set(point::dtmfTag, EncodeDigits("0123"));
    // Only the group cell, 5, holds a real change.
    const SheetImport r = import("Point,Name,DTMF Tag,Group\r\n1,7,123,5\r\n");
    ASSERT_TRUE(r.accepted);
    // Only groupMask differs, so the stored name and tag kept their zeros.
    EXPECT_EQ(changedFields(copies[0], r.points[0]), std::set<std::string>{"groupMask"});
}

// Each case edits one cell of the export and lists every record field that may change: fields
// derived from that cell change with it.
TEST_F(PointsSheetTest, ChangingOneCellChangesOnlyItsField) {
    struct Case {
        std::size_t point;
        Col column;
        std::string value;
        std::set<std::string> fields;
    };
    // Derived fields: an analog setpoint also sets its binary value, its binary reset, which comes
    // from the Hysteresis, and its scaled decimal value. Hysteresis alone moves both resets, and
    // one Units text sets prefix, unit and rate together.
    const Case cases[] = {
        {1, Col::Name, "PUMP TRIP", {"name"}},
        {1, Col::Group, "3", {"groupMask"}},
        {1, Col::Enabled, "No", {"disabled"}},
        {1, Col::AlarmState, "Momentary", {"latched"}},
        {1, Col::DtmfTag, "12a*", {"dtmfTag"}},
        {3, Col::HighSetpoint, "80", {"binHighSetpoint", "binHighReset", "decHighSetpointScaled"}},
        {3, Col::LowSetpoint, "20.5", {"binLowSetpoint", "binLowReset", "decLowSetpointScaled"}},
        {3, Col::Hysteresis, "5%", {"binLowReset", "binHighReset"}},
        {3, Col::Units, "Kilo Watts per Hour", {"unitPrefix", "unitCode", "unitRate"}},
        {7, Col::Name, "HORN", {"name"}},
        {12, Col::Format, "XX.YYY", {"decimalCode"}},
        {12, Col::Units, "Cubic Meters", {"unitCode"}},
        {13, Col::Group, "8", {"groupMask"}},
        {14, Col::BinaryValues, "Signed", {"decimalCode"}},
        {15, Col::DtmfTag, "9", {"dtmfTag"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ColumnName(c.column)) + " of point " + std::to_string(c.point));
        // The rest of the export is unchanged, so any other field in the difference is a spurious
        // change.
        const SheetImport r = import(exportWith(c.point, c.column, c.value));
        ASSERT_EQ(r.refusals, std::vector<std::string>{});
        // changed holds zero-based indexes, so point n is index n - 1.
        EXPECT_EQ(r.changed, std::vector<std::size_t>{c.point - 1});
        EXPECT_EQ(changedFields(copies[c.point - 1], r.points[c.point - 1]), c.fields);
        // "1 point": StepName uses the singular for a count of one.
        EXPECT_EQ(r.StepName(), "Import from Spreadsheet: 1 point");
    }
}

// The same high setpoint given through the calibration dialog and through the sheet must give
// byte-identical records.
TEST_F(PointsSheetTest, ACalibrationCellGivesWhatTheDialogsGive) {
    // The high setpoint of the analog point typed into its calibration dialog.
    PointRecord expected = copies[2];
    {
        Workspace ws;
        ws.image = image;
        test::ScriptedPrompter prompter;
        test::MemoryFileStore files;
        AnalogDialogBehaviour dialog(RefOf(expected), ws, files, prompter, 2);
        // The order matters: open the calibration, type the value, close it with Ok, end the
        // calibration, then close the point dialog with Ok. Each Ok must report close for the
        // value to be kept.
        auto calib = dialog.Calibrate();
        calib->highSetpoint = "80";
        ASSERT_TRUE(calib->Ok().close);
        dialog.CalibrationEnded();
        ASSERT_TRUE(dialog.Ok().close);
    }
    // The sheet's "80" must give exactly the record the dialog produced.
    const SheetImport r = import(exportWith(3, Col::HighSetpoint, "80"));
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.points[2], expected);
    // The import returns new points and leaves copies alone, so the export still shows the old
    // +075.0.
    EXPECT_EQ(exportedRow(3)[static_cast<std::size_t>(Col::HighSetpoint)], "+075.0");
    // Adopting the imported points changes what the fixture exports.
    copies = r.points;
    EXPECT_EQ(exportedRow(3)[static_cast<std::size_t>(Col::HighSetpoint)], "+080.0");
    // 80.0 is count 204; the reset 10% of 255 counts below it is count 179, 70.1.
    EXPECT_EQ(exportedRow(3)[static_cast<std::size_t>(Col::HighReset)], "+070.1");
}

// Each refusal names the file, the row (the header is row 1), the point once the Point cell is
// read, the column, and the message.
TEST_F(PointsSheetTest, ARefusedRowNamesTheRowThePointTheColumnAndTheMessage) {
    struct Case {
        std::string csv;
        std::string refusal;
    };
    // Row 2 is the first data row, since row 1 is the header.
    const std::string p = "POINTS.csv: row 2 (point ";
    // Refusals of the Point cell have no "(point N)" part, because no point is known. A control
    // byte in a cell is quoted escaped, as "\\x01".
    const Case cases[] = {
        // The dialogs' own messages, on the field they would select.
        {"Point,Name\r\n1,ABCDEFGHIJKLMNOPQ\r\n",
         p + "1), Name: Name is too long - Maximum length is 16 characters."},
        {"Point,DTMF Tag\r\n1,12E\r\n",
         p + "1), DTMF Tag: The DTMF Tag contains an invalid digit."},
        {"Point,DTMF Tag\r\n1,12345678\r\n",
         p + "1), DTMF Tag: The DTMF Tag has too many digits - The maximum is 7 digits."},
        {"Point,High Setpoint\r\n3,150\r\n",
         p + "3), High Setpoint: High Setpoint is too large.  It must be less than +100.0"},
        {"Point,Low Setpoint\r\n3,abc\r\n",
         p + "3), Low Setpoint: The Low Setpoint is not a valid number."},
        {"Point,Low Setpoint\r\n3,90\r\n",
         p + "3), High Setpoint: High Setpoint cannot be less than the Low Setpoint."},
        {"Point,Decimal Minimum,Decimal Maximum\r\n3,50,50\r\n",
         p + "3), Binary Maximum: The Decimal Minimum and Decimal Maximum cannot be equal."},
        {"Point,Binary Maximum\r\n14,70000\r\n",
         p + "14), Binary Maximum: The Binary Maximum is too large.  The maximum value is 65,535."},
        // The row's own cells.
        {"Point,Group\r\n1,9\r\n", p + "1), Group: \"9\" is not one group from 1 to 8"},
        {"Point,Group\r\n1,1 3 5\r\n", p + "1), Group: \"1 3 5\" is not one group from 1 to 8"},
        {"Point,Group\r\n1,\x01\r\n", p + "1), Group: \"\\x01\" is not one group from 1 to 8"},
        {"Point,Enabled\r\n1,maybe\r\n", p + "1), Enabled: \"maybe\" is not Yes or No"},
        {"Point,Hysteresis\r\n3,3%\r\n",
         p + "3), Hysteresis: \"3%\" is not one of 1%, 2%, 4%, 5%, 8%, 10%, 12%, 15%, 20% and 25%"},
        {"Point,Units\r\n3,Parsecs\r\n",
         p + "3), Units: \"Parsecs\" is not units the Units dialog offers"},
        {"Point,Units\r\n3,Volts (Celsius)\r\n",
         p + "3), Units: \"Volts (Celsius)\" is not units the Units dialog offers"},
        {"Point,Type\r\n1,ANALOG\r\n", p + "1), Type: the card and port give DIGITAL, not ANALOG"},
        {"Point,Type\r\n1,PUMP\r\n", p + "1), Type: \"PUMP\" is not a type of the points window"},
        {"Point,Card,Port\r\n1,Slot 9,Input 1\r\n",
         p + "1), Card: \"Slot 9\" is not in the card list (CPU, Slot 1   Digital In, Slot 2   "
             "Analog In, Slot 3   RF In, Slot 4   Driver Out, Slot 5   Relay Out, Modbus "
             "Register, None)"},
        {"Point,Port\r\n1,Input 17\r\n",
         p + "1), Port: \"Input 17\" is not in the port list of Slot 1   Digital In"},
        {"Point,Port\r\n1,None\r\n",
         p + "1), Port: \"None\" keeps a point where it is; give None as its Card to make it "
             "unused"},
        {"Point,Card\r\n21,Slot 1\r\n",
         p + "21), Port: is empty, but a point given another card needs its port"},
        {"Point,Name\r\n21,NEW\r\n", p + "21), Name: not a setting of UNUSED points"},
        {"Point,Alarm State\r\n12,Latched\r\n",
         p + "12), Alarm State: not a setting of TOTALIZER points"},
        {"Point,Binary Values\r\n3,Signed\r\n",
         p + "3), Binary Values: not a setting of ANALOG points"},
        {"Point,Decimal Maximum\r\n9,30\r\n",
         p + "9), Decimal Maximum: cannot be changed for BATTERY points"},
        {"Point,Units\r\n9,Amps\r\n", p + "9), Units: cannot be changed for BATTERY points"},
        {"Point,Low Reset\r\n3,30\r\n",
         p + "3), Low Reset: follows from the setpoints and the Hysteresis; change those instead"},
        {"Point,ON Code\r\n7,1234\r\n",
         p + "7), ON Code: follows from the control code of the General settings and the point "
             "number; it cannot be changed here"},
        {"Point,Name\r\n1,\xE2\x84\xA6 PUMP\r\n",
         p + "1), Name: \"\xE2\x84\xA6 PUMP\" holds a character a point name cannot store"},
        {"Point,Name\r\n0,X\r\n", "POINTS.csv: row 2, Point: \"0\" is not a point from 1 to 240"},
        {"Point,Name\r\nabc,X\r\n",
         "POINTS.csv: row 2, Point: \"abc\" is not a point from 1 to 240"},
        {"Point,Name\r\n,X\r\n", "POINTS.csv: row 2, Point: is empty; each row names its point"},
        {"Point,Name\r\n1,X,Y\r\n",
         "POINTS.csv: row 2: has more cells than the first row has columns"},
    };
    // Each case is one bad row, so exactly one refusal is expected.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        const SheetImport r = import(c.csv);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.refusals, std::vector<std::string>{c.refusal});
        // A refused import returns the starting points unchanged and reports no changed point.
        EXPECT_EQ(r.points, copies);
        EXPECT_TRUE(r.changed.empty());
    }
}

// A hardware setting of the image can refuse a port selection. The dialog's own message is passed
// through after the row and column prefix.
TEST_F(PointsSheetTest, APortSelectionRefusalIsItsOwnMessage) {
    // Changes only the image's hardware, not the point records the import starts from.
    image.port(2, 1).set(port::portMode, hardware::sensor::Zetron400);
    const SheetImport r = import("Point,Card,Port\r\n21,Slot 3,Input 10\r\n");
    EXPECT_EQ(r.refusals,
              std::vector<std::string>{"POINTS.csv: row 2 (point 21), Port: This port is disabled "
                                       "in Hardware - should be 400W forward, 100W reverse."});
}

// The good rows 1 and 3 are not taken either: one refused row refuses the whole file.
TEST_F(PointsSheetTest, AFileIsTakenWholeOrNotAtAllWithEveryRefusedRowListed) {
    // Rows 3 and 5 (points 2 and 4) have names longer than 16 characters.
    const SheetImport some = import(
        "Point,Name\r\n1,GOOD\r\n2,A NAME FAR TOO LONG\r\n3,FINE\r\n4,ANOTHER NAME TOO LONG\r\n");
    EXPECT_FALSE(some.accepted);
    EXPECT_EQ(some.points, copies);
    EXPECT_EQ(some.refusals,
              (std::vector<std::string>{
                  "POINTS.csv: row 3 (point 2), Name: Name is too long - Maximum length is 16 "
                  "characters.",
                  "POINTS.csv: row 5 (point 4), Name: Name is too long - Maximum length is 16 "
                  "characters."}));

    // Sixty rows, each with group 0, which is outside 1 to 8, so every row is refused.
    std::string csv = "Point,Group\r\n";
    for (int n = 1; n <= 60; ++n) {
        csv += std::to_string(n) + ",0\r\n";
    }
    const SheetImport many = import(csv);
    // The listed refusals stop at kMaxListedRefusals, followed by one summary line. Index 49 being
    // row 51 and "10 more" out of 60 means 50 rows are listed.
    ASSERT_EQ(many.refusals.size(), kMaxListedRefusals + 1);
    EXPECT_EQ(many.refusals[49],
              "POINTS.csv: row 51 (point 50), Group: \"0\" is not one group from 1 to 8");
    EXPECT_EQ(many.refusals.back(), "POINTS.csv: and 10 more rows were refused");
}

// Errors that stop the whole file before any row is read give one refusal each.
TEST_F(PointsSheetTest, AFileRefusedAsAWholeSaysWhy) {
    struct Case {
        std::string csv;
        std::string refusal;
    };
    // Cases: empty text; no Point column; two columns whose names differ only in case, reported
    // under the first spelling; a quote left open, reported at the row where it starts.
    const Case cases[] = {
        {"", "POINTS.csv: holds no header row"},
        {"Name\r\nX\r\n",
         "POINTS.csv: row 1: there is no \"Point\" column; the first row must name the columns"},
        {"Point,Name,NAME\r\n", "POINTS.csv: row 1: the column \"Name\" is there twice"},
        {"Point\r\n\"1\r\n", "POINTS.csv: row 2: a quoted cell is not closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.csv);
        const SheetImport r = import(c.csv);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.refusals, std::vector<std::string>{c.refusal});
    }
    // Control bytes in the file name are also escaped in the message.
    const SheetImport named = ImportPointsSheet("", "bad\x1B[2Jname.csv", copies, image);
    EXPECT_EQ(named.refusals, std::vector<std::string>{"bad\\x1B[2Jname.csv: holds no header row"});
}

// An unknown column is skipped with a note, not refused. A blank line and a row of empty cells are
// not counted as rows.
TEST_F(PointsSheetTest, ColumnsItDoesNotReadAreLeftOutAndNamed) {
    const SheetImport r = import("Point,Cable,Name\r\n1,C-12,PUMP 1\r\n\r\n,,\r\n");
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(r.notes, std::vector<std::string>{"POINTS.csv: column 2 \"Cable\" is not one this "
                                                "program reads; it was left out"});
    EXPECT_EQ(changedFields(copies[0], r.points[0]), std::set<std::string>{"name"});
    // Only the "1,C-12,PUMP 1" row counts as a row.
    EXPECT_EQ(r.rows, 1u);
}

// Importing the test database's export into a database with the same hardware but freshly created
// points must rebuild every point byte for byte.
TEST_F(PointsSheetTest, AnIoListComesIntoANewDatabaseAsTheDialogsWouldHaveMadeIt) {
    // Same hardware, no points: the list of the database of these tests makes its points.
    ConfigImage fresh = image;
    ConfigImage blank;
    CreateData create(blank);
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const auto from = blank.point(i).bytes();
        std::copy(from.begin(), from.end(), fresh.point(i).bytes().begin());
    }
    // The import starts from fresh's own copies, so every used point of the sheet counts as
    // changed.
    const SheetImport r = ImportPointsSheet(ExportPointsSheet(copies, image, false), "IO.csv",
                                            CopyPoints(fresh), fresh);
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(r.changed.size(), std::size(test::kSheetPoints));
    // Every record, used or not, must equal the test database's, so no field may be left at the
    // blank database's values.
    for (std::size_t i = 0; i < kPointCount; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(changedFields(r.points[i], copies[i]), std::set<std::string>{});
    }
    // The test database has 20 points in use, which is also the size of test::kSheetPoints.
    EXPECT_EQ(r.StepName(), "Import from Spreadsheet: 20 points");
}

// An I/O list of 240 points for a unit with fifteen cards, as an engineer would type it:
// short card and port names, the words of the lists, setpoints in engineering units.
TEST(PointsSheetIoListTest, TwoHundredAndFortyPointsComeIntoANewDatabaseInOneStep) {
    namespace card = hardware::card;
    // A new image whose slots are set up below: slots 0 to 9 digital in, 10 to 12 analog in, 13
    // and 14 relay out. The rows address them as Slot 1 to Slot 15.
    ConfigImage image;
    CreateData create(image);
    for (std::size_t s = 0; s < 15; ++s) {
        const std::uint8_t c = s < 10   ? card::DigitalInput
                               : s < 13 ? card::AnalogInput
                                        : card::RelayOutput;
        image.setCardTypeOfSlot(s, c);
        // The ports of each slot are reset after its card type is set, so the ports match the
        // card.
        hardware::resetSlotPorts(image, s, c);
    }
    std::string csv =
        "Point,Name,Type,Card,Port,Group,Enabled,Alarm State,Decimal Minimum,"
        "Decimal Maximum,Low Setpoint,High Setpoint,Hysteresis,Units\r\n";
    // Incremented before each row is written, so rows are numbered 1 to 240.
    std::size_t point = 0;
    auto row = [&](const std::string& cells) {
        ++point;
        csv += std::to_string(point) + ",POINT " + std::to_string(point) + "," + cells + "\r\n";
    };
    // 10 slots of 16 inputs: digital points 1 to 160, in groups input % 8 + 1, which gives 2 to 8
    // and then 1 at inputs 8 and 16.
    for (int slot = 1; slot <= 10; ++slot) {
        for (int input = 1; input <= 16; ++input) {
            row("DIGITAL,Slot " + std::to_string(slot) + ",Input " + std::to_string(input) + "," +
                std::to_string(input % 8 + 1) + ",Yes,Latched,,,,,,");
        }
    }
    // 3 slots of 8 inputs: analog points 161 to 184, in engineering units 0 to 250.
    for (int slot = 11; slot <= 13; ++slot) {
        for (int input = 1; input <= 8; ++input) {
            row("ANALOG,Slot " + std::to_string(slot) + ",Input " + std::to_string(input) +
                ",2,Yes,Momentary,0,250,20.5,200,5%,Kilo Pounds per Hour");
        }
    }
    // 2 slots of 8 outputs: points 185 to 200.
    for (int slot = 14; slot <= 15; ++slot) {
        for (int output = 1; output <= 8; ++output) {
            row("STD. OUT,Slot " + std::to_string(slot) + ",Output " + std::to_string(output) +
                ",3,Yes,,,,,,,");
        }
    }
    // Points 201 to 240 (40 rows) are Modbus analog registers, disabled.
    while (point < 240) {
        row("ANALOG,Modbus Register,Analog,4,No,Momentary,-50,50,-10,10,2%,None");
    }
    const PointRecords copies = CopyPoints(image);
    const SheetImport r = ImportPointsSheet(csv, "IO.csv", copies, image);
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(r.changed.size(), 240u);
    EXPECT_EQ(r.StepName(), "Import from Spreadsheet: 240 points");
    // Index 160 is point 161, the first analog input (Slot 11, Input 1).
    const ConstRecordRef analog = RefOf(r.points[160]);
    EXPECT_EQ(analog.get(point::pointType), type::Analog);
    // A high setpoint of 200 is stored as 2000, which matches the one decimal place of "+200.0" in
    // the export.
    EXPECT_EQ(analog.get(point::decHighSetpointScaled), 2000);
    EXPECT_EQ(analog.get(point::unitPrefix), 5);
    // An ANALOG row on the Modbus Register card is stored with the Modbus analog type.
    EXPECT_EQ(RefOf(r.points[239]).get(point::pointType), type::ModbusAnalog);

    // Its export lists every point in words, and reads back as it is.
    const std::string exported = ExportPointsSheet(r.points, image, false);
    const auto records = ReadCsv(exported).table.records;
    ASSERT_EQ(records.size(), 241u);
    // Record 161 is point 161, because record 0 is the header.
    EXPECT_EQ(records[161][static_cast<std::size_t>(Col::Units)], "Kilo Pounds per Hour");
    EXPECT_EQ(records[161][static_cast<std::size_t>(Col::HighSetpoint)], "+200.0");
    // Importing the export against the points it came from finds no change.
    EXPECT_TRUE(ImportPointsSheet(exported, "IO.csv", r.points, image).changed.empty());

    // Three bad rows: all named, nothing taken.
    std::string bad = csv;
    // Each edit is found by "\r\n" followed by the point number, so it hits only that row. The
    // edits are a wrong type for point 5, a high setpoint of 300 above the maximum of 250 for
    // point 170, and group 9 for point 239.
    const std::pair<std::string, std::string> edits[] = {
        {"\r\n5,POINT 5,DIGITAL,", "\r\n5,POINT 5,ANALOG,"},
        {"\r\n170,POINT 170,ANALOG,Slot 12,Input 2,2,Yes,Momentary,0,250,20.5,200,",
         "\r\n170,POINT 170,ANALOG,Slot 12,Input 2,2,Yes,Momentary,0,250,20.5,300,"},
        {"\r\n239,POINT 239,ANALOG,Modbus Register,Analog,4,",
         "\r\n239,POINT 239,ANALOG,Modbus Register,Analog,9,"},
    };
    for (const auto& [from, to] : edits) {
        const auto at = bad.find(from);
        // Makes sure the text to replace exists; otherwise the test would check an unedited file.
        ASSERT_NE(at, std::string::npos) << from;
        bad.replace(at, from.size(), to);
    }
    const SheetImport refused = ImportPointsSheet(bad, "IO.csv", copies, image);
    EXPECT_FALSE(refused.accepted);
    // The row number is the point number plus one, because of the header row.
    EXPECT_EQ(refused.refusals,
              (std::vector<std::string>{
                  "IO.csv: row 6 (point 5), Type: the card and port give DIGITAL, not ANALOG",
                  "IO.csv: row 171 (point 170), High Setpoint: High Setpoint is too large.  It "
                  "must be less than +250.0",
                  "IO.csv: row 240 (point 239), Group: \"9\" is not one group from 1 to 8"}));
    EXPECT_EQ(refused.points, copies);
}

// Checks what a change of source or type keeps and what it resets to defaults.
TEST_F(PointsSheetTest, ANewSourceKeepsTheRowsSettingsAndAnotherKindTakesItsDefaults) {
    // Moved to input 6: name, group, state, tag and enabled come along.
    SheetImport r = import(exportWith(1, Col::Port, "Input 6"));
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(changedFields(copies[0], r.points[0]), std::set<std::string>{"port"});

    // An analog point moved to another analog input keeps its calibration.
    copies = import(exportWith(3, Col::HighSetpoint, "80")).points;
    r = import(exportWith(3, Col::Port, "Input 2"));
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(changedFields(copies[2], r.points[2]), std::set<std::string>{"port"});

    // Forward to reflected power: the reflected defaults of the sensor, as after the
    // dialog's change button; the forward point's setpoints do not come along.
    r = import(exportWith(5, Col::Type, "REFL. PWR"));
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    // The expected record is built as after the dialog's change of type: the type defaults, with
    // the old point's group and with the point enabled.
    PointRecord reflected = copies[4];
    applyTypeDefaults(RefOf(reflected), type::ReflectedPower, 0, image);
    RefOf(reflected).set(point::groupMask, RefOf(std::as_const(copies[4])).get(point::groupMask));
    RefOf(reflected).set(point::disabled, 0);
    EXPECT_EQ(r.points[4], reflected);

    // Celsius to Fahrenheit through the units.
    r = import(exportWith(10, Col::Units, "Degrees (Fahrenheit)"));
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(RefOf(std::as_const(r.points[9])).get(point::fahrenheit), 1);
    EXPECT_EQ(RefOf(std::as_const(r.points[9])).get(point::decHighSetpointScaled), 900);

    // None as the card takes the point off it.
    r = import(exportWith(1, Col::Card, "None"));
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(RefOf(std::as_const(r.points[0])).get(point::pointType), type::Unused);
    EXPECT_EQ(RefOf(std::as_const(r.points[0])).get(point::slot), 0);

    // A digital input made a Modbus coil.
    r = import("Point,Card,Port,Type\r\n20,Modbus Register,Digital,DIGITAL\r\n");
    ASSERT_EQ(r.refusals, std::vector<std::string>{});
    EXPECT_EQ(RefOf(std::as_const(r.points[19])).get(point::pointType), type::ModbusDigital);
    EXPECT_EQ(RefOf(std::as_const(r.points[19])).get(point::slot), kModbusSlot);
}

// Bytes that are not UTF-8 are stored as they are, not converted.
TEST_F(PointsSheetTest, ALatin1FileKeepsItsNameBytes) {
    const SheetImport r = import(
        "Point,Name\r\n1,CAF\xC9 \xB0"
        "C\r\n");
    ASSERT_TRUE(r.accepted);
    // Seven bytes padded with nine spaces to the 16 bytes of a name.
    EXPECT_EQ(RefOf(std::as_const(r.points[0])).get(point::name),
              "CAF\xC9 \xB0"
              "C         ");
    copies = r.points;
    // The export writes each high byte of the stored name as a two-byte UTF-8 sequence.
    EXPECT_EQ(exportedRow(1)[1],
              "CAF\xC3\x89 \xC2\xB0"
              "C");

    // The export as a spreadsheet gives it back after reading it as Western text: "É" as
    // "Ã‰", the byte order mark as "ï»¿".
    const SheetImport twice = import(
        "\xC3\xAF\xC2\xBB\xC2\xBFPoint,Name\r\n"
        "1,CAF\xC3\x83\xE2\x80\xB0 \xC3\x82\xC2\xB0"
        "C\r\n");
    // The import must undo this double encoding and arrive at the stored name unchanged.
    EXPECT_TRUE(twice.accepted);
    EXPECT_TRUE(twice.changed.empty());
}

// Every combination of prefix, unit and rate must survive being written as text and read back.
TEST_F(PointsSheetTest, EveryUnitsLineReadsBackAsItsCodes) {
    for (std::uint8_t p = 0; p < kPrefixLine.size(); ++p) {
        for (std::uint8_t u = 0; u < kUnitLine.size(); ++u) {
            for (std::uint8_t rate = 0; rate < kRateLine.size(); ++rate) {
                const UnitCodes codes{p, u, rate};
                // The first seven characters of UnitsLine are dropped; the rest is what the Units
                // cell holds.
                const std::string text = UnitsLine(codes).substr(7);
                SCOPED_TRACE(text);
                // CsvField quotes the text if it needs quoting; the row changes only point 3.
                const SheetImport r = import("Point,Units\r\n3," + CsvField(text) + "\r\n");
                ASSERT_TRUE(r.accepted);
                // The units read back must give the same prefix, unit and rate codes.
                EXPECT_EQ(UnitCodesOf(RefOf(std::as_const(r.points[2]))), codes);
            }
        }
    }
}

}  // namespace
}  // namespace vyl::points
