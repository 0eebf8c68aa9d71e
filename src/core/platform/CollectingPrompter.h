// A prompter for work that runs an editor's behaviour without a window (a spreadsheet row
// put through a point dialog): it keeps each message instead of showing it, and answers any
// question with No, so that nothing is erased or dropped on the user's behalf.
#pragma once

#include <string>
#include <vector>

#include "platform/Prompter.h"

namespace vyl {

class CollectingPrompter : public Prompter {
  public:
    Answer show(const Message& m) override {
        messages_.push_back(m);
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    DiscardAnswer confirmDiscard(const std::string& subject) override {
        messages_.push_back({"WARNING", discardLine(subject), Icon::Exclamation, Buttons::YesNo});
        return DiscardAnswer::Keep;
    }

    const std::vector<Message>& messages() const { return messages_; }
    // The text of the last message, or empty.
    std::string lastText() const {
        return messages_.empty() ? std::string() : messages_.back().text;
    }
    void clear() { messages_.clear(); }

  private:
    std::vector<Message> messages_;
};

}  // namespace vyl
