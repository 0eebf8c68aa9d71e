// Any bytes laid over a new database image, one report at a time: the first byte picks the
// report and a page of it. Every report ends, the chosen page draws as text and as PDF without
// a crash or undefined behaviour, the warnings pages hold each warning line exactly once, and
// the summary window's page walk ends. One page per run keeps a run short: drawing page N
// generates the N pages before it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "database/CreateData.h"
#include "reports/PdfDocument.h"
#include "reports/SummaryWinBehaviour.h"
#include "reports/Warnings.h"

namespace {

using namespace vyl;
using namespace vyl::reports;

constexpr int kReportCount = 6;

// Each line of every warnings page, against the list the checks give.
void checkWarningPages(const ConfigImage& image, int pages) {
    std::size_t lines = 0;
    for (int p = 0; p < pages; ++p) {
        PlainTextPage page;
        GenerateWarnings(image, page, p);
        const auto rows = page.lines();
        lines += static_cast<std::size_t>(std::count_if(
            rows.begin() + std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(rows.size())),
            rows.end(), [](const std::string& r) { return !r.empty(); }));
    }
    fuzz::require(lines == WarningLines(image).size());
}

void walkWindow(const ConfigImage& image, SummaryMode mode) {
    SummaryWinBehaviour win(image);
    win.Select(mode);
    for (int i = 0; i < 200 && win.nextPageEnabled(); ++i) {
        win.NextPage();
    }
    fuzz::require(!win.nextPageEnabled());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    ConfigImage image;
    CreateData create(image);
    auto& bytes = image.fileBytes();
    std::copy(data + 1, data + std::min(size, bytes.size() + 1), bytes.begin());

    const int pick = data[0] % 8;
    if (pick >= kReportCount) {
        walkWindow(image, pick == kReportCount ? SummaryMode::All : SummaryMode::Points);
        return 0;
    }
    const auto report = static_cast<Report>(pick + 1);
    const int pages = ReportPageCount(report, image);
    fuzz::require(pages >= 1 && pages < 1000);
    const int page = (data[0] / 8) % pages;

    PlainTextPage text;
    (void)GenerateReport(report, image, text, page);
    PdfDocument pdf;
    (void)GenerateReport(report, image, pdf.newPage(), page);
    (void)pdf.bytes();
    if (report == Report::Warnings) {
        checkWarningPages(image, pages);
    }
    return 0;
}
