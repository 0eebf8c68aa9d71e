/*
 * Before programming, asks whether to review the summary. Any answer but Yes proceeds at once; Yes
 * opens the warnings report, then programming goes ahead only on a second Yes.
 */
#include "reports/SummaryOffer.h"

namespace vyl::reports {

namespace {
Message question(std::string_view text) {
    return {"Question", std::string(text), Icon::Question, Buttons::YesNo};
}
}  // namespace

bool OfferSummaryBeforeWrite(Prompter& prompter,
                             const std::function<void(SummaryMode)>& showSummary) {
    if (prompter.show(question(kCheckSummaryQuestion)) != Answer::Yes) {
        return true;
    }
    showSummary(kOfferedReport);
    return prompter.show(question(kContinueQuestion)) == Answer::Yes;
}

}  // namespace vyl::reports
