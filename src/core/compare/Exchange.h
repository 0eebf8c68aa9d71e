// A whole configuration as JSON: every field by name in the editors' words, and every byte
// that no field names (or that its words could not give back exactly) as hex, so that
// importing an export gives back the same image byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"

namespace vyl::exchange {

inline constexpr std::string_view kFormat = "vyl-configuration";
inline constexpr int kVersion = 1;
// An export is about 250 KB; a larger text is refused before it is read.
inline constexpr std::size_t kMaxImportBytes = 4u << 20;
inline constexpr std::string_view kTooLarge =
    "larger than 4 MB, which no configuration is (an export is about 250 KB)";

std::string ExportJson(const ConfigImage& image);

// The same values one to a line, each line whole in itself: the record's place as the
// differences name it, the keys (and positions, from 1) down to the value, and the value as
// JSON ("Point 17: name \"TANK LEVEL\"", "General: shifts 3 start \"08:00\""). As exact as
// the export: images that differ in any byte give different lines.
std::string ExportLines(const ConfigImage& image);

struct ImportResult {
    std::optional<ConfigImage> image;
    // When refused: "groups[1].ackCode: " + the editor's message, or what is wrong with the
    // document (a key given twice, nesting too deep), its control characters escaped.
    std::string error;
};

ImportResult ImportJson(std::string_view text);

// One record alone, as the document holds it: the general settings, a group, a directory
// (index picks its letter), a point or a port (BlockId::Hardware). Bytes of another length
// are cut or zero-filled to the record's size.
std::string ExportRecordJson(BlockId block, std::size_t index, std::span<const std::uint8_t> bytes);

struct RecordImportResult {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string error;  // as ImportJson words it, the path starting at the record
};

RecordImportResult ImportRecordJson(BlockId block, std::string_view text);

}  // namespace vyl::exchange
