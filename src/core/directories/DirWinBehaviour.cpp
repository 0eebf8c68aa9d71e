/*
 * Tracks which of the six directory windows are open, switching the other editors' command flags
 * off while any is open, and edits one directory in decoded form. The window decodes the stored
 * record once when it opens and edits that copy through the modal line editor. On Exit and Save it
 * writes the copy back encoded, but only when it differs from what is stored; Cancel asks first in
 * the same case. Closing is counted once, whether by either button or by the destructor.
 */
#include "directories/DirWinBehaviour.h"

#include <algorithm>

namespace vyl {

void OpenDirectories::opened(std::size_t directory) {
    // A repeated open is ignored, so count_ matches the number of true entries; open_.at throws
    // for an index of six or more.
    if (open_.at(directory)) {
        return;
    }
    open_[directory] = true;
    ++count_;
    flags_.directory[directory] = false;
    flags_.hardware = flags_.copyDirectory = flags_.points = flags_.program = flags_.file =
        flags_.undo = false;
}

void OpenDirectories::closed(std::size_t directory) {
    if (!open_.at(directory)) {
        return;
    }
    open_[directory] = false;
    --count_;
    flags_.directory[directory] = true;
    // The shared flags come back only when the last window closes. Until then, closing re-enables
    // just that directory's own command.
    if (count_ == 0) {
        flags_.directory.fill(true);
        flags_.hardware = flags_.copyDirectory = flags_.points = flags_.program = flags_.file =
            flags_.undo = true;
    }
}

DirWinBehaviour::DirWinBehaviour(Workspace& ws, Prompter& prompter, LineEditor& editor,
                                 OpenDirectories& windows, std::size_t directory)
    : ws_(ws), prompter_(prompter), editor_(editor), windows_(windows), index_(directory) {
    auto stored = ws_.image.directory(index_).get(directory::text);
    // record_ keeps the stored bytes; ExitAndSave hands them to EncodeDirectory together with the
    // edited lines.
    std::copy(stored.begin(), stored.end(), record_.begin());
    dir_ = DecodeDirectory(record_);
    windows_.opened(index_);
}

DirWinBehaviour::~DirWinBehaviour() {
    close();
}

std::string DirWinBehaviour::Caption() const {
    return std::string("DIRECTORY ") + DirectoryLetter(index_);
}

std::string DirWinBehaviour::Heading() const {
    return ListingHeading(beforeInsert_ ? *beforeInsert_ : dir_);
}

std::vector<ListingRow> DirWinBehaviour::Rows() const {
    if (!beforeInsert_) {
        return ListingRows(dir_);
    }
    // The lines as they were, one of them moved down past the cleared slot, and the end line.
    const std::size_t shown = std::min(beforeInsert_->lineCount() + 2, kDirectoryLines);
    // Example: with six lines before the insert, eight rows show: the cleared slot, the six lines
    // (one moved down) and the empty end line. The count is capped at 20.
    std::vector<ListingRow> rows;
    for (std::size_t l = 0; l < shown; ++l) {
        rows.push_back(ListingRowOf(dir_, l));
    }
    return rows;
}

std::size_t DirWinBehaviour::EndLine() const {
    // Example: with 5 lines the end line is 5; with all 20 it is 19.
    return std::min(dir_.lineCount(), kDirectoryLines - 1);
}

void DirWinBehaviour::SelectLine(std::size_t line) {
    current_ = std::min(line, EndLine());
}

bool DirWinBehaviour::EditLine() {
    const std::size_t line = current_;
    // When EditBlockedByAutoAck answers true, the editor never opens and the line stays as it is.
    if (EditBlockedByAutoAck(dir_, line, prompter_)) {
        return false;
    }
    const LineEditBuffer edited = editor_.edit(index_, line, BufferFromLine(dir_.lines[line]));
    // A cancelled or emptied edit changes nothing here; a line is removed only through Delete
    // Line.
    if (!edited.confirmed || edited.empty()) {
        return false;
    }

    DirectoryLine taken;
    // Both steps always run, and either one can report a cut; putting CutLineToWidth first in the
    // `||` keeps short-circuiting from skipping it.
    bool cut = !LineFromBuffer(edited, taken);
    cut = CutLineToWidth(taken) || cut;
    if (cut) {
        prompter_.show(errorBox(std::string(kLineTooWide)));
    }
    // A cut line is checked too: the directory must always fit its record.
    const DirectoryLine before = dir_.lines[line];
    dir_.lines[line] = taken;
    // On a capacity failure the old line comes back. A cut line that fits stays in place but
    // counts as not taken, and ApplyAutoAck is skipped for it.
    if (CheckDirectoryCapacity(dir_, prompter_)) {
        dir_.lines[line] = before;
        return false;
    }
    if (cut) {
        return false;
    }
    ApplyAutoAck(dir_, line);
    return true;
}

bool DirWinBehaviour::InsertLine() {
    const std::size_t last = kDirectoryLines - 1;
    // There is no room to insert when the last slot holds a line, since the shift would push it
    // out. Inserting at the last slot is refused too.
    if (!dir_.lines[last].empty() || current_ == last) {
        return false;
    }
    // An empty current slot needs no shift, so inserting there is a plain edit.
    if (dir_.lines[current_].empty()) {
        return EditLine();
    }
    // This snapshot drives Heading and Rows while the editor is open, and it is dropped before the
    // result is checked.
    beforeInsert_ = dir_;
    for (std::size_t l = last; l > current_; --l) {
        dir_.lines[l] = dir_.lines[l - 1];
    }
    dir_.lines[current_].clear();
    const bool taken = EditLine();
    beforeInsert_.reset();
    if (taken) {
        return true;
    }
    // When EditLine returns false, the shift is undone by moving the lines back up.
    for (std::size_t l = current_; l < last; ++l) {
        dir_.lines[l] = dir_.lines[l + 1];
    }
    dir_.lines[last].clear();
    return false;
}

void DirWinBehaviour::DeleteLine() {
    // Deleting an empty slot does nothing; otherwise the later lines close the gap and the last
    // slot is cleared.
    if (dir_.lines[current_].empty()) {
        return;
    }
    const std::size_t last = kDirectoryLines - 1;
    for (std::size_t l = current_; l < last; ++l) {
        dir_.lines[l] = dir_.lines[l + 1];
    }
    dir_.lines[last].clear();
}

void DirWinBehaviour::HandleKey(DirKey key) {
    switch (key) {
        case DirKey::Enter:
            EditLine();
            break;
        case DirKey::Insert:
            InsertLine();
            break;
        case DirKey::Delete:
            DeleteLine();
            break;
        case DirKey::Up:
        case DirKey::PadMinus:
            if (current_ > 0) {
                --current_;
            }
            break;
        case DirKey::Down:
        case DirKey::PadPlus:
            if (current_ < EndLine()) {
                ++current_;
            }
            break;
    }
}

DecodedDirectory DirWinBehaviour::storedDecoded() const {
    auto stored = ws_.image.directory(index_).get(directory::text);
    DirectoryRecord r;
    std::copy(stored.begin(), stored.end(), r.begin());
    return DecodeDirectory(r);
}

// Both closings compare the decoded lines, not the encoded bytes: a record that is all zero,
// or holds bytes the model drops, encodes differently without any line having changed.
EditorOutcome DirWinBehaviour::ExitAndSave() {
    // When the decoded lines match, nothing is written or committed.
    if (dir_ != storedDecoded()) {
        record_ = EncodeDirectory(dir_, record_);
        auto stored = ws_.image.directory(index_).get(directory::text);
        std::copy(record_.begin(), record_.end(), stored.begin());
        ws_.Commit(std::string("Directory ") + DirectoryLetter(index_));
    }
    close();
    return EditorOutcome::Close();
}

EditorOutcome DirWinBehaviour::Cancel() {
    if (dir_ != storedDecoded()) {
        if (prompter_.confirmDiscard("this Directory") == DiscardAnswer::Keep) {
            return EditorOutcome::StayOpen();
        }
    }
    close();
    return EditorOutcome::Close();
}

// closed_ makes this run once, so the destructor after Exit and Save or Cancel does not count a
// second close.
void DirWinBehaviour::close() {
    if (!closed_) {
        closed_ = true;
        windows_.closed(index_);
    }
}

}  // namespace vyl
