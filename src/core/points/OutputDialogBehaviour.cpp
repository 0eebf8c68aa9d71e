/*
 * Builds the output dialog's ON and OFF code texts once, from the general settings' control code
 * and the point's source port; OK writes only the shared fields before accepting.
 * OutputPointDialogBehaviour only adds the caption.
 */
#include "points/OutputDialogBehaviour.h"

#include "points/PointDefaults.h"
#include "points/PointTexts.h"

namespace vyl::points {

OutputDialogBehaviour::OutputDialogBehaviour(RecordRef point, const ConfigImage& image,
                                             Prompter& prompter, std::size_t pointIndex)
    : PointDialogBehaviour(point, image, prompter, pointIndex) {
    const auto keys = ControlCodeKeys(image);
    // Without a valid control code no code is built: the ON text holds the notice and the OFF text
    // stays empty.
    if (!keys) {
        onCode_ = kControlCodeInvalid;
        return;
    }
    const std::string code = *keys + ThreeDigitNumber(pointIndex + 1);
    onCode_ = "ON Code: " + code + "1";
    const auto rec = privateCopy();
    const auto port = SourcePort(image, rec.get(point::slot), rec.get(point::port));
    // A missing source port gives -1, so such a point shows no OFF code; only the low nibble of
    // the mode counts.
    const int mode = port ? port->get(vyl::port::portMode) & 0x0F : -1;
    if (mode == 0 || mode == 1) {
        offCode_ = "OFF Code: " + code + "0";
    }
}

EditorOutcome OutputDialogBehaviour::Ok() {
    // The name is checked before anything is written, so a refusal leaves the copy unchanged.
    if (auto refused = checkName()) {
        return *refused;
    }
    writeEnabled();
    writeName();
    writeGroup();
    return accept();
}

OutputPointDialogBehaviour::OutputPointDialogBehaviour(RecordRef point, const ConfigImage& image,
                                                       Prompter& prompter, std::size_t pointIndex)
    : OutputDialogBehaviour(point, image, prompter, pointIndex) {
    setCaption(OutputPointDialogCaption(image, privateCopy(), pointIndex));
}

}  // namespace vyl::points
