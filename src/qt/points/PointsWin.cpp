/*
 * Implements the points window, a widget that displays and drives a PointsWinBehaviour holding the
 * point lines, the selection, the top line and the save and cancel logic. Listing clicks, keys,
 * menu commands and scroll bar moves all go through act(), which runs one behaviour call and then
 * redraws the listing and moves the scroll bar to match. The window also acts as the behaviour's
 * PointsDialogRunner: the behaviour calls run() to show the card, port and point dialogs modally,
 * or the test hooks set by setDialogHooks in their place. closing_ is set before the window goes
 * away so that later redraws and file commands are skipped.
 */
#include "points/PointsWin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/QtPrompter.h"
#include "points/AnalogDialog.h"
#include "points/OutputPointDialog.h"
#include "points/PointDialogs.h"
#include "points/PointsSheetCommands.h"
#include "points/SelectDialogs.h"
#include "shell/ListWindows.h"
#include "shell/ListingView.h"

namespace vyl::qt {

using points::PointsKey;
using points::PointsWinBehaviour;

namespace {

// The number of lines shown at once. It sets the listing's height and the scroll bar's page step.
constexpr int kVisible = static_cast<int>(PointsWinBehaviour::kVisibleLines);

ListingLook PointsLook() {
    using namespace points::marker;
    return GreenOnBlackLook({{Red, Qt::red, Qt::black},
                             {PaleCyan, QColor(200, 255, 255), Qt::black},
                             {Yellow, Qt::yellow, Qt::white},
                             {Cyan, Qt::cyan, Qt::white}});
}

std::vector<ListingKey> PointsKeys() {
    auto keys = CommonListingKeys(PointsKey::Enter, PointsKey::Up, PointsKey::Down,
                                  PointsKey::PadMinus, PointsKey::PadPlus);
    // Page keys are added to the common listing keys and mapped to the behaviour's own key codes.
    keys.push_back({Qt::Key_PageUp, false, static_cast<int>(PointsKey::PageUp)});
    keys.push_back({Qt::Key_PageDown, false, static_cast<int>(PointsKey::PageDown)});
    return keys;
}

}  // namespace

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
      listing_(new ListingView(PointsLook(), PointsKeys(), this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    setObjectName("PointsWin");
    listing_->setAccessibleName("Points");
    // The longest line a point can have, with a character to spare.
    listing_->setPreferredSize({listing_->fontMetrics().horizontalAdvance(QString(101, 'M')),
                                listing_->lineHeight() * kVisible});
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
    // The scroll bar's value is the top line, from 0 to the last line that can be at the top.
    scrollBar_->setRange(0, static_cast<int>(PointsWinBehaviour::kLastTopLine));
    scrollBar_->setPageStep(kVisible);
    scrollBar_->setSingleStep(1);
    // NoFocus keeps the keyboard focus on the listing, whose focus-in event drives Refresh.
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
    // With the listing as focus proxy, setFocus() on the window, as the points command does,
    // focuses the listing.
    setFocusProxy(listing_);

    ConnectListing(listing_, this, &PointsWin::selectPoint, &PointsWin::editLine,
                   &PointsWin::showLineMenu, &PointsWin::handleKey, &PointsWin::cancel);
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int value) {
        // A negative value is clamped to 0 before the conversion to size_t.
        act([this, value] { behaviour_->ScrollTo(static_cast<std::size_t>(std::max(value, 0))); });
    });
    // The filter serves the menu keys, the refresh on focus-in and the forwarding of wheel events.
    listing_->installEventFilter(this);
    // An empty action draws the initial state through the same path as every later change.
    act([] {});
    resize(sizeHint());
}

PointsWin::~PointsWin() = default;

QSize PointsWin::sizeHint() const {
    // 620 or 720 pixels wide, or as wide as the lines need; 30 lines under the menu bar.
    const int width = std::max(NarrowScreen() ? 620 : 720,
                               listing_->sizeHint().width() + scrollBar_->sizeHint().width());
    return {width, menuBar_->sizeHint().height() + listing_->lineHeight() * kVisible};
}

// While a hook is set, run() calls it instead of showing the real dialog. An empty hook falls back
// to the real dialog.
void PointsWin::setDialogHooks(CardHook card, PortHook port, PointDialogHook pointDialog) {
    cardHook_ = std::move(card);
    portHook_ = std::move(port);
    pointHook_ = std::move(pointDialog);
}

void PointsWin::setFileChooser(FileChooser& chooser) {
    // The File menu is built only on the first call and placed before the first menu-bar action.
    // Later calls just switch the chooser.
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
    // Export is not wrapped in act(), so the listing is not redrawn.
    showStatus(points::ExportToSpreadsheet(*behaviour_, ws_, *chooser_, files_, prompter_));
    listing_->setFocus();
}

void PointsWin::importFromSpreadsheet() {
    if (chooser_ == nullptr || closing_) {
        return;
    }
    std::string status;
    // Import goes through act() so the listing is redrawn afterwards. The status is captured by
    // reference and shown after the redraw.
    act([&] {
        status = points::ImportFromSpreadsheet(*behaviour_, ws_, *chooser_, files_, prompter_);
    });
    showStatus(status);
    listing_->setFocus();
}

void PointsWin::act(const std::function<void()>& action) {
    action();
    // When an action has started closing the window, nothing more is drawn.
    if (closing_) {
        return;
    }
    const std::size_t top = behaviour_->TopLine();
    listing_->display(ListingLinesOf(behaviour_->Lines(), points::kPointsWindowMarkers),
                      behaviour_->Selected(), top);
    // The blocker stops setValue from emitting valueChanged, which would call ScrollTo again. For
    // a top line of 5, the bar silently moves to 5.
    const QSignalBlocker block(scrollBar_);
    scrollBar_->setValue(static_cast<int>(top));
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
    // The clicked line is selected first, so the menu's Edit and Change act on it. exec() blocks
    // until the menu closes.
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
    // Without a hook, a modal dialog is shown centred on the window and returns once it closes.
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
    // Values typed in a previous dialog, as after the change button, are carried into the new one
    // before it runs. The end is taken from the dialog's behaviour.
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
            // The output dialog is not an AlarmDialog, so typed fields are not carried. Its end is
            // built from the behaviour's result with false as the second member.
            OutputPointDialog view(working, ws_.image, prompter_, pointIndex, this);
            centreOnShow(&view, this);
            view.exec();
            return {view.behaviour().result(), false};
        }
    }
    // A kind that none of the cases handles gives a default end.
    return {};
}

void PointsWin::exitAndSave() {
    // The behaviour decides whether the window may close. If it says not to, the window stays
    // open.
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
    // Setting closing_ first makes closeEvent accept without asking Cancel() a second time.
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
        // The wheel moves the scroll bar, whose valueChanged scrolls the behaviour. Returning true
        // stops the listing from handling the wheel itself.
        QApplication::sendEvent(scrollBar_, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PointsWin::closeEvent(QCloseEvent* event) {
    // The close box is Cancel.
    if (!closing_ && !behaviour_->Cancel().close) {
        // The close is refused when Cancel() says not to close.
        event->ignore();
        return;
    }
    closing_ = true;
    event->accept();
    // The main frame refreshes its commands in a queued call after this, once the window is gone.
    emit closed();
}

}  // namespace vyl::qt
