/*
 * Builds the directory window's listing from a decoded directory. The heading carries the
 * percentage used, and each row carries a right-aligned line number followed by label and argument
 * segments taken from DisplayOf. ListingText joins the heading and the rows for printing, trimming
 * each row's trailing spaces.
 */
#include "directories/DirectoryListing.h"

#include <algorithm>

namespace vyl {

std::string ListingRow::text() const {
    std::string t = number;
    for (const auto& s : segments) {
        t += s.text;
    }
    return t;
}

std::string ListingHeading(const DecodedDirectory& dir) {
    return " SEQUENCE            DESCRIPTION OF OPERATION           % USED = " +
           std::to_string(DirectoryUsedPercent(dir));
}

ListingRow ListingRowOf(const DecodedDirectory& dir, std::size_t line) {
    ListingRow row;
    const std::size_t n = line + 1;
    row.number = std::string(n < 10 ? "  " : " ") + std::to_string(n) + "  ";
    if (line >= kDirectoryLines) {
        return row;
    }
    const auto& l = dir.lines[line];
    for (std::size_t s = 0; s < l.size(); ++s) {
        CommandDisplay d = DisplayOf(l.commands[s]);
        // Empty labels and arguments are skipped, so a FiveToneU command adds only its "U…"
        // argument segment.
        if (!d.label.empty()) {
            row.segments.push_back({std::string(d.label), true});
        }
        if (!d.argument.empty()) {
            row.segments.push_back({std::move(d.argument), false});
        }
    }
    return row;
}

std::vector<ListingRow> ListingRows(const DecodedDirectory& dir) {
    std::vector<ListingRow> rows;
    // One row past the last line shows the end line with only its number. For example, 3 lines
    // give 4 rows, and a full directory stays at 20.
    const std::size_t shown = std::min(dir.lineCount() + 1, kDirectoryLines);
    for (std::size_t l = 0; l < shown; ++l) {
        rows.push_back(ListingRowOf(dir, l));
    }
    return rows;
}

std::string ListingText(const DecodedDirectory& dir) {
    std::string out = ListingHeading(dir) + "\n";
    for (const auto& row : ListingRows(dir)) {
        std::string t = row.text();
        // Every row starts with digits, so find_last_not_of always finds a character and only
        // trailing spaces are removed.
        t.erase(t.find_last_not_of(' ') + 1);
        out += t + "\n";
    }
    return out;
}

}  // namespace vyl
