/*
 * Shows one directory as a scrolling listing under a menu bar, and leaves every editing and
 * navigation decision to a DirWinBehaviour. Menu commands, the pop-up menu, listing clicks and
 * mapped keys each call one behaviour method and then redraw. A redraw rebuilds every line from
 * the behaviour's heading and rows and gives the focus back to the listing. The behaviour edits a
 * line by calling back through the LineEditor interface, which runs either a test's runner or a
 * modal DirDialog. The closing_ flag lets a close that Exit and Save or Cancel has already
 * approved skip a second Cancel.
 */
#include "directories/DirWin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "directories/DirDialog.h"
#include "shell/ListWindows.h"
#include "shell/ListingView.h"

namespace vyl::qt {

namespace {

// The rows the window shows: the heading and 20 line slots, with one to spare.
constexpr int kWindowRows = 22;
// The widest row: the line number and the longest line a directory holds.
constexpr int kRowColumns = 5 + static_cast<int>(kMaxLineWidth);

// Labels and arguments each have their own colour; the heading and line numbers are black.
constexpr char kLabel = 'L';
constexpr char kArgument = 'A';

// headerLines is 1 because DirLines always puts exactly one heading line first, ahead of the rows.
ListingLook DirLook() {
    const QColor black(Qt::black);
    return {.background = Qt::white,
            .selectedBackground = QColor(255, 240, 160),
            .headerLines = 1,
            .header = black,
            .plain = {0, black, black},
            .inks = {{kLabel, QColor(0, 0, 160), QColor(0, 0, 160)},
                     {kArgument, QColor(150, 0, 0), QColor(150, 0, 0)}},
            .textBoxLines = false,
            .nearestItem = true};
}

// Insert and Delete are added to the shared Enter, arrow and keypad plus/minus keys, and each
// carries its DirKey as an int.
std::vector<ListingKey> DirKeys() {
    auto keys = CommonListingKeys(DirKey::Enter, DirKey::Up, DirKey::Down, DirKey::PadMinus,
                                  DirKey::PadPlus);
    keys.push_back({Qt::Key_Insert, false, static_cast<int>(DirKey::Insert)});
    keys.push_back({Qt::Key_Delete, false, static_cast<int>(DirKey::Delete)});
    return keys;
}

// The heading, then each row: its number, then its labels and arguments.
std::vector<ListingLine> DirLines(const DirWinBehaviour& behaviour) {
    std::vector<ListingLine> lines;
    // The heading uses ink 0, the plain ink in DirLook, so it is drawn black.
    lines.push_back(ListingLine{hardware::ColourRun{0, behaviour.Heading()}});
    for (const auto& row : behaviour.Rows()) {
        // Each row starts with its number in plain ink, and its segments are appended to that same
        // line, each in the label or argument ink.
        ListingLine& line = lines.emplace_back(ListingLine{hardware::ColourRun{0, row.number}});
        for (const auto& segment : row.segments) {
            line.push_back({segment.isLabel ? kLabel : kArgument, segment.text});
        }
    }
    return lines;
}

}  // namespace

// ---- DirWin ----

DirWin::DirWin(Workspace& ws, Prompter& prompter, OpenDirectories& windows, std::size_t directory,
               QWidget* parent)
    : QWidget(parent),
      prompter_(prompter),
      behaviour_(std::make_unique<DirWinBehaviour>(ws, prompter, static_cast<LineEditor&>(*this),
                                                   windows, directory)),
      menuBar_(new QMenuBar(this)),
      scroll_(new QScrollArea(this)),
      listing_(new ListingView(DirLook(), DirKeys(), this)) {
    setObjectName("DirWin");
    listing_->setAccessibleName("Directory lines");
    {
        // The width fits kRowColumns + 1 'M' advances, so a full row plus one spare column fits in
        // the fixed-pitch font. The height fits the heading plus kDirectoryLines lines.
        const QFontMetrics fm = listing_->fontMetrics();
        listing_->setPreferredSize({fm.horizontalAdvance(QString(kRowColumns + 1, 'M')),
                                    listing_->lineHeight() * (int(kDirectoryLines) + 1)});
        // A minimum equal to the hint stops the listing from shrinking, so the scroll area scrolls
        // it instead of squeezing it.
        listing_->setMinimumSize(listing_->sizeHint());
    }
    setWindowTitle(QString::fromStdString(behaviour_->Caption()));

    // Each menu-bar action gets an object name that it can be found by, and is connected straight
    // to a DirWin slot.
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
    // The listing resizes with the viewport but never below its minimum size. Both focus proxies
    // send any focus given to the window or the scroll area on to the listing.
    scroll_->setWidgetResizable(true);
    scroll_->setFocusProxy(listing_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(scroll_);
    setFocusProxy(listing_);

    // The listing's select, activate, context-menu, key and cancel events are routed to these five
    // DirWin methods.
    ConnectListing(listing_, this, &DirWin::selectLine, &DirWin::editLine, &DirWin::showLineMenu,
                   &DirWin::handleKey, &DirWin::cancel);
    listing_->installEventFilter(this);
    // The lines are filled in before the resize.
    showLines();

    resize(sizeHint());
}

QSize DirWin::sizeHint() const {
    // Wide enough for the longest line without a horizontal scroll bar.
    const QFontMetrics fm(listing_->font());
    // The width is the listing's hint plus the vertical scroll bar and both frame edges. The
    // height is the menu bar plus 22 font lines, so with 16-pixel lines the text takes 352 pixels.
    return {listing_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() +
                2 * scroll_->frameWidth(),
            menuBar_->sizeHint().height() + fm.height() * kWindowRows + 2 * scroll_->frameWidth()};
}

DirWin::~DirWin() = default;

void DirWin::showLines() {
    listing_->display(DirLines(*behaviour_), behaviour_->CurrentLine());
}

void DirWin::redraw() {
    showLines();
    // The focus goes back to the listing, because a menu or the edit dialog may have taken it.
    listing_->setFocus();
}

void DirWin::selectLine(int line) {
    // A negative index, such as -1 for no item, is clamped to 0 before the conversion, so it
    // cannot wrap to a huge size_t.
    behaviour_->SelectLine(static_cast<std::size_t>(std::max(line, 0)));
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
    // The whole current line is scrolled into view: the y margin is the row's height, taken around
    // its centre.
    const QRect r = listing_->itemRect(behaviour_->CurrentLine());
    scroll_->ensureVisible(0, r.center().y(), 0, r.height());
}

void DirWin::showLineMenu(int line, const QPoint& globalPos) {
    // The clicked line is selected first, so the menu's commands act on it.
    selectLine(line);
    QMenu menu(this);
    menu.setObjectName("lineMenu");
    menu.addAction("Edit Line", this, &DirWin::editLine);
    menu.addAction("Insert Line", this, &DirWin::insertLine);
    menu.addAction("Delete Line", this, &DirWin::deleteLine);
    menu.exec(globalPos);
}

// The behaviour calls this to edit a line. A runner set by a test replaces the dialog. The window
// is disabled while the modal dialog runs, and the dialog's result is returned however the dialog
// ended.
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
    // The flag is set before CloseEditorWindow, so the closeEvent that follows does not run Cancel
    // again.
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
    // The flag is set once more, so a repeated close event accepts without asking again.
    emit closed();
}

}  // namespace vyl::qt
