/*
 * Runs vylctl check and summary, and export where the output path rules apply, against images
 * built in memory. The tests check the warnings pages, page counts and titles, the PDF text as
 * read back by pdftotext, the masking of codes, the refusal to write over the file being read, and
 * the escaping of control characters quoted in messages. Named() gives a CreateData image with a
 * site name and one enabled, named point in slot 1. The tests that need no warnings also set up
 * group 0 and a directory text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CliFixture.h"
#include "cli/Cli.h"
#include "database/CreateData.h"
#include "database/DataFiles.h"
#include "platform/FileStore.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;

using ReportCli = test::CliFixture;

// Point 0 is enabled and uses group 1 while that group stays disabled, which gives the "Group 1 is
// disabled but has enabled Points using it" warning checked later.
ConfigImage Named() {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, "SITE");
    image.point(0).set(point::name, "PUMP");
    image.point(0).set(point::disabled, 0);
    image.point(0).set(point::slot, 1);
    return image;
}

TEST_F(ReportCli, CheckPrintsTheWarningsPages) {
    save("a.dat", Named());
    // check exits 0 even with warnings listed; the first 105 characters cover the header, the page
    // title and the start of the first warning.
    ASSERT_EQ(run({"check", path("a.dat")}), 0) << err.str();
    EXPECT_EQ(out.str().substr(0, 105),
              "  VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.\n\n"
              "  Warnings - Page 1\n\n"
              "  Group 1 is disabled but");
    // --strict turns any listed warning into exit status 3.
    EXPECT_EQ(run({"check", path("a.dat"), "--strict"}), 3);
}

TEST_F(ReportCli, StrictCheckPassesAnImageWithoutWarnings) {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, "SITE");
    image.point(0).set(point::name, "PUMP");
    image.point(0).set(point::disabled, 0);
    image.point(0).set(point::slot, 1);
    // The edits made through g and d must reach the image, since the test expects them to clear
    // the warnings in the saved file.
    auto g = image.group(0);
    g.set(group::GroupName, "G");
    g.set(group::AckCode, "1");
    g.set(group::InterrogateCode, "2");
    g.set(group::GroupEnabled, 1);
    auto d = image.directory(0).get(directory::text);
    d[0] = 'V';
    d[1] = '&';
    save("ok.dat", image);
    // With nothing to warn about, check --strict exits 0 and prints only the header and the page
    // title.
    EXPECT_EQ(run({"check", path("ok.dat"), "--strict"}), 0) << out.str();
    EXPECT_EQ(out.str(),
              "  VYL Alarm Reporting Unit  ---  Kestrin Engineering Ltd.\n\n"
              "  Warnings - Page 1\n\n");
}

// A value no editor could have stored is a warning of its own, listed last and counted by
// --strict.
TEST_F(ReportCli, StrictCheckCountsStoredValuesOutsideTheEditors) {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, "SITE");
    auto g = image.group(0);
    g.set(group::GroupName, "G");
    g.set(group::AckCode, "1");
    g.set(group::InterrogateCode, "2");
    g.set(group::GroupEnabled, 1);
    image.directory(0).get(directory::text)[0] = 'V';
    image.point(0).set(point::name, "PUMP");
    image.point(0).set(point::disabled, 0);
    // The editor allows 1 to 255, so 0 is listed as its own warning; plain check still exits 0,
    // and --strict exits 3.
    image.general().set(general::SlaveAddress, 0);
    save("odd.dat", image);
    EXPECT_EQ(run({"check", path("odd.dat")}), 0) << err.str();
    EXPECT_NE(out.str().find("  General: Slave Address is 0; the editor allows 1 to 255.\n"),
              std::string::npos)
        << out.str();
    EXPECT_EQ(run({"check", path("odd.dat"), "--strict"}), 3);
}

TEST_F(ReportCli, ErrorsSayWhatFailed) {
    // 2 means bad usage: no file, an unknown report name, or --pdf without a path. 1 means a file
    // could not be read or written.
    EXPECT_EQ(run({"check"}), 2);
    EXPECT_EQ(run({"check", path("missing.dat")}), 1);
    EXPECT_NE(err.str().find("missing.dat"), std::string::npos);
    save("a.dat", Named());
    EXPECT_EQ(run({"summary", path("a.dat"), "--report", "nothing"}), 2);
    EXPECT_NE(err.str().find("unknown report 'nothing'"), std::string::npos);
    EXPECT_EQ(run({"summary", path("a.dat"), "--pdf"}), 2);
    EXPECT_EQ(run({"summary", path("a.dat"), "--pdf", path("no/such/dir/x.pdf")}), 1);
    EXPECT_NE(err.str().find("could not be written"), std::string::npos);
}

TEST_F(ReportCli, SummaryReportsAsText) {
    save("a.dat", Named());
    struct Case {
        const char* report;
        const char* firstTitle;
        std::size_t pages;
    };
    const Case cases[] = {
        {"general", "  General Summary", 1},
        {"groups", "    Group Summary - Page 1", 2},
        {"points", "  Points Summary - Page 1", 1},
        {"directories", "  Directory Summary - Page 1", 1},
        {"hardware", "  Hardware Summary - Page 1", 1},
        {"warnings", "  Warnings - Page 1", 1},
        {"all", "  General Summary", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Every page starts with the same header line, so counting the header's name counts the
        // pages: groups takes 2 pages, all takes 6.
        ASSERT_EQ(run({"summary", path("a.dat"), "--report", c.report}), 0) << err.str();
        const std::string text = out.str();
        EXPECT_NE(text.find(c.firstTitle), std::string::npos);
        std::size_t headers = 0;
        for (auto at = text.find("Kestrin"); at != std::string::npos;
             at = text.find("Kestrin", at + 1)) {
            ++headers;
        }
        EXPECT_EQ(headers, c.pages);
    }
    // After the loop out holds the "all" report, which includes the hardware port line.
    EXPECT_NE(out.str().find("      Port 1:     Power Supply   0 to 20 volt range"),
              std::string::npos);
}

// Runs pdftotext -layout with "-" as output and reads its text through a pipe. The path sits in
// single quotes inside the shell command. If popen fails the result is empty, so the callers'
// checks fail rather than crash.
std::string PdfText(const std::string& pdf) {
    const std::string cmd = "pdftotext -layout '" + pdf + "' -";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) {
        return {};
    }
    std::string text;
    char buf[4096];
    // fread returns 0 at end of output, which ends the loop.
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) {
        text.append(buf, n);
    }
    pclose(p);
    return text;
}

TEST_F(ReportCli, PdfCarriesTheSameText) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    ConfigImage image = Named();
    // Parentheses and a backslash need escaping inside PDF string syntax; the name must still read
    // back unchanged.
    image.point(0).set(point::name, "PUMP (A)\\B");
    save("a.dat", image);
    ASSERT_EQ(run({"summary", path("a.dat"), "--pdf", path("a.pdf")}), 0) << err.str();
    // When the PDF goes to a file, out reports the page count and the path.
    EXPECT_EQ(out.str(), "Wrote 6 pages to " + path("a.pdf") + "\n");
    const std::string text = PdfText(path("a.pdf"));
    for (const char* expected :
         {"General Summary", "Group Summary - Page 2", "Points Summary - Page 1", "PUMP (A)\\B",
          "Directory Summary - Page 1", "Hardware Summary - Page 1", "Audio timer: 0 sec.",
          "1 stop bit, even parity, 8 data bits"}) {
        SCOPED_TRACE(expected);
        EXPECT_NE(text.find(expected), std::string::npos);
    }
    ASSERT_EQ(run({"summary", path("a.dat"), "--report", "warnings", "--pdf", path("w.pdf")}), 0);
    EXPECT_NE(PdfText(path("w.pdf")).find("Group 1 is disabled but has enabled Points using it."),
              std::string::npos);
}

TEST_F(ReportCli, OutputFilesAreWrittenWholeAndNeverOverTheFileRead) {
    save("a.dat", Named());
    const auto before = read("a.dat");
    // An output path equal to the input is refused with "is the file being read", and export -o
    // onto the input fails the same way, leaving its bytes as they were.
    EXPECT_EQ(run({"summary", path("a.dat"), "--pdf", path("a.dat")}), cli::kFailure);
    EXPECT_NE(err.str().find("is the file being read"), std::string::npos);
    EXPECT_EQ(run({"export", path("a.dat"), "-o", path("a.dat")}), cli::kFailure);
    EXPECT_EQ(read("a.dat"), before);
    EXPECT_EQ(run({"summary", path("a.dat"), "--pdf", path("no/such/folder/a.pdf")}),
              cli::kFailure);
    EXPECT_NE(err.str().find("could not be written (No such file or directory)"), std::string::npos)
        << err.str();
    // After the failed writes the folder holds only a.dat, so no partial PDF was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ReportCli, SummaryCanMaskTheCodes) {
    ConfigImage image = Named();
    image.general().set(general::TapPassword, "OPEN SESAME");
    save("a.dat", image);
    ASSERT_EQ(run({"summary", path("a.dat"), "--report", "general", "--mask-codes"}), cli::kSuccess)
        << err.str();
    EXPECT_NE(out.str().find("Control Code: ****"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("TAP Password: ****"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("SESAME"), std::string::npos);
    // These checks search the raw PDF bytes sent to "-", so they hold only while the page text is
    // stored readable in the file.
    ASSERT_EQ(run({"summary", path("a.dat"), "--mask-codes", "--pdf", "-"}), cli::kSuccess);
    EXPECT_EQ(out.str().find("SESAME"), std::string::npos);
    EXPECT_NE(out.str().find("TAP Password: ****"), std::string::npos);
    // Without --mask-codes the password is shown.
    ASSERT_EQ(run({"summary", path("a.dat"), "--report", "general"}), cli::kSuccess);
    EXPECT_NE(out.str().find("TAP Password: OPEN SES"), std::string::npos) << out.str();
}

// "-" is the standard output, as for other tools; no file of that name is made.
TEST_F(ReportCli, ADashWritesTheStandardOutput) {
    save("a.dat", Named());
    // "-" is checked as a relative name, so it must not already exist in the working directory.
    ASSERT_FALSE(std::filesystem::exists("-"));
    ASSERT_EQ(run({"export", path("a.dat"), "-o", "-"}), cli::kSuccess) << err.str();
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(out.str().rfind("{\n  \"format\": \"vyl-configuration\"", 0), 0u);
    ASSERT_EQ(run({"summary", path("a.dat"), "--report", "general", "--pdf", "-"}), cli::kSuccess)
        << err.str();
    EXPECT_EQ(out.str().rfind("%PDF-", 0), 0u);
    EXPECT_NE(out.str().find("%%EOF"), std::string::npos);
    // No "Wrote" line is printed when the PDF itself goes to standard output, so the stream holds
    // only the PDF.
    EXPECT_EQ(out.str().find("Wrote"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("-"));
}

// What vylctl quotes from outside (names, options) reaches the terminal with its control
// characters escaped.
TEST_F(ReportCli, MessagesEscapeTheControlCharactersTheyQuote) {
    // The file name carries control bytes; the error must show each one as a \x escape with
    // upper-case hex.
    const std::string name = path("a") + "\x1b]0;owned\x07\x1b[2J.dat";
    EXPECT_EQ(run({"check", name}), cli::kFailure);
    EXPECT_EQ(err.str(),
              "vylctl: " + path("a") + "\\x1B]0;owned\\x07\\x1B[2J.dat: CANNOT OPEN FILE\n");
    EXPECT_EQ(run({"\x1b[31mred"}), cli::kUsage);
    EXPECT_EQ(err.str(), "vylctl: unknown command '\\x1B[31mred'; see vylctl --help\n");
    // A single byte above 0x7F in an option is escaped the same way.
    EXPECT_EQ(run({"export", path("a.dat"), "-\x9b"}), cli::kUsage);
    EXPECT_NE(err.str().find("has no option -\\x9B;"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vyl
