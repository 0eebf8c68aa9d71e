// The report page on a QPainter: the screen, a printer page or a PDF page.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <vector>

#include "database/ConfigImage.h"
#include "reports/SummaryWinBehaviour.h"
#include "reports/TextSurface.h"

namespace vyl::qt {

class QtTextSurface : public reports::TextSurface {
  public:
    // scale: device pixels per logical unit; font: the fixed-pitch font sized for the device;
    // pageWidth: the width of a rule, in logical units (as wide as the longest line). A measuring
    // surface draws nothing and only records how far the page reaches.
    QtTextSurface(QPainter& painter, double scale, const QFont& font, int pageWidth,
                  bool measureOnly = false);

    void drawText(int x, int y, std::string_view text) override;
    int lineHeight() const override { return lineHeight_; }
    int textWidth(std::string_view text) const override;
    void drawRule(int y) override;

    // How far what was drawn reaches, right and down, in logical units.
    int right() const { return right_; }
    int bottom() const { return bottom_; }

    // The fixed-pitch font of the reports at a size in points.
    static QFont reportFont(double pointSize);
    // Report text comes from stored bytes: each byte is one Latin-1 character.
    static QString fromBytes(std::string_view text);

  private:
    QPainter& painter_;
    double scale_;
    QFont font_;
    QFontMetricsF metrics_;
    int pageWidth_;
    int lineHeight_;
    double ascent_;
    bool measureOnly_;
    int right_ = 0;
    int bottom_ = 0;
};

// Logical geometry shared with the PDF writer of vylctl: one unit is one point on paper.
inline constexpr int kPaperMargin = 36;
inline constexpr int kPaperTextWidth = 523;

// Draws every page of a print plan on a paged device (printer or PDF writer), all at one
// size, made smaller when the printable area (landscape, wide margins) would cut lines off.
// Returns the number of pages drawn, or -1 when the device could not be opened.
int RenderReportPages(QPagedPaintDevice& device, const ConfigImage& image,
                      const std::vector<reports::PrintPage>& plan,
                      const reports::ReportOptions& options = {});

}  // namespace vyl::qt
