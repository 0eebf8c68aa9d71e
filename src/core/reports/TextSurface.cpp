/*
 * Turns drawn text into rows of characters on a grid of kCharWidth by kLineHeight cells, growing
 * rows as text lands further down or right; lines and text read the grid back with trailing spaces
 * removed, while rules are only recorded as their y values.
 */
#include "reports/TextSurface.h"

namespace vyl::reports {

void PlainTextPage::drawText(int x, int y, std::string_view text) {
    // Negative positions are dropped, because the cast to size_t would wrap them to huge rows.
    if (x < 0 || y < 0) {
        return;
    }
    // Positions round down to a cell: (12, 25) lands on row 2, column 2, and later text in the
    // same cells overwrites earlier text.
    const auto row = static_cast<std::size_t>(y / kLineHeight);
    const auto col = static_cast<std::size_t>(x / kCharWidth);
    if (rows_.size() <= row) {
        rows_.resize(row + 1);
    }
    std::string& r = rows_[row];
    if (r.size() < col + text.size()) {
        r.resize(col + text.size(), ' ');
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stored names may hold any byte; a control character would break the row apart.
        const auto c = static_cast<unsigned char>(text[i]);
        r[col + i] = (c < 0x20 || c == 0x7F) ? '?' : text[i];
    }
}

std::vector<std::string> PlainTextPage::lines() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (const auto& r : rows_) {
        // A row of only spaces, or one never written, comes back as an empty string.
        const auto end = r.find_last_not_of(' ');
        out.push_back(end == std::string::npos ? std::string() : r.substr(0, end + 1));
    }
    return out;
}

std::string PlainTextPage::text() const {
    std::string s;
    for (const auto& l : lines()) {
        s += l;
        s += '\n';
    }
    return s;
}

}  // namespace vyl::reports
