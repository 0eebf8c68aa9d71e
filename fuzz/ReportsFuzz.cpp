// Any bytes laid over a new database image: every page of every report, the window's page
// walk and the PDF writer run without a crash or undefined behaviour, every report ends, and
// the warnings pages hold each warning line exactly once.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "database/CreateData.h"
#include "reports/PdfDocument.h"
#include "reports/SummaryWinBehaviour.h"
#include "reports/Warnings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    ConfigImage image;
    CreateData create(image);
    auto& bytes = image.fileBytes();
    std::copy(data, data + std::min(size, bytes.size()), bytes.begin());

    reports::PdfDocument pdf;
    for (const auto& p : reports::PrintPlan(reports::SummaryMode::All, image)) {
        reports::GenerateReport(p.report, image, pdf.newPage(), p.page);
    }
    (void)pdf.bytes();

    std::size_t lines = 0;
    const int pages = reports::ReportPageCount(reports::Report::Warnings, image);
    for (int p = 0; p < pages; ++p) {
        reports::PlainTextPage page;
        reports::GenerateWarnings(image, page, p);
        const auto rows = page.lines();
        lines += static_cast<std::size_t>(std::count_if(
            rows.begin() + std::min<std::ptrdiff_t>(4, static_cast<std::ptrdiff_t>(rows.size())),
            rows.end(), [](const std::string& r) { return !r.empty(); }));
    }
    if (lines != reports::WarningLines(image).size()) {
        std::abort();
    }

    reports::SummaryWinBehaviour win(image);
    win.Select(reports::SummaryMode::All);
    for (int i = 0; i < 200 && win.nextPageEnabled(); ++i) {
        win.NextPage();
    }
    if (win.nextPageEnabled()) {
        std::abort();
    }
    return 0;
}
