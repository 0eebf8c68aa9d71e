// Runs the event loop until a condition holds, for at most two seconds.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>

namespace vyl::test {

template <class F>
bool waitFor(F condition) {
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return condition();
}

}  // namespace vyl::test
