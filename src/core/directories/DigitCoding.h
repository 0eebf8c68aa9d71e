// Dial and DTMF keys as the unit stores them: 0x30 plus the key's 4-bit DTMF tone code.
// Used by directory arguments, access, control, shift-change, acknowledge and interrogate
// codes and point DTMF tags.
#pragma once

#include <string>
#include <string_view>

namespace vyl {

// "0" -> ':', "*" -> ';', "#" -> '<', A-C (either case) -> '=' '>' '?', D -> '0'; 1 to 9
// and every other character unchanged.
char EncodeDigit(char c);
// The reverse; lower-case letters therefore come back as capitals. A stored lower-case a-d
// (never written by this program) reads as its capital too, so that decoding what was
// encoded gives the same text again.
char DecodeDigit(char c);
std::string EncodeDigits(std::string_view text);
std::string DecodeDigits(std::string_view stored);

// Whether every character is a key a code may hold: 0-9, "*", "#", "!", A-D or a-d.
bool IsDialKeyText(std::string_view text);

// TAP pager codes are stored with bit 7 of every character set.
char EncodeTapChar(char c);
char DecodeTapChar(char c);
std::string EncodeTap(std::string_view text);
std::string DecodeTap(std::string_view stored);

}  // namespace vyl
