/*
 * Edits the group at groupIndex through a GroupDialogBehaviour, in the same cycle as the general
 * settings: showFields copies the behaviour's values into the widgets, and OK or Cancel read them
 * back and let the behaviour choose between closing and focusing a field. Each shift gets its own
 * exclusive button group of directory choices, whose button ids are the directory indices, so a
 * checked id reads straight into shiftDirectory.
 */
#include "settings/GroupDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

GroupDialog::GroupDialog(Workspace& ws, Prompter& prompter, std::size_t groupIndex, QWidget* parent)
    : QDialog(parent), behaviour_(ws, prompter, groupIndex) {
    using B = GroupDialogBehaviour;
    setObjectName("GroupDialog");
    // The caption is asked of the behaviour after it is built with groupIndex.
    setWindowTitle(QString::fromStdString(behaviour_.Caption()));

    // Only the group name cuts overlong input and reports it; the codes and timers only limit
    // typing.
    name_ = makeNameEdit("groupName", B::kGroupNameMaxLength, this);
    ackCode_ = makeEdit("ackCode", B::kCodeMaxLength, this);
    interrogateCode_ = makeEdit("interrogateCode", B::kCodeMaxLength, this);
    auto* fields = new QGridLayout;
    int row = 0;
    // Each label's buddy is its edit, so the & shortcut in the label moves focus to that field.
    for (auto [text, edit] : {std::pair<const char*, QLineEdit*>{"Group &Name", name_},
                              {"&Acknowledge Code", ackCode_},
                              {"&Interrogate Code", interrogateCode_}}) {
        auto* l = new QLabel(text, this);
        l->setBuddy(edit);
        fields->addWidget(l, row, 0);
        fields->addWidget(edit, row, 1);
        ++row;
    }

    auto* enableBox = new QGroupBox("Enable", this);
    auto* enableLayout = new QVBoxLayout(enableBox);
    auto check = [enableBox, enableLayout](const char* text, const char* name) {
        auto* c = new QCheckBox(text, enableBox);
        c->setObjectName(name);
        enableLayout->addWidget(c);
        return c;
    };
    enabled_ = check("&This Group", "groupEnabled");
    autoAck_ = check("A&uto ACK", "autoAck");
    ackRequest_ = check("ACK &Request", "ackRequest");

    auto* timersBox = new QGroupBox("Timers", this);
    auto* timersLayout = new QGridLayout(timersBox);
    shortTimer_ = makeEdit("shortTimer", B::kTimerMaxLength, timersBox);
    shortCycles_ = makeEdit("shortCycles", B::kShortCyclesMaxLength, timersBox);
    longTimer_ = makeEdit("longTimer", B::kTimerMaxLength, timersBox);
    row = 0;
    // A null unit means that row gets no unit label, as for the cycle count.
    for (auto [text, edit, unit] :
         {std::tuple<const char*, QLineEdit*, const char*>{"&Short Timer", shortTimer_, "Min."},
          {"Short C&ycles", shortCycles_, nullptr},
          {"&Long Timer", longTimer_, "Min."}}) {
        auto* l = new QLabel(text, timersBox);
        l->setBuddy(edit);
        timersLayout->addWidget(l, row, 0);
        timersLayout->addWidget(edit, row, 1);
        if (unit != nullptr) {
            timersLayout->addWidget(new QLabel(unit, timersBox), row, 2);
        }
        ++row;
    }

    auto* shiftBox = new QGroupBox("Shift S&election", this);
    auto* shiftLayout = new QGridLayout(shiftBox);
    // Index s runs over the shifts and also selects the label in kShiftLabels; one button group
    // per row keeps each shift's choice exclusive on its own.
    for (std::size_t s = 0; s < shiftDirectory_.size(); ++s) {
        shiftLayout->addWidget(new QLabel(label(B::kShiftLabels[s]), shiftBox), int(s), 0);
        shiftDirectory_[s] = new QButtonGroup(this);
        for (std::size_t d = 0; d < B::kDirectoryLabels.size(); ++d) {
            auto* b = new QRadioButton(label(B::kDirectoryLabels[d]), shiftBox);
            // Shifts count from 1 and directories are lettered from A: s = 0, d = 2 gives
            // "shift1dirC".
            b->setObjectName(QString("shift%1dir%2").arg(s + 1).arg(QChar('A' + int(d))));
            // The directory labels repeat on every row, so a screen reader hears the shift label
            // first, then the directory.
            nameWithin(b, label(B::kShiftLabels[s]));
            shiftDirectory_[s]->addButton(b, int(d));
            shiftLayout->addWidget(b, int(s), int(d) + 1);
        }
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &GroupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GroupDialog::reject);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(enableBox);
    boxes->addWidget(timersBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(boxes);
    layout->addWidget(shiftBox);
    layout->addWidget(buttons);

    // Runs last, once every widget and button group exists.
    showFields();
}

void GroupDialog::showFields() {
    const auto& b = behaviour_;
    showWhole(name_, b.groupName);
    showWhole(ackCode_, b.ackCode);
    showWhole(interrogateCode_, b.interrogateCode);
    enabled_->setChecked(b.groupEnabled);
    autoAck_->setChecked(b.autoAck);
    ackRequest_->setChecked(b.ackRequest);
    showWhole(shortTimer_, b.shortTimer);
    showWhole(shortCycles_, b.shortCycles);
    showWhole(longTimer_, b.longTimer);
    // A stored directory with no button leaves that shift's row unchecked.
    for (std::size_t s = 0; s < shiftDirectory_.size(); ++s) {
        checkButton(shiftDirectory_[s], b.shiftDirectory[s]);
    }
}

void GroupDialog::readFields() {
    auto& b = behaviour_;
    b.groupName = fieldBytes(name_->text());
    // Reading the cut also clears it, so it is reported once per OK or Cancel.
    b.groupNameCut = takeCut(name_);
    b.ackCode = fieldBytes(ackCode_->text());
    b.interrogateCode = fieldBytes(interrogateCode_->text());
    b.groupEnabled = enabled_->isChecked();
    b.autoAck = autoAck_->isChecked();
    b.ackRequest = ackRequest_->isChecked();
    b.shortTimer = fieldBytes(shortTimer_->text());
    b.shortCycles = fieldBytes(shortCycles_->text());
    b.longTimer = fieldBytes(longTimer_->text());
    for (std::size_t s = 0; s < shiftDirectory_.size(); ++s) {
        // A row with nothing checked stores -1.
        b.shiftDirectory[s] = shiftDirectory_[s]->checkedId();
    }
}

// Unless the outcome closes the dialog, the widgets are refreshed from the behaviour and focus
// goes to the field it names.
void GroupDialog::act(const EditorOutcome& outcome, bool accepted) {
    if (outcome.close) {
        // The base versions are called, since the overrides would read the fields and ask the
        // behaviour again.
        accepted ? QDialog::accept() : QDialog::reject();
        return;
    }
    showFields();
    using B = GroupDialogBehaviour;
    switch (outcome.focusField) {
        case B::GroupName:
            focusField(name_);
            break;
        case B::AckCode:
            focusField(ackCode_);
            break;
        case B::InterrogateCode:
            focusField(interrogateCode_);
            break;
        case B::ShortTimer:
            focusField(shortTimer_);
            break;
        case B::ShortCycles:
            focusField(shortCycles_);
            break;
        case B::LongTimer:
            focusField(longTimer_);
            break;
        default:
            break;
    }
}

// Closes only if the behaviour's Ok outcome says so.
void GroupDialog::accept() {
    readFields();
    act(behaviour_.Ok(), true);
}

// Esc and the close box come here too, and the behaviour decides whether the dialog closes.
void GroupDialog::reject() {
    readFields();
    act(behaviour_.Cancel(), false);
}

}  // namespace vyl::qt
