// What the two start-up probes share: once the main window has painted for the first time,
// print the monotonic clock in nanoseconds on stdout and quit.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace vyl::bench {

class FirstPaint : public QObject {
  public:
    explicit FirstPaint(QMainWindow& window) : QObject(&window), window_(window) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget != nullptr &&
            widget->window() == &window_) {
            seen_ = true;
            // Runs once the paint under way has reached the window's backing store.
            QTimer::singleShot(0, qApp, [] {
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                std::printf("painted %lld\n",
                            static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return false;
    }

  private:
    QMainWindow& window_;
    bool seen_ = false;
};

}  // namespace vyl::bench
