// Report pages as a PDF document, without any toolkit: each page is a text surface whose
// texts are set in the PDF's built-in Courier font, so the file needs no font of its own and
// reads back as text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/TextSurface.h"

namespace vyl::reports {

class PdfDocument {
  public:
    // A4 portrait, in points; one logical unit of the reports is one point.
    static constexpr int kPageWidth = 595;
    static constexpr int kPageHeight = 842;
    static constexpr int kMargin = 36;
    static constexpr int kFontSize = 10;
    static constexpr int kLineHeight = 12;

    PdfDocument();
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // Starts a new page; the surface stays valid until the next call.
    TextSurface& newPage();
    std::size_t pageCount() const { return pages_.size(); }
    // The whole file.
    std::string bytes() const;

  private:
    class Page;
    std::vector<std::unique_ptr<Page>> pages_;
};

// A text as a PDF string literal: brackets and backslashes escaped, other bytes outside
// printable ASCII as octal escapes.
std::string PdfString(std::string_view text);

}  // namespace vyl::reports
