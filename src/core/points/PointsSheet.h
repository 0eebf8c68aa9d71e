// The points as a spreadsheet (an I/O list): one row per point with its settings in the words
// the points window and the point dialogs use, written as CSV and read back.
//
// Reading applies each row as the user would: the card and port through CARD SELECTION and
// PORT SELECTION, then the point's dialog with its fields filled from the row (the
// calibration dialog first, when a calibration cell changed) and its OK pressed. So a row is
// refused exactly where a dialog would refuse it, with the dialog's message; before that, the
// row's own cells are checked (a cell the dialogs have no place for, a type the card and port
// cannot give, a group outside 1 to 8). An empty cell keeps what the point holds, and a row
// whose cells all show what the point shows changes nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"
#include "points/Csv.h"
#include "points/PointsListing.h"

namespace vyl::points {

enum class SheetColumn : std::size_t {
    Point,
    Name,
    DtmfTag,
    Type,
    Card,
    Port,
    Group,
    Enabled,
    AlarmState,
    Format,
    Units,
    BinaryValues,
    BinaryMinimum,
    BinaryMaximum,
    DecimalMinimum,
    DecimalMaximum,
    LowSetpoint,
    HighSetpoint,
    Hysteresis,
    LowReset,
    HighReset,
    Register,
    OnCode,
    OffCode,
    Details,
};
inline constexpr std::size_t kSheetColumnCount = static_cast<std::size_t>(SheetColumn::Details) + 1;

// The header of each column, in column order.
inline constexpr std::array<std::string_view, kSheetColumnCount> kSheetColumnNames = {
    "Point",          "Name",           "DTMF Tag",        "Type",
    "Card",           "Port",           "Group",           "Enabled",
    "Alarm State",    "Format",         "Units",           "Binary Values",
    "Binary Minimum", "Binary Maximum", "Decimal Minimum", "Decimal Maximum",
    "Low Setpoint",   "High Setpoint",  "Hysteresis",      "Low Reset",
    "High Reset",     "Register",       "ON Code",         "OFF Code",
    "Details"};

constexpr std::string_view ColumnName(SheetColumn c) {
    return kSheetColumnNames[static_cast<std::size_t>(c)];
}

// One point's cells in UTF-8, each as the windows show it; empty for what the point's
// dialog does not show.
using SheetRow = std::array<std::string, kSheetColumnCount>;

// The row of a point prepared as the points window prepares it (PreparePointForListing),
// listed as listedType; pointIndex is 0-239.
SheetRow ShownRow(ConstRecordRef prepared, std::uint8_t listedType, std::size_t pointIndex,
                  const ConfigImage& image);

// The points window's copies as a CSV file: UTF-8 with a byte order mark (so that spreadsheets
// take it as UTF-8), a header row, and one row per point in use, or per point with all.
// Copies are prepared first, as the window lists them. A text cell that a spreadsheet would
// take for a formula (it starts with =, +, -, @ and is no number) is written after a "'".
std::string ExportPointsSheet(const PointRecords& copies, const ConfigImage& image, bool all);

// At most this many refused rows are listed.
inline constexpr std::size_t kMaxListedRefusals = 50;
inline constexpr std::string_view kImportStepName = "Import from Spreadsheet";

struct SheetImport {
    // True when every row was accepted; points then holds the result.
    bool accepted = false;
    // "POINTS.csv: row 12 (point 7), High Setpoint: " + the dialog's message, one per refused
    // row (the first refusal of each), at most kMaxListedRefusals, then a line with how many
    // more were refused. A file refused as a whole has one line.
    std::vector<std::string> refusals;
    // Columns whose header this program does not read (they were left alone).
    std::vector<std::string> notes;
    // The copies given, with the rows that change a point applied.
    PointRecords points{};
    // The points the rows changed, in point order.
    std::vector<std::size_t> changed;
    // The rows that named a point.
    std::size_t rows = 0;

    // "Import from Spreadsheet: 240 points", the name of the change.
    std::string StepName() const;
};

// Applies the CSV text to the copies (the points window's working copies, or a data file's
// records): all rows or none. image supplies the hardware set-up and the general settings;
// fileName is used in the messages.
SheetImport ImportPointsSheet(std::string_view csv, std::string_view fileName,
                              const PointRecords& copies, const ConfigImage& image);

// Puts the points an accepted import changed into the image, names padded with spaces as the
// points window's Exit and Save writes them; the other records keep every byte.
void StoreImportedPoints(const SheetImport& imported, ConfigImage& image);

// The file-size limit of the reader, for callers that read the file themselves.
inline constexpr std::size_t kMaxSheetBytes = CsvLimits{}.maxBytes;

}  // namespace vyl::points
