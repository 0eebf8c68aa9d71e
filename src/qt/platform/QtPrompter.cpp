#include "platform/QtPrompter.h"

#include <QMessageBox>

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

}  // namespace

Answer QtPrompter::show(const Message& m) {
    QMessageBox box(
        qtIcon(m.icon), QString::fromStdString(m.title), QString::fromStdString(m.text),
        m.buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
        m.ownerless ? nullptr : owner_.data());
    // A warning asks before something is erased or dropped: a stray Enter keeps it.
    if (m.buttons == Buttons::YesNo && m.icon == Icon::Exclamation) {
        box.setDefaultButton(QMessageBox::No);
    }
    int result = box.exec();
    if (m.buttons == Buttons::Ok) {
        return Answer::Ok;
    }
    return result == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

DiscardAnswer QtPrompter::confirmDiscard(const std::string& subject) {
    WarningDialog dialog(QString::fromStdString(subject), owner_.data());
    dialog.exec();
    return dialog.answer();
}

}  // namespace vyl::qt
