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

    // storedForms: how many places differ only in how the same settings are stored.
    DiffWinBehaviour(std::string caption, std::string heading, std::vector<Difference> diffs,
                     std::size_t storedForms = 0);

    const std::string& caption() const { return caption_; }
    // The heading with the count: "From a (being edited) to b: 23 differences".
    std::string heading() const;
    const std::vector<Difference>& differences() const { return diffs_; }
    std::size_t storedForms() const { return storedForms_; }
    // One line per difference, or the single line saying there are none; then, when there are
    // any, the count of stored-form differences.
    std::vector<std::string> Lines() const;
    // The heading and the lines, one per line, for Copy to clipboard.
    std::string ClipboardText() const;

  private:
    std::string caption_;
    std::string heading_;
    std::vector<Difference> diffs_;
    std::size_t storedForms_ = 0;
};

// "no differences", "1 difference", "23 differences".
std::string DifferenceCount(std::size_t n);

// After a Verify.
DiffWinBehaviour VerifyWindow(const std::vector<Difference>& diffs);

// File > "Compare With...": asks for a data file and compares the database being edited with
// it. Nothing when the choice was cancelled or the file refused (its message has been shown).
std::optional<DiffWinBehaviour> CompareWithFile(const Workspace& ws, Prompter& prompter,
                                                FileChooser& chooser, FileStore& files);

}  // namespace vyl::compare
