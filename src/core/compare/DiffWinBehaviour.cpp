/*
 * Builds the difference window's text. The constructor stores a caption, a heading and the
 * differences, and heading, Lines and ClipboardText derive their text from these on each call.
 * VerifyWindow fills the window with no stored-form count, while CompareWithFile asks for a file,
 * reads it and compares it through CompareFiles.
 */
#include "compare/DiffWinBehaviour.h"

#include <algorithm>

namespace vyl::compare {

DiffWinBehaviour::DiffWinBehaviour(std::string caption, std::string heading,
                                   std::vector<Difference> diffs, std::size_t storedForms)
    : caption_(std::move(caption)),
      heading_(std::move(heading)),
      diffs_(std::move(diffs)),
      storedForms_(storedForms) {}

std::string DifferenceCount(std::size_t n) {
    if (n == 0) {
        return "no differences";
    }
    return std::to_string(n) + (n == 1 ? " difference" : " differences");
}

std::string DiffWinBehaviour::heading() const {
    return heading_ + " " + DifferenceCount(diffs_.size());
}

std::vector<std::string> DiffWinBehaviour::Lines() const {
    std::vector<std::string> lines;
    // The none line and the difference lines exclude each other, but the stored-form line can
    // follow either: no differences and 235 stored forms give two lines.
    if (diffs_.empty()) {
        lines.emplace_back(kNoDifferences);
    }
    for (const auto& d : diffs_) {
        lines.push_back(Text(d));
    }
    if (storedForms_ > 0) {
        lines.push_back(StoredFormsText(storedForms_));
    }
    return lines;
}

// Every line ends in "\n", the last too, so a heading and three differences give four
// newline-ended lines.
std::string DiffWinBehaviour::ClipboardText() const {
    std::string text = heading() + "\n";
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
    // A non-empty error means the read failed, so the message is shown and nothing is compared.
    if (auto error = ReadStoredDataFile(files, *chosen, other); !error.empty()) {
        prompter.show(fileErrorBox(std::string(error)));
        return std::nullopt;
    }
    // The edited image is a, so each from value is the edited one; default options leave codes
    // unmasked.
    Comparison c = CompareFiles(ws.image, other);
    return DiffWinBehaviour(std::string(DiffWinBehaviour::kCompareCaption),
                            "From " + ws.fileName + " (being edited) to " + *chosen + ":",
                            std::move(c.differences), c.storedForms);
}

}  // namespace vyl::compare
