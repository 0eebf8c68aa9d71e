// Verify: the Program dialog's read, kept in memory and compared with what Write sends.
#include "comms/PgmDialogBehaviour.h"

namespace vyl::comms {

PgmDialogBehaviour::VerifyOutcome PgmDialogBehaviour::VerifyDatabase() {
    logged(&PgmDialogBehaviour::verifyDatabase);
    return verifyOutcome_;
}

bool PgmDialogBehaviour::verifyDatabase() {
    beginOperation();
    differences_.clear();
    // Reset before the operation, so a verify whose read never completes reports ReadFailed and
    // keeps no differences from an earlier verify.
    verifyOutcome_ = VerifyOutcome::ReadFailed;
    DatabaseVerify r = ops_.VerifyDatabase(ws_.image);
    ended(r);
    differences_ = std::move(r.differences);
    // Only Equal and Differ change the outcome; ReadFailed leaves the value set before the
    // operation.
    switch (r.verdict) {
        case DatabaseVerify::Verdict::Equal:
            verifyOutcome_ = VerifyOutcome::Equal;
            break;
        case DatabaseVerify::Verdict::Differ:
            verifyOutcome_ = VerifyOutcome::Differ;
            break;
        case DatabaseVerify::Verdict::ReadFailed:
            break;
    }
    // The return value is the operation's own end, not the verdict, which callers read through
    // verifyOutcome_.
    return r.ok();
}

void PgmDialogBehaviour::SetVerifyAfterWrite(bool on) {
    // The choice is written to the settings file at once, not only kept in the workspace.
    ws_.settings.setVerifyAfterWrite(on);
    DataFiles(ws_, p_.prompter, p_.chooser, p_.files).WriteSettings();
}

}  // namespace vyl::comms
