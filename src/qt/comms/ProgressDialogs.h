// The progress dialogs of the transfers: "DATA TRANSFER PROGRESS" (ComDialog), "VOICE TRANSFER
// PROGRESS" (VoiceComDialog) and "VOICE OPERATIONS" (VoiceUtilityDialog). Each has a Cancel
// button that ends the running operation as its failure path would.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vyl::qt {

class TransferProgress : public QDialog {
    Q_OBJECT
  public:
    void setActivity(const QString& text);
    void setStatus(const QString& text);
    void setGauge(int percent);
    void setTotal(const QString& text);

    QString activity() const;
    QString status() const;
    int gauge() const;
    QString total() const;
    // Esc and the close box cancel the operation; the dialog closes when it has ended.
    void reject() override;

  signals:
    void cancelRequested();

  protected:
    TransferProgress(const QString& title, bool gauge, bool total, QWidget* parent);

  private:
    QLabel* activity_;
    QLabel* status_;
    QProgressBar* gauge_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* cancel_;
};

class ComDialog : public TransferProgress {
    Q_OBJECT
  public:
    explicit ComDialog(QWidget* parent = nullptr);
};

class VoiceComDialog : public TransferProgress {
    Q_OBJECT
  public:
    explicit VoiceComDialog(QWidget* parent = nullptr);
};

class VoiceUtilityDialog : public TransferProgress {
    Q_OBJECT
  public:
    explicit VoiceUtilityDialog(QWidget* parent = nullptr);
};

}  // namespace vyl::qt
