// Puts a workspace in the state "holds unsaved edits" or "as saved" without changing a byte
// of its image, for tests about what the program does in either state.
#pragma once

#include "database/DataFiles.h"

namespace vyl::test {

// The file as last saved is taken to differ from the image in one byte.
inline void MarkUnsaved(Workspace& ws) {
    ConfigImage saved = ws.image;
    saved.fileBytes()[0] ^= 0xff;
    ws.history.MarkSaved(saved);
}

}  // namespace vyl::test
