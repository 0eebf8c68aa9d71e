/*
 * Holds a From and a To directory index that are never equal, and on Copy, after a Yes to a
 * warning, overwrites the target's stored text with the source's and commits that as one step
 * named kStepName.
 */
#include "directories/CopyDirDialogBehaviour.h"

#include <algorithm>

#include "directories/Directory.h"
#include "directories/DirectoryRules.h"

namespace vyl {

void CopyDirDialogBehaviour::SelectFrom(std::size_t directory) {
    if (directory >= kDirectoryCount) {
        return;
    }
    from_ = directory;
    // Picking the current target as the source clears the target, so CopyEnabled stays false until
    // a new target is chosen.
    if (to_ == directory) {
        to_.reset();
    }
}

void CopyDirDialogBehaviour::SelectTo(std::size_t directory) {
    if (directory >= kDirectoryCount) {
        return;
    }
    to_ = directory;
    if (from_ == directory) {
        from_.reset();
    }
}

bool CopyDirDialogBehaviour::Copy() {
    if (!CopyEnabled()) {
        return false;
    }
    const std::string question = std::string("The contents of Directory ") + DirectoryLetter(*to_) +
                                 " will be replaced with Directory " + DirectoryLetter(*from_) +
                                 " - Proceed?";
    // Any answer but Yes leaves both directories untouched and returns false.
    if (prompter_.show(erasingQuestion(warningBox(question))) != Answer::Yes) {
        return false;
    }
    auto source = ws_.image.directory(*from_).get(directory::text);
    auto target = ws_.image.directory(*to_).get(directory::text);
    // The source's stored bytes go over the target's in place, without being decoded.
    std::copy(source.begin(), source.end(), target.begin());
    ws_.Commit(kStepName);
    return true;
}

}  // namespace vyl
