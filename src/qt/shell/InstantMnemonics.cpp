/*
 * Handles Shortcut events itself for push buttons, check boxes and radio buttons, reached directly
 * or through a label's buddy, clicking them at once.
 */
#include "shell/InstantMnemonics.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>

namespace vyl::qt {

bool InstantMnemonics::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Shortcut) {
        return false;
    }
    // A letter shared by several controls only moves the focus among them, as it always has.
    if (static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        return false;
    }
    QWidget* target = qobject_cast<QWidget*>(watched);
    if (auto* label = qobject_cast<QLabel*>(watched)) {
        target = label->buddy();
    }
    auto* button = qobject_cast<QAbstractButton*>(target);
    if (qobject_cast<QCheckBox*>(button) == nullptr &&
        qobject_cast<QRadioButton*>(button) == nullptr &&
        qobject_cast<QPushButton*>(button) == nullptr) {
        return false;
    }
    if (button->isEnabled()) {
        // Only buttons that take focus on a click get it here; the others leave the focus where it
        // was.
        if (button->focusPolicy() & Qt::ClickFocus) {
            button->setFocus(Qt::ShortcutFocusReason);
        }
        button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        button->click();
    }
    // Returning true, for a disabled button too, stops the toolkit's own delayed, animated click.
    return true;
}

}  // namespace vyl::qt
