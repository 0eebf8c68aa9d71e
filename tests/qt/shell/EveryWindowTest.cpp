// Opens every window and dialog of the program on a database that uses every kind of card,
// port and point, and checks what each must hold whatever it shows: nothing cut, and every
// control named for a screen reader. CTest runs it at 100 % and again at 200 %
// (QT_SCALE_FACTOR=2), where most dialogs get less room than they ask for.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <functional>

#include "FrameFixture.h"
#include "Mnemonics.h"
#include "WindowChecks.h"
#include "comms/FleetWin.h"
#include "comms/OperationLogWindow.h"
#include "comms/PgmDialog.h"
#include "comms/ProgressDialogs.h"
#include "compare/DiffWin.h"
#include "database/PreviousVersionsDialog.h"
#include "directories/CopyDirDialog.h"
#include "directories/DirDialog.h"
#include "hardware/CardDialog.h"
#include "hardware/CardDialogBehaviour.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwareDialog.h"
#include "hardware/Ports.h"
#include "points/AnalogDialog.h"
#include "points/CalibDialog.h"
#include "points/ModbusCalibDialog.h"
#include "points/OutputPointDialog.h"
#include "points/PointDefaults.h"
#include "points/PointDialogs.h"
#include "points/PointTypes.h"
#include "points/SelectDialogs.h"
#include "points/SelectSourceDialogs.h"
#include "points/UnitDialog.h"
#include "reports/PrintoutWin.h"
#include "settings/GeneralDialog.h"
#include "settings/GroupDialog.h"
#include "settings/PLCDialog.h"
#include "settings/ShiftDialog.h"
#include "shell/HelpWindow.h"
#include "shell/VYLAboutDlg.h"
#include "shell/VersionInfo.h"
#include "shell/WarningDialog.h"

namespace vyl::test {
namespace {

using namespace vyl::qt;

namespace card = hardware::card;
namespace type = points::type;

// Points by index in the database below.
enum PointIndex : std::size_t {
    DigitalPoint,
    TotalizerPoint,
    IntervalPoint,
    AnalogPoint,
    ForwardPoint,
    ReflectedPoint,
    VswrPoint,
    RelayOutputPoint,
    TimedOutputPoint,
    TemperaturePoint,
    AudioPoint,
    RegisterAnalogPoint,
    RegisterDigitalPoint,
    RegisterTotalizerPoint,
    // Counts the point kinds above it (14); it sizes the sources table and the fixture's work
    // records, so a new kind goes before it.
    PointsUsed
};

// Every card type in the main unit, outputs in the first expander, every point kind.
ConfigImage everyKind() {
    ConfigImage image;
    CreateData create(image);
    // Slot s gets cards[s], filling slots 0 to 6; slots 3 and 5 both hold open-collector outputs
    // and slots 4 and 6 relays.
    const std::uint8_t cards[] = {
        card::DigitalInput, card::AnalogInput,         card::RfInput,    card::OpenCollectorOutput,
        card::RelayOutput,  card::OpenCollectorOutput, card::RelayOutput};
    // resetSlotPorts gets the same code as the slot's card type, so each slot's ports are laid out
    // for the card just set there.
    for (std::size_t s = 0; s < std::size(cards); ++s) {
        image.setCardTypeOfSlot(s, cards[s]);
        hardware::resetSlotPorts(image, s, cards[s]);
    }
    // Port modes cycle through 0 to 3 on slot 0 (port 5 gets 5 % 4 = 1) and alternate 0 and 1 on
    // slot 3, so ports in different modes exist on both cards.
    for (std::uint8_t p = 0; p < 16; ++p) {
        image.port(0, p).set(port::portMode, static_cast<std::uint8_t>(p % 4));
        image.port(3, p).set(port::portMode, static_cast<std::uint8_t>(p % 2));
    }
    image.general().set(general::ControlCode, "123");
    // Where a point takes its value from and what kind it is; the table's rows follow PointIndex
    // order.
    struct Source {
        std::uint8_t slot;
        std::uint8_t port;
        std::uint8_t pointType;
    };
    const Source sources[PointsUsed] = {
        {1, 0, type::Digital},
        {1, 3, type::Totalizer},
        {1, 2, type::Interval},
        {2, 0, type::Analog},
        {3, 0, type::ForwardPower},
        {3, 1, type::ReflectedPower},
        {3, 8, type::Vswr},
        {5, 0, type::StandardOutput},
        {4, 1, type::TimerOutput},
        {16, 1, type::Temperature},
        {16, 2, type::AudioMonitor},
        {points::kModbusSlot, 0, type::ModbusAnalog},
        {points::kModbusSlot, 0, type::ModbusDigital},
        {points::kModbusSlot, 0, type::ModbusTotalizer},
    };
    // Slot, port and type are written before ApplySourceDefaults, which reads the record and
    // image. The name is set last; point i is named from i + 1, so index 0 is "POINT 1" and the
    // last "POINT 14".
    for (std::size_t i = 0; i < PointsUsed; ++i) {
        RecordRef rec = image.point(i);
        rec.set(point::slot, sources[i].slot);
        rec.set(point::port, sources[i].port);
        rec.set(point::pointType, sources[i].pointType);
        points::ApplySourceDefaults(rec, image);
        rec.set(point::name, "POINT " + std::to_string(i + 1));
    }
    return image;
}

// Holds everything the dialogs are given by reference, so it lives until teardown rather than only
// to the end of the statement or loop that built the dialog.
struct EveryWindow : FrameFixture<ScriptedPrompter> {
    // Point dialogs and calibration work on copies, as the points window's are.
    std::array<std::array<std::uint8_t, point::kRecordSize>, PointsUsed> work{};
    // Filled by a points::Analog or points::ModbusAnalog built over a point's copy just before
    // each calibration dialog, which then receives this entry.
    points::AnalogEntry entry;
    // Card behaviours and the port edits they were made from, moved here once their dialog is gone
    // so they stay alive until the fixture is torn down.
    std::vector<std::unique_ptr<hardware::CardDialogBehaviour>> cardBehaviours;
    std::vector<std::unique_ptr<hardware::PortEdit>> cardPorts;
    std::unique_ptr<points::SelectCardDialogBehaviour> selectCard;
    std::unique_ptr<points::SelectPortDialogBehaviour> selectPort;
    // Handed to every MakeCardDialog call in the tests.
    hardware::PointRemovals removals;

    // Both files are placed in the fake file store before openFrame, so the frame opens the
    // everyKind database. The points are copied from ws.image only afterwards, so work holds what
    // the frame loaded.
    void SetUp() override {
        files.files["VYL.cfg"] = std::vector<std::uint8_t>(16, 0);
        const ConfigImage image = everyKind();
        files.files["VYL.dat"].assign(image.fileBytes().begin(), image.fileBytes().end());
        openFrame(false);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        for (std::size_t i = 0; i < PointsUsed; ++i) {
            const auto bytes = ws.image.point(i).bytes();
            std::copy(bytes.begin(), bytes.end(), work[i].begin());
        }
    }

    // No bounds check: i must be below PointsUsed.
    RecordRef copy(std::size_t i) { return RecordRef(std::span<std::uint8_t>(work[i])); }

    // Shows a window and checks it; the window is closed and deleted afterwards unless the
    // frame owns it.
    void check(const QString& what, QWidget* window) {
        // Tags every failure below with the window's name, so a failure under 200 % names the
        // dialog.
        SCOPED_TRACE(what.toStdString());
        ASSERT_NE(window, nullptr);
        // Windows a command opened are already showing and are left as they are; only directly
        // built ones are shown here.
        if (!window->isVisible()) {
            window->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Runs the events still pending after exposure before anything is measured.
        QApplication::processEvents();
        // ADD_FAILURE rather than ASSERT, so both checks run and every offending control is
        // listed.
        if (const QStringList cut = cutWidgets(window); !cut.isEmpty()) {
            ADD_FAILURE() << "cut:\n" << cut.join('\n').toStdString();
        }
        if (const QStringList unnamed = unnamedControls(window); !unnamed.isEmpty()) {
            ADD_FAILURE() << "not named apart:\n" << unnamed.join('\n').toStdString();
        }
    }

    template <class Dialog>
    void checkAndClose(const QString& what, Dialog* dialog) {
        // Ownership is taken first, so the dialog is deleted on leaving even when an ASSERT inside
        // check returns early.
        std::unique_ptr<Dialog> owned(dialog);
        check(what, dialog);
        dialog->hide();
    }

    // The dialog a command opened, modal to the frame.
    template <class Dialog>
    Dialog* opened(int command) {
        frame->commandAction(command)->trigger();
        Dialog* dialog = nullptr;
        // EXPECT, not ASSERT: on timeout this returns nullptr, and check's ASSERT_NE then reports
        // it.
        EXPECT_TRUE(waitFor([&] {
            dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            return dialog != nullptr;
        }));
        return dialog;
    }
};

TEST_F(EveryWindow, TheMainFrameAndItsEditorWindows) {
    // The frame is checked alone first, and again below with each editor window open inside it.
    check("main frame", frame.get());
    // The points window keeps the directories shut while it is open, so one at a time.
    for (int command : {cmd::Points, cmd::DirectoryA}) {
        // Waits for the command to be enabled, since the window closed on the previous turn may
        // not have released the directories yet.
        ASSERT_TRUE(waitFor([&] { return enabled(command); }));
        frame->commandAction(command)->trigger();
        // Exactly one child window must be open, which makes index 0 the one just opened.
        ASSERT_EQ(windows().size(), 1);
        QMdiSubWindow* sub = windows()[0];
        check(sub->windowTitle(), sub);
        check("main frame with " + sub->windowTitle(), frame.get());
        sub->close();
        ASSERT_TRUE(waitFor([&] { return windows().isEmpty(); }));
    }
    frame->commandAction(cmd::Summary)->trigger();
    // The summary is looked up among the frame's children.
    auto* summary = frame->findChild<PrintoutWin*>();
    ASSERT_NE(summary, nullptr);
    check("summary", summary);
    summary->close();
    // The help window is only closed, never deleted here, as it comes from the frame.
    check("help", frame->helpWindow());
    frame->helpWindow()->close();
}

TEST_F(EveryWindow, SettingsAndDirectoryDialogs) {
    auto* general = opened<GeneralDialog>(cmd::General);
    check("general", general);
    // Sub-dialogs are reached through buttons looked up by object name. Each is rejected before
    // the next button is clicked, so findChild meets only the one just opened.
    general->findChild<QPushButton*>("shifts")->click();
    check("shifts", general->findChild<ShiftDialog*>());
    general->findChild<ShiftDialog*>()->reject();
    general->findChild<QPushButton*>("dataPort")->click();
    check("data port", general->findChild<PLCDialog*>());
    general->findChild<PLCDialog*>()->reject();
    general->reject();

    // Command ids are added to, so this opens the group command two after Group1.
    auto* group = opened<GroupDialog>(cmd::Group1 + 2);
    check("group", group);
    group->reject();

    checkAndClose("directory line", new DirDialog(LineEditBuffer{}, 0, 0, prompter, frame.get()));
    checkAndClose("copy directory", new CopyDirDialog(ws, prompter, frame.get()));
}

TEST_F(EveryWindow, HardwareDialogsAndCardWindows) {
    // Card 0 is opened on the main unit and the first expander only, and the processor on the main
    // unit only. Expander 2 is checked as a chassis dialog alone.
    for (int command : {cmd::MainUnit, cmd::Expander1, cmd::Expander2}) {
        auto* chassis = opened<HardwareDialog>(command);
        check(chassis->windowTitle(), chassis);
        const auto checkCard = [&] {
            ASSERT_NE(chassis->cardWindow(), nullptr);
            check(chassis->cardWindow()->windowTitle(), chassis->cardWindow());
            chassis->cardWindow()->close();
            // The next card opens only once the chassis has let go of the closed card window.
            ASSERT_TRUE(waitFor([&] { return chassis->cardWindow() == nullptr; }));
        };
        if (command != cmd::Expander2) {
            chassis->openCard(0);
            checkCard();
        }
        if (command == cmd::MainUnit) {
            chassis->openProcessor();
            checkCard();
        }
        chassis->reject();
    }

    // One port dialog of every class, and the RF one with a Sinclair sensor.
    std::set<std::string> seen;
    // Each card code is paired with the slot it is checked in: slots 0 to 4 as everyKind fitted
    // them, the processor in slot 15.
    const std::pair<std::uint8_t, std::size_t> fitted[] = {
        {card::DigitalInput, 0},        {card::AnalogInput, 1}, {card::RfInput, 2},
        {card::OpenCollectorOutput, 3}, {card::RelayOutput, 4}, {card::Processor, 15}};
    // Six cards times 16 ports times 4 modes make 384 tries. A null behaviour means no dialog for
    // that combination, and only the first dialog of each key is shown.
    for (auto [code, slot] : fitted) {
        for (std::size_t port = 0; port < 16; ++port) {
            for (std::uint8_t mode = 0; mode < 4; ++mode) {
                auto edit = std::make_unique<hardware::PortEdit>(
                    hardware::ReadPort(ws.image.port(slot, port)));
                // The upper four bits of the port's mode are kept and the lower four replaced:
                // 0x21 with mode 3 becomes 0x23.
                edit->portMode = static_cast<std::uint8_t>((edit->portMode & 0xF0) | mode);
                if (code == card::RfInput && port == 1 && mode == 0) {
                    edit->portOptions = 3;  // a Sinclair sensor
                }
                auto b = hardware::MakeCardDialog({ws.image, removals, prompter, code, slot, port},
                                                  *edit);
                if (b == nullptr) {
                    continue;
                }
                // The RF class counts twice, once plain and once with the Sinclair range, so it
                // adds two keys to seen.
                const bool sinclair =
                    b->Has(hardware::Control::Sensor) && b->SinclairRangeEnabled();
                const std::string key = std::string(b->ClassName()) + (sinclair ? " Sinclair" : "");
                if (!seen.insert(key).second) {
                    continue;
                }
                checkAndClose(QString::fromStdString(key), new CardDialog(*b, frame.get()));
                // Kept only after the dialog that used them has been deleted by checkAndClose.
                cardBehaviours.push_back(std::move(b));
                cardPorts.push_back(std::move(edit));
            }
        }
    }
    // Sixteen distinct keys, the Sinclair variant included.
    EXPECT_EQ(seen.size(), 16u);
}

TEST_F(EveryWindow, PointDialogs) {
    // The index argument matches the point's PointIndex: 0, 1 and 2 are DigitalPoint,
    // TotalizerPoint and IntervalPoint.
    checkAndClose("digital",
                  new DigitalDialog(copy(DigitalPoint), ws.image, prompter, 0, frame.get()));
    checkAndClose("totalizer",
                  new TotalDialog(copy(TotalizerPoint), ws.image, prompter, 1, frame.get()));
    checkAndClose("interval",
                  new IntervalPointDialog(copy(IntervalPoint), ws.image, prompter, 2, frame.get()));
    checkAndClose("register digital",
                  new DigitalDialog(copy(RegisterDigitalPoint), ws.image, prompter,
                                    RegisterDigitalPoint, frame.get()));
    checkAndClose("register totalizer",
                  new TotalDialog(copy(RegisterTotalizerPoint), ws.image, prompter,
                                  RegisterTotalizerPoint, frame.get()));
    // One dialog class serves relay, timed and audio points alike.
    for (std::size_t i : {RelayOutputPoint, TimedOutputPoint, AudioPoint}) {
        checkAndClose(QString("output %1").arg(i),
                      new OutputPointDialog(copy(i), ws.image, prompter, i, frame.get()));
    }
    for (std::size_t i : {AnalogPoint, ForwardPoint, ReflectedPoint, VswrPoint, TemperaturePoint,
                          RegisterAnalogPoint}) {
        checkAndClose(QString("analog %1").arg(i),
                      new AnalogDialog(copy(i), ws, files, prompter, i, frame.get()));
    }
    points::UnitCodes units{1, 4, 2};
    checkAndClose("units", new UnitDialog(points::UnitDialogBehaviour(units), frame.get()));

    // The calibration of each kind, in counts and in volts.
    for (bool volts : {false, true}) {
        ws.settings.setVoltsDisplay(volts);
        for (std::size_t i : {AnalogPoint, ForwardPoint, VswrPoint, TemperaturePoint}) {
            // Built over a read-only copy and entry right before the dialog, which is given that
            // same entry.
            points::Analog load(points::ReadOnly(copy(i)), entry);
            checkAndClose(QString("calibration %1%2").arg(i).arg(volts ? " in volts" : ""),
                          new CalibDialog(entry, points::ReadOnly(copy(i)), ws, files, prompter,
                                          frame.get()));
        }
    }
    points::ModbusAnalog load(points::ReadOnly(copy(RegisterAnalogPoint)), entry);
    checkAndClose("register calibration", new ModbusCalibDialog(entry, prompter, frame.get()));

    // Behaviours sit in fixture members so they outlive the dialogs built on them.
    selectCard = std::make_unique<points::SelectCardDialogBehaviour>(copy(DigitalPoint), ws.image);
    checkAndClose("card selection", new SelectCardDialog(*selectCard, frame.get()));
    selectPort = std::make_unique<points::SelectPortDialogBehaviour>(copy(DigitalPoint), ws.image,
                                                                     card::DigitalInput, prompter);
    checkAndClose("port selection", new SelectPortDialog(*selectPort, frame.get()));
}

TEST_F(EveryWindow, ProgramAndFileDialogs) {
    // Only the program dialog is opened through its command; the rest below are built directly on
    // the frame.
    auto* program = opened<PgmDialog>(cmd::Program);
    check("program", program);
    program->reject();

    checkAndClose("data transfer", new ComDialog(frame.get()));
    checkAndClose("voice transfer", new VoiceComDialog(frame.get()));
    checkAndClose("voice operations", new VoiceUtilityDialog(frame.get()));
    checkAndClose("operation log", new OperationLogWindow(files, frame.get()));
    checkAndClose("fleet", new FleetWin({prompter, chooser, files}, frame.get()));
    // A single difference row is enough to give the window content to lay out.
    checkAndClose("differences",
                  new DiffWin(compare::DiffWinBehaviour("COMPARE", "VYL.dat and OTHER.dat",
                                                        {{"General", "Site Name", "A", "B"}}),
                              frame.get()));
    checkAndClose("about", new VYLAboutDlg(VersionInfo(BuiltInVersionResource()), frame.get()));
    checkAndClose("warning", new WarningDialog("Points", frame.get()));
    checkAndClose(
        "previous versions",
        new PreviousVersionsDialog(
            "VYL.dat", {{"Bak/VYL-20260101-120000.dat", "2026-01-01 12:00:00", "20260101120000"}},
            frame.get()));
}

// A dropped-down card list opens below its field, not over the dialog's title, with a later
// entry chosen (the style would lay the chosen entry on the field and the earlier ones above).
TEST_F(EveryWindow, DroppedDownCardListsLeaveTheTitleInView) {
    // Picks the last entry, drops the list and compares its top with the field's bottom edge in
    // screen coordinates. A field ending at y = 300 with a 200-high popup and the screen ending at
    // 1000 gives 500 ≤ 1000, so the popup must start at 300 or lower. Without that room only the
    // second check applies: the popup may not rise above the dialog's top.
    const auto dropsBelow = [&](QDialog* dialog, QComboBox* list) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        list->setCurrentIndex(list->count() - 1);
        list->showPopup();
        QWidget* popup = list->view()->window();
        ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
        const QPoint below = list->mapToGlobal(list->rect().bottomLeft());
        const QRect screen = list->screen()->availableGeometry();
        if (below.y() + popup->height() <= screen.bottom()) {
            EXPECT_GE(popup->geometry().top(), below.y());
        }
        EXPECT_GE(popup->geometry().top(), dialog->geometry().top());
        list->hidePopup();
    };
    selectCard = std::make_unique<points::SelectCardDialogBehaviour>(copy(DigitalPoint), ws.image);
    SelectCardDialog cards(*selectCard, frame.get());
    cards.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cards));
    // The dialog may drop its list down itself when it shows.
    QApplication::processEvents();
    // Closes any list the dialog dropped down itself, so showPopup below starts from a closed
    // list.
    cards.list()->hidePopup();
    dropsBelow(&cards, cards.list());
    auto* chassis = opened<HardwareDialog>(cmd::MainUnit);
    dropsBelow(chassis, chassis->slotList(0));
    chassis->done(QDialog::Rejected);
}

// Alt+letter on a check box or radio button ticks it before the next key is handled: each is
// checked straight after its key, with no events processed in between.
TEST_F(EveryWindow, MnemonicsOfTicksAndChoicesActAtOnce) {
    const auto checkNow = [&](const QString& what, QWidget* window) {
        SCOPED_TRACE(what.toStdString());
        window->show();
        ASSERT_TRUE(activate(window));
        int tried = 0;
        // Skips anything but enabled check boxes and unchecked radio buttons: a checked radio
        // button would not change on its key.
        for (QWidget* w : ownWidgets(window)) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            if (button == nullptr || !button->isEnabled() ||
                (qobject_cast<QCheckBox*>(w) == nullptr &&
                 (qobject_cast<QRadioButton*>(w) == nullptr || button->isChecked()))) {
                continue;
            }
            // An ampersand followed by anything but another ampersand marks the mnemonic; "&&" is
            // a literal ampersand. "Shi&ft" gives at = 3 and the key 'f'.
            const int at = button->text().indexOf(QRegularExpression("&[^&]"));
            // Letters in sharedMnemonics are skipped, so every key pressed here belongs to this
            // one button.
            if (at < 0 || sharedMnemonics(window).contains(button->text().at(at + 1).toLower())) {
                continue;
            }
            // A radio button ends checked; a check box flips from its state before the key.
            const bool expected = qobject_cast<QRadioButton*>(w) != nullptr || !button->isChecked();
            // Read right after keyClick with no event pass in between, which is the point of the
            // test.
            QTest::keyClick(window, button->text().at(at + 1).toLatin1(), Qt::AltModifier);
            EXPECT_EQ(button->isChecked(), expected) << describe(button).toStdString();
            ++tried;
        }
        // Each window must offer at least one such button, or the window would pass without being
        // tried.
        EXPECT_GT(tried, 0);
    };
    auto* general = opened<GeneralDialog>(cmd::General);
    checkNow("general", general);
    general->done(QDialog::Rejected);
    auto* group = opened<GroupDialog>(cmd::Group1);
    checkNow("group", group);
    group->done(QDialog::Rejected);
    DigitalDialog digital(copy(DigitalPoint), ws.image, prompter, 0, frame.get());
    checkNow("digital point", &digital);
    OutputPointDialog output(copy(RelayOutputPoint), ws.image, prompter, RelayOutputPoint,
                             frame.get());
    checkNow("output point", &output);
    // The two port dialogs are a digital input at slot 0 port 0 and a relay output at slot 4 port
    // 1. Each dialog is a local, so its behaviour b outlives it.
    for (auto [code, slot, port] :
         {std::tuple{card::DigitalInput, 0, 0}, std::tuple{card::RelayOutput, 4, 1}}) {
        hardware::PortEdit edit = hardware::ReadPort(ws.image.port(std::size_t(slot), port));
        auto b = hardware::MakeCardDialog(
            {ws.image, removals, prompter, code, std::size_t(slot), port}, edit);
        CardDialog dialog(*b, frame.get());
        checkNow(dialog.windowTitle(), &dialog);
    }
}

}  // namespace
}  // namespace vyl::test
