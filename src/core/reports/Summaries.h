// The summaries of the configuration, each drawn page by page on the report page.
#pragma once

#include <string>

#include "database/ConfigImage.h"
#include "reports/ReportPage.h"

namespace vyl::reports {

PageResult GenerateGeneralSummary(const ConfigImage& image, TextSurface& surface, int page,
                                  const ReportOptions& options = {});
PageResult GenerateGroupSummary(const ConfigImage& image, TextSurface& surface, int page);
PageResult GeneratePointsSummary(const ConfigImage& image, TextSurface& surface, int page,
                                 const ReportOptions& options = {});
PageResult GenerateDirectorySummary(const ConfigImage& image, TextSurface& surface, int page);
PageResult GenerateHardwareSummary(const ConfigImage& image, TextSurface& surface, int page);

// Pieces the summaries print, exposed for their tests.
std::string ShiftLine(const ConfigImage& image, std::size_t shift);
std::string SlaveFormatLine(std::uint8_t format);
// The printed form of one stored directory line (without its "&").
std::string DirectorySummaryLine(std::size_t directoryIndex, std::size_t line,
                                 const ConfigImage& image);

}  // namespace vyl::reports
