// OK and Cancel of an editor that works on a private copy of one record of the image.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database/ConfigImage.h"

#include "database/DataFiles.h"
#include "platform/Prompter.h"
#include "shell/EditorOutcome.h"

namespace vyl {

// The editor's checks in order: the outcome of the first that fails, or nothing.
using RecordChecks = std::function<std::optional<EditorOutcome>()>;

// Runs the checks, then writes the copy back over stored (a record of ws.image) as the step
// named step; there is a step only when a byte differs.
EditorOutcome AcceptRecordCopy(std::span<const std::uint8_t> copy, std::span<std::uint8_t> stored,
                               Workspace& ws, std::string_view step, const RecordChecks& checks);

// With edits, asks before discarding them (subject names the editor in the question);
// without, runs the checks as OK would and closes, changing nothing.
EditorOutcome CancelRecordCopy(std::span<const std::uint8_t> copy,
                               std::span<const std::uint8_t> stored, Prompter& prompter,
                               std::string_view subject, const RecordChecks& checks);

// The group or general record as loading the database again would leave it (NormaliseImage):
// a value that loading replaces does not survive a save and reopen.
std::vector<std::uint8_t> GroupAsLoaded(std::span<const std::uint8_t> record);
std::vector<std::uint8_t> GeneralAsLoaded(std::span<const std::uint8_t> record);

// "When the database is loaded again, Long Timer 0 becomes 30 - Continue?", one change after
// another ("Long Timer 0 becomes 30"); Yes stores the values as they are.
Message LoadChangesQuestion(const std::vector<std::string>& changes);

}  // namespace vyl
