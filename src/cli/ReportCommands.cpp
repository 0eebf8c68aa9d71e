/*
 * Loads a data file into a ConfigImage, asks reports::PrintPlan which report pages a mode needs,
 * and renders each page either as plain text on the output stream or onto a new page of a
 * PdfDocument. RunCheck always prints the warnings mode and, with --strict, turns any warning line
 * into exit status kWarningsFound. RunSummary checks the --report name before it loads the file,
 * then prints text unless --pdf names a destination: standard output or a file written through
 * WriteOutputFile.
 */
#include "cli/ReportCommands.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/Command.h"
#include "database/DataFiles.h"
#include "platform/FileStore.h"
#include "reports/PdfDocument.h"
#include "reports/SummaryWinBehaviour.h"
#include "reports/Warnings.h"
#include "shell/ShowableText.h"

namespace vyl::cli {

namespace {

using reports::SummaryMode;

// Each page's rows, then a blank line.
void printPages(const std::vector<reports::PrintPage>& plan, const ConfigImage& image,
                std::ostream& out, const reports::ReportOptions& options = {}) {
    // A fresh PlainTextPage for each plan entry, so each page's text starts empty; the options
    // default to none, which is what RunCheck uses.
    for (const auto& p : plan) {
        reports::PlainTextPage page;
        reports::GenerateReport(p.report, image, page, p.page, options);
        out << page.text() << "\n";
    }
}

}  // namespace

int RunCheck(const Call& call) {
    ConfigImage image;
    if (!LoadDataFile(call.args()[0], image, call.err)) {
        return kFailure;
    }
    printPages(reports::PrintPlan(SummaryMode::Warnings, image), image, call.out);
    // The report is printed whatever it holds; --strict changes only the exit status: no warning
    // lines gives kSuccess, one or more give kWarningsFound (3).
    if (call.has("--strict") && !reports::WarningLines(image).empty()) {
        return kWarningsFound;
    }
    return kSuccess;
}

int RunSummary(const Call& call) {
    // The names --report accepts. A new mode needs an entry here, a larger array size and its name
    // in the error text below.
    static constexpr std::array<std::pair<std::string_view, SummaryMode>, 7> kReports = {{
        {"all", SummaryMode::All},
        {"general", SummaryMode::General},
        {"groups", SummaryMode::Groups},
        {"points", SummaryMode::Points},
        {"directories", SummaryMode::Directories},
        {"hardware", SummaryMode::Hardware},
        {"warnings", SummaryMode::Warnings},
    }};
    auto& out = call.out;
    auto& err = call.err;
    const std::string& file = call.args()[0];
    reports::ReportOptions options;
    options.maskCodes = call.has(kMaskCodes);
    // An absent or empty --report means "all".
    const std::string reportName =
        call.value("--report").empty() ? std::string("all") : call.value("--report");
    const std::string& pdf = call.value("--pdf");
    auto it = std::find_if(kReports.begin(), kReports.end(),
                           [&](const auto& r) { return r.first == reportName; });
    // Checked before the file is loaded, so a misspelt name fails with kUsage without reading
    // anything.
    if (it == kReports.end()) {
        err << "vylctl: unknown report '" << reportName
            << "'; use all, general, groups, points, directories, hardware or warnings\n";
        return kUsage;
    }
    ConfigImage image;
    if (!LoadDataFile(file, image, err)) {
        return kFailure;
    }
    const auto plan = reports::PrintPlan(it->second, image);
    if (pdf.empty()) {
        printPages(plan, image, out, options);
        return kSuccess;
    }
    reports::PdfDocument doc;
    for (const auto& p : plan) {
        reports::GenerateReport(p.report, image, doc.newPage(), p.page, options);
    }
    // The PDF bytes go to out unchanged and nothing else is printed, since any further text would
    // end up inside the document.
    if (pdf == kStandardOutput) {
        const std::string bytes = doc.bytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return kSuccess;
    }
    // err is handed to WriteOutputFile, so no message is printed here on failure.
    if (!WriteOutputFile(pdf, doc.bytes(), file, err)) {
        return kFailure;
    }
    // One page reads "Wrote 1 page to ...", three read "Wrote 3 pages to ...".
    out << "Wrote " << doc.pageCount() << (doc.pageCount() == 1 ? " page" : " pages") << " to "
        << ShowableText(pdf) << "\n";
    return kSuccess;
}

}  // namespace vyl::cli
