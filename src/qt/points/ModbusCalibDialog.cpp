#include "points/ModbusCalibDialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "points/CalibWidgets.h"

namespace vyl::qt {

using points::ModbusCalibDialogBehaviour;
namespace calib = points::calib;

ModbusCalibDialog::ModbusCalibDialog(points::AnalogEntry& entry, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent), behaviour_(entry, prompter) {
    setObjectName("ModbusCalibDialog");
    setWindowTitle(label(ModbusCalibDialogBehaviour::kCaption));
    // Room for the whole caption beside the frame buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);

    auto* binary = new QGroupBox("Binary Values", this);
    auto* binaryLayout = new QGridLayout(binary);
    binMin_ = addCalibEdit(binaryLayout, 0, "Mi&nimum", "binMin", binary);
    binMax_ = addCalibEdit(binaryLayout, 1, "Ma&ximum", "binMax", binary);
    unsigned_ = new QRadioButton("&Unsigned", binary);
    unsigned_->setObjectName("unsigned");
    signed_ = new QRadioButton("&Signed", binary);
    signed_->setObjectName("signed");
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(unsigned_);
    kinds->addWidget(signed_);
    binaryLayout->addLayout(kinds, 2, 0, 1, 2);

    auto* decimal = new QGroupBox("Decimal Values", this);
    auto* decimalLayout = new QGridLayout(decimal);
    decMin_ = addCalibEdit(decimalLayout, 0, "Minim&um", "decMin", decimal);
    decMax_ = addCalibEdit(decimalLayout, 1, "Maximu&m", "decMax", decimal);
    decimalLayout->setRowStretch(2, 1);

    auto* setpoints = new QGridLayout;
    low_ = addCalibEdit(setpoints, 0, "&Low Setpoint", "lowSetpoint", this);
    high_ = addCalibEdit(setpoints, 1, "&High Setpoint", "highSetpoint", this);
    lowReset_ = addReadOut(setpoints, 0, "Low Reset", "lowReset", this);
    highReset_ = addReadOut(setpoints, 1, "High Reset", "highReset", this);
    hysteresis_ = addHysteresisList(setpoints, 2, this);

    notice_ = new QLabel(this);
    notice_->setObjectName("notice");

    auto* buttons = makeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModbusCalibDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ModbusCalibDialog::reject);

    auto* ranges = new QHBoxLayout;
    ranges->addWidget(binary);
    ranges->addWidget(decimal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ranges);
    layout->addLayout(setpoints);
    layout->addWidget(notice_);
    layout->addWidget(buttons);

    hysteresis_->setCurrentIndex(behaviour_.hysteresisIndex);
    (behaviour_.isSigned ? signed_ : unsigned_)->setChecked(true);
    showFields();
    for (QLineEdit* e : {binMin_, binMax_, decMin_, decMax_, low_, high_}) {
        e->installEventFilter(this);
    }
    binMin_->setFocus(Qt::OtherFocusReason);
}

bool ModbusCalibDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        behaviour_.FieldFocused();
        notice_->setText(label(behaviour_.notice));
    }
    return QDialog::eventFilter(watched, event);
}

void ModbusCalibDialog::showFields() {
    const auto& b = behaviour_;
    binMin_->setText(fieldText(b.binMin));
    binMax_->setText(fieldText(b.binMax));
    decMin_->setText(fieldText(b.decMin));
    decMax_->setText(fieldText(b.decMax));
    low_->setText(fieldText(b.lowSetpoint));
    high_->setText(fieldText(b.highSetpoint));
    lowReset_->setText(fieldText(b.lowReset));
    highReset_->setText(fieldText(b.highReset));
    notice_->setText(label(b.notice));
}

void ModbusCalibDialog::readFields() {
    auto& b = behaviour_;
    b.binMin = fieldBytes(binMin_->text());
    b.binMax = fieldBytes(binMax_->text());
    b.decMin = fieldBytes(decMin_->text());
    b.decMax = fieldBytes(decMax_->text());
    b.lowSetpoint = fieldBytes(low_->text());
    b.highSetpoint = fieldBytes(high_->text());
    b.hysteresisIndex = hysteresis_->currentIndex();
    b.isSigned = signed_->isChecked();
}

QLineEdit* ModbusCalibDialog::editOf(int field) const {
    switch (field) {
        case calib::BinaryMinimum:
            return binMin_;
        case calib::BinaryMaximum:
            return binMax_;
        case calib::DecimalMinimum:
            return decMin_;
        case calib::DecimalMaximum:
            return decMax_;
        case calib::LowSetpoint:
            return low_;
        case calib::HighSetpoint:
            return high_;
        default:
            return nullptr;
    }
}

void ModbusCalibDialog::accept() {
    readFields();
    const EditorOutcome outcome = behaviour_.Ok();
    if (outcome.close) {
        QDialog::accept();
        return;
    }
    showFields();
    focusField(editOf(outcome.focusField));
}

void ModbusCalibDialog::reject() {
    behaviour_.Cancel();
    QDialog::reject();
}

}  // namespace vyl::qt
