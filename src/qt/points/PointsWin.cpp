#include "points/PointsWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "hardware/HardwareListing.h"
#include "platform/QtPrompter.h"
#include "points/AnalogDialog.h"
#include "points/OutputPointDialog.h"
#include "points/PointDialogs.h"
#include "points/PointsSheetCommands.h"
#include "points/SelectDialogs.h"
#include "shell/ListWindows.h"

namespace vyl::qt {

using points::PointsKey;
using points::PointsWinBehaviour;

namespace {

const QColor kSelectedBackground(200, 0, 200);
const QColor kPaleCyan(200, 255, 255);
constexpr int kVisible = static_cast<int>(PointsWinBehaviour::kVisibleLines);

QColor runColour(char marker, bool selected) {
    switch (marker) {
        case points::marker::Red:
            return selected ? Qt::black : Qt::red;
        case points::marker::PaleCyan:
            return selected ? Qt::black : kPaleCyan;
        case points::marker::Yellow:
            return selected ? Qt::white : Qt::yellow;
        case points::marker::Cyan:
            return selected ? Qt::white : Qt::cyan;
        default:
            return selected ? Qt::black : Qt::green;
    }
}

}  // namespace

// ---- PointsListing ----

PointsListing::PointsListing(PointsWinBehaviour& behaviour, QWidget* parent)
    : QWidget(parent), behaviour_(behaviour) {
    setObjectName("listing");
    setFont(ListingFont());
    setFocusPolicy(Qt::StrongFocus);
    // Every paint fills its own background, so a scroll can move the drawn lines.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName("Points");
    const QFontMetrics fm = fontMetrics();
    lineHeight_ = fm.boundingRect("SIZETEST").height();
    ascent_ = (lineHeight_ - fm.height()) / 2 + fm.ascent();
}

int PointsListing::lineHeight() const {
    return lineHeight_;
}

QSize PointsListing::sizeHint() const {
    // The longest line a point can have, with a character to spare.
    return {fontMetrics().horizontalAdvance(QString(101, 'M')), lineHeight_ * kVisible};
}

QRect PointsListing::lineRect(std::size_t textLine) const {
    const int row = static_cast<int>(textLine) - static_cast<int>(behaviour_.TopLine());
    return {0, row * lineHeight_, width(), lineHeight_};
}

int PointsListing::pointAt(const QPoint& pos) const {
    if (pos.y() < 0) {
        return -1;
    }
    const std::size_t line = behaviour_.TopLine() + static_cast<std::size_t>(pos.y() / lineHeight_);
    if (line < points::kPointsHeaderLines || line >= PointsWinBehaviour::kLineCount) {
        return -1;
    }
    return static_cast<int>(line - points::kPointsHeaderLines);
}

void PointsListing::scrollFrom(std::size_t oldTop) {
    const int rows = static_cast<int>(oldTop) - static_cast<int>(behaviour_.TopLine());
    if (rows == 0) {
        return;
    }
    if (std::abs(rows) >= kVisible) {
        update();
        return;
    }
    scroll(0, rows * lineHeight_);
}

void PointsListing::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRect area = event->rect();
    const auto& lines = behaviour_.Lines();
    const std::size_t top = behaviour_.TopLine();
    const int first = std::max(area.top() / lineHeight_, 0);
    const int last = area.bottom() / lineHeight_;
    // Below the last line (a window taller than its 30 lines).
    p.fillRect(QRect(0, (last + 1) * lineHeight_, width(), height()).intersected(area), Qt::black);
    for (int row = first; row <= last; ++row) {
        const std::size_t i = top + static_cast<std::size_t>(row);
        const QRect rect(0, row * lineHeight_, width(), lineHeight_);
        if (i >= lines.size()) {
            p.fillRect(rect, Qt::black);
            continue;
        }
        const bool selected = i >= points::kPointsHeaderLines &&
                              i - points::kPointsHeaderLines == behaviour_.Selected();
        p.fillRect(rect, selected ? kSelectedBackground : QColor(Qt::black));
        ++painted_;
        int x = 0;
        const int y = rect.top() + ascent_;
        for (const auto& run : hardware::SplitColourRuns(lines[i], points::kPointsWindowMarkers)) {
            if (run.text.empty()) {
                continue;
            }
            const QString text = QString::fromLatin1(run.text.data(), qsizetype(run.text.size()));
            p.setPen(i < points::kPointsHeaderLines ? QColor(Qt::green)
                                                    : runColour(run.marker, selected));
            p.drawText(x, y, text);
            x += fontMetrics().horizontalAdvance(text);
        }
    }
}

void PointsListing::mousePressEvent(QMouseEvent* event) {
    const int point = pointAt(event->position().toPoint());
    if (point < 0) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        emit pointClicked(point);
    } else if (event->button() == Qt::RightButton) {
        emit pointMenu(point, event->globalPosition().toPoint());
    }
}

void PointsListing::mouseDoubleClickEvent(QMouseEvent* event) {
    const int point = pointAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && point >= 0) {
        emit pointDoubleClicked(point);
    }
}

void PointsListing::keyPressEvent(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit key(PointsKey::Enter);
            return;
        case Qt::Key_Escape:
            emit cancelRequested();
            return;
        case Qt::Key_Up:
            emit key(PointsKey::Up);
            return;
        case Qt::Key_Down:
            emit key(PointsKey::Down);
            return;
        case Qt::Key_PageUp:
            emit key(PointsKey::PageUp);
            return;
        case Qt::Key_PageDown:
            emit key(PointsKey::PageDown);
            return;
        case Qt::Key_Minus:
            if (keypad) {
                emit key(PointsKey::PadMinus);
                return;
            }
            break;
        case Qt::Key_Plus:
            if (keypad) {
                emit key(PointsKey::PadPlus);
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

// ---- PointsWin ----

PointsWin::PointsWin(Workspace& ws, FileStore& files, Prompter& prompter, CommandFlags* flags,
                     QWidget* parent)
    : QWidget(parent),
      ws_(ws),
      files_(files),
      prompter_(prompter),
      behaviour_(std::make_unique<PointsWinBehaviour>(
          ws, prompter, static_cast<points::PointsDialogRunner&>(*this), flags)),
      menuBar_(new QMenuBar(this)),
      listing_(new PointsListing(*behaviour_, this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    setObjectName("PointsWin");
    setWindowTitle(QString::fromLatin1(PointsWinBehaviour::kTitle.data(),
                                       qsizetype(PointsWinBehaviour::kTitle.size())));

    auto addCommand = [this](const QString& text, const QString& name, void (PointsWin::*slot)()) {
        QAction* a = menuBar_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    addCommand("E&xit and Save", "exitAndSave", &PointsWin::exitAndSave);
    addCommand("&Cancel", "cancel", &PointsWin::cancel);
    addCommand("&Edit Line", "editLine", &PointsWin::editLine);
    addCommand("Change &Line", "changeLine", &PointsWin::changeLine);

    scrollBar_->setObjectName("scrollBar");
    scrollBar_->setRange(0, static_cast<int>(PointsWinBehaviour::kLastTopLine));
    scrollBar_->setPageStep(kVisible);
    scrollBar_->setSingleStep(1);
    scrollBar_->setFocusPolicy(Qt::NoFocus);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(listing_, 1);
    body->addWidget(scrollBar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addLayout(body);
    setFocusProxy(listing_);

    connect(listing_, &PointsListing::pointClicked, this, &PointsWin::selectPoint);
    connect(listing_, &PointsListing::pointDoubleClicked, this, [this](int point) {
        selectPoint(point);
        editLine();
    });
    connect(listing_, &PointsListing::pointMenu, this, &PointsWin::showLineMenu);
    connect(listing_, &PointsListing::key, this, &PointsWin::handleKey);
    connect(listing_, &PointsListing::cancelRequested, this, &PointsWin::cancel);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        act([this, value] { behaviour_->ScrollTo(static_cast<std::size_t>(std::max(value, 0))); });
    });
    listing_->installEventFilter(this);
    resize(sizeHint());
}

PointsWin::~PointsWin() = default;

QSize PointsWin::sizeHint() const {
    // 620 or 720 pixels wide, or as wide as the lines need; 30 lines under the menu bar.
    const int width = std::max(NarrowScreen() ? 620 : 720,
                               listing_->sizeHint().width() + scrollBar_->sizeHint().width());
    return {width, menuBar_->sizeHint().height() + listing_->lineHeight() * kVisible};
}

void PointsWin::setDialogHooks(CardHook card, PortHook port, PointDialogHook pointDialog) {
    cardHook_ = std::move(card);
    portHook_ = std::move(port);
    pointHook_ = std::move(pointDialog);
}

void PointsWin::setFileChooser(FileChooser& chooser) {
    if (chooser_ == nullptr) {
        auto* file = new QMenu("&File", menuBar_);
        file->setObjectName("fileMenu");
        QAction* exportAction = file->addAction("&Export to Spreadsheet...");
        exportAction->setObjectName("exportToSpreadsheet");
        connect(exportAction, &QAction::triggered, this, &PointsWin::exportToSpreadsheet);
        QAction* importAction = file->addAction("&Import from Spreadsheet...");
        importAction->setObjectName("importFromSpreadsheet");
        connect(importAction, &QAction::triggered, this, &PointsWin::importFromSpreadsheet);
        menuBar_->insertMenu(menuBar_->actions().value(0), file);
    }
    chooser_ = &chooser;
}

void PointsWin::showStatus(const std::string& text) {
    lastStatus_ = QString::fromStdString(text);
    emit statusMessage(lastStatus_);
}

void PointsWin::exportToSpreadsheet() {
    if (chooser_ == nullptr || closing_) {
        return;
    }
    showStatus(points::ExportToSpreadsheet(*behaviour_, ws_, *chooser_, files_, prompter_));
    listing_->setFocus();
}

void PointsWin::importFromSpreadsheet() {
    if (chooser_ == nullptr || closing_) {
        return;
    }
    std::string status;
    act([&] {
        status = points::ImportFromSpreadsheet(*behaviour_, ws_, *chooser_, files_, prompter_);
    });
    showStatus(status);
    listing_->setFocus();
}

void PointsWin::act(const std::function<void()>& action) {
    const std::vector<std::string> before = behaviour_->Lines();
    const std::size_t oldSelected = behaviour_->Selected();
    const std::size_t oldTop = behaviour_->TopLine();
    action();
    if (closing_) {
        return;
    }
    const std::size_t top = behaviour_->TopLine();
    if (top != oldTop) {
        listing_->scrollFrom(oldTop);
        const QSignalBlocker block(scrollBar_);
        scrollBar_->setValue(static_cast<int>(top));
    }
    const auto& lines = behaviour_->Lines();
    const std::size_t end = std::min(top + PointsWinBehaviour::kVisibleLines, lines.size());
    for (std::size_t i = top; i < end; ++i) {
        if (i >= before.size() || lines[i] != before[i]) {
            listing_->update(listing_->lineRect(i));
        }
    }
    if (behaviour_->Selected() != oldSelected) {
        listing_->update(listing_->lineRect(oldSelected + points::kPointsHeaderLines));
        listing_->update(listing_->lineRect(behaviour_->Selected() + points::kPointsHeaderLines));
    }
}

void PointsWin::selectPoint(int point) {
    act([this, point] { behaviour_->SelectPoint(static_cast<std::size_t>(std::max(point, 0))); });
}

void PointsWin::handleKey(PointsKey key) {
    act([this, key] { behaviour_->HandleKey(key); });
}

void PointsWin::editLine() {
    act([this] { behaviour_->EditLine(); });
    listing_->setFocus();
}

void PointsWin::changeLine() {
    act([this] { behaviour_->ChangeLine(); });
    listing_->setFocus();
}

void PointsWin::showLineMenu(int point, const QPoint& globalPos) {
    selectPoint(point);
    QMenu menu(this);
    menu.setObjectName("lineMenu");
    menu.addAction("Edit Line", this, &PointsWin::editLine);
    menu.addAction("Change Line", this, &PointsWin::changeLine);
    menu.exec(globalPos);
}

void PointsWin::run(points::SelectCardDialogBehaviour& dialog) {
    if (cardHook_) {
        cardHook_(dialog);
        return;
    }
    SelectCardDialog view(dialog, this);
    centreOnShow(&view, this);
    view.exec();
}

void PointsWin::run(points::SelectPortDialogBehaviour& dialog) {
    if (portHook_) {
        portHook_(dialog);
        return;
    }
    SelectPortDialog view(dialog, this);
    centreOnShow(&view, this);
    view.exec();
}

points::PointDialogEnd PointsWin::run(points::PointDialogKind kind, RecordRef working,
                                      std::size_t pointIndex, const points::TypedFields* typed) {
    if (pointHook_) {
        return pointHook_(kind, working, pointIndex);
    }
    using points::PointDialogKind;
    auto ended = [this, typed](AlarmDialog& view) {
        if (typed != nullptr) {
            view.carry(*typed);
        }
        centreOnShow(&view, this);
        view.exec();
        return points::EndOf(view.behaviour());
    };
    switch (kind) {
        case PointDialogKind::Digital: {
            DigitalDialog view(working, ws_.image, prompter_, pointIndex, this);
            return ended(view);
        }
        case PointDialogKind::Analog: {
            AnalogDialog view(working, ws_, files_, prompter_, pointIndex, this);
            return ended(view);
        }
        case PointDialogKind::Total: {
            TotalDialog view(working, ws_.image, prompter_, pointIndex, this);
            return ended(view);
        }
        case PointDialogKind::Interval: {
            IntervalPointDialog view(working, ws_.image, prompter_, pointIndex, this);
            return ended(view);
        }
        case PointDialogKind::Output: {
            OutputPointDialog view(working, ws_.image, prompter_, pointIndex, this);
            centreOnShow(&view, this);
            view.exec();
            return {view.behaviour().result(), false};
        }
    }
    return {};
}

void PointsWin::exitAndSave() {
    if (behaviour_->ExitAndSave().close) {
        closeWindow();
    }
}

void PointsWin::cancel() {
    if (behaviour_->Cancel().close) {
        closeWindow();
    }
}

void PointsWin::closeWindow() {
    closing_ = true;
    CloseEditorWindow(this);
}

bool PointsWin::eventFilter(QObject* watched, QEvent* event) {
    // The window's own menu keys win over the main frame's while the listing has the focus.
    if (watched == listing_ && TakeOwnMenuKey(menuBar_, event)) {
        return true;
    }
    if (watched == listing_ && event->type() == QEvent::FocusIn && !closing_) {
        // Back from another editor: the general settings may have a new control code.
        act([this] { behaviour_->Refresh(); });
    }
    if (watched == listing_ && event->type() == QEvent::Wheel) {
        QApplication::sendEvent(scrollBar_, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PointsWin::closeEvent(QCloseEvent* event) {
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
