/*
 * SummaryPageView draws one page of the behaviour's chosen report on every paint, through a Qt
 * text surface, while a tee keeps the plain text of the page in shown_ and then signals painted.
 * PrintoutWin holds the view in a scroll area and builds its menus from a table whose actions
 * carry their command ids in data(). Report and page commands go to the behaviour, then
 * pageChanged scrolls to the top, re-enables Next/Last, repaints and takes the keys back. Print,
 * preview and PDF export each build a print plan from the behaviour's mode and the image and
 * render it with the current options. A lazily made printer carries the Setup choices to all
 * three.
 */
#include "reports/PrintoutWin.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <cmath>

#include "reports/QtTextSurface.h"

namespace vyl::qt {

using reports::SummaryMode;

namespace {

// The report is laid out for a font 10 units high, so at 14 pixels each unit is 1.4 pixels.
constexpr double kScreenFontPixels = 14.0;

// Lets the page view's paint keep a text copy of what it drew.
class TeeSurface : public reports::TextSurface {
  public:
    TeeSurface(reports::TextSurface& a, reports::TextSurface& b) : a_(a), b_(b) {}
    void drawText(int x, int y, std::string_view t) override {
        a_.drawText(x, y, t);
        // The copy is laid out on the plain page's own line grid.
        b_.drawText(x, y / a_.lineHeight() * b_.lineHeight(), t);
    }
    // The generator measures with the screen surface, so every y it passes is in screen units.
    int lineHeight() const override { return a_.lineHeight(); }
    int textWidth(std::string_view t) const override { return a_.textWidth(t); }
    // Rules are drawn only on screen, so the text copy holds text alone.
    void drawRule(int y) override { a_.drawRule(y); }

  private:
    reports::TextSurface& a_;
    reports::TextSurface& b_;
};

}  // namespace

// ---- The page ----

SummaryPageView::SummaryPageView(reports::SummaryWinBehaviour& behaviour, QWidget* parent)
    : QWidget(parent), behaviour_(behaviour), font_(QtTextSurface::reportFont(10)) {
    font_.setPixelSize(static_cast<int>(kScreenFontPixels));
    // The page stays white whatever the palette's theme.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The view never takes focus, so the arrows and Escape reach the window's keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
}

double SummaryPageView::scale() const {
    return kScreenFontPixels / 10.0;
}

int SummaryPageView::linePixels() const {
    // The value is rounded up so whole-pixel lines never overlap; for example, 16.4 becomes 17. It
    // sets the scroll step and the height hint.
    return static_cast<int>(std::ceil(QFontMetricsF(font_).lineSpacing()));
}

QSize SummaryPageView::sizeHint() const {
    const QFontMetricsF m(font_);
    // The widest reports run to about 110 columns; a page is 50 lines and a little more.
    return {static_cast<int>(m.horizontalAdvance(QString(110, 'M'))) + 40,
            linePixels() * (reports::kPageLines + 3)};
}

void SummaryPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The page is inset by 10 by 4 pixels. The surface's width is given in logical units, so a
    // 700-pixel view gives 700 / 1.4 = 500.
    painter.translate(10, 4);
    QtTextSurface surface(painter, scale(), font_, static_cast<int>(width() / scale()));
    reports::PlainTextPage copy;
    TeeSurface tee(surface, copy);
    behaviour_.Draw(tee);
    // The copy is new on each paint, so shown_ holds only the page drawn last.
    shown_ = copy.lines();
    // This drives refreshActions, so Next/Last follow the behaviour's state after drawing.
    emit painted();
}

// ---- The window ----

PrintoutWin::PrintoutWin(const ConfigImage& image, FileChooser& chooser, QWidget* parent)
    : QMainWindow(parent), image_(image), chooser_(chooser), behaviour_(image) {
    setWindowFlag(Qt::Window);
    // Closing only hides the window, so the object outlives the close that ends runModal.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle("SUMMARY");
    view_ = new SummaryPageView(behaviour_, this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(view_);
    // The view keeps its full page size, and the scroll area scrolls it instead of shrinking it.
    scroll_->setWidgetResizable(false);
    scroll_->setFocusPolicy(Qt::NoFocus);
    view_->resize(view_->sizeHint());
    setCentralWidget(scroll_);
    buildMenus();
    // The status bar is made now so that its height counts in chrome below.
    statusBar();
    connect(view_, &SummaryPageView::painted, this, &PrintoutWin::refreshActions);
    behaviour_.Select(SummaryMode::General);
    refreshActions();
    // A whole page in view where the screen allows, over the middle of the main window.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a 1024 by 768 area is assumed.
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int chrome = menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 8;
    // The window is the view plus its margins, capped by the screen; for example, a view 900 wide
    // in a room 1280 wide gives a width of 940.
    resize(std::min(view_->sizeHint().width() + 40, room.width() - 40),
           std::min(view_->sizeHint().height() + chrome, room.height() - 60));
    // The window is centred over its owner's window, then kept on screen. The max keeps clamp's
    // upper bound from falling below its lower bound when the window is larger than the room.
    if (parent != nullptr) {
        move(parent->window()->frameGeometry().center() - rect().center());
        move(std::clamp(x(), room.left(), std::max(room.left(), room.right() - width())),
             std::clamp(y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    // The window itself takes the focus, so keyPressEvent gets the scroll and Escape keys.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
}

PrintoutWin::~PrintoutWin() = default;

// Items with an empty menu name go straight onto the menu bar. The map makes each named menu once,
// at its first item, so menus appear in table order.
void PrintoutWin::buildMenus() {
    struct Item {
        const char* menu;
        const char* text;
        Command id;
        QKeySequence key = {};
    };
    const Item items[] = {
        {"&File", "&Print", Print},
        {"&File", "Print Pre&view...", Preview},
        {"&File", "Export P&DF...", ExportPdf},
        {"&File", "&Mask Codes", MaskCodes},
        {"&File", "&Setup", Setup},
        {"&File", "E&xit", Exit},
        {"&Reports", "&General", General},
        {"&Reports", "G&roups", Groups},
        {"&Reports", "P&oints", Points},
        {"&Reports", "&Directories", Directories},
        {"&Reports", "&Hardware", Hardware},
        {"&Reports", "&All", All},
        {"&Reports", "&Warnings", Warnings},
        {"", "&Next Page", NextPage, QKeySequence(Qt::Key_PageDown)},
        {"", "&Last Page", LastPage, QKeySequence(Qt::Key_PageUp)},
    };
    std::map<QString, QMenu*> menus;
    for (const auto& item : items) {
        auto* a = new QAction(QString::fromUtf8(item.text), this);
        // The command id rides in data(), which is how action() and refreshActions find it.
        a->setData(static_cast<int>(item.id));
        if (!item.key.isEmpty()) {
            a->setShortcut(item.key);
        }
        if (item.id == MaskCodes) {
            a->setCheckable(true);
            a->setStatusTip(
                tr("Show, print and export the access code, control code and TAP "
                   "password as ****"));
        }
        connect(a, &QAction::triggered, this, [this, id = item.id] { runCommand(id); });
        const QString menu = QString::fromUtf8(item.menu);
        if (menu.isEmpty()) {
            menuBar()->addAction(a);
        } else {
            QMenu*& m = menus[menu];
            if (m == nullptr) {
                m = menuBar()->addMenu(menu);
            }
            m->addAction(a);
        }
        // The action is added to the window too, so action() can find it through actions().
        addAction(a);
    }
}

// This does a linear search by id and returns nullptr for an id not in the table. refreshActions
// relies on NextPage and LastPage being there.
QAction* PrintoutWin::action(Command id) const {
    for (QAction* a : actions()) {
        if (a->data().toInt() == static_cast<int>(id)) {
            return a;
        }
    }
    return nullptr;
}

void PrintoutWin::refreshActions() {
    action(NextPage)->setEnabled(behaviour_.nextPageEnabled());
    action(LastPage)->setEnabled(behaviour_.lastPageEnabled());
}

// Window and mask commands return early and leave the page alone; report and page commands break
// out to pageChanged.
void PrintoutWin::runCommand(Command id) {
    switch (id) {
        case Exit:
            close();
            return;
        case Print:
            print();
            return;
        case Setup:
            setup();
            return;
        case Preview:
            preview();
            return;
        case ExportPdf:
            choosePdf();
            return;
        case MaskCodes: {
            // The new value comes from the behaviour's options, and the check mark is set to
            // match, so both agree even when runCommand is called directly.
            const bool on = !behaviour_.options().maskCodes;
            behaviour_.SetMaskCodes(on);
            action(MaskCodes)->setChecked(on);
            view_->update();
            statusBar()->showMessage(
                on ? tr("Codes are shown as **** on the page, in print and in PDF.")
                   : tr("Codes are shown as they are stored."));
            return;
        }
        case General:
            behaviour_.Select(SummaryMode::General);
            break;
        case Groups:
            behaviour_.Select(SummaryMode::Groups);
            break;
        case Points:
            behaviour_.Select(SummaryMode::Points);
            break;
        case Directories:
            behaviour_.Select(SummaryMode::Directories);
            break;
        case Hardware:
            behaviour_.Select(SummaryMode::Hardware);
            break;
        case All:
            behaviour_.Select(SummaryMode::All);
            break;
        case Warnings:
            behaviour_.Select(SummaryMode::Warnings);
            break;
        case NextPage:
            behaviour_.NextPage();
            break;
        case LastPage:
            behaviour_.LastPage();
            break;
    }
    pageChanged();
}

void PrintoutWin::selectReport(reports::SummaryMode mode) {
    behaviour_.Select(mode);
    pageChanged();
}

void PrintoutWin::pageChanged() {
    scroll_->verticalScrollBar()->setValue(0);
    refreshActions();
    view_->update();
    // After a command from the keyboard the keys (Esc, arrows) come to the window again.
    setFocus(Qt::OtherFocusReason);
}

QPrinter& PrintoutWin::printer() {
    if (!printer_) {
        // The same printer serves print, setup and preview, so paper and orientation from Setup
        // carry over to them and to PDF export.
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName("PRINTOUT");
    }
    return *printer_;
}

namespace {

QString pageCount(int pages) {
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

}  // namespace

void PrintoutWin::print() {
    auto plan = reports::PrintPlan(behaviour_.mode(), image_);
    const int count = static_cast<int>(plan.size());
    QPrintDialog dialog(&printer(), this);
    // When the user picks a range, from is clamped to 1..count and to to from..count, and a to of
    // 0 means the last page. With count 12 and a range of 3 to 20, pages 3 to 12 are kept, which
    // is plan[2] to plan[11].
    dialog.setMinMax(1, count);
    printer().setFromTo(1, count);
    if (dialog.exec() != QDialog::Accepted) {
        statusBar()->showMessage(tr("Printing cancelled."));
        return;
    }
    if (printer().printRange() == QPrinter::PageRange && printer().fromPage() > 0) {
        const int from = std::clamp(printer().fromPage(), 1, count);
        const int to = std::clamp(printer().toPage() > 0 ? printer().toPage() : count, from, count);
        plan = std::vector<reports::PrintPage>(plan.begin() + (from - 1), plan.begin() + to);
    }
    const int pages = RenderReportPages(printer(), image_, plan, behaviour_.options());
    // A negative page count is taken as the printer failing to open.
    statusBar()->showMessage(pages < 0 ? tr("The printer could not be opened; nothing was printed.")
                                       : tr("Printed %1.").arg(pageCount(pages)));
    view_->update();
}

void PrintoutWin::setup() {
    QPageSetupDialog dialog(&printer(), this);
    statusBar()->showMessage(dialog.exec() == QDialog::Accepted ? tr("Page set-up changed.")
                                                                : tr("Page set-up unchanged."));
}

void PrintoutWin::preview() {
    QPrintPreviewDialog dialog(&printer(), this);
    dialog.setWindowTitle(tr("Print Preview - SUMMARY"));
    dialog.resize(size());
    // Each request renders the whole plan afresh, with no page range.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        RenderReportPages(*p, image_, reports::PrintPlan(behaviour_.mode(), image_),
                          behaviour_.options());
    });
    dialog.exec();
}

void PrintoutWin::choosePdf() {
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.filter = "PDF files (*.pdf)|*.pdf|";
    request.defaultExtension = "pdf";
    request.initialName = "summary.pdf";
    request.promptOverwrite = true;
    const auto name = chooser_.choose(request);
    // An empty answer means the user cancelled, and nothing is written.
    if (!name) {
        statusBar()->showMessage(tr("Export cancelled."));
        return;
    }
    exportPdf(QString::fromStdString(*name));
}

bool PrintoutWin::exportPdf(const QString& fileName) {
    // Made in memory and written whole, as every other file: a failure leaves the file that
    // was there before as it was.
    QByteArray pdf;
    int pages = -1;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle("PRINTOUT");
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The margins are zero unless a Setup layout below replaces the whole page layout.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (printer_) {
            // The paper and orientation chosen in Setup.
            writer.setPageLayout(printer_->pageLayout());
        }
        writer.setResolution(300);
        pages = RenderReportPages(writer, image_, reports::PrintPlan(behaviour_.mode(), image_),
                                  behaviour_.options());
    }
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                                 static_cast<std::size_t>(pdf.size()));
    // Short-circuiting skips the write when rendering failed, so the old file is untouched then
    // too.
    if (pages < 0 || !files_->write(fileName.toStdString(), bytes)) {
        const QString why = pages < 0 ? tr("the PDF could not be made")
                                      : QString::fromStdString(files_->lastError());
        statusBar()->showMessage(
            tr("%1 could not be written (%2); nothing was exported.").arg(fileName, why));
        return false;
    }
    statusBar()->showMessage(tr("Exported %1 to %2.").arg(pageCount(pages), fileName));
    return true;
}

void PrintoutWin::scrollLines(int lines) {
    QScrollBar* bar = scroll_->verticalScrollBar();
    // One step is one screen line; the scroll bar clamps the value to its range.
    bar->setValue(bar->value() + lines * view_->linePixels());
}

void PrintoutWin::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Down:
        case Qt::Key_Plus:
            scrollLines(1);
            return;
        case Qt::Key_Up:
        case Qt::Key_Minus:
            scrollLines(-1);
            return;
        case Qt::Key_Escape:
            close();
            return;
        default:
            QMainWindow::keyPressEvent(event);
    }
}

void PrintoutWin::closeEvent(QCloseEvent* event) {
    // The close is always accepted, and closed ends runModal's loop.
    event->accept();
    // Left to the window manager, the focus could go to whatever window was used last.
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
    }
    emit closed();
}

void PrintoutWin::runModal() {
    // All other windows are blocked until the local loop quits on closed.
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &PrintoutWin::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

}  // namespace vyl::qt
