#include "settings/RecordCopy.h"

#include <algorithm>
#include <string>

namespace vyl {

EditorOutcome AcceptRecordCopy(std::span<const std::uint8_t> copy, std::span<std::uint8_t> stored,
                               Workspace& ws, std::string_view step, const RecordChecks& checks) {
    if (auto failed = checks()) {
        return *failed;
    }
    std::copy(copy.begin(), copy.end(), stored.begin());
    ws.Commit(step);
    return EditorOutcome::Close();
}

EditorOutcome CancelRecordCopy(std::span<const std::uint8_t> copy,
                               std::span<const std::uint8_t> stored, Prompter& prompter,
                               std::string_view subject, const RecordChecks& checks) {
    if (!std::equal(copy.begin(), copy.end(), stored.begin(), stored.end())) {
        return prompter.confirmDiscard(std::string(subject)) == DiscardAnswer::Discard
                   ? EditorOutcome::Close()
                   : EditorOutcome::StayOpen();
    }
    if (auto failed = checks()) {
        return *failed;
    }
    return EditorOutcome::Close();
}

}  // namespace vyl
