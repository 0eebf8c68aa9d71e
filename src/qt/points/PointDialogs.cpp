/*
 * Defines the digital, totalizer and interval point dialogs, each an AlarmDialog that is given its
 * own behaviour. Only the totalizer dialog adds a field, a format list, which it joins to the
 * base's show and read steps by overriding showOwnFields and readOwnFields. Each constructor adds
 * its own rows first and then calls finish().
 */
#include "points/PointDialogs.h"

#include <QComboBox>

#include "points/DigitalDialogBehaviour.h"
#include "points/IntervalPointDialogBehaviour.h"
#include "points/TotalDialogBehaviour.h"
#include "settings/FieldWidgets.h"

namespace vyl::qt {

DigitalDialog::DigitalDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                             std::size_t pointIndex, QWidget* parent)
    : AlarmDialog(
          std::make_unique<points::DigitalDialogBehaviour>(point, image, prompter, pointIndex),
          parent) {
    setObjectName("DigitalDialog");
    finish();
}

TotalDialog::TotalDialog(RecordRef point, const ConfigImage& image, Prompter& prompter,
                         std::size_t pointIndex, QWidget* parent)
    : AlarmDialog(
          std::make_unique<points::TotalDialogBehaviour>(point, image, prompter, pointIndex),
          parent) {
    setObjectName("TotalDialog");
    format_ = makeList("format", points::kTotalizerFormats, this);
    // The format row is added before finish() so it is in place when the base completes the
    // dialog.
    addRow("&Format", format_);
    finish();
}

points::TotalDialogBehaviour& TotalDialog::total() {
    // This cast is valid because the constructor always gives the base a TotalDialogBehaviour.
    return static_cast<points::TotalDialogBehaviour&>(behaviour());
}

void TotalDialog::showOwnFields() {
    // The behaviour's format value is used as an index into the list, which is filled in
    // kTotalizerFormats order.
    format_->setCurrentIndex(total().format);
}

void TotalDialog::readOwnFields() {
    total().format = format_->currentIndex();
}

IntervalPointDialog::IntervalPointDialog(RecordRef point, const ConfigImage& image,
                                         Prompter& prompter, std::size_t pointIndex,
                                         QWidget* parent)
    : AlarmDialog(std::make_unique<points::IntervalPointDialogBehaviour>(point, image, prompter,
                                                                         pointIndex),
                  parent) {
    setObjectName("IntervalPointDialog");
    finish();
}

}  // namespace vyl::qt
