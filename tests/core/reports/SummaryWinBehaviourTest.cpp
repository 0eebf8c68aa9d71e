/*
 * Checks how the summary window steps through report pages, how it builds a print plan, how the
 * PDF writer lays out its output, and how the user is offered the summary before a write. Each
 * window test builds a fixed image with TwoPageImage, drives a SummaryWinBehaviour through Select,
 * NextPage, LastPage or Draw, and compares Now snapshots against expected sequences. The PDF tests
 * read back the bytes a PdfDocument emits. The offer test runs OfferSummaryBeforeWrite against a
 * scripted prompter with scripted answers.
 */
#include "reports/SummaryWinBehaviour.h"

#include <gtest/gtest.h>

#include <sstream>

#include "Fakes.h"
#include "ReportFixtures.h"
#include "reports/PdfDocument.h"
#include "reports/SummaryOffer.h"

namespace vyl::reports {
namespace {

// Two Points pages, two Directory pages, one Hardware page.
ConfigImage TwoPageImage() {
    // Names points 1 to 59 and fills directories 0 to 2 with 20 repeats of a short line, so that
    // the Points and Directories reports each need two pages, as ModeAllWalksEverySectionAndBack
    // asserts before relying on it.
    ConfigImage image = test::CleanImage();
    for (std::size_t i = 1; i < 60; ++i) {
        test::NamePoint(image, i, "P" + std::to_string(i + 1));
    }
    std::string long20;
    for (int i = 0; i < 20; ++i) {
        long20 += "Q12&";
    }
    for (std::size_t d = 0; d < 3; ++d) {
        test::SetDirectory(image, d, long20);
    }
    return image;
}

// Snapshot of what the window shows: which report, the zero-based page, and whether Next Page and
// Last Page are enabled; the defaulted equality lets whole vectors of snapshots be compared.
struct Shown {
    Report report;
    int page;
    bool next;
    bool last;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown Now(const SummaryWinBehaviour& w) {
    return {w.report(), w.currentPage(), w.nextPageEnabled(), w.lastPageEnabled()};
}

// A new window starts in General mode on page 0 with both buttons off, since the General summary
// has one page.
TEST(SummaryWin, OpensOnTheGeneralSummary) {
    const ConfigImage image = TwoPageImage();
    SummaryWinBehaviour w(image);
    EXPECT_EQ(w.mode(), SummaryMode::General);
    EXPECT_EQ(Now(w), (Shown{Report::General, 0, false, false}));
}

// In All mode the sections follow one another with Warnings left out; Next stays on until the
// Hardware page and Last until the first General page, whatever section is showing.
TEST(SummaryWin, ModeAllWalksEverySectionAndBack) {
    const ConfigImage image = TwoPageImage();
    // These page counts are what the expected walk below is built on, so a change to the fixture
    // fails here first.
    ASSERT_EQ(ReportPageCount(Report::Points, image), 2);
    ASSERT_EQ(ReportPageCount(Report::Directories, image), 2);
    ASSERT_EQ(ReportPageCount(Report::Hardware, image), 1);
    SummaryWinBehaviour w(image);
    w.Select(SummaryMode::All);
    const std::vector<Shown> forward = {
        {Report::General, 0, true, false},    {Report::Groups, 0, true, true},
        {Report::Groups, 1, true, true},      {Report::Points, 0, true, true},
        {Report::Points, 1, true, true},      {Report::Directories, 0, true, true},
        {Report::Directories, 1, true, true}, {Report::Hardware, 0, false, true},
    };
    // The first snapshot is taken before any NextPage, so seven presses visit all eight entries.
    std::vector<Shown> seen = {Now(w)};
    for (std::size_t i = 1; i < forward.size(); ++i) {
        w.NextPage();
        seen.push_back(Now(w));
    }
    EXPECT_EQ(seen, forward);
    // Next Page on the last Hardware page does nothing.
    w.NextPage();
    EXPECT_EQ(Now(w), forward.back());
    // The last-page indices are zero-based, so 1 means each of the two-page reports ended on its
    // second page.
    EXPECT_EQ(w.pointsLastPage(), 1);
    EXPECT_EQ(w.directoriesLastPage(), 1);

    std::vector<Shown> back = {Now(w)};
    for (std::size_t i = 1; i < forward.size(); ++i) {
        w.LastPage();
        back.push_back(Now(w));
    }
    // Walking back with LastPage must retrace the forward walk exactly, in reverse.
    EXPECT_EQ(back, std::vector<Shown>(forward.rbegin(), forward.rend()));
    // LastPage on the first General page leaves the window where it is.
    w.LastPage();
    EXPECT_EQ(Now(w), forward.front());
}

// Outside All mode the buttons only move within one report: Next turns off on its last page and
// Last turns off on page 0.
TEST(SummaryWin, SingleReportsStopAtTheirEnds) {
    const ConfigImage image = TwoPageImage();
    SummaryWinBehaviour w(image);
    w.Select(SummaryMode::Points);
    EXPECT_EQ(Now(w), (Shown{Report::Points, 0, true, false}));
    w.NextPage();
    EXPECT_EQ(Now(w), (Shown{Report::Points, 1, false, true}));
    w.NextPage();
    EXPECT_EQ(w.currentPage(), 1);
    w.LastPage();
    w.LastPage();
    EXPECT_EQ(Now(w), (Shown{Report::Points, 0, true, false}));

    // Groups has two pages with this fixture, so Next is on; Warnings and Hardware fit one page,
    // so both buttons are off.
    w.Select(SummaryMode::Groups);
    EXPECT_EQ(Now(w), (Shown{Report::Groups, 0, true, false}));
    w.Select(SummaryMode::Warnings);
    EXPECT_EQ(Now(w), (Shown{Report::Warnings, 0, false, false}));
    w.Select(SummaryMode::Hardware);
    EXPECT_EQ(Now(w), (Shown{Report::Hardware, 0, false, false}));
}

// Shrinks the report under the window after it has moved to page 1, then checks that Draw brings
// the page back into range.
TEST(SummaryWin, APageThatNoLongerExistsShowsTheLastOne) {
    ConfigImage image = TwoPageImage();
    SummaryWinBehaviour w(image);
    w.Select(SummaryMode::Points);
    w.NextPage();
    // Clearing the slot of points 1 to 59 leaves the Points report one page long.
    for (std::size_t i = 1; i < 60; ++i) {
        image.point(i).set(point::slot, 0);
    }
    PlainTextPage page;
    w.Draw(page);
    // Draw clamps the current page to 0 and recomputes both buttons, which are now off.
    EXPECT_EQ(Now(w), (Shown{Report::Points, 0, false, false}));
    // The heading numbers pages from 1, so zero-based page 0 reads Page 1.
    EXPECT_EQ(page.lines()[3], "  Points Summary - Page 1");
}

// PrintPlan lists every report and page the mode shows, in the order the All walk visits them.
TEST(SummaryWin, PrintPlanCoversEveryPageOfTheMode) {
    const ConfigImage image = TwoPageImage();
    const std::vector<PrintPage> all = {
        {Report::General, 0},     {Report::Groups, 0},   {Report::Groups, 1},
        {Report::Points, 0},      {Report::Points, 1},   {Report::Directories, 0},
        {Report::Directories, 1}, {Report::Hardware, 0},
    };
    EXPECT_EQ(PrintPlan(SummaryMode::All, image), all);
    EXPECT_EQ(PrintPlan(SummaryMode::Warnings, image),
              (std::vector<PrintPage>{{Report::Warnings, 0}}));
}

// Checks the header, the page count, string escaping of parentheses and backslashes, the gray fill
// a rule uses, and the cross-reference offsets.
TEST(PdfDocument, WellFormedPagesWithEscapedText) {
    PdfDocument doc;
    doc.newPage().drawText(10, 0, "Name: (A\\B)");
    doc.newPage().drawRule(12);
    const std::string pdf = doc.bytes();
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("(Name: \\(A\\\\B\\)) Tj"), std::string::npos);
    EXPECT_NE(pdf.find("0.753 g"), std::string::npos);
    // The cross-reference offsets point at their objects.
    const auto xref = pdf.find("xref\n0 8\n");
    ASSERT_NE(xref, std::string::npos);
    // Reads the ten-digit offset field of the entry for object 2, past the 20-byte entries of
    // objects 0 and 1, and checks it lands on that object's header.
    const std::size_t second = std::stoul(pdf.substr(xref + 10 + 20 + 20, 10));
    EXPECT_EQ(pdf.compare(second, 7, "2 0 obj"), 0);
    // Bytes outside printable ASCII are written as three-digit octal escapes: 0x01 gives \001 and
    // 0xE9 (233 = 3*64 + 5*8 + 1) gives \351.
    EXPECT_EQ(PdfString(std::string("\x01\xE9", 2)), "(\\001\\351)");
}

// A rule under a line clears that line's descenders and the next line's ascenders (Courier:
// 0.157 em below the baseline, 0.629 em above it), and runs as far as the page's longest line.
TEST(PdfDocument, RulesLieBetweenTheLinesAndReachTheLongestLine) {
    // Draws a line with descenders, a rule one line height down, a line with ascenders below it,
    // and one long line further right.
    PdfDocument doc;
    TextSurface& page = doc.newPage();
    page.drawText(10, 0, "gjpqy");
    // A rule at one line height sits between the first and second text lines.
    page.drawRule(PdfDocument::kLineHeight);
    page.drawText(10, PdfDocument::kLineHeight, "Hbdk");
    const std::string longLine(100, 'g');
    page.drawText(400, 2 * PdfDocument::kLineHeight, longLine);
    const std::string pdf = doc.bytes();

    // "0.753 g X Y W 1 re f": the rule from Y to Y + 1, PDF units upwards.
    const auto at = pdf.find("0.753 g ");
    ASSERT_NE(at, std::string::npos);
    std::istringstream rule(pdf.substr(at + 8));
    double x = 0, y = 0, width = 0;
    rule >> x >> y >> width;
    // "BT /F1 10 Tf X Y Td": a baseline.
    const auto baseline = [&](std::string_view text) {
        // Finds the Td that positions the given text, then steps back over two spaces to the start
        // of its X Y pair.
        const auto tj = pdf.find("(" + std::string(text) + ") Tj");
        const auto td = pdf.rfind(" Td", tj);
        const auto start = pdf.rfind(' ', pdf.rfind(' ', td - 1) - 1);
        std::istringstream in(pdf.substr(start, td - start));
        double bx = 0, by = 0;
        in >> bx >> by;
        return by;
    };
    const double em = PdfDocument::kFontSize;
    // PDF y grows upwards, so the rule's top must lie at least half a unit below the first line's
    // descenders.
    EXPECT_LE(y + 1, baseline("gjpqy") - 0.157 * em - 0.5);
    EXPECT_GE(y, baseline("Hbdk") + 0.629 * em + 0.5);
    EXPECT_EQ(x, PdfDocument::kMargin);
    // Courier glyphs are 0.6 em wide, so the rule must reach past the end of the 100-character
    // line drawn at x 400.
    EXPECT_GE(x + width, PdfDocument::kMargin + 400 + 0.6 * em * double(longLine.size()));
    // Beneath the text: the rule comes first in the page's content.
    EXPECT_LT(at, pdf.find("(gjpqy) Tj"));
}

}  // namespace
}  // namespace vyl::reports

namespace vyl::reports {
namespace {

// The first answer decides whether the Warnings summary is shown; only if it is comes a second
// question, whose answer decides whether the write proceeds.
TEST(SummaryOffer, AsksFirstAndAgainAfterTheWindow) {
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        bool shown;
        bool proceeds;
    };
    const Case cases[] = {
        {"no look", {Answer::No}, false, true},
        {"look, then go on", {Answer::Yes, Answer::Yes}, true, true},
        {"look, then stop", {Answer::Yes, Answer::No}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vyl::test::ScriptedPrompter prompter;
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        bool shown = false;
        // The callback records that the window was shown and checks it was asked for the Warnings
        // report.
        EXPECT_EQ(OfferSummaryBeforeWrite(prompter,
                                          [&](SummaryMode report) {
                                              // The question promises the warnings.
                                              EXPECT_EQ(report, SummaryMode::Warnings);
                                              shown = true;
                                          }),
                  c.proceeds);
        EXPECT_EQ(shown, c.shown);
        // Each scripted answer is consumed by exactly one prompt, so the number of prompts equals
        // the number of answers.
        ASSERT_EQ(prompter.shown.size(), c.answers.size());
        EXPECT_EQ(prompter.shown[0], (Message{"Question", std::string(kCheckSummaryQuestion),
                                              Icon::Question, Buttons::YesNo}));
        if (c.shown) {
            EXPECT_EQ(prompter.shown[1].text, kContinueQuestion);
            EXPECT_EQ(prompter.shown[1].title, "Question");
        }
    }
}

}  // namespace
}  // namespace vyl::reports
