/*
 * Shows one chassis as a grid of slot rows over a HardwareDialogBehaviour; each row has a
 * card-type list, a label and a Summary button, and an optional PROCESSOR button sits below.
 * Browsing, picking and committing in a list all go to the behaviour, and then showChoices
 * re-reads every list, because the behaviour may settle or refuse a change. Summary and PROCESSOR
 * open at most one HardwareWin at a time, tracked through the guarded cardWindow_. The behaviour
 * decides which buttons and lists are enabled, and where the focus goes once that window closes.
 * OK and Cancel first try to close the card window and stop if it stays open.
 */
#include "hardware/HardwareDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"
#include "shell/TitleWidth.h"

namespace vyl::qt {

namespace {

// "SLOT 1" to "SLOT 15" with the slot's last digit as its mnemonic.
QString rowText(const std::string& text) {
    QString t = QString::fromStdString(text);
    // The '&' goes before the last character, so "SLOT 12" becomes "SLOT 1&2" and its mnemonic is
    // 2.
    t.insert(t.size() - 1, '&');
    return t;
}

}  // namespace

HardwareDialog::HardwareDialog(Workspace& ws, Prompter& prompter, std::size_t chassis,
                               CommandFlags* flags, QWidget* parent)
    : QDialog(parent), behaviour_(ws, prompter, chassis, flags) {
    setObjectName("HardwareDialog");
    setWindowTitle(label(behaviour_.Caption()));

    auto* grid = new QGridLayout;
    // Row number, slot position and array index are all pos.
    for (std::size_t pos = 0; pos < hardware::kSlotsPerChassis; ++pos) {
        const int row = int(pos);
        auto* list = new ChoiceList("slotList", hardware::kSlotChoiceNames, this);
        list->setObjectName(QString("slotList%1").arg(pos));
        dropBelow(list);
        list->setCurrentIndex(int(behaviour_.SlotChoice(pos)));
        auto* rowLabel = new QLabel(rowText(behaviour_.RowLabel(pos)), this);
        rowLabel->setBuddy(list);
        auto* button = new QPushButton("Summary", this);
        // Enter on a focused Summary button opens that slot's card; elsewhere Enter means OK.
        button->setObjectName(QString("slotButton%1").arg(pos));
        // The accessible name uses the slot index from the behaviour, counted from one, which is
        // not necessarily pos + 1.
        nameWithin(button, "Summary", QString("slot %1").arg(behaviour_.SlotIndexOf(pos) + 1));
        grid->addWidget(rowLabel, row, 0);
        grid->addWidget(list, row, 1);
        grid->addWidget(button, row, 2);
        lists_[pos] = list;
        buttons_[pos] = button;
        connect(list, &ChoiceList::picked, this,
                [this, pos](int choice) { cardTypeChosen(pos, choice); });
        connect(list, &ChoiceList::browsed, this, [this, pos](int choice) {
            // A negative choice, meaning no entry, is clamped to 0 before the conversion.
            behaviour_.BrowseCardType(pos, static_cast<std::size_t>(std::max(choice, 0)));
            showChoices();
        });
        list->setCommitHandler([this, pos] {
            // The pending state is read before the commit and returned. showChoices follows
            // because the behaviour may refuse the change.
            const bool waiting = behaviour_.CardTypePending(pos);
            behaviour_.CommitCardType(pos);
            showChoices();
            return waiting;
        });
        connect(button, &QPushButton::clicked, this, [this, pos] { openCard(pos); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    if (behaviour_.HasProcessor()) {
        processor_ = new QPushButton("&PROCESSOR", this);
        processor_->setObjectName("processor");
        connect(processor_, &QPushButton::clicked, this, &HardwareDialog::openProcessor);
        layout->addWidget(processor_, 0, Qt::AlignLeft);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(box);
    ok_ = box->button(QDialogButtonBox::Ok);
    ok_->setObjectName("ok");
    // Making OK the default button lets Enter accept the dialog unless a Summary button has the
    // focus.
    ok_->setDefault(true);
    box->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(box, &QDialogButtonBox::accepted, this, &HardwareDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &HardwareDialog::reject);
    layout->addWidget(box);
    // The size is fixed by the layout, so the caption's width has to come through it.
    layout->addStrut(TitleWidth(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The focus starts on the first slot's list.
    lists_[0]->setFocus();
}

void HardwareDialog::cardTypeChosen(std::size_t position, int choice) {
    behaviour_.ChangeCardType(position, static_cast<std::size_t>(std::max(choice, 0)));
    showChoices();
}

void HardwareDialog::showChoices() {
    for (std::size_t pos = 0; pos < lists_.size(); ++pos) {
        lists_[pos]->setCurrentIndex(int(behaviour_.SlotChoice(pos)));
    }
}

void HardwareDialog::openCard(std::size_t position) {
    showCardWindow([this, position](hardware::PortDialogRunner& runner) {
        return behaviour_.OpenCard(position, runner);
    });
}

void HardwareDialog::openProcessor() {
    showCardWindow(
        [this](hardware::PortDialogRunner& runner) { return behaviour_.OpenProcessor(runner); });
}

void HardwareDialog::showCardWindow(const HardwareWin::BehaviourFactory& make) {
    // While a card window is open, any further Summary or PROCESSOR request is ignored.
    if (!cardWindow_.isNull()) {
        return;
    }
    auto* win = new HardwareWin(make, this);
    // Opening a card settles a card its row's list was moved to.
    showChoices();
    // If the factory made no behaviour, there is nothing to show, so the window is deleted at
    // once.
    if (win->behaviour() == nullptr) {
        delete win;
        return;
    }
    if (hook_) {
        win->setPortDialogHook(hook_);
    }
    cardWindow_ = win;
    // When the card window closes, the buttons are re-enabled as the behaviour says, and the focus
    // comes back to this dialog.
    connect(win, &HardwareWin::closed, this, [this] {
        refreshButtons();
        activateWindow();
        focusAfterCardWindow();
    });
    // This also runs while the card window opens, so the behaviour can disable controls while it
    // is open.
    refreshButtons();
    win->show();
    win->activateWindow();
    win->setFocus();
}

void HardwareDialog::focusAfterCardWindow() {
    using Focus = hardware::HardwareDialogBehaviour::Focus;
    const Focus focus = behaviour_.FocusAfterCardWindow();
    // The OK button is the fallback target. A null target, such as a missing PROCESSOR button, or
    // a disabled one sends the focus to the dialog itself.
    QWidget* target = ok_;
    switch (focus.kind) {
        case Focus::CardList:
            target = lists_.at(focus.position);
            break;
        case Focus::SlotButton:
            target = buttons_.at(focus.position);
            break;
        case Focus::Processor:
            target = processor_;
            break;
        case Focus::OkButton:
            break;
    }
    if (target != nullptr && target->isEnabled()) {
        target->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus();
    }
}

void HardwareDialog::refreshButtons() {
    // The Summary and PROCESSOR buttons share one switch, while each list gets its own enabled
    // state.
    const bool enabled = behaviour_.ButtonsEnabled();
    for (auto* b : buttons_) {
        b->setEnabled(enabled);
    }
    if (processor_ != nullptr) {
        processor_->setEnabled(enabled);
    }
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        lists_[i]->setEnabled(behaviour_.CardListEnabled(i));
    }
}

bool HardwareDialog::closeCardWindow() {
    if (cardWindow_.isNull()) {
        return true;
    }
    // close() returns false when the card window keeps itself open.
    return cardWindow_->close();
}

void HardwareDialog::accept() {
    if (!closeCardWindow()) {
        return;
    }
    // showChoices runs after Ok, because Ok may change the slot choices. A kept-open outcome whose
    // focusField is a valid slot index focuses that slot's list; other values do nothing.
    const EditorOutcome outcome = behaviour_.Ok();
    showChoices();
    if (outcome.close) {
        QDialog::accept();
    } else if (outcome.focusField >= 0 && outcome.focusField < int(lists_.size())) {
        lists_[std::size_t(outcome.focusField)]->setFocus(Qt::OtherFocusReason);
    }
}

void HardwareDialog::reject() {
    // Cancel is asked only after the card window has closed, and the dialog closes only if Cancel
    // agrees.
    if (closeCardWindow() && behaviour_.Cancel().close) {
        QDialog::reject();
    }
}

}  // namespace vyl::qt
