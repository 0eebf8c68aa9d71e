/*
 * Small readers for field text the settings editors use: a capped leading number, a digits-only
 * test, trailing-space trimming and a clamp to one byte.
 */
#include "settings/FieldText.h"

#include <algorithm>

namespace vyl {

std::uint32_t LeadingNumber(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text) {
        // Reading stops at the first non-digit: "12ab" gives 12 and "" gives 0.
        if (c < '0' || c > '9') {
            break;
        }
        // Tested before multiplying: nine digits are always read, and a tenth returns the cap.
        if (value >= kFieldNumberCap / 10) {
            return kFieldNumberCap;
        }
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

bool IsDecimalText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string TrimTrailingSpaces(std::string_view text) {
    auto end = text.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{}
                                                     : text.substr(0, end + 1));
}

std::uint8_t ClampToByte(std::uint32_t value) {
    // For example, 300 is stored as 255.
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255));
}

}  // namespace vyl
