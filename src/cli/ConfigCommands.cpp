/*
 * Runs the configuration commands that work on files alone, without a unit: export, text, import
 * and diff. Each reads its input with a byte limit or through ReadStoredDataFile. A failure is
 * reported as "vylctl: NAME: reason" on err and returns kFailure. Import writes through
 * WriteDataFileOrSay, so it keeps the file it replaces as the unit commands do. Diff adds kDiffer
 * to the usual success and failure statuses.
 */
#include "cli/ConfigCommands.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/Command.h"
#include "cli/CommsCommands.h"
#include "compare/CompareJson.h"
#include "compare/DiffWinBehaviour.h"
#include "compare/Exchange.h"
#include "compare/TextForm.h"
#include "database/DataFiles.h"
#include "platform/FileStore.h"

namespace vyl::cli {

int RunExport(const Call& call) {
    const std::string& file = call.args()[0];
    const std::string& output = call.value("-o");
    DiskFileStore files;
    ConfigImage image;
    if (auto error = compare::ReadStoredDataFile(files, file, image); !error.empty()) {
        call.err << "vylctl: " << file << ": " << Trimmed(error) << "\n";
        return kFailure;
    }
    const std::string json = exchange::ExportJson(image);
    // "-" is the standard output, as for other tools.
    if (output.empty() || output == kStandardOutput) {
        call.out << json;
        return kSuccess;
    }
    return WriteOutputFile(output, json, file, call.err) ? kSuccess : kFailure;
}

int RunText(const Call& call) {
    auto& out = call.out;
    auto& err = call.err;
    const std::string& name = call.args()[0];
    // A device or a pipe could block or never end; git hands over regular files.
    std::error_code ec;
    const auto status = std::filesystem::status(name, ec);
    // A name that does not exist passes this check and is refused at the read with the cannot-open
    // message.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        err << "vylctl: " << name << ": not a regular file\n";
        return kFailure;
    }
    DiskFileStore files;
    // One byte over the limit is read to tell a file of exactly the limit from a larger one. For
    // example, a file of limit+5 bytes reads limit+1 bytes, sets `more`, and is cut back to the
    // limit instead of being refused.
    auto bytes = files.read(name, compare::kMaxTextFormBytes + 1);
    if (!bytes) {
        err << "vylctl: " << name << ": " << Trimmed(kCannotOpenFile) << "\n";
        return kFailure;
    }
    const bool more = bytes->size() > compare::kMaxTextFormBytes;
    bytes->resize(std::min(bytes->size(), compare::kMaxTextFormBytes));
    out << compare::TextForm(*bytes, more);
    return kSuccess;
}

int RunImport(const Call& call) {
    const auto& args = call.args();
    auto& err = call.err;
    // The output name is checked before the input is read, so a wrong name fails without parsing
    // any JSON.
    if (!HasDatExtension(args[1])) {
        err << "vylctl: " << args[1] << ": " << Trimmed(kNeedsDatExtension) << "\n";
        return kFailure;
    }
    DiskFileStore files;
    // One byte more than is taken, so that a larger file is refused as such.
    auto bytes = files.read(args[0], exchange::kMaxImportBytes + 1);
    if (!bytes) {
        err << "vylctl: " << args[0] << ": " << Trimmed(kCannotOpenFile) << "\n";
        return kFailure;
    }
    const auto result = exchange::ImportJson(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // An empty image means the import failed, and `error` says why.
    if (!result.image) {
        err << "vylctl: " << args[0] << ": " << result.error << "\n";
        return kFailure;
    }
    // As every data file vylctl writes: the file it replaces is kept.
    const int status = WriteDataFileOrSay(files, args[1], result.image->fileBytes(), err);
    if (status == kSuccess) {
        SayStoredValues(args[1], *result.image, err);
    }
    return status;
}

void PrintDifferences(const std::vector<compare::Difference>& diffs, bool json, std::ostream& out) {
    if (json) {
        out << compare::DifferencesJson(diffs) << "\n";
        return;
    }
    for (const auto& d : diffs) {
        out << compare::Text(d) << "\n";
    }
}

int RunDiff(const Call& call) {
    const auto& rest = call.args();
    auto& out = call.out;
    auto& err = call.err;
    const bool json = call.has("--json");
    compare::CompareOptions options;
    options.maskCodes = call.has(kMaskCodes);
    DiskFileStore files;
    ConfigImage images[2];
    for (std::size_t i = 0; i < 2; ++i) {
        // The first file that cannot be read stops the command before any comparison.
        auto error = compare::ReadStoredDataFile(files, rest[i], images[i]);
        if (!error.empty()) {
            err << "vylctl: " << rest[i] << ": " << Trimmed(error) << "\n";
            return kFailure;
        }
    }
    const auto c = compare::CompareFiles(images[0], images[1], options);
    PrintDifferences(c.differences, json, out);
    // The same settings stored another way are no difference; the text says how many.
    if (!json && c.storedForms > 0) {
        out << compare::StoredFormsText(c.storedForms) << "\n";
    }
    // Stored-form differences alone still count as kSuccess.
    return c.differences.empty() ? kSuccess : kDiffer;
}

}  // namespace vyl::cli
