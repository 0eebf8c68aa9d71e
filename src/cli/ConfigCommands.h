// vylctl's commands over whole configurations: diff, export, text and import.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "compare/Compare.h"

namespace vyl::cli {

// diff A B [--json]
int RunDiff(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// export FILE.dat [-o OUT.json]
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// text FILE: any file as lines of text for git's textconv (never refused for its size or
// content, so that a damaged version in a history still shows)
int RunText(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// import IN.json OUT.dat
int RunImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The differences one per line, or as a JSON array of {place, field, from, to}.
void PrintDifferences(const std::vector<compare::Difference>& diffs, bool json, std::ostream& out);

}  // namespace vyl::cli
