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

char DecodeDigit(char c) {
    switch (c) {
        case '0':
            return 'D';
        case ':':
            return '0';
        case ';':
            return '*';
        case '<':
            return '#';
        case '=':
            return 'A';
        case '>':
            return 'B';
        case '?':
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

bool IsDialKeyText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '*' || c == '#' || c == '!' ||
               (c >= 'A' && c <= 'D') || (c >= 'a' && c <= 'd');
    });
}

}  // namespace vyl
