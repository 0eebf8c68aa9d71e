/*
 * Edits a copy of a unit behaviour held by value, through three lists for prefix, unit and suffix
 * and a preview label. Any change in any list copies all three current indices into the behaviour
 * and redraws the preview from it. OK and Cancel each close only when the behaviour's answer has
 * its close flag set. The result is read through behaviour() afterwards.
 */
#include "points/UnitDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

UnitDialog::UnitDialog(points::UnitDialogBehaviour behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(behaviour) {
    setObjectName("UnitDialog");
    setWindowTitle(label(points::UnitDialogBehaviour::kCaption));

    prefix_ = makeList("prefix", points::kPrefixItems, this);
    unit_ = makeList("unit", points::kUnitItems, this);
    rate_ = makeList("suffix", points::kRateItems, this);
    auto* lists = new QGridLayout;
    int column = 0;
    // Captions go on grid row 0 and lists on row 1, in columns 0, 1 and 2, each caption being the
    // buddy of the list below it.
    for (auto [text, list] : {std::pair<const char*, QComboBox*>{"&Prefix", prefix_},
                              {"U&nits", unit_},
                              {"&Suffix", rate_}}) {
        auto* l = new QLabel(text, this);
        l->setBuddy(list);
        lists->addWidget(l, 0, column);
        lists->addWidget(list, 1, column);
        ++column;
    }
    preview_ = new QLabel(this);
    preview_->setObjectName("preview");

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    usePlainTexts(buttons);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    connect(buttons, &QDialogButtonBox::accepted, this, &UnitDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &UnitDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(preview_);
    layout->addWidget(buttons);

    // The start indices are set before the signals below are connected. If they were connected
    // first, setting prefix_ would run readFields while unit_ and rate_ still held their unset
    // indices, and those would overwrite unitItem and rateItem.
    prefix_->setCurrentIndex(behaviour_.prefixItem);
    unit_->setCurrentIndex(behaviour_.unitItem);
    rate_->setCurrentIndex(behaviour_.rateItem);
    // This is called once here because setting the indices above fires no handler yet.
    showPreview();
    for (auto* list : {prefix_, unit_, rate_}) {
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            readFields();
            showPreview();
        });
    }
    prefix_->setFocus(Qt::OtherFocusReason);
}

void UnitDialog::readFields() {
    behaviour_.prefixItem = prefix_->currentIndex();
    behaviour_.unitItem = unit_->currentIndex();
    behaviour_.rateItem = rate_->currentIndex();
}

void UnitDialog::showPreview() {
    preview_->setText(label(behaviour_.Preview()));
}

void UnitDialog::accept() {
    // The lists' current state is taken once more so that Ok() judges exactly what is shown.
    readFields();
    if (behaviour_.Ok().close) {
        QDialog::accept();
    }
}

void UnitDialog::reject() {
    // Cancel, Escape and the close button all come here, and the dialog stays open when the
    // behaviour refuses.
    if (behaviour_.Cancel().close) {
        QDialog::reject();
    }
}

}  // namespace vyl::qt
