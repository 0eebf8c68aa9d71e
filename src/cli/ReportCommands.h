// vylctl's report commands: the warnings check and the summaries, as text or PDF.
#pragma once

namespace vyl::cli {

// Exit status of "check --strict" when the report holds at least one warning.
inline constexpr int kWarningsFound = 3;

class Call;

// check FILE [--strict]
int RunCheck(const Call& call);
// summary FILE [--report R] [--pdf OUT] [--mask-codes]
int RunSummary(const Call& call);

}  // namespace vyl::cli
