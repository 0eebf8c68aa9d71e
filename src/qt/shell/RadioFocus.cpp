#include "shell/RadioFocus.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QRadioButton>

namespace vyl::qt {

namespace {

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

}  // namespace

bool RadioFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::FocusIn) {
        return false;
    }
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* radio = qobject_cast<QRadioButton*>(watched);
    if (radio == nullptr || radio->isChecked() ||
        (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)) {
        return false;
    }
    QAbstractButton* checked = checkedOfGroup(radio);
    if (checked != nullptr && checked != radio && checked->isEnabled() && checked->isVisible()) {
        checked->setFocus(reason);
    }
    return false;
}

}  // namespace vyl::qt
