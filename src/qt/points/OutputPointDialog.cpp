/*
 * OutputDialog edits an output's name, group and enabled state through an OutputDialogBehaviour it
 * owns, and shows the ON and OFF codes as read-only labels. showFields copies the behaviour into
 * the widgets and readFields copies the three editable values back. Both OK and Cancel end the
 * dialog through endPointDialog with the behaviour's result, rather than through QDialog's accept
 * or reject. OutputPointDialog only supplies the behaviour built for one point.
 */
#include "points/OutputPointDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "points/AlarmDialog.h"
#include "points/PointTexts.h"
#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

using points::PointDialogBehaviour;

// Takes ownership of the behaviour, which lives as long as the dialog.
OutputDialog::OutputDialog(std::unique_ptr<points::OutputDialogBehaviour> behaviour,
                           QWidget* parent)
    : QDialog(parent), behaviour_(std::move(behaviour)) {
    setWindowTitle(QString::fromStdString(behaviour_->Caption()));

    name_ = makeEdit("name", PointDialogBehaviour::kNameMaxLength, this);
    group_ = makeList("group", points::kGroupItems, this);
    enabled_ = new QCheckBox("&Enabled", this);
    enabled_->setObjectName("enabled");
    auto* form = new QGridLayout;
    int row = 0;
    // Each caption is the buddy of its field, so its mnemonic moves the focus there. The loop
    // leaves row at 2 for the checkbox.
    for (auto [text, field] :
         {std::pair<const char*, QWidget*>{"&Name", name_}, {"&Group", group_}}) {
        auto* l = new QLabel(text, this);
        l->setBuddy(field);
        form->addWidget(l, row, 0);
        form->addWidget(field, row, 1);
        ++row;
    }
    form->addWidget(enabled_, row++, 1);
    onCode_ = new QLabel(this);
    onCode_->setObjectName("onCode");
    offCode_ = new QLabel(this);
    offCode_->setObjectName("offCode");
    // The ON and OFF code labels span both columns, in rows 3 and 4.
    form->addWidget(onCode_, row++, 0, 1, 2);
    form->addWidget(offCode_, row++, 0, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &OutputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OutputDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    showFields();
    fitCaption(*this);
    name_->setFocus(Qt::OtherFocusReason);
}

void OutputDialog::showFields() {
    const auto& b = *behaviour_;
    name_->setText(fieldText(b.name));
    group_->setCurrentIndex(b.group);
    enabled_->setChecked(b.enabled);
    // The codes come from the behaviour and are never read back, so the user cannot edit them.
    onCode_->setText(label(b.OnCode()));
    offCode_->setText(label(b.OffCode()));
}

void OutputDialog::readFields() {
    auto& b = *behaviour_;
    b.name = fieldBytes(name_->text());
    b.group = group_->currentIndex();
    b.enabled = enabled_->isChecked();
}

void OutputDialog::accept() {
    readFields();
    const EditorOutcome outcome = behaviour_->Ok();
    // When Ok() closes, the dialog ends with the behaviour's result. Otherwise it stays open, and
    // the focus moves only if the behaviour names the Name field.
    if (outcome.close) {
        endPointDialog(*this, behaviour_->result());
    } else if (outcome.focusField == PointDialogBehaviour::Name) {
        focusField(name_);
    }
}

void OutputDialog::reject() {
    // Cancel also ends through endPointDialog, with whatever result the behaviour holds after
    // Cancel().
    behaviour_->Cancel();
    endPointDialog(*this, behaviour_->result());
}

OutputPointDialog::OutputPointDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                                     std::size_t pointIndex, QWidget* parent)
    : OutputDialog(
          std::make_unique<points::OutputPointDialogBehaviour>(point, image, prompter, pointIndex),
          parent) {
    setObjectName("OutputPointDialog");
}

}  // namespace vyl::qt
