// Verify: the Program dialog's read, kept in memory and compared with what Write sends.
#include "comms/PgmDialogBehaviour.h"

namespace vyl::comms {

PgmDialogBehaviour::VerifyOutcome PgmDialogBehaviour::VerifyDatabase() {
    differences_.clear();
    ConfigImage unit;
    if (!ReadDatabase(unit)) {
        return VerifyOutcome::ReadFailed;
    }
    // Write changes the digital points of the image it sends; compare with that image.
    ConfigImage sent = ws_.image;
    std::vector<std::uint8_t> buffer(ConfigImage::kSize);
    BuildWireImage(sent, buffer);
    differences_ = compare::Compare(sent, unit);
    if (differences_.empty()) {
        setProgramStatus(kVerified);
        return VerifyOutcome::Equal;
    }
    setProgramStatus(std::string(kVerifyFailed) + std::to_string(differences_.size()) +
                     std::string(kDifferences));
    return VerifyOutcome::Differ;
}

void PgmDialogBehaviour::SetVerifyAfterWrite(bool on) {
    ws_.settings.setVerifyAfterWrite(on);
    DataFiles(ws_, p_.prompter, p_.chooser, p_.files).WriteSettings();
}

}  // namespace vyl::comms
