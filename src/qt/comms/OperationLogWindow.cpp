/*
 * Shows the operation log file as a read-only table. The constructor reads the file through
 * FileStore, up to 64 MiB, and parses it into entries. It hands them to LogModel, which builds a
 * cell's text only when the view draws it, and gives a tip with the longer value when the cell
 * ends with the cut mark. An empty, unreadable or absent file leaves the table empty and puts the
 * reason in the label above it. Column widths are set once, from the longest cell of each column,
 * and the window is sized to the columns within nine tenths of the screen.
 */
#include "comms/OperationLogWindow.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "comms/OperationLog.h"

namespace vyl::qt {

namespace {

// A whole value in a cell's tip, up to this many characters.
constexpr std::size_t kTipLength = 1000;

// The size is passed explicitly, so the view needs no terminating null and embedded bytes are
// kept.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The entries, their cells made as they are drawn, so that a long log costs no widgets.
class LogModel : public QAbstractTableModel {
  public:
    explicit LogModel(std::vector<comms::LogEntry> entries, QObject* parent)
        : QAbstractTableModel(parent), entries_(std::move(entries)) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: any valid parent has no children, as a table model requires.
        return parent.isValid() ? 0 : int(entries_.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(comms::kLogColumns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // An index past the last entry gets no data rather than reading out of range.
        if (!index.isValid() || index.row() >= int(entries_.size())) {
            return {};
        }
        const auto& e = entries_[std::size_t(index.row())];
        const auto column = std::size_t(index.column());
        if (role == Qt::DisplayRole) {
            // LogCells builds every cell of the entry on each call; only this column's is used.
            return text(comms::LogCells(e)[column]);
        }
        if (role == Qt::ToolTipRole) {
            // The whole value where the cell shows it cut.
            const auto cells = comms::LogCells(e);
            // A cell that does not end with kCut already shows its whole value, so it gets no tip.
            if (!cells[column].ends_with(comms::kCut)) {
                return {};
            }
            // This array is indexed by column, so it must hold one value per entry of kLogColumns
            // and in the same order.
            const std::string_view values[] = {e.time,        e.record.operation, e.record.device,
                                               e.record.file, e.record.outcome,   e.record.sha256};
            // Even the tip is cut, at kTipLength (1000) characters, so a very long field cannot
            // make a huge tooltip.
            return text(comms::CutToWidth(values[column], kTipLength));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < int(comms::kLogColumns.size())) {
            return text(comms::kLogColumns[std::size_t(section)].heading);
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const std::vector<comms::LogEntry>& entries() const { return entries_; }

  private:
    std::vector<comms::LogEntry> entries_;
};

}  // namespace

OperationLogWindow::OperationLogWindow(FileStore& files, QWidget* parent) : QDialog(parent) {
    setObjectName("OperationLogWindow");
    setWindowTitle("Operation Log");

    message_ = new QLabel(this);
    message_->setObjectName("message");
    message_->setWordWrap(true);

    const std::string name(comms::kLogFileName);
    std::vector<comms::LogEntry> entries;
    // read gives nothing on failure; exists then tells an unreadable file from a missing one, and
    // each gets its own message.
    if (auto bytes = files.read(name, 64u * 1024 * 1024)) {
        entries = comms::ParseLog(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        // A file that is present but parses to no entries.
        if (entries.empty()) {
            message_->setText("No operations are logged yet.");
        }
    } else if (files.exists(name)) {
        message_->setText(text(name + " could not be read: " + files.lastError() + "."));
    } else {
        message_->setText(text("No operation log " + name + " in this folder yet."));
    }
    // The label is hidden when it has nothing to say, so a normal log shows only the table.
    message_->setVisible(!message_->text().isEmpty());

    auto* model = new LogModel(std::move(entries), this);
    table_ = new QTableView(this);
    table_->setObjectName("table");
    table_->setAccessibleName("Operation log");
    table_->setModel(model);
    table_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Word wrap is off, so every row is one line of text plus 6 px.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    // Each column as wide as its widest cell, which its cap bounds, and its heading; what
    // does not fit the window scrolls sideways.
    auto* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    const QFontMetrics cellFont(table_->font());
    const QFontMetrics headFont(header->font());
    // The cell's own margins and a little air.
    const int pad = 16;
    // Lengths are counted in characters of each cell's text and measured below as that many 'M's.
    // This gives a generous width, so cells are seldom elided.
    std::array<std::size_t, comms::kLogColumns.size()> longest{};
    for (const auto& e : model->entries()) {
        const auto cells = comms::LogCells(e);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            longest[i] = std::max(longest[i], cells[i].size());
        }
    }
    int total = 0;
    for (std::size_t i = 0; i < longest.size(); ++i) {
        // For example, a longest cell of 10 characters is measured as the width of "MMMMMMMMMM".
        const int cells = cellFont.horizontalAdvance(QString(int(longest[i]), QChar('M')));
        const int heading = headFont.horizontalAdvance(text(comms::kLogColumns[i].heading)) + 16;
        // If the cells measure 80 px and the heading 60 + 16 = 76 px, the section is 80 + 16 = 96
        // px wide.
        const int w = std::max(cells, heading) + pad;
        header->resizeSection(int(i), w);
        total += w;
    }

    auto* box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    box->button(QDialogButtonBox::Close)->setText("&Close");
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(table_, 1);
    layout->addWidget(box);

    // As wide as the columns where the screen allows; otherwise the table scrolls.
    const QRect screen = (parent != nullptr && parent->screen() != nullptr)
                             ? parent->screen()->availableGeometry()
                             : QGuiApplication::primaryScreen()->availableGeometry();
    const int frame = 2 * table_->frameWidth() + table_->verticalScrollBar()->sizeHint().width() +
                      layout->contentsMargins().left() + layout->contentsMargins().right();
    // The width is the columns plus the frame, the vertical scroll bar and the margins, capped at
    // 9/10 of the screen. The height is 460 px, also capped at 9/10.
    resize(std::min(total + frame, screen.width() * 9 / 10),
           std::min(460, screen.height() * 9 / 10));

    // Newest last: the view opens at the end with the newest entry current.
    if (model->rowCount({}) > 0) {
        // With no entries there is no row to make current and nothing to scroll.
        table_->setCurrentIndex(model->index(model->rowCount({}) - 1, 0));
        table_->scrollToBottom();
    }
    table_->setFocus();
}

}  // namespace vyl::qt
