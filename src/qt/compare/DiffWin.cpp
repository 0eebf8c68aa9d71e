/*
 * Builds the differences dialog from a DiffWinBehaviour it owns. The caption, heading and lines
 * come from it, and Copy puts its clipboard text on the system clipboard. The list is read-only,
 * unwrapped and fixed-pitch. The window is sized to fit kColumns characters within the screen's
 * available width.
 */
#include "compare/DiffWin.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include "shell/PlainButtons.h"

namespace vyl::qt {

DiffWin::DiffWin(compare::DiffWinBehaviour behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(std::move(behaviour)) {
    setObjectName("DiffWin");
    setWindowTitle(QString::fromStdString(behaviour_.caption()));

    // With a buddy, an "&" in a file name would turn into a mnemonic.
    auto* heading =
        new QLabel(QString::fromStdString(behaviour_.heading()).replace("&", "&&"), this);
    heading->setObjectName("heading");
    heading->setWordWrap(true);

    list_ = new QPlainTextEdit(this);
    list_->setObjectName("differences");
    list_->setReadOnly(true);
    // A cursor of its own, so that Ctrl+End, Page Down and the arrows scroll the list.
    list_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString text;
    // Each line ends with a newline, so the text also ends with one.
    for (const auto& line : behaviour_.Lines()) {
        text += QString::fromStdString(line) + "\n";
    }
    list_->setPlainText(text);
    heading->setBuddy(list_);

    auto* box = new QDialogButtonBox(this);
    auto* copy = box->addButton(tr("&Copy to clipboard"), QDialogButtonBox::ActionRole);
    copy->setObjectName("copy");
    auto* close = box->addButton(QDialogButtonBox::Close);
    usePlainTexts(box);
    connect(copy, &QPushButton::clicked, this, &DiffWin::copyToClipboard);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addWidget(box);
    // Room for lines of 120 characters where the screen has it.
    const QFontMetrics fm(list_->font());
    const QMargins margins = layout->contentsMargins();
    // The width of 120 'M's, plus the document margin and frame on both sides, the vertical scroll
    // bar, and the layout's left and right margins.
    const int wanted = fm.horizontalAdvance(QString(kColumns, 'M')) +
                       2 * static_cast<int>(list_->document()->documentMargin()) +
                       2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width() +
                       margins.left() + margins.right();
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    // With no screen, the wanted width is used as it is.
    const int room = screen != nullptr ? screen->availableGeometry().width() : wanted;
    // Twenty-four line heights tall. The width is clipped to the screen, and unwrapped lines
    // beyond it are left to scroll.
    resize(std::min(wanted, room), fm.lineSpacing() * 24);
    // At least the title's width plus 200 pixels, so the caption is not cut off.
    setMinimumWidth(fm.horizontalAdvance(windowTitle()) + 200);
    // Tab runs from the list to Copy, then to Close.
    setTabOrder(list_, copy);
    setTabOrder(copy, close);
    list_->setFocus();
}

void DiffWin::copyToClipboard() {
    QApplication::clipboard()->setText(QString::fromStdString(behaviour_.ClipboardText()));
}

}  // namespace vyl::qt
