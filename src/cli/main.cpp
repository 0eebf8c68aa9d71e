#include <cerrno>
#include <cstring>
#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const int status = vyl::cli::Run(args, std::cout, std::cerr);
    // A result that did not reach its reader (a full disk, a closed pipe) is a failure.
    errno = 0;
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "vylctl: standard output: " << std::strerror(errno != 0 ? errno : EIO)
                  << "; the result is incomplete\n";
        return 1;
    }
    return status;
}
