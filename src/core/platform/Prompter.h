// How the core shows a message box or the shared discard confirmation and gets the answer.
#pragma once

#include <string>

namespace vyl {

enum class Icon { None, Stop, Exclamation, Question, Information };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    std::string title;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    // Shown without an owner window (the delayed start-up messages).
    bool ownerless = false;
    // A question whose Yes erases or discards: No is what a stray Enter answers.
    bool defaultNo = false;
    // More than the text can hold (every refused row of a file), shown on request.
    std::string details = {};

    friend bool operator==(const Message&, const Message&) = default;
};

// The answer of the "WARNING" dialog with which editors confirm discarding their edits.
enum class DiscardAnswer { Discard = 0, Keep = 1 };

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual Answer show(const Message& message) = 0;
    // "All changes made to " + subject + " will be lost." / "Proceed?" with "&Yes" and "&No".
    virtual DiscardAnswer confirmDiscard(const std::string& subject) = 0;
};

// The standard boxes of the program.
inline Message errorBox(std::string text) {
    return {"Error", std::move(text), Icon::Stop, Buttons::Ok};
}
inline Message fileErrorBox(std::string text) {
    return {"File Error", std::move(text), Icon::Exclamation, Buttons::Ok};
}
inline Message queryBox(std::string text) {
    return {"Query", std::move(text), Icon::Question, Buttons::YesNo};
}
// The same question with a Cancel that leaves everything as it was.
inline Message queryCancelBox(std::string text) {
    return {"Query", std::move(text), Icon::Question, Buttons::YesNoCancel};
}
// A question whose Yes erases or discards.
inline Message erasingQuestion(Message m) {
    m.defaultNo = true;
    return m;
}

// The first line of the discard confirmation.
inline std::string discardLine(const std::string& subject) {
    return "All changes made to " + subject + " will be lost.";
}

}  // namespace vyl
