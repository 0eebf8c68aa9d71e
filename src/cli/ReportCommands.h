// vylctl's report commands: the warnings check and the summaries, as text or PDF.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace vyl::cli {

// Exit status of "check --strict" when the report holds at least one warning.
inline constexpr int kWarningsFound = 3;

inline constexpr std::string_view kCheckUsage = "check FILE [--strict]";
inline constexpr std::string_view kSummaryUsage =
    "summary FILE [--report all|general|groups|points|directories|hardware|warnings] "
    "[--pdf OUT.pdf] [--mask-codes]";

int RunCheck(std::span<const std::string> args, std::ostream& out, std::ostream& err);
int RunSummary(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace vyl::cli
