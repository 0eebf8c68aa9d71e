// The page every report is drawn on: the header, the 50-line budget and the paging. A page is
// produced by running the report's generator from its beginning and laying out every page up
// to the wanted one; only the wanted page is drawn. Page breaks are therefore always those of
// the image as it is now.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "reports/TextSurface.h"

namespace vyl::reports {

inline constexpr int kPageLines = 50;
inline constexpr std::string_view kHeaderLine =
    "VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.";

struct PageHeader {
    // The title; with numbered, " - Page " style numbering is the caller's text + page number.
    std::string title;
    bool numbered = true;
    int x = 10;
    // The summaries (but not the warnings) start their header one line down.
    bool oneLineDown = false;
};

// How the reports show what they show.
struct ReportOptions {
    // The access code, control code and TAP password as "****" (see Secrets.h), and the
    // control code within output codes: for printouts that leave the technician's hands.
    bool maskCodes = false;
};

// What a generator found out while drawing a page.
struct PageResult {
    // The page that was asked for exists (false for a page beyond the report's end).
    bool drawn = false;
    // At least one further page follows it.
    bool morePages = false;
    // The report's number of pages, when the walk reached its end (0 when it stopped early).
    int pageCount = 0;
};

class PageWalker {
  public:
    // page is the 0-based page to draw.
    PageWalker(TextSurface& surface, int page, PageHeader header);

    // Past the wanted page: the rest of the report is not needed (the stop rule).
    bool done() const { return page_ > target_; }
    bool drawing() const { return page_ == target_; }
    int page() const { return page_; }
    // Line advances made on the current page, header included.
    int linesOnPage() const { return lines_; }
    bool full() const { return lines_ > kPageLines; }

    void text(int x, std::string_view s);
    void advance(int n = 1);
    void rule();
    // Ends the current page and starts the next with its header.
    void newPage();

    // One report line at the text position: a full page moves on to the next page first. A
    // blank line never starts a page; it is dropped instead.
    void line(std::string_view s);

    PageResult result() const {
        return {page_ >= target_, page_ > target_, done() ? 0 : page_ + 1};
    }

  private:
    void header();

    TextSurface& surface_;
    int target_;
    PageHeader header_;
    int page_ = 0;
    int lines_ = 0;
    int y_ = 0;
};

// The number of pages a generator lays out for the image: one walk to the end, drawing
// nothing.
template <class Generate>
int CountPages(Generate&& generate) {
    NullSurface surface;
    return generate(surface, std::numeric_limits<int>::max()).pageCount;
}

}  // namespace vyl::reports
