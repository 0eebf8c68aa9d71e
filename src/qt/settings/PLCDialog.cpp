/*
 * Shows a PLCDialogBehaviour value in a form and writes the form back into it. The constructor
 * builds the widgets, then showFields loads them from the behaviour it was given by value. accept
 * runs readFields first so that the behaviour's Ok check sees what was typed. It closes only when
 * the returned EditorOutcome allows it, and otherwise puts the focus back on the slave address
 * field when that is the field named. reject closes only when Cancel's outcome allows it, and
 * callers read the edited values through behaviour().
 */
#include "settings/PLCDialog.h"

#include <QButtonGroup>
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

PLCDialog::PLCDialog(PLCDialogBehaviour behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(behaviour) {
    using B = PLCDialogBehaviour;
    setObjectName("PLCDialog");
    setWindowTitle(label(B::kCaption));

    address_ = makeEdit("slaveAddress", B::kAddressFieldMaxLength, this);
    baud_ = makeList("baud", B::kBaudItems, this);
    bits_ = makeList("bits", B::kBitsItems, this);
    auto* fields = new QGridLayout;
    int row = 0;
    // The & in each label marks its mnemonic, and setBuddy hands it to the field on the same grid
    // row, so Alt+A focuses the address edit.
    for (auto [text, widget] : {std::pair<const char*, QWidget*>{"Slave &Address", address_},
                                {"&Baud Rate", baud_},
                                {"B&its per Char", bits_}}) {
        auto* l = new QLabel(text, this);
        l->setBuddy(widget);
        fields->addWidget(l, row, 0);
        fields->addWidget(widget, row, 1);
        ++row;
    }

    // Builds a titled box of radio buttons, one per label, whose button ids equal the label's
    // index so that checkedId maps straight back to the behaviour's index; group is an output
    // parameter that receives the new QButtonGroup.
    auto radioBox = [this](const char* title, std::span<const std::string_view> labels,
                           const char* namePrefix, QButtonGroup*& group) {
        auto* box = new QGroupBox(title, this);
        auto* boxLayout = new QHBoxLayout(box);
        group = new QButtonGroup(this);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            auto* b = new QRadioButton(label(labels[i]), box);
            b->setObjectName(namePrefix + label(labels[i]));
            group->addButton(b, int(i));
            boxLayout->addWidget(b);
        }
        return box;
    };
    auto* stopBox = radioBox("S&top Bits", B::kStopBitsLabels, "stop", stopBits_);
    auto* parityBox = radioBox("&Parity", B::kParityLabels, "parity", parity_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &PLCDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PLCDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(stopBox);
    layout->addWidget(parityBox);
    layout->addWidget(buttons);

    // Must come after all the widgets above exist, since showFields writes into every one of them.
    showFields();
    // Typing replaces the address shown.
    address_->setFocus(Qt::OtherFocusReason);
    address_->selectAll();
}

void PLCDialog::showFields() {
    showWhole(address_, behaviour_.slaveAddress);
    baud_->setCurrentIndex(behaviour_.baudIndex);
    bits_->setCurrentIndex(behaviour_.bitsIndex);
    checkButton(stopBits_, behaviour_.stopBitsIndex);
    checkButton(parity_, static_cast<int>(behaviour_.parity));
}

void PLCDialog::readFields() {
    behaviour_.slaveAddress = fieldBytes(address_->text());
    behaviour_.baudIndex = baud_->currentIndex();
    behaviour_.bitsIndex = bits_->currentIndex();
    behaviour_.stopBitsIndex = stopBits_->checkedId();
    // checkedId is -1 while no parity button is checked, and the stored parity is then kept rather
    // than cast from -1.
    if (parity_->checkedId() >= 0) {
        behaviour_.parity = static_cast<PLCDialogBehaviour::Parity>(parity_->checkedId());
    }
}

void PLCDialog::accept() {
    readFields();
    const EditorOutcome outcome = behaviour_.Ok();
    if (outcome.close) {
        QDialog::accept();
    } else if (outcome.focusField == PLCDialogBehaviour::SlaveAddress) {
        focusField(address_);
    }
}

void PLCDialog::reject() {
    if (behaviour_.Cancel().close) {
        QDialog::reject();
    }
}

}  // namespace vyl::qt
