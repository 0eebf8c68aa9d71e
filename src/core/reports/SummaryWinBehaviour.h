// The summary window without its window: which report and page is shown, the Next Page and
// Last Page rules, and the pages a print job walks.
#pragma once

#include <vector>

#include "database/ConfigImage.h"
#include "reports/ReportPage.h"

namespace vyl::reports {

enum class Report { General = 1, Groups, Points, Directories, Hardware, Warnings };

// Mode 0 walks the five summaries as sections; the others show one report.
enum class SummaryMode { All = 0, General, Groups, Points, Directories, Hardware, Warnings };

PageResult GenerateReport(Report report, const ConfigImage& image, TextSurface& surface, int page,
                          const ReportOptions& options = {});
int ReportPageCount(Report report, const ConfigImage& image);

struct PrintPage {
    Report report;
    int page;
    friend bool operator==(const PrintPage&, const PrintPage&) = default;
};
// Every page of the mode's reports in order (in mode All, every section from the first).
std::vector<PrintPage> PrintPlan(SummaryMode mode, const ConfigImage& image);

class SummaryWinBehaviour {
  public:
    explicit SummaryWinBehaviour(const ConfigImage& image) : image_(image) {}

    // The menu's report commands.
    void Select(SummaryMode mode);
    void NextPage();
    void LastPage();

    // Paints the shown page; what the generator finds about further pages is kept.
    void Draw(TextSurface& surface);

    // How the pages are shown and printed (codes masked or not).
    const ReportOptions& options() const { return options_; }
    void SetMaskCodes(bool mask) { options_.maskCodes = mask; }

    SummaryMode mode() const { return mode_; }
    Report report() const;
    // In mode All, 1 to 5 for General to Hardware.
    int section() const { return section_; }
    int currentPage() const { return page_; }
    int lastPage() const { return last_; }
    bool nextPageEnabled() const;
    bool lastPageEnabled() const;
    int pointsLastPage() const { return pointsLast_; }
    int directoriesLastPage() const { return directoriesLast_; }

  private:
    void enterSection(int section, bool atEnd);
    // Lays the shown report out without drawing it, as a paint would.
    void Refresh();

    const ConfigImage& image_;
    ReportOptions options_;
    SummaryMode mode_ = SummaryMode::General;
    int section_ = 1;
    int page_ = 0;
    int last_ = 0;
    int pointsLast_ = 0;
    int directoriesLast_ = 0;
};

}  // namespace vyl::reports
