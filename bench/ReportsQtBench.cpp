// Each page of every report of a full database painted as the summary window paints it: the
// report regenerated from its start and drawn with QPainter in the fixed-pitch font, here on
// an image of the window's size.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "BenchClock.h"
#include "FullDatabase.h"
#include "reports/QtTextSurface.h"
#include "reports/SummaryWinBehaviour.h"

int main(int argc, char** argv) {
    using namespace vyl;
    // Offscreen is set only when no platform is given, so running without a display works.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    const ConfigImage image = bench::FullDatabase();
    // The pixel size replaces the size the font was made with.
    QFont font = qt::QtTextSurface::reportFont(10);
    font.setPixelSize(14);
    // An image of the window's size to paint on.
    QImage canvas(1100, 1000, QImage::Format_RGB32);
    // The first pass loads the font and fills the glyph cache: its worst page is shown apart.
    double first = 0;
    // One draw per page, with the canvas never cleared. It keeps the worst time so the cost of
    // loading the font is shown on its own.
    for (const auto& p : reports::PrintPlan(reports::SummaryMode::All, image)) {
        const double c0 = bench::ThreadCpuMs();
        QPainter painter(&canvas);
        qt::QtTextSurface surface(painter, 1.4, font, 780);
        reports::GenerateReport(p.report, image, surface, p.page);
        painter.end();
        first = std::max(first, bench::ThreadCpuMs() - c0);
    }
    std::printf("First pass over the pages (font loading included): worst page %.3f ms CPU\n",
                first);
    double worst = 0;
    double worstOf[7] = {};
    int pages = 0;
    for (const auto& p : reports::PrintPlan(reports::SummaryMode::All, image)) {
        double pageWorst = 0;
        // Ten draws per page. Each draw clears the canvas to white inside the timed part, as a
        // window repaint would.
        for (int k = 0; k < 10; ++k) {
            const double c0 = bench::ThreadCpuMs();
            QPainter painter(&canvas);
            painter.fillRect(canvas.rect(), Qt::white);
            qt::QtTextSurface surface(painter, 1.4, font, 780);
            reports::GenerateReport(p.report, image, surface, p.page);
            painter.end();
            pageWorst = std::max(pageWorst, bench::ThreadCpuMs() - c0);
        }
        worst = std::max(worst, pageWorst);
        // Keeps the worst time per report, indexed by the report's integer value; seven slots
        // cover values 0 to 6.
        worstOf[static_cast<int>(p.report)] =
            std::max(worstOf[static_cast<int>(p.report)], pageWorst);
        ++pages;
    }
    // Only reports 1 to 5 are printed per report. The Warnings pages are timed separately below.
    static const char* names[] = {"", "General", "Groups", "Points", "Directories", "Hardware"};
    for (int r = 1; r <= 5; ++r) {
        std::printf("  %-12s worst page %7.3f ms CPU\n", names[r], worstOf[r]);
    }
    // Draws each Warnings page once, without clearing the canvas. The times count toward the
    // overall worst page and the page count, but are not printed per report.
    for (int p = 0; p < reports::ReportPageCount(reports::Report::Warnings, image); ++p) {
        const double c0 = bench::ThreadCpuMs();
        QPainter painter(&canvas);
        qt::QtTextSurface surface(painter, 1.4, font, 780);
        reports::GenerateReport(reports::Report::Warnings, image, surface, p);
        painter.end();
        worst = std::max(worst, bench::ThreadCpuMs() - c0);
        ++pages;
    }
    std::printf(
        "Painted %d summary and warnings pages with QPainter: worst page %.3f ms CPU (goal 16 "
        "ms): %s\n",
        pages, worst, worst <= 16 ? "met" : "MISSED");
    // Fails only when some page, summary or Warnings, took over 16 ms of CPU.
    return worst <= 16 ? 0 : 1;
}
