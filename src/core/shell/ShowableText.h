// Text from outside the program (file names, JSON keys, device names, file contents) as it
// may be quoted in a message: a control character could otherwise move the cursor, recolour
// a terminal or run its escape sequences.
#pragma once

#include <string>
#include <string_view>

namespace vyl {

// Control characters as \xHH: C0 but newline and tab, DEL, and C1 (as UTF-8, or a lone byte
// 0x80-0x9F outside a UTF-8 sequence). Everything else, UTF-8 included, is kept.
std::string ShowableText(std::string_view text);

}  // namespace vyl
