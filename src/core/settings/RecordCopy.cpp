#include "settings/RecordCopy.h"

#include <algorithm>
#include <string>

namespace vyl {

EditorOutcome AcceptRecordCopy(std::span<const std::uint8_t> copy, std::span<std::uint8_t> stored,
                               bool& dataChanged, const RecordChecks& checks) {
    if (auto failed = checks()) {
        return *failed;
    }
    if (!std::equal(copy.begin(), copy.end(), stored.begin(), stored.end())) {
        std::copy(copy.begin(), copy.end(), stored.begin());
        dataChanged = true;
    }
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
