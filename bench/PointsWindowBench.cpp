// The points window on a full database (240 points of every kind, offscreen): the time from
// the Points command to the painted window, the time to build the 240 lines alone, and how
// many lines each kind of scroll paints. Prints the median and the worst of the runs.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "database/CreateData.h"
#include "hardware/CardTypes.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"
#include "points/PointsListing.h"
#include "points/PointsWin.h"
#include "shell/BaseWindow.h"
#include "shell/MainFrame.h"

namespace {

using namespace vyl;

// Answers Ok to every message and Discard to every discard question, so closing windows between
// runs is never held up.
class QuietPrompter : public Prompter {
  public:
    Answer show(const Message&) override { return Answer::Ok; }
    DiscardAnswer confirmDiscard(const std::string&) override { return DiscardAnswer::Discard; }
};

class NoChooser : public FileChooser {
  public:
    std::optional<std::string> choose(const FileRequest&) override { return std::nullopt; }
};

// Serves the settings and the database the frame loads at start-up.
class StartupFiles : public FileStore {
  public:
    // The database bytes served as VYL.dat.
    std::vector<std::uint8_t> database;
    std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                  std::size_t maxBytes) override {
        // The settings file is served as 16 zero bytes, or fewer when maxBytes is smaller.
        if (name == "VYL.cfg") {
            return std::vector<std::uint8_t>(std::min<std::size_t>(16, maxBytes), 0);
        }
        if (name == "VYL.dat") {
            // Serves the database, cut to maxBytes if the reader asks for less.
            return std::vector<std::uint8_t>(
                database.begin(), database.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(maxBytes, database.size())));
        }
        return std::nullopt;
    }
    bool write(const std::string&, std::span<const std::uint8_t>) override { return true; }
    bool append(const std::string&, std::span<const std::uint8_t>) override { return true; }
    bool remove(const std::string&) override { return true; }
};

// Time stands at 0, and every wait returns at once.
class FixedClock : public Clock {
  public:
    std::int64_t nowMs() const override { return 0; }
    void waitUntil(std::int64_t) override {}
};

// Five cards and the processor, every port attached, the rest Modbus registers.
ConfigImage FullDatabase() {
    ConfigImage image;
    CreateData create(image);
    namespace card = hardware::card;
    const std::uint8_t cards[] = {card::DigitalInput, card::AnalogInput, card::RfInput,
                                  card::OpenCollectorOutput, card::RelayOutput};
    // The first five slots get five different card types. Every port's mode is then set in two of
    // those slots, and the ports of one of them also get an interval of 50.
    for (std::size_t s = 0; s < 5; ++s) {
        image.setCardTypeOfSlot(s, cards[s]);
    }
    for (std::uint8_t p = 0; p < 16; ++p) {
        image.port(0, p).set(port::portMode, static_cast<std::uint8_t>(p % 4));
        image.port(3, p).set(port::portMode, static_cast<std::uint8_t>(p % 2));
        image.port(3, p).set(port::interval, 50);
    }
    image.general().set(general::ControlCode, "123");
    std::size_t i = 0;
    // Fills point i, then moves on to the next. Source defaults are applied once slot, port and
    // type are in place. Disabled and name are set after the defaults, so they hold whatever the
    // defaults wrote. Every third point (0, 3, 6 …) is disabled.
    auto attach = [&](std::uint8_t slot, std::uint8_t port, std::uint8_t t) {
        RecordRef rec = image.point(i);
        rec.set(point::slot, slot);
        rec.set(point::port, port);
        rec.set(point::pointType, t);
        points::ApplySourceDefaults(rec, image);
        rec.set(point::disabled, static_cast<std::uint8_t>(i % 3 == 0));
        rec.set(point::name, "POINT " + std::to_string(i + 1));
        ++i;
    };
    for (std::uint8_t p = 0; p < 16; ++p) {
        const std::uint8_t mode = p % 4;
        // The point type follows the same p % 4 cycle used for the port modes.
        attach(1, p, mode == 0 ? 0x01 : mode == 1 ? 0x02 : mode == 2 ? 0x21 : 0x20);
    }
    for (std::uint8_t p = 0; p < 11; ++p) {
        attach(2, p, p < 8 ? 0x13 : p == 8 ? 0x14 : p == 9 ? 0x15 : 0x16);
    }
    for (std::uint8_t p = 0; p < 12; ++p) {
        attach(3, p, p < 8 ? 0x50 : 0x52);
    }
    for (std::uint8_t p = 0; p < 16; ++p) {
        attach(4, p, p % 2 == 0 ? 0x60 : 0x61);
    }
    for (std::uint8_t p = 0; p < 8; ++p) {
        attach(5, p, 0x60);
    }
    attach(16, 0, 0x11);
    attach(16, 1, 0x12);
    attach(16, 2, 0x70);
    const std::uint8_t registers[] = {0x90, 0xA0, 0xB0};
    // The 66 attached points above are followed by Modbus registers up to kPointCount. Type and
    // port both cycle by i % 3.
    while (i < kPointCount) {
        const std::uint8_t t = registers[i % 3];
        attach(points::kModbusSlot, static_cast<std::uint8_t>(i % 3), t);
    }
    return image;
}

struct Stats {
    double median;
    double worst;
};
// Sorts a copy of the values. The median is v[size / 2], the upper middle for even counts: element
// 100 of 200 build times, or element 24 of 49 open times. Worst is the last element.
Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// Handles whatever events are pending and returns without waiting for more.
void pump() {
    QApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless one is already set, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);

    const ConfigImage image = FullDatabase();
    Workspace ws;
    QuietPrompter prompter;
    NoChooser chooser;
    StartupFiles files;
    // The frame reads these bytes as VYL.dat when it starts up.
    files.database.assign(image.fileBytes().begin(), image.fileBytes().end());
    FixedClock clock;
    qt::MainFrame frame(qt::FrameServices{ws, prompter, chooser, files, clock, 0});
    frame.resize(1280, 900);
    frame.show();
    // Lets the frame show and settle before anything is timed.
    pump();

    // The lines alone, as every click and edit rebuilds them.
    std::vector<double> build;
    for (int run = 0; run < 200; ++run) {
        // The copy is made outside the timed part, so only the building of the lines is measured.
        auto copies = points::CopyPoints(ws.image);
        const auto start = std::chrono::steady_clock::now();
        const auto lines = points::PointsWindowLines(copies, ws.image);
        build.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }

    // The command to the painted window.
    constexpr int kRuns = 50;
    std::vector<double> open;
    // The part of it until the window is made and shown, before any paint.
    std::vector<double> opened;
    qt::PointsWin* win = nullptr;
    // Each run triggers the Points command and records the time until the trigger returns. It
    // takes the newest sub-window as the points window, then pumps events until the listing has
    // painted 30 lines and records the total. Every window except the last is cancelled; the last
    // stays open for the paint and scroll measurements.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        frame.commandAction(cmd::Points)->trigger();
        opened.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        const auto subs = frame.baseWindow()->subWindowList();
        // Exits with status 1 if there is no sub-window or the last one is not a points window.
        win = subs.isEmpty() ? nullptr : qobject_cast<qt::PointsWin*>(subs.back()->widget());
        if (win == nullptr) {
            std::fprintf(stderr, "the points window did not open\n");
            return 1;
        }
        // Keeps pumping until at least 30 lines have been painted; there is no time limit.
        while (win->listing()->paintedLines() < 30) {
            pump();
        }
        open.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (run + 1 < kRuns) {
            win->cancel();
            pump();
        }
    }
    pump();

    // Scrolling: lines painted and time until they are.
    struct Scroll {
        const char* what;
        std::function<void()> act;
    };
    // Builds an action that sends a key press straight to the listing, with no need for it to have
    // focus. k is captured by value, and win by reference as it stands when the action runs.
    auto key = [&](int k) {
        return [&, k] {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(win->listing(), &press);
        };
    };
    // Every scroll case starts from point 27 selected.
    win->selectPoint(27);
    pump();
    const Scroll scrolls[] = {
        {"Down past the bottom line (selection and one new line)", key(Qt::Key_Down)},
        {"scroll bar one line", [&] { win->scrollBar()->setValue(win->scrollBar()->value() + 1); }},
        {"scroll bar five lines",
         [&] { win->scrollBar()->setValue(win->scrollBar()->value() + 5); }},
        {"Page Down (29 lines)", key(Qt::Key_PageDown)},
        {"Page Up (31 lines: the whole view)", key(Qt::Key_PageUp)},
    };

    const Stats b = Summarise(build);
    // The first run also loads the font and builds the frame's client area.
    const double cold = open.front();
    // Drops the first run, which pays the start-up costs, leaving 49 runs for the median and
    // worst.
    const Stats o = Summarise(std::vector<double>(open.begin() + 1, open.end()));
    std::printf("points window on a full database (240 points), %d runs\n", kRuns);
    std::printf("  build 240 lines:            median %.2f ms, worst %.2f ms\n", b.median, b.worst);
    std::printf(
        "  command to painted window:  first %.2f ms; then median %.2f ms, worst %.2f ms "
        "(goal 16 ms)\n",
        cold, o.median, o.worst);
    const Stats made = Summarise(std::vector<double>(opened.begin() + 1, opened.end()));
    std::printf("    of which making the window: median %.2f ms, worst %.2f ms\n", made.median,
                made.worst);
    {
        // The 30 lines alone, painted at once.
        std::vector<double> paints;
        for (int run = 0; run < 50; ++run) {
            QElapsedTimer timer;
            timer.start();
            // repaint paints at once rather than scheduling it, so the timer covers the paint
            // itself.
            win->listing()->repaint();
            paints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
        const Stats p = Summarise(paints);
        std::printf("    painting the 30 lines:      median %.2f ms, worst %.2f ms\n", p.median,
                    p.worst);
    }
    // Each scroll pumps pending events first, so earlier paints are not counted. It then resets
    // the line counter, acts, and pumps once before reading how many lines were painted and how
    // long it took.
    for (const auto& s : scrolls) {
        pump();
        win->listing()->resetPaintedLines();
        QElapsedTimer timer;
        timer.start();
        s.act();
        pump();
        std::printf("  %-55s %2ld lines painted, %.2f ms\n", s.what, win->listing()->paintedLines(),
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    win->cancel();
    pump();
    // Returns 2 when the median open time is over 16 ms, apart from the 1 returned when the window
    // did not open.
    return o.median <= 16.0 ? 0 : 2;
}
