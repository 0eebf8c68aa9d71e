/*
 * Reads the words after the program name in one pass. A "--" word ends option handling, and any
 * word after it counts as a file name. Help and version return at once, even after an error has
 * been recorded, so they win anywhere before "--". Once the result is Usage, further words cannot
 * change the error that was kept.
 */
#include "shell/StartupArgs.h"

namespace vyl {

StartupArgs ParseStartupArgs(const std::vector<std::string>& args) {
    StartupArgs result;
    bool optionsEnded = false;
    for (const std::string& a : args) {
        // After "--", a word such as "-x" is taken as the data file name.
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (a == "--help" || a == "-h")) {
            return {StartupArgs::Action::Help, {}, {}};
        } else if (!optionsEnded && a == "--version") {
            return {StartupArgs::Action::Version, {}, {}};
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            // Only the first problem is reported. For example, {"-a", "-b"} names only '-a'.
            if (result.action != StartupArgs::Action::Usage) {
                result = {StartupArgs::Action::Usage, {}, "unknown option '" + a + "'"};
            }
        } else if (result.action == StartupArgs::Action::Usage) {
            // Plain words after an error are skipped, so the error message stays the first one.
            continue;
        } else if (!result.dataFile.empty()) {
            // A second file name is refused even when the two names are the same.
            result = {StartupArgs::Action::Usage, {}, "only one data file can be opened"};
        } else if (a.empty()) {
            result = {StartupArgs::Action::Usage, {}, "the data file name is empty"};
        } else {
            result.dataFile = a;
        }
    }
    return result;
}

std::string StartupHelpText() {
    return "Usage: vyl [FILE.dat]\n"
           "Edits the configuration database of a VYL Alarm Reporting Unit and programs the\n"
           "unit over a serial port.\n\n"
           "Opens FILE.dat at start-up, with the same checks as File, Open (the name must end\n"
           "in \"dat\" and the file must be 23,424 bytes); without it, opens VYL.dat in the\n"
           "working folder, creating it from defaults when it is missing. The serial port\n"
           "settings always come from VYL.cfg in the working folder.\n\n"
           "Options:\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n\n"
           "The usual Qt options (such as -platform offscreen) are accepted too.\n";
}

std::string StartupVersionText() {
    return std::string("vyl ") + VYL_VERSION + "\n";
}

}  // namespace vyl
