#include "shell/ChoiceList.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

#include "settings/FieldWidgets.h"

namespace vyl::qt {

ChoiceList::ChoiceList(const char* name, std::span<const std::string_view> items, QWidget* parent)
    : QComboBox(parent) {
    setObjectName(name);
    for (auto item : items) {
        addItem(label(item));
    }
    connect(this, &QComboBox::activated, this,
            [this](int index) { browsing_ ? emit browsed(index) : emit picked(index); });
}

bool ChoiceList::commit() {
    return commit_ && isVisible() && commit_();
}

void ChoiceList::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (commit()) {
            event->accept();
            return;
        }
    }
    // Whatever the closed list does with a key (arrows, Home, End, typed letters) only moves it.
    browsing_ = true;
    QComboBox::keyPressEvent(event);
    browsing_ = false;
}

void ChoiceList::wheelEvent(QWheelEvent* event) {
    browsing_ = true;
    QComboBox::wheelEvent(event);
    browsing_ = false;
}

void ChoiceList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Opening the list, another window coming up (the question itself) or the menu bar do not
    // leave it. The question waits until the focus has settled where it was going.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::MenuBarFocusReason) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [this] { commit(); }, Qt::QueuedConnection);
}

}  // namespace vyl::qt
