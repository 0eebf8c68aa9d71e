// vylctl's commands over whole configurations: diff, export, text and import.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "compare/Compare.h"

namespace vyl::cli {

class Call;

// diff A B [--json] [--mask-codes]
int RunDiff(const Call& call);

// export FILE.dat [-o OUT.json]
int RunExport(const Call& call);
// text FILE: any file as lines of text for git's textconv (never refused for its size or
// content, so that a damaged version in a history still shows)
int RunText(const Call& call);
// import IN.json OUT.dat
int RunImport(const Call& call);

// The differences one per line, or as a JSON array of {place, field, from, to}.
void PrintDifferences(const std::vector<compare::Difference>& diffs, bool json, std::ostream& out);

}  // namespace vyl::cli
