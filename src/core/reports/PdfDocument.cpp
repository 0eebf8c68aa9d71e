#include "reports/PdfDocument.h"

#include <algorithm>
#include <cstdio>

namespace vyl::reports {

class PdfDocument::Page : public TextSurface {
  public:
    void drawText(int x, int y, std::string_view text) override {
        right_ = std::max(right_, x + textWidth(text));
        const int px = kMargin + x;
        // y is the top of the line; the baseline sits one font size below it.
        const int py = kPageHeight - kMargin - y - kFontSize;
        text_ += "BT /F1 " + std::to_string(kFontSize) + " Tf " + std::to_string(px) + " " +
                 std::to_string(py) + " Td " + PdfString(text) + " Tj ET\n";
    }
    int lineHeight() const override { return kLineHeight; }
    int textWidth(std::string_view text) const override {
        // Courier advances 0.6 em per character.
        return static_cast<int>(text.size()) * kFontSize * 6 / 10;
    }
    // A rule lies in the gap between the line above and the line at y: one unit below the
    // descenders (Courier's reach 0.157 em below the baseline, one font size under the line's
    // top) and clear of the ascenders of the line at y (0.629 em over its baseline).
    void drawRule(int y) override { rules_.push_back(y); }

    // The rules first, so that nothing drawn over them is hidden, each as wide as the page's
    // text and its longest line.
    std::string content() const {
        const int width = std::max(kPageWidth - 2 * kMargin, right_);
        std::string c;
        for (int y : rules_) {
            const int py = kPageHeight - kMargin - y - 2;
            c += "0.753 g " + std::to_string(kMargin) + " " + std::to_string(py) + " " +
                 std::to_string(width) + " 1 re f 0 g\n";
        }
        return c + text_;
    }

  private:
    std::string text_;
    std::vector<int> rules_;
    int right_ = 0;
};

PdfDocument::PdfDocument() = default;
PdfDocument::~PdfDocument() = default;

TextSurface& PdfDocument::newPage() {
    pages_.push_back(std::make_unique<Page>());
    return *pages_.back();
}

std::string PdfString(std::string_view text) {
    std::string s = "(";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '(' || c == ')' || c == '\\') {
            s += '\\';
            s += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            s += buf;
        } else {
            s += ch;
        }
    }
    return s + ")";
}

std::string PdfDocument::bytes() const {
    std::string out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    const auto object = [&](const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content per page.
    const std::size_t n = pages_.size();
    std::string kids;
    for (std::size_t i = 0; i < n; ++i) {
        kids += std::to_string(4 + 2 * i) + " 0 R ";
    }
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(n) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>");
    for (std::size_t i = 0; i < n; ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPageWidth) + " " +
               std::to_string(kPageHeight) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
               std::to_string(5 + 2 * i) + " 0 R >>");
        const std::string c = pages_[i]->content();
        object("<< /Length " + std::to_string(c.size()) + " >>\nstream\n" + c + "\nendstream");
    }
    const std::size_t xref = out.size();
    out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "%010zu 00000 n \n", off);
        out += buf;
    }
    out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace vyl::reports
