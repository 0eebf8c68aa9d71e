/*
 * The Program dialog runs each operation of PgmDialogBehaviour on a worker QObject in thread_. The
 * same thread creates and destroys the serial port and the behaviour. Bridge is what the behaviour
 * sees as prompter, file chooser and progress sink: prompts and choosers run on this thread
 * through a blocking call, so the worker waits for the answer, while progress updates are posted
 * and applied to the progress dialog if one is open. start() disables the controls and queues the
 * operation; its result comes back queued to onFinished. done() will not close while busy, and
 * otherwise queues Close() on the worker first; the destructor cancels, then frees the behaviour
 * and port on the worker before stopping the thread.
 */
#include "comms/PgmDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "comms/FleetWin.h"
#include "comms/NetworkSerialPort.h"
#include "comms/OperationLogWindow.h"
#include "comms/ProgressDialogs.h"
#include "comms/QtSerialPort.h"
#include "comms/Texts.h"
#include "compare/DiffWin.h"
#include "reports/PrintoutWin.h"
#include "reports/StoredValues.h"
#include "reports/SummaryOffer.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

// What the worker needs from this thread: the message boxes and file choosers, which must
// run here, and the progress lines, which are posted here.
class PgmDialog::Bridge : public Prompter, public FileChooser, public comms::Progress {
  public:
    Bridge(PgmDialog& ui, Prompter& prompter, FileChooser& chooser)
        : ui_(ui), prompter_(prompter), chooser_(chooser) {}

    // The worker blocks until the GUI thread has shown the message, which is why capturing a by
    // reference works. A call from the GUI thread itself would deadlock; if the call does not run,
    // Ok is returned.
    Answer show(const Message& m) override {
        Answer a = Answer::Ok;
        QMetaObject::invokeMethod(
            &ui_, [&] { a = prompter_.show(m); }, Qt::BlockingQueuedConnection);
        return a;
    }
    // Keep is returned if the queued call does not run.
    DiscardAnswer confirmDiscard(const std::string& subject) override {
        DiscardAnswer a = DiscardAnswer::Keep;
        QMetaObject::invokeMethod(
            &ui_, [&] { a = prompter_.confirmDiscard(subject); }, Qt::BlockingQueuedConnection);
        return a;
    }
    // If the chooser does not run, name stays empty, as though no file were chosen.
    std::optional<std::string> choose(const FileRequest& r) override {
        std::optional<std::string> name;
        QMetaObject::invokeMethod(
            &ui_, [&] { name = chooser_.choose(r); }, Qt::BlockingQueuedConnection);
        return name;
    }

    // The kind crosses threads as an int and is cast back in onOpenProgress.
    void openDialog(comms::ProgressDialog kind) override {
        post([k = static_cast<int>(kind)](PgmDialog& d) { d.onOpenProgress(k); });
    }
    void closeDialog() override {
        post([](PgmDialog& d) { d.onCloseProgress(); });
    }
    // The text is converted on the worker, so the posted lambda owns its own copy.
    void setActivity(const std::string& t) override {
        post([q = QString::fromStdString(t)](PgmDialog& d) {
            // progress_ is a QPointer, null when no dialog is open or it was deleted; the update
            // is then dropped.
            if (d.progress_) {
                d.progress_->setActivity(q);
            }
        });
    }
    void setStatus(const std::string& t) override {
        post([q = QString::fromStdString(t)](PgmDialog& d) {
            if (d.progress_) {
                d.progress_->setStatus(q);
            }
        });
    }
    void setGauge(int percent) override {
        post([percent](PgmDialog& d) {
            if (d.progress_) {
                d.progress_->setGauge(percent);
            }
        });
    }
    void setTotal(const std::string& t) override {
        post([q = QString::fromStdString(t)](PgmDialog& d) {
            if (d.progress_) {
                d.progress_->setTotal(q);
            }
        });
    }
    void setProgramStatus(const std::string& t) override {
        // The status label exists for the dialog's whole life, so no null check is needed here.
        post([q = QString::fromStdString(t)](PgmDialog& d) { d.status_->setText(q); });
    }

  private:
    template <class F>
    void post(F f) {
        // Queued, not blocking: the worker goes on with the transfer without waiting for the
        // repaint.
        QMetaObject::invokeMethod(
            &ui_, [this, f] { f(ui_); }, Qt::QueuedConnection);
    }

    PgmDialog& ui_;
    Prompter& prompter_;
    FileChooser& chooser_;
};

PgmDialog::PgmDialog(PgmServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName("PgmDialog");
    setWindowTitle("PROGRAMMING");
    setModal(true);

    struct ButtonDef {
        const char* text;
        Operation op;
    };
    // The buttons fill a two-column grid in this order: entry i goes to row i/2, column i%2, so
    // Verify (i = 6) lands at row 3, column 0.
    const ButtonDef defs[] = {
        {"&Read from VYL", Operation::ReadDatabase},
        {"&Write to VYL", Operation::WriteDatabase},
        {"Record &Voices", Operation::RecordVoices},
        {"Clear Voices", Operation::ClearVoices},
        {"Read Vo&ices", Operation::ReadVoices},
        {"Write V&oices", Operation::WriteVoices},
        {"V&erify", Operation::Verify},
    };
    auto* grid = new QGridLayout;
    int i = 0;
    for (const auto& d : defs) {
        // Enter on a focused operation button runs it; elsewhere Enter means OK.
        auto* b = new QPushButton(QString::fromUtf8(d.text), this);
        // The clicked button is remembered so the keyboard focus can return to it when the
        // operation ends or does not start.
        connect(b, &QPushButton::clicked, this, [this, b, op = d.op] {
            lastOperation_ = b;
            clickOperation(op);
        });
        grid->addWidget(b, i / 2, i % 2);
        buttons_ << b;
        ++i;
    }
    auto* logButton = new QPushButton(tr("Operation &Log..."), this);
    logButton->setObjectName("operationLog");
    connect(logButton, &QPushButton::clicked, this, [this] {
        OperationLogWindow window(services_.files, this);
        window.exec();
    });
    auto* fleetButton = new QPushButton(tr("Several &Units..."), this);
    fleetButton->setObjectName("severalUnits");
    connect(fleetButton, &QPushButton::clicked, this, [this] {
        // The check box is created after this connect, but it is only read when the button is
        // clicked. The fleet window then starts from its current state.
        FleetWin window({services_.prompter, services_.chooser, services_.files,
                         services_.fleetLines, services_.log, verifyAfterWrite_->isChecked()},
                        this);
        window.exec();
    });
    // Verify ends the buttons on the left; its check box stands beside it, the log and the
    // fleet below.
    const int verifyRow = (i - 1) / 2;
    grid->addWidget(logButton, verifyRow + 1, 0);
    grid->addWidget(fleetButton, verifyRow + 1, 1);

    // Kept in VYL.cfg beside the port choice, so that it holds for every later write.
    verifyAfterWrite_ = new QCheckBox(tr("Verify &after writing"), this);
    verifyAfterWrite_->setObjectName("verifyAfterWrite");
    verifyAfterWrite_->setChecked(services_.workspace.settings.verifyAfterWrite());
    grid->addWidget(verifyAfterWrite_, verifyRow, 1);
    // Tab runs through the operation buttons, then the check box, then the log and fleet buttons.
    QWidget::setTabOrder(buttons_.back(), verifyAfterWrite_);
    QWidget::setTabOrder(verifyAfterWrite_, logButton);
    QWidget::setTabOrder(logButton, fleetButton);

    // The lambda passed to onWorkerBlocking below uses map by reference. This works because that
    // call waits for the lambda to return while map is still in scope.
    const comms::PortMap map = comms::PortMap::Load(services_.files);
    ports_ = new QComboBox(this);
    ports_->setObjectName("ports");
    // The entries are the unit's own port names; the device each stands for here (VYL.ports)
    // is shown beside the list and as the entry's tip.
    for (std::size_t p = 0; p < map.devices.size(); ++p) {
        ports_->addItem(QString::fromStdString(comms::PortMap::name(p)));
        ports_->setItemData(static_cast<int>(p), QString::fromStdString(map.device(p)),
                            Qt::ToolTipRole);
    }
    ports_->setCurrentIndex(static_cast<int>(services_.workspace.settings.portIndex()));
    auto* device = new QLabel(this);
    device->setObjectName("portDevice");
    // The label and the entry's tip both come from the same item data, so they always show the
    // same device.
    const auto showDevice = [this, device](int index) {
        device->setText(ports_->itemData(index, Qt::ToolTipRole).toString());
    };
    showDevice(ports_->currentIndex());
    // currentIndexChanged follows every change, including the setCurrentIndex above. The port
    // itself is stored only on activated, a user's choice.
    connect(ports_, qOverload<int>(&QComboBox::currentIndexChanged), device, showDevice);
    auto* portLabel = new QLabel(tr("&Port:"), this);
    portLabel->setBuddy(ports_);

    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setMinimumWidth(420);
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Some endings are longer than the line: they take a second line rather than being cut.
    status_->setWordWrap(true);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->button(QDialogButtonBox::Ok)->setDefault(true);
    // OK and Cancel are in buttons_ so they too are disabled while an operation runs. The log and
    // fleet buttons are not, and stay enabled.
    buttons_ << box->button(QDialogButtonBox::Ok) << box->button(QDialogButtonBox::Cancel);

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(portLabel);
    portRow->addWidget(ports_);
    portRow->addWidget(device, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(portRow);
    layout->addWidget(status_);
    layout->addWidget(box);

    // The worker thread owns the port from its creation to its destruction.
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    // Bridge must exist before the blocking call, because the behaviour's Platform refers to it
    // for the prompter, chooser and progress.
    bridge_ = std::make_unique<Bridge>(*this, services_.prompter, services_.chooser);
    onWorkerBlocking([this, &map] {
        Clock* clock = services_.clock;
        // Without a supplied clock, one is made and kept in ownClock_, so it stays alive as long
        // as the port and behaviour that refer to it.
        if (clock == nullptr) {
            ownClock_ = std::make_unique<SteadyClock>();
            clock = ownClock_.get();
        }
        port_ = services_.makePort ? services_.makePort(*clock)
                                   : std::make_unique<comms::RoutingSerialPort>(
                                         std::make_unique<QtSerialPort>(*clock), *clock);
        behaviour_ = std::make_unique<comms::PgmDialogBehaviour>(
            services_.workspace,
            comms::PgmDialogBehaviour::Platform{*bridge_, *bridge_, services_.files, *clock, *port_,
                                                *bridge_},
            map);
        // The hook runs on the worker; a warning from Append goes to the frame's status bar
        // through a queued call to this thread.
        if (services_.log != nullptr) {
            behaviour_->SetOperationHook(
                [this, log = services_.log](const comms::OperationRecord& r) {
                    if (auto warning = log->Append(r)) {
                        QMetaObject::invokeMethod(
                            this,
                            [this, q = QString::fromStdString(*warning)] { showInFrameStatus(q); },
                            Qt::QueuedConnection);
                    }
                });
        }
    });

    // Queued to the worker, the change reaches the behaviour only after any running operation
    // returns. start() takes the box's state itself when an operation is started.
    connect(verifyAfterWrite_, &QCheckBox::toggled, this, [this](bool on) {
        QMetaObject::invokeMethod(
            worker_, [this, on] { behaviour_->SetVerifyAfterWrite(on); }, Qt::QueuedConnection);
    });
    connect(ports_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // Stored and the port closed on the worker, where the port lives.
        QMetaObject::invokeMethod(
            worker_, [this, index] { behaviour_->SelectPort(static_cast<std::size_t>(index)); },
            Qt::QueuedConnection);
    });
}

// The status bar message is shown only when the parent is a QMainWindow; otherwise it is dropped.
void PgmDialog::showInFrameStatus(const QString& text) {
    if (auto* frame = qobject_cast<QMainWindow*>(parentWidget())) {
        frame->statusBar()->showMessage(text);
    }
}

PgmDialog::~PgmDialog() {
    // Cancel is called on this thread first: the blocking call below would otherwise wait behind a
    // running operation.
    if (behaviour_) {
        behaviour_->Cancel();
    }
    // The behaviour and port are freed on the worker, where they were made. The behaviour goes
    // first, since it refers to the port.
    onWorkerBlocking([this] {
        behaviour_.reset();
        port_.reset();
    });
    // quit() ends the worker's loop, whose finished signal deletes worker_; wait() keeps the
    // dialog's members alive until then.
    thread_.quit();
    thread_.wait();
}

void PgmDialog::onWorkerBlocking(const std::function<void()>& fn) {
    // Only for calls from the GUI thread: from the worker this would deadlock.
    QMetaObject::invokeMethod(worker_, fn, Qt::BlockingQueuedConnection);
}

QString PgmDialog::statusText() const {
    return status_->text();
}

void PgmDialog::setControlsEnabled(bool on) {
    for (auto* b : buttons_) {
        b->setEnabled(on);
    }
    ports_->setEnabled(on);
    verifyAfterWrite_->setEnabled(on);
}

void PgmDialog::showDifferences() {
    // Runs on the GUI thread after the verify has finished, so the worker is no longer touching
    // the differences.
    auto* win = new DiffWin(compare::VerifyWindow(behaviour_->differences()), this);
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->open();
}

void PgmDialog::clickOperation(Operation op) {
    // The summary is offered only for a write that would actually start; while busy or closing,
    // start() ignores the click anyway.
    if (op == Operation::WriteDatabase && !busy_ && !closing_) {
        const bool proceed = reports::OfferSummaryBeforeWrite(
            services_.prompter, [this](reports::SummaryMode report) {
                // A supplied showSummary replaces the modal PrintoutWin; either way the offer
                // waits until the summary is closed.
                if (services_.showSummary) {
                    services_.showSummary(this, report);
                    return;
                }
                PrintoutWin win(services_.workspace.image, services_.chooser, this);
                win.setWindowFlag(Qt::Window);
                win.selectReport(report);
                win.runModal();
            });
        if (!proceed) {
            // The dialog stays for another try or another operation; its line says why
            // nothing happened rather than keeping an earlier operation's ending.
            status_->setText(QString::fromUtf8(comms::text::WriteNotStarted.data(),
                                               qsizetype(comms::text::WriteNotStarted.size())));
            if (lastOperation_ != nullptr) {
                lastOperation_->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
    }
    start(op);
}

void PgmDialog::start(Operation op) {
    // A second operation while one runs, or after closing began, is ignored.
    if (busy_ || closing_) {
        return;
    }
    busy_ = true;
    setControlsEnabled(false);
    status_->clear();
    QMetaObject::invokeMethod(
        worker_,
        [this, op, verifyAfter = verifyAfterWrite_->isChecked()] {
            using Verified = comms::PgmDialogBehaviour::VerifyOutcome;
            bool ok = false;
            bool differ = false;
            std::string notice;
            // Only Equal sets ok; Differ clears ok and sets differ, so the differences window
            // opens.
            const auto verify = [&] {
                const Verified v = behaviour_->VerifyDatabase();
                ok = v == Verified::Equal;
                differ = v == Verified::Differ;
            };
            switch (op) {
                case Operation::Verify:
                    verify();
                    break;
                case Operation::ReadDatabase:
                    ok = behaviour_->ReadDatabase();
                    if (ok) {
                        // The stored-values notice is made only after a successful read, on the
                        // worker, from the image just read.
                        notice = reports::StoredValuesNotice(services_.workspace.image);
                    }
                    break;
                case Operation::WriteDatabase:
                    ok = behaviour_->WriteDatabase();
                    // A verify follows only a successful write; ok then holds the verify's result,
                    // so a write that reads back differently ends as a failure.
                    if (ok && verifyAfter) {
                        verify();
                    }
                    break;
                case Operation::RecordVoices:
                    ok = behaviour_->RecordVoices();
                    break;
                case Operation::ClearVoices:
                    ok = behaviour_->ClearVoices();
                    break;
                case Operation::ReadVoices:
                    ok = behaviour_->ReadVoices();
                    break;
                case Operation::WriteVoices:
                    ok = behaviour_->WriteVoices();
                    break;
            }
            // The results come back to the GUI thread by value; onFinished runs before any
            // differences window or notice is shown.
            QMetaObject::invokeMethod(
                this,
                [this, ok, differ, notice = QString::fromStdString(notice)] {
                    onFinished(ok);
                    if (differ) {
                        showDifferences();
                    }
                    if (!notice.isEmpty()) {
                        showInFrameStatus(notice);
                    }
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void PgmDialog::onFinished(bool ok) {
    // Any progress dialog the behaviour left open is closed here, so none outlives the operation.
    onCloseProgress();
    busy_ = false;
    setControlsEnabled(true);
    // The buttons were disabled while it ran; the keyboard goes back to the one that started it.
    if (lastOperation_ != nullptr) {
        lastOperation_->setFocus(Qt::OtherFocusReason);
    }
    emit operationFinished(ok);
}

void PgmDialog::onOpenProgress(int kind) {
    // Any earlier dialog is closed first, so at most one progress dialog is open.
    onCloseProgress();
    TransferProgress* d = nullptr;
    switch (static_cast<comms::ProgressDialog>(kind)) {
        case comms::ProgressDialog::Data:
            d = new ComDialog(this);
            break;
        case comms::ProgressDialog::Voice:
            d = new VoiceComDialog(this);
            break;
        case comms::ProgressDialog::Utility:
            d = new VoiceUtilityDialog(this);
            break;
    }
    // Cancel is called directly on this thread: the worker is inside the operation and would not
    // run a queued call until it ended.
    connect(d, &TransferProgress::cancelRequested, this, [this] { behaviour_->Cancel(); });
    progress_ = d;
    d->show();
    if (kind == static_cast<int>(comms::ProgressDialog::Voice)) {
        d->activateWindow();
    }
}

void PgmDialog::onCloseProgress() {
    if (progress_) {
        progress_->hide();
        // deleteLater rather than delete, since this may run inside one of the dialog's own
        // signals.
        progress_->deleteLater();
        progress_ = nullptr;
    }
}

void PgmDialog::done(int result) {
    // While an operation runs, OK, Cancel and Escape do nothing.
    if (busy_) {
        return;
    }
    // A further call after closing began closes at once.
    if (closing_) {
        QDialog::done(result);
        return;
    }
    closing_ = true;
    setControlsEnabled(false);
    QMetaObject::invokeMethod(
        worker_,
        [this, result] {
            // Close() runs on the worker, where the port lives; only after it returns is the
            // dialog really closed, by a queued call back to this thread.
            behaviour_->Close();
            QMetaObject::invokeMethod(
                this, [this, result] { QDialog::done(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace vyl::qt
