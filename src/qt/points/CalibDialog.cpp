#include "points/CalibDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "points/CalibWidgets.h"
#include "settings/FieldWidgets.h"

namespace vyl::qt {

using points::CalibDialogBehaviour;
namespace calib = points::calib;

CalibDialog::CalibDialog(points::AnalogEntry& entry, ConstRecordRef point, Workspace& ws,
                         FileStore& files, Prompter& prompter, QWidget* parent)
    : QDialog(parent), behaviour_(entry, point, ws, files, prompter) {
    setObjectName("CalibDialog");
    setWindowTitle(label(behaviour_.caption));
    // Room for the whole caption beside the frame buttons.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);

    auto* binary = new QGroupBox("Binary Values", this);
    auto* binaryLayout = new QGridLayout(binary);
    binMin_ = addCalibEdit(binaryLayout, 0, "Mi&nimum", "binMin", binary);
    voltsMin_ = new QLabel(label(CalibDialogBehaviour::kVolts), binary);
    voltsMin_->setObjectName("voltsMin");
    binaryLayout->addWidget(voltsMin_, 0, 2);
    binMax_ = addCalibEdit(binaryLayout, 1, "Ma&ximum", "binMax", binary);
    voltsMax_ = new QLabel(label(CalibDialogBehaviour::kVolts), binary);
    voltsMax_->setObjectName("voltsMax");
    binaryLayout->addWidget(voltsMax_, 1, 2);
    display_ = new QPushButton(binary);
    display_->setObjectName("display");
    display_->setAutoDefault(false);
    binaryLayout->addWidget(display_, 2, 0, 1, 3);
    connect(display_, &QPushButton::clicked, this, [this] {
        readFields();
        act(behaviour_.ToggleDisplay());
    });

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

    sensor_ = new QLabel(this);
    sensor_->setObjectName("sensor");
    notice_ = new QLabel(this);
    notice_->setObjectName("notice");

    auto* buttons = makeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CalibDialog::reject);

    auto* ranges = new QHBoxLayout;
    ranges->addWidget(binary);
    ranges->addWidget(decimal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ranges);
    layout->addLayout(setpoints);
    layout->addWidget(sensor_);
    layout->addWidget(notice_);
    layout->addWidget(buttons);

    const auto& b = behaviour_;
    binMin_->setEnabled(b.binaryEnabled);
    binMax_->setEnabled(b.binaryEnabled);
    display_->setEnabled(b.binaryEnabled);
    decMin_->setEnabled(b.decMinEnabled);
    decMax_->setEnabled(b.decMaxEnabled);
    low_->setEnabled(b.lowSetpointEnabled);
    lowReset_->setEnabled(b.lowSetpointEnabled);
    high_->setEnabled(b.highSetpointEnabled);
    highReset_->setEnabled(b.highSetpointEnabled);
    sensor_->setText(label(b.sensorCaption));
    sensor_->setVisible(!b.sensorCaption.empty());
    hysteresis_->setCurrentIndex(b.hysteresisIndex);
    showFields();

    for (QLineEdit* e : {binMin_, binMax_, decMin_, decMax_, low_, high_}) {
        e->installEventFilter(this);
    }
    for (QLineEdit* e : {binMin_, binMax_, decMin_, decMax_, low_, high_}) {
        if (e->isEnabled()) {
            e->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

bool CalibDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        behaviour_.FieldFocused();
        notice_->setText(label(behaviour_.notice));
    }
    return QDialog::eventFilter(watched, event);
}

void CalibDialog::showFields() {
    const auto& b = behaviour_;
    binMin_->setText(fieldText(b.binMin));
    binMax_->setText(fieldText(b.binMax));
    decMin_->setText(fieldText(b.decMin));
    decMax_->setText(fieldText(b.decMax));
    low_->setText(fieldText(b.lowSetpoint));
    high_->setText(fieldText(b.highSetpoint));
    lowReset_->setText(fieldText(b.lowReset));
    highReset_->setText(fieldText(b.highReset));
    voltsMin_->setVisible(b.voltsShown());
    voltsMax_->setVisible(b.voltsShown());
    // The mnemonic on the word that changes: "Show as &volts", "Show as &binary".
    QString text = label(b.displayButtonText());
    display_->setText(text.insert(text.lastIndexOf(' ') + 1, '&'));
    notice_->setText(label(b.notice));
}

void CalibDialog::readFields() {
    auto& b = behaviour_;
    b.binMin = fieldBytes(binMin_->text());
    b.binMax = fieldBytes(binMax_->text());
    b.decMin = fieldBytes(decMin_->text());
    b.decMax = fieldBytes(decMax_->text());
    b.lowSetpoint = fieldBytes(low_->text());
    b.highSetpoint = fieldBytes(high_->text());
    b.hysteresisIndex = hysteresis_->currentIndex();
}

QLineEdit* CalibDialog::editOf(int field) const {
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

void CalibDialog::act(const EditorOutcome& outcome) {
    if (outcome.close) {
        QDialog::accept();
        return;
    }
    showFields();
    focusField(editOf(outcome.focusField));
}

void CalibDialog::accept() {
    readFields();
    act(behaviour_.Ok());
}

void CalibDialog::reject() {
    behaviour_.Cancel();
    QDialog::reject();
}

}  // namespace vyl::qt
