/*
 * Builds the discard confirmation: a question icon beside the subject's line and "Proceed?", above
 * centred Yes and No buttons. Yes and the Y key set the answer to Discard and accept the dialog.
 * No, N and Esc set Keep and reject it, so answer() and the dialog's result always agree.
 */
#include "shell/WarningDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vyl::qt {

WarningDialog::WarningDialog(const QString& subject, QWidget* parent) : QDialog(parent) {
    setWindowTitle("WARNING");
    setObjectName("WarningDialog");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName("icon");
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(size, size));
    icon->setAlignment(Qt::AlignTop);
    text->addWidget(icon);
    auto* lines = new QVBoxLayout;
    auto* line = new QLabel(QString::fromStdString(discardLine(subject.toStdString())), this);
    line->setObjectName("line");
    lines->addWidget(line);
    lines->addWidget(new QLabel("Proceed?", this));
    text->addLayout(lines, 1);
    layout->addLayout(text);
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton("&Yes", this);
    auto* no = new QPushButton("&No", this);
    yes->setObjectName("yes");
    no->setObjectName("no");
    // Keeping the edits is the safe default for a stray Enter.
    no->setDefault(true);
    // The focus also starts on No, so Space, like Enter, keeps the edits.
    no->setFocus();
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, &WarningDialog::discard);
    connect(no, &QPushButton::clicked, this, &WarningDialog::keep);
}

// Sets the answer before accept() so that it is already in place when the dialog returns from
// exec.
void WarningDialog::discard() {
    answer_ = DiscardAnswer::Discard;
    accept();
}

void WarningDialog::keep() {
    answer_ = DiscardAnswer::Keep;
    reject();
}

void WarningDialog::keyPressEvent(QKeyEvent* event) {
    // Y and N answer without Alt, as in the message boxes; Esc is No.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ShiftModifier) {
        switch (event->key()) {
            case Qt::Key_Y:
                discard();
                return;
            case Qt::Key_N:
            // Esc is caught here instead of being left to QDialog, so that it also passes through
            // keep().
            case Qt::Key_Escape:
                keep();
                return;
            default:
                break;
        }
    }
    // Other keys go to QDialog, which handles Enter by pressing the default button, No.
    QDialog::keyPressEvent(event);
}

}  // namespace vyl::qt
