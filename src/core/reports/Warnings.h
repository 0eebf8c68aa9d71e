// The warnings report: configuration mistakes the editors allow but that stop the unit from
// reporting alarms as the user expects. It only reads the image.
#pragma once

#include <string>
#include <vector>

#include "database/ConfigImage.h"
#include "reports/ReportPage.h"

namespace vyl::reports {

inline constexpr std::string_view kWarningsTitle = "Warnings - Page ";

// Draws page `page` (0-based) of the report.
PageResult GenerateWarnings(const ConfigImage& image, TextSurface& surface, int page);

// Every warning line in order, without pages, separators or headers.
std::vector<std::string> WarningLines(const ConfigImage& image);

// The group (0-7) an enabled point counts for: the highest bit set in its mask. A mask of 0
// counts as group 1, as the point dialogs read it.
std::size_t GroupUsedByMask(std::uint8_t mask);

}  // namespace vyl::reports
