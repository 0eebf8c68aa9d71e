// The port dialogs ("DIGITAL INPUT - SLOT 7 - INPUT 12" and so on): one view for every
// CardDialog class, showing the controls and texts its behaviour has.
#pragma once

#include <QDialog>
#include <array>

#include "hardware/CardDialogBehaviour.h"
#include "shell/ChoiceList.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace vyl::qt {

class CardDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CardDialog(hardware::CardDialogBehaviour& behaviour, QWidget* parent = nullptr);

    hardware::CardDialogBehaviour& behaviour() { return behaviour_; }
    ChoiceList* typeList() const { return typeList_; }
    QLineEdit* debounceField() const { return debounce_.edit; }
    QLineEdit* timerField() const { return timer_.edit; }
    QLineEdit* audioTimerField() const { return audioTimer_; }

    void accept() override;
    void reject() override;

  private:
    // A time field with its msec / sec buttons and the "(10 msec steps)" label.
    struct TimeWidgets {
        QLineEdit* edit = nullptr;
        QButtonGroup* units = nullptr;
        QLabel* steps = nullptr;
    };
    TimeWidgets addTime(const char* name, const QString& title, const QString& msecText,
                        const QString& secText);
    QButtonGroup* addRadios(const char* name, const QString& title, const QStringList& texts);
    void typeChosen(int index);
    // Ends the dialog after a confirmed type change: the card window opens the new type's.
    void endForNewType();
    void sensorChosen(int sensor);
    void showFields();
    void readFields();
    void act(const EditorOutcome& outcome, bool accepted);

    hardware::CardDialogBehaviour& behaviour_;
    QVBoxLayout* layout_;
    ChoiceList* typeList_ = nullptr;
    TimeWidgets debounce_;
    TimeWidgets timer_;
    QButtonGroup* normalState_ = nullptr;
    QButtonGroup* edge_ = nullptr;
    QButtonGroup* timeScale_ = nullptr;
    QCheckBox* check_ = nullptr;
    QButtonGroup* enable_ = nullptr;
    QButtonGroup* range_ = nullptr;
    QButtonGroup* sensor_ = nullptr;
    QButtonGroup* ptt_ = nullptr;
    QButtonGroup* sinclairRange_ = nullptr;
    QButtonGroup* offState_ = nullptr;
    QLineEdit* audioTimer_ = nullptr;
};

}  // namespace vyl::qt
