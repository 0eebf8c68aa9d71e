/*
 * An event filter makes Tab treat a group of radio buttons as one stop. It records each widget
 * that loses the focus, and when a radio button gets the focus by Tab or Backtab it does one of
 * two things. If the button is unchecked and was entered from its own group, it sends one more Tab
 * onward. Otherwise it moves the focus to the group's checked button. Two helpers decide what
 * counts as a group: an exclusive QButtonGroup when either button has one, otherwise
 * auto-exclusive siblings under the same parent.
 */
#include "shell/RadioFocus.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QRadioButton>

namespace vyl::qt {

namespace {

// Finds the checked button the same way exclusivity does: the checked button of an explicit group
// if that group is exclusive, otherwise a checked auto-exclusive direct sibling that has no group.
// Null when there is none, or when the button is not exclusive at all.
QAbstractButton* checkedOfGroup(QRadioButton* radio) {
    if (QButtonGroup* group = radio->group()) {
        return group->exclusive() ? group->checkedButton() : nullptr;
    }
    if (!radio->autoExclusive() || radio->parentWidget() == nullptr) {
        return nullptr;
    }
    for (auto* sibling : radio->parentWidget()->findChildren<QRadioButton*>(
             QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling->autoExclusive() && sibling->group() == nullptr && sibling->isChecked()) {
            return sibling;
        }
    }
    return nullptr;
}

bool sameGroup(const QRadioButton* a, const QRadioButton* b) {
    if (a == b) {
        // A button is not in a group with itself, so the focus coming back to the same button is
        // not taken as a move within a group.
        return false;
    }
    if (a->group() != nullptr || b->group() != nullptr) {
        return a->group() == b->group() && a->group()->exclusive();
    }
    return a->autoExclusive() && b->autoExclusive() && a->parentWidget() == b->parentWidget();
}

}  // namespace

bool RadioFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            lastOut_ = widget;
        }
        return false;
    }
    // redirecting_ lets the FocusIn caused by the setFocus call below pass untouched instead of
    // being handled again.
    if (event->type() != QEvent::FocusIn || redirecting_) {
        return false;
    }
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* radio = qobject_cast<QRadioButton*>(watched);
    if (radio == nullptr || (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)) {
        return false;
    }
    QAbstractButton* checked = checkedOfGroup(radio);
    auto* previous = qobject_cast<QRadioButton*>(lastOut_.data());
    const bool fromSameGroup = previous != nullptr && sameGroup(previous, radio);
    if (fromSameGroup && !radio->isChecked()) {
        // Leaving the group: go on past its other buttons. The bound keeps a window made of
        // nothing but one group from going round for ever.
        if (skips_ < 64) {
            ++skips_;
            // A synthetic Tab, or Shift+Backtab, sent to the button moves the focus on in the same
            // direction. skips_ counts the nested sends, because that move can land on another
            // radio of the group and come back through this filter.
            QKeyEvent tab(QEvent::KeyPress,
                          reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab,
                          reason == Qt::TabFocusReason ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::sendEvent(radio, &tab);
            --skips_;
        }
        return false;
    }
    // The focus entered from outside the group onto an unchecked button, so it jumps to the
    // checked one, but only when that button can take the focus.
    if (!radio->isChecked() && checked != nullptr && checked != radio && checked->isEnabled() &&
        checked->isVisible()) {
        redirecting_ = true;
        checked->setFocus(reason);
        redirecting_ = false;
    }
    return false;
}

}  // namespace vyl::qt
