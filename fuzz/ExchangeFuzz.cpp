// One record at a time, since a whole export is over 200 KB of JSON: the first byte picks the
// kind of record (and a directory's letter), the rest are its bytes, cut or zero-filled to its
// size. Exporting the record and importing the export gives back the same bytes; and the same
// bytes read as JSON, as a record or as a whole document, are refused or accepted without a
// crash.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "compare/Exchange.h"

namespace {

using vyl::BlockId;

constexpr BlockId kExchanged[] = {BlockId::General, BlockId::Group, BlockId::Directory,
                                  BlockId::Point, BlockId::Hardware};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    if (size == 0) {
        return 0;
    }
    constexpr std::size_t kKinds = std::size(kExchanged);
    const BlockId block = kExchanged[data[0] % kKinds];
    const std::size_t index = data[0] / kKinds;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);

    std::vector<std::uint8_t> record(blockInfo(block).recordSize, 0);
    std::copy_n(rest.begin(), std::min(rest.size(), record.size()), record.begin());
    const auto back =
        exchange::ImportRecordJson(block, exchange::ExportRecordJson(block, index, rest));
    fuzz::require(back.bytes && *back.bytes == record);

    const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
    const auto asRecord = exchange::ImportRecordJson(block, text);
    fuzz::require(asRecord.bytes.has_value() != !asRecord.error.empty());
    fuzz::require(!asRecord.bytes || asRecord.bytes->size() == record.size());
    const auto asDocument = exchange::ImportJson(text);
    fuzz::require(asDocument.image.has_value() != !asDocument.error.empty());
    return 0;
}
