/*
 * Turns a file's bytes into text for comparison. A buffer of exactly one image's size, with
 * nothing after it, is copied into a ConfigImage and written out through exchange::ExportLines
 * under a size heading. Any other buffer gets a size line and a hex dump built by hexLines.
 * grouped puts thousands separators into every byte count shown.
 */
#include "compare/TextForm.h"

#include <algorithm>

#include "compare/Exchange.h"
#include "database/ConfigImage.h"

namespace vyl::compare {

namespace {

constexpr std::size_t kBytesPerLine = 16;

std::string grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right, so each insert leaves the earlier positions unmoved: "1048576"
    // gets one at 4, then one at 1, giving "1,048,576".
    for (std::size_t i = digits.size(); i > 3; i -= 3) {
        digits.insert(i - 3, ",");
    }
    return digits;
}

// "000010  41 42 ...  |AB..|": offset, bytes, and the printable ones as characters.
std::string hexLines(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); at += kBytesPerLine) {
        const auto line = bytes.subspan(at, std::min(kBytesPerLine, bytes.size() - at));
        std::string offset(8, '0');
        // The offset is eight hex digits filled from the last one leftward, so at 16 it reads
        // "00000010".
        for (std::size_t i = 0, v = at; i < offset.size(); ++i, v >>= 4) {
            offset[offset.size() - 1 - i] = digits[v & 15];
        }
        out += offset + " ";
        std::string chars;
        for (std::size_t i = 0; i < kBytesPerLine; ++i) {
            if (i < line.size()) {
                out += ' ';
                out += digits[line[i] >> 4];
                out += digits[line[i] & 15];
                chars += line[i] >= 0x20 && line[i] < 0x7F ? static_cast<char>(line[i]) : '.';
            } else {
                // A short last line is padded with three spaces per missing byte, so its character
                // column lines up with the full lines above it.
                out += "   ";
            }
        }
        out += "  |" + chars + "|\n";
    }
    return out;
}

}  // namespace

std::string TextForm(std::span<const std::uint8_t> bytes, bool more) {
    // A buffer of image size that goes on is not decoded; it falls through to the hex form.
    if (!more && bytes.size() == ConfigImage::kSize) {
        ConfigImage image;
        std::copy(bytes.begin(), bytes.end(), image.fileBytes().begin());
        return "VYL data file, " + grouped(ConfigImage::kSize) + " bytes\n" +
               exchange::ExportLines(image);
    }
    // A buffer of 2,000,000 bytes shows only its first 1,048,576, and the size line says "more
    // than 1,048,576".
    const auto shown = bytes.first(std::min(bytes.size(), kMaxTextFormBytes));
    std::string out = "Not a VYL data file: " +
                      (more || shown.size() < bytes.size() ? "more than " + grouped(shown.size())
                                                           : grouped(bytes.size())) +
                      " bytes, where a data file holds " + grouped(ConfigImage::kSize) + "\n";
    out += hexLines(shown);
    if (more || shown.size() < bytes.size()) {
        out += "(only the first " + grouped(shown.size()) + " bytes are shown)\n";
    }
    return out;
}

}  // namespace vyl::compare
