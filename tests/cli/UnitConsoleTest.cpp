// vylctl's questions on a terminal, without one and with --yes, and its progress line over a
// whole transfer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "Fakes.h"
#include "cli/UnitConsole.h"
#include "comms/PgmDialogBehaviour.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace vyl::cli {
namespace {

// A pseudo-terminal pair: the program reads the terminal end, the test types at the other.
struct Pty {
    int master = -1;
    int terminal = -1;
    Pty() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
            return;
        }
        terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        ::close(terminal);
        ::close(master);
    }
    void type(const std::string& s) const {
        ASSERT_EQ(::write(master, s.data(), s.size()), static_cast<ssize_t>(s.size()));
    }
};

const Message kQuestion = comms::ClearVoicesQuestion();

TEST(ConsolePrompter, AsksOnATerminalWithNoAsTheDefault) {
    struct Case {
        const char* typed;
        Answer answer;
    };
    const Case cases[] = {
        {"y\n", Answer::Yes},
        {"YES\n", Answer::Yes},
        {"\n", Answer::No},
        {"n\n", Answer::No},
        {"yep\n", Answer::No},
        // Ctrl+D twice: the end of input before the line was ended is no answer.
        {"y\x04\x04", Answer::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Pty pty;
        ASSERT_GE(pty.terminal, 0);
        pty.type(c.typed);
        std::ostringstream err;
        ConsolePrompter prompter(err, false, pty.terminal);
        EXPECT_EQ(prompter.show(kQuestion), c.answer);
        EXPECT_EQ(err.str().rfind("vylctl: All voice messages in the VYL will be erased - "
                                  "Continue? [y/N] ",
                                  0),
                  0u)
            << err.str();
    }
}

TEST(ConsolePrompter, WithoutATerminalRefusesUnlessYesWasGiven) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    ASSERT_EQ(::write(pipeFds[1], "y\n", 2), 2);  // not read: a pipe is no one's answer
    for (int fd : {pipeFds[0], -1}) {
        std::ostringstream err;
        ConsolePrompter prompter(err, false, fd);
        EXPECT_EQ(prompter.show(kQuestion), Answer::No);
        EXPECT_NE(err.str().find("No terminal to answer on: give --yes to go ahead."),
                  std::string::npos);
    }
    std::ostringstream err;
    ConsolePrompter yes(err, true, pipeFds[0]);
    EXPECT_EQ(yes.show(kQuestion), Answer::Yes);
    EXPECT_EQ(err.str(), "");
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(ConsolePrompter, AnInterruptEndsTheWaitForAnAnswer) {
    Pty pty;
    ASSERT_GE(pty.terminal, 0);
    std::atomic<bool> interrupted{true};
    std::ostringstream err;
    ConsolePrompter prompter(err, false, pty.terminal, &interrupted);
    EXPECT_EQ(prompter.show(kQuestion), Answer::No);
}

// vylctl's progress line is the gauge of the whole transfer: it rises to 100 once per
// operation at either speed.
TEST(LineProgress, ShowsTheWholeTransferRisingAtBothSpeeds) {
    for (bool high : {true, false}) {
        SCOPED_TRACE(high ? "high" : "low");
        sim::UnitOptions options;
        options.high = high;
        options.low = !high;
        sim::VirtualClock clock;
        sim::Unit unit(options);
        sim::VirtualLink line(unit, clock);
        test::ScriptedPrompter prompter;
        test::ScriptedChooser chooser;
        test::MemoryFileStore files;
        std::ostringstream out;
        LineProgress progress(out, true);
        Workspace ws;
        comms::PgmDialogBehaviour pgm(ws, {prompter, chooser, files, clock, line, progress},
                                      comms::PortMap::Defaults());
        for (bool write : {true, false}) {
            SCOPED_TRACE(write ? "write" : "read");
            out.str("");
            ASSERT_TRUE(write ? pgm.WriteDatabase() : pgm.ReadDatabase());
            const std::string text = out.str();
            const std::regex percent("\r([0-9]+)% complete\\.");
            std::vector<int> shown;
            for (auto it = std::sregex_iterator(text.begin(), text.end(), percent);
                 it != std::sregex_iterator(); ++it) {
                shown.push_back(std::stoi((*it)[1]));
            }
            ASSERT_GE(shown.size(), 50u);
            EXPECT_LE(shown.front(), 2);
            EXPECT_EQ(shown.back(), 100);
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
            EXPECT_EQ(std::adjacent_find(shown.begin(), shown.end()), shown.end());
            // The progress line is ended before the next line is printed.
            EXPECT_NE(text.find("\r100% complete.   \n"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace vyl::cli
