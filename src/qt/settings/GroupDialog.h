// "GROUP 1" to "GROUP 8": one group's name, codes, enables, timers and directory per shift.
#pragma once

#include <QDialog>
#include <array>

#include "settings/GroupDialogBehaviour.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace vyl::qt {

// Edits one of the eight groups; it keeps its behaviour by value, and the fields below are its
// widgets.
class GroupDialog : public QDialog {
    Q_OBJECT
  public:
    // groupIndex is 0 to 7.
    GroupDialog(Workspace& ws, Prompter& prompter, std::size_t groupIndex,
                QWidget* parent = nullptr);

    // Gives callers the dialog's own behaviour object, not a copy, so they can read what was
    // edited.
    GroupDialogBehaviour& behaviour() { return behaviour_; }

    void accept() override;
    void reject() override;

  private:
    void showFields();
    void readFields();
    void act(const EditorOutcome& outcome, bool accepted);

    GroupDialogBehaviour behaviour_;
    QLineEdit* name_;
    QLineEdit* ackCode_;
    QLineEdit* interrogateCode_;
    QCheckBox* enabled_;
    QCheckBox* autoAck_;
    QCheckBox* ackRequest_;
    QLineEdit* shortTimer_;
    QLineEdit* shortCycles_;
    QLineEdit* longTimer_;
    // One radio-button group per shift, four in all, each choosing that shift's directory.
    std::array<QButtonGroup*, 4> shiftDirectory_;
};

}  // namespace vyl::qt
