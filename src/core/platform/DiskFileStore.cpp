#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/FileStore.h"

namespace vyl {

namespace {

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void syncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string DiskFileStore::resolve(const std::string& name) const {
    std::filesystem::path p(name);
    if (folder_.empty() || p.is_absolute()) {
        return p.string();
    }
    return (std::filesystem::path(folder_) / p).string();
}

void DiskFileStore::fail() {
    lastError_ = errno != 0 ? std::strerror(errno) : "the file could not be written";
}

std::optional<std::vector<std::uint8_t>> DiskFileStore::read(const std::string& name,
                                                             std::size_t maxBytes) {
    errno = 0;
    std::ifstream in(resolve(name), std::ios::binary);
    if (!in || std::filesystem::is_directory(resolve(name))) {
        if (errno == 0) {
            errno = EISDIR;
        }
        fail();
        return std::nullopt;
    }
    // The limit is a ceiling, not a size to allocate: grow as the file turns out to be.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64 * 1024;
    while (in && bytes.size() < maxBytes) {
        const std::size_t had = bytes.size();
        bytes.resize(had + std::min(kChunk, maxBytes - had));
        in.read(reinterpret_cast<char*>(bytes.data() + had),
                static_cast<std::streamsize>(bytes.size() - had));
        bytes.resize(had + static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

bool DiskFileStore::write(const std::string& name, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(resolve(name));
    if (std::filesystem::is_directory(target)) {
        errno = EISDIR;
        fail();
        return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    // The temporary file lives beside the target so that the rename stays on one file system.
    std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) {
        fail();
        return false;
    }
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(tmpl.c_str(), target.c_str()) == 0) {
        syncFolder(folder);
        return true;
    }
    fail();
    ::unlink(tmpl.c_str());
    return false;
}

bool DiskFileStore::append(const std::string& name, std::span<const std::uint8_t> bytes) {
    int fd = ::open(resolve(name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        fail();
        return false;
    }
    bool ok = writeAll(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        fail();
    }
    return ok;
}

std::string FileStore::fullName(const std::string& name) const {
    std::error_code ec;
    const auto full = std::filesystem::absolute(name, ec);
    return ec ? name : full.lexically_normal().string();
}

std::string DiskFileStore::cannotWrite(const std::string& name) {
    const std::filesystem::path target(resolve(name));
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) {
        return std::strerror(EISDIR);
    }
    const std::filesystem::path folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        return std::strerror(ENOTDIR);
    }
    // The file is written beside itself and renamed over the old one: the folder must take it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    return {};
}

bool DiskFileStore::remove(const std::string& name) {
    return ::unlink(resolve(name).c_str()) == 0 || errno == ENOENT;
}

bool DiskFileStore::exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::exists(resolve(name), ec);
}

bool DiskFileStore::makeFolder(const std::string& name) {
    const std::string path = resolve(name);
    if (::mkdir(path.c_str(), 0755) == 0) {
        return true;
    }
    if (errno == EEXIST && std::filesystem::is_directory(path)) {
        return true;
    }
    if (errno == EEXIST) {
        errno = ENOTDIR;
    }
    fail();
    return false;
}

std::vector<std::string> DiskFileStore::list(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(resolve(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            names.push_back(it->path().filename().string());
        }
    }
    return names;
}

}  // namespace vyl
