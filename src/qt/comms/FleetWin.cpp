/*
 * A modal dialog that runs one operation (write, verify or read) against several units at once.
 * fleet::FleetWinBehaviour holds all the state. The dialog starts the run on a worker thread,
 * polls every 100 ms for a change count and copies the behaviour's rows into FleetModel for the
 * table. When the run ends, a queued call brings control back to the GUI thread, which joins the
 * thread and calls Finish. Stopping a run goes through askToCancel, except for the Cancel button.
 * A close asked for during a run is remembered in closeWhenEnded_ and carried out once the run
 * ends.
 */
#include "comms/FleetWin.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "fleet/SerialLines.h"

namespace vyl::qt {

namespace {

// Often enough that a row moves smoothly, seldom enough that a hundred rows cost nothing.
constexpr int kRefreshMs = 100;

// The enum order must match the headings array and the switch in data(). ColumnCount must stay
// last because it sizes both.
enum Column { NameColumn, PortColumn, FileColumn, ProgressColumn, StatusColumn, ColumnCount };

// Converts with the given length, so the view does not need a terminating NUL.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The progress column as a bar with its percentage.
class ProgressDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Clearing the text and then drawing the cell gives it the same selection and focus look
        // as the other cells. The percentage then appears only once, inside the bar.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The selection and focus as every other cell has them, then the bar inside.
        cell.text.clear();
        QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QStyleOptionProgressBar bar;
        // The bar is inset 2 pixels on each side so that the cell's focus frame stays visible.
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.minimum = 0;
        bar.maximum = 100;
        // The value comes from the UserRole integer, which data() returns only for this column.
        bar.progress = index.data(Qt::UserRole).toInt();
        bar.text = QStringLiteral("%1 %").arg(bar.progress);
        bar.textVisible = true;
        bar.state = option.state | QStyle::State_Horizontal;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, cell.widget);
    }
};

}  // namespace

class FleetModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // A change in row count needs a model reset so that views learn about added or removed rows.
    // With the same count, one dataChanged call over the whole grid (for example (0,0) to (4,4)
    // for 5 rows) keeps the selection.
    void setRows(std::vector<fleet::FleetWinBehaviour::Row> rows) {
        if (rows.size() != rows_.size()) {
            beginResetModel();
            rows_ = std::move(rows);
            endResetModel();
            return;
        }
        rows_ = std::move(rows);
        // An empty table is skipped because index(-1, ...) would be invalid.
        if (!rows_.empty()) {
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, ColumnCount - 1));
        }
    }
    const std::vector<fleet::FleetWinBehaviour::Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent) const override {
        // The table is flat, so any valid parent has no children.
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(rows_.size())) {
            return {};
        }
        const auto& r = rows_[std::size_t(index.row())];
        // The tooltip repeats the cell text so that a cut-off name or status can still be read in
        // full.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            switch (index.column()) {
                case NameColumn:
                    return text(r.name);
                case PortColumn:
                    return text(r.port);
                case FileColumn:
                    return text(r.file);
                case ProgressColumn:
                    return QStringLiteral("%1 %").arg(r.percent);
                case StatusColumn:
                    return text(r.status);
                default:
                    return {};
            }
        }
        if (role == Qt::UserRole && index.column() == ProgressColumn) {
            return r.percent;
        }
        // Failed and Cancelled are red, Differs is amber, and Waiting keeps the palette colour.
        // Every other outcome is green.
        if (role == Qt::ForegroundRole && index.column() == StatusColumn) {
            using fleet::Outcome;
            switch (r.outcome) {
                case Outcome::Failed:
                case Outcome::Cancelled:
                    return QColor(0xa0, 0x10, 0x10);
                case Outcome::Differs:
                    return QColor(0x9a, 0x5b, 0x00);
                case Outcome::Waiting:
                    return {};
                default:
                    return QColor(0x10, 0x70, 0x20);
            }
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char* const headings[ColumnCount] = {"Name", "Port", "File", "Progress",
                                                          "Status"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < ColumnCount) {
            return QObject::tr(headings[section]);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    std::vector<fleet::FleetWinBehaviour::Row> rows_;
};

FleetWin::FleetWin(FleetServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName("FleetWin");
    setWindowTitle("FLEET");
    setModal(true);

    // The units' threads are not the toolkit's, so their ports are the plain POSIX ones
    // vylctl uses.
    fleet::LineFactory lines = services_.lines ? services_.lines : fleet::SerialLines();
    // Without an injected clock, the behaviour uses the system wall clock.
    behaviour_ = std::make_unique<fleet::FleetWinBehaviour>(
        fleet::FleetWinBehaviour::Platform{
            services_.prompter, services_.chooser, services_.files,
            services_.wall != nullptr ? *services_.wall : SystemWallClock::instance()},
        std::move(lines));
    if (services_.log != nullptr) {
        // The run calls this on one unit's thread at a time.
        behaviour_->SetOperationHook([this, log = services_.log](const comms::OperationRecord& r) {
            if (auto warning = log->Append(r)) {
                QMetaObject::invokeMethod(
                    status_, [this, q = text(*warning)] { status_->setText(q); },
                    Qt::QueuedConnection);
            }
        });
    }

    file_ = new QLabel(text(behaviour_->fileLine()), this);
    file_->setObjectName("fleetFile");
    file_->setWordWrap(true);

    model_ = new FleetModel(this);
    table_ = new QTableView(this);
    table_->setObjectName("units");
    table_->setModel(model_);
    table_->setItemDelegateForColumn(ProgressColumn, new ProgressDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    const QFontMetrics fm = table_->fontMetrics();
    // Widths are multiples of the width of "M", so they scale with the font.
    table_->setColumnWidth(NameColumn, fm.horizontalAdvance(QStringLiteral("M")) * 10);
    table_->setColumnWidth(PortColumn, fm.horizontalAdvance(QStringLiteral("M")) * 14);
    table_->setColumnWidth(FileColumn, fm.horizontalAdvance(QStringLiteral("M")) * 10);
    // Three times the widest percentage text leaves room for the bar around it.
    table_->setColumnWidth(ProgressColumn, fm.horizontalAdvance(QStringLiteral("100 %")) * 3);
    table_->setMinimumSize(fm.horizontalAdvance(QStringLiteral("M")) * 60, fm.height() * 12);
    table_->setAccessibleName(tr("Units"));
    // The event filter swallows Enter on the table.
    table_->installEventFilter(this);

    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status_->setWordWrap(true);
    status_->setMinimumHeight(fm.height() + 6);

    open_ = new QPushButton(tr("&Open..."), this);
    write_ = new QPushButton(tr("&Write"), this);
    verify_ = new QPushButton(tr("&Verify"), this);
    read_ = new QPushButton(tr("&Read..."), this);
    verifyAfterWrite_ = new QCheckBox(tr("Verify &after writing"), this);
    cancel_ = new QPushButton(tr("&Cancel"), this);
    copy_ = new QPushButton(tr("Co&py Results"), this);
    close_ = new QPushButton(tr("C&lose"), this);
    open_->setObjectName("open");
    write_->setObjectName("write");
    verify_->setObjectName("verify");
    read_->setObjectName("read");
    verifyAfterWrite_->setObjectName("verifyAfterWrite");
    cancel_->setObjectName("cancel");
    copy_->setObjectName("copyResults");
    close_->setObjectName("close");
    verifyAfterWrite_->setChecked(services_.verifyAfterWrite);
    // Enter on a focused button presses it; nothing else in the window is pressed by Enter.
    for (QPushButton* b : {open_, write_, verify_, read_, cancel_, copy_, close_}) {
        // Each button takes Enter while it has focus, but none is the default until Verify is set
        // below.
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    // Enter from the check box reads and compares; it never writes.
    verify_->setDefault(true);

    // After opening, focus goes to the first row when a file loaded. Otherwise it goes back to
    // Open so the user can try again.
    connect(open_, &QPushButton::clicked, this, [this] {
        behaviour_->Open();
        refresh();
        updateControls();
        if (behaviour_->loaded()) {
            table_->setFocus();
            table_->selectRow(0);
        } else {
            open_->setFocus();
        }
    });
    connect(write_, &QPushButton::clicked, this, [this] {
        start(verifyAfterWrite_->isChecked() ? fleet::Operation::WriteAndVerify
                                             : fleet::Operation::Write);
    });
    connect(verify_, &QPushButton::clicked, this, [this] { start(fleet::Operation::Verify); });
    connect(read_, &QPushButton::clicked, this, [this] { start(fleet::Operation::Read); });
    // Cancel stops the run without asking. Esc and the window's close box ask first.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (running()) {
            cancelRun();
        }
    });
    connect(copy_, &QPushButton::clicked, this, &FleetWin::copyResults);
    // Close goes through the overridden reject, so a running operation is not left without asking.
    connect(close_, &QPushButton::clicked, this, &FleetWin::reject);

    auto* operations = new QHBoxLayout;
    operations->addWidget(open_);
    operations->addSpacing(fm.horizontalAdvance(QStringLiteral("MM")));
    operations->addWidget(write_);
    operations->addWidget(verifyAfterWrite_);
    operations->addWidget(verify_);
    operations->addWidget(read_);
    operations->addStretch(1);
    auto* ending = new QHBoxLayout;
    ending->addStretch(1);
    ending->addWidget(cancel_);
    ending->addWidget(copy_);
    ending->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file_);
    layout->addWidget(table_, 1);
    layout->addLayout(operations);
    layout->addWidget(status_);
    layout->addLayout(ending);
    QWidget::setTabOrder(table_, open_);
    QWidget::setTabOrder(open_, write_);
    QWidget::setTabOrder(write_, verifyAfterWrite_);
    QWidget::setTabOrder(verifyAfterWrite_, verify_);
    QWidget::setTabOrder(verify_, read_);
    QWidget::setTabOrder(read_, cancel_);
    QWidget::setTabOrder(cancel_, copy_);
    QWidget::setTabOrder(copy_, close_);

    // The timer is only configured here. start() starts it and onRunEnded() stops it.
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &FleetWin::refresh);
    // This shows the starting state, provided the behaviour's change count differs from shown_.
    refresh();
    updateControls();
    open_->setFocus();
    // The window opens at least 70 "M" widths wide and 28 lines high.
    resize(
        sizeHint().expandedTo({fm.horizontalAdvance(QStringLiteral("M")) * 70, fm.height() * 28}));
}

// A run still going at destruction is cancelled and joined. This blocks until the worker returns,
// so it never touches a destroyed behaviour.
FleetWin::~FleetWin() {
    if (worker_.joinable()) {
        behaviour_->Cancel();
        worker_.join();
    }
}

QString FleetWin::statusText() const {
    return status_->text();
}

// The table and buttons are refreshed whether or not the load succeeded.
bool FleetWin::load(const QString& path) {
    const bool ok = behaviour_->Load(path.toStdString());
    refresh();
    updateControls();
    return ok;
}

void FleetWin::start(fleet::Operation operation) {
    if (running()) {
        return;
    }
    QWidget* from = focusWidget();
    // When the behaviour refuses to start, refresh shows its status line and focus goes back to
    // the control that asked.
    if (!behaviour_->Start(operation)) {
        refresh();
        if (from != nullptr) {
            from->setFocus();
        }
        return;
    }
    // This is reset before the thread exists, so the new run starts with no pending cancel.
    cancelAsked_ = false;
    // The thread captures this, which is safe only because the destructor joins it. The queued
    // call runs onRunEnded on the GUI thread after RunToEnd returns.
    worker_ = std::thread([this] {
        behaviour_->RunToEnd();
        QMetaObject::invokeMethod(this, &FleetWin::onRunEnded, Qt::QueuedConnection);
    });
    refresh();
    updateControls();
    // The table keeps the keyboard through the run: Esc asks to cancel, arrows move.
    table_->setFocus();
    timer_.start();
}

// The thread has posted this call as its last step, so the join returns promptly. Finish and the
// last refresh then show the final results.
void FleetWin::onRunEnded() {
    if (worker_.joinable()) {
        worker_.join();
    }
    timer_.stop();
    behaviour_->Finish();
    refresh();
    updateControls();
    emit runFinished();
    // QDialog::reject is called directly to skip the override, which would ask about cancelling
    // again.
    if (closeWhenEnded_) {
        QDialog::reject();
    }
}

// The question is asked once per run. After a Yes, later Esc or close requests return true without
// asking. Any answer other than Yes leaves the run going and returns false.
bool FleetWin::askToCancel() {
    if (!cancelAsked_) {
        if (services_.prompter.show(fleet::FleetWinBehaviour::StopRunQuestion()) != Answer::Yes) {
            return false;
        }
        cancelRun();
    }
    return true;
}

void FleetWin::cancelRun() {
    // The flag is set first so that refresh leaves the "cancelling" status in place instead of the
    // behaviour's status line.
    cancelAsked_ = true;
    behaviour_->Cancel();
    status_->setText(text(fleet::FleetWinBehaviour::kCancelling));
    updateControls();
}

bool FleetWin::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a row would otherwise press the dialog's default button: a write to every unit.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// While a run is going, Esc and Close only offer to cancel. The window stays until onRunEnded.
void FleetWin::reject() {
    if (running()) {
        askToCancel();
        return;
    }
    QDialog::reject();
}

void FleetWin::closeEvent(QCloseEvent* event) {
    if (running()) {
        // The window goes once every unit has ended by its own cancel rules.
        closeWhenEnded_ = askToCancel();
        // The close event is always refused during a run. A Yes makes onRunEnded close the window.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void FleetWin::refresh() {
    // The change counter lets each 100 ms tick skip rebuilding the rows when nothing has moved.
    const std::uint64_t now = behaviour_->changes();
    if (now == shown_) {
        return;
    }
    shown_ = now;
    // The current row is kept across a model reset. For example, row 3 of 5 stays current while
    // there are still at least 4 rows.
    const int current = table_->currentIndex().row();
    model_->setRows(behaviour_->Rows());
    if (current >= 0 && current < model_->rowCount({})) {
        table_->setCurrentIndex(model_->index(current, 0));
    }
    if (!cancelAsked_ || !running()) {
        status_->setText(text(behaviour_->statusLine()));
    }
    file_->setText(text(behaviour_->fileLine()));
}

void FleetWin::updateControls() {
    const bool busy = running();
    const bool loaded = behaviour_->loaded();
    open_->setEnabled(!busy);
    write_->setEnabled(!busy && loaded);
    verify_->setEnabled(!busy && loaded);
    read_->setEnabled(!busy && loaded);
    verifyAfterWrite_->setEnabled(!busy);
    // Cancel is off once it has been asked for, so a second cancel is never sent.
    cancel_->setEnabled(busy && !cancelAsked_);
    copy_->setEnabled(!busy && behaviour_->hasResults());
}

void FleetWin::copyResults() {
    // With no results there is nothing to copy, and the status line is left unchanged.
    if (!behaviour_->hasResults()) {
        return;
    }
    QApplication::clipboard()->setText(text(behaviour_->ResultsText()));
    status_->setText(text(fleet::FleetWinBehaviour::kCopied));
}

}  // namespace vyl::qt
