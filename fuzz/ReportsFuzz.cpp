// Any bytes laid over a new database image, one report at a time: the first byte picks the
// report, a page of it and the surface it is drawn on. Every report ends, the chosen page draws
// as text or as PDF without a crash or undefined behaviour, a warnings page holds an unbroken run
// of the warning lines, and the summary window walks to its end and back. One page on one
// surface per run keeps a run short: drawing page N generates the N pages before it, so walking
// every page of a long report costs the square of its length (the unit tests walk them on fixed
// images), and a window walk costs that square once, which is why it has one pick of eight.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "database/CreateData.h"
#include "reports/PdfDocument.h"
#include "reports/SummaryWinBehaviour.h"
#include "reports/Warnings.h"

namespace {

using namespace vyl;
using namespace vyl::reports;

constexpr int kReportCount = 6;

// The body of a drawn warnings page, without its indent, is a run of the report's lines.
void checkWarningPage(const ConfigImage& image, const std::vector<std::string>& rows) {
    std::vector<std::string> body;
    for (std::size_t i = 4; i < rows.size(); ++i) {
        if (!rows[i].empty()) {
            fuzz::require(rows[i].starts_with("  "));
            body.push_back(rows[i].substr(2));
        }
    }
    const auto all = WarningLines(image);
    fuzz::require(body.empty() ||
                  std::search(all.begin(), all.end(), body.begin(), body.end()) != all.end());
}

// CreateData gives the same image every time: made once, copied for each input.
const ConfigImage& newImage() {
    static const ConfigImage fresh = [] {
        ConfigImage image;
        CreateData create(image);
        return image;
    }();
    return fresh;
}

// Next Page to the end, then Last Page back `back` steps: the walk ends, and the way back
// stops exactly where the way out began.
void walkWindow(const ConfigImage& image, SummaryMode mode, int back) {
    SummaryWinBehaviour win(image);
    win.Select(mode);
    fuzz::require(!win.lastPageEnabled());
    int steps = 0;
    for (; steps < 200 && win.nextPageEnabled(); ++steps) {
        win.NextPage();
    }
    fuzz::require(!win.nextPageEnabled());
    back = std::min(back, steps);
    for (int i = 0; i < back; ++i) {
        fuzz::require(win.lastPageEnabled());
        win.LastPage();
    }
    fuzz::require(win.lastPageEnabled() == (back < steps));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    ConfigImage image = newImage();
    auto& bytes = image.fileBytes();
    std::copy(data + 1, data + std::min(size, bytes.size() + 1), bytes.begin());

    // Low three bits: a report, 6 the warnings again (the report whose lines are checked), 7 the
    // window walk. Bit 3: text or PDF, or the walk's All or Points mode. Top four bits: the page,
    // or the walk's steps back.
    const int pick = data[0] & 7;
    const bool second = (data[0] & 8) != 0;
    int page = data[0] >> 4;
    if (pick == 7) {
        walkWindow(image, second ? SummaryMode::Points : SummaryMode::All, page);
        return 0;
    }
    const auto report = pick < kReportCount ? static_cast<Report>(pick + 1) : Report::Warnings;
    PlainTextPage text;
    PdfDocument pdf;
    TextSurface& surface = second ? pdf.newPage() : text;
    PageResult result = GenerateReport(report, image, surface, page);
    if (!result.drawn) {
        // A page past the end draws nothing and tells the count; the page the wanted number
        // wraps to then draws.
        fuzz::require(result.pageCount >= 1 && result.pageCount <= page);
        page %= result.pageCount;
        result = GenerateReport(report, image, surface, page);
        fuzz::require(result.drawn);
    }
    if (result.morePages) {
        fuzz::require(ReportPageCount(report, image) < 1000);
    }
    if (second) {
        (void)pdf.bytes();
    } else if (report == Report::Warnings) {
        checkWarningPage(image, text.lines());
    }
    return 0;
}
