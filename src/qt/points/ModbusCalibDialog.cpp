/*
 * Builds the calibration dialog for Modbus register points around a ModbusCalibDialogBehaviour. It
 * follows the same read, call behaviour, redisplay pattern as the other calibration dialog,
 * sharing its field widgets through CalibFields. It has no volts display, sensor line or enable
 * states, and adds an Unsigned/Signed radio pair that readFields copies into the behaviour's
 * isSigned. A focus-in filter on the entry fields refreshes the notice line, and OK either closes
 * the dialog or redisplays the fields and focuses the field the behaviour names.
 */
#include "points/ModbusCalibDialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "points/CalibWidgets.h"
#include "shell/TitleWidth.h"

namespace vyl::qt {

using points::ModbusCalibDialogBehaviour;
namespace calib = points::calib;

// The behaviour is built from the entry and the prompter alone, since register scaling needs
// neither the point record nor the workspace.
ModbusCalibDialog::ModbusCalibDialog(points::AnalogEntry& entry, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent), behaviour_(entry, prompter) {
    setObjectName("ModbusCalibDialog");
    setWindowTitle(label(ModbusCalibDialogBehaviour::kCaption));

    auto* binary = new QGroupBox("Binary Values", this);
    auto* binaryLayout = new QGridLayout(binary);
    f_.binMin = addCalibEdit(binaryLayout, 0, "Mi&nimum", "binMin", binary);
    f_.binMax = addCalibEdit(binaryLayout, 1, "Ma&ximum", "binMax", binary);
    unsigned_ = new QRadioButton("&Unsigned", binary);
    unsigned_->setObjectName("unsigned");
    signed_ = new QRadioButton("&Signed", binary);
    signed_->setObjectName("signed");
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(unsigned_);
    kinds->addWidget(signed_);
    // The two radio buttons share the group box as parent, so Qt makes them exclusive: checking
    // one unchecks the other.
    binaryLayout->addLayout(kinds, 2, 0, 1, 2);

    auto* decimal = new QGroupBox("Decimal Values", this);
    auto* decimalLayout = new QGridLayout(decimal);
    f_.decMin = addCalibEdit(decimalLayout, 0, "M&inimum", "decMin", decimal);
    f_.decMax = addCalibEdit(decimalLayout, 1, "Maximu&m", "decMax", decimal);
    decimalLayout->setRowStretch(2, 1);
    nameRanges(f_);

    auto* setpoints = new QGridLayout;
    f_.low = addCalibEdit(setpoints, 0, "&Low Setpoint", "lowSetpoint", this);
    f_.high = addCalibEdit(setpoints, 1, "&High Setpoint", "highSetpoint", this);
    f_.lowReset = addReadOut(setpoints, 0, "Low Reset", "lowReset", this);
    f_.highReset = addReadOut(setpoints, 1, "High Reset", "highReset", this);
    f_.hysteresis = addHysteresisList(setpoints, 2, this);

    f_.notice = new QLabel(this);
    f_.notice->setObjectName("notice");

    auto* buttons = makeOkCancel(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ModbusCalibDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ModbusCalibDialog::reject);

    auto* ranges = new QHBoxLayout;
    ranges->addWidget(binary);
    ranges->addWidget(decimal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ranges);
    layout->addLayout(setpoints);
    layout->addWidget(f_.notice);
    layout->addWidget(buttons);
    KeepCaptionWidth(*this);

    // The hysteresis choice and the radio state are set once here because showFields does not
    // touch them.
    f_.hysteresis->setCurrentIndex(behaviour_.hysteresisIndex);
    (behaviour_.isSigned ? signed_ : unsigned_)->setChecked(true);
    showFields();
    for (QLineEdit* e : {f_.binMin, f_.binMax, f_.decMin, f_.decMax, f_.low, f_.high}) {
        e->installEventFilter(this);
    }
    // Every field is enabled in this dialog, so the binary minimum always takes the focus.
    f_.binMin->setFocus(Qt::OtherFocusReason);
}

bool ModbusCalibDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // The behaviour recomputes its notice for the newly focused field, and the event still
        // goes on to the field.
        behaviour_.FieldFocused();
        f_.notice->setText(label(behaviour_.notice));
    }
    return QDialog::eventFilter(watched, event);
}

void ModbusCalibDialog::showFields() {
    const auto& b = behaviour_;
    f_.show(b);
}

void ModbusCalibDialog::readFields() {
    auto& b = behaviour_;
    f_.read(b);
    // CalibFields::read does not know the radio buttons, so the sign is read here, after the
    // shared fields.
    b.isSigned = signed_->isChecked();
}

void ModbusCalibDialog::accept() {
    readFields();
    const EditorOutcome outcome = behaviour_.Ok();
    if (outcome.close) {
        // QDialog::accept is called directly so the accept override does not read the fields and
        // run Ok() again.
        QDialog::accept();
        return;
    }
    showFields();
    // Redisplaying first shows any values the behaviour changed before the named field is focused.
    // A field id outside the six entry fields gives null.
    focusField(f_.editOf(outcome.focusField));
}

void ModbusCalibDialog::reject() {
    behaviour_.Cancel();
    QDialog::reject();
}

}  // namespace vyl::qt
