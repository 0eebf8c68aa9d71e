// Any bytes as a spreadsheet of points, read and applied to a database with a point of every
// kind. The reader keeps within its limits and what it read writes back to the same rows; an
// import is taken whole or refused whole with its reasons; points no row changed keep every
// byte; and the export of what was taken imports again without a change.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "SheetDatabase.h"
#include "points/Csv.h"
#include "points/PointsSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    using namespace vyl::points;
    static const ConfigImage image = test::SheetDatabase();
    static const PointRecords copies = CopyPoints(image);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const CsvLimits limits;
    const CsvRead read = ReadCsv(text, limits);
    if (!read.error.empty()) {
        fuzz::require(read.table.records.empty());
    } else {
        const auto& records = read.table.records;
        fuzz::require(records.size() <= limits.maxRecords);
        // After a mark of its own, so that a first cell that starts with one keeps it.
        std::string again(kUtf8Bom);
        for (const auto& record : records) {
            fuzz::require(!record.empty() && record.size() <= limits.maxFields);
            for (const auto& cell : record) {
                fuzz::require(cell.size() <= limits.maxFieldBytes && IsUtf8(cell));
            }
            again += CsvRecord(record);
        }
        CsvLimits roomy = limits;
        roomy.maxBytes = again.size();
        const CsvRead back = ReadCsv(again, roomy);
        fuzz::require(back.error.empty() && back.table.records == records);
    }

    const SheetImport result = ImportPointsSheet(text, "fuzz.csv", copies, image);
    fuzz::require(result.accepted == result.refusals.empty());
    fuzz::require(result.refusals.size() <= kMaxListedRefusals + 1);
    for (const auto& line : result.refusals) {
        fuzz::require(line.rfind("fuzz.csv: ", 0) == 0);
    }
    if (!result.accepted) {
        fuzz::require(result.points == copies && result.changed.empty());
        return 0;
    }
    fuzz::require(std::is_sorted(result.changed.begin(), result.changed.end()));
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const bool changed = std::binary_search(result.changed.begin(), result.changed.end(), i);
        fuzz::require(changed == (result.points[i] != copies[i]));
    }
    if (!result.changed.empty()) {
        const SheetImport again = ImportPointsSheet(ExportPointsSheet(result.points, image, false),
                                                    "again.csv", result.points, image);
        fuzz::require(again.accepted && again.changed.empty());
    }
    return 0;
}
