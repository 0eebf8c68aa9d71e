#include "directories/DirWin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "directories/DirDialog.h"
#include "shell/ListWindows.h"

namespace vyl::qt {

namespace {

// The rows the window shows: the heading and 20 line slots, with one to spare.
constexpr int kWindowRows = 22;
// The widest row: the line number and the longest line a directory holds.
constexpr int kRowColumns = 5 + static_cast<int>(kMaxLineWidth);

const QColor kLabelColour(0, 0, 160);
const QColor kArgumentColour(150, 0, 0);
const QColor kCurrentLine(255, 240, 160);

QString fromLatin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

}  // namespace

// ---- DirListing ----

DirListing::DirListing(DirWinBehaviour& behaviour, QWidget* parent)
    : QWidget(parent), behaviour_(behaviour) {
    setObjectName("listing");
    setFont(ListingFont());
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAccessibleName("Directory lines");
    setMinimumSize(sizeHint());
}

int DirListing::rowHeight() const {
    return fontMetrics().height();
}

QSize DirListing::sizeHint() const {
    const int width = fontMetrics().horizontalAdvance(QString(kRowColumns + 1, 'M'));
    return {width, rowHeight() * (int(kDirectoryLines) + 1)};
}

QRect DirListing::rowRect(int row) const {
    return {0, row * rowHeight(), width(), rowHeight()};
}

int DirListing::rowAt(const QPoint& pos) const {
    return pos.y() / rowHeight();
}

void DirListing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int ascent = fm.ascent();
    p.setPen(Qt::black);
    p.drawText(0, ascent, QString::fromStdString(behaviour_.Heading()));

    const auto rows = behaviour_.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        if (i == behaviour_.CurrentLine()) {
            p.fillRect(rowRect(row), kCurrentLine);
        }
        int x = 0;
        const int y = row * rowHeight() + ascent;
        auto draw = [&](const QString& text, const QColor& colour) {
            p.setPen(colour);
            p.drawText(x, y, text);
            x += fm.horizontalAdvance(text);
        };
        draw(QString::fromStdString(rows[i].number), Qt::black);
        for (const auto& segment : rows[i].segments) {
            draw(fromLatin1(segment.text), segment.isLabel ? kLabelColour : kArgumentColour);
        }
    }
}

void DirListing::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        emit rowClicked(row);
    } else if (event->button() == Qt::RightButton) {
        emit rowMenu(row, event->globalPosition().toPoint());
    }
}

void DirListing::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit rowDoubleClicked(rowAt(event->position().toPoint()));
    }
}

void DirListing::keyPressEvent(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit key(DirKey::Enter);
            return;
        case Qt::Key_Insert:
            emit key(DirKey::Insert);
            return;
        case Qt::Key_Delete:
            emit key(DirKey::Delete);
            return;
        case Qt::Key_Escape:
            emit cancelRequested();
            return;
        case Qt::Key_Up:
            emit key(DirKey::Up);
            return;
        case Qt::Key_Down:
            emit key(DirKey::Down);
            return;
        case Qt::Key_Minus:
            if (keypad) {
                emit key(DirKey::PadMinus);
                return;
            }
            break;
        case Qt::Key_Plus:
            if (keypad) {
                emit key(DirKey::PadPlus);
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

// ---- DirWin ----

DirWin::DirWin(Workspace& ws, Prompter& prompter, OpenDirectories& windows, std::size_t directory,
               QWidget* parent)
    : QWidget(parent),
      prompter_(prompter),
      behaviour_(std::make_unique<DirWinBehaviour>(ws, prompter, static_cast<LineEditor&>(*this),
                                                   windows, directory)),
      menuBar_(new QMenuBar(this)),
      scroll_(new QScrollArea(this)),
      listing_(new DirListing(*behaviour_, this)) {
    setObjectName("DirWin");
    setWindowTitle(QString::fromStdString(behaviour_->Caption()));

    auto addCommand = [this](const QString& text, const QString& name, void (DirWin::*slot)()) {
        QAction* a = menuBar_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    addCommand("E&xit and Save", "exitAndSave", &DirWin::exitAndSave);
    addCommand("&Cancel", "cancel", &DirWin::cancel);
    addCommand("&Edit Line", "editLine", &DirWin::editLine);
    addCommand("&Insert Line", "insertLine", &DirWin::insertLine);
    addCommand("&Delete Line", "deleteLine", &DirWin::deleteLine);

    scroll_->setWidget(listing_);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusProxy(listing_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(scroll_);
    setFocusProxy(listing_);

    connect(listing_, &DirListing::rowClicked, this, &DirWin::selectRow);
    connect(listing_, &DirListing::rowDoubleClicked, this, [this](int row) {
        selectRow(row);
        editLine();
    });
    connect(listing_, &DirListing::rowMenu, this, &DirWin::showLineMenu);
    connect(listing_, &DirListing::key, this, &DirWin::handleKey);
    connect(listing_, &DirListing::cancelRequested, this, &DirWin::cancel);
    listing_->installEventFilter(this);

    resize(sizeHint());
}

QSize DirWin::sizeHint() const {
    // Wide enough for the longest line without a horizontal scroll bar.
    const QFontMetrics fm(listing_->font());
    return {listing_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() +
                2 * scroll_->frameWidth(),
            menuBar_->sizeHint().height() + fm.height() * kWindowRows + 2 * scroll_->frameWidth()};
}

DirWin::~DirWin() = default;

void DirWin::redraw() {
    listing_->update();
    listing_->setFocus();
}

void DirWin::selectRow(int row) {
    // A click on the heading or below the end line selects the nearest line slot.
    behaviour_->SelectLine(static_cast<std::size_t>(std::max(row - 1, 0)));
    redraw();
}

void DirWin::editLine() {
    behaviour_->EditLine();
    redraw();
}

void DirWin::insertLine() {
    behaviour_->InsertLine();
    redraw();
}

void DirWin::deleteLine() {
    behaviour_->DeleteLine();
    redraw();
}

void DirWin::handleKey(DirKey key) {
    behaviour_->HandleKey(key);
    redraw();
    const QRect r = listing_->rowRect(static_cast<int>(behaviour_->CurrentLine()) + 1);
    scroll_->ensureVisible(0, r.center().y(), 0, r.height());
}

void DirWin::showLineMenu(int row, const QPoint& globalPos) {
    selectRow(row);
    QMenu menu(this);
    menu.setObjectName("lineMenu");
    menu.addAction("Edit Line", this, &DirWin::editLine);
    menu.addAction("Insert Line", this, &DirWin::insertLine);
    menu.addAction("Delete Line", this, &DirWin::deleteLine);
    menu.exec(globalPos);
}

LineEditBuffer DirWin::edit(std::size_t directory, std::size_t line, const LineEditBuffer& buffer) {
    if (runner_) {
        return runner_(directory, line, buffer);
    }
    setEnabled(false);
    DirDialog dialog(buffer, directory, line, prompter_, this);
    dialog.exec();
    setEnabled(true);
    return dialog.result();
}

void DirWin::exitAndSave() {
    if (behaviour_->ExitAndSave().close) {
        closeWindow();
    }
}

void DirWin::cancel() {
    if (behaviour_->Cancel().close) {
        closeWindow();
    }
}

void DirWin::closeWindow() {
    closing_ = true;
    CloseEditorWindow(this);
}

bool DirWin::eventFilter(QObject* watched, QEvent* event) {
    // The window's own menu keys win over the main frame's while the listing has the focus
    // ("&Edit Line" and "G&eneral" share Alt+E).
    if (watched == listing_ && TakeOwnMenuKey(menuBar_, event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DirWin::closeEvent(QCloseEvent* event) {
    // The close box is Cancel.
    if (!closing_ && !behaviour_->Cancel().close) {
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
    emit closed();
}

}  // namespace vyl::qt
