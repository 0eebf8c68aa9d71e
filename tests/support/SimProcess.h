// vyl-unit-sim as a child process for the length of a test.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyl::test {

// One simulated unit for the length of a test.
class Simulator {
  public:
    Simulator(const char* program, std::vector<std::string> args) {
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<char*> argv{const_cast<char*>(program)};
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = ::fdopen(fds[0], "r");
        char line[512] = {};
        if (out_ == nullptr || std::fgets(line, sizeof line, out_) == nullptr) {
            throw std::runtime_error("no PORT line from vyl-unit-sim");
        }
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) {
            l.pop_back();
        }
        if (l.rfind("PORT ", 0) != 0) {
            throw std::runtime_error("first line was: " + l);
        }
        port = l.substr(5);
    }
    ~Simulator() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        if (out_ != nullptr) {
            std::fclose(out_);
        }
    }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::string port;

  private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

}  // namespace vyl::test
