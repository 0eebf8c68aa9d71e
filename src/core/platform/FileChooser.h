// How the core asks the user for a file name to open or to save.
#pragma once

#include <optional>
#include <string>

namespace vyl {

struct FileRequest {
    // Folder: an existing folder, chosen by name; the filter and extension do not apply.
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    // Filter in the form "Description (*.ext)|*.ext|".
    std::string filter;
    std::string defaultExtension;
    // The name the chooser starts from.
    std::string initialName;
    bool promptOverwrite = false;
};

class FileChooser {
  public:
    virtual ~FileChooser() = default;
    // The chosen name (a full path), or nothing when the user cancelled.
    virtual std::optional<std::string> choose(const FileRequest& request) = 0;
};

}  // namespace vyl
