// The small alarm-dialog subclasses: their captions and the totalizer's format.
#include "points/DigitalDialogBehaviour.h"
#include "points/IntervalPointDialogBehaviour.h"
#include "points/TotalDialogBehaviour.h"

namespace vyl::points {

// Each of the three constructors hands the record to AlarmDialogBehaviour first and sets its
// caption only afterwards.
DigitalDialogBehaviour::DigitalDialogBehaviour(RecordRef point, const ConfigImage& image,
                                               Prompter& prompter, std::size_t pointIndex)
    : AlarmDialogBehaviour(point, image, prompter, pointIndex) {
    // The caption reads the record through privateCopy(), not point; the caption helper picks the
    // kind and the source from that record's type, slot and port bytes.
    setCaption(DigitalDialogCaption(image, privateCopy(), pointIndex));
}

TotalDialogBehaviour::TotalDialogBehaviour(RecordRef point, const ConfigImage& image,
                                           Prompter& prompter, std::size_t pointIndex)
    : AlarmDialogBehaviour(point, image, prompter, pointIndex) {
    setCaption(TotalDialogCaption(image, privateCopy(), pointIndex));
    const std::uint8_t code = privateCopy().get(point::decimalCode);
    // A stored decimalCode of 0-4 becomes the format index, so 2 selects "XXX.YY". Any code at or
    // past the five formats becomes -1.
    format = code < kTotalizerFormats.size() ? int{code} : -1;
}

void TotalDialogBehaviour::acceptLast(RecordRef copy) {
    // The format is written back only when it is a valid list index, so a -1 from the constructor
    // leaves the decimalCode of copy as it was.
    if (format >= 0 && format < static_cast<int>(kTotalizerFormats.size())) {
        copy.set(point::decimalCode, static_cast<std::uint8_t>(format));
    }
}

IntervalPointDialogBehaviour::IntervalPointDialogBehaviour(RecordRef point,
                                                           const ConfigImage& image,
                                                           Prompter& prompter,
                                                           std::size_t pointIndex)
    : AlarmDialogBehaviour(point, image, prompter, pointIndex) {
    setCaption(IntervalPointDialogCaption(image, privateCopy(), pointIndex));
}

}  // namespace vyl::points
