// "PROGRAMMING": the Program dialog. The operations of PgmDialogBehaviour run on a worker
// thread that owns the serial port, so the windows keep repainting through a long transfer;
// their progress comes back to this thread and is shown in the progress dialogs.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

#include "comms/PgmDialogBehaviour.h"
#include "comms/ProgressDialogs.h"
#include "fleet/Fleet.h"
#include "reports/SummaryWinBehaviour.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vyl::qt {

struct PgmServices {
    Workspace& workspace;
    Prompter& prompter;
    FileChooser& chooser;
    FileStore& files;
    // Makes the serial port on the worker thread; by default a QtSerialPort.
    std::function<std::unique_ptr<comms::SerialPort>(Clock&)> makePort = {};
    // The clock of the operations; by default the steady clock.
    Clock* clock = nullptr;
    // Shows the summary window at a report and returns when it is closed; by default a modal
    // PrintoutWin.
    std::function<void(QWidget* parent, reports::SummaryMode report)> showSummary = {};
    // Where every operation is logged; none in tests that do not look.
    comms::OperationLog* log = nullptr;
    // The lines of the units of Several Units...; by default serial ports on the steady clock.
    fleet::LineFactory fleetLines = {};
};

class PgmDialog : public QDialog {
    Q_OBJECT
  public:
    enum class Operation {
        ReadDatabase,
        WriteDatabase,
        RecordVoices,
        ClearVoices,
        ReadVoices,
        WriteVoices,
        // Reads the unit's database into memory and lists what differs from this one.
        Verify
    };

    explicit PgmDialog(PgmServices services, QWidget* parent = nullptr);
    ~PgmDialog() override;

    bool busy() const { return busy_; }
    QString statusText() const;
    // The progress dialog of the running operation, if any.
    TransferProgress* progressDialog() const { return progress_.data(); }
    void start(Operation op);
    // What an operation's button does: Write to VYL first offers the warnings summary.
    void clickOperation(Operation op);

  signals:
    void operationFinished(bool ok);

  protected:
    // While an operation runs the dialog stays; otherwise the end-of-work signal goes out
    // first and the dialog closes once it has.
    void done(int result) override;

  private:
    class Bridge;
    void onOpenProgress(int kind);
    void onCloseProgress();
    void onFinished(bool ok);
    void setControlsEnabled(bool on);
    // The differences of the last verify, in their window.
    void showDifferences();
    void showInFrameStatus(const QString& text);
    // Runs fn on the worker thread, waiting for it.
    void onWorkerBlocking(const std::function<void()>& fn);

    PgmServices services_;
    QThread thread_;
    QObject* worker_ = nullptr;
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<comms::SerialPort> port_;
    std::unique_ptr<Bridge> bridge_;
    std::unique_ptr<comms::PgmDialogBehaviour> behaviour_;
    QPointer<TransferProgress> progress_;
    QPointer<QPushButton> lastOperation_;
    QList<QPushButton*> buttons_;
    QComboBox* ports_ = nullptr;
    QCheckBox* verifyAfterWrite_ = nullptr;
    QLabel* status_ = nullptr;
    bool busy_ = false;
    bool closing_ = false;
};

}  // namespace vyl::qt
