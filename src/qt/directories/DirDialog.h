// The line editor "EDITING DIRECTORY A - LINE 1": twelve positions of label, "->" marker,
// radio button and value field, and the command buttons.
#pragma once

#include <QDialog>
#include <array>

#include "directories/DirDialogBehaviour.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vyl::qt {

class DirDialog : public QDialog {
    Q_OBJECT
  public:
    DirDialog(const LineEditBuffer& line, std::size_t directory, std::size_t lineIndex,
              Prompter& prompter, QWidget* parent = nullptr);

    DirDialogBehaviour& behaviour() { return behaviour_; }
    // The line as the editor hands it back; confirmed after OK.
    const LineEditBuffer& result() const { return behaviour_.Result(); }

    QLineEdit* valueField(std::size_t position) const { return rows_.at(position).value; }
    QRadioButton* positionButton(std::size_t position) const { return rows_.at(position).radio; }
    QPushButton* commandButton(DirCommand command) const;

  public slots:
    void reject() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Row {
        QLabel* label = nullptr;
        QLabel* marker = nullptr;
        QRadioButton* radio = nullptr;
        QLineEdit* value = nullptr;
    };

    // Copies the value fields into the behaviour before a button is forwarded.
    void readValues();
    void refresh();
    void focusPosition(std::size_t position, bool selectText);
    void select(std::size_t position);
    void next();
    void press(DirCommand command);
    void onDelete();
    void onOk();

    DirDialogBehaviour behaviour_;
    std::array<Row, kLineCommands> rows_{};
    std::vector<std::pair<DirCommand, QPushButton*>> buttons_;
    bool refreshing_ = false;
};

}  // namespace vyl::qt
