/*
 * Builds the card and port selection dialogs as a captioned drop-down list above an OK/Cancel row,
 * each working on a behaviour object held by reference. The list starts at the behaviour's
 * selection. On OK the chosen index is written back to that selection before Ok() is asked, and
 * the dialog closes only when the answer's close flag is set. Cancel always informs the behaviour
 * and closes. The port dialog also shows the behaviour's caption and builds its list label from
 * ListLabel() with a leading "&".
 */
#include "points/SelectDialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "points/AlarmDialog.h"
#include "settings/FieldWidgets.h"
#include "shell/PlainButtons.h"

namespace vyl::qt {

namespace {

// Items are added in order, so combo index i is item i of the behaviour's vector, and the returned
// index maps straight back to it.
QComboBox* addList(QDialog& dialog, QVBoxLayout* layout, const QString& caption,
                   const std::vector<std::string>& items, int selection) {
    auto* list = new QComboBox(&dialog);
    list->setObjectName("list");
    dropBelow(list);
    for (const auto& item : items) {
        list->addItem(fieldText(item));
    }
    // This must come after the loop, because before the items exist no index other than -1 can be
    // current.
    list->setCurrentIndex(selection);
    auto* l = new QLabel(caption, &dialog);
    // The caption's "&" mnemonic moves the focus to the list through its buddy.
    l->setBuddy(list);
    layout->addWidget(l);
    layout->addWidget(list);
    return list;
}

void addButtons(QDialog& dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    usePlainTexts(buttons);
    // The object names let the buttons be found by name with findChild.
    buttons->button(QDialogButtonBox::Ok)->setObjectName("ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cancel");
    // accept and reject are virtual, so these connections reach the overrides below.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

}  // namespace

SelectCardDialog::SelectCardDialog(points::SelectCardDialogBehaviour& behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(behaviour) {
    setObjectName("SelectCardDialog");
    setWindowTitle(label(points::SelectCardDialogBehaviour::kTitle));
    auto* layout = new QVBoxLayout(this);
    list_ = addList(*this, layout, "&Card", behaviour_.Items(), behaviour_.selection);
    addButtons(*this, layout);
    fitCaption(*this);
    list_->setFocus(Qt::OtherFocusReason);
}

void SelectCardDialog::accept() {
    // The index is stored before Ok() so that the behaviour judges the pick now shown.
    behaviour_.selection = list_->currentIndex();
    // When Ok() refuses, the dialog stays open with the list as it is.
    if (behaviour_.Ok().close) {
        QDialog::accept();
    }
}

void SelectCardDialog::reject() {
    behaviour_.Cancel();
    QDialog::reject();
}

SelectPortDialog::SelectPortDialog(points::SelectPortDialogBehaviour& behaviour, QWidget* parent)
    : QDialog(parent), behaviour_(behaviour) {
    setObjectName("SelectPortDialog");
    setWindowTitle(label(points::SelectPortDialogBehaviour::kTitle));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(fieldText(behaviour_.Caption()), this);
    caption->setObjectName("caption");
    layout->addWidget(caption);
    const std::string listLabel = "&" + std::string(behaviour_.ListLabel());
    list_ = addList(*this, layout, label(listLabel), behaviour_.Items(), behaviour_.selection);
    addButtons(*this, layout);
    fitCaption(*this);
    list_->setFocus(Qt::OtherFocusReason);
}

void SelectPortDialog::accept() {
    behaviour_.selection = list_->currentIndex();
    if (behaviour_.Ok().close) {
        QDialog::accept();
        return;
    }
    // After a refused OK, the focus goes back to the list so another entry can be picked at once.
    list_->setFocus(Qt::OtherFocusReason);
}

void SelectPortDialog::reject() {
    behaviour_.Cancel();
    QDialog::reject();
}

}  // namespace vyl::qt
