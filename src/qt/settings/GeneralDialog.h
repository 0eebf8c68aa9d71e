// "GENERAL": the unit-wide settings, with the "Shifts" and "Data Port" buttons that open their
// editors on the same private copy.
#pragma once

#include <QDialog>

#include "settings/GeneralDialogBehaviour.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace vyl::qt {

class GeneralDialog : public QDialog {
    Q_OBJECT
  public:
    GeneralDialog(Workspace& ws, Prompter& prompter, QWidget* parent = nullptr);

    GeneralDialogBehaviour& behaviour() { return behaviour_; }

    // OK, and Cancel with Esc or the close box: the behaviour decides whether to close.
    void accept() override;
    void reject() override;

  private:
    void showFields();
    void readFields();
    void act(const EditorOutcome& outcome, bool accepted);
    void openShifts();
    void openDataPort();
    // opener: the object name of the button that opened it.
    void openSubDialog(QDialog* dialog, const char* opener);

    GeneralDialogBehaviour behaviour_;
    QLineEdit* siteName_;
    QLineEdit* tempAckTime_;
    QButtonGroup* security_;
    QLineEdit* accessCode_;
    QButtonGroup* squelch_;
    QLineEdit* radioWarmup_;
    QComboBox* rings_;
    QCheckBox* dialToneDetect_;
    QCheckBox* toneDialling_;
    QCheckBox* printerEnabled_;
    QComboBox* printerBaud_;
    QLineEdit* controlCode_;
    QLineEdit* tapPassword_;
    QCheckBox* announceNewOnly_;
};

}  // namespace vyl::qt
