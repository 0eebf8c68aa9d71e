// Any bytes through the comma-separated reader alone, fast enough for long runs. The first
// byte picks the limits, so that each bound (bytes, records, fields, cell length) is reached
// by small inputs too. What was read stays within the limits, is UTF-8, and writes back to
// text that reads as the same records; a refused text yields no records.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "points/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    using namespace vyl::points;
    if (size == 0) {
        return 0;
    }
    static const std::array<CsvLimits, 4> kLimits = {{
        {},
        {64, 4, 3, 8},
        {4096, 16, 64, 256},
        {1 << 20, 1000, 2, 1},
    }};
    const CsvLimits& limits = kLimits[data[0] % kLimits.size()];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const CsvRead read = ReadCsv(text, limits);
    if (!read.error.empty()) {
        fuzz::require(read.table.records.empty());
        fuzz::require(IsUtf8(read.error));
        return 0;
    }
    fuzz::require(text.size() <= limits.maxBytes);
    const auto& records = read.table.records;
    fuzz::require(records.size() <= limits.maxRecords);
    fuzz::require(read.table.separator == ',' || read.table.separator == ';' ||
                  read.table.separator == '\t');
    // After a mark of its own, so that a first cell that starts with one keeps it.
    std::string again(kUtf8Bom);
    for (const auto& record : records) {
        fuzz::require(!record.empty() && record.size() <= limits.maxFields);
        for (const auto& cell : record) {
            fuzz::require(cell.size() <= limits.maxFieldBytes && IsUtf8(cell));
            std::string latin1;
            if (Utf8ToLatin1(cell, latin1)) {
                fuzz::require(Latin1ToUtf8(latin1) == cell);
            }
            fuzz::require(IsUtf8(Printable(cell)));
        }
        again += CsvRecord(record);
    }
    CsvLimits roomy = limits;
    roomy.maxBytes = again.size();
    const CsvRead back = ReadCsv(again, roomy);
    fuzz::require(back.error.empty() && back.table.records == records);
    return 0;
}
