/*
 * Selects and pages through the summary reports for the window and for printing. GenerateReport
 * dispatches a report kind to its generator, and page counts come from running that generator
 * through CountPages. SummaryWinBehaviour keeps mode_, section_ (1 to 5 in All mode), page_ and
 * last_, the highest page known so far. NextPage and LastPage step through pages and, in All mode,
 * cross into the neighbouring section. Refresh draws onto a NullSurface only to update page_ and
 * last_ from the generator's result.
 */
#include "reports/SummaryWinBehaviour.h"

#include <algorithm>

#include "reports/Summaries.h"
#include "reports/Warnings.h"

namespace vyl::reports {

PageResult GenerateReport(Report report, const ConfigImage& image, TextSurface& surface, int page,
                          const ReportOptions& options) {
    switch (report) {
        case Report::General:
            return GenerateGeneralSummary(image, surface, page, options);
        case Report::Groups:
            return GenerateGroupSummary(image, surface, page);
        case Report::Points:
            return GeneratePointsSummary(image, surface, page, options);
        case Report::Directories:
            return GenerateDirectorySummary(image, surface, page);
        case Report::Hardware:
            return GenerateHardwareSummary(image, surface, page);
        case Report::Warnings:
            return GenerateWarnings(image, surface, page);
    }
    return {};
}

int ReportPageCount(Report report, const ConfigImage& image) {
    return CountPages(
        [&](TextSurface& s, int page) { return GenerateReport(report, image, s, page); });
}

std::vector<PrintPage> PrintPlan(SummaryMode mode, const ConfigImage& image) {
    std::vector<Report> reports;
    if (mode == SummaryMode::All) {
        reports = {Report::General, Report::Groups, Report::Points, Report::Directories,
                   Report::Hardware};
    } else {
        // A single mode is cast straight to the Report of the same value. All lists the five
        // summaries and leaves out Warnings.
        reports = {static_cast<Report>(mode)};
    }
    std::vector<PrintPage> plan;
    for (Report r : reports) {
        const int count = ReportPageCount(r, image);
        for (int p = 0; p < count; ++p) {
            plan.push_back({r, p});
        }
    }
    return plan;
}

Report SummaryWinBehaviour::report() const {
    // In All mode the section number itself is cast to a Report; otherwise the mode is.
    return mode_ == SummaryMode::All ? static_cast<Report>(section_) : static_cast<Report>(mode_);
}

bool SummaryWinBehaviour::nextPageEnabled() const {
    return page_ < last_ || (mode_ == SummaryMode::All && section_ < 5);
}

bool SummaryWinBehaviour::lastPageEnabled() const {
    return page_ > 0 || (mode_ == SummaryMode::All && section_ > 1);
}

void SummaryWinBehaviour::Select(SummaryMode mode) {
    mode_ = mode;
    section_ = 1;
    page_ = 0;
    last_ = 0;
    Refresh();
}

void SummaryWinBehaviour::enterSection(int section, bool atEnd) {
    section_ = section;
    const Report r = report();
    if (!atEnd) {
        page_ = 0;
    } else if (r == Report::Groups) {
        page_ = 1;
    } else if (r == Report::Points || r == Report::Directories) {
        // Stepping back goes to the last page found for it; the image may have changed since.
        const int count = ReportPageCount(r, image_);
        (r == Report::Points ? pointsLast_ : directoriesLast_) = count - 1;
        page_ = count - 1;
    } else {
        page_ = 0;
    }
    // last_ starts equal to page_, and Draw raises it when the generator reports more pages.
    last_ = page_;
    Refresh();
}

void SummaryWinBehaviour::NextPage() {
    if (page_ < last_) {
        ++page_;
        Refresh();
    } else if (mode_ == SummaryMode::All && section_ < 5) {
        enterSection(section_ + 1, false);
    }
}

void SummaryWinBehaviour::LastPage() {
    if (page_ > 0) {
        --page_;
        Refresh();
    } else if (mode_ == SummaryMode::All && section_ > 1) {
        enterSection(section_ - 1, true);
    }
}

void SummaryWinBehaviour::Refresh() {
    NullSurface surface;
    Draw(surface);
}

void SummaryWinBehaviour::Draw(TextSurface& surface) {
    const PageResult r = GenerateReport(report(), image_, surface, page_, options_);
    // The requested page no longer exists, so the page count is recomputed and the final page is
    // drawn instead.
    if (!r.drawn) {
        // The image shrank under the window: show its last page instead.
        page_ = std::max(0, ReportPageCount(report(), image_) - 1);
        GenerateReport(report(), image_, surface, page_, options_);
        last_ = page_;
    } else {
        // last_ grows by at most one page per draw, so Next reveals pages one at a time without
        // counting them all.
        last_ = r.morePages ? std::max(last_, page_ + 1) : page_;
    }
    if (!r.morePages) {
        if (report() == Report::Points) {
            pointsLast_ = page_;
        } else if (report() == Report::Directories) {
            directoriesLast_ = page_;
        }
    }
}

}  // namespace vyl::reports
