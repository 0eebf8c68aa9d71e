// Differences as JSON: an array of {"place", "field", "from", "to"}.
#pragma once

#include <string>
#include <vector>

#include "compare/Compare.h"

namespace vyl::compare {

std::string DifferencesJson(const std::vector<Difference>& diffs);

}  // namespace vyl::compare
