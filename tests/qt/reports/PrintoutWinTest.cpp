/*
 * Exercises the window that shows configuration summaries: what its view paints, how its menu and
 * keys move between pages, and what its PDF export writes. A Summary fixture builds one sample
 * image and opens a PrintoutWin on it with a scripted file chooser, then waits until the view has
 * lines to read. Tests then drive the window through runCommand, key clicks and actions. PDF
 * checks run pdftotext over this window's output and over the command-line summary's output and
 * compare sorted word lists, so the two renderers are matched by content and not by layout. Later
 * tests cover where rules fall between text lines, the frame's Summary command and the Program
 * dialog's offer to show warnings before writing.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Fakes.h"
#include "WaitFor.h"
#include "cli/Cli.h"
#include "comms/PgmDialog.h"
#include "database/CreateData.h"
#include "reports/PrintoutWin.h"
#include "reports/QtTextSurface.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

using test::waitFor;

// Builds the image each Summary test starts from: the created defaults plus a site name and sixty
// enabled points in slot 1.
ConfigImage Sample() {
    ConfigImage image;
    CreateData create(image);
    image.general().set(general::SiteName, "QT SITE");
    // Sixty points, named POINT 1 to POINT 60, fill two Points Summary pages, which the page walk
    // and the PDF test expect.
    for (std::size_t i = 0; i < 60; ++i) {
        auto p = image.point(i);
        p.set(point::name, "POINT " + std::to_string(i + 1));
        p.set(point::disabled, 0);
        p.set(point::slot, 1);
    }
    // As vylctl will read it back from a file.
    NormaliseImage(image);
    return image;
}

// Holds the image by value, so a test may change it before open() and the window is built on the
// changed image.
struct Summary : testing::Test {
    ConfigImage image = Sample();
    test::ScriptedChooser chooser;
    // Created only in open(), after any edits a test makes to image.
    std::unique_ptr<PrintoutWin> win;

    void open() {
        win = std::make_unique<PrintoutWin>(image, chooser);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        // shownLines() is empty until the view has painted, so the helper waits for it to fill
        // before any test reads it.
        ASSERT_TRUE(waitFor([&] { return !win->view()->shownLines().empty(); }));
    }
    // Repaints first so the lines returned belong to the page now selected and not to an earlier
    // paint.
    std::vector<std::string> shown() {
        win->view()->repaint();
        return win->view()->shownLines();
    }
    void key(Qt::Key k) { QTest::keyClick(win.get(), k); }
};

TEST_F(Summary, OpensOnTheGeneralSummaryWithItsMenu) {
    open();
    EXPECT_EQ(win->windowTitle(), "SUMMARY");
    const auto lines = shown();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "  General Summary");
    EXPECT_NE(lines[5].find("Name: QT SITE"), std::string::npos);
    QStringList bar;
    for (QAction* a : win->menuBar()->actions()) {
        bar << a->text();
    }
    EXPECT_EQ(bar, (QStringList{"&File", "&Reports", "&Next Page", "&Last Page"}));
    EXPECT_FALSE(win->action(PrintoutWin::NextPage)->isEnabled());
    EXPECT_FALSE(win->action(PrintoutWin::LastPage)->isEnabled());
    // The window is wide enough for its title and its pages, as far as the screen allows.
    const QRect room = win->screen()->availableGeometry();
    EXPECT_GE(win->width(), std::min(win->view()->sizeHint().width(), room.width() - 40));
    EXPECT_LE(win->frameGeometry().height(), room.height());
}

TEST_F(Summary, PageKeysWalkModeAll) {
    open();
    win->runCommand(PrintoutWin::All);
    EXPECT_TRUE(win->action(PrintoutWin::NextPage)->isEnabled());
    std::vector<std::string> titles;
    // At most eight pages are walked, so a NextPage action that never disables cannot loop for
    // ever; the loop ends on the last page.
    for (int i = 0; i < 8 && win->action(PrintoutWin::NextPage)->isEnabled(); ++i) {
        titles.push_back(shown()[3].empty() ? shown()[2] : shown()[3]);
        key(Qt::Key_PageDown);
    }
    // The last page, Hardware Summary, is reached with NextPage already disabled, so its title is
    // collected after the loop.
    titles.push_back(shown()[3]);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"  General Summary", "    Group Summary - Page 1",
                                        "    Group Summary - Page 2", "  Points Summary - Page 1",
                                        "  Points Summary - Page 2", "  Directory Summary - Page 1",
                                        "  Hardware Summary - Page 1"}));
    EXPECT_FALSE(win->action(PrintoutWin::NextPage)->isEnabled());
    // PageUp steps back one page at a time from the end: first to Directory, then to the second
    // Points page.
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown()[3], "  Directory Summary - Page 1");
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown()[3], "  Points Summary - Page 2");
}

TEST_F(Summary, WarningsAndScrollKeys) {
    // An empty site name produces the warning checked below.
    image.general().set(general::SiteName, "");
    open();
    win->runCommand(PrintoutWin::Warnings);
    const auto lines = shown();
    EXPECT_EQ(lines[2], "  Warnings - Page 1");
    EXPECT_EQ(lines[4], "  There is no Site Name in the General section.");
    // A window 200 pixels high is too short for the page, so the scroll bar gets a range and the
    // arrow keys have somewhere to move.
    win->resize(win->width(), 200);
    QScrollBar* bar = win->scrollArea()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 0; }));
    key(Qt::Key_Down);
    // One Down key scrolls by exactly one report line, linePixels(), and one Up key returns to the
    // top.
    EXPECT_EQ(bar->value(), win->view()->linePixels());
    key(Qt::Key_Up);
    EXPECT_EQ(bar->value(), 0);
    key(Qt::Key_Escape);
    EXPECT_FALSE(win->isVisible());
}

// Runs pdftotext on the file and returns what it writes to standard output, which the trailing
// dash selects; the path is single-quoted for the shell.
std::string PdfText(const std::string& pdf) {
    FILE* p = popen(("pdftotext '" + pdf + "' -").c_str(), "r");
    std::string text;
    char buf[4096];
    // Reads in 4096-byte blocks until fread returns 0 at the end of the output.
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) {
        text.append(buf, n);
    }
    pclose(p);
    return text;
}

// Splits the text at whitespace into words, so differences in line breaks and spacing between the
// renderers do not count.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) {
        words.push_back(w);
    }
    // The two renderers place text alike but not to the point, so pdftotext may read columns
    // in a different order: the same words are what must match.
    std::sort(words.begin(), words.end());
    return words;
}

TEST_F(Summary, ExportPdfCarriesTheTextVylctlWrites) {
    // An exit status of 0 from pdftotext -v means the tool is present; without it the text
    // comparison cannot run.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id in each temporary name keeps concurrent runs of the test from writing to the
    // same files.
    const std::string qtPdf = (dir / ("vyl-qt-summary-" + std::to_string(::getpid()) + ".pdf"));
    const std::string ctlPdf = (dir / ("vyl-ctl-summary-" + std::to_string(::getpid()) + ".pdf"));
    const std::string dat = (dir / ("vyl-summary-" + std::to_string(::getpid()) + ".dat"));
    open();
    win->runCommand(PrintoutWin::All);
    // The scripted chooser answers the save prompt with this path, so ExportPdf writes there
    // without a real dialog.
    chooser.answers = {qtPdf};
    win->runCommand(PrintoutWin::ExportPdf);
    // In the filter string, | separates the description from the pattern and also ends the string.
    EXPECT_EQ(chooser.requests.at(0).filter, "PDF files (*.pdf)|*.pdf|");
    EXPECT_EQ(win->statusBar()->currentMessage().toStdString(),
              "Exported 7 pages to " + qtPdf + ".");

    {
        // Writes the image's file bytes to disk so the command-line summary reads the same data
        // the window shows.
        FILE* f = std::fopen(dat.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(image.fileBytes().data(), 1, image.fileBytes().size(), f);
        std::fclose(f);
    }
    std::ostringstream out, err;
    // Runs the command-line summary on the same data with a PDF path; if it fails, its error
    // output is printed.
    ASSERT_EQ(cli::Run({"summary", dat, "--pdf", ctlPdf}, out, err), 0) << err.str();
    const std::string fromQt = PdfText(qtPdf);
    EXPECT_NE(fromQt.find("Points Summary - Page 2"), std::string::npos);
    EXPECT_NE(fromQt.find("POINT 60"), std::string::npos);
    // The sorted words of the two PDFs must match, so every page the window exports carries the
    // command line's text.
    EXPECT_EQ(Words(fromQt), Words(PdfText(ctlPdf)));

    // With a nullopt answer the chooser returns no path, and the window reports that the export
    // was cancelled.
    chooser.answers = {std::nullopt};
    win->runCommand(PrintoutWin::ExportPdf);
    EXPECT_EQ(win->statusBar()->currentMessage(), "Export cancelled.");
    // Calling exportPdf directly bypasses the chooser; a path inside a directory that does not
    // exist makes it return false and post a message.
    EXPECT_FALSE(win->exportPdf("/nonexistent-dir/x.pdf"));
    EXPECT_TRUE(win->statusBar()->currentMessage().contains("could not be written"));
    std::filesystem::remove(qtPdf);
    std::filesystem::remove(ctlPdf);
    std::filesystem::remove(dat);
}

// File > Mask Codes: the page, print and PDF show the codes as ****.
TEST_F(Summary, MaskCodesHidesTheCodesOnThePageAndInThePdf) {
    // A known TAP password lets the test look for its text on the page, and for its absence from
    // the PDF.
    image.general().set(general::TapPassword, "OPEN SESAME");
    open();
    QAction* mask = win->action(PrintoutWin::MaskCodes);
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->isCheckable());
    EXPECT_FALSE(mask->isChecked());
    // Joins freshly painted lines with newlines so that one find() searches the whole page.
    const auto joined = [&] {
        std::string all;
        for (const auto& l : shown()) {
            all += l + "\n";
        }
        return all;
    };
    EXPECT_NE(joined().find("TAP Password: OPEN SES"), std::string::npos);
    mask->trigger();
    EXPECT_TRUE(mask->isChecked());
    // Triggering the action also sets the behaviour's maskCodes option.
    EXPECT_TRUE(win->behaviour().options().maskCodes);
    EXPECT_NE(joined().find("TAP Password: ****"), std::string::npos) << joined();
    EXPECT_NE(joined().find("Control Code: ****"), std::string::npos) << joined();

    // An in-memory file store catches the exported bytes, so the PDF is checked without writing to
    // the disk.
    test::MemoryFileStore files;
    win->setFileStore(files);
    ASSERT_TRUE(win->exportPdf("masked.pdf"));
    const auto& pdf = files.files["masked.pdf"];
    ASSERT_GT(pdf.size(), 4u);
    // A PDF file starts with %PDF, so the first four bytes show that the export wrote one.
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
    // The text check runs only when pdftotext is present; otherwise the header check above is the
    // only check.
    if (std::system("pdftotext -v >/dev/null 2>&1") == 0) {
        const std::string name = (std::filesystem::temp_directory_path() /
                                  ("vyl-masked-" + std::to_string(::getpid()) + ".pdf"));
        {
            std::ofstream o(name, std::ios::binary);
            o.write(reinterpret_cast<const char*>(pdf.data()), static_cast<long>(pdf.size()));
        }
        const std::string text = PdfText(name);
        std::filesystem::remove(name);
        EXPECT_NE(text.find("****"), std::string::npos) << text;
        // No part of the password's second word may reach the PDF.
        EXPECT_EQ(text.find("SESAME"), std::string::npos) << text;
    }
    // runCommand(MaskCodes) toggles the same action, which unchecks it and puts the codes back on
    // the page.
    win->runCommand(PrintoutWin::MaskCodes);
    EXPECT_FALSE(mask->isChecked());
    EXPECT_NE(joined().find("TAP Password: OPEN SES"), std::string::npos);
}

// An export that cannot be written leaves the file that was there as it was.
TEST_F(Summary, APdfExportIsWrittenWholeOrNotAtAll) {
    open();
    test::MemoryFileStore files;
    files.files["old.pdf"] = {'o', 'l', 'd'};
    // Marking the name unwritable makes the fake store fail the write, with the error text that
    // the status message quotes.
    files.unwritable.insert("old.pdf");
    win->setFileStore(files);
    EXPECT_FALSE(win->exportPdf("old.pdf"));
    EXPECT_EQ(win->statusBar()->currentMessage(),
              "old.pdf could not be written (No space left on device); nothing was exported.");
    EXPECT_EQ(files.files["old.pdf"], (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // Exactly one write was attempted, and the old three bytes survived it.
    EXPECT_EQ(files.writes, std::vector<std::string>{"old.pdf"});
}

// Renders the points report on A4 in three layouts. Each must give the same words as portrait with
// no margins, so a smaller printable area shrinks the page and drops no line.
TEST_F(Summary, ShorterPrintableAreasShrinkThePageInsteadOfCuttingLines) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "pdftotext is not installed";
    }
    // The plan lists the Points pages; its size is the page count that RenderReportPages must
    // return.
    const auto plan = reports::PrintPlan(reports::SummaryMode::Points, image);
    auto render = [&](QPageLayout::Orientation orientation, double margin) {
        const std::string name = (std::filesystem::temp_directory_path() /
                                  ("vyl-fit-" + std::to_string(::getpid()) + ".pdf"));
        {
            QPdfWriter writer(QString::fromStdString(name));
            // Margins are given in points; 150 on every side leaves a much smaller printable area,
            // and landscape gives a shorter one.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                             QMarginsF(margin, margin, margin, margin),
                                             QPageLayout::Point));
            writer.setResolution(300);
            // The braces end the writer before the file is read back.
            EXPECT_EQ(RenderReportPages(writer, image, plan), static_cast<int>(plan.size()));
        }
        const std::string text = PdfText(name);
        std::filesystem::remove(name);
        return Words(text);
    };
    const auto portrait = render(QPageLayout::Portrait, 0);
    EXPECT_EQ(render(QPageLayout::Landscape, 0), portrait);
    EXPECT_EQ(render(QPageLayout::Portrait, 150), portrait);
}

// The rows of an image that anything was drawn on, darker than the given grey.
std::pair<int, int> inkRows(const QImage& image, int darkerThan) {
    // first starts past the last row and last before the first row, so an image with no dark pixel
    // gives {height, -1}, and the caller's ASSERT_LE fails.
    int first = image.height();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // One dark pixel is enough to mark a row, so break moves on to the next row.
            if (qGray(image.pixel(x, y)) < darkerThan) {
                first = std::min(first, y);
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// A rule under a line of descenders clears them, and the capitals of the line below it, on
// the screen and at a printer's resolution.
TEST(ReportRules, LieBetweenTheLines) {
    // Runs at a screen-like scale of 1.4 and at 300/72, about 4.17, the ratio of a 300 dpi printer
    // to 72 points per inch.
    for (double scale : {1.4, 300.0 / 72.0}) {
        SCOPED_TRACE(scale);
        // Each drawing gets its own white image, 300 by 60 units times the scale, with the report
        // font sized to 10 units, so the text, the rule and the next line can be measured
        // separately.
        const auto draw = [&](const std::function<void(reports::TextSurface&)>& what) {
            QImage image(int(300 * scale), int(60 * scale), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QFont font = QtTextSurface::reportFont(10);
            font.setPixelSize(int(10 * scale));
            QtTextSurface surface(painter, scale, font, 200);
            what(surface);
            painter.end();
            return image;
        };
        // lineHeight is taken from the first surface and reused for the other two, which have the
        // same font and scale.
        int lineHeight = 0;
        const QImage above = draw([&](reports::TextSurface& s) {
            lineHeight = s.lineHeight();
            // Descenders and an underscore give the lowest ink a line can have.
            s.drawText(10, 0, "gjpqy_");
        });
        // The rule goes at the line boundary, one line height down.
        const QImage rule = draw([&](reports::TextSurface& s) { s.drawRule(lineHeight); });
        // Capitals, ascenders and a bar give the highest ink of the next line.
        const QImage below =
            draw([&](reports::TextSurface& s) { s.drawText(10, lineHeight, "HIbdk|"); });
        // The rule is found with the light threshold 250 so that a pale rule still counts; the
        // text uses 160 so that faint antialiasing at glyph edges does not.
        const auto [ruleTop, ruleBottom] = inkRows(rule, 250);
        ASSERT_LE(ruleTop, ruleBottom);
        EXPECT_LT(inkRows(above, 160).second, ruleTop);
        EXPECT_GT(inkRows(below, 160).first, ruleBottom);
    }
}

// Triggers the frame's Summary command twice; the second run must delete the first window and
// leave just one.
TEST(SummaryCommand, FileSummaryReplacesTheOpenWindow) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    test::ManualClock clock;
    // The in-memory store gives the frame a 16-byte VYL.cfg and a VYL.dat that holds the created
    // defaults.
    files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
    ConfigImage image;
    CreateData create(image);
    files.files["VYL.dat"].assign(image.fileBytes().begin(), image.fileBytes().end());
    MainFrame frame(FrameServices{ws, prompter, chooser, files, clock, 0});
    frame.show();
    QAction* summary = frame.commandAction(cmd::Summary);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->text(), "&Summary");
    summary->trigger();
    // A QPointer becomes null when its window is deleted, which is how the test sees the first
    // window replaced.
    QPointer<PrintoutWin> first = frame.findChild<PrintoutWin*>();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    summary->trigger();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frame.findChildren<PrintoutWin*>().size(), 1);
}

// Finds the Program dialog's write button by its label, ampersand included; returns nullptr if no
// button has that label.
QPushButton* writeButton(const PgmDialog& dialog) {
    for (auto* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == "&Write to VYL") {
            return b;
        }
    }
    return nullptr;
}

TEST(WriteOffer, ShowsTheSummaryThenAsksToContinue) {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    int summaries = 0;
    PgmServices services{ws, prompter, chooser, files};
    // This showSummary counts requests instead of opening a window, and checks that each one asks
    // for Warnings.
    services.showSummary = [&](QWidget*, reports::SummaryMode report) {
        EXPECT_EQ(report, reports::SummaryMode::Warnings);
        ++summaries;
    };
    PgmDialog dialog(services);
    dialog.show();
    QPushButton* write = writeButton(dialog);
    ASSERT_NE(write, nullptr);
    // Yes to checking the summary first, then No to continuing.
    prompter.answers = {Answer::Yes, Answer::No};
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(summaries, 1);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text,
              "Do you want to check the Summary for warnings before programming?");
    EXPECT_EQ(prompter.shown[1].text, "Do you want to continue with programming?");
    // busy() is false because no programming started.
    EXPECT_FALSE(dialog.busy());
    // No to continuing programs nothing and leaves the Program dialog open, saying so.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.statusText(), QString("Write to VYL was not started."));
}

// The offer promises the warnings: the window it opens shows them, not the General page.
TEST(WriteOffer, TheSummaryItOpensShowsTheWarnings) {
    // Here the services carry no showSummary of the test's own, and the timer below looks for a
    // modal PrintoutWin, so the window is inspected while the click is still blocked.
    Workspace ws;
    CreateData create(ws.image);
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    PgmDialog dialog({ws, prompter, chooser, files});
    dialog.show();
    QPushButton* write = writeButton(dialog);
    ASSERT_NE(write, nullptr);
    std::vector<std::string> lines;
    reports::SummaryMode mode = reports::SummaryMode::General;
    // Closes the window once it has painted its page (or after two seconds, so the test
    // cannot hang on it).
    int ticks = 0;
    // Parented to the dialog, so the timer is deleted along with it.
    auto* poll = new QTimer(&dialog);
    QObject::connect(poll, &QTimer::timeout, [&] {
        // While the modal window runs, a timer like this one is the only way for the test to look
        // at it.
        auto* win = qobject_cast<PrintoutWin*>(QApplication::activeModalWidget());
        if (win == nullptr || !win->isVisible()) {
            return;
        }
        // Waits for painted lines, but for at most 200 ticks of 10 ms, about two seconds, before
        // reading what is there.
        if (win->view()->shownLines().empty() && ++ticks < 200) {
            return;
        }
        poll->stop();
        mode = win->behaviour().mode();
        lines = win->view()->shownLines();
        // Closing the window ends the modal wait, so the click returns and the second question is
        // asked.
        win->close();
    });
    poll->start(10);
    prompter.answers = {Answer::Yes, Answer::No};
    // This click returns only after the timer has closed the summary window.
    QTest::mouseClick(write, Qt::LeftButton);
    EXPECT_EQ(mode, reports::SummaryMode::Warnings);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines[2].find("Warnings - Page 1"), std::string::npos) << lines[2];
    EXPECT_EQ(prompter.shown.size(), 2u);
}

}  // namespace
}  // namespace vyl::qt
