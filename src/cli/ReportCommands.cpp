#include "cli/ReportCommands.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Cli.h"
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
    for (const auto& p : plan) {
        reports::PlainTextPage page;
        reports::GenerateReport(p.report, image, page, p.page, options);
        out << page.text() << "\n";
    }
}

// Takes "--name VALUE"; false when the value is missing.
bool takeOption(std::vector<std::string>& rest, std::string_view name, std::string& value) {
    auto it = std::find(rest.begin(), rest.end(), name);
    if (it == rest.end()) {
        return true;
    }
    if (it + 1 == rest.end() || (it + 1)->empty()) {
        return false;
    }
    value = *(it + 1);
    rest.erase(it, it + 2);
    return true;
}

}  // namespace

int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest(args.begin(), args.end());
    const bool strict = TakeFlag(rest, "--strict");
    if (rest.size() != 1) {
        err << "Usage: vylctl " << kCheckUsage << "\n";
        return kUsage;
    }
    ConfigImage image;
    if (!LoadDataFile(rest[0], image, err)) {
        return kFailure;
    }
    printPages(reports::PrintPlan(SummaryMode::Warnings, image), image, out);
    if (strict && !reports::WarningLines(image).empty()) {
        return kWarningsFound;
    }
    return kSuccess;
}

int RunSummary(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    static constexpr std::array<std::pair<std::string_view, SummaryMode>, 7> kReports = {{
        {"all", SummaryMode::All},
        {"general", SummaryMode::General},
        {"groups", SummaryMode::Groups},
        {"points", SummaryMode::Points},
        {"directories", SummaryMode::Directories},
        {"hardware", SummaryMode::Hardware},
        {"warnings", SummaryMode::Warnings},
    }};
    std::vector<std::string> rest(args.begin(), args.end());
    reports::ReportOptions options;
    options.maskCodes = TakeFlag(rest, kMaskCodes);
    std::string reportName = "all";
    std::string pdf;
    if (!takeOption(rest, "--report", reportName) || !takeOption(rest, "--pdf", pdf) ||
        rest.size() != 1) {
        err << "Usage: vylctl " << kSummaryUsage << "\n";
        return kUsage;
    }
    auto it = std::find_if(kReports.begin(), kReports.end(),
                           [&](const auto& r) { return r.first == reportName; });
    if (it == kReports.end()) {
        err << "vylctl: unknown report '" << reportName
            << "'; use all, general, groups, points, directories, hardware or warnings\n";
        return kUsage;
    }
    ConfigImage image;
    if (!LoadDataFile(rest[0], image, err)) {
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
    if (pdf == kStandardOutput) {
        const std::string bytes = doc.bytes();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return kSuccess;
    }
    if (!WriteOutputFile(pdf, doc.bytes(), rest[0], err)) {
        return kFailure;
    }
    out << "Wrote " << doc.pageCount() << (doc.pageCount() == 1 ? " page" : " pages") << " to "
        << ShowableText(pdf) << "\n";
    return kSuccess;
}

}  // namespace vyl::cli
