// "WARNING": the confirmation with which editors discard their edits.
#pragma once

#include <QDialog>

#include "platform/Prompter.h"

class QLabel;

namespace vyl::qt {

class WarningDialog : public QDialog {
    Q_OBJECT
  public:
    WarningDialog(const QString& subject, QWidget* parent = nullptr);
    // Keep, unless Yes was pressed.
    DiscardAnswer answer() const { return answer_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void discard();
    void keep();

    DiscardAnswer answer_ = DiscardAnswer::Keep;
};

}  // namespace vyl::qt
