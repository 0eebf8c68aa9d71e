#include "reports/QtTextSurface.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "shell/ListWindows.h"

namespace vyl::qt {

QtTextSurface::QtTextSurface(QPainter& painter, double scale, const QFont& font, int pageWidth,
                             bool measureOnly)
    : painter_(painter),
      scale_(scale),
      font_(font),
      metrics_(font_, painter_.device()),
      pageWidth_(pageWidth),
      measureOnly_(measureOnly) {
    lineHeight_ = std::max(1, static_cast<int>(std::ceil(metrics_.lineSpacing() / scale_)));
    ascent_ = metrics_.ascent();
    painter_.setFont(font_);
}

QString QtTextSurface::fromBytes(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void QtTextSurface::drawText(int x, int y, std::string_view text) {
    right_ = std::max(right_, x + textWidth(text));
    bottom_ = std::max(bottom_, y + lineHeight_);
    if (measureOnly_) {
        return;
    }
    painter_.setPen(Qt::black);
    painter_.drawText(QPointF(x * scale_, y * scale_ + ascent_), fromBytes(text));
}

int QtTextSurface::textWidth(std::string_view text) const {
    return static_cast<int>(std::ceil(metrics_.horizontalAdvance(fromBytes(text)) / scale_));
}

void QtTextSurface::drawRule(int y) {
    right_ = std::max(right_, pageWidth_);
    bottom_ = std::max(bottom_, y);
    if (measureOnly_) {
        return;
    }
    // At the top of the line at y, in the room its ascent leaves above its capitals: below
    // the descenders of the line above, which reach down to y. Whole device pixels, so that
    // every rule is drawn alike.
    const double top = std::round(y * scale_);
    const double height = std::max(1.0, std::round(scale_));
    painter_.fillRect(QRectF(0, top, pageWidth_ * scale_, height), QColor(192, 192, 192));
}

QFont QtTextSurface::reportFont(double pointSize) {
    return CourierFont(pointSize);
}

int RenderReportPages(QPagedPaintDevice& device, const ConfigImage& image,
                      const std::vector<reports::PrintPage>& plan,
                      const reports::ReportOptions& options) {
    QPainter painter;
    if (!painter.begin(&device)) {
        return -1;
    }
    // One logical unit is one point.
    const double scale = device.logicalDpiX() / 72.0;
    const QFont font = QtTextSurface::reportFont(10);
    // The same margin as vylctl's PDF, less what the device keeps clear already.
    const QMarginsF kept = device.pageLayout().margins(QPageLayout::Point);
    const double left = std::max(0.0, kPaperMargin - kept.left());
    const double top = std::max(0.0, kPaperMargin - kept.top());
    const double right = std::max(0.0, kPaperMargin - kept.right());
    const double bottom = std::max(0.0, kPaperMargin - kept.bottom());

    // Every page of the plan at full size, then one size for all that fits the printable area.
    int reachX = kPaperTextWidth;
    int reachY = 1;
    for (const auto& p : plan) {
        QtTextSurface probe(painter, scale, font, kPaperTextWidth, true);
        reports::GenerateReport(p.report, image, probe, p.page, options);
        reachX = std::max(reachX, probe.right());
        reachY = std::max(reachY, probe.bottom());
    }
    const double roomX = device.width() / scale - left - right;
    const double roomY = device.height() / scale - top - bottom;
    const double fit = std::clamp(std::min(roomX / reachX, roomY / reachY), 0.05, 1.0);

    // Rules reach as far as the longest line.
    int pages = 0;
    for (const auto& p : plan) {
        if (pages > 0 && !device.newPage()) {
            break;
        }
        painter.save();
        painter.translate(left * scale, top * scale);
        painter.scale(fit, fit);
        QtTextSurface surface(painter, scale, font, reachX);
        reports::GenerateReport(p.report, image, surface, p.page, options);
        painter.restore();
        ++pages;
    }
    painter.end();
    return pages;
}

}  // namespace vyl::qt
