/*
 * Tests the differences window and the Verify path of the programming dialog through Qt Test. Each
 * DiffWin test builds the window from a behaviour object and finds its widgets by object name: the
 * "differences" text list, the "heading" label and the "copy" button. The last test drives a
 * PgmDialog over a VirtualLink to a simulated unit whose site name differs from the workspace. A
 * Verify there reports one difference in a child DiffWin, and a Write followed by the after-write
 * verify succeeds.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "Fakes.h"
#include "comms/PgmDialog.h"
#include "compare/DiffWin.h"
#include "database/CreateData.h"
#include "sim/VirtualLink.h"

namespace vyl::qt {
namespace {

// One difference prints as "heading: field old -> new" on a single line. The list must hold the
// focus so that the keyboard reaches the window through it.
TEST(DiffWin, ShowsTheLinesAndCopiesThem) {
    compare::Difference d{"Group 2", "Short Timer", "4 Min.", "9 Min.", false, BlockId::Group, 1};
    DiffWin win(compare::VerifyWindow({d}));
    win.show();
    EXPECT_EQ(win.windowTitle(), "VERIFY");
    auto* list = win.findChild<QPlainTextEdit*>("differences");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toPlainText(), "Group 2: Short Timer 4 Min. -> 9 Min.\n");
    EXPECT_TRUE(list->isReadOnly());
    // Activation and focus arrive through the event loop, so both are polled with QTRY rather than
    // checked at once; the list can only have the focus once the window is active.
    QApplication::setActiveWindow(&win);
    QTRY_VERIFY(QApplication::activeWindow() == &win);
    QTRY_VERIFY(list->hasFocus());

    // Alt+C presses the button; the button puts the heading and lines on the clipboard.
    auto* copy = win.findChild<QPushButton*>("copy");
    ASSERT_NE(copy, nullptr);
    QSignalSpy clicked(copy, &QPushButton::clicked);
    // The key goes to the list, not the button, so the count of 1 proves the Alt+C mnemonic works
    // from the focused list.
    QTest::keyClick(list, Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(clicked.count(), 1);
    // Clearing first means the comparison can pass only if this click wrote the clipboard.
    QApplication::clipboard()->clear();
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), win.behaviour().ClipboardText());

    // Escape rejects the dialog, and that counts as closing.
    QSignalSpy closed(&win, &QDialog::rejected);
    QTest::keyClick(&win, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
}

// The count heads the window; the keyboard scrolls a long list; lines of 120 characters fit
// where the screen has room for them.
TEST(DiffWin, CountKeysAndRoom) {
    // 200 lines overflow the viewport, which the scrolling checks need (maximum above 0). Each new
    // value of 90 characters makes the lines long enough to test the width.
    std::vector<compare::Difference> diffs;
    for (int i = 0; i < 200; ++i) {
        diffs.push_back({"Point " + std::to_string(i + 1), "Name", "\"\"", std::string(90, 'X'),
                         false, BlockId::Point, static_cast<std::size_t>(i)});
    }
    // The trailing 3 is not listed as lines; it only adds the closing sentence about stored-form
    // differences.
    DiffWin win(
        compare::DiffWinBehaviour("COMPARE", "From a.dat (being edited) to b.dat:", diffs, 3));
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    auto* heading = win.findChild<QLabel*>("heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "From a.dat (being edited) to b.dat: 200 differences");
    EXPECT_TRUE(win.list()->toPlainText().endsWith(
        "3 stored-form differences are not listed (the same settings stored another way).\n"));

    // The text width is the viewport width less the document margin on both sides. If the window
    // is narrower than the screen's free width, that text width must hold kColumns wide 'M's.
    // Otherwise the window must have grown to exactly the screen's width.
    const QFontMetrics fm(win.list()->font());
    const int room = win.screen()->availableGeometry().width();
    const int text = win.list()->viewport()->width() -
                     2 * static_cast<int>(win.list()->document()->documentMargin());
    if (win.width() < room) {
        EXPECT_GE(text, fm.horizontalAdvance(QString(DiffWin::kColumns, 'M')));
    } else {
        EXPECT_EQ(win.width(), room);
    }

    QScrollBar* bar = win.list()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    // The list is read-only, yet PageDown, Ctrl+End and Ctrl+Home must still scroll it.
    QTest::keyClick(win.list(), Qt::Key_PageDown);
    EXPECT_GT(bar->value(), 0);
    QTest::keyClick(win.list(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(win.list(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(win.list()->isReadOnly());
}

TEST(DiffWin, SaysWhenThereAreNone) {
    // With an empty list, the window must still be at least as wide as its title.
    DiffWin win(compare::DiffWinBehaviour("COMPARE", "From a to b:", {}));
    EXPECT_EQ(win.findChild<QPlainTextEdit*>("differences")->toPlainText(),
              "There are no differences.\n");
    EXPECT_GE(win.minimumWidth(), win.fontMetrics().horizontalAdvance("COMPARE"));
}

// Finds a push button by its full text, including the '&' mnemonic. If none matches, it records a
// non-fatal failure naming the text and returns nullptr.
QPushButton* button(QWidget* dialog, const QString& text) {
    for (auto* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

TEST(PgmDialogVerify, VerifyButtonAndAfterWritingChoice) {
    Workspace ws;
    CreateData create(ws.image);
    ws.settings.setVerifyAfterWrite(true);
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    sim::VirtualClock clock;
    sim::Unit unit;
    // The unit starts as a copy of the workspace image, so the site name set next is the only
    // difference.
    unit.database = ws.image;
    unit.database.general().set(general::SiteName, "AT THE UNIT");
    // The link factory returns a new VirtualLink on the same unit and clock each time it is
    // called.
    PgmDialog dialog({ws, prompter, chooser, files,
                      [&](Clock&) { return std::make_unique<sim::VirtualLink>(unit, clock); },
                      &clock});
    dialog.show();
    auto* box = dialog.findChild<QCheckBox*>("verifyAfterWrite");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Verify &after writing");
    EXPECT_TRUE(box->isChecked());
    // Nothing covers the Verify button: its check box stands beside it, the log below.
    auto* log = dialog.findChild<QPushButton*>("operationLog");
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(button(&dialog, "V&erify")->geometry().intersects(log->geometry()));
    EXPECT_FALSE(button(&dialog, "V&erify")->geometry().intersects(box->geometry()));

    // The first argument of operationFinished is the success flag, and each wait allows up to 10
    // seconds.
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    QTest::mouseClick(button(&dialog, "V&erify"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.takeFirst().at(0).toBool());
    QTRY_COMPARE(dialog.statusText(), QString("Verify failed: 1 difference"));
    DiffWin* win = nullptr;
    // The DiffWin appears as a child of the dialog only after events are processed, hence the
    // polling.
    QTRY_VERIFY((win = dialog.findChild<DiffWin*>()) != nullptr);
    EXPECT_EQ(win->findChild<QPlainTextEdit*>("differences")->toPlainText(),
              "General: Site Name \"\" -> \"AT THE UNIT\"\n");
    win->close();

    // Write, then the verify that the check box asks for.
    prompter.answers = {Answer::No};  // no look at the summary first
    // This Write is followed by the verify that the checked box asks for. The verify succeeds
    // because the write made the unit hold this database.
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    QTRY_COMPARE(dialog.statusText(), QString("Verified: the VYL holds this database."));

    // Unchecking the box is written through to VYL.cfg and to the workspace settings without any
    // further action.
    box->setChecked(false);
    QTRY_VERIFY(files.files.count("VYL.cfg") == 1 && files.files["VYL.cfg"][2] == 0);
    EXPECT_FALSE(ws.settings.verifyAfterWrite());
}

}  // namespace
}  // namespace vyl::qt
