/*
 * Shows a non-modal progress window for a transfer. It always has an activity line and a status
 * line, and it has a percentage bar and a total line only when the constructor asks for them. The
 * three dialog types differ only in title, object name and which optional parts they build.
 * Cancel, Esc and the close box all lead to cancelRequested, and the button is greyed on the first
 * press so the signal goes out once per dialog.
 */
#include "comms/ProgressDialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vyl::qt {

TransferProgress::TransferProgress(const QString& title, bool gauge, bool total, QWidget* parent)
    : QDialog(parent),
      activity_(new QLabel(this)),
      status_(new QLabel(this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(title);
    setModal(false);
    activity_->setObjectName("activity");
    status_->setObjectName("status");
    activity_->setMinimumWidth(380);
    auto* form = new QFormLayout;
    form->addRow(tr("Activity:"), activity_);
    form->addRow(tr("Status:"), status_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (gauge) {
        gauge_ = new QProgressBar(this);
        gauge_->setObjectName("gauge");
        // Whole percents from 0 to 100. setGauge values outside that range are left to
        // QProgressBar, which ignores them.
        gauge_->setRange(0, 100);
        gauge_->setValue(0);
        gauge_->setTextVisible(false);
        layout->addWidget(gauge_);
    }
    if (total) {
        total_ = new QLabel(this);
        total_->setObjectName("total");
        layout->addWidget(total_);
    }
    cancel_->setObjectName("cancel");
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // The button is greyed first, so reject() sees a disabled button and a second Esc cannot
        // emit cancelRequested again.
        cancel_->setEnabled(false);
        emit cancelRequested();
    });
}

void TransferProgress::reject() {
    // Never falls through to QDialog::reject, so the window stays up until its owner closes it.
    // Once Cancel has been pressed, Esc does nothing.
    if (cancel_->isEnabled()) {
        cancel_->click();
    }
}

void TransferProgress::setActivity(const QString& t) {
    activity_->setText(t);
}
void TransferProgress::setStatus(const QString& t) {
    status_->setText(t);
}
void TransferProgress::setGauge(int percent) {
    // Dialogs built without the bar or the total line accept these calls and drop them. The
    // getters then answer 0 and an empty string.
    if (gauge_ != nullptr) {
        gauge_->setValue(percent);
    }
}
void TransferProgress::setTotal(const QString& t) {
    if (total_ != nullptr) {
        total_->setText(t);
    }
}
QString TransferProgress::activity() const {
    return activity_->text();
}
QString TransferProgress::status() const {
    return status_->text();
}
int TransferProgress::gauge() const {
    return gauge_ != nullptr ? gauge_->value() : 0;
}
QString TransferProgress::total() const {
    return total_ != nullptr ? total_->text() : QString();
}

ComDialog::ComDialog(QWidget* parent)
    : TransferProgress("DATA TRANSFER PROGRESS", true, false, parent) {
    setObjectName("ComDialog");
}

VoiceComDialog::VoiceComDialog(QWidget* parent)
    : TransferProgress("VOICE TRANSFER PROGRESS", true, true, parent) {
    setObjectName("VoiceComDialog");
}

VoiceUtilityDialog::VoiceUtilityDialog(QWidget* parent)
    : TransferProgress("VOICE OPERATIONS", false, false, parent) {
    setObjectName("VoiceUtilityDialog");
}

}  // namespace vyl::qt
