// A private copy of a new database's general block, as the General editor hands it to the
// Shifts and Data Port editors.
#pragma once

#include <algorithm>
#include <array>

#include "Fakes.h"
#include "database/CreateData.h"

namespace vyl::test {

struct GeneralCopy : testing::Test {
    std::array<std::uint8_t, general::kRecordSize> copy{};
    RecordRef gen{std::span<std::uint8_t>(copy)};
    ScriptedPrompter prompter;

    GeneralCopy() {
        ConfigImage image;
        CreateData create(image);
        auto b = image.general().bytes();
        std::copy(b.begin(), b.end(), copy.begin());
    }
};

}  // namespace vyl::test
