/*
 * LineProgress turns the progress callbacks into lines: activity, status and total are each
 * printed only when they change, while percentage statuses are redrawn in place on a terminal and
 * dropped elsewhere; any other line first ends that gauge line. ConsolePrompter answers the
 * operations' messages: Yes/No questions go through ask, Yes/No/Cancel ones are printed and
 * answered Cancel, plain messages are printed and answered Ok, and each text shown is kept in
 * last.
 */
#include "cli/UnitConsole.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <ostream>

#include "cli/Arguments.h"
#include "shell/ShowableText.h"

namespace vyl::cli {

namespace {

// Longer answers are read to their end but only this much is kept.
constexpr std::size_t kMaxAnswer = 64;
// How often a wait for the answer looks at the interrupt flag.
constexpr int kPollMs = 100;

}  // namespace

void LineProgress::setStatus(const std::string& t) {
    // "45% complete." (13 characters) is a gauge text; it is not stored in status_, so lastStatus
    // keeps the last other status.
    if (t.size() > 10 && t.ends_with("% complete.")) {
        if (terminal_) {
            out_ << "\r" << t << "   " << std::flush;
            gauge_ = true;
        }
        return;
    }
    line("Status: ", t, status_);
}

void LineProgress::endGauge() {
    if (gauge_) {
        out_ << "\n";
        gauge_ = false;
    }
}

void LineProgress::line(const char* label, const std::string& t, std::string& last) {
    // A repeat is not printed. An empty text prints nothing but is remembered, so "A", "", "A"
    // prints A twice.
    if (t == last) {
        return;
    }
    last = t;
    if (t.empty()) {
        return;
    }
    // Ends a redrawn percentage line first so the label starts on a line of its own.
    endGauge();
    out_ << label << ShowableText(t) << "\n" << std::flush;
}

Answer ConsolePrompter::show(const Message& m) {
    switch (m.buttons) {
        case Buttons::YesNo:
            return ask(Trimmed(m.text));
        // Never asked: the question is printed and answered Cancel.
        case Buttons::YesNoCancel:
            last = Trimmed(m.text);
            err_ << "vylctl: " << ShowableText(last) << "\n";
            return Answer::Cancel;
        case Buttons::Ok:
            break;
    }
    last = Trimmed(m.text);
    err_ << "vylctl: " << ShowableText(last) << "\n";
    return Answer::Ok;
}

Answer ConsolePrompter::ask(const std::string& question) {
    if (assumeYes_) {
        return Answer::Yes;
    }
    if (inputFd_ < 0 || ::isatty(inputFd_) == 0) {
        last = question + " No terminal to answer on: give --yes to go ahead.";
        err_ << "vylctl: " << ShowableText(last) << "\n";
        return Answer::No;
    }
    last = question;
    err_ << "vylctl: " << ShowableText(question) << " [y/N] " << std::flush;
    std::string answer;
    for (;;) {
        // Seen within one poll slice (100 ms) of the flag being set; the pending question is
        // answered No.
        if (interrupted_ != nullptr && interrupted_->load()) {
            err_ << "\n";
            return Answer::No;
        }
        pollfd p{inputFd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, kPollMs);
        // Both a timeout (0) and an interrupted poll (-1) go round again to look at the flag.
        if (ready <= 0) {
            continue;  // time to look at the flag again, or a signal
        }
        char c = 0;
        const ssize_t n = ::read(inputFd_, &c, 1);
        if (n <= 0) {
            err_ << "\n";
            return Answer::No;  // the terminal went away before the line was ended
        }
        if (c == '\n') {
            break;
        }
        // Characters past 64 are read and dropped, so the rest of a long line does not reach the
        // next question.
        if (answer.size() < kMaxAnswer) {
            answer += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // Trailing CR and spaces are trimmed: "Yes \r" becomes "yes" and is Yes, but a leading space,
    // as in " y", makes it No.
    while (!answer.empty() && (answer.back() == '\r' || answer.back() == ' ')) {
        answer.pop_back();
    }
    return answer == "y" || answer == "yes" ? Answer::Yes : Answer::No;
}

}  // namespace vyl::cli
