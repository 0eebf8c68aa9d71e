/*
 * Converts between typed key text and the unit's stored form one character at a time. Dial keys go
 * through a fixed substitution and its inverse, and TAP text has its top bit set or cleared. The
 * string functions copy their input and transform each character, so a text's length never
 * changes.
 */
#include "directories/DigitCoding.h"

#include <algorithm>

namespace vyl {

char EncodeDigit(char c) {
    switch (c) {
        case '0':
            return ':';
        case '*':
            return ';';
        case '#':
            return '<';
        case 'A':
        case 'a':
            return '=';
        case 'B':
        case 'b':
            return '>';
        case 'C':
        case 'c':
            return '?';
        case 'D':
        case 'd':
            return '0';
        default:
            return c;
    }
}

// Both ':' and '0' are inputs here because a stored '0' means D. Example: "0*A" encodes to ":;="
// and decodes back to "0*A", and "d" encodes to '0' and decodes to 'D'.
char DecodeDigit(char c) {
    switch (c) {
        case '0':
        case 'd':
            return 'D';
        case ':':
            return '0';
        case ';':
            return '*';
        case '<':
            return '#';
        case '=':
        case 'a':
            return 'A';
        case '>':
        case 'b':
            return 'B';
        case '?':
        case 'c':
            return 'C';
        default:
            return c;
    }
}

std::string EncodeDigits(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), EncodeDigit);
    return s;
}

std::string DecodeDigits(std::string_view stored) {
    std::string s(stored);
    std::transform(s.begin(), s.end(), s.begin(), DecodeDigit);
    return s;
}

// Checks only which keys appear, not how many. An empty text passes, since all_of is true over no
// characters. '!' is accepted here, and EncodeDigit leaves it unchanged.
bool IsDialKeyText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '!' ||
               (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
    });
}

// Example: 'A' (0x41) is stored as 0xC1, and DecodeTapChar masks it back to 0x41.
char EncodeTapChar(char c) {
    return static_cast<char>(static_cast<unsigned char>(c) | 0x80u);
}

char DecodeTapChar(char c) {
    return static_cast<char>(static_cast<unsigned char>(c) & 0x7Fu);
}

std::string EncodeTap(std::string_view text) {
    std::string s(text);
    std::transform(s.begin(), s.end(), s.begin(), EncodeTapChar);
    return s;
}

std::string DecodeTap(std::string_view stored) {
    std::string s(stored);
    std::transform(s.begin(), s.end(), s.begin(), DecodeTapChar);
    return s;
}

}  // namespace vyl
