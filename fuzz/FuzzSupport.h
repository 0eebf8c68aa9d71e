// What the fuzz targets share: a check that aborts (so libFuzzer keeps the input) and a
// prompter that refuses every question.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Prompter.h"

namespace vyl::fuzz {

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Answers every question with No and keeps the texts it was shown.
class RefusingPrompter : public Prompter {
  public:
    std::vector<std::string> texts;
    Answer show(const Message& m) override {
        texts.push_back(m.text);
        return m.buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
    DiscardAnswer confirmDiscard(const std::string&) override { return DiscardAnswer::Keep; }
};

}  // namespace vyl::fuzz
