#include "cli/ConfigCommands.h"

#include <algorithm>
#include <ostream>

#include "cli/Cli.h"
#include "compare/CompareJson.h"
#include "database/DataFiles.h"
#include "platform/FileStore.h"

namespace vyl::cli {

namespace {

std::string trimmed(std::string_view text) {
    auto b = text.find_first_not_of(' ');
    auto e = text.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
}

bool takeFlag(std::vector<std::string>& args, std::string_view flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) {
        return false;
    }
    args.erase(it);
    return true;
}

}  // namespace

void PrintDifferences(const std::vector<compare::Difference>& diffs, bool json, std::ostream& out) {
    if (json) {
        out << compare::DifferencesJson(diffs) << "\n";
        return;
    }
    for (const auto& d : diffs) {
        out << compare::Text(d) << "\n";
    }
}

int RunDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest = args;
    const bool json = takeFlag(rest, "--json");
    if (rest.size() != 2) {
        err << "Usage: vylctl diff A.dat B.dat [--json]\n";
        return kUsage;
    }
    DiskFileStore files;
    ConfigImage images[2];
    for (std::size_t i = 0; i < 2; ++i) {
        auto error = ReadDataFile(files, rest[i], images[i]);
        if (!error.empty()) {
            err << "vylctl: " << rest[i] << ": " << trimmed(error) << "\n";
            return kFailure;
        }
    }
    const auto diffs = compare::Compare(images[0], images[1]);
    PrintDifferences(diffs, json, out);
    return diffs.empty() ? kSuccess : kDiffer;
}

}  // namespace vyl::cli
