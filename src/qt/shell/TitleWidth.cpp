#include "shell/TitleWidth.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QStyle>
#include <QWidget>

namespace vyl::qt {

int TitleWidth(const QWidget* window) {
    const QString title = window->windowTitle();
    const int text =
        std::max(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title),
                 QFontMetrics(QApplication::font()).horizontalAdvance(title));
    const int bar = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight), 16);
    // The icon and three buttons, each about as wide as the bar is high, and the borders.
    return text + 4 * bar + 2 * bar;
}

void KeepCaptionWidth(QWidget& dialog) {
    // A strut is a width only across a column of rows.
    auto* box = qobject_cast<QBoxLayout*>(dialog.layout());
    if (box != nullptr && (box->direction() == QBoxLayout::TopToBottom ||
                           box->direction() == QBoxLayout::BottomToTop)) {
        box->addStrut(TitleWidth(&dialog));
    }
}

bool TitleWidthGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show && event->type() != QEvent::WindowTitleChange) {
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || !w->isVisible() ||
        (!w->isWindow() && qobject_cast<QMdiSubWindow*>(w) == nullptr) ||
        w->windowTitle().isEmpty() || (w->windowState() & Qt::WindowMaximized)) {
        return false;
    }
    const int need = TitleWidth(w);
    if (w->width() < need && w->maximumWidth() >= need) {
        // Wrapped text takes fewer lines when wider: keep the height the layout asks for.
        QLayout* layout = w->layout();
        const int height = layout != nullptr && layout->hasHeightForWidth()
                               ? std::max(layout->totalHeightForWidth(need), w->minimumHeight())
                               : w->height();
        w->resize(need, height);
    }
    return false;
}

}  // namespace vyl::qt
