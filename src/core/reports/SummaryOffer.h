// The offer Write to VYL makes before it programs the unit: look at the warnings first.
#pragma once

#include <functional>
#include <string_view>

#include "platform/Prompter.h"
#include "reports/SummaryWinBehaviour.h"

namespace vyl::reports {

inline constexpr std::string_view kCheckSummaryQuestion =
    "Do you want to check the Summary for warnings before programming?";
inline constexpr std::string_view kContinueQuestion = "Do you want to continue with programming?";

// The question promises the warnings, so the window opens on them.
inline constexpr SummaryMode kOfferedReport = SummaryMode::Warnings;

// Asks whether to look at the summary; on Yes runs showSummary with the report to show (it
// returns when the user has closed the window) and asks whether to go on. Returns whether
// programming goes ahead.
bool OfferSummaryBeforeWrite(Prompter& prompter,
                             const std::function<void(SummaryMode)>& showSummary);

}  // namespace vyl::reports
