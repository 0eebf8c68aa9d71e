/*
 * Builds the shared part of the point dialogs: the constructor puts the common rows into a grid, a
 * subclass adds its rows, and finish() wraps the grid with the units row and OK/Cancel. showFields
 * copies the behaviour's fields into the widgets and readFields copies them back. OK reads the
 * widgets and then asks the behaviour. Cancel asks it without reading. act then either ends the
 * dialog with the behaviour's result or focuses the field the behaviour names. The alarm state
 * widgets exist only when HasAlarmState, and the units line only when HasUnits.
 */
#include "points/AlarmDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "points/UnitDialog.h"
#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"
#include "shell/SubDialogFocus.h"
#include "shell/TitleWidth.h"

namespace vyl::qt {

using points::AlarmDialogBehaviour;
using points::PointDialogBehaviour;

// Reassign ends with code 2, apart from Accepted (1) and Rejected (0). Any other result ends as
// Rejected.
void endPointDialog(QDialog& dialog, points::PointDialogResult result) {
    switch (result) {
        case points::PointDialogResult::Accepted:
            dialog.done(QDialog::Accepted);
            break;
        case points::PointDialogResult::Reassign:
            dialog.done(2);
            break;
        default:
            dialog.done(QDialog::Rejected);
            break;
    }
}

void fitCaption(QDialog& dialog) {
    KeepCaptionWidth(dialog);
}

AlarmDialog::AlarmDialog(std::unique_ptr<AlarmDialogBehaviour> behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(std::move(behaviour)) {
    auto& b = *behaviour_;
    setWindowTitle(QString::fromStdString(b.Caption()));

    form_ = new QGridLayout;
    name_ = makeEdit("name", PointDialogBehaviour::kNameMaxLength, this);
    addRow("&Name", name_);
    group_ = makeList("group", points::kGroupItems, this);
    addRow("&Group", group_);
    enabled_ = new QCheckBox("&Enabled", this);
    enabled_->setObjectName("enabled");
    // The check box has no label of its own and sits in the field column of a new row.
    form_->addWidget(enabled_, form_->rowCount(), 1);

    if (b.HasAlarmState()) {
        auto* state = new QGroupBox("Alarm State", this);
        auto* stateLayout = new QHBoxLayout(state);
        momentary_ = new QRadioButton("&Momentary", state);
        momentary_->setObjectName("momentary");
        latched_ = new QRadioButton("&Latched", state);
        latched_->setObjectName("latched");
        stateLayout->addWidget(momentary_);
        stateLayout->addWidget(latched_);
        // The group spans both columns, below the rows so far.
        form_->addWidget(state, form_->rowCount(), 0, 1, 2);
        // The DTMF tag edit exists only here. showFields and readFields touch it only under
        // HasAlarmState.
        dtmfTag_ = makeEdit("dtmfTag", AlarmDialogBehaviour::kDtmfTagMaxLength, this);
        addRow("&DTMF Tag", dtmfTag_);
    }
}

void AlarmDialog::addRow(const QString& text, QWidget* field) {
    auto* l = new QLabel(text, this);
    l->setBuddy(field);
    // Each row goes below the rows already in the grid, so rows show in the order they are added.
    const int row = form_->rowCount();
    form_->addWidget(l, row, 0);
    form_->addWidget(field, row, 1);
}

void AlarmDialog::finish() {
    auto& b = *behaviour_;
    // The outer layout is made only here, so it takes in every row a subclass added to form_
    // before calling finish.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    if (b.HasUnits()) {
        auto* units = new QHBoxLayout;
        unitsLine_ = new QLabel(this);
        unitsLine_->setObjectName("unitsLine");
        units->addWidget(unitsLine_, 1);
        if (b.HasUnitsButton()) {
            auto* button = new QPushButton("&Units", this);
            button->setObjectName("units");
            connect(button, &QPushButton::clicked, this, &AlarmDialog::openUnits);
            units->addWidget(button);
        }
        layout->addLayout(units);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setObjectName("ok");
    // Enter on a focused button (Units, Calibrate) runs it; elsewhere Enter means OK.
    ok_->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &AlarmDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &AlarmDialog::reject);
    layout->addWidget(buttons);

    // The widgets are filled only now, when the subclass's own widgets exist for showOwnFields.
    showFields();
    fitCaption(*this);
    name_->setFocus(Qt::OtherFocusReason);
}

void AlarmDialog::showUnitsLine() {
    // The line is null for kinds without units.
    if (unitsLine_ != nullptr) {
        unitsLine_->setText(label(behaviour_->UnitsLine()));
    }
}

void AlarmDialog::showFields() {
    const auto& b = *behaviour_;
    name_->setText(fieldText(b.name));
    group_->setCurrentIndex(b.group);
    enabled_->setChecked(b.enabled);
    if (b.HasAlarmState()) {
        (b.latched ? latched_ : momentary_)->setChecked(true);
        dtmfTag_->setText(fieldText(b.dtmfTag));
    }
    showUnitsLine();
    showOwnFields();
}

void AlarmDialog::carry(const points::TypedFields& typed) {
    behaviour_->Carry(typed);
    showFields();
}

void AlarmDialog::readFields() {
    auto& b = *behaviour_;
    b.name = fieldBytes(name_->text());
    b.group = group_->currentIndex();
    b.enabled = enabled_->isChecked();
    if (b.HasAlarmState()) {
        b.latched = latched_->isChecked();
        b.dtmfTag = fieldBytes(dtmfTag_->text());
    }
    readOwnFields();
}

void AlarmDialog::act(const EditorOutcome& outcome) {
    if (outcome.close) {
        // The dialog ends the way the behaviour's result says.
        endPointDialog(*this, behaviour_->result());
        return;
    }
    switch (outcome.focusField) {
        case PointDialogBehaviour::Name:
            focusField(name_);
            break;
        case PointDialogBehaviour::DtmfTag:
            focusField(dtmfTag_);
            break;
        default:
            // Any other field id belongs to the subclass.
            focusOwnField(outcome.focusField);
            break;
    }
}

void AlarmDialog::accept() {
    // The widgets are read first, so the behaviour's Ok works on what is on screen.
    readFields();
    act(behaviour_->Ok());
}

void AlarmDialog::reject() {
    // Cancel leaves the behaviour's fields as they are, with no reading of the widgets.
    act(behaviour_->Cancel());
}

void AlarmDialog::openUnits() {
    // open() returns at once, and the dialog deletes itself on close. Only an accepted dialog
    // redraws the units line. Either way, focusAfterSubDialog gets the Units button, OK and
    // whether the dialog was accepted.
    auto* dialog = new UnitDialog(behaviour_->Units(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, &AlarmDialog::showUnitsLine);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        focusAfterSubDialog(findChild<QPushButton*>("units"), ok_, result == QDialog::Accepted);
    });
    dialog->open();
}

}  // namespace vyl::qt
