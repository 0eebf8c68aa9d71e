// "CARD SELECTION" and "PORT SELECTION": the two drop-down lists with which the points window
// attaches a point to a source. Each shows a behaviour made by the points window.
#pragma once

#include <QDialog>

#include "points/SelectSourceDialogs.h"

class QComboBox;

namespace vyl::qt {

class SelectCardDialog : public QDialog {
    Q_OBJECT
  public:
    SelectCardDialog(points::SelectCardDialogBehaviour& behaviour, QWidget* parent = nullptr);
    QComboBox* list() const { return list_; }

    void accept() override;
    void reject() override;

  private:
    points::SelectCardDialogBehaviour& behaviour_;
    QComboBox* list_;
};

class SelectPortDialog : public QDialog {
    Q_OBJECT
  public:
    SelectPortDialog(points::SelectPortDialogBehaviour& behaviour, QWidget* parent = nullptr);
    QComboBox* list() const { return list_; }

    void accept() override;
    void reject() override;

  private:
    points::SelectPortDialogBehaviour& behaviour_;
    QComboBox* list_;
};

}  // namespace vyl::qt
