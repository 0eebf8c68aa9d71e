#include "cli/Arguments.h"

#include <algorithm>
#include <ostream>

#include "database/DataFiles.h"
#include "platform/FileStore.h"

namespace vyl::cli {

std::string Trimmed(std::string_view text) {
    auto b = text.find_first_not_of(' ');
    auto e = text.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
}

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
    auto it = std::find(args.begin(), args.end(), flag);
    if (it == args.end()) {
        return false;
    }
    args.erase(it);
    return true;
}

bool LoadDataFile(const std::string& name, ConfigImage& image, std::ostream& err) {
    DiskFileStore files;
    auto error = ReadDataFile(files, name, image);
    if (!error.empty()) {
        err << "vylctl: " << name << ": " << Trimmed(error) << "\n";
        return false;
    }
    return true;
}

}  // namespace vyl::cli
