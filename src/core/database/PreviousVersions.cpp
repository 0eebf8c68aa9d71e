#include "database/PreviousVersions.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace vyl {

namespace {

// Larger than any data file; a bigger file in its place is not copied whole into memory.
constexpr std::size_t kMaxKeptBytes = 64u * 1024 * 1024;
constexpr unsigned kMaxPerSecond = 999;

struct NameParts {
    std::filesystem::path folder;
    std::string stem;
    std::string extension;
};

// The longest file name the file systems in use take, in bytes.
constexpr std::size_t kMaxFileName = 255;
// "-YYYYMMDD-HHMMSS-999"
constexpr std::size_t kStampLength = 20;
constexpr std::size_t kMaxExtension = 16;

// The first `bytes` bytes of a UTF-8 text, not cutting a character in two.
std::string utf8Prefix(const std::string& s, std::size_t bytes) {
    if (s.size() <= bytes) {
        return s;
    }
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    return s.substr(0, bytes);
}

// The kept versions' names are cut so that the stamp always fits: a data file whose name is
// as long as the system allows still has its versions.
NameParts partsOf(const std::string& dataFile) {
    const std::filesystem::path p(dataFile);
    NameParts n;
    n.folder = p.parent_path();
    n.extension = p.extension().string();
    if (n.extension.empty() || n.extension.size() > kMaxExtension) {
        n.extension = ".dat";
    }
    n.stem = utf8Prefix(p.stem().string(), kMaxFileName - kStampLength - n.extension.size());
    return n;
}

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Reads "STEM-YYYYMMDD-HHMMSS[-N]EXT"; false for any other name.
bool parseKept(const std::string& file, const NameParts& parts, KeptVersion& v) {
    const std::string prefix = parts.stem + "-";
    if (file.size() < prefix.size() + parts.extension.size() ||
        file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - parts.extension.size(), parts.extension.size(),
                     parts.extension) != 0) {
        return false;
    }
    std::string_view mid(file);
    mid = mid.substr(prefix.size(), mid.size() - prefix.size() - parts.extension.size());
    if (mid.size() < 15 || mid[8] != '-' || !allDigits(mid.substr(0, 8)) ||
        !allDigits(mid.substr(9, 6))) {
        return false;
    }
    v.sequence = 1;
    if (mid.size() > 15) {
        const std::string_view seq = mid.substr(15);
        if (seq.size() < 2 || seq.size() > 4 || seq[0] != '-' || !allDigits(seq.substr(1)) ||
            seq[1] == '0') {
            return false;
        }
        v.sequence = static_cast<unsigned>(std::stoul(std::string(seq.substr(1))));
        if (v.sequence < 2) {
            return false;
        }
    }
    v.stamp = std::string(mid.substr(0, 15));
    const std::string d(mid.substr(0, 8));
    const std::string t(mid.substr(9, 6));
    v.when = d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " + t.substr(0, 2) +
             ":" + t.substr(2, 2) + ":" + t.substr(4, 2);
    if (v.sequence > 1) {
        v.when += " (" + std::to_string(v.sequence) + ")";
    }
    v.path = (parts.folder / kBakFolderName / file).string();
    return true;
}

bool newerFirst(const KeptVersion& a, const KeptVersion& b) {
    if (a.stamp != b.stamp) {
        return a.stamp > b.stamp;
    }
    return a.sequence > b.sequence;
}

std::string stampOf(const std::tm& tm) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Copies the file into the Bak folder under a name not yet taken, then drops the oldest.
SaveResult keepPrevious(FileStore& files, const WallClock& clock, const std::string& name) {
    auto old = files.read(name, kMaxKeptBytes + 1);
    if (!old) {
        return {SaveResult::Kind::KeepFailed, files.lastError()};
    }
    if (old->size() > kMaxKeptBytes) {
        return {SaveResult::Kind::KeepFailed, "the file is larger than 64 MB"};
    }
    const std::string folder = BakFolderOf(name);
    if (!files.makeFolder(folder)) {
        return {SaveResult::Kind::KeepFailed, files.lastError()};
    }
    const NameParts parts = partsOf(name);
    const std::int64_t ms = clock.unixMs();
    const std::string base =
        parts.stem + "-" + stampOf(clock.localTime(ms >= 0 ? ms / 1000 : (ms - 999) / 1000));
    std::string target;
    for (unsigned n = 1; n <= kMaxPerSecond; ++n) {
        const std::string file =
            base + (n == 1 ? std::string() : "-" + std::to_string(n)) + parts.extension;
        const std::string candidate = (std::filesystem::path(folder) / file).string();
        if (!files.exists(candidate)) {
            target = candidate;
            break;
        }
    }
    if (target.empty()) {
        return {SaveResult::Kind::KeepFailed, "too many versions kept within one second"};
    }
    // The copy may hold the unit's codes: it is as private as the file it copies.
    if (!files.writeCopy(target, *old, name)) {
        return {SaveResult::Kind::KeepFailed, files.lastError()};
    }
    auto kept = ListPreviousVersions(files, name);
    for (std::size_t i = kKeptVersions; i < kept.size(); ++i) {
        files.remove(kept[i].path);
    }
    return {};
}

}  // namespace

std::string BakFolderOf(const std::string& dataFile) {
    return (partsOf(dataFile).folder / kBakFolderName).string();
}

std::vector<KeptVersion> ListPreviousVersions(FileStore& files, const std::string& dataFile) {
    const NameParts parts = partsOf(dataFile);
    std::vector<KeptVersion> kept;
    for (const auto& file : files.list(BakFolderOf(dataFile))) {
        KeptVersion v;
        if (parseKept(file, parts, v)) {
            kept.push_back(std::move(v));
        }
    }
    std::sort(kept.begin(), kept.end(), newerFirst);
    return kept;
}

SaveResult WriteDataFile(FileStore& files, const WallClock& clock, const std::string& name,
                         std::span<const std::uint8_t> bytes, bool keep) {
    // A link in the file's place is refused before anything is read through it.
    if (!files.replaceable(name)) {
        return {SaveResult::Kind::WriteFailed, files.lastError()};
    }
    // A file that cannot be written fails as that: first keeping (or asking about) its
    // previous version would only end in the same failure.
    if (std::string why = files.cannotWrite(name); !why.empty()) {
        return {SaveResult::Kind::WriteFailed, why};
    }
    if (keep && files.exists(name)) {
        SaveResult r = keepPrevious(files, clock, name);
        if (r.kind != SaveResult::Kind::Saved) {
            return r;
        }
    }
    if (!files.write(name, bytes)) {
        return {SaveResult::Kind::WriteFailed, files.lastError()};
    }
    return {};
}

std::string KeepFailedText(const std::string& name, const std::string& reason) {
    return "The previous version of " + name + " could not be kept: " + reason + ".";
}

std::string KeepFailedQuestion(const std::string& name, const std::string& reason) {
    return KeepFailedText(name, reason) + " Save anyway?";
}

}  // namespace vyl
