/*
 * Builds the vylctl command table and runs one command line. Run wraps the error stream so each
 * message line passes through ShowableText, and the output stream is left as it is. runCommand
 * handles the help and version words, finds the command by its exact name, and answers a --help or
 * -h anywhere after it with that command's usage. Otherwise it parses the remaining words into a
 * Call and hands the Call to the entry's run function. The new, normalise, directory, hardware and
 * points handlers are defined here; the other entries point at handlers declared in the included
 * command headers.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <span>

#include "cli/CommsCommands.h"
#include "cli/ConfigCommands.h"
#include "cli/FleetCommands.h"
#include "cli/ReportCommands.h"
#include "cli/SheetCommands.h"

#include "cli/Arguments.h"
#include "cli/Command.h"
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

// Writes the image's file bytes under name; WriteDataFileOrSay's result is returned unchanged as
// the command's exit status.
int writeImage(const std::string& name, const ConfigImage& image, std::ostream& err) {
    DiskFileStore files;
    return WriteDataFileOrSay(files, name, image.fileBytes(), err);
}

int runNew(const Call& call) {
    ConfigImage image;
    // Constructing CreateData fills the empty image before it is written; the table's argument
    // count of exactly one guarantees args()[0].
    CreateData create(image);
    return writeImage(call.args()[0], image, call.err);
}

int runNormalise(const Call& call) {
    ConfigImage image;
    // A refused input returns kFailure before anything is written, so OUT is never created from a
    // refused file.
    if (!LoadDataFile(call.args()[0], image, call.err)) {
        return kFailure;
    }
    return writeImage(call.args()[1], image, call.err);
}

// Prints a directory as the directory window lists it.
int runDirectory(const Call& call) {
    const auto& a = call.args();
    auto& err = call.err;
    const std::string& letter = a[1];
    // The letter is checked before the file is read, so a bad letter is a usage error even when
    // FILE is also bad. "c" is accepted because it is upper-cased; "G" and "AB" are rejected.
    if (letter.size() != 1 || std::toupper(static_cast<unsigned char>(letter[0])) < 'A' ||
        std::toupper(static_cast<unsigned char>(letter[0])) > 'F') {
        err << "vylctl: LETTER must be one of A to F\n";
        return kUsage;
    }
    ConfigImage image;
    if (!LoadDataFile(a[0], image, err)) {
        return kFailure;
    }
    // Maps A to F onto 0 to 5; for example "d" becomes 'D' - 'A' = 3.
    const auto index =
        static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(letter[0])) - 'A');
    DirectoryRecord record;
    // The stored text of the directory is copied into a DirectoryRecord, because DecodeDirectory
    // takes the record type rather than the stored field.
    auto stored = image.directory(index).get(directory::text);
    std::copy(stored.begin(), stored.end(), record.begin());
    call.out << ListingText(DecodeDirectory(record));
    return kSuccess;
}

// Prints a card window: slot 1-15 or "cpu", each line 120 characters.
int runHardware(const Call& call) {
    const auto& rest = call.args();
    auto& err = call.err;
    std::string slot = rest[1];
    // Lower-casing lets "CPU" and "Cpu" match.
    std::transform(slot.begin(), slot.end(), slot.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Stays the processor slot only when the word is "cpu"; a numbered slot replaces it below.
    std::size_t slotIndex = kProcessorSlotIndex;
    if (slot != "cpu") {
        // Only one or two decimal digits reach stoi, so it cannot throw or overflow. "07" gives 7,
        // while "", "+5" and "123" give 0 and fall into the range error.
        const bool digits = !slot.empty() && slot.size() <= 2 &&
                            std::all_of(slot.begin(), slot.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
        const int number = digits ? std::stoi(slot) : 0;
        if (number < 1 || number > 15) {
            err << "vylctl: SLOT must be 1 to 15 or cpu\n";
            return kUsage;
        }
        // Slots are numbered from 1 and indexed from 0: slot 1 is index 0 and slot 15 is index 14.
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
    // An empty slot is kFailure, not kUsage: the slot number was valid, but the file holds no card
    // there.
    if (card == hardware::card::Empty) {
        err << hardware::HardwareDialogBehaviour::kEmptySlot << "\n";
        return kFailure;
    }
    // Call::has throws std::logic_error for an option this entry does not declare, so "--markers"
    // must stay in the hardware options.
    const bool markers = call.has("--markers");
    for (const auto& line :
         hardware::CardWindowLines(card, hardware::ReadSlotPorts(image, slotIndex))) {
        std::string shown = markers ? line : hardware::StripMarkers(line);
        // resize pads a short line with spaces and cuts a longer one, so every printed line is
        // exactly kListingWidth wide.
        shown.resize(hardware::kListingWidth, ' ');
        call.out << shown << "\n";
    }
    return kSuccess;
}

// Shared by the forms list and the usage lines, so help and usage errors print the same text.
constexpr std::string_view kPointsCsvUsage = "points FILE --csv [--all] [-o OUT.csv]";

// Prints the points window: header lines and 240 point lines of 120 characters, after the
// same preparation of each copy that the window makes. With --csv, the points as a
// spreadsheet instead.
int runPoints(const Call& call) {
    const bool markers = call.has("--markers");
    const bool csv = call.has("--csv");
    const bool all = call.has("--all");
    const std::string& output = call.value("-o");
    // --csv cannot be combined with --markers, and --all or -o are allowed only with --csv. For
    // example, "points f.dat --all" prints the usage and returns kUsage; value("-o") is empty when
    // -o was not given.
    if ((csv && markers) || (!csv && (all || !output.empty()))) {
        return call.usageError();
    }
    const std::string& file = call.args()[0];
    if (csv) {
        // The CSV path loads FILE itself, so nothing is read here before it.
        return RunPointsCsv(file, all, output, call.out, call.err);
    }
    ConfigImage image;
    if (!LoadDataFile(file, image, call.err)) {
        return kFailure;
    }
    auto copies = points::CopyPoints(image);
    for (const auto& line : points::PointsWindowLines(copies, image)) {
        std::string shown =
            markers ? line : hardware::StripMarkers(line, points::kPointsWindowMarkers);
        shown.resize(points::kPointsListingWidth, ' ');
        call.out << shown << "\n";
    }
    return kSuccess;
}

}  // namespace

std::span<const Command> CommandTable() {
    // Built once, on the first call, as a function-local static. Entry order is the order of the
    // help listing. args gives the least and most positional words that Call::parse accepts.
    // options lists every flag a handler may ask about, and usage, when given, replaces the forms
    // in usage-error lines.
    static const std::vector<Command> table = {
        {
            .name = "new",
            .forms = {{"new FILE", "write a new, empty database to FILE"}},
            .args = {1, 1},
            .run = runNew,
        },
        {
            .name = "normalise",
            .forms = {{"normalise IN OUT",
                       "read the data file IN as Open does and save it, repaired, to OUT"}},
            .args = {2, 2},
            .run = runNormalise,
        },
        {
            .name = "directory",
            .forms = {{"directory FILE LETTER",
                       "print directory LETTER (A to F) as the directory window lists it"}},
            .args = {2, 2},
            .run = runDirectory,
        },
        {
            .name = "hardware",
            .forms = {{"hardware FILE SLOT",
                       "print the card window of SLOT (1 to 15, or cpu) as "
                       "the hardware editor lists it"}},
            .options = {{"--markers"}},
            .args = {2, 2},
            .run = runHardware,
            .usage = {"hardware FILE SLOT [--markers]"},
        },
        {
            .name = "points",
            .forms = {{"points FILE", "print the points window's lines for the points of FILE"},
                      {kPointsCsvUsage,
                       "write the points in use (or --all 240) as a spreadsheet "
                       "(CSV) to OUT, or the output"}},
            .options = {{"--markers"}, {"--csv"}, {"--all"}, {"-o", true, "a file name"}},
            .args = {1, 1},
            .run = runPoints,
            .usage = {"points FILE [--markers]", kPointsCsvUsage},
        },
        {
            .name = "points-import",
            .forms = {{"points-import IN.dat POINTS.csv OUT.dat",
                       "apply the rows of the spreadsheet POINTS.csv to the points of IN and save "
                       "OUT (written only when every row is accepted)"}},
            .args = {3, 3},
            .run =
                [](const Call& c) {
                    // Parse has already checked that there are exactly three positional words, so
                    // a[2] exists.
                    const auto& a = c.args();
                    return RunPointsImport(a[0], a[1], a[2], c.out, c.err);
                },
        },
        {
            .name = "write",
            .forms = {{"write FILE [--verify]",
                       "write the database in FILE to the unit (and read it back to compare)"}},
            .options = {{"--verify"}, kPortOption},
            .args = {1, 1},
            .run = RunWrite,
        },
        {
            .name = "read",
            .forms = {{"read FILE",
                       "read the unit's database into FILE (written only on success)"}},
            .options = {kPortOption},
            .args = {1, 1},
            .run = RunRead,
        },
        {
            .name = "voices",
            .forms = {{"voices read FILE.msg", "read the unit's voice messages into FILE.msg"},
                      {"voices write FILE.msg [--yes]",
                       "replace the unit's voice messages with those of FILE.msg (asks first)"},
                      {"voices clear [--yes]", "erase the unit's voice messages (asks first)"},
                      {"voices record", "put the unit in voice record mode until it ends"}},
            .options = {{"--yes"}, kPortOption},
            .args = {1, 2},
            .run = RunVoices,
            .usage = {"voices read|write FILE.msg, voices clear|record [--yes]"},
        },
        {
            .name = "check",
            .forms = {{"check FILE [--strict]",
                       "print the warnings report of FILE; with --strict exit 3 when "
                       "it holds a warning"}},
            .options = {{"--strict"}},
            .args = {1, 1},
            .run = RunCheck,
        },
        {
            .name = "summary",
            .forms = {{"summary FILE [--report R] [--pdf OUT] [--mask-codes]",
                       "print the summaries of FILE (R: all, general, groups, points, directories, "
                       "hardware or warnings), or write them to the PDF file OUT (- for the "
                       "output)"}},
            .options = {{"--report", true}, {"--pdf", true}, {kMaskCodes}},
            .args = {1, 1},
            .run = RunSummary,
            .usage =
                {"summary FILE [--report all|general|groups|points|directories|hardware|warnings] "
                 "[--pdf OUT.pdf] [--mask-codes]"},
        },
        {
            .name = "verify",
            .forms = {{"verify FILE",
                       "compare the unit's database with FILE as write sends it "
                       "(exit 3 when they differ)"}},
            .options = {kPortOption},
            .args = {1, 1},
            .run = RunVerify,
        },
        {
            .name = "diff",
            .forms = {{"diff A B [--json] [--mask-codes]",
                       "list what differs from data file A to data file B (exit 3 when they "
                       "differ)"}},
            .options = {{"--json"}, {kMaskCodes}},
            .args = {2, 2},
            .run = RunDiff,
            .usage = {"diff A.dat B.dat [--json] [--mask-codes]"},
        },
        {
            .name = "export",
            .forms = {{"export FILE [-o OUT]",
                       "write the whole configuration in FILE as JSON (to OUT, or the output "
                       "when it is - or not given)"}},
            .options = {{"-o", true, "a file name"}},
            .args = {1, 1},
            .run = RunExport,
            .usage = {"export FILE.dat [-o OUT.json]"},
        },
        {
            .name = "text",
            .forms = {{"text FILE",
                       "print any file as text for line-by-line comparison (git's textconv): a "
                       "data file's every value as export names it, one to a line; another "
                       "file's size and bytes in hex"}},
            .args = {1, 1},
            .run = RunText,
        },
        {
            .name = "import",
            .forms = {{"import IN OUT",
                       "build the data file OUT from the JSON configuration IN "
                       "(written only when accepted)"}},
            .args = {2, 2},
            .run = RunImport,
        },
        {
            .name = "log",
            .forms = {{"log [--since DATE] [--json]",
                       "list the unit operations of VYL.log (time, operation, device, file, "
                       "outcome, hash)"}},
            .options = {{"--since", true}, {"--json"}},
            .args = {0, 0},
            .run = RunLog,
        },
        {
            .name = "fleet",
            .forms = {{"fleet write FLEET.csv [--verify] [--strict] [--jobs N] [--json OUT]",
                       "write every unit of the fleet file at once (at most N, 64) and "
                       "list how each ended; --strict: not when a file has a warning"},
                      {"fleet verify FLEET.csv [--jobs N] [--json OUT]",
                       "compare every unit with its file (exit 3 when one differs)"},
                      {"fleet read FLEET.csv --into DIR [--jobs N] [--json OUT]",
                       "keep every unit's configuration as DIR/NAME.dat (a changed one's "
                       "file before as a previous version)"},
                      {"fleet check FLEET.csv [--strict]",
                       "print the warnings report of every unit's file"}},
            .options = {{"--verify"},
                        {"--strict"},
                        {"--jobs", true, "a number"},
                        {"--json", true, "a file name"},
                        {"--into", true, "a folder"}},
            .args = {2, 2},
            .run = RunFleet,
        },
    };
    // The span points into the static vector, so it stays valid for the rest of the program.
    return table;
}

namespace {

// Prints every form of the command, not its usage override, each followed by " [--port PATH]" when
// the command takes the port option. It writes to out because the help was asked for.
void printCommandHelp(const Command& command, std::ostream& out) {
    for (const auto& f : command.forms) {
        out << "Usage: vylctl " << f.usage << command.portUsage() << "\n  " << f.summary << "\n";
    }
    out << "See vylctl --help for the options and exit statuses.\n";
}

// With a two-space indent and usage padded to 23 characters, summaries start in column 25. "new
// FILE" (8 characters) gets 15 spaces; a usage of 23 or more characters puts its summary on the
// next line, indented 25.
void printHelp(std::ostream& out) {
    out << "Usage: vylctl COMMAND [ARGUMENTS]\n"
           "Works on VYL Alarm Reporting Unit configuration files (.dat).\n\n"
           "Commands:\n";
    for (const auto& c : CommandTable()) {
        for (const auto& f : c.forms) {
            out << "  " << f.usage;
            if (f.usage.size() >= 23) {
                out << "\n" << std::string(25, ' ');
            } else {
                out << std::string(23 - f.usage.size(), ' ');
            }
            out << f.summary << "\n";
        }
    }
    // This option and exit-status text is fixed here rather than built from the table, so a new
    // option or status needs its own line here.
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
           "  --jobs N               (fleet) run at most N units at once (default 64)\n"
           "  --into DIR             (fleet read) keep each unit's configuration as\n"
           "                         DIR/NAME.dat\n"
           "  --help                 show this help and exit (after a command: that\n"
           "                         command's usage)\n"
           "  --version              show the version and exit\n\n"
           "Exit status: 0 success, 1 refused input or failed operation, 2 usage error,\n"
           "3 warnings found (check --strict) or the configurations differ (diff, verify).\n"
           "fleet: 0 every unit succeeded, 3 none failed but one or more differ, 1 one or\n"
           "more failed, 2 usage or a refused fleet file.\n";
}

// Passes a stream's text on a line at a time with its control characters escaped: messages
// quote file names, options and what files hold, none of which may drive the terminal.
class ShowableLines : public std::streambuf {
  public:
    // Holds a reference only; the destination stream must outlive this buffer, which holds in Run
    // because errIn belongs to the caller.
    explicit ShowableLines(std::ostream& to) : to_(to) {}
    // Passes on any last line that has no newline, so a message written without "\n" still reaches
    // the destination.
    ~ShowableLines() override { pass(); }

  protected:
    // No put area is ever set, so every character arrives here. EOF appends nothing and reports
    // success through not_eof. A newline closes the line, which is passed on whole, newline
    // included.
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
    // Sends bulk writes through overflow one character at a time so that newlines still split
    // lines; it always reports all n characters as written.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) {
            overflow(traits_type::to_int_type(s[i]));
        }
        return n;
    }
    // A flush passes the partial line early, so a line flushed midway reaches ShowableText in two
    // pieces.
    int sync() override {
        pass();
        to_.flush();
        return 0;
    }

  private:
    void pass() {
        if (!line_.empty()) {
            // The escaping is applied to the whole collected line at once, not to each character
            // as it arrives.
            to_ << ShowableText(line_);
            line_.clear();
        }
    }

    std::ostream& to_;
    // Holds the characters since the last newline; it is cleared each time they are passed on.
    std::string line_;
};

// Declared here so that Run, above it, can call it.
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& errIn) {
    ShowableLines lines(errIn);
    // err is declared after lines and is destroyed first; then lines' destructor passes on any
    // unfinished line. Only error messages are escaped, and out is written unchanged.
    std::ostream err(&lines);
    return runCommand(args, out, err);
}

namespace {

int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        // No words at all counts as a usage error: the help goes to err with kUsage, unlike an
        // explicit --help.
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
    const auto table = CommandTable();
    // Command names are matched exactly and case-sensitively; "New" is an unknown command.
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const Command& c) { return c.name == args[0]; });
    if (it == table.end()) {
        err << "vylctl: unknown command '" << args[0] << "'; see vylctl --help\n";
        return kUsage;
    }
    // Holds the words after the command name; parse and the help scan below see only these.
    const std::span<const std::string> rest(args.begin() + 1, args.end());
    // Help wins over everything else on the line, including unknown options, wrong counts, or
    // "--help" standing where an option's value would go. It prints to out and returns kSuccess.
    if (std::find_if(rest.begin(), rest.end(), [](const std::string& a) {
            return a == "--help" || a == "-h";
        }) != rest.end()) {
        printCommandHelp(*it, out);
        return kSuccess;
    }
    Call call(*it, out, err);
    // parse has already printed its own message (an unknown option, a missing value, or the usage)
    // on err.
    if (!call.parse(rest)) {
        return kUsage;
    }
    // The handler's return value is the process exit status.
    return it->run(call);
}

}  // namespace

}  // namespace vyl::cli
