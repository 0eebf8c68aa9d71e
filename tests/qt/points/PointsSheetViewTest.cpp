/*
 * Exercises the points window's File menu inside the real main frame. The menu exports the working
 * point list to a spreadsheet file and imports one back. The fixture opens the frame over the
 * spreadsheet test database, runs the Points command and keeps the one sub-window's PointsWin.
 * File choosers answer from a queue, and files live in an in-memory store keyed by path. SheetView
 * records prompts with a scripted prompter, while SheetBoxes uses the Qt prompter so that real
 * message boxes can be inspected. An import changes only the window's working list; Exit and Save
 * is what stores it in the image.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>

#include "Fakes.h"
#include "FrameFixture.h"
#include "SheetDatabase.h"
#include "WaitFor.h"
#include "platform/QtPrompter.h"
#include "points/PointsSheet.h"
#include "points/PointsWin.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace vyl::qt {
namespace {

using test::waitFor;

// The points window in the main frame, over the database of the spreadsheet tests.
template <class Prompter>
struct SheetFrame : test::FrameFixture<Prompter> {
    PointsWin* win = nullptr;

    void SetUp() override {
        this->openFrame();
        this->ws.image = test::SheetDatabase();
        this->ws.fileName = "north.dat";
        this->frame->commandAction(cmd::Points)->trigger();
        // The Points command must leave exactly one sub-window open, and its widget must be the
        // points window.
        ASSERT_EQ(this->windows().size(), 1);
        win = qobject_cast<PointsWin*>(this->windows()[0]->widget());
        ASSERT_NE(win, nullptr);
        QApplication::setActiveWindow(this->frame.get());
        // Key clicks reach menus only once the frame is active, and activation arrives
        // asynchronously, hence the wait.
        ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == this->frame.get(); }));
        // Starting with the focus in the listing sends Alt keys to the window's own menu bar.
        win->listing()->setFocus();
    }
    void put(const std::string& name, const std::string& text) {
        // Puts text into the in-memory store, so that a chooser answer naming this path finds a
        // file.
        this->files.files[name].assign(text.begin(), text.end());
    }
    std::string file(const std::string& name) {
        const auto& b = this->files.files[name];
        return {b.begin(), b.end()};
    }
    QString status() const { return this->frame->statusBar()->currentMessage(); }
    // Alt+F in the listing opens the window's own File menu, not the frame's.
    QMenu* openFileMenu() {
        QTest::keyClick(win->listing(), Qt::Key_F, Qt::AltModifier);
        QMenu* menu = nullptr;
        // The popup appears asynchronously; if none shows before the wait gives up, nullptr is
        // returned.
        waitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        });
        return menu;
    }
};

using SheetView = SheetFrame<test::ScriptedPrompter>;
using SheetBoxes = SheetFrame<QtPrompter>;

TEST_F(SheetView, TheFileMenuComesFirstAndItsKeysWorkAtOnce) {
    QStringList items;
    for (QAction* a : win->menuBar()->actions()) {
        items << a->text();
    }
    EXPECT_EQ(items,
              (QStringList{"&File", "E&xit and Save", "&Cancel", "&Edit Line", "Change &Line"}));
    QMenu* menu = openFileMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "fileMenu");
    QStringList entries;
    for (QAction* a : menu->actions()) {
        entries << a->text();
    }
    EXPECT_EQ(entries, (QStringList{"&Export to Spreadsheet...", "&Import from Spreadsheet..."}));
    // The menu's mnemonic and Enter at once: the first entry runs.
    chooser.answers = {"/tmp/north.csv"};
    // Return on the just-opened menu runs its first entry, Export, which takes the next chooser
    // answer.
    QTest::keyClick(menu, Qt::Key_Return);
    // The chooser has been used once its queue of answers is empty.
    ASSERT_TRUE(waitFor([&] { return chooser.answers.empty(); }));
    EXPECT_EQ(status(), "Exported 20 points to north.csv.");
    EXPECT_EQ(win->lastStatus(), status());
    // The written bytes must match an export of the working list against the same image, with the
    // third argument false.
    EXPECT_EQ(file("/tmp/north.csv"),
              points::ExportPointsSheet(win->behaviour().Working(), ws.image, false));
    // The suggested file name comes from the database name north.dat with a csv extension.
    EXPECT_EQ(chooser.requests.back().initialName, "north.csv");
    EXPECT_TRUE(win->listing()->hasFocus());
}

TEST_F(SheetView, AnImportChangesTheListAndExitAndSaveStoresIt) {
    // One data row: point 3 is named TANK TOP and put in group 5.
    put("/tmp/list.csv", "Point,Name,Group\r\n3,TANK TOP,5\r\n");
    chooser.answers = {"/tmp/list.csv"};
    QMenu* menu = openFileMenu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_I);
    ASSERT_TRUE(waitFor([&] { return chooser.answers.empty(); }));
    EXPECT_EQ(status(),
              "Import from Spreadsheet: 1 point from list.csv. Exit and Save puts them into the "
              "database.");
    EXPECT_EQ(win->behaviour().Lines()[4].substr(11, 8), "TANK TOP");
    // The import has touched only the working list, so the data is not yet marked changed.
    EXPECT_FALSE(ws.dataChanged);
    win->findChild<QAction*>("exitAndSave")->trigger();
    EXPECT_TRUE(waitFor([&] { return windows().isEmpty(); }));
    EXPECT_TRUE(ws.dataChanged);
    EXPECT_EQ(ws.image.point(2).get(point::name), "TANK TOP        ");
    // Group 5 is stored as bit 4 of the mask.
    EXPECT_EQ(ws.image.point(2).get(point::groupMask), 1 << 4);
}

TEST_F(SheetView, ARefusedImportOrACancelledChooserSaysSoAndChangesNothing) {
    put("/tmp/bad.csv", "Point,High Setpoint\r\n3,150\r\n");
    // The second chooser call gets no path, which the window treats as a cancel.
    chooser.answers = {"/tmp/bad.csv", std::nullopt};
    // A High Setpoint of 150 is over the limit, which refuses the whole import; the prompter gets
    // one message naming the row, point and column.
    win->importFromSpreadsheet();
    EXPECT_EQ(status(), "Import from Spreadsheet refused: nothing was changed.");
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text,
              "bad.csv was not imported; no point was changed:\n\nbad.csv: row 2 (point 3), High "
              "Setpoint: High Setpoint is too large.  It must be less than +100.0");
    win->importFromSpreadsheet();
    EXPECT_EQ(status(), "Import from Spreadsheet cancelled.");
    // Neither the refused nor the cancelled import leaves changes in the working list.
    EXPECT_FALSE(win->behaviour().HasChanges());
}

TEST_F(SheetBoxes, TheRefusalBoxBelongsToTheWindowAndHoldsEveryRowInItsDetails) {
    std::string csv = "Point,Group\r\n";
    // Twelve rows that all give group 0, and each row is refused.
    for (int n = 1; n <= 12; ++n) {
        csv += std::to_string(n) + ",0\r\n";
    }
    put("/tmp/bad.csv", csv);
    chooser.answers = {"/tmp/bad.csv"};
    QString details;
    QWidget* parent = nullptr;
    // The handler runs when the next message box goes modal: it records the box's details and
    // parent, then accepts it so importFromSpreadsheet can return.
    test::onNextModal<QMessageBox>([&](QMessageBox* box) {
        details = box->detailedText();
        parent = box->parentWidget();
        box->accept();
    });
    win->importFromSpreadsheet();
    // The details hold one line per refused row, so 12 rows are joined by 11 newlines.
    EXPECT_EQ(details.count('\n'), 11);
    EXPECT_TRUE(details.startsWith("bad.csv: row 2 (point 1), Group:"));
    // The box's parent is the points sub-window, not the frame.
    EXPECT_EQ(parent, windows()[0]);
    EXPECT_EQ(status(), "Import from Spreadsheet refused: nothing was changed.");
}

}  // namespace
}  // namespace vyl::qt
