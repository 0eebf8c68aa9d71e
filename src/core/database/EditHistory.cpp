/*
 * Keeps the edits as steps that hold only the changed runs of bytes. Record diffs the new image
 * against current_, the last recorded image, and stores the bytes the runs held before. Undo and
 * Redo swap a step's bytes with current_, so each step holds whichever side is not showing, and
 * then copy current_ out. position_ divides the undoable steps from the redoable ones.
 */
#include "database/EditHistory.h"

#include <algorithm>
#include <limits>

namespace vyl {

// Span keeps its offset and length in 16 bits, so every offset in the image must fit.
static_assert(ConfigImage::kSize <= std::numeric_limits<std::uint16_t>::max(),
              "spans hold offsets and lengths in 16 bits");

namespace {

// Changed runs this close together are kept as one: a span of its own would cost as much as
// the unchanged bytes between them.
constexpr std::size_t kJoinGap = 4;

}  // namespace

void EditHistory::Reset(const ConfigImage& image) {
    steps_.clear();
    position_ = 0;
    current_ = image;
    saved_ = image;
    ++version_;
}

EditHistory::Step EditHistory::Difference(const ConfigImage& from, const ConfigImage& to,
                                          std::string_view label) {
    const auto& a = from.fileBytes();
    const auto& b = to.fileBytes();
    Step step;
    step.label = std::string(label);
    std::size_t total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        if (!step.spans.empty()) {
            Span& last = step.spans.back();
            const std::size_t end = std::size_t{last.offset} + last.length;
            // A gap of up to kJoinGap bytes extends the last span. For example, changes at 10 and
            // 13 give end 11 and a gap of 2, so the span becomes offset 10, length 4, and total
            // grows by 3.
            if (i - end <= kJoinGap) {
                total += i + 1 - end;
                last.length = static_cast<std::uint16_t>(i + 1 - last.offset);
                continue;
            }
        }
        step.spans.push_back({static_cast<std::uint16_t>(i), 1});
        ++total;
    }
    step.spans.shrink_to_fit();
    step.bytes.reserve(total);
    // The bytes come from `from`, the image before the step, so the first Exchange (an Undo) puts
    // them back.
    for (const Span& s : step.spans) {
        step.bytes.insert(step.bytes.end(), a.begin() + s.offset, a.begin() + s.offset + s.length);
    }
    return step;
}

void EditHistory::Exchange(Step& step) {
    auto& image = current_.fileBytes();
    auto stored = step.bytes.begin();
    for (const Span& s : step.spans) {
        // Swapping, rather than copying, leaves the step holding the other side, so the same call
        // serves both Undo and Redo.
        std::swap_ranges(image.begin() + s.offset, image.begin() + s.offset + s.length, stored);
        stored += s.length;
    }
}

bool EditHistory::Record(const ConfigImage& image, std::string_view label) {
    if (image == current_) {
        return false;
    }
    // A new step discards every step that could still be redone.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(position_), steps_.end());
    steps_.push_back(Difference(current_, image, label));
    current_ = image;
    ++position_;
    // Dropping the oldest step shifts the indexes down, so position_ follows them.
    if (steps_.size() > kMaxSteps) {
        steps_.pop_front();
        --position_;
    }
    ++version_;
    return true;
}

bool EditHistory::Undo(ConfigImage& image) {
    if (!CanUndo()) {
        return false;
    }
    --position_;
    Exchange(steps_[position_]);
    image = current_;
    ++version_;
    return true;
}

bool EditHistory::Redo(ConfigImage& image) {
    if (!CanRedo()) {
        return false;
    }
    Exchange(steps_[position_]);
    ++position_;
    image = current_;
    ++version_;
    return true;
}

std::string_view EditHistory::UndoLabel() const {
    return CanUndo() ? std::string_view(steps_[position_ - 1].label) : std::string_view();
}

std::string_view EditHistory::RedoLabel() const {
    return CanRedo() ? std::string_view(steps_[position_].label) : std::string_view();
}

std::size_t EditHistory::MemoryBytes() const {
    std::size_t total = sizeof(*this);
    for (const Step& s : steps_) {
        total += sizeof(Step) + s.spans.capacity() * sizeof(Span) + s.bytes.capacity();
        // A name longer than the string's own buffer is held apart.
        if (s.label.capacity() > std::string().capacity()) {
            total += s.label.capacity() + 1;
        }
    }
    return total;
}

}  // namespace vyl
