#include "platform/QtPrompter.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "shell/WarningDialog.h"

namespace vyl::qt {

namespace {

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

class CentreOnShow : public QObject {
  public:
    CentreOnShow(QWidget* dialog, QWidget* over) : QObject(dialog), over_(over) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A message box settles its size in its own show handling, after this filter.
        const bool sized =
            event->type() == QEvent::Resize && static_cast<QWidget*>(watched)->isVisible();
        if ((event->type() == QEvent::Show || sized) && over_ && watched == parent()) {
            auto* d = static_cast<QWidget*>(watched);
            const QPoint centre = over_->mapToGlobal(over_->rect().center());
            d->move(centre - QPoint(d->width() / 2, d->height() / 2));
        }
        return false;
    }

  private:
    QPointer<QWidget> over_;
};

// True when `window` is `modal` or was opened by it (a child window), so not blocked by it.
bool within(const QWidget* window, const QWidget* modal) {
    for (const QWidget* w = window; w != nullptr; w = w->parentWidget()) {
        if (w == modal) {
            return true;
        }
    }
    return false;
}

// Gives the window the box was about its activation back, so that the focus returns to
// its field rather than to another window. Only once the caller has acted on the answer: a
// window it closed meanwhile is not brought back (the window manager would be left focusing
// a window that is gone), nor one that another box now blocks.
void reactivate(QWidget* parent) {
    if (parent == nullptr) {
        return;
    }
    QWidget* window = parent->window();
    QTimer::singleShot(0, window, [window] {
        QWidget* modal = QApplication::activeModalWidget();
        if (window->isVisible() && (modal == nullptr || within(window, modal))) {
            window->activateWindow();
        }
    });
}

}  // namespace

void centreOnShow(QWidget* dialog, QWidget* over) {
    if (dialog != nullptr && over != nullptr) {
        dialog->installEventFilter(new CentreOnShow(dialog, over));
    }
}

QWidget* windowForPrompt(QWidget* fallback) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // A window the dialog opened (the hardware dialog's card window) is not blocked by
        // it: when it is the active one, the box is about it.
        QWidget* active = QApplication::activeWindow();
        return active != nullptr && within(active, modal) ? active : modal;
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        for (QWidget* w = focus; w != nullptr; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow*>(w) != nullptr || w->isWindow()) {
                return w;
            }
        }
    }
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    return fallback;
}

QWidget* QtPrompter::parentForBox() const {
    return windowForPrompt(owner_.data());
}

Answer QtPrompter::show(const Message& m) {
    QWidget* parent = m.ownerless ? nullptr : parentForBox();
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (m.buttons == Buttons::YesNo) {
        buttons = QMessageBox::Yes | QMessageBox::No;
    } else if (m.buttons == Buttons::YesNoCancel) {
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // An empty caption would be replaced by the program's name, cut in a small box; a blank
    // one stays blank.
    const QString title = m.title.empty() ? QStringLiteral(" ") : QString::fromStdString(m.title);
    QMessageBox box(qtIcon(m.icon), title, QString::fromStdString(m.text), buttons, parent);
    box.setObjectName("messageBox");
    // Texts can carry names read from a data file: never taken as markup.
    box.setTextFormat(Qt::PlainText);
    if (!m.details.empty()) {
        box.setDetailedText(QString::fromStdString(m.details));
    }
    if (m.buttons == Buttons::YesNo) {
        box.setEscapeButton(QMessageBox::No);
    }
    // A warning asks before something is erased or dropped: a stray Enter keeps it.
    if (m.defaultNo || (m.buttons == Buttons::YesNo && m.icon == Icon::Exclamation)) {
        box.setDefaultButton(QMessageBox::No);
    }
    centreOnShow(&box, parent);
    const int result = box.exec();
    reactivate(parent);
    switch (m.buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
        case Buttons::YesNoCancel:
            return result == QMessageBox::Yes  ? Answer::Yes
                   : result == QMessageBox::No ? Answer::No
                                               : Answer::Cancel;
    }
    return Answer::Ok;
}

DiscardAnswer QtPrompter::confirmDiscard(const std::string& subject) {
    QWidget* parent = parentForBox();
    WarningDialog dialog(QString::fromStdString(subject), parent);
    centreOnShow(&dialog, parent);
    dialog.exec();
    reactivate(parent);
    return dialog.answer();
}

}  // namespace vyl::qt
