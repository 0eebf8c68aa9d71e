// Stored values that no editor could have stored: a damaged file, or one written by another
// program, opens and shows garbage; this check says which values they are. It walks the field
// tables of ImageLayout.h, where every field says what the editors can store in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "database/ConfigImage.h"

namespace vyl::reports {

struct StoredValueIssue {
    BlockId block = BlockId::General;
    std::size_t record = 0;
    // "General: Security Level is 183; the editor allows 0 to 2."
    std::string line;
};

// In image order. Unused points, and the ports a slot's card does not have, are not checked:
// nothing reads them.
std::vector<StoredValueIssue> CheckStoredValues(const ConfigImage& image);
std::vector<std::string> StoredValueLines(const ConfigImage& image);

// For the status bar after a load: "N stored values are outside what the editors allow - see
// the Warnings summary."; empty when there are none.
std::string StoredValuesNotice(const ConfigImage& image);

// Whether the rule of a block decides the ByKind field (a test walks every such field).
bool HasKindRule(BlockId block, const FieldInfo& field);

}  // namespace vyl::reports
