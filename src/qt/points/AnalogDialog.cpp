/*
 * Builds the analog point dialog on AlarmDialog, which is handed an AnalogDialogBehaviour and owns
 * it, and adds a setpoint read-out, a Calibrate button and, when the behaviour asks for it, a
 * change button. Calibrate opens one of two calibration dialogs on the behaviour's working entry
 * with open(), so the work after it happens in a finished handler rather than after a blocking
 * call. When that dialog ends, the behaviour is told, the setpoint line is redrawn and the focus
 * is placed. The change button copies the typed fields into the behaviour and ends this dialog
 * only if the behaviour says to close.
 */
#include "points/AnalogDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "points/CalibDialog.h"
#include "points/ModbusCalibDialog.h"
#include "settings/FieldWidgets.h"
#include "shell/SubDialogFocus.h"

namespace vyl::qt {

// The workspace, file store and prompter are kept because the calibration dialogs need them long
// after construction.
AnalogDialog::AnalogDialog(RecordRef point, Workspace& ws, FileStore& files, Prompter& prompter,
                           std::size_t pointIndex, QWidget* parent)
    : AlarmDialog(
          std::make_unique<points::AnalogDialogBehaviour>(point, ws, files, prompter, pointIndex),
          parent),
      ws_(ws),
      files_(files),
      prompter_(prompter) {
    setObjectName("AnalogDialog");
    auto& b = analog();
    setpointLine_ = new QLabel(this);
    setpointLine_->setObjectName("setpointLine");
    // Using rowCount() as the row puts each added widget on a new row below the rows the base has
    // already laid out.
    form()->addWidget(setpointLine_, form()->rowCount(), 0, 1, 2);
    auto* calibrateButton = new QPushButton("C&alibrate", this);
    calibrateButton->setObjectName("calibrate");
    connect(calibrateButton, &QPushButton::clicked, this, &AnalogDialog::calibrate);
    form()->addWidget(calibrateButton, form()->rowCount(), 1);
    if (b.HasChangeButton()) {
        auto* changeButton = new QPushButton(label(b.ChangeButtonText()), this);
        changeButton->setObjectName("change");
        connect(changeButton, &QPushButton::clicked, this, &AnalogDialog::change);
        form()->addWidget(changeButton, form()->rowCount(), 1);
    }
    showSetpointLine();
    finish();
}

points::AnalogDialogBehaviour& AnalogDialog::analog() {
    // This cast is valid because the constructor always gives the base an AnalogDialogBehaviour.
    return static_cast<points::AnalogDialogBehaviour&>(behaviour());
}

void AnalogDialog::showSetpointLine() {
    setpointLine_->setText(label(analog().SetpointLine()));
}

void AnalogDialog::calibrate() {
    auto& b = analog();
    QDialog* dialog = nullptr;
    // Register points get the Modbus dialog, which needs only the entry. Other points also need
    // the behaviour's private copy of the record, the workspace and the file store.
    if (b.CalibratesRegister()) {
        dialog = new ModbusCalibDialog(b.workingEntry(), prompter_, this);
    } else {
        dialog = new CalibDialog(b.workingEntry(), b.privateCopy(), ws_, files_, prompter_, this);
    }
    // The dialog deletes itself when closed, so each Calibrate click builds a new one. open()
    // returns at once, so nothing after it can depend on the dialog's result.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // This runs on accept and on reject alike. The setpoint line is redrawn because an accepted
    // calibration replaces the entry that holds the setpoints.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        analog().CalibrationEnded();
        showSetpointLine();
        focusAfterSubDialog(findChild<QPushButton*>("calibrate"), okButton(),
                            result == QDialog::Accepted);
    });
    dialog->open();
}

void AnalogDialog::change() {
    // What was typed goes with the point into the dialog of its other kind.
    readFields();
    // If Change() does not close, the dialog stays open with the typed values already copied into
    // the behaviour.
    if (analog().Change().close) {
        endPointDialog(*this, analog().result());
    }
}

}  // namespace vyl::qt
