// How the settings editors read what was typed into a field: numbers by their leading decimal
// digits, names without their padding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vyl {

// Larger values all read as this, so that a long run of digits cannot overflow; every range
// the editors check lies far below it.
inline constexpr std::uint32_t kFieldNumberCap = 1'000'000'000;

// The value of the leading decimal digits; 0 when the text does not start with a digit.
std::uint32_t LeadingNumber(std::string_view text);
// Whether every character is 0-9 (true for an empty text).
bool IsDecimalText(std::string_view text);
std::string TrimTrailingSpaces(std::string_view text);
// A one-byte field's value as the editors store it: held at 255 rather than wrapped.
std::uint8_t ClampToByte(std::uint32_t value);

}  // namespace vyl
