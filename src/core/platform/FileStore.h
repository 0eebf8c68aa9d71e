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
    std::string resolve(const std::string& name) const;

  private:
    std::string folder_;
};

}  // namespace vyl
