#include "hardware/HardwareWin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "hardware/CardDialog.h"
#include "hardware/HardwareListing.h"
#include "shell/ListWindows.h"

namespace vyl::qt {

using hardware::CardKey;

namespace {

const QColor kSelectedBackground(200, 0, 200);

QColor runColour(char marker, bool selected) {
    switch (marker) {
        case hardware::marker::Red:
            return Qt::red;
        case hardware::marker::Green:
            return selected ? Qt::black : Qt::green;
        case hardware::marker::Yellow:
            return selected ? Qt::white : Qt::yellow;
        case hardware::marker::Cyan:
            return selected ? Qt::white : Qt::cyan;
        default:
            return selected ? Qt::black : Qt::green;
    }
}

}  // namespace

// ---- CardListing ----

CardListing::CardListing(hardware::HardwareWinBehaviour& behaviour, QWidget* parent)
    : QWidget(parent), behaviour_(behaviour) {
    setObjectName("listing");
    setFont(ListingFont());
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAccessibleName("Card ports");
}

int CardListing::lineHeight() const {
    return fontMetrics().boundingRect("SIZETEST").height();
}

QSize CardListing::sizeHint() const {
    int widest = 0;
    for (const auto& line : behaviour_.Lines()) {
        std::string shown = hardware::StripMarkers(line);
        shown.erase(shown.find_last_not_of(' ') + 1);
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromStdString(shown)));
    }
    return {widest + fontMetrics().averageCharWidth(),
            lineHeight() * int(behaviour_.PortCount() + 2)};
}

QRect CardListing::portRect(int port) const {
    return {0, (port + 2) * lineHeight(), width(), lineHeight()};
}

int CardListing::portAt(const QPoint& pos) const {
    const int line = pos.y() / lineHeight() - 2;
    return pos.y() >= 0 && line >= 0 && line < int(behaviour_.PortCount()) ? line : -1;
}

void CardListing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const auto lines = behaviour_.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = int(i);
        const bool selected = i >= 2 && i - 2 == behaviour_.Selected();
        const QRect rect(0, row * lineHeight(), width(), lineHeight());
        if (selected) {
            p.fillRect(rect, kSelectedBackground);
        }
        int x = 0;
        const int y = rect.top() + (lineHeight() - fm.height()) / 2 + fm.ascent();
        for (const auto& run : hardware::SplitColourRuns(lines[i])) {
            const QString text = QString::fromLatin1(run.text.data(), qsizetype(run.text.size()));
            p.setPen(i < 2 ? QColor(Qt::green) : runColour(run.marker, selected));
            p.drawText(x, y, text);
            x += fm.horizontalAdvance(text);
        }
    }
}

void CardListing::mousePressEvent(QMouseEvent* event) {
    const int port = portAt(event->position().toPoint());
    if (port < 0) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        emit portClicked(port);
    } else if (event->button() == Qt::RightButton) {
        emit portMenu(port, event->globalPosition().toPoint());
    }
}

void CardListing::mouseDoubleClickEvent(QMouseEvent* event) {
    const int port = portAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && port >= 0) {
        emit portDoubleClicked(port);
    }
}

void CardListing::keyPressEvent(QKeyEvent* event) {
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit key(CardKey::Enter);
            return;
        case Qt::Key_Escape:
            emit cancelRequested();
            return;
        case Qt::Key_Up:
            emit key(CardKey::Up);
            return;
        case Qt::Key_Down:
            emit key(CardKey::Down);
            return;
        case Qt::Key_Minus:
            if (keypad) {
                emit key(CardKey::PadMinus);
                return;
            }
            break;
        case Qt::Key_Plus:
            if (keypad) {
                emit key(CardKey::PadPlus);
                return;
            }
            break;
        default:
            break;
    }
    QWidget::keyPressEvent(event);
}

// ---- HardwareWin ----

HardwareWin::HardwareWin(const BehaviourFactory& make, QWidget* parent)
    : QWidget(parent, Qt::Window),
      behaviour_(make(static_cast<hardware::PortDialogRunner&>(*this))),
      menuBar_(new QMenuBar(this)),
      listing_(nullptr) {
    setObjectName("HardwareWin");
    setAttribute(Qt::WA_DeleteOnClose);
    if (!behaviour_) {
        return;
    }
    setWindowTitle(QString::fromStdString(behaviour_->Title()));
    listing_ = new CardListing(*behaviour_, this);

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
    setFocusProxy(listing_);

    connect(listing_, &CardListing::portClicked, this, &HardwareWin::selectLine);
    connect(listing_, &CardListing::portDoubleClicked, this, [this](int port) {
        selectLine(port);
        editLine();
    });
    connect(listing_, &CardListing::portMenu, this, &HardwareWin::showLineMenu);
    connect(listing_, &CardListing::key, this, &HardwareWin::handleKey);
    connect(listing_, &CardListing::cancelRequested, this, &HardwareWin::cancel);
    placeWindow();
}

HardwareWin::~HardwareWin() = default;

void HardwareWin::placeWindow() {
    // 620 or 720 pixels wide (wider only if the lines need it), the lines plus 48 high,
    // centred across and a third of the free height down.
    const int width = std::max(NarrowScreen() ? 620 : 720, listing_->sizeHint().width());
    const int height = listing_->lineHeight() * int(behaviour_->PortCount() + 2) + 48;
    resize(width, height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 3);
    }
}

void HardwareWin::selectLine(int line) {
    behaviour_->SelectLine(static_cast<std::size_t>(std::max(line, 0)));
    listing_->update();
}

void HardwareWin::handleKey(CardKey key) {
    behaviour_->HandleKey(key);
    listing_->update();
}

void HardwareWin::editLine() {
    behaviour_->EditLine();
    listing_->update();
    listing_->setFocus();
}

void HardwareWin::showLineMenu(int line, const QPoint& globalPos) {
    selectLine(line);
    QMenu menu(this);
    menu.setObjectName("lineMenu");
    menu.addAction("Edit Line", this, &HardwareWin::editLine);
    menu.exec(globalPos);
}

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
    closing_ = true;
    event->accept();
    emit closed();
}

}  // namespace vyl::qt
