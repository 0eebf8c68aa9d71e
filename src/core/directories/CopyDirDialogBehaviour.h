// The copy dialog without a dialog: a "From" and a "To" directory, Copy and Exit.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "database/DataFiles.h"
#include "shell/EditorOutcome.h"

namespace vyl {

class CopyDirDialogBehaviour {
  public:
    // The name of the step each copy makes.
    static constexpr std::string_view kStepName = "Copy Directory";

    CopyDirDialogBehaviour(Workspace& ws, Prompter& prompter) : ws_(ws), prompter_(prompter) {}

    // Selecting a directory in one group unselects and disables it in the other.
    void SelectFrom(std::size_t directory);
    void SelectTo(std::size_t directory);
    std::optional<std::size_t> From() const { return from_; }
    std::optional<std::size_t> To() const { return to_; }
    bool FromEnabled(std::size_t directory) const { return to_ != directory; }
    bool ToEnabled(std::size_t directory) const { return from_ != directory; }

    // Copy is offered only once a source and a different target are chosen.
    bool CopyEnabled() const { return from_ && to_ && *from_ != *to_; }
    // Copies after the user agrees; true when it copied. The dialog
    // stays open either way.
    bool Copy();
    EditorOutcome Exit() { return EditorOutcome::Close(); }

  private:
    Workspace& ws_;
    Prompter& prompter_;
    std::optional<std::size_t> from_;
    std::optional<std::size_t> to_;
};

}  // namespace vyl
