// The two default databases: the New Database content and the start-up default.
#pragma once

#include "database/ConfigImage.h"

namespace vyl {

// Fills the whole image with the New Database content.
void ClearImage(ConfigImage& image);

// The New Database command's helper: its construction fills the image, and that is all it
// does. It leaves the changed flag, the file name and the title alone.
class CreateData {
  public:
    explicit CreateData(ConfigImage& image) { ClearImage(image); }
};

// The all-zero image put through NormaliseImage, written when no data file exists at start-up.
ConfigImage StartupDefaultImage();

}  // namespace vyl
