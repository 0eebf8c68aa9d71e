#include "shell/BaseWindowBehaviour.h"

#include "database/CreateData.h"

namespace vyl {

BaseWindowBehaviour::BaseWindowBehaviour(Workspace& ws, Prompter& prompter, FileChooser& chooser,
                                         FileStore& files, const Clock& clock, std::int64_t startMs)
    : ws_(ws),
      prompter_(prompter),
      clock_(clock),
      files_(ws, prompter, chooser, files),
      dueMs_(startMs + kStartupMessageDelayMs) {}

void BaseWindowBehaviour::SetUp(const std::string& dataFile) {
    startup_ = files_.LoadAtStartup(dataFile);
}

bool BaseWindowBehaviour::PreProcess() {
    if (!pending_ || clock_.nowMs() <= dueMs_) {
        return false;
    }
    pending_ = false;
    DataFiles::ShowStartupMessages(startup_, prompter_);
    return startup_.settingsDefault || startup_.dataDefault || !startup_.openError.empty();
}

BaseWindowBehaviour::Route BaseWindowBehaviour::RouteCommand(int id) {
    if (contextHelp_) {
        contextHelp_ = false;
        return Route::HelpTopic;
    }
    return flags_.isEnabled(id) ? Route::Run : Route::Disabled;
}

bool BaseWindowBehaviour::NewDatabase() {
    if (prompter_.show(erasingQuestion(queryBox(std::string(kNewDatabaseQuery)))) != Answer::Yes) {
        return false;
    }
    CreateData create(ws_.image);
    ws_.restoring.reset();
    return true;
}

bool BaseWindowBehaviour::CanClose() {
    if (!ws_.dataChanged) {
        return true;
    }
    switch (prompter_.show(queryCancelBox(std::string(kCloseQuery)))) {
        case Answer::Yes:
            return files_.SaveDataFile();
        case Answer::Cancel:
            return false;
        default:
            return true;
    }
}

}  // namespace vyl
