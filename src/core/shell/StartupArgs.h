// The command line of the desktop program: an optional data file to open instead of "VYL.dat",
// and the --help and --version requests that print and exit without a window.
#pragma once

#include <string>
#include <vector>

namespace vyl {

struct StartupArgs {
    enum class Action { Run, Help, Version, Usage };
    Action action = Action::Run;
    // The data file named on the command line; empty for the default.
    std::string dataFile;
    // Why the line was refused (Action::Usage).
    std::string error;
};

// args are the words after the program name. --help or --version anywhere before "--" wins,
// so that the program can ask before the toolkit takes its own options out of the line.
StartupArgs ParseStartupArgs(const std::vector<std::string>& args);

std::string StartupHelpText();
std::string StartupVersionText();

}  // namespace vyl
