#include "compare/CompareJson.h"

#include <nlohmann/json.hpp>

namespace vyl::compare {

std::string DifferencesJson(const std::vector<Difference>& diffs) {
    auto array = nlohmann::ordered_json::array();
    for (const auto& d : diffs) {
        array.push_back({{"place", d.place}, {"field", d.field}, {"from", d.from}, {"to", d.to}});
    }
    // Bytes no editor shows may be any value; never fail on them.
    return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vyl::compare
