// Kept previous versions of data files. Every write of a data file goes through
// WriteDataFile: when the file is already there, it is first copied into a "Bak" folder
// beside it as NAME-YYYYMMDD-HHMMSS.dat (local time, "-2", "-3" ... for more within the same
// second), and only the newest kKeptVersions of each name stay there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStore.h"
#include "platform/WallClock.h"

namespace vyl {

inline constexpr std::size_t kKeptVersions = 10;
inline constexpr std::string_view kBakFolderName = "Bak";

struct KeptVersion {
    // As the file store names it: the Bak folder and the file name.
    std::string path;
    // "2026-12-13 01:30:05", with " (2)" for the second of the same second.
    std::string when;
    // Orders the versions: the stamp digits and the number within the second.
    std::string stamp;
    unsigned sequence = 1;
};

struct SaveResult {
    enum class Kind { Saved, KeepFailed, WriteFailed };
    Kind kind = Kind::Saved;
    // Why the previous version could not be kept.
    std::string reason;
};

// The Bak folder of a data file, as the file store names it.
std::string BakFolderOf(const std::string& dataFile);

// The kept versions of a data file, newest first.
std::vector<KeptVersion> ListPreviousVersions(FileStore& files, const std::string& dataFile);

// Writes the data file as a whole (see FileStore::write). With keepPrevious, an existing
// file is copied into the Bak folder first; when that fails nothing is written and the
// reason comes back with KeepFailed.
SaveResult WriteDataFile(FileStore& files, const WallClock& clock, const std::string& name,
                         std::span<const std::uint8_t> bytes, bool keepPrevious = true);

// "The previous version of NAME could not be kept: REASON."
std::string KeepFailedText(const std::string& name, const std::string& reason);
// The same with " Save anyway?", as the program asks it.
std::string KeepFailedQuestion(const std::string& name, const std::string& reason);

}  // namespace vyl
