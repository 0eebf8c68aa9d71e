// What vylctl's unit commands show and ask on the terminal: the progress dialogs' lines as
// they change, and the operations' questions.
#pragma once

#include <atomic>
#include <iosfwd>
#include <string>

#include "comms/Progress.h"
#include "platform/Prompter.h"

namespace vyl::cli {

// Activity and status lines as they change; the percentages only as a progress line on a
// terminal, where it is redrawn in place.
class LineProgress : public comms::Progress {
  public:
    LineProgress(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

    void openDialog(comms::ProgressDialog) override {}
    void closeDialog() override { endGauge(); }
    void setActivity(const std::string& t) override { line("Activity: ", t, activity_); }
    void setStatus(const std::string& t) override;
    void setGauge(int) override {}
    void setTotal(const std::string& t) override { line("", t, total_); }
    void setProgramStatus(const std::string& t) override { program_ = t; }

    const std::string& program() const { return program_; }
    const std::string& lastStatus() const { return status_; }

  private:
    void endGauge();
    void line(const char* label, const std::string& t, std::string& last);

    std::ostream& out_;
    bool terminal_;
    bool gauge_ = false;
    std::string activity_, status_, total_, program_;
};

// The operations' questions on the command line. Messages go to `err`. A question is
// answered Yes by --yes; otherwise it is asked on the terminal at `inputFd` (y or yes goes
// ahead, anything else, an empty line included, is No); with no terminal to ask on, nothing
// can answer it and it is refused (No), saying how to answer it.
class ConsolePrompter : public Prompter {
  public:
    ConsolePrompter(std::ostream& err, bool assumeYes, int inputFd,
                    const std::atomic<bool>* interrupted = nullptr)
        : err_(err), assumeYes_(assumeYes), inputFd_(inputFd), interrupted_(interrupted) {}

    Answer show(const Message& m) override;
    DiscardAnswer confirmDiscard(const std::string&) override { return DiscardAnswer::Keep; }

    // The last text printed, so that the closing line does not repeat it.
    std::string last;

  private:
    Answer ask(const std::string& question);

    std::ostream& err_;
    bool assumeYes_;
    int inputFd_;
    const std::atomic<bool>* interrupted_;
};

}  // namespace vyl::cli
