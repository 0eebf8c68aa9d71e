/*
 * Helpers shared by windows: a fixed-pitch font that is smaller on screens narrower than 800
 * pixels, a handler that lets a window's own menu bar take Alt+letter, and closing a window
 * through its MDI subwindow when it has one.
 */
#include "shell/ListWindows.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace vyl::qt {

bool NarrowScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->geometry().width() < 800;
}

QFont CourierFont(double pointSize) {
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(pointSize);
    return f;
}

QFont ListingFont() {
    return CourierFont(NarrowScreen() ? 8 : 10);
}

bool TakeOwnMenuKey(QMenuBar* menu, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::AltModifier) {
        return false;
    }
    // Only plain Alt+key gets this far, so pressed is for example Alt+F, compared with the &
    // mnemonic in each action's text.
    const QKeySequence pressed(key->modifiers() | key->key());
    for (QAction* a : menu->actions()) {
        if (QKeySequence::mnemonic(a->text()) == pressed) {
            // Accepting the ShortcutOverride claims the key so that it comes back as a KeyPress
            // instead of firing a shortcut; only the KeyPress opens or triggers anything.
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (QMenu* sub = a->menu()) {
                    // Opened as the keyboard opens a menu: on its first entry, so that Enter
                    // at once runs it.
                    menu->setActiveAction(a);
                    if (!sub->actions().isEmpty()) {
                        sub->setActiveAction(sub->actions().first());
                    }
                } else {
                    a->trigger();
                }
            }
            return true;
        }
    }
    return false;
}

void CloseEditorWindow(QWidget* window) {
    // Closing the subwindow, not the widget, removes its frame from the MDI area too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        sub->close();
    } else {
        window->close();
    }
}

}  // namespace vyl::qt
