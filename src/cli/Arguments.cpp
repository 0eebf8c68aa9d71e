/*
 * Holds helpers shared by the vylctl commands. LoadDataFile reads through a DiskFileStore and
 * reports a refusal on err as "vylctl: NAME: reason", with the reason's padding spaces trimmed.
 * WriteOutputFile refuses an output that resolves to the input file, then writes through a
 * DiskFileStore.
 */
#include "cli/Arguments.h"

#include <filesystem>
#include <ostream>
#include <span>

#include "database/DataFiles.h"
#include "platform/FileStore.h"

namespace vyl::cli {

std::string Trimmed(std::string_view text) {
    auto b = text.find_first_not_of(' ');
    auto e = text.find_last_not_of(' ');
    // Only spaces are trimmed, not tabs. "  NOT VALID " gives "NOT VALID"; empty or all-space text
    // gives an empty string because b is npos.
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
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

bool WriteOutputFile(const std::string& output, std::string_view bytes, const std::string& input,
                     std::ostream& err) {
    std::error_code ec;
    // With the error_code overload, a path that does not exist yet, such as a new output, sets ec
    // and yields false, so the write goes ahead.
    if (std::filesystem::equivalent(output, input, ec)) {
        err << "vylctl: " << output << ": is the file being read; nothing was written\n";
        return false;
    }
    DiskFileStore files;
    if (!files.write(
            output, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
        err << "vylctl: " << output << ": could not be written (" << files.lastError()
            << "); nothing was written\n";
        return false;
    }
    return true;
}

}  // namespace vyl::cli
