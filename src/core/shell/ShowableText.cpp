#include "shell/ShowableText.h"

#include <cstdio>

namespace vyl {

namespace {

void escape(std::string& out, unsigned char c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
}

// How many continuation bytes a UTF-8 lead byte takes; 0 for any other byte.
int continuations(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) {
        return 1;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        return 2;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        return 3;
    }
    return 0;
}

}  // namespace

std::string ShowableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // U+0080 to U+009F are C1 controls as much as their single-byte forms.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            escape(out, c);
            escape(out, static_cast<unsigned char>(text[++i]));
            continue;
        }
        if (const int n = continuations(c); n > 0) {
            // A whole sequence is kept as it is; a broken one is taken byte by byte.
            std::size_t end = i + 1;
            while (end < text.size() && end <= i + static_cast<std::size_t>(n) &&
                   (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
                ++end;
            }
            if (end == i + 1 + static_cast<std::size_t>(n)) {
                out.append(text.substr(i, end - i));
                i = end - 1;
                continue;
            }
        }
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
            escape(out, c);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace vyl
