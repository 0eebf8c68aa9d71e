#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "platform/FileStore.h"

namespace vyl {

namespace {

constexpr std::string_view kLinkRefused = " is a symbolic link, which is not written through";
constexpr std::string_view kNotRegular = "Not a regular file";

// Bytes written before the first failure (all of them on success).
std::size_t writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return done;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::optional<std::vector<std::uint8_t>> readFrom(int fd, std::size_t maxBytes) {
    // The limit is a ceiling, not a size to allocate: grow as the file turns out to be.
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t kChunk = 64 * 1024;
    off_t at = 0;
    while (bytes.size() < maxBytes) {
        const std::size_t had = bytes.size();
        bytes.resize(had + std::min(kChunk, maxBytes - had));
        const ssize_t n = ::pread(fd, bytes.data() + had, bytes.size() - had, at);
        if (n < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        bytes.resize(had + static_cast<std::size_t>(n));
        at += n;
        if (n == 0) {
            break;
        }
    }
    return bytes;
}

std::string randomLetters(std::size_t count) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 engine{std::random_device{}() ^
                                        (static_cast<std::uint64_t>(::getpid()) << 32) ^
                                        static_cast<std::uint64_t>(std::time(nullptr))};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string s;
    for (std::size_t i = 0; i < count; ++i) {
        s += kAlphabet[pick(engine)];
    }
    return s;
}

bool allLetters(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// Removes what interrupted writes of earlier runs left in the folder: the program's own
// temporaries only (by name), regular files of this user, and only once they are old enough
// that no running write can still own them.
void removeStaleTemporaries(int dirFd) {
    const int listFd = ::dup(dirFd);
    if (listFd < 0) {
        return;
    }
    DIR* dir = ::fdopendir(listFd);
    if (dir == nullptr) {
        ::close(listFd);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        if (!DiskFileStore::IsWriteTemporary(e->d_name)) {
            continue;
        }
        struct stat st {};
        if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || now - st.st_mtime < DiskFileStore::kStaleTemporarySeconds) {
            continue;
        }
        ::unlinkat(dirFd, e->d_name, 0);
    }
    ::closedir(dir);
}

class DiskWorkFile : public WorkFile {
  public:
    DiskWorkFile(int fd, std::string name, std::string path)
        : fd_(fd), name_(std::move(name)), path_(std::move(path)) {}
    ~DiskWorkFile() override {
        // Only the file this object made: not whatever may have been put under its name since.
        struct stat mine {
        }, there{};
        if (!kept_ && ::fstat(fd_, &mine) == 0 && ::lstat(path_.c_str(), &there) == 0 &&
            mine.st_dev == there.st_dev && mine.st_ino == there.st_ino) {
            ::unlink(path_.c_str());
        }
        ::close(fd_);
    }
    DiskWorkFile(const DiskWorkFile&) = delete;
    DiskWorkFile& operator=(const DiskWorkFile&) = delete;

    const std::string& name() const override { return name_; }
    bool append(std::span<const std::uint8_t> bytes) override {
        return writeAll(fd_, bytes) == bytes.size();
    }
    std::optional<std::vector<std::uint8_t>> read(std::size_t maxBytes) override {
        return readFrom(fd_, maxBytes);
    }
    void keep() override { kept_ = true; }

  private:
    int fd_;
    std::string name_;
    std::string path_;
    bool kept_ = false;
};

}  // namespace

bool DiskFileStore::IsWriteTemporary(std::string_view f) {
    return f.size() == 17 && f.starts_with(".vyl-") && f.ends_with(".tmp") &&
           allLetters(f.substr(5, 8));
}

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

void DiskFileStore::fail(std::string why) {
    lastError_ = std::move(why);
}

std::optional<std::vector<std::uint8_t>> DiskFileStore::read(const std::string& name,
                                                             std::size_t maxBytes) {
    // Without blocking: a FIFO in the file's place is refused below instead of waited on.
    const int fd = ::open(resolve(name).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        fail();
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            fail();
        } else {
            fail(std::string(kNotRegular));
        }
        ::close(fd);
        return std::nullopt;
    }
    auto bytes = readFrom(fd, maxBytes);
    if (!bytes) {
        fail();
    }
    ::close(fd);
    return bytes;
}

bool DiskFileStore::replaceable(const std::string& name) {
    struct stat st {};
    if (::lstat(resolve(name).c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        fail();
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        return true;
    }
    if (S_ISLNK(st.st_mode)) {
        fail(std::filesystem::path(name).filename().string() + std::string(kLinkRefused));
    } else if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        fail();
    } else {
        fail(std::string(kNotRegular));
    }
    return false;
}

bool DiskFileStore::write(const std::string& name, std::span<const std::uint8_t> bytes) {
    return writeFile(name, bytes, nullptr);
}

bool DiskFileStore::writeCopy(const std::string& name, std::span<const std::uint8_t> bytes,
                              const std::string& modeOf) {
    return writeFile(name, bytes, &modeOf);
}

bool DiskFileStore::writeFile(const std::string& name, std::span<const std::uint8_t> bytes,
                              const std::string* modeOf) {
    if (!replaceable(name)) {
        return false;
    }
    const std::filesystem::path target(resolve(name));
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    const std::string base = target.filename().string();
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        fail();
        return false;
    }
    removeStaleTemporaries(dirFd);
    // The temporary lives beside the target so that the rename stays on one file system. Its
    // name is short, so that a target name of any length the system allows can be written.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = ".vyl-" + randomLetters(8) + ".tmp";
        fd = ::openat(dirFd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        fail();
        ::close(dirFd);
        return false;
    }
    // A new file takes what the umask leaves of 0666; a replaced one keeps its permissions; a
    // kept copy takes those of the file it copies. Until it is whole, only its owner can read
    // the temporary: the data may hold the unit's codes.
    struct stat st {};
    mode_t mode = ::fstat(fd, &st) == 0 ? (st.st_mode & 0777) : 0600;
    struct stat old {};
    if (::fstatat(dirFd, base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 0777;
    } else if (modeOf != nullptr && ::lstat(resolve(*modeOf).c_str(), &old) == 0 &&
               S_ISREG(old.st_mode)) {
        mode = old.st_mode & 0777;
    }
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes) == bytes.size() &&
              ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::renameat(dirFd, tmp.c_str(), dirFd, base.c_str()) == 0) {
        // Makes the rename itself durable; a failure here does not undo the write.
        ::fsync(dirFd);
        ::close(dirFd);
        return true;
    }
    fail();
    ::unlinkat(dirFd, tmp.c_str(), 0);
    ::close(dirFd);
    return false;
}

bool DiskFileStore::append(const std::string& name, std::span<const std::uint8_t> bytes) {
    return appendBytes(name, bytes, false);
}

bool DiskFileStore::appendLine(const std::string& name, std::span<const std::uint8_t> line) {
    return appendBytes(name, line, true);
}

bool DiskFileStore::appendBytes(const std::string& name, std::span<const std::uint8_t> bytes,
                                bool asLine) {
    const std::string path = resolve(name);
    constexpr int kFlags = O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // A line needs to see how the file ends; a file it may only write to is still written.
    int fd = ::open(path.c_str(), (asLine ? O_RDWR : O_WRONLY) | kFlags, 0666);
    if (fd < 0 && asLine && errno == EACCES) {
        fd = ::open(path.c_str(), O_WRONLY | kFlags, 0666);
    }
    if (fd < 0) {
        if (errno == ELOOP) {
            fail(std::filesystem::path(name).filename().string() + std::string(kLinkRefused));
        } else {
            fail();
        }
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        fail(std::string(kNotRegular));
        ::close(fd);
        return false;
    }
    std::size_t newline = 0;
    if (asLine && st.st_size > 0) {
        // A line cut short by an earlier run: this one starts on a line of its own.
        std::uint8_t last = '\n';
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') {
            newline = 1;
        }
    }
    std::vector<std::uint8_t> data(newline + bytes.size(), '\n');
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(newline));
    // One write, so that lines appended by other programs at the same time stay whole.
    const std::size_t written = writeAll(fd, data);
    bool ok = written == data.size();
    if (!ok) {
        const int why = errno;
        // Take the part back (a full disk), unless someone else has appended since.
        struct stat now {};
        if (asLine && written > 0 && ::fstat(fd, &now) == 0 &&
            now.st_size == st.st_size + static_cast<off_t>(written)) {
            // Nothing better can be done when this fails too: the next line starts afresh.
            [[maybe_unused]] const int dropped = ::ftruncate(fd, st.st_size);
        }
        errno = why;
        fail();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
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
    const std::string path = resolve(name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        fail();
        return false;
    }
    // Only files: never a folder, a link or a device that has taken a file's name.
    if (!S_ISREG(st.st_mode)) {
        fail(std::string(kNotRegular));
        return false;
    }
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    fail();
    return false;
}

std::unique_ptr<WorkFile> DiskFileStore::createWorkFile(std::string_view prefix,
                                                        std::string_view extension) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = std::string(prefix) + "-" + randomLetters(6) + std::string(extension);
        std::string path = resolve(name);
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            return std::make_unique<DiskWorkFile>(fd, std::move(name), std::move(path));
        }
        if (errno != EEXIST) {
            break;
        }
    }
    fail();
    return nullptr;
}

bool DiskFileStore::exists(const std::string& name) {
    struct stat st {};
    return ::lstat(resolve(name).c_str(), &st) == 0;
}

bool DiskFileStore::makeFolder(const std::string& name) {
    const std::string path = resolve(name);
    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    if (errno != EEXIST) {
        fail();
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        return true;
    }
    if (S_ISLNK(st.st_mode)) {
        fail(std::filesystem::path(name).filename().string() + std::string(kLinkRefused));
        return false;
    }
    errno = ENOTDIR;
    fail();
    return false;
}

std::vector<std::string> DiskFileStore::list(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(resolve(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        // Regular files themselves, not links to them.
        if (std::filesystem::is_regular_file(it->symlink_status(ec))) {
            names.push_back(it->path().filename().string());
        }
    }
    return names;
}

}  // namespace vyl
