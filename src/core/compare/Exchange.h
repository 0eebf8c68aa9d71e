// A whole configuration as JSON: every field by name in the editors' words, and every byte
// that no field names (or that its words could not give back exactly) as hex, so that
// importing an export gives back the same image byte for byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"

namespace vyl::exchange {

inline constexpr std::string_view kFormat = "vyl-configuration";
inline constexpr int kVersion = 1;

std::string ExportJson(const ConfigImage& image);

struct ImportResult {
    std::optional<ConfigImage> image;
    // When refused: "groups[1].ackCode: " + the editor's message, or what is wrong with the
    // document.
    std::string error;
};

ImportResult ImportJson(std::string_view text);

}  // namespace vyl::exchange
