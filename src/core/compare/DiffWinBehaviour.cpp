#include "compare/DiffWinBehaviour.h"

#include <algorithm>

namespace vyl::compare {

DiffWinBehaviour::DiffWinBehaviour(std::string caption, std::string heading,
                                   std::vector<Difference> diffs)
    : caption_(std::move(caption)), heading_(std::move(heading)), diffs_(std::move(diffs)) {}

std::vector<std::string> DiffWinBehaviour::Lines() const {
    if (diffs_.empty()) {
        return {std::string(kNoDifferences)};
    }
    std::vector<std::string> lines;
    for (const auto& d : diffs_) {
        lines.push_back(Text(d));
    }
    return lines;
}

std::string DiffWinBehaviour::ClipboardText() const {
    std::string text = heading_ + "\n";
    for (const auto& line : Lines()) {
        text += line + "\n";
    }
    return text;
}

DiffWinBehaviour VerifyWindow(const std::vector<Difference>& diffs) {
    return {std::string(DiffWinBehaviour::kVerifyCaption),
            std::string(DiffWinBehaviour::kVerifyHeading), diffs};
}

std::optional<DiffWinBehaviour> CompareWithFile(const Workspace& ws, Prompter& prompter,
                                                FileChooser& chooser, FileStore& files) {
    const auto chosen = chooser.choose(DataFileRequest(FileRequest::Mode::Open, ""));
    if (!chosen) {
        return std::nullopt;
    }
    ConfigImage other;
    if (auto error = ReadStoredDataFile(files, *chosen, other); !error.empty()) {
        prompter.show(fileErrorBox(std::string(error)));
        return std::nullopt;
    }
    return DiffWinBehaviour(std::string(DiffWinBehaviour::kCompareCaption),
                            "From " + ws.fileName + " (being edited) to " + *chosen + ":",
                            Compare(ws.image, other));
}

}  // namespace vyl::compare
