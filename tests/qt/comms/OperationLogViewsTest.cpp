// The operation log window and the previous versions list: what they show and the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "Fakes.h"
#include "comms/OperationLog.h"
#include "comms/OperationLogWindow.h"
#include "database/PreviousVersionsDialog.h"

namespace vyl::qt {
namespace {

TEST(OperationLogWindow, ShowsTheTableNewestLast) {
    test::MemoryFileStore files;
    comms::OperationRecord r;
    r.operation = "write";
    r.device = "rfc2217://10.0.0.5:2001";
    r.file = "VYL.dat";
    r.outcome = "Database transferred to the VYL";
    r.sha256 = "0123456789abcdef";
    const std::string text = "broken line\n" + comms::LogLine(r, "2026-12-13T01:30:00Z");
    files.files["VYL.log"].assign(text.begin(), text.end());

    OperationLogWindow window(files);
    window.show();
    const QStringList lines = window.table()->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Time  "));
    EXPECT_TRUE(lines[1].startsWith("2026-12-13T01:30:00Z  write"));
    EXPECT_TRUE(lines[1].endsWith("0123456789ab"));
    EXPECT_EQ(window.focusWidget(), window.table());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());

    test::MemoryFileStore empty;
    OperationLogWindow none(empty);
    EXPECT_TRUE(none.table()->toPlainText().startsWith("No operation log VYL.log"));
}

TEST(PreviousVersionsDialog, ListsNewestFirstAndOpensFromTheKeyboard) {
    std::vector<KeptVersion> versions(2);
    versions[0].path = "Bak/VYL-20261213-013101.dat";
    versions[0].when = "2026-12-13 01:31:01";
    versions[1].path = "Bak/VYL-20261213-013000.dat";
    versions[1].when = "2026-12-13 01:30:00";
    PreviousVersionsDialog dialog("VYL.dat", versions);
    dialog.show();
    ASSERT_EQ(dialog.list()->count(), 2);
    EXPECT_EQ(dialog.list()->item(0)->text(), "2026-12-13 01:31:01   VYL-20261213-013101.dat");
    EXPECT_EQ(dialog.focusWidget(), dialog.list());
    QTest::keyClick(dialog.list(), Qt::Key_Down);
    QTest::keyClick(dialog.list(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen(), 1);
}

}  // namespace
}  // namespace vyl::qt
