// vylctl: the command-line tool over the core.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vyl::cli {

// kDiffer: the compared configurations differ (diff, verify, write --verify).
enum ExitStatus { kSuccess = 0, kFailure = 1, kUsage = 2, kDiffer = 3 };

// Runs one command line (without the program name); files are taken relative to the working
// directory.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vyl::cli
