#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "Fakes.h"
#include "LoopbackServer.h"
#include "SimFleet.h"
#include "SimProcess.h"
#include "comms/FleetWin.h"
#include "comms/NetworkSerialPort.h"
#include "comms/PgmDialog.h"
#include "comms/ProgressDialogs.h"
#include "database/CreateData.h"
#include "sim/VirtualLink.h"

namespace vyl::qt {
namespace {

QPushButton* button(QWidget* dialog, const QString& text) {
    for (auto* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// A port on which nothing ever answers, in real time.
class SilentPort : public comms::SerialPort {
  public:
    explicit SilentPort(Clock& clock) : clock_(clock) {}
    bool open(const std::string&, std::string&) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool setBaudRate(int) override { return true; }
    bool write(std::span<const std::uint8_t>, std::int64_t) override { return true; }
    comms::ReadResult readByte(std::uint8_t&, std::int64_t deadlineMs) override {
        clock_.waitUntil(deadlineMs);
        return comms::ReadResult::Timeout;
    }
    void purge() override {}

  private:
    Clock& clock_;
    bool open_ = false;
};

struct Program : testing::Test {
    Workspace ws;
    test::ScriptedPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    sim::VirtualClock clock;
    sim::Unit unit;
};

TEST_F(Program, WritesAndReadsOnTheWorker) {
    files.files["VYL.ports"] = {};
    const std::string map = "COM 3=/tmp/unit-pty\n";
    files.files["VYL.ports"].assign(map.begin(), map.end());
    ws.settings.setPortIndex(2);
    ws.image.general().set(general::SiteName, "QT SITE");
    sim::VirtualLink* line = nullptr;
    PgmDialog dialog({ws, prompter, chooser, files,
                      [&](Clock&) {
                          auto l = std::make_unique<sim::VirtualLink>(unit, clock);
                          line = l.get();
                          return l;
                      },
                      &clock});
    EXPECT_EQ(dialog.windowTitle(), "PROGRAMMING");
    auto* ports = dialog.findChild<QComboBox*>("ports");
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->count(), 8);
    EXPECT_EQ(ports->currentIndex(), 2);
    EXPECT_EQ(ports->itemText(2), "COM 3");
    EXPECT_EQ(dialog.findChild<QLabel*>("portDevice")->text(), "/tmp/unit-pty");

    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    prompter.answers = {Answer::No};  // no look at the summary first
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    EXPECT_TRUE(dialog.busy());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    EXPECT_EQ(unit.database, ws.image);
    EXPECT_EQ(line->openedDevice, "/tmp/unit-pty");
    QTRY_COMPARE(dialog.statusText(), QString("Database transferred to the VYL"));

    // From the keyboard: Enter on a focused operation button runs it rather than OK, and the
    // focus comes back to that button when the operation ends.
    unit.database.general().set(general::SiteName, "FROM THE UNIT");
    dialog.show();
    auto* read = button(&dialog, "&Read from VYL");
    read->setFocus();
    QTest::keyClick(read, Qt::Key_Return);
    EXPECT_TRUE(dialog.busy());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), read);
    EXPECT_EQ(ws.image.general().get(general::SiteName), "FROM THE UNIT   ");
    // What was read differs from the file: a step that can be undone.
    EXPECT_TRUE(ws.dataChanged());
    EXPECT_EQ(ws.history.UndoLabel(), "Read from VYL");
    QTRY_COMPARE(dialog.statusText(), QString("Configuration data read from the VYL"));
    QTRY_VERIFY(dialog.progressDialog() == nullptr);
}

// A read is a load: the main window's status bar says when the unit holds values no editor
// stores, and what Save writes afterwards is the unit's database, not a version put back.
TEST_F(Program, AReadSaysWhenTheUnitHoldsValuesNoEditorStores) {
    CreateData create(ws.image);
    ws.restoring = KeptVersion{"Bak/VYL-20261213-013000.dat", "2026-12-13 01:30:00"};
    unit.database = ws.image;
    unit.database.general().set(general::SecurityLevel, 183);
    QMainWindow frame;
    PgmDialog* dialog = new PgmDialog(
        {ws, prompter, chooser, files,
         [&](Clock&) { return std::make_unique<sim::VirtualLink>(unit, clock); }, &clock},
        &frame);
    dialog->show();
    QSignalSpy finished(dialog, &PgmDialog::operationFinished);
    QTest::mouseClick(button(dialog, "&Read from VYL"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    QTRY_COMPARE(frame.statusBar()->currentMessage(),
                 QString("1 stored value is outside what the editors allow - see the Warnings "
                         "summary."));
    EXPECT_FALSE(ws.restoring);
    delete dialog;
}

TEST(ProgressDialogs, TitlesAndLines) {
    struct Case {
        std::unique_ptr<TransferProgress> dialog;
        QString title;
        bool gauge;
        bool total;
    };
    Case cases[] = {
        {std::make_unique<ComDialog>(), "DATA TRANSFER PROGRESS", true, false},
        {std::make_unique<VoiceComDialog>(), "VOICE TRANSFER PROGRESS", true, true},
        {std::make_unique<VoiceUtilityDialog>(), "VOICE OPERATIONS", false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(c.dialog->windowTitle(), c.title);
        EXPECT_EQ(c.dialog->findChild<QWidget*>("gauge") != nullptr, c.gauge);
        EXPECT_EQ(c.dialog->findChild<QWidget*>("total") != nullptr, c.total);
        c.dialog->setActivity("Transmitting packet 1 of 6");
        c.dialog->setGauge(40);
        EXPECT_EQ(c.dialog->activity(), "Transmitting packet 1 of 6");
        EXPECT_EQ(c.dialog->gauge(), c.gauge ? 40 : 0);
        // Esc asks for the cancel once; the dialog stays until the operation has ended.
        QSignalSpy cancel(c.dialog.get(), &TransferProgress::cancelRequested);
        c.dialog->reject();
        c.dialog->reject();
        EXPECT_EQ(cancel.count(), 1);
    }
}

// The worker asks for the message box; it is shown on this thread.
TEST_F(Program, PortErrorIsShownFromTheWorker) {
    PgmDialog dialog({ws, prompter, chooser, files,
                      [&](Clock&) {
                          auto l = std::make_unique<sim::VirtualLink>(unit, clock);
                          l->failing.insert("/dev/ttyS0");
                          return l;
                      },
                      &clock});
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    prompter.answers = {Answer::Yes};  // erase the voices
    QTest::mouseClick(button(&dialog, "Clear Voices"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.takeFirst().at(0).toBool());
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, "Error opening COM port");
    EXPECT_EQ(prompter.shown[1].title, "");
}

// No to going on after the summary, or to erasing the voices, leaves the dialog open and
// usable, its line saying that nothing was started.
TEST_F(Program, NoToAQuestionStartsNothingAndKeepsTheDialog) {
    sim::VirtualLink* line = nullptr;
    int summaries = 0;
    PgmServices services{ws,
                         prompter,
                         chooser,
                         files,
                         [&](Clock&) {
                             auto l = std::make_unique<sim::VirtualLink>(unit, clock);
                             line = l.get();
                             return l;
                         },
                         &clock};
    services.showSummary = [&](QWidget*, reports::SummaryMode) { ++summaries; };
    PgmDialog dialog(std::move(services));
    dialog.show();
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    prompter.answers = {Answer::No};
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    QTRY_COMPARE(dialog.statusText(), QString("Database transferred to the VYL"));
    const ConfigImage written = unit.database;
    const std::size_t sent = line->writes.size();

    ws.image.general().set(general::SiteName, "NOT SENT");
    auto* write = button(&dialog, "&Write to VYL");
    write->setFocus();
    prompter.answers = {Answer::Yes, Answer::No};  // look at the summary, then do not go on
    QTest::keyClick(write, Qt::Key_Return);
    EXPECT_EQ(summaries, 1);
    EXPECT_EQ(prompter.shown.back().text, "Do you want to continue with programming?");
    EXPECT_EQ(dialog.statusText(), "Write to VYL was not started.");
    EXPECT_FALSE(dialog.busy());
    QTest::qWait(50);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(dialog.focusWidget(), write);
    EXPECT_EQ(unit.database, written);

    prompter.answers = {Answer::No};
    QTest::mouseClick(button(&dialog, "Clear Voices"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.takeLast().at(0).toBool());
    EXPECT_EQ(prompter.shown.back().text,
              "All voice messages in the VYL will be erased - Continue?");
    EXPECT_TRUE(prompter.shown.back().defaultNo);
    QTRY_COMPARE(dialog.statusText(), QString("Clear Voices was not started."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(line->writes.size(), sent);
}

// Several Units... opens the FLEET window over the dialog, with the dialog's "Verify after
// writing" and its units on the lines the services give; closing it comes back to the dialog.
TEST_F(Program, SeveralUnitsOpensTheFleetWindow) {
    test::SimFleet sims;
    sims.add("bench1");
    PgmServices services{ws, prompter, chooser, files};
    services.fleetLines = sims.lines();
    ws.settings.setVerifyAfterWrite(true);
    PgmDialog dialog(std::move(services));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* several = button(&dialog, "Several &Units...");
    ASSERT_NE(several, nullptr);
    bool seen = false;
    QTimer::singleShot(0, &dialog, [&] {
        auto* fleet = qobject_cast<FleetWin*>(QApplication::activeModalWidget());
        ASSERT_NE(fleet, nullptr);
        seen = true;
        EXPECT_EQ(fleet->windowTitle(), "FLEET");
        EXPECT_EQ(fleet->parentWidget(), &dialog);
        EXPECT_TRUE(fleet->findChild<QCheckBox*>("verifyAfterWrite")->isChecked());
        QTest::keyClick(fleet, Qt::Key_Escape);
    });
    several->setFocus();
    QTest::keyClick(several, Qt::Key_Return);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), several);
}

TEST_F(Program, CancelEndsAReadQuicklyAndKeepsTheImage) {
    SteadyClock realClock;
    ws.image.general().set(general::SiteName, "KEEP ME");
    const ConfigImage before = ws.image;
    PgmDialog dialog({ws, prompter, chooser, files,
                      [](Clock& c) { return std::make_unique<SilentPort>(c); }, &realClock});
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    QTest::mouseClick(button(&dialog, "&Read from VYL"), Qt::LeftButton);
    QTRY_VERIFY(dialog.progressDialog() != nullptr);
    TransferProgress* progress = dialog.progressDialog();
    EXPECT_EQ(progress->windowTitle(), "DATA TRANSFER PROGRESS");
    QTRY_COMPARE(progress->activity(), QString("Trying to set up high speed link"));
    // The OK and Cancel of the Program dialog wait while the operation runs.
    dialog.reject();
    EXPECT_TRUE(dialog.busy());

    // Uncancelled, a silent unit takes far longer than this to give up; the half-second
    // bound itself is checked on the virtual clock.
    QTest::mouseClick(progress->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_FALSE(finished.takeFirst().at(0).toBool());
    EXPECT_EQ(ws.image, before);
    QTRY_COMPARE(dialog.statusText(), QString("Cancelled - nothing was changed."));

    // A write cancelled before it sent anything says just that.
    prompter.answers = {Answer::No};  // no look at the summary first
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    QTRY_VERIFY(dialog.progressDialog() != nullptr);
    EXPECT_TRUE(dialog.statusText().isEmpty());
    QTRY_COMPARE(dialog.progressDialog()->activity(), QString("Trying to set up high speed link"));
    QTest::mouseClick(dialog.progressDialog()->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    QTRY_COMPARE(dialog.statusText(), QString("Cancelled."));
}

// A unit behind a terminal server of the test's own on 127.0.0.1 that drops the first
// connection mid-write: the dialog says so at once, and its next operation connects again.
// The prescribed waits pass at once; the sockets take their real time.
TEST_F(Program, ANetworkPortThatDropsSaysSoAndTheNextOperationReconnects) {
    test::SkippingClock skipping;
    auto unit = std::make_shared<test::serve::UnitBehind>();
    unit->telnet = true;
    unit->dropAfterReceived = 3;
    test::LoopbackServer server(test::serve::unitBehind(unit), 2);
    const std::string map = "COM 1=" + server.address("rfc2217") + "\n";
    files.files["VYL.ports"].assign(map.begin(), map.end());
    PgmDialog dialog({ws, prompter, chooser, files,
                      [](Clock& c) { return std::make_unique<comms::NetworkSerialPort>(c); },
                      &skipping});
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    prompter.answers = {Answer::No, Answer::No};  // no look at the summary first, twice
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.takeFirst().at(0).toBool());
    QTRY_COMPARE(
        dialog.statusText(),
        QString::fromStdString("The connection to 127.0.0.1:" + std::to_string(server.port) +
                               " was lost after packet 3 of 6 - the VYL may hold part "
                               "of the new database."));
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    QTRY_COMPARE(dialog.statusText(), QString("Database transferred to the VYL"));
    EXPECT_EQ(server.connections.load(), 2);
}

// Cancel reaches a network port's own waits: here the line set-up with a server that never
// acknowledges it, which would otherwise wait its full second.
TEST_F(Program, CancelEndsANetworkPortsWaitAtOnce) {
    SteadyClock realClock;
    test::LoopbackServer server(test::serve::silent(), 1);
    const std::string map = "COM 1=" + server.address("rfc2217") + "\n";
    files.files["VYL.ports"].assign(map.begin(), map.end());
    PgmDialog dialog({ws, prompter, chooser, files,
                      [](Clock& c) { return std::make_unique<comms::NetworkSerialPort>(c); },
                      &realClock});
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    QTest::mouseClick(button(&dialog, "&Read from VYL"), Qt::LeftButton);
    QTRY_VERIFY(dialog.progressDialog() != nullptr);
    QTRY_COMPARE(server.connections.load(), 1);
    const std::int64_t cancelled = test::steadyMs();
    QTest::mouseClick(dialog.progressDialog()->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_LT(test::steadyMs() - cancelled, 500);
    QTRY_COMPARE(dialog.statusText(), QString("Cancelled - nothing was changed."));
}

// The QSerialPort adapter against vyl-unit-sim on a pseudo-terminal, in real time.
TEST_F(Program, WritesToTheSimulatorOverAPseudoTerminal) {
    const std::string image = "/tmp/vyl-qt-unit-" + std::to_string(::getpid()) + ".dat";
    ::unlink(image.c_str());
    test::Simulator sim(VYL_UNIT_SIM_PATH, {"--image", image});
    const std::string map = "COM 1=" + sim.port + "\n";
    files.files["VYL.ports"].assign(map.begin(), map.end());
    ws.image.general().set(general::SiteName, "OVER A PTY");
    PgmDialog dialog({ws, prompter, chooser, files});
    QSignalSpy finished(&dialog, &PgmDialog::operationFinished);
    prompter.answers = {Answer::No};  // no look at the summary first
    QTest::mouseClick(button(&dialog, "&Write to VYL"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    QTRY_COMPARE(dialog.statusText(), QString("Database transferred to the VYL"));
    // OK sends the end-of-work signal on the worker first, then closes.
    QSignalSpy closed(&dialog, &QDialog::finished);
    dialog.accept();
    EXPECT_EQ(closed.count(), 0);
    ASSERT_TRUE(closed.wait(5000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    FILE* f = std::fopen(image.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<std::uint8_t> stored(ConfigImage::kSize + 1);
    stored.resize(std::fread(stored.data(), 1, stored.size(), f));
    std::fclose(f);
    ::unlink(image.c_str());
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), ws.image.fileBytes().begin(),
                           ws.image.fileBytes().end()));
}

}  // namespace
}  // namespace vyl::qt
