// The operation log window and the previous versions list: what they show and the keys.
#include <gtest/gtest.h>

#include <cstring>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "Fakes.h"
#include "comms/OperationLog.h"
#include "comms/OperationLogWindow.h"
#include "database/PreviousVersionsDialog.h"

namespace vyl::qt {
namespace {

// Headings that stay in view, the newest entry current at the bottom, and columns that
// fit or scroll: one huge value is cut in its cell (the tip holds more) instead of widening
// its column.
TEST(OperationLogWindow, ShowsTheEntriesUnderHeadingsNewestLast) {
    test::MemoryFileStore files;
    comms::OperationRecord r;
    r.operation = "write";
    r.device = "rfc2217://10.0.0.5:2001";
    r.file = "VYL.dat";
    r.outcome = "Database transferred to the VYL";
    r.sha256 = "0123456789abcdef";
    comms::OperationRecord huge = r;
    // A one-million-character file name, used only for row 20.
    huge.file = std::string(1'000'000, 'f');
    huge.outcome = "Communications Failure - Check connection.";
    // The first line is not an entry. Only the 41 logged lines become rows.
    std::string text = "broken line\n";
    for (int i = 0; i < 40; ++i) {
        text += comms::LogLine(i == 20 ? huge : r, "2026-12-13T01:30:00Z");
    }
    comms::OperationRecord last = r;
    last.operation = "read";
    text += comms::LogLine(last, "2026-12-13T02:00:00Z");
    files.files["VYL.log"].assign(text.begin(), text.end());

    OperationLogWindow window(files);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* table = window.table();
    auto* model = table->model();
    ASSERT_EQ(model->rowCount(), 41);
    ASSERT_EQ(model->columnCount(), 6);
    const QStringList headings = {"Time", "Operation", "Device", "File", "Outcome", "SHA-256"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), headings[c]);
    }
    EXPECT_TRUE(table->horizontalHeader()->isVisible());
    EXPECT_FALSE(window.message()->isVisible());
    EXPECT_EQ(model->index(40, 1).data().toString(), "read");
    // The SHA-256 column shows the first 12 characters of the hash, "0123456789ab".
    EXPECT_EQ(model->index(40, 5).data().toString(), "0123456789ab");
    // The last line of the file is the newest entry. It is made current and scrolled into view.
    EXPECT_EQ(table->currentIndex().row(), 40);
    EXPECT_TRUE(table->viewport()->rect().intersects(table->visualRect(model->index(40, 0))));

    const QString cut = model->index(20, 3).data().toString();
    // The cell is cut to 48 characters, "..." included. Its tip holds 1000 characters, not the
    // whole million, and a row whose value fits has no tip at all.
    EXPECT_EQ(cut.size(), 48);
    EXPECT_TRUE(cut.endsWith("..."));
    EXPECT_EQ(model->index(20, 3).data(Qt::ToolTipRole).toString().size(), 1000);
    EXPECT_FALSE(model->index(19, 3).data(Qt::ToolTipRole).isValid());
    // Every column at least as wide as its widest cell and its heading.
    const QFontMetrics fm(table->font());
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        int widest = table->horizontalHeader()->fontMetrics().horizontalAdvance(headings[c]);
        for (int row = 0; row < model->rowCount(); ++row) {
            widest = std::max(widest, fm.horizontalAdvance(model->index(row, c).data().toString()));
        }
        EXPECT_GE(table->columnWidth(c), widest);
    }
    // What does not fit the window scrolls.
    window.resize(400, window.height());
    // QTRY waits for the resize to pass through the event loop before the scroll bar range is
    // read.
    QTRY_VERIFY(table->horizontalScrollBar()->maximum() > 0);
    EXPECT_EQ(window.focusWidget(), static_cast<QWidget*>(table));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    struct Case {
        const char* log;  // none: no file
        const char* says;
    };
    // A missing file and a file with no readable entry give different messages, and both leave the
    // table empty.
    const Case cases[] = {
        {nullptr, "No operation log VYL.log in this folder yet."},
        {"not an entry\n", "No operations are logged yet."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        test::MemoryFileStore other;
        if (c.log != nullptr) {
            other.files["VYL.log"].assign(c.log, c.log + std::strlen(c.log));
        }
        OperationLogWindow none(other);
        none.show();
        EXPECT_EQ(none.message()->text(), c.says);
        EXPECT_TRUE(none.message()->isVisible());
        EXPECT_EQ(none.table()->model()->rowCount(), 0);
    }
}

TEST(PreviousVersionsDialog, ListsNewestFirstAndOpensFromTheKeyboard) {
    // The versions are given newest first, and the list keeps that order.
    std::vector<KeptVersion> versions(2);
    versions[0].path = "Bak/VYL-20261213-013101.dat";
    versions[0].when = "2026-12-13 01:31:01";
    versions[1].path = "Bak/VYL-20261213-013000.dat";
    versions[1].when = "2026-12-13 01:30:00";
    PreviousVersionsDialog dialog("VYL.dat", versions);
    dialog.show();
    ASSERT_EQ(dialog.list()->count(), 2);
    // Each item shows the time, three spaces, then the file name without its folder.
    EXPECT_EQ(dialog.list()->item(0)->text(), "2026-12-13 01:31:01   VYL-20261213-013101.dat");
    EXPECT_EQ(dialog.focusWidget(), dialog.list());
    // Down moves to the second entry and Return accepts, so chosen() is 1.
    QTest::keyClick(dialog.list(), Qt::Key_Down);
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), 1);
}

}  // namespace
}  // namespace vyl::qt
