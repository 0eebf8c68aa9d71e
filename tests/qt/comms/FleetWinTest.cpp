// The FLEET window: rows that fill and follow the run, Cancel and Esc ending every unit, Copy
// Results, and the keyboard.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Fakes.h"
#include "Mnemonics.h"
#include "SimFleet.h"
#include "WaitFor.h"
#include "comms/FleetWin.h"
#include "shell/InstantMnemonics.h"

namespace vyl::qt {
namespace {

using fleet::Outcome;

// Holds every unit's line at its fourth write (a data packet, or a link request again for a
// unit that does not answer) until the test lets go, so that a run can be looked at midway.
class Gate {
  public:
    // Sets how many units must arrive before allArrived holds. make(true) calls it before the
    // window or any unit starts.
    void hold(std::size_t units) {
        std::lock_guard lock(m_);
        expected_ = units;
    }
    // Runs on a unit's own thread: it counts itself, wakes any waiter, then blocks until release
    // opens the gate. Once open_ is set it is never cleared, so any later arrival passes straight
    // through.
    void arrive() {
        std::unique_lock lock(m_);
        ++arrived_;
        cv_.notify_all();
        cv_.wait(lock, [this] { return open_; });
    }
    // Polled from the test thread through waitFor. It compares with ==, so with expected_ 3 it
    // holds only once exactly three lines are blocked.
    bool allArrived() {
        std::lock_guard lock(m_);
        return arrived_ == expected_;
    }
    // Opens the gate for good. TearDown calls it as well, so threads still blocked after a failed
    // check can end.
    void release() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::size_t expected_ = 0;
    std::size_t arrived_ = 0;
    bool open_ = false;
};

// Forwards every call to the wrapped link. writes_ is kept per port, so each unit's line is held
// on its own. Writes 1 to 3 pass, write 4 waits at the gate before its bytes go out, and later
// writes pass because the count equals 4 only once.
class GatedPort : public comms::SerialPort {
  public:
    GatedPort(std::unique_ptr<sim::VirtualLink> to, Gate& gate) : to_(std::move(to)), gate_(gate) {}
    bool open(const std::string& d, std::string& e) override { return to_->open(d, e); }
    void close() override { to_->close(); }
    bool isOpen() const override { return to_->isOpen(); }
    bool setBaudRate(int baud) override { return to_->setBaudRate(baud); }
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadline) override {
        if (++writes_ == 4) {
            gate_.arrive();
        }
        return to_->write(bytes, deadline);
    }
    comms::ReadResult readByte(std::uint8_t& b, std::int64_t deadline) override {
        return to_->readByte(b, deadline);
    }
    void purge() override { to_->purge(); }

  private:
    std::unique_ptr<sim::VirtualLink> to_;
    Gate& gate_;
    int writes_ = 0;
};

class FleetWinTest : public testing::Test {
  protected:
    // Two units answer and the third has the silent fault, so a run ends with two verified and one
    // failed.
    void SetUp() override {
        sims.add("good1");
        sims.add("good2");
        sim::UnitOptions silent;
        silent.faults.silent = true;
        sims.add("silent", silent);
        path = sims.writeFleetFile();
    }
    void TearDown() override { gate.release(); }

    // When gated, the gate is told to expect one arrival per unit (three here), and every unit's
    // link is wrapped in a GatedPort before the window builds its lines. The window must be active
    // before any key click reaches it.
    std::unique_ptr<FleetWin> make(bool gated = false) {
        if (gated) {
            gate.hold(sims.order.size());
            sims.wrap = [this](const std::string&, std::unique_ptr<sim::VirtualLink> link) {
                return std::make_unique<GatedPort>(std::move(link), gate);
            };
        }
        auto w = std::make_unique<FleetWin>(
            FleetServices{prompter, chooser, sims.files, sims.lines(), nullptr, false, &wall});
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    // Reads the display text of the "units" table. The checks below use column 0 for the name, 1
    // for the device, 2 for the file, 3 for progress and 4 for the outcome.
    static QString cell(FleetWin& w, int row, int column) {
        auto* table = w.findChild<QTableView*>("units");
        return table->model()->index(row, column).data().toString();
    }

    test::SimFleet sims;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::FixedWallClock wall;
    Gate gate;
    std::string path;
};

TEST_F(FleetWinTest, RowsFillThenEndInTheirOwnWordsAndCopy) {
    auto w = make();
    auto* table = w->findChild<QTableView*>("units");
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_FALSE(w->findChild<QPushButton*>("verify")->isEnabled());
    EXPECT_FALSE(w->findChild<QPushButton*>("copyResults")->isEnabled());

    // The chooser's next answer is the fleet file, so Alt+O loads it.
    chooser.answers = {path};
    // A button's mnemonic clicks it once its animation ends.
    QTest::keyClick(w.get(), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return table->model()->rowCount() == 3; }));
    EXPECT_EQ(cell(*w, 1, 0), "good2");
    EXPECT_EQ(cell(*w, 1, 1), "/dev/ttyUSB1");
    EXPECT_EQ(cell(*w, 1, 2), "good2.dat");
    EXPECT_EQ(w->statusText(), "fleet.csv: 3 units.");
    EXPECT_EQ(QApplication::focusWidget(), table);

    QTest::keyClick(w.get(), Qt::Key_V, Qt::AltModifier);
    // Both conditions are needed: the results exist and the run has also stopped.
    ASSERT_TRUE(test::waitFor([&] { return w->behaviour().hasResults() && !w->running(); }));
    EXPECT_EQ(cell(*w, 0, 4), "Verified");
    EXPECT_EQ(cell(*w, 0, 3), "100 %");
    EXPECT_EQ(cell(*w, 1, 4), "Verified");
    EXPECT_FALSE(cell(*w, 2, 4).isEmpty());
    EXPECT_EQ(w->statusText(), "Verify ended in 0.0 s: 2 verified, 1 failed.");

    auto* copy = w->findChild<QPushButton*>("copyResults");
    ASSERT_TRUE(copy->isEnabled());
    // Cleared first, so the wait below sees only the text that Copy Results puts there.
    QApplication::clipboard()->clear();
    QTest::keyClick(w.get(), Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return !QApplication::clipboard()->text().isEmpty(); }));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), w->behaviour().ResultsText());
}

TEST_F(FleetWinTest, EscAsksThenCancelsEveryUnitMidway) {
    // Each of the three units blocks at its fourth write, so the run stays in progress until the
    // gate is released.
    auto w = make(true);
    ASSERT_TRUE(w->load(QString::fromStdString(path)));
    QTest::keyClick(w.get(), Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return gate.allArrived(); }));
    ASSERT_TRUE(w->running());
    // The rows follow the run while it goes on.
    ASSERT_TRUE(test::waitFor([&] { return cell(*w, 0, 4) != "" && cell(*w, 2, 4) != ""; }));
    EXPECT_FALSE(w->findChild<QPushButton*>("open")->isEnabled());
    EXPECT_TRUE(w->findChild<QPushButton*>("cancel")->isEnabled());

    // No keeps the run going; Yes cancels every unit by its own rules.
    prompter.answers = {Answer::No};
    // With No, the question is only recorded in prompter.shown (default No), and the run and the
    // window go on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_TRUE(prompter.shown[0].defaultNo);
    EXPECT_TRUE(w->running());
    EXPECT_TRUE(w->isVisible());

    prompter.answers = {Answer::Yes};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w->statusText(), "Cancelling every unit...");
    EXPECT_FALSE(w->findChild<QPushButton*>("cancel")->isEnabled());
    // The units can only end their runs once their blocked writes are let go.
    gate.release();
    ASSERT_TRUE(test::waitFor([&] { return !w->running(); }));
    EXPECT_TRUE(w->isVisible());
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(cell(*w, row, 4).startsWith("Cancelled")) << cell(*w, row, 4).toStdString();
    }
    EXPECT_EQ(w->statusText(), "Verify cancelled after 0.0 s: 3 cancelled.");

    // Idle, Esc closes the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(FleetWinTest, TheCancelButtonEndsTheRunAtOnce) {
    auto w = make(true);
    ASSERT_TRUE(w->load(QString::fromStdString(path)));
    prompter.answers = {Answer::Yes};
    // The checkbox makes the run a write followed by a verify. The single Yes answers the write's
    // own question.
    w->findChild<QCheckBox*>("verifyAfterWrite")->setChecked(true);
    QTest::keyClick(w.get(), Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return gate.allArrived(); }));
    ASSERT_TRUE(w->running());
    QTest::keyClick(w.get(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return w->statusText() == "Cancelling every unit..."; }));
    gate.release();
    ASSERT_TRUE(test::waitFor([&] { return !w->running(); }));
    EXPECT_EQ(prompter.shown.size(), 1u);  // the write's own question only
    // The write had already begun, so the outcome warns that the unit may hold part of the
    // database.
    EXPECT_EQ(cell(*w, 0, 4), "Cancelled - the VYL may hold part of the new database.");
}

TEST_F(FleetWinTest, KeyboardAndClosing) {
    auto w = make();
    // An empty list means each Alt letter reaches a single control.
    EXPECT_TRUE(test::sharedMnemonics(w.get()).isEmpty())
        << test::sharedMnemonics(w.get()).join(",").toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("open"));
    // A nullopt answer cancels the file choice, and focus stays on Open.
    chooser.answers = {std::nullopt};
    QTest::keyClick(w.get(), Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return w->statusText() == "Open cancelled."; }));
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("open"));

    // A mnemonic followed at once by Enter: Open is pressed once, and the Enter goes where
    // the keyboard is after it (the table, which takes it as nothing), not to Open again.
    InstantMnemonics instant;
    // The filter is removed again before the checks, so it does not touch the rest of the test.
    qApp->installEventFilter(&instant);
    chooser.answers = {path};
    QTest::keyClick(w.get(), Qt::Key_O, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::qWait(300);
    qApp->removeEventFilter(&instant);
    // Two requests in all, the cancelled one and this one, so the Enter did not press Open a
    // second time.
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(w->findChild<QTableView*>("units")->model()->rowCount(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->findChild<QTableView*>("units"));

    // Closing the window while a run goes on asks, then waits for every unit.
    auto gated = make(true);
    ASSERT_TRUE(gated->load(QString::fromStdString(path)));
    QTest::keyClick(gated.get(), Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(test::waitFor([&] { return gate.allArrived(); }));
    prompter.answers = {Answer::Yes};
    // With Yes, the window stays shown while its units are held, and it hides only after the
    // release lets every unit end.
    gated->close();
    EXPECT_TRUE(gated->isVisible());
    gate.release();
    ASSERT_TRUE(test::waitFor([&] { return !gated->isVisible(); }));
    EXPECT_FALSE(gated->running());
}

}  // namespace
}  // namespace vyl::qt
