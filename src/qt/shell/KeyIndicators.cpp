#include "shell/KeyIndicators.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

namespace vyl::qt {

namespace {

QLabel* indicator(QStatusBar& bar, const char* name, const QString& widest) {
    auto* label = new QLabel(&bar);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    // Room for the text when it is off too, so that the bar does not move.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest) + 8);
    bar.addPermanentWidget(label);
    return label;
}

}  // namespace

KeyIndicators::KeyIndicators(QStatusBar& bar)
    : QObject(&bar),
      capsLabel_(indicator(bar, "capsLock", "CAP")),
      numLabel_(indicator(bar, "numLock", "NUM")),
      overtypeLabel_(indicator(bar, "overtype", "OVR")) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (overtypeField_ != nullptr && now != overtypeField_) {
            overtypeField_ = nullptr;
            show();
        }
    });
    readLocks();
    show();
}

bool KeyIndicators::overtype() const {
    return overtypeField_ != nullptr && QApplication::focusWidget() == overtypeField_;
}

void KeyIndicators::readLocks() {
    caps_ = XServerIndicator("Caps Lock").value_or(caps_);
    num_ = XServerIndicator("Num Lock").value_or(num_);
}

void KeyIndicators::show() {
    capsLabel_->setText(caps_ ? "CAP" : QString());
    numLabel_->setText(num_ ? "NUM" : QString());
    overtypeLabel_->setText(overtype() ? "OVR" : QString());
}

bool KeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ApplicationActivate) {
        readLocks();
        show();
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) {
        return false;
    }
    // A key reaches the filter once for each object it passes through: act on one of them,
    // the focus widget, or the window itself when nothing has the focus.
    const auto* widget = qobject_cast<QWidget*>(watched);
    const QWidget* focus = QApplication::focusWidget();
    if (widget == nullptr || (focus != nullptr ? widget != focus : !widget->isWindow())) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress && !key->isAutoRepeat()) {
        switch (key->key()) {
            case Qt::Key_CapsLock:
                caps_ = !caps_;
                break;
            case Qt::Key_NumLock:
                num_ = !num_;
                break;
            case Qt::Key_Insert:
                // Only a text field's own Insert: elsewhere the key is the window's command.
                if (auto* edit = qobject_cast<QLineEdit*>(watched);
                    edit != nullptr && !edit->isReadOnly() && key->modifiers() == Qt::NoModifier) {
                    overtypeField_ = overtypeField_ == edit ? nullptr : edit;
                }
                break;
            default:
                break;
        }
    }
    // The server's word, where there is one, over the toggles above; asked only when a lock
    // key went, so that typing costs no round trips to the server.
    if (key->key() == Qt::Key_CapsLock || key->key() == Qt::Key_NumLock) {
        readLocks();
    }
    show();

    if (type == QEvent::KeyPress && overtypeField_ != nullptr && watched == overtypeField_) {
        auto* edit = overtypeField_.data();
        const bool typing = !key->text().isEmpty() && key->text()[0].isPrint() &&
                            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        if (edit != nullptr && typing && !edit->isReadOnly() && !edit->hasSelectedText() &&
            edit->cursorPosition() < edit->text().size()) {
            edit->cursorForward(true, 1);
        }
    }
    return false;
}

}  // namespace vyl::qt
