// The steps of the database being edited that can be undone and redone, and the image as the
// data file held it when it was last saved or opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"

namespace vyl {

class EditHistory {
  public:
    // How many steps are kept; a step beyond them drops the oldest.
    static constexpr std::size_t kMaxSteps = 100;

    EditHistory() = default;

    // A history with no steps that starts from image, which is also what the file holds.
    void Reset(const ConfigImage& image);

    // Makes the change from the last recorded image to image one step named label. Without a
    // changed byte there is no step and it returns false. A step drops whatever could be
    // redone.
    bool Record(const ConfigImage& image, std::string_view label);

    // Put the image as it was before the last step (Undo) or after the next undone one
    // (Redo) into image, every byte of it; false when there is none.
    bool Undo(ConfigImage& image);
    bool Redo(ConfigImage& image);

    bool CanUndo() const { return position_ > 0; }
    bool CanRedo() const { return position_ < steps_.size(); }
    // The names of the step Undo and Redo would take; empty when there is none.
    std::string_view UndoLabel() const;
    std::string_view RedoLabel() const;
    std::size_t UndoCount() const { return position_; }
    std::size_t RedoCount() const { return steps_.size() - position_; }

    // The image now is what the file holds (a save).
    void MarkSaved(const ConfigImage& image) { saved_ = image; }
    bool DiffersFromSaved(const ConfigImage& image) const { return !(image == saved_); }

    // Changes with every step, undo, redo and reset, so that views can tell they are stale.
    std::uint64_t Version() const { return version_; }

    // What the history holds in memory: the steps' stored bytes, their spans and names, and
    // the two images it keeps (the last recorded one and the saved one).
    std::size_t MemoryBytes() const;

  private:
    // A run of bytes of the image: the steps hold, for each run they changed, the bytes of
    // the other side (before the step while it can be undone, after it once undone).
    struct Span {
        std::uint16_t offset;
        std::uint16_t length;
    };
    struct Step {
        std::string label;
        std::vector<Span> spans;
        std::vector<std::uint8_t> bytes;
    };

    static Step Difference(const ConfigImage& from, const ConfigImage& to, std::string_view label);
    // Exchanges the step's bytes with those of the recorded image.
    void Exchange(Step& step);

    std::deque<Step> steps_;
    // Steps before it can be undone, steps from it on redone.
    std::size_t position_ = 0;
    ConfigImage current_;
    ConfigImage saved_;
    std::uint64_t version_ = 0;
};

}  // namespace vyl
