// The reports on a full database: the time to draw each page of every report (each page is
// regenerated from the start of its report, as the window and the printer do it), and
// vylctl check over 1,000 data files in one process.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "BenchClock.h"
#include "FullDatabase.h"
#include "cli/Cli.h"
#include "reports/PdfDocument.h"
#include "reports/SummaryWinBehaviour.h"

namespace {

using namespace vyl;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Indexes by the report's integer value, so General through Warnings must be 1 to 6 for the names
// to match.
const char* name(reports::Report r) {
    static const char* names[] = {"",         "General", "Groups", "Points", "Directories",
                                  "Hardware", "Warnings"};
    return names[static_cast<int>(r)];
}

// Draws each page of each report 20 times on a fresh text page. For each page it keeps the worst
// CPU time, and gathers every wall time of the report into one list for the median. The worst page
// across all reports decides the result.
int pagesBench() {
    const ConfigImage image = bench::FullDatabase();
    std::printf(
        "Pages of a full database, 20 draws of each on a text page (CPU time of the "
        "worst draw; median wall time):\n");
    double worst = 0;
    for (auto r :
         {reports::Report::General, reports::Report::Groups, reports::Report::Points,
          reports::Report::Directories, reports::Report::Hardware, reports::Report::Warnings}) {
        const int count = reports::ReportPageCount(r, image);
        double reportWorst = 0;
        double last = 0;
        std::vector<double> walls;
        for (int p = 0; p < count; ++p) {
            double pageWorst = 0;
            for (int k = 0; k < 20; ++k) {
                reports::PlainTextPage page;
                const double c0 = bench::ThreadCpuMs();
                const double w0 = bench::WallMs();
                // The page index is passed, and the report is regenerated from its start for that
                // page.
                reports::GenerateReport(r, image, page, p);
                pageWorst = std::max(pageWorst, bench::ThreadCpuMs() - c0);
                walls.push_back(bench::WallMs() - w0);
            }
            reportWorst = std::max(reportWorst, pageWorst);
            // Keeps the worst time of the report's final page; a report with no pages reports 0.
            last = pageWorst;
        }
        worst = std::max(worst, reportWorst);
        std::printf(
            "  %-12s %3d pages  worst page %7.3f ms CPU  last page %7.3f ms CPU  median "
            "%7.3f ms wall\n",
            name(r), count, reportWorst, last, bench::Median(walls));
    }
    // The whole PDF of every summary is timed on the wall clock only, including turning it into
    // bytes.
    const auto t0 = Clock::now();
    reports::PdfDocument doc;
    for (const auto& p : reports::PrintPlan(reports::SummaryMode::All, image)) {
        reports::GenerateReport(p.report, image, doc.newPage(), p.page);
    }
    const std::string pdf = doc.bytes();
    std::printf("  All summaries to PDF: %zu pages, %zu bytes in %.3f ms\n", doc.pageCount(),
                pdf.size(), ms(Clock::now() - t0));
    std::printf("  Worst page: %.3f ms (goal 16 ms): %s\n", worst, worst <= 16 ? "met" : "MISSED");
    return worst <= 16 ? 0 : 1;
}

// Writes 1,000 full databases of different variants, so no two files are alike. It then runs check
// on each of them in this one process. Only the check loop is timed; writing the files is not.
int checkBench() {
    const auto dir = std::filesystem::temp_directory_path() / "vyl-check-bench";
    std::filesystem::create_directories(dir);
    std::vector<std::string> files;
    for (unsigned i = 0; i < 1000; ++i) {
        const ConfigImage image = bench::FullDatabase(i);
        const auto path = (dir / ("db" + std::to_string(i) + ".dat")).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.fileBytes().data()),
                  static_cast<std::streamsize>(image.fileBytes().size()));
        files.push_back(path);
    }
    std::ostringstream sink, err;
    std::size_t bytes = 0;
    int failures = 0;
    const double c0 = bench::ThreadCpuMs();
    const auto t0 = Clock::now();
    for (const auto& f : files) {
        // A non-zero return from Run counts as a failure. Its error text goes to err, which is
        // never read.
        if (cli::Run({"check", f}, sink, err) != 0) {
            ++failures;
        }
        // The sink is emptied after each file, so its size is the size of that file's report
        // alone.
        bytes += sink.str().size();
        sink.str("");
    }
    const double wall = ms(Clock::now() - t0);
    const double total = bench::ThreadCpuMs() - c0;
    std::filesystem::remove_all(dir);
    std::printf(
        "vylctl check over %zu data files in one process: %.1f ms CPU, %.1f ms wall "
        "(%.3f ms CPU a file, %zu bytes of report, %d failures) (goal 2000 ms): %s\n",
        files.size(), total, wall, total / static_cast<double>(files.size()), bytes, failures,
        total <= 2000 && failures == 0 ? "met" : "MISSED");
    return total <= 2000 && failures == 0 ? 0 : 1;
}

}  // namespace

int main() {
    const int a = pagesBench();
    const int b = checkBench();
    // Each bench returns 0 or 1, so the OR is 1 if either of them missed its goal.
    return a | b;
}
