// The calibration dialog of an analog card, processor or RF point: binary and decimal
// ranges, setpoints, reset read-outs, hysteresis, and the counts/volts display button.
#pragma once

#include <QDialog>

#include "points/CalibWidgets.h"

#include "points/CalibDialogBehaviour.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vyl::qt {

class CalibDialog : public QDialog {
    Q_OBJECT
  public:
    // Opened by the analog point dialog's "Calibrate" button on its working entry and its copy
    // of the point record; ws gives the point's port (input range, sensor) and the volts
    // preference, files is where the display button writes that preference. The entry is
    // replaced, with its changed flag set, only when OK closes the dialog.
    CalibDialog(points::AnalogEntry& entry, ConstRecordRef point, Workspace& ws, FileStore& files,
                Prompter& prompter, QWidget* parent = nullptr);

    points::CalibDialogBehaviour& behaviour() { return behaviour_; }

    void accept() override;
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showFields();
    void readFields();
    void act(const EditorOutcome& outcome);

    points::CalibDialogBehaviour behaviour_;
    CalibFields f_;
    QLabel* voltsMin_;
    QLabel* voltsMax_;
    QPushButton* display_;
    QLabel* sensor_;
};

}  // namespace vyl::qt
