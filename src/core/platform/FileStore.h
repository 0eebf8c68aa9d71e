// The files the core reads and writes, behind an interface so that tests can make any
// operation fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vyl {

// A working file of the program's own: made under a name no other file has, open while it is
// used, and removed when it is dropped unless kept.
class WorkFile {
  public:
    virtual ~WorkFile() = default;
    // As the file store names it ("voice-k3J9aQ.tmp").
    virtual const std::string& name() const = 0;
    virtual bool append(std::span<const std::uint8_t> bytes) = 0;
    // The file's bytes from its start, up to maxBytes.
    virtual std::optional<std::vector<std::uint8_t>> read(std::size_t maxBytes) = 0;
    // Leaves the file in place when it is dropped.
    virtual void keep() = 0;
};

class FileStore {
  public:
    virtual ~FileStore() = default;
    // Up to maxBytes from the start of the file, or nothing when it cannot be opened.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                          std::size_t maxBytes) = 0;
    // Replaces the file as a whole: after a failure, or a crash part-way, the previous file
    // is still there as it was.
    virtual bool write(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // As write, but a new file takes the permissions of the file `modeOf` (a kept copy).
    virtual bool writeCopy(const std::string& name, std::span<const std::uint8_t> bytes,
                           const std::string& /*modeOf*/) {
        return write(name, bytes);
    }
    // Adds to the end of the file, creating it when missing.
    virtual bool append(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Adds one line to a text file: it starts on a line of its own even after a cut line, and
    // a write that fails part-way is taken back, so that no half line stays.
    virtual bool appendLine(const std::string& name, std::span<const std::uint8_t> line) {
        return append(name, line);
    }
    // Deletes the file; true when it is gone afterwards (also when it never existed).
    virtual bool remove(const std::string& name) = 0;

    // Whether write may replace what is there under the name: nothing, or a file (not a link,
    // folder or device). When not, lastError says why.
    virtual bool replaceable(const std::string&) { return true; }
    // A new working file PREFIX-XXXXXX.EXTENSION in the working folder; nothing when it
    // cannot be made.
    virtual std::unique_ptr<WorkFile> createWorkFile(std::string_view /*prefix*/,
                                                     std::string_view /*extension*/) {
        return nullptr;
    }

    // Folders and what is in them, for the kept previous versions of data files.
    virtual bool exists(const std::string& name) { return read(name, 0).has_value(); }
    // Creates the folder when missing; true when it is there afterwards (a real folder).
    virtual bool makeFolder(const std::string&) { return false; }
    // The names (without the folder) of the files in the folder; empty when it cannot be read.
    virtual std::vector<std::string> list(const std::string&) { return {}; }
    // Why the last operation that failed did, in words ("Permission denied").
    virtual std::string lastError() const { return "the file could not be written"; }
    // Why no file of this name can be written at all (its folder is read-only, missing or not
    // a folder, or the name is a folder), in words; empty when it can be, or when the store
    // cannot tell before trying.
    virtual std::string cannotWrite(const std::string&) { return {}; }
    // The file's name from the root of the file system, for messages.
    virtual std::string fullName(const std::string& name) const;
};

// The real file system. Relative names are taken from the given folder (the process's
// working directory when it is empty).
//
// Nothing is written through a symbolic link or into anything but a regular file: the log
// and every temporary are opened without following links, and a name that is a link, a
// folder or a device is refused. Files are opened without blocking, so a FIFO in a file's
// place is refused rather than waited on. New files take 0666 less the umask; a replaced
// file keeps its permissions.
class DiskFileStore : public FileStore {
  public:
    explicit DiskFileStore(std::string folder = {}) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                  std::size_t maxBytes) override;
    bool write(const std::string& name, std::span<const std::uint8_t> bytes) override;
    bool writeCopy(const std::string& name, std::span<const std::uint8_t> bytes,
                   const std::string& modeOf) override;
    bool append(const std::string& name, std::span<const std::uint8_t> bytes) override;
    bool appendLine(const std::string& name, std::span<const std::uint8_t> line) override;
    bool remove(const std::string& name) override;
    bool replaceable(const std::string& name) override;
    std::unique_ptr<WorkFile> createWorkFile(std::string_view prefix,
                                             std::string_view extension) override;
    bool exists(const std::string& name) override;
    bool makeFolder(const std::string& name) override;
    std::vector<std::string> list(const std::string& folder) override;
    std::string lastError() const override { return lastError_; }
    std::string cannotWrite(const std::string& name) override;
    std::string fullName(const std::string& name) const override {
        return FileStore::fullName(resolve(name));
    }
    std::string resolve(const std::string& name) const;

    // A temporary of an interrupted write that is this old is no one's any more.
    static constexpr long kStaleTemporarySeconds = 600;
    // Whether a file name is one of the temporaries write makes (".vyl-XXXXXXXX.tmp").
    static bool IsWriteTemporary(std::string_view fileName);

  private:
    bool writeFile(const std::string& name, std::span<const std::uint8_t> bytes,
                   const std::string* modeOf);
    bool appendBytes(const std::string& name, std::span<const std::uint8_t> bytes, bool asLine);
    void fail();
    void fail(std::string why);

    std::string folder_;
    std::string lastError_;
};

}  // namespace vyl
