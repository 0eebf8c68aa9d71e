// The files the core reads and writes, behind an interface so that tests can make any
// operation fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vyl {

class FileStore {
  public:
    virtual ~FileStore() = default;
    // Up to maxBytes from the start of the file, or nothing when it cannot be opened.
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                          std::size_t maxBytes) = 0;
    // Replaces the file as a whole: after a failure, or a crash part-way, the previous file
    // is still there as it was.
    virtual bool write(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Adds to the end of the file, creating it when missing (working files such as
    // "voice.tmp", which are not replaced as a whole).
    virtual bool append(const std::string& name, std::span<const std::uint8_t> bytes) = 0;
    // Deletes the file; true when it is gone afterwards (also when it never existed).
    virtual bool remove(const std::string& name) = 0;

    // Folders and what is in them, for the kept previous versions of data files.
    virtual bool exists(const std::string& name) { return read(name, 0).has_value(); }
    // Creates the folder when missing; true when it is there afterwards.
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
class DiskFileStore : public FileStore {
  public:
    explicit DiskFileStore(std::string folder = {}) : folder_(std::move(folder)) {}
    std::optional<std::vector<std::uint8_t>> read(const std::string& name,
                                                  std::size_t maxBytes) override;
    bool write(const std::string& name, std::span<const std::uint8_t> bytes) override;
    bool append(const std::string& name, std::span<const std::uint8_t> bytes) override;
    bool remove(const std::string& name) override;
    bool exists(const std::string& name) override;
    bool makeFolder(const std::string& name) override;
    std::vector<std::string> list(const std::string& folder) override;
    std::string lastError() const override { return lastError_; }
    std::string cannotWrite(const std::string& name) override;
    std::string fullName(const std::string& name) const override {
        return FileStore::fullName(resolve(name));
    }
    std::string resolve(const std::string& name) const;

  private:
    void fail();

    std::string folder_;
    std::string lastError_;
};

}  // namespace vyl
