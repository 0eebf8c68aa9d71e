// The fields that let someone command the unit: the access code, the control code (which
// also begins every output's code) and the TAP password. Reports and differences can show
// them masked, for printouts and listings that leave the technician's hands.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "database/ImageLayout.h"

namespace vyl {

inline constexpr std::string_view kMaskedCode = "****";

inline const std::array<FieldInfo, 3>& SecretFields() {
    static const std::array<FieldInfo, 3> fields = {
        general::AccessCode.info, general::ControlCode.info, general::TapPassword.info};
    return fields;
}

// "****" in place of a code's text; a text that says there is none (empty, "(None)") stays,
// since that a code is missing is no secret and the warnings say it anyway.
inline std::string MaskedCode(const std::string& shown, std::string_view none = {}) {
    return shown.empty() || shown == none ? shown : std::string(kMaskedCode);
}

}  // namespace vyl
