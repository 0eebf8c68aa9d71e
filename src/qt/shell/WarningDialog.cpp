#include "shell/WarningDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vyl::qt {

WarningDialog::WarningDialog(const QString& subject, QWidget* parent) : QDialog(parent) {
    setWindowTitle("WARNING");
    setObjectName("WarningDialog");
    auto* layout = new QVBoxLayout(this);
    auto* line = new QLabel(QString::fromStdString(discardLine(subject.toStdString())), this);
    line->setObjectName("line");
    layout->addWidget(line);
    layout->addWidget(new QLabel("Proceed?", this));
    auto* buttons = new QHBoxLayout;
    auto* yes = new QPushButton("&Yes", this);
    auto* no = new QPushButton("&No", this);
    yes->setObjectName("yes");
    no->setObjectName("no");
    // Keeping the edits is the safe default for a stray Enter.
    no->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(yes, &QPushButton::clicked, this, [this] {
        answer_ = DiscardAnswer::Discard;
        accept();
    });
    connect(no, &QPushButton::clicked, this, [this] {
        answer_ = DiscardAnswer::Keep;
        reject();
    });
}

}  // namespace vyl::qt
