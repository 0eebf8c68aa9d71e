// Where the operations show what they are doing: the progress dialogs ("Activity:",
// "Status:", gauge, the announced total) and the Program dialog's own status line.
#pragma once

#include <string>

namespace vyl::comms {

enum class ProgressDialog {
    Data,     // "DATA TRANSFER PROGRESS" (ComDialog)
    Voice,    // "VOICE TRANSFER PROGRESS" (VoiceComDialog)
    Utility,  // "VOICE OPERATIONS" (VoiceUtilityDialog)
};

class Progress {
  public:
    virtual ~Progress() = default;
    virtual void openDialog(ProgressDialog kind) = 0;
    virtual void closeDialog() = 0;
    virtual void setActivity(const std::string& text) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // 0 to 100.
    virtual void setGauge(int percent) = 0;
    // The voice read's third line, "Total packets expected: ...".
    virtual void setTotal(const std::string& text) = 0;
    virtual void setProgramStatus(const std::string& text) = 0;
};

// Shows nothing: for callers that only want the outcome.
class NullProgress : public Progress {
  public:
    void openDialog(ProgressDialog) override {}
    void closeDialog() override {}
    void setActivity(const std::string&) override {}
    void setStatus(const std::string&) override {}
    void setGauge(int) override {}
    void setTotal(const std::string&) override {}
    void setProgramStatus(const std::string&) override {}
};

}  // namespace vyl::comms
