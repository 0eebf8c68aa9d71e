// "FLEET": the units of a fleet file in a table, written, verified or read all at once. The run
// goes on worker threads; the table is redrawn from the units' live state ten times a second,
// so a hundred running rows keep the window responsive.
#pragma once

#include <QDialog>
#include <QTimer>
#include <memory>
#include <thread>

#include "comms/OperationLog.h"
#include "fleet/FleetWindow.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

namespace vyl::qt {

class FleetModel;

struct FleetServices {
    Prompter& prompter;
    FileChooser& chooser;
    FileStore& files;
    // Makes each unit's port and clock on the unit's own thread; by default SerialLines.
    fleet::LineFactory lines = {};
    // Where every unit's operations are logged; none in tests that do not look.
    comms::OperationLog* log = nullptr;
    // The first state of "Verify after writing".
    bool verifyAfterWrite = false;
    const WallClock* wall = nullptr;
};

class FleetWin : public QDialog {
    Q_OBJECT
  public:
    explicit FleetWin(FleetServices services, QWidget* parent = nullptr);
    ~FleetWin() override;

    fleet::FleetWinBehaviour& behaviour() { return *behaviour_; }
    bool running() const { return worker_.joinable(); }
    QString statusText() const;
    // Loads a fleet file as Open... would once its name is chosen.
    bool load(const QString& path);

  signals:
    void runFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void start(fleet::Operation operation);
    void onRunEnded();
    // Asks first; true when the run is being cancelled.
    bool askToCancel();
    void cancelRun();
    void refresh();
    void updateControls();
    void copyResults();

    FleetServices services_;
    std::unique_ptr<fleet::FleetWinBehaviour> behaviour_;
    FleetModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* status_ = nullptr;
    QCheckBox* verifyAfterWrite_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* write_ = nullptr;
    QPushButton* verify_ = nullptr;
    QPushButton* read_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* close_ = nullptr;
    QTimer timer_;
    std::thread worker_;
    std::uint64_t shown_ = ~std::uint64_t{0};
    bool closeWhenEnded_ = false;
    bool cancelAsked_ = false;
};

}  // namespace vyl::qt
