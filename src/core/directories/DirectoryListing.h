// The directory window's listing: the heading and one row per line slot up to the end line.
// The window draws it; vylctl prints it.
#pragma once

#include <string>
#include <vector>

#include "directories/Directory.h"

namespace vyl {

struct ListingSegment {
    std::string text;
    // Labels and arguments are drawn in two colours.
    bool isLabel;
};

struct ListingRow {
    // " " + (a second " " below 10) + the line number + "  ".
    std::string number;
    std::vector<ListingSegment> segments;

    std::string text() const;
};

std::string ListingHeading(const DecodedDirectory& dir);
ListingRow ListingRowOf(const DecodedDirectory& dir, std::size_t line);
// Up to and including the end line, which shows only its number; all 20 for a full directory.
std::vector<ListingRow> ListingRows(const DecodedDirectory& dir);
// The heading and the rows as plain text, without trailing spaces, one per line.
std::string ListingText(const DecodedDirectory& dir);

}  // namespace vyl
