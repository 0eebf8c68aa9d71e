// Verify: the Program dialog's read, kept in memory and compared with what Write sends.
#include "comms/PgmDialogBehaviour.h"

namespace vyl::comms {

PgmDialogBehaviour::VerifyOutcome PgmDialogBehaviour::VerifyDatabase() {
    logged(op::Verify, &PgmDialogBehaviour::verifyDatabase);
    return verifyOutcome_;
}

bool PgmDialogBehaviour::verifyDatabase() {
    differences_.clear();
    verifyOutcome_ = VerifyOutcome::ReadFailed;
    if (!readDatabase(verifyImage_)) {
        return false;
    }
    // Write changes the digital points of the image it sends; compare with that image.
    ConfigImage sent = ws_.image;
    std::vector<std::uint8_t> buffer(ConfigImage::kSize);
    BuildWireImage(sent, buffer);
    differences_ = compare::Compare(sent, verifyImage_);
    if (differences_.empty()) {
        setProgramStatus(kVerified);
        verifyOutcome_ = VerifyOutcome::Equal;
    } else {
        setProgramStatus(std::string(kVerifyFailed) + std::to_string(differences_.size()) +
                         std::string(differences_.size() == 1 ? kDifference : kDifferences));
        verifyOutcome_ = VerifyOutcome::Differ;
    }
    return true;
}

void PgmDialogBehaviour::SetVerifyAfterWrite(bool on) {
    ws_.settings.setVerifyAfterWrite(on);
    DataFiles(ws_, p_.prompter, p_.chooser, p_.files).WriteSettings();
}

}  // namespace vyl::comms
