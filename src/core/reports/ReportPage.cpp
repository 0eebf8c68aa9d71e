/*
 * Lays out report pages for PageWalker, line by line. Every advance moves the line count and
 * vertical position on every page. Text and rules reach the surface only while the current page is
 * the target, so earlier pages are walked through without being drawn.
 */
#include "reports/ReportPage.h"

#include <utility>

namespace vyl::reports {

PageWalker::PageWalker(TextSurface& surface, int page, PageHeader header)
    : surface_(surface), target_(page < 0 ? 0 : page), header_(std::move(header)) {
    this->header();
}

void PageWalker::header() {
    if (header_.oneLineDown) {
        advance();
    }
    text(header_.x, kHeaderLine);
    advance(2);
    text(header_.x, header_.numbered ? header_.title + std::to_string(page_ + 1) : header_.title);
    advance(2);
}

void PageWalker::text(int x, std::string_view s) {
    if (drawing()) {
        surface_.drawText(x, y_, s);
    }
}

void PageWalker::advance(int n) {
    lines_ += n;
    y_ += n * surface_.lineHeight();
}

void PageWalker::rule() {
    if (drawing()) {
        surface_.drawRule(y_);
    }
}

void PageWalker::newPage() {
    ++page_;
    lines_ = 0;
    y_ = 0;
    if (!done()) {
        header();
    }
}

void PageWalker::line(std::string_view s) {
    if (done()) {
        return;
    }
    // A page is full once more than 50 advances, header included, have been made on it. A blank
    // line arriving then is dropped, so no page begins with one.
    if (full()) {
        if (s.empty()) {
            return;
        }
        newPage();
        if (done()) {
            return;
        }
    }
    text(10, s);
    advance();
}

}  // namespace vyl::reports
