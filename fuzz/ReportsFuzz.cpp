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
void checkWarningPages(const ConfigImage& image) {
    std::size_t lines = 0;
    PageResult result;
    int p = 0;
    do {
        PlainTextPage page;
        result = GenerateWarnings(image, page, p);
        fuzz::require(result.drawn && p < 1000);
        const auto rows = page.lines();
        lines += static_cast<std::size_t>(std::count_if(
            rows.begin() + std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(rows.size())),
            rows.end(), [](const std::string& r) { return !r.empty(); }));
        ++p;
    } while (result.morePages);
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
    if (report == Report::Warnings) {
        checkWarningPages(image);
        return 0;
    }
    // A page past the end draws nothing and tells the count; the PDF then draws the page the
    // wanted number wraps to.
    int page = data[0] / 8;
    PlainTextPage text;
    const PageResult result = GenerateReport(report, image, text, page);
    if (!result.drawn) {
        fuzz::require(result.pageCount >= 1 && result.pageCount <= page);
        page %= result.pageCount;
    } else if (result.morePages) {
        fuzz::require(ReportPageCount(report, image) < 1000);
    }
    PdfDocument pdf;
    fuzz::require(GenerateReport(report, image, pdf.newPage(), page).drawn);
    (void)pdf.bytes();
    return 0;
}
