// "COPY DIRECTORY": a "From" and a "To" group of "Dir A" to "Dir F", Copy and Exit.
#pragma once

#include <QDialog>
#include <array>

#include "directories/CopyDirDialogBehaviour.h"

class QPushButton;
class QRadioButton;

namespace vyl::qt {

class CopyDirDialog : public QDialog {
    Q_OBJECT
  public:
    CopyDirDialog(Workspace& ws, Prompter& prompter, QWidget* parent = nullptr);

    CopyDirDialogBehaviour& behaviour() { return behaviour_; }
    QRadioButton* fromButton(std::size_t directory) const { return from_.at(directory); }
    QRadioButton* toButton(std::size_t directory) const { return to_.at(directory); }

  private:
    void refresh();

    CopyDirDialogBehaviour behaviour_;
    std::array<QRadioButton*, 6> from_{};
    std::array<QRadioButton*, 6> to_{};
    QPushButton* copy_ = nullptr;
};

}  // namespace vyl::qt
