/*
 * Builds the calibration dialog for analog points that are not registers, around a
 * CalibDialogBehaviour that holds the field values, their enable states, the notice text and the
 * counts/volts mode. showFields copies the behaviour into the widgets and readFields copies the
 * entry fields and the hysteresis choice back. Each action reads first, then calls the behaviour;
 * act() then either accepts or redisplays everything and focuses the field the behaviour names. A
 * focus-in filter on the six entry fields lets the behaviour recompute the notice line as the user
 * moves between fields.
 */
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
#include "shell/TitleWidth.h"

namespace vyl::qt {

using points::CalibDialogBehaviour;
namespace calib = points::calib;

CalibDialog::CalibDialog(points::AnalogEntry& entry, ConstRecordRef point, Workspace& ws,
                         FileStore& files, Prompter& prompter, QWidget* parent)
    : QDialog(parent), behaviour_(entry, point, ws, files, prompter) {
    setObjectName("CalibDialog");
    setWindowTitle(label(behaviour_.caption));

    auto* binary = new QGroupBox("Binary Values", this);
    auto* binaryLayout = new QGridLayout(binary);
    f_.binMin = addCalibEdit(binaryLayout, 0, "Mi&nimum", "binMin", binary);
    voltsMin_ = new QLabel(label(CalibDialogBehaviour::kVolts), binary);
    voltsMin_->setObjectName("voltsMin");
    binaryLayout->addWidget(voltsMin_, 0, 2);
    f_.binMax = addCalibEdit(binaryLayout, 1, "Ma&ximum", "binMax", binary);
    voltsMax_ = new QLabel(label(CalibDialogBehaviour::kVolts), binary);
    voltsMax_->setObjectName("voltsMax");
    binaryLayout->addWidget(voltsMax_, 1, 2);
    display_ = new QPushButton(binary);
    display_->setObjectName("display");
    binaryLayout->addWidget(display_, 2, 0, 1, 3);
    // The fields are read first so typed values reach the behaviour before it switches between
    // counts and volts. act() then shows them again in the new mode.
    connect(display_, &QPushButton::clicked, this, [this] {
        readFields();
        act(behaviour_.ToggleDisplay());
    });

    auto* decimal = new QGroupBox("Decimal Values", this);
    auto* decimalLayout = new QGridLayout(decimal);
    f_.decMin = addCalibEdit(decimalLayout, 0, "Minim&um", "decMin", decimal);
    f_.decMax = addCalibEdit(decimalLayout, 1, "Maximu&m", "decMax", decimal);
    // The stretch in row 2 keeps the two decimal rows at the top, level with the binary group,
    // which has a third row for the display button.
    decimalLayout->setRowStretch(2, 1);
    nameRanges(f_);

    auto* setpoints = new QGridLayout;
    f_.low = addCalibEdit(setpoints, 0, "&Low Setpoint", "lowSetpoint", this);
    f_.high = addCalibEdit(setpoints, 1, "&High Setpoint", "highSetpoint", this);
    f_.lowReset = addReadOut(setpoints, 0, "Low Reset", "lowReset", this);
    f_.highReset = addReadOut(setpoints, 1, "High Reset", "highReset", this);
    f_.hysteresis = addHysteresisList(setpoints, 2, this);

    sensor_ = new QLabel(this);
    sensor_->setObjectName("sensor");
    f_.notice = new QLabel(this);
    f_.notice->setObjectName("notice");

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
    layout->addWidget(f_.notice);
    layout->addWidget(buttons);
    KeepCaptionWidth(*this);

    const auto& b = behaviour_;
    // Enable states are set only here and never change while the dialog is open. Each reset
    // read-out follows its setpoint's state.
    f_.binMin->setEnabled(b.binaryEnabled);
    f_.binMax->setEnabled(b.binaryEnabled);
    display_->setEnabled(b.binaryEnabled);
    f_.decMin->setEnabled(b.decMinEnabled);
    f_.decMax->setEnabled(b.decMaxEnabled);
    f_.low->setEnabled(b.lowSetpointEnabled);
    f_.lowReset->setEnabled(b.lowSetpointEnabled);
    f_.high->setEnabled(b.highSetpointEnabled);
    f_.highReset->setEnabled(b.highSetpointEnabled);
    sensor_->setText(label(b.sensorCaption));
    // The sensor line takes no space when the behaviour has no sensor caption.
    sensor_->setVisible(!b.sensorCaption.empty());
    f_.hysteresis->setCurrentIndex(b.hysteresisIndex);
    showFields();

    // Only the six entry fields are watched, so focusing the hysteresis list or a button leaves
    // the notice unchanged.
    for (QLineEdit* e : {f_.binMin, f_.binMax, f_.decMin, f_.decMax, f_.low, f_.high}) {
        e->installEventFilter(this);
    }
    // The first enabled field in the order binary, decimal, low, high gets the focus. If all six
    // are disabled, no field is focused here.
    for (QLineEdit* e : {f_.binMin, f_.binMax, f_.decMin, f_.decMax, f_.low, f_.high}) {
        if (e->isEnabled()) {
            e->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

bool CalibDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The behaviour recomputes its notice for the newly focused field. The base filter's
        // result is returned, so the event still reaches the field.
        behaviour_.FieldFocused();
        f_.notice->setText(label(behaviour_.notice));
    }
    return QDialog::eventFilter(watched, event);
}

void CalibDialog::showFields() {
    const auto& b = behaviour_;
    f_.show(b);
    voltsMin_->setVisible(b.voltsShown());
    voltsMax_->setVisible(b.voltsShown());
    // The mnemonic on the word that changes: "Show as &volts", "Show as &binary".
    QString text = label(b.displayButtonText());
    // Inserting after the last space marks the last word. For "Show as volts" the last space is at
    // 7, so '&' goes in at 8. With no space, lastIndexOf gives -1 and '&' goes at the front.
    display_->setText(text.insert(text.lastIndexOf(' ') + 1, '&'));
}

void CalibDialog::readFields() {
    auto& b = behaviour_;
    f_.read(b);
}

void CalibDialog::act(const EditorOutcome& outcome) {
    if (outcome.close) {
        // QDialog::accept is called directly because the override would read the fields and run
        // Ok() again.
        QDialog::accept();
        return;
    }
    showFields();
    // editOf gives null for a field id that is not one of the six entry fields.
    focusField(f_.editOf(outcome.focusField));
}

// The OK button and Enter arrive here. The dialog stays open whenever the behaviour's Ok() does
// not say close.
void CalibDialog::accept() {
    readFields();
    act(behaviour_.Ok());
}

void CalibDialog::reject() {
    // The behaviour is told before the dialog closes. Only an OK that closes replaces the entry.
    behaviour_.Cancel();
    QDialog::reject();
}

}  // namespace vyl::qt
