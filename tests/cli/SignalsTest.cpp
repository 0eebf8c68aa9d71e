// How vylctl ends under signals: a file size limit fails a write with words, and a second
// Ctrl+C ends it at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CliFixture.h"
#include "cli/Interrupt.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;
using Signals = test::CliFixture;

volatile sig_atomic_t interrupts = 0;

void countInterrupt() {
    interrupts = interrupts + 1;
}

TEST(InterruptGuard, TheFirstCtrlCAsksTheSecondEnds) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        cli::InterruptGuard guard(countInterrupt);
        ::raise(SIGINT);
        if (interrupts != 1) {
            ::_exit(10);
        }
        ::raise(SIGINT);
        ::_exit(11);  // not reached: the second one ends the process
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGINT);

    // Once the operation is over, the signals are as they were before it.
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    { cli::InterruptGuard guard(countInterrupt); }
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

// vylctl under a file size limit (a full disk): the write fails with the reason and exit 1,
// the file it would have replaced stays whole, and no temporary is left.
TEST_F(Signals, AFileSizeLimitFailsTheWriteCleanly) {
    write("x.dat", std::vector<std::uint8_t>(23424, 5));
    const fs::path errors = dir / "errors.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (::chdir(dir.c_str()) != 0) {
            ::_exit(20);
        }
        const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        ::execl(VYLCTL_PATH, "vylctl", "new", "x.dat", static_cast<char*>(nullptr));
        ::_exit(21);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(errors);
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(said.find("File too large"), std::string::npos) << said;
    EXPECT_EQ(read("x.dat"), std::vector<std::uint8_t>(23424, 5));
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        left.push_back(fs::relative(e.path(), dir).string());
    }
    std::sort(left.begin(), left.end());
    // Keeping the previous version was the first write to fail.
    EXPECT_EQ(left, (std::vector<std::string>{"Bak", "errors.txt", "x.dat"}));
}

}  // namespace
}  // namespace vyl
