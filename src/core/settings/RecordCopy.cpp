/*
 * Provides the accept and cancel steps shared by editors that work on a private copy of one
 * record. These helpers also predict a record after reload by running it through NormaliseImage in
 * a scratch image, and build the question that lists resulting changes.
 */
#include "settings/RecordCopy.h"

#include <algorithm>
#include <string>

namespace vyl {

EditorOutcome AcceptRecordCopy(std::span<const std::uint8_t> copy, std::span<std::uint8_t> stored,
                               Workspace& ws, std::string_view step, const RecordChecks& checks) {
    if (auto failed = checks()) {
        return *failed;
    }
    // Writes copy.size() bytes into stored, so stored must be at least as long as the copy.
    std::copy(copy.begin(), copy.end(), stored.begin());
    ws.Commit(step);
    return EditorOutcome::Close();
}

EditorOutcome CancelRecordCopy(std::span<const std::uint8_t> copy,
                               std::span<const std::uint8_t> stored, Prompter& prompter,
                               std::string_view subject, const RecordChecks& checks) {
    // Any differing byte or a length difference counts as edits, and the answer decides between
    // closing and staying open.
    if (!std::equal(copy.begin(), copy.end(), stored.begin(), stored.end())) {
        return prompter.confirmDiscard(std::string(subject)) == DiscardAnswer::Discard
                   ? EditorOutcome::Close()
                   : EditorOutcome::StayOpen();
    }
    // An unedited record whose fields fail a check keeps the editor open, just as OK would.
    if (auto failed = checks()) {
        return *failed;
    }
    return EditorOutcome::Close();
}

namespace {

std::vector<std::uint8_t> asLoaded(BlockId block, std::span<const std::uint8_t> record) {
    // The record goes in at index 0 of a fresh image. copy_n takes the shorter length, so the
    // bytes past a short record keep their fresh values.
    ConfigImage scratch;
    auto bytes = scratch.record(block, 0).bytes();
    std::copy_n(record.begin(), std::min(record.size(), bytes.size()), bytes.begin());
    NormaliseImage(scratch);
    const auto loaded = scratch.record(block, 0).bytes();
    return {loaded.begin(), loaded.end()};
}

}  // namespace

std::vector<std::uint8_t> GroupAsLoaded(std::span<const std::uint8_t> record) {
    return asLoaded(BlockId::Group, record);
}

std::vector<std::uint8_t> GeneralAsLoaded(std::span<const std::uint8_t> record) {
    return asLoaded(BlockId::General, record);
}

Message LoadChangesQuestion(const std::vector<std::string>& changes) {
    std::string text = "When the database is loaded again, ";
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Changes are joined with ", " and no separator comes before the first.
        text += (i > 0 ? ", " : "") + changes[i];
    }
    return {"Warning", text + " - Continue?", Icon::Exclamation, Buttons::YesNo};
}

}  // namespace vyl
