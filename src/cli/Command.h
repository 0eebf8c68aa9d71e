// One vylctl command as the command table holds it, and one command line as its entry parses it.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vyl::cli {

class Call;

// An option a command takes: a flag, or a name followed by its value.
struct Option {
    std::string_view name;
    bool takesValue = false;
    // What a missing value is called in its message ("a file name" gives "-o needs a file
    // name"); without it a missing value shows the command's usage.
    std::string_view missing = {};
};

// The unit commands' "--port PATH": the serial device, in place of the one VYL.cfg chooses.
inline constexpr Option kPortOption{"--port", true, "a device path"};

// A line of the help: one way to call the command, and what it does then.
struct Form {
    std::string_view usage;
    std::string_view summary;
};

struct Command {
    std::string_view name;
    // Listed in this order by --help and by the command's own --help.
    std::vector<Form> forms = {};
    // Every option the command takes; any other word starting with '-' is refused before the
    // command runs. A file name starting with '-' is written ./-name, as for any program.
    std::vector<Option> options = {};
    // How many words besides the options it takes, at least and at most.
    struct Count {
        std::size_t least;
        std::size_t most;
    } args = {0, 0};
    int (*run)(const Call&) = nullptr;
    // The usage a usage error shows, a line each, where it differs from the forms'.
    std::vector<std::string_view> usage = {};

    bool takes(std::string_view option) const;
    // " [--port PATH]" after each usage line of a command that takes it; else empty.
    std::string_view portUsage() const;
    // The usage lines without "Usage: vylctl ", each with " [--port PATH]" when it takes that.
    std::vector<std::string> usageLines() const;
    // "Usage: vylctl LINE" and the further lines under it.
    void printUsage(std::ostream& err) const;
};

// Every vylctl command, in the order of the help (Cli.cpp). A command is added as one entry
// there.
std::span<const Command> CommandTable();

// One command line after its entry has checked it: the words that are not options, and the
// options given. Only the options the entry declares can be asked for.
class Call {
  public:
    Call(const Command& command, std::ostream& output, std::ostream& errors)
        : out(output), err(errors), command_(&command) {}

    // Takes `words` (the line after the command's name) against the command's options and
    // count. On a usage error says why on err and returns false.
    bool parse(std::span<const std::string> words);

    const std::vector<std::string>& args() const { return args_; }
    bool has(std::string_view option) const;
    // The option's value; empty when it was not given.
    const std::string& value(std::string_view option) const;
    // Shows the command's usage on err; returns the usage status.
    int usageError() const;

    std::ostream& out;
    std::ostream& err;

  private:
    void checkDeclared(std::string_view option) const;

    const Command* command_;
    std::vector<std::string> args_;
    std::map<std::string, std::string, std::less<>> given_;
};

}  // namespace vyl::cli
