#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    // A file size limit makes a write fail with words that say so, rather than end vylctl
    // with the temporary file still there.
    std::signal(SIGXFSZ, SIG_IGN);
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
