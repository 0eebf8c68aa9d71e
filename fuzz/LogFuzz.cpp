// Any bytes read as the operation log: every entry found writes back to a line that reads
// as the same entry, and the table takes whatever the entries hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comms/OperationLog.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl::comms;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = ParseLog(text);
    for (const auto& e : entries) {
        const std::string line = LogLine(e.record, e.time);
        const auto again = ParseLog(line);
        require(again.size() == 1);
        require(LogLine(again[0].record, again[0].time) == line);
    }
    const auto lines = LogTable(EntriesSince(entries, "2026-01-01"));
    require(!lines.empty());
    for (const auto& l : lines) {
        require(l.find('\n') == std::string::npos);
    }
    return 0;
}
