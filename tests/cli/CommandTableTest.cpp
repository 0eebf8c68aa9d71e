/*
 * Checks the command table against the help and the parser: every command in the help has one
 * entry with a handler, every option a command takes appears in its usage and in the help's
 * Options list, and any other option is refused by name without touching files. A probe command
 * defined here is parsed through Call directly, and its handler copies what it was given into a
 * global so the cases can compare it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/Cli.h"
#include "cli/Command.h"

namespace vyl {
namespace {

namespace fs = std::filesystem;

using cli::Call;
using cli::Command;
using cli::CommandTable;
using CommandTableCli = test::CliFixture;

// Each line without its newline; a last line with no newline is kept too.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of one section of the help ("Commands:"), up to the blank line that ends it.
std::vector<std::string> helpSection(const std::string& help, const std::string& heading) {
    const auto lines = linesOf(help);
    auto it = std::find(lines.begin(), lines.end(), heading);
    EXPECT_NE(it, lines.end()) << heading;
    // The section runs from the line after the heading up to, not including, the first empty line.
    std::vector<std::string> section;
    for (++it; it != lines.end() && !it->empty(); ++it) {
        section.push_back(*it);
    }
    return section;
}

// Finds the first entry of that name, or nullptr.
const Command* entry(std::string_view name) {
    for (const auto& c : CommandTable()) {
        if (c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

TEST_F(CommandTableCli, EveryCommandInTheHelpHasOneEntryWithAHandler) {
    ASSERT_EQ(run({"--help"}), cli::kSuccess);
    std::set<std::string> listed;
    for (const auto& line : helpSection(out.str(), "Commands:")) {
        // A usage starts at column 2; a summary too long for its line goes on under it.
        if (line.rfind("  ", 0) == 0 && line[2] != ' ') {
            // The name runs from column 2 to the next space, so "  normalise IN OUT" gives
            // normalise.
            listed.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    ASSERT_FALSE(listed.empty());
    for (const auto& name : listed) {
        SCOPED_TRACE(name);
        const Command* c = entry(name);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->run, nullptr);
    }
    // Each table entry must be unique, listed in the help and have at least one usage form.
    std::set<std::string> names;
    for (const auto& c : CommandTable()) {
        SCOPED_TRACE(std::string(c.name));
        // The dispatch takes the first entry of a name; a second would never run.
        EXPECT_TRUE(names.insert(std::string(c.name)).second);
        EXPECT_TRUE(listed.contains(std::string(c.name)));
        EXPECT_FALSE(c.forms.empty());
    }
}

TEST_F(CommandTableCli, EveryOptionACommandTakesIsInTheUsageItShows) {
    for (const auto& c : CommandTable()) {
        SCOPED_TRACE(std::string(c.name));
        // One word too many shows the usage.
        std::vector<std::string> args{std::string(c.name)};
        // c.args.most + 1 copies of a file name, one more than the command accepts.
        args.insert(args.end(), c.args.most + 1, path("x.dat"));
        ASSERT_EQ(run(args), cli::kUsage);
        const std::string usage = err.str();
        ASSERT_EQ(usage.rfind("Usage: vylctl " + std::string(c.name), 0), 0u) << usage;
        for (const auto& o : c.options) {
            SCOPED_TRACE(std::string(o.name));
            // Written "[-o OUT]" or "[--markers]": a value option is followed by what to give.
            bool shown = false;
            // An occurrence counts only as a whole word: preceded by [ or a space, and for a value
            // option followed by a space and a word not starting with [ or -, as in "[-o OUT]";
            // for a flag followed by ], a newline, the end or " [".
            for (auto at = usage.find(o.name); at != std::string::npos;
                 at = usage.find(o.name, at + 1)) {
                const char before = at == 0 ? '\n' : usage[at - 1];
                const std::string after = usage.substr(at + o.name.size(), 2);
                const bool flagEnd =
                    after.empty() || after[0] == ']' || after[0] == '\n' || after == " [";
                const bool valueNext =
                    after.size() == 2 && after[0] == ' ' && after[1] != '[' && after[1] != '-';
                if ((before == '[' || before == ' ') && (o.takesValue ? valueNext : flagEnd)) {
                    shown = true;
                }
            }
            EXPECT_TRUE(shown) << usage;
        }
        // A refused call must not create the file it was given.
        EXPECT_TRUE(fs::is_empty(dir));
    }
}

TEST_F(CommandTableCli, AnOptionACommandDoesNotTakeIsRefusedByName) {
    std::set<std::string> allOptions;
    for (const auto& c : CommandTable()) {
        for (const auto& o : c.options) {
            allOptions.insert(std::string(o.name));
        }
    }
    for (const auto& c : CommandTable()) {
        const std::string name(c.name);
        // Two options no command has, plus every option some other command takes.
        std::vector<std::string> foreign = {"--no-such-option", "-x"};
        for (const auto& o : allOptions) {
            if (!c.takes(o)) {
                foreign.push_back(o);
            }
        }
        for (const auto& bad : foreign) {
            SCOPED_TRACE(name + " " + bad);
            // Wherever it stands, and however many words the command takes.
            for (const auto& args : {std::vector<std::string>{name, bad},
                                     std::vector<std::string>{name, path("a.dat"), bad, "v"}}) {
                // In the second form a file name comes first and "v" follows where a value would
                // stand; the exact message and an empty stdout are required both times.
                EXPECT_EQ(run(args), cli::kUsage);
                EXPECT_EQ(err.str(),
                          "vylctl: " + name + " has no option " + bad + "; see vylctl --help\n");
                EXPECT_EQ(out.str(), "");
            }
        }
    }
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(CommandTableCli, TheHelpNamesOptionsForCommandsThatTakeThem) {
    ASSERT_EQ(run({"--help"}), cli::kSuccess);
    int described = 0;
    for (const auto& line : helpSection(out.str(), "Options:")) {
        if (line.rfind("  -", 0) != 0) {
            continue;
        }
        const std::string option = line.substr(2, line.find(' ', 2) - 2);
        const auto open = line.find('(');
        // --help and --version apply to the program, and lines without a parenthesised list name
        // no commands.
        if (option == "--help" || option == "--version" || open == std::string::npos) {
            continue;
        }
        // "(write, read, verify, voices)": the first word of each is a command.
        std::istringstream names(line.substr(open + 1, line.find(')') - open - 1));
        for (std::string item; std::getline(names, item, ',');) {
            const std::string name = item.substr(item.find_first_not_of(' '));
            const Command* c = entry(name.substr(0, name.find(' ')));
            SCOPED_TRACE(option + " " + name);
            ASSERT_NE(c, nullptr);
            // Each command listed for an option must accept that option.
            EXPECT_TRUE(c->takes(option));
            ++described;
        }
    }
    // At least one option line must have been checked, so a changed help layout cannot pass with
    // nothing compared.
    EXPECT_GT(described, 0);
}

// A command of the test's own, to watch what its handler is given.
struct Seen {
    std::vector<std::string> args;
    std::string port;
    std::string output;
    bool all = false;
};
// The handler reaches the test only through this global, which each case resets before parsing.
Seen seen;

// Takes one or two words, a flag, -o and --report with values, and the shared port option; -o's
// description is what its missing-value message names.
const Command kProbe{
    .name = "probe",
    .forms = {{"probe FILE [MORE]", "shows what it was given"}},
    .options = {{"--all"}, {"-o", true, "a file name"}, {"--report", true}, cli::kPortOption},
    .args = {1, 2},
    .run = [](const Call& call) -> int {
        seen = {call.args(), call.value("--port"), call.value("-o"), call.has("--all")};
        return cli::kSuccess;
    },
};

TEST(CommandCall, OptionsAreTakenOnceWithTheirValuesBeforeTheHandlerRuns) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        std::vector<std::string> args;
        std::string port;
        std::string output;
        bool all;
        std::string err;
    };
    const std::string usage = "Usage: vylctl probe FILE [MORE] [--port PATH]\n";
    // A repeated option, a --report with no value, and too few or too many words all print the
    // usage, while -o and --port name what they need instead; one of probe's own option words is
    // never taken as a value, but "-name" is, as probe has no such option.
    const Case cases[] = {
        {{"a.dat"}, true, {"a.dat"}, "", "", false, ""},
        {{"--port", "/dev/ttyUSB0", "a.dat", "b"},
         true,
         {"a.dat", "b"},
         "/dev/ttyUSB0",
         "",
         false,
         ""},
        {{"a.dat", "--all", "-o", "-"}, true, {"a.dat"}, "", "-", true, ""},
        // A value is whatever follows, unless it is one of the command's own options.
        {{"a.dat", "-o", "-name"}, true, {"a.dat"}, "", "-name", false, ""},
        {{"a.dat", "-o", "--all"}, false, {}, "", "", false, "vylctl: -o needs a file name\n"},
        {{"a.dat", "-o", ""}, false, {}, "", "", false, "vylctl: -o needs a file name\n"},
        {{"a.dat", "--port"}, false, {}, "", "", false, "vylctl: --port needs a device path\n"},
        {{"a.dat", "--port", "-o", "x"},
         false,
         {},
         "",
         "",
         false,
         "vylctl: --port needs a device path\n"},
        {{"a.dat", "--report"}, false, {}, "", "", false, usage},
        {{"a.dat", "--all", "--all"}, false, {}, "", "", false, usage},
        {{"a.dat", "--port", "p", "--port", "q"}, false, {}, "", "", false, usage},
        {{"--all"}, false, {}, "", "", false, usage},
        {{"a", "b", "c"}, false, {}, "", "", false, usage},
        // "-" alone is a name.
        {{"-"}, true, {"-"}, "", "", false, ""},
        {{"a.dat", "--al"},
         false,
         {},
         "",
         "",
         false,
         "vylctl: probe has no option --al; see vylctl --help\n"},
    };
    // --al is not taken as short for --all: an unknown option is refused by name.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        std::ostringstream out, err;
        Call call(kProbe, out, err);
        seen = {};
        // parse must reject before the handler runs, so run is only called for accepted cases.
        ASSERT_EQ(call.parse(c.words), c.ok);
        EXPECT_EQ(err.str(), c.err);
        if (c.ok) {
            EXPECT_EQ(kProbe.run(call), cli::kSuccess);
            EXPECT_EQ(seen.args, c.args);
            EXPECT_EQ(seen.port, c.port);
            EXPECT_EQ(seen.output, c.output);
            EXPECT_EQ(seen.all, c.all);
        }
    }
}

// has and value throw logic_error for names the entry does not declare, even --markers, which
// other commands take.
TEST(CommandCall, AHandlerCanAskOnlyForTheOptionsItsEntryDeclares) {
    std::ostringstream out, err;
    Call call(kProbe, out, err);
    ASSERT_TRUE(call.parse(std::vector<std::string>{"a.dat"}));
    EXPECT_FALSE(call.has("--all"));
    EXPECT_THROW((void)call.has("--markers"), std::logic_error);
    EXPECT_THROW((void)call.value("--pdf"), std::logic_error);
}

}  // namespace
}  // namespace vyl
