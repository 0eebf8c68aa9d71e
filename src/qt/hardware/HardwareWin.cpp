/*
 * Runs one card's window: the constructor asks the factory for a behaviour, passing this window as
 * its port dialog runner, then shows the behaviour's lines in a listing under a menu bar. Every
 * command, key, selection and edit goes to the behaviour, and the lines are redrawn after it. Port
 * dialogs come back through run(), which uses the test hook when one is set and a modal CardDialog
 * otherwise. Closing always ends in closeEvent, where closing_ marks a close the behaviour has
 * already agreed to.
 */
#include "hardware/HardwareWin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>

#include "hardware/CardDialog.h"
#include "hardware/HardwareListing.h"
#include "shell/ListWindows.h"
#include "shell/ListingView.h"

namespace vyl::qt {

using hardware::CardKey;

namespace {

// Each marker kind gets its own pair of colours on the green-on-black look of the listings.
ListingLook CardLook() {
    using namespace hardware::marker;
    return GreenOnBlackLook({{Red, Qt::red, Qt::red},
                             {Green, Qt::green, Qt::black},
                             {Yellow, Qt::yellow, Qt::white},
                             {Cyan, Qt::cyan, Qt::white}});
}

}  // namespace

// ---- HardwareWin ----

HardwareWin::HardwareWin(const BehaviourFactory& make, QWidget* parent)
    : QWidget(parent, Qt::Window),
      behaviour_(make(static_cast<hardware::PortDialogRunner&>(*this))),
      menuBar_(new QMenuBar(this)),
      listing_(nullptr) {
    setObjectName("HardwareWin");
    // An accepted close deletes the window, so it never outlives its close.
    setAttribute(Qt::WA_DeleteOnClose);
    // With no behaviour the window stays bare: no listing, menu commands, layout or placement.
    if (!behaviour_) {
        return;
    }
    setWindowTitle(QString::fromStdString(behaviour_->Title()));
    listing_ = new ListingView(CardLook(),
                               CommonListingKeys(CardKey::Enter, CardKey::Up, CardKey::Down,
                                                 CardKey::PadMinus, CardKey::PadPlus),
                               this);
    listing_->setAccessibleName("Card ports");
    // The preferred width fits the widest line as it is drawn, without its markers or trailing
    // blanks.
    int widest = 0;
    const QFontMetrics fm = listing_->fontMetrics();
    for (const auto& line : behaviour_->Lines()) {
        std::string shown = hardware::StripMarkers(line);
        // For a line of only blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole line is erased and measures 0.
        shown.erase(shown.find_last_not_of(' ') + 1);
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(shown)));
    }
    // One average character is added as slack. The height is the port count plus 2 lines, so 8
    // ports give 10 line heights.
    listing_->setPreferredSize({widest + fm.averageCharWidth(),
                                listing_->lineHeight() * int(behaviour_->PortCount() + 2)});

    auto addCommand = [this](const QString& text, const QString& name,
                             void (HardwareWin::*slot)()) {
        QAction* a = menuBar_->addAction(text);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    addCommand("E&xit and Save", "exitAndSave", &HardwareWin::exitAndSave);
    addCommand("&Cancel", "cancel", &HardwareWin::cancel);
    addCommand("&Edit Line", "editLine", &HardwareWin::editLine);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(listing_);
    // Focus given to the window goes to the listing, which takes the keys.
    setFocusProxy(listing_);

    ConnectListing(listing_, this, &HardwareWin::selectLine, &HardwareWin::editLine,
                   &HardwareWin::showLineMenu, &HardwareWin::handleKey, &HardwareWin::cancel);
    showLines();
    placeWindow();
}

HardwareWin::~HardwareWin() = default;

void HardwareWin::placeWindow() {
    // 620 or 720 pixels wide (wider only if the lines need it), the lines plus 48 high,
    // centred across and a third of the free height down.
    const int width = std::max(NarrowScreen() ? 620 : 720, listing_->sizeHint().width());
    // With 8 ports and a line height of 16, the height is 16 * 10 + 48 = 208.
    const int height = listing_->lineHeight() * int(behaviour_->PortCount() + 2) + 48;
    resize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // On a 1920 by 1080 free area, a window 720 by 208 goes to x = 600 and y = (1080 - 208) /
        // 3 = 290, plus the area's offsets.
        move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 3);
    }
}

void HardwareWin::showLines() {
    listing_->display(ListingLinesOf(behaviour_->Lines(), hardware::kCardWindowMarkers),
                      behaviour_->Selected());
}

void HardwareWin::selectLine(int line) {
    // A negative row, such as -1, is clamped to the first line.
    behaviour_->SelectLine(static_cast<std::size_t>(std::max(line, 0)));
    showLines();
}

void HardwareWin::handleKey(CardKey key) {
    behaviour_->HandleKey(key);
    showLines();
}

void HardwareWin::editLine() {
    behaviour_->EditLine();
    showLines();
    listing_->setFocus();
}

void HardwareWin::showLineMenu(int line, const QPoint& globalPos) {
    selectLine(line);
    QMenu menu(this);
    menu.setObjectName("lineMenu");
    menu.addAction("Edit Line", this, &HardwareWin::editLine);
    menu.exec(globalPos);
}

// The behaviour calls this, as its port dialog runner, whenever a port needs a dialog.
void HardwareWin::run(hardware::CardDialogBehaviour& dialog) {
    if (hook_) {
        hook_(dialog);
        return;
    }
    CardDialog view(dialog, this);
    view.exec();
    // The hardware dialog behind is modal too: the keyboard must come back here, not to it.
    activateWindow();
    listing_->setFocus(Qt::OtherFocusReason);
}

void HardwareWin::exitAndSave() {
    if (behaviour_->ExitAndSave().close) {
        // This is set before close(), so that closeEvent accepts the close without asking the
        // behaviour's Cancel a second time.
        closing_ = true;
        close();
    }
}

void HardwareWin::cancel() {
    if (behaviour_->Cancel().close) {
        closing_ = true;
        close();
    }
}

void HardwareWin::closeEvent(QCloseEvent* event) {
    // The close box is Cancel.
    if (!closing_ && behaviour_ && !behaviour_->Cancel().close) {
        event->ignore();
        return;
    }
    // Any later close event is accepted at once.
    closing_ = true;
    event->accept();
    emit closed();
}

}  // namespace vyl::qt
