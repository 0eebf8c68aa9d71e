/*
 * Edits one directory line through DirDialogBehaviour. Each of the kLineCommands rows shows a
 * position's label, a marker on the selected one, a radio button and a value field. Every user
 * action follows one order: copy the enabled value fields into the behaviour, forward the action,
 * rebuild all rows with refresh(), then move the focus where the behaviour says. Enter and Tab
 * step to the next position instead of accepting. Cancel and Esc close only when the behaviour
 * allows it.
 */
#include "directories/DirDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vyl::qt {

namespace {

// Byte for byte, matching the toLatin1 that readValues uses.
QString fromLatin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Every push button is plain: Enter must never press OK.
QPushButton* plainButton(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

}  // namespace

DirDialog::DirDialog(const LineEditBuffer& line, std::size_t directory, std::size_t lineIndex,
                     Prompter& prompter, QWidget* parent)
    : QDialog(parent), behaviour_(line, directory, lineIndex, prompter) {
    setObjectName("DirDialog");
    setWindowTitle(QString::fromStdString(behaviour_.Caption()));

    auto* outer = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    auto* group = new QButtonGroup(this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Half the width of 40 'M's, that is room for about 20 wide characters.
    const int valueWidth = QFontMetrics(fixed).horizontalAdvance(QString(40, 'M')) / 2;
    for (std::size_t i = 0; i < kLineCommands; ++i) {
        Row& row = rows_[i];
        const int r = static_cast<int>(i);
        row.label = new QLabel(this);
        row.label->setObjectName(QString("label%1").arg(r + 1));
        row.label->setFont(fixed);
        // Sized to the text " [AUTO ACK]" so the columns stay put as labels change between
        // refreshes.
        row.label->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(" [AUTO ACK]"));
        row.marker = new QLabel("->", this);
        row.marker->setObjectName(QString("marker%1").arg(r + 1));
        QSizePolicy keep = row.marker->sizePolicy();
        // A hidden marker keeps its space, so the radio column does not move when the selection
        // moves.
        keep.setRetainSizeWhenHidden(true);
        row.marker->setSizePolicy(keep);
        row.radio = new QRadioButton(QString::number(r + 1), this);
        row.radio->setObjectName(QString("position%1").arg(r + 1));
        // The group makes the radios exclusive. refresh still sets the checked one from the
        // behaviour.
        group->addButton(row.radio, r);
        row.value = new QLineEdit(this);
        row.value->setObjectName(QString("value%1").arg(r + 1));
        row.value->setAccessibleName(QString("Value %1").arg(r + 1));
        row.value->setFont(fixed);
        row.value->setMinimumWidth(valueWidth);
        // Lets eventFilter see focus changes and Tab on each value field.
        row.value->installEventFilter(this);
        grid->addWidget(row.label, r, 0);
        grid->addWidget(row.marker, r, 1);
        grid->addWidget(row.radio, r, 2);
        grid->addWidget(row.value, r, 3);
        connect(row.radio, &QRadioButton::clicked, this, [this, i] { select(i); });
    }
    outer->addLayout(grid, 1);

    auto* side = new QVBoxLayout;
    for (const CommandInfo& c : DirCommands()) {
        auto* b = plainButton(QString::fromUtf8(c.button.data(), qsizetype(c.button.size())),
                              QString("command") + QChar(static_cast<char>(c.command)), this);
        connect(b, &QPushButton::clicked, this, [this, cmd = c.command] { press(cmd); });
        buttons_.emplace_back(c.command, b);
        side->addWidget(b);
    }
    auto* del = plainButton("D&Elete", "delete", this);
    connect(del, &QPushButton::clicked, this, &DirDialog::onDelete);
    side->addWidget(del);
    side->addSpacing(12);
    auto* ok = plainButton("OK", "ok", this);
    connect(ok, &QPushButton::clicked, this, &DirDialog::onOk);
    auto* cancel = plainButton("Cancel", "cancel", this);
    connect(cancel, &QPushButton::clicked, this, &DirDialog::reject);
    side->addWidget(ok);
    side->addWidget(cancel);
    side->addStretch();
    outer->addLayout(side);

    refresh();
    focusPosition(0, true);
}

// A linear search over the buttons made from DirCommands(). Returns nullptr for a command without
// a button.
QPushButton* DirDialog::commandButton(DirCommand command) const {
    for (const auto& [c, b] : buttons_) {
        if (c == command) {
            return b;
        }
    }
    return nullptr;
}

void DirDialog::readValues() {
    for (std::size_t i = 0; i < kLineCommands; ++i) {
        // Disabled fields are skipped, so their shown text never overwrites what the behaviour
        // holds.
        if (rows_[i].value->isEnabled()) {
            behaviour_.SetValue(i, rows_[i].value->text().toLatin1().toStdString());
        }
    }
}

void DirDialog::refresh() {
    // While this is set, select() and the focus filter ignore anything refresh's own changes
    // trigger.
    refreshing_ = true;
    for (std::size_t i = 0; i < kLineCommands; ++i) {
        const PositionState s = behaviour_.Position(i);
        Row& row = rows_[i];
        row.label->setText(fromLatin1(s.label));
        row.radio->setEnabled(s.selectable);
        row.value->setEnabled(s.editable);
        // A max length of 0 means no limit here, given as QLineEdit's default of 32767.
        row.value->setMaxLength(s.maxLength > 0 ? int(s.maxLength) : 32767);
        row.value->setText(fromLatin1(s.value));
        const bool selected = i == behaviour_.Selected();
        row.marker->setVisible(selected);
        row.radio->setChecked(selected);
    }
    refreshing_ = false;
}

void DirDialog::focusPosition(std::size_t position, bool selectText) {
    Row& row = rows_.at(position);
    // The value field gets the focus only when it is editable and asked for. Otherwise the radio
    // button takes it.
    if (row.value->isEnabled() && selectText) {
        row.value->setFocus();
        row.value->selectAll();
    } else {
        row.radio->setFocus();
    }
}

void DirDialog::select(std::size_t position) {
    if (refreshing_) {
        return;
    }
    readValues();
    // The focus follows Selected() as the behaviour reports it after the call, and the returned
    // flag chooses value or radio.
    const bool focusValue = behaviour_.Select(position);
    refresh();
    focusPosition(behaviour_.Selected(), focusValue);
}

void DirDialog::next() {
    readValues();
    behaviour_.Next();
    refresh();
    focusPosition(behaviour_.Selected(), true);
}

void DirDialog::press(DirCommand command) {
    readValues();
    behaviour_.Press(command);
    refresh();
    // A negative value means no row asks for the focus.
    if (behaviour_.ValueFocus() >= 0) {
        // Typing replaces the new command's default; the selection stays on for the next.
        QLineEdit* value = rows_.at(static_cast<std::size_t>(behaviour_.ValueFocus())).value;
        value->setFocus(Qt::OtherFocusReason);
        value->selectAll();
        return;
    }
    focusPosition(behaviour_.Selected(), true);
}

void DirDialog::onDelete() {
    readValues();
    behaviour_.Delete();
    refresh();
    focusPosition(behaviour_.Selected(), true);
}

void DirDialog::onOk() {
    readValues();
    const EditorOutcome outcome = behaviour_.Ok();
    refresh();
    // A refused OK keeps the dialog open. When the behaviour names a field, the focus goes there.
    if (outcome.close) {
        accept();
        return;
    }
    if (outcome.focusField >= 0) {
        focusPosition(static_cast<std::size_t>(outcome.focusField), true);
    }
}

void DirDialog::reject() {
    readValues();
    // Esc and the Cancel button both arrive here. When Cancel reports no close, the dialog stays
    // open with the values already handed over.
    if (behaviour_.Cancel().close) {
        QDialog::reject();
    }
}

void DirDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter never accepts the line: it moves to the next position, wherever the focus is.
        // Ctrl+Enter is the keyboard's OK, besides Space on the OK button.
        if (event->modifiers() & Qt::ControlModifier) {
            onOk();
        } else {
            next();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool DirDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only FocusIn carries a reason, so any other event counts as a change made by code.
    const auto reason = event->type() == QEvent::FocusIn
                            ? static_cast<QFocusEvent*>(event)->reason()
                            : Qt::OtherFocusReason;
    // setFocus in focusPosition and press uses OtherFocusReason, so focus the dialog moves itself
    // never selects a position again.
    const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                        reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (event->type() == QEvent::FocusIn && !refreshing_ && byUser) {
        // Clicking or tabbing into a position's value is working on that position.
        for (std::size_t i = 0; i < kLineCommands; ++i) {
            if (rows_[i].value == watched && behaviour_.Selected() != i) {
                select(i);
                break;
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Plain Tab in a value field moves to the next position and is consumed. Tab with
        // modifiers goes on to the normal focus chain.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            for (const Row& row : rows_) {
                if (row.value == watched) {
                    next();
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vyl::qt
