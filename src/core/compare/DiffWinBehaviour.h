// The window that lists differences: after a Verify that found some, and for
// File > "Compare With...". Plain lines, and the same lines for the clipboard.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/Compare.h"
#include "database/DataFiles.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"

namespace vyl::compare {

using vyl::ReadStoredDataFile;

class DiffWinBehaviour {
  public:
    static constexpr std::string_view kCompareCaption = "COMPARE";
    static constexpr std::string_view kVerifyCaption = "VERIFY";
    static constexpr std::string_view kNoDifferences = "There are no differences.";
    static constexpr std::string_view kVerifyHeading =
        "From this database (as written) to what the VYL holds:";

    DiffWinBehaviour(std::string caption, std::string heading, std::vector<Difference> diffs);

    const std::string& caption() const { return caption_; }
    const std::string& heading() const { return heading_; }
    const std::vector<Difference>& differences() const { return diffs_; }
    // One line per difference, or the single line saying there are none.
    std::vector<std::string> Lines() const;
    // The heading and the lines, one per line, for Copy to clipboard.
    std::string ClipboardText() const;

  private:
    std::string caption_;
    std::string heading_;
    std::vector<Difference> diffs_;
};

// After a Verify.
DiffWinBehaviour VerifyWindow(const std::vector<Difference>& diffs);

// File > "Compare With...": asks for a data file and compares the database being edited with
// it. Nothing when the choice was cancelled or the file refused (its message has been shown).
std::optional<DiffWinBehaviour> CompareWithFile(const Workspace& ws, Prompter& prompter,
                                                FileChooser& chooser, FileStore& files);

}  // namespace vyl::compare
