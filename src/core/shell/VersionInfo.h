// The program's version values, made by the build from the project version, and the reader
// the About box uses on them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vyl {

// A version resource: its first language and code page, and its string values keyed by
// "\StringFileInfo\<language+codepage as 8 hex digits>\<name>".
struct VersionResource {
    std::uint16_t language = 0;
    std::uint16_t codePage = 0;
    std::vector<std::pair<std::string, std::string>> strings;
};

// The resource built into this program, or null when it was built without one.
const VersionResource* BuiltInVersionResource();

class VersionInfo {
  public:
    // A null resource answers every query with nothing.
    explicit VersionInfo(const VersionResource* resource);

    std::optional<std::string> ProductName() const { return query("ProductName"); }
    std::optional<std::string> ProductVersion() const { return query("ProductVersion"); }
    std::optional<std::string> LegalCopyright() const { return query("LegalCopyright"); }
    std::optional<std::string> LegalTrademarks() const { return query("LegalTrademarks"); }
    std::optional<std::string> SpecialBuild() const { return query("SpecialBuild"); }

  private:
    std::optional<std::string> query(std::string_view name) const;

    const VersionResource* resource_;
    std::string key_;
};

// The texts of the About box "About the Calvane VYL", line by line.
struct VYLAboutDlgBehaviour {
    std::string versionLine = "Version";
    std::string productLine = "Calvane VYL Configuration Utility";
    std::string copyright;
    std::string specialBuild;
    std::string trademarks;

    explicit VYLAboutDlgBehaviour(const VersionInfo& info);
};

}  // namespace vyl
