// vyl-unit-sim as a child process for the length of a test.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace vyl::test {

// The simulated units of one vyl-unit-sim for the length of a test.
class Simulator {
  public:
    struct Port {
        std::string name;  // "unit01"; empty for the single unit of --image
        std::string port;  // what --port takes
    };

    // The single unit of --image, which prints "PORT PATH" first.
    Simulator(const char* program, std::vector<std::string> args)
        : Simulator(program, std::move(args), 0) {}
    // `units` units of --image-dir, which print "PORT NAME PATH" each; 0: the single unit.
    Simulator(const char* program, std::vector<std::string> args, std::size_t units) {
        int fds[2];
        if (::pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            throw std::runtime_error("fork");
        }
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
        try {
            readPorts(units);
        } catch (...) {
            end();
            throw;
        }
    }
    ~Simulator() { end(); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::string port;  // the first unit's
    std::vector<Port> ports;
    pid_t pid() const { return pid_; }

  private:
    void readPorts(std::size_t units) {
        for (std::size_t i = 0; i < std::max<std::size_t>(units, 1); ++i) {
            const std::string l = nextLine();
            if (l.rfind("PORT ", 0) != 0) {
                throw std::runtime_error("line was: " + l);
            }
            const std::string rest = l.substr(5);
            const auto space = rest.find(' ');
            if (units == 0 || space == std::string::npos) {
                ports.push_back({"", rest});
            } else {
                ports.push_back({rest.substr(0, space), rest.substr(space + 1)});
            }
        }
        port = ports.front().port;
    }
    void end() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (out_ != nullptr) {
            std::fclose(out_);
            out_ = nullptr;
        }
    }
    std::string nextLine() {
        char line[512] = {};
        if (out_ == nullptr || std::fgets(line, sizeof line, out_) == nullptr) {
            throw std::runtime_error("no PORT line from vyl-unit-sim");
        }
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) {
            l.pop_back();
        }
        return l;
    }

    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

}  // namespace vyl::test
