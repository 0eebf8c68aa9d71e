// The Qt base of the digital, totalizer and interval point dialogs (and later the analog one):
// name, group, enabled, alarm state and DTMF tag for the kinds that have them, the units line
// with its "Units" button for the kinds with units, OK and Cancel.
//
// A subclass adds its own rows to form() in its constructor, then calls finish(); it shows and
// reads its own widgets in showOwnFields()/readOwnFields() and focuses them in
// focusOwnField().
#pragma once

#include <QDialog>
#include <memory>

#include "points/AlarmDialogBehaviour.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyl::qt {

class AlarmDialog : public QDialog {
    Q_OBJECT
  public:
    points::AlarmDialogBehaviour& behaviour() { return *behaviour_; }

    void accept() override;
    void reject() override;
    // Shows what the dialog before this one of the same point held (it ended for
    // reassigning), in place of the record's fields.
    void carry(const points::TypedFields& typed);

  protected:
    AlarmDialog(std::unique_ptr<points::AlarmDialogBehaviour> behaviour, QWidget* parent);

    QGridLayout* form() { return form_; }
    QPushButton* okButton() const { return ok_; }
    // Adds a labelled row to the form.
    void addRow(const QString& label, QWidget* field);
    void finish();
    // Redraws the units line from the behaviour.
    void showUnitsLine();

    virtual void showOwnFields() {}
    virtual void readOwnFields() {}
    virtual void focusOwnField(int /*field*/) {}

    // The widgets into the behaviour's fields.
    void readFields();

  private:
    void showFields();
    void act(const EditorOutcome& outcome);
    void openUnits();

    std::unique_ptr<points::AlarmDialogBehaviour> behaviour_;
    QGridLayout* form_;
    QLineEdit* name_;
    QComboBox* group_;
    QCheckBox* enabled_;
    QRadioButton* momentary_ = nullptr;
    QRadioButton* latched_ = nullptr;
    QLineEdit* dtmfTag_ = nullptr;
    QLabel* unitsLine_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Ends a point dialog the way its behaviour ended it.
void endPointDialog(QDialog& dialog, points::PointDialogResult result);

// Wide enough for the whole caption in the title bar, through the layout's minimum.
void fitCaption(QDialog& dialog);

}  // namespace vyl::qt
