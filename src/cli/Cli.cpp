#include "cli/Cli.h"

#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <span>

#include "cli/CommsCommands.h"
#include "cli/ConfigCommands.h"
#include "cli/FleetCommands.h"
#include "cli/ReportCommands.h"
#include "cli/SheetCommands.h"

#include "cli/Arguments.h"
#include "database/CreateData.h"
#include "database/DataFiles.h"
#include "directories/DirectoryListing.h"
#include "hardware/HardwareDialogBehaviour.h"
#include "hardware/HardwareListing.h"
#include "platform/FileStore.h"
#include "points/PointsListing.h"
#include "shell/ShowableText.h"

namespace vyl::cli {

namespace {

using Args = std::span<const std::string>;

// The command checks its arguments itself.
constexpr std::size_t kAnyCount = static_cast<std::size_t>(-1);

struct Command {
    std::string_view name;
    std::string_view usage;
    std::string_view summary;
    std::size_t argCount;
    std::function<int(Args, std::ostream&, std::ostream&)> run;
    // Takes "--port PATH" (the unit commands); the option is taken out before the count.
    bool takesPort = false;
};

// Set from "--port PATH" for the command being run.
std::string portOption;

bool outIsTerminal(std::ostream& out) {
    return &out == &std::cout && ::isatty(STDOUT_FILENO) != 0;
}

int cmdWrite(Args a, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest(a.begin(), a.end());
    const bool verifying = TakeFlag(rest, "--verify");
    if (rest.size() != 1) {
        err << "Usage: vylctl write FILE [--verify] [--port PATH]\n";
        return kUsage;
    }
    return RunUnitOperation(
        verifying ? UnitOperation::WriteAndVerify : UnitOperation::WriteDatabase, rest[0],
        portOption, out, err, outIsTerminal(out));
}

int cmdVerify(Args a, std::ostream& out, std::ostream& err) {
    return RunUnitOperation(UnitOperation::VerifyDatabase, a[0], portOption, out, err,
                            outIsTerminal(out));
}

int cmdRead(Args a, std::ostream& out, std::ostream& err) {
    return RunUnitOperation(UnitOperation::ReadDatabase, a[0], portOption, out, err,
                            outIsTerminal(out));
}

constexpr std::string_view kVoicesUsage = "voices read|write FILE.msg, voices clear|record";

int cmdVoices(Args a, std::ostream& out, std::ostream& err) {
    struct Sub {
        std::string_view name;
        UnitOperation op;
        bool file;
    };
    static constexpr Sub subs[] = {
        {"read", UnitOperation::ReadVoices, true},
        {"write", UnitOperation::WriteVoices, true},
        {"clear", UnitOperation::ClearVoices, false},
        {"record", UnitOperation::RecordVoices, false},
    };
    std::vector<std::string> rest(a.begin(), a.end());
    const bool yes = TakeFlag(rest, "--yes");
    for (const auto& s : subs) {
        if (!rest.empty() && rest[0] == s.name && rest.size() == (s.file ? 2u : 1u)) {
            // Questions are read from standard input only when it is the user's terminal.
            return RunUnitOperation(s.op, s.file ? rest[1] : std::string(), portOption, out, err,
                                    outIsTerminal(out), yes, STDIN_FILENO);
        }
    }
    err << "Usage: vylctl " << kVoicesUsage << " [--yes] [--port PATH]\n";
    return kUsage;
}

int writeImage(const std::string& name, const ConfigImage& image, std::ostream& err) {
    DiskFileStore files;
    return WriteDataFileOrSay(files, name, image.fileBytes(), err);
}

int cmdNew(Args a, std::ostream&, std::ostream& err) {
    ConfigImage image;
    CreateData create(image);
    return writeImage(a[0], image, err);
}

int cmdNormalise(Args a, std::ostream&, std::ostream& err) {
    ConfigImage image;
    if (!LoadDataFile(a[0], image, err)) {
        return kFailure;
    }
    return writeImage(a[1], image, err);
}

// Prints a directory as the directory window lists it.
int cmdDirectory(Args a, std::ostream& out, std::ostream& err) {
    const std::string& letter = a[1];
    if (letter.size() != 1 || std::toupper(static_cast<unsigned char>(letter[0])) < 'A' ||
        std::toupper(static_cast<unsigned char>(letter[0])) > 'F') {
        err << "vylctl: LETTER must be one of A to F\n";
        return kUsage;
    }
    ConfigImage image;
    if (!LoadDataFile(a[0], image, err)) {
        return kFailure;
    }
    const auto index =
        static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(letter[0])) - 'A');
    DirectoryRecord record;
    auto stored = image.directory(index).get(directory::text);
    std::copy(stored.begin(), stored.end(), record.begin());
    out << ListingText(DecodeDirectory(record));
    return kSuccess;
}

constexpr std::string_view kHardwareUsage = "hardware FILE SLOT [--markers]";

// Prints a card window: slot 1-15 or "cpu", each line 120 characters.
int cmdHardware(Args a, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest(a.begin(), a.end());
    const bool markers = TakeFlag(rest, "--markers");
    if (rest.size() != 2) {
        err << "Usage: vylctl " << kHardwareUsage << "\n";
        return kUsage;
    }
    std::string slot = rest[1];
    std::transform(slot.begin(), slot.end(), slot.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t slotIndex = kProcessorSlotIndex;
    if (slot != "cpu") {
        const bool digits = !slot.empty() && slot.size() <= 2 &&
                            std::all_of(slot.begin(), slot.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
        const int number = digits ? std::stoi(slot) : 0;
        if (number < 1 || number > 15) {
            err << "vylctl: SLOT must be 1 to 15 or cpu\n";
            return kUsage;
        }
        slotIndex = static_cast<std::size_t>(number - 1);
    }
    ConfigImage image;
    if (!LoadDataFile(rest[0], image, err)) {
        return kFailure;
    }
    // As the chassis dialog opens it: a slot whose list shows EMPTY has no card window.
    const std::uint8_t card =
        slotIndex == kProcessorSlotIndex
            ? hardware::card::Processor
            : hardware::CardOfSlotChoice(hardware::SlotChoiceOf(image.cardTypeOfSlot(slotIndex)));
    if (card == hardware::card::Empty) {
        err << hardware::HardwareDialogBehaviour::kEmptySlot << "\n";
        return kFailure;
    }
    for (const auto& line :
         hardware::CardWindowLines(card, hardware::ReadSlotPorts(image, slotIndex))) {
        std::string shown = markers ? line : hardware::StripMarkers(line);
        shown.resize(hardware::kListingWidth, ' ');
        out << shown << "\n";
    }
    return kSuccess;
}

constexpr std::string_view kPointsUsage = "points FILE [--markers]";
constexpr std::string_view kPointsCsvUsage = "points FILE --csv [--all] [-o OUT.csv]";

// Prints the points window: header lines and 240 point lines of 120 characters, after the
// same preparation of each copy that the window makes. With --csv, the points as a
// spreadsheet instead.
int cmdPoints(Args a, std::ostream& out, std::ostream& err) {
    std::vector<std::string> rest(a.begin(), a.end());
    const bool markers = TakeFlag(rest, "--markers");
    const bool csv = TakeFlag(rest, "--csv");
    const bool all = TakeFlag(rest, "--all");
    std::string output;
    if (auto o = std::find(rest.begin(), rest.end(), "-o"); o != rest.end()) {
        if (o + 1 == rest.end() || (o + 1)->empty()) {
            err << "vylctl: -o needs a file name\n";
            return kUsage;
        }
        output = *(o + 1);
        rest.erase(o, o + 2);
    }
    if (rest.size() != 1 || (csv && markers) || (!csv && (all || !output.empty()))) {
        err << "Usage: vylctl " << kPointsUsage << "\n       vylctl " << kPointsCsvUsage << "\n";
        return kUsage;
    }
    if (csv) {
        return RunPointsCsv(rest[0], all, output, out, err);
    }
    ConfigImage image;
    if (!LoadDataFile(rest[0], image, err)) {
        return kFailure;
    }
    auto copies = points::CopyPoints(image);
    for (const auto& line : points::PointsWindowLines(copies, image)) {
        std::string shown =
            markers ? line : hardware::StripMarkers(line, points::kPointsWindowMarkers);
        shown.resize(points::kPointsListingWidth, ' ');
        out << shown << "\n";
    }
    return kSuccess;
}

constexpr std::string_view kLogUsage = "log [--since DATE] [--json]";

int cmdLog(Args a, std::ostream& out, std::ostream& err) {
    std::string since;
    bool json = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "--json") {
            json = true;
        } else if (a[i] == "--since" && i + 1 < a.size()) {
            since = a[++i];
        } else {
            err << "Usage: vylctl " << kLogUsage << "\n";
            return kUsage;
        }
    }
    return PrintOperationLog(since, json, out, err);
}

const std::vector<Command>& commands() {
    static const std::vector<Command> list = {
        {"new", "new FILE", "write a new, empty database to FILE", 1, cmdNew},
        {"normalise", "normalise IN OUT",
         "read the data file IN as Open does and save it, repaired, to OUT", 2, cmdNormalise},
        {"directory", "directory FILE LETTER",
         "print directory LETTER (A to F) as the directory window lists it", 2, cmdDirectory},
        {"hardware", "hardware FILE SLOT",
         "print the card window of SLOT (1 to 15, or cpu) as the hardware editor lists it",
         kAnyCount, cmdHardware},
        {"points", "points FILE", "print the points window's lines for the points of FILE",
         kAnyCount, cmdPoints},
        {"points", kPointsCsvUsage,
         "write the points in use (or --all 240) as a spreadsheet (CSV) to OUT, or the output",
         kAnyCount, cmdPoints},
        {"points-import", kPointsImportUsage,
         "apply the rows of the spreadsheet POINTS.csv to the points of IN and save OUT "
         "(written only when every row is accepted)",
         3,
         [](Args a, std::ostream& out, std::ostream& err) {
             return RunPointsImport(a[0], a[1], a[2], out, err);
         }},
        {"write", "write FILE [--verify]",
         "write the database in FILE to the unit (and read it back to compare)", kAnyCount,
         cmdWrite, true},
        {"read", "read FILE", "read the unit's database into FILE (written only on success)", 1,
         cmdRead, true},
        {"voices", "voices read FILE.msg", "read the unit's voice messages into FILE.msg",
         kAnyCount, cmdVoices, true},
        {"voices", "voices write FILE.msg [--yes]",
         "replace the unit's voice messages with those of FILE.msg (asks first)", kAnyCount,
         cmdVoices, true},
        {"voices", "voices clear [--yes]", "erase the unit's voice messages (asks first)",
         kAnyCount, cmdVoices, true},
        {"voices", "voices record", "put the unit in voice record mode until it ends", kAnyCount,
         cmdVoices, true},
        {"check", kCheckUsage,
         "print the warnings report of FILE; with --strict exit 3 when it holds a warning",
         kAnyCount, RunCheck},
        {"summary", "summary FILE [--report R] [--pdf OUT] [--mask-codes]",
         "print the summaries of FILE (R: all, general, groups, points, directories, hardware "
         "or warnings), or write them to the PDF file OUT (- for the output)",
         kAnyCount, RunSummary},
        {"verify", "verify FILE",
         "compare the unit's database with FILE as write sends it (exit 3 when they differ)", 1,
         cmdVerify, true},
        {"diff", "diff A B [--json] [--mask-codes]",
         "list what differs from data file A to data file B (exit 3 when they differ)", kAnyCount,
         [](Args a, std::ostream& out, std::ostream& err) {
             return RunDiff(std::vector<std::string>(a.begin(), a.end()), out, err);
         }},
        {"export", "export FILE [-o OUT]",
         "write the whole configuration in FILE as JSON (to OUT, or the output when it is - or "
         "not given)",
         kAnyCount,
         [](Args a, std::ostream& out, std::ostream& err) {
             return RunExport(std::vector<std::string>(a.begin(), a.end()), out, err);
         }},
        {"text", "text FILE",
         "print any file as text for line-by-line comparison (git's textconv): a data file's "
         "every value as export names it, one to a line; another file's size and bytes in hex",
         1,
         [](Args a, std::ostream& out, std::ostream& err) {
             return RunText(std::vector<std::string>(a.begin(), a.end()), out, err);
         }},
        {"import", "import IN OUT",
         "build the data file OUT from the JSON configuration IN (written only when accepted)", 2,
         [](Args a, std::ostream& out, std::ostream& err) {
             return RunImport(std::vector<std::string>(a.begin(), a.end()), out, err);
         }},
        {"fleet", kFleetUsage,
         "write, verify or read every unit of the fleet file FLEET.csv at once (at most --jobs, "
         "64), or check their files; read keeps each unit's configuration as DIR/NAME.dat",
         kAnyCount,
         [](Args a, std::ostream& out, std::ostream& err) {
             return RunFleet(a, out, err, outIsTerminal(out));
         }},
        {"log", kLogUsage,
         "list the unit operations of VYL.log (time, operation, device, file, outcome, hash)",
         kAnyCount, cmdLog},
    };
    return list;
}

// The options each command takes besides --port; those followed by a value end in '='.
std::vector<std::string_view> optionsOf(std::string_view command) {
    static const std::map<std::string_view, std::vector<std::string_view>> kOptions = {
        {"hardware", {"--markers"}},
        {"points", {"--markers", "--csv", "--all", "-o="}},
        {"write", {"--verify"}},
        {"voices", {"--yes"}},
        {"check", {"--strict"}},
        {"summary", {"--report=", "--pdf=", kMaskCodes}},
        {"diff", {"--json", kMaskCodes}},
        {"export", {"-o="}},
        {"log", {"--since=", "--json"}},
        {"fleet", {"--verify", "--strict", "--jobs=", "--json=", "--into="}},
    };
    auto it = kOptions.find(command);
    return it == kOptions.end() ? std::vector<std::string_view>{} : it->second;
}

// The first word that looks like an option the command does not take; empty when none. A
// file name starting with '-' is written ./-name, as for any program.
std::string unknownOption(std::string_view command, const std::vector<std::string>& args) {
    const auto options = optionsOf(command);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.size() < 2 || a[0] != '-') {
            continue;
        }
        if (std::find(options.begin(), options.end(), a) != options.end()) {
            continue;
        }
        if (std::find(options.begin(), options.end(), a + "=") != options.end()) {
            ++i;  // its value
            continue;
        }
        return a;
    }
    return {};
}

void printCommandHelp(std::string_view name, std::ostream& out) {
    for (const auto& c : commands()) {
        if (c.name == name) {
            out << "Usage: vylctl " << c.usage << (c.takesPort ? " [--port PATH]" : "") << "\n  "
                << c.summary << "\n";
        }
    }
    out << "See vylctl --help for the options and exit statuses.\n";
}

void printHelp(std::ostream& out) {
    out << "Usage: vylctl COMMAND [ARGUMENTS]\n"
           "Works on VYL Alarm Reporting Unit configuration files (.dat).\n\n"
           "Commands:\n";
    for (const auto& c : commands()) {
        out << "  " << c.usage;
        if (c.usage.size() >= 23) {
            out << "\n" << std::string(25, ' ');
            out << c.summary << "\n";
            continue;
        }
        for (std::size_t n = c.usage.size(); n < 23; ++n) {
            out << ' ';
        }
        out << c.summary << "\n";
    }
    out << "\nOptions:\n"
           "  --port PATH            (write, read, verify, voices) the serial device of the unit, "
           "such as\n"
           "                         /dev/ttyUSB0 or the pseudo-terminal vyl-unit-sim prints;\n"
           "                         without it, the port chosen in VYL.cfg as mapped by\n"
           "                         VYL.ports (see README)\n"
           "  --markers              (hardware) keep the colour marks (< > @ ^) in the lines;\n"
           "                         (points) keep them too (> < $ @ ^)\n"
           "  --csv                  (points) the points as a spreadsheet: UTF-8 CSV with a\n"
           "                         header row, one row per point in use (--all: all 240)\n"
           "  --mask-codes           (diff, summary) show the access code, control code and\n"
           "                         TAP password as ****\n"
           "  --yes                  (voices clear, voices write) answer Yes to the question\n"
           "                         asked before the unit's voice messages are erased or\n"
           "                         replaced; without it the question is asked on the\n"
           "                         terminal, and refused (exit 1) when there is none\n"
           "  --help                 show this help and exit (after a command: that\n"
           "                         command's usage)\n"
           "  --version              show the version and exit\n\n"
           "Exit status: 0 success, 1 refused input or failed operation, 2 usage error,\n"
           "3 warnings found (check --strict) or the configurations differ (diff, verify).\n";
}

// Passes a stream's text on a line at a time with its control characters escaped: messages
// quote file names, options and what files hold, none of which may drive the terminal.
class ShowableLines : public std::streambuf {
  public:
    explicit ShowableLines(std::ostream& to) : to_(to) {}
    ~ShowableLines() override { pass(); }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        line_ += traits_type::to_char_type(c);
        if (c == '\n') {
            pass();
        }
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) {
            overflow(traits_type::to_int_type(s[i]));
        }
        return n;
    }
    int sync() override {
        pass();
        to_.flush();
        return 0;
    }

  private:
    void pass() {
        if (!line_.empty()) {
            to_ << ShowableText(line_);
            line_.clear();
        }
    }

    std::ostream& to_;
    std::string line_;
};

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& errIn) {
    ShowableLines lines(errIn);
    std::ostream err(&lines);
    return runCommand(args, out, err);
}

namespace {

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        printHelp(err);
        return kUsage;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        printHelp(out);
        return kSuccess;
    }
    if (args[0] == "--version") {
        out << "vylctl " << VYL_VERSION << "\n";
        return kSuccess;
    }
    const auto& list = commands();
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Command& c) { return c.name == args[0]; });
    if (it == list.end()) {
        err << "vylctl: unknown command '" << args[0] << "'; see vylctl --help\n";
        return kUsage;
    }
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (std::find_if(rest.begin(), rest.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        }) != rest.end()) {
        printCommandHelp(it->name, out);
        return kSuccess;
    }
    portOption.clear();
    if (it->takesPort) {
        auto opt = std::find(rest.begin(), rest.end(), "--port");
        if (opt != rest.end()) {
            if (opt + 1 == rest.end() || (opt + 1)->empty()) {
                err << "vylctl: --port needs a device path\n";
                return kUsage;
            }
            portOption = *(opt + 1);
            rest.erase(opt, opt + 2);
        }
    }
    if (const std::string bad = unknownOption(it->name, rest); !bad.empty()) {
        err << "vylctl: " << it->name << " has no option " << bad << "; see vylctl --help\n";
        return kUsage;
    }
    if (it->argCount != kAnyCount && rest.size() != it->argCount) {
        err << "Usage: vylctl " << it->usage << (it->takesPort ? " [--port PATH]" : "") << "\n";
        return kUsage;
    }
    return it->run(rest, out, err);
}

}  // namespace

}  // namespace vyl::cli
