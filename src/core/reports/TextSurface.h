// Where a report page is drawn: the screen, a printer page, a PDF page or plain text. Positions
// are logical units; y is the top of the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyl::reports {

class TextSurface {
  public:
    virtual ~TextSurface() = default;
    virtual void drawText(int x, int y, std::string_view text) = 0;
    virtual int lineHeight() const = 0;
    virtual int textWidth(std::string_view text) const = 0;
    // A light grey rule, one unit high, across the page at y.
    virtual void drawRule(int y) = 0;
};

// Draws nothing; used to walk a report without showing it (page counts, print plans).
class NullSurface : public TextSurface {
  public:
    void drawText(int, int, std::string_view) override {}
    int lineHeight() const override { return 10; }
    int textWidth(std::string_view text) const override {
        return static_cast<int>(text.size()) * 5;
    }
    void drawRule(int) override {}
};

// A page as text: the text drawn at (x, y) lands on row y / 10 at column x / 5.
class PlainTextPage : public TextSurface {
  public:
    static constexpr int kLineHeight = 10;
    static constexpr int kCharWidth = 5;

    void drawText(int x, int y, std::string_view text) override;
    int lineHeight() const override { return kLineHeight; }
    int textWidth(std::string_view text) const override {
        return static_cast<int>(text.size()) * kCharWidth;
    }
    void drawRule(int y) override { rules_.push_back(y); }

    // The rows, without trailing spaces; rows between drawn ones are empty.
    std::vector<std::string> lines() const;
    std::string text() const;
    const std::vector<int>& rules() const { return rules_; }

  private:
    std::vector<std::string> rows_;
    std::vector<int> rules_;
};

}  // namespace vyl::reports
