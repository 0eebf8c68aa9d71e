/*
 * Reads named strings from a version resource and builds the About box lines from them. The
 * constructor computes the language and code-page key once. Each query then builds the full path
 * and compares it with each stored key in turn.
 */
#include "shell/VersionInfo.h"

#include <cstdio>

namespace vyl {

VersionInfo::VersionInfo(const VersionResource* resource) : resource_(resource) {
    if (resource_ != nullptr) {
        char key[9];
        // Language goes in the high 16 bits and code page in the low 16 bits, printed as 8
        // lowercase hex digits. For example, 0x0409 and 0x04B0 give "040904b0". The buffer holds
        // those 8 digits plus the terminator.
        std::snprintf(
            key, sizeof key, "%08lx",
            (static_cast<unsigned long>(resource_->language) << 16) | resource_->codePage);
        key_ = key;
    }
}

std::optional<std::string> VersionInfo::query(std::string_view name) const {
    if (resource_ == nullptr) {
        return std::nullopt;
    }
    const std::string path = "\\StringFileInfo\\" + key_ + "\\" + std::string(name);
    // Matching is exact and case-sensitive, and the first match wins.
    for (const auto& [k, v] : resource_->strings) {
        if (k == path) {
            return v;
        }
    }
    return std::nullopt;
}

VYLAboutDlgBehaviour::VYLAboutDlgBehaviour(const VersionInfo& info) {
    auto name = info.ProductName();
    auto version = info.ProductVersion();
    // Only when both name and version exist does the line become "<name> Version <version>".
    // Otherwise it keeps the plain default.
    if (name && version) {
        versionLine = *name + " " + versionLine + " " + *version;
    }
    if (auto v = info.LegalCopyright()) {
        copyright = *v;
    }
    if (auto v = info.SpecialBuild()) {
        specialBuild = *v;
    }
    if (auto v = info.LegalTrademarks()) {
        trademarks = *v;
    }
}

}  // namespace vyl
