/*
 * Turns vyl-unit-sim's arguments into a SimPlan in two passes. ParseArguments reads each option
 * and its value into a RawOptions, refusing a missing or malformed value at once, while --help and
 * --version end the parse as soon as they are seen. buildUnits then checks the options against
 * each other, makes one UnitPlan per unit with its file paths and port, and applies the per-unit
 * speeds and faults in the order they were given. Every failure becomes a ParsedArguments with no
 * plan and a one-line reason.
 */
#include "sim/SimOptions.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <utility>

namespace vyl::sim {

namespace {

// Reads a whole decimal text as a number from 0 to max. More than nine characters is refused
// before parsing. A plus sign, a space or trailing text ("12a") fails the parse or the end check,
// a minus sign fails out >= 0, and "70000" with max 65535 fails the range. `out` means something
// only when true is returned.
bool parseNumber(std::string_view text, long long max, long long& out) {
    if (text.empty() || text.size() > 9) {
        return false;
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0 && out <= max;
}

// Only these four exact spellings are known, with no spaces. Anything else, the empty text
// included, returns false and leaves both flags as they were.
bool setSpeeds(UnitOptions& o, const std::string& v) {
    if (v == "high,low" || v == "low,high") {
        o.high = o.low = true;
    } else if (v == "high") {
        o.high = true;
        o.low = false;
    } else if (v == "low") {
        o.high = false;
        o.low = true;
    } else {
        return false;
    }
    return true;
}

// "HOST:PORT" or "PORT"; the host must be a dotted IPv4 address.
std::optional<ListenAddress> parseListen(const std::string& v) {
    ListenAddress a;
    std::string port = v;
    if (const auto colon = v.rfind(':'); colon != std::string::npos) {
        a.host = v.substr(0, colon);
        port = v.substr(colon + 1);
    }
    in_addr address{};
    long long number = 0;
    // Only the form of the host is checked: the parsed `address` is dropped and the text is kept.
    if (::inet_pton(AF_INET, a.host.c_str(), &address) != 1 || !parseNumber(port, 65535, number)) {
        return std::nullopt;
    }
    a.port = static_cast<int>(number);
    return a;
}

// An option given for one unit ("unit02:silent") or for all ("silent").
struct PerUnit {
    std::string unit;  // empty: every unit
    std::string value;
};

// Splits at the first colon. "unit02:high" names unit02, and "silent" has no unit, so it applies
// to every unit. ":silent" gives an empty unit name, which also means every unit.
PerUnit splitUnit(const std::string& v) {
    const auto colon = v.find(':');
    if (colon == std::string::npos) {
        return {{}, v};
    }
    return {v.substr(0, colon), v.substr(colon + 1)};
}

struct RawOptions {
    std::string image;
    std::string imageDir;
    std::string voices;
    bool keepVoices = false;
    std::optional<std::size_t> units;
    std::optional<ListenAddress> listen;
    // Starts at UnitOptions' own default, so leaving out --record-seconds changes nothing.
    std::int64_t recordMs = UnitOptions{}.recordMs;
    // In the order given, so that a later option for one unit overrides an earlier one.
    std::vector<PerUnit> speeds;
    std::vector<PerUnit> faults;
};

// A usage failure: no plan, only the reason.
ParsedArguments refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

// Builds the units from the options; an error text when they do not fit together.
std::string buildUnits(const RawOptions& raw, SimPlan& plan) {
    // --image-dir alone decides the several-unit form; the checks below refuse each mix of options
    // that only the other form accepts.
    const bool several = !raw.imageDir.empty();
    if (several && !raw.image.empty()) {
        return "--image and --image-dir cannot be used together";
    }
    if (!several && raw.image.empty()) {
        return "--image FILE or --image-dir DIR is required";
    }
    if (!several && (raw.units || raw.keepVoices)) {
        return std::string(raw.units ? "--units" : "--keep-voices") + " needs --image-dir";
    }
    if (several && !raw.voices.empty()) {
        return "--voices is for one unit; with --image-dir use --keep-voices";
    }
    // Without --units, both forms have exactly one unit.
    const std::size_t count = raw.units.value_or(1);
    // Ports run upward from the given one, one per unit, so the last must still fit: port 65000
    // with 1000 units needs 65999 and is refused. Port 0 is not checked, since each unit then gets
    // a port the system picks.
    if (raw.listen && raw.listen->port != 0 &&
        static_cast<std::size_t>(raw.listen->port) + count - 1 > 65535) {
        return "--listen: the ports of " + std::to_string(count) + " units go past 65535";
    }
    // byName is filled only in the several-unit form, so in the single form every option that
    // names a unit fails as needing --image-dir.
    std::map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < count; ++i) {
        UnitPlan u;
        u.options.recordMs = raw.recordMs;
        if (several) {
            u.name = UnitName(i, count);
            const std::filesystem::path dir(raw.imageDir);
            // With DIR "sims" and 12 units, the first unit keeps "sims/unit01.dat" and, with
            // --keep-voices, "sims/unit01.msg".
            u.imagePath = (dir / (u.name + ".dat")).string();
            u.voicesPath = raw.keepVoices ? (dir / (u.name + ".msg")).string() : std::string();
            u.createImage = true;
            byName[u.name] = i;
        } else {
            u.imagePath = raw.image;
            u.voicesPath = raw.voices;
        }
        if (raw.listen) {
            u.listen = raw.listen;
            if (raw.listen->port != 0) {
                // Unit i listens at port + i: from 4001, unit01 gets 4001 and unit03 gets 4003.
                // With port 0, every unit keeps 0.
                u.listen->port = raw.listen->port + static_cast<int>(i);
            }
        }
        plan.units.push_back(std::move(u));
    }
    // Each option goes to the units it names; an unknown unit is an error, not ignored.
    auto unitsOf = [&](const PerUnit& o, std::string& error) {
        // On an unknown name, error is set and the empty list is returned, so the loops below
        // apply nothing for that option and then return the error.
        std::vector<UnitPlan*> chosen;
        if (o.unit.empty()) {
            for (auto& u : plan.units) {
                chosen.push_back(&u);
            }
        } else if (auto it = byName.find(o.unit); it != byName.end()) {
            chosen.push_back(&plan.units[it->second]);
        } else {
            error = several ? "no unit named '" + o.unit + "' (the units are " +
                                  plan.units.front().name + " to " + plan.units.back().name + ")"
                            : "a unit name ('" + o.unit + ":') needs --image-dir";
        }
        return chosen;
    };
    std::string error;
    // Options are applied in order, so "--speeds low --speeds unit02:high" leaves unit02 at high
    // only and every other unit at low only. setSpeeds replaces both flags, but AddFault never
    // clears a fault, so the faults given for a unit add up. A bad value is reported at the first
    // unit it reaches.
    for (const auto& s : raw.speeds) {
        for (UnitPlan* u : unitsOf(s, error)) {
            if (!setSpeeds(u->options, s.value)) {
                return "unknown speeds '" + s.value + "'";
            }
        }
        if (!error.empty()) {
            return "--speeds: " + error;
        }
    }
    for (const auto& f : raw.faults) {
        for (UnitPlan* u : unitsOf(f, error)) {
            if (!AddFault(u->options.faults, f.value)) {
                return "unknown fault '" + f.value + "'";
            }
        }
        if (!error.empty()) {
            return "--fault: " + error;
        }
    }
    plan.imageDir = raw.imageDir;
    return {};
}

}  // namespace

// Worked examples: count 1000 gives width 4, so index 0 becomes "unit0001"; count 12 gives width
// 2, so index 2 becomes "unit03". The min keeps the padding at zero, not wrapping, when the number
// is longer than the width, as index 99 of 5 gives "unit100".
std::string UnitName(std::size_t index, std::size_t count) {
    const std::size_t width = std::max<std::size_t>(2, std::to_string(count).size());
    std::string number = std::to_string(index + 1);
    return "unit" + std::string(width - std::min(width, number.size()), '0') + number;
}

ParsedArguments ParseArguments(const std::vector<std::string>& args) {
    RawOptions raw;
    SimPlan plan;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Takes the next argument as this option's value and steps past it, so a value is never
        // read as an option. Returns false when the option is the last argument.
        auto value = [&]() {
            if (i + 1 >= args.size()) {
                return false;
            }
            v = args[++i];
            return true;
        };
        // Help and version return before buildUnits, so they work without --image and ignore every
        // later argument. Options before them must still have parsed.
        if (a == "--help" || a == "-h") {
            plan.help = true;
            return {plan, {}};
        } else if (a == "--version") {
            plan.version = true;
            return {plan, {}};
        } else if (a == "--image") {
            if (!value() || v.empty()) {
                return refused("--image needs a file");
            }
            raw.image = v;
        } else if (a == "--image-dir") {
            if (!value() || v.empty()) {
                return refused("--image-dir needs a folder");
            }
            raw.imageDir = v;
        } else if (a == "--units") {
            long long n = 0;
            // parseNumber caps the value at kMaxUnits, and n < 1 refuses 0.
            if (!value() || !parseNumber(v, static_cast<long long>(kMaxUnits), n) || n < 1) {
                return refused("--units needs a number from 1 to " + std::to_string(kMaxUnits));
            }
            raw.units = static_cast<std::size_t>(n);
        } else if (a == "--voices") {
            if (!value() || v.empty()) {
                return refused("--voices needs a file");
            }
            raw.voices = v;
        } else if (a == "--keep-voices") {
            raw.keepVoices = true;
        } else if (a == "--listen") {
            if (!value()) {
                return refused("--listen needs an address and port, such as 127.0.0.1:4001");
            }
            raw.listen = parseListen(v);
            if (!raw.listen) {
                return refused("--listen: '" + v +
                               "' is not an IPv4 address and port, such as 127.0.0.1:4001");
            }
        } else if (a == "--speeds") {
            // An empty list is accepted here; buildUnits refuses it later as unknown speeds.
            if (!value()) {
                return refused("--speeds needs a list");
            }
            raw.speeds.push_back(splitUnit(v));
        } else if (a == "--fault") {
            if (!value() || v.empty()) {
                return refused("--fault needs a fault name");
            }
            raw.faults.push_back(splitUnit(v));
        } else if (a == "--record-seconds") {
            long long seconds = 0;
            // Up to 999999 seconds, kept in milliseconds: 5 becomes 5000. 0 is accepted, and then
            // a link request answers ready right after record mode starts.
            if (!value() || !parseNumber(v, 999999, seconds)) {
                return refused("--record-seconds needs a number of seconds");
            }
            raw.recordMs = seconds * 1000;
        } else {
            return refused("unknown option '" + a + "'");
        }
    }
    // The combined checks run only after every argument is read, so the order of options does not
    // matter: "--units 3 --image-dir d" is accepted.
    if (std::string error = buildUnits(raw, plan); !error.empty()) {
        return refused(std::move(error));
    }
    return {plan, {}};
}

// The Faults section is FaultHelp's text, listing the names AddFault accepts.
std::string HelpText() {
    return "Usage: vyl-unit-sim --image FILE [OPTIONS]\n"
           "       vyl-unit-sim --image-dir DIR [--units N] [OPTIONS]\n"
           "Simulated VYL Alarm Reporting Units, each on a pseudo-terminal (or a TCP port with\n"
           "--listen). With --image, one unit: prints \"PORT \" and its terminal's path as the\n"
           "first line. With --image-dir, N units named unit01, unit02, ... (the number is\n"
           "zero-padded to the width of N, at least two digits, so that the names sort):\n"
           "prints \"PORT NAME PATH\" for each, in order, once all are ready. Then serves until\n"
           "interrupted.\n\n"
           "Options:\n"
           "  --image FILE          the unit's database: read at start (the New Database content\n"
           "                        when FILE does not exist) and rewritten with every database\n"
           "                        the unit receives\n"
           "  --voices FILE         the unit's voice memory: read at start when FILE exists,\n"
           "                        rewritten when voices are written or cleared (without it\n"
           "                        the voices are held in memory only)\n"
           "  --image-dir DIR       several units, each keeping its database in DIR/NAME.dat\n"
           "                        (written with the New Database content when missing at\n"
           "                        start, rewritten with every database the unit receives);\n"
           "                        DIR is made when missing\n"
           "  --units N             how many units --image-dir serves (default 1, at most 1000)\n"
           "  --keep-voices         (--image-dir) keep each unit's voices in DIR/NAME.msg\n"
           "                        instead of in memory only\n"
           "  --listen ADDR:PORT    serve each unit on a raw TCP port instead of a terminal,\n"
           "                        bound to ADDR only (an IPv4 address; 127.0.0.1 when only\n"
           "                        PORT is given): unit N on PORT+N-1, or on a port the system\n"
           "                        picks for each when PORT is 0. Prints tcp://ADDR:PORT as\n"
           "                        the unit's path. One client at a time per unit: a second\n"
           "                        connection is closed at once. TCP units answer at high\n"
           "                        speed only, as behind a raw terminal server\n"
           "  --speeds LIST         the speeds the unit answers at: high (38,400 baud), low\n"
           "                        (4,800 baud) or high,low (the default); NAME:LIST for one\n"
           "                        unit only\n"
           "  --record-seconds N    how long voice record mode lasts (default 5)\n"
           "  --fault NAME          misbehave as NAME (see Faults); may be given more than once;\n"
           "                        UNIT:NAME (such as unit02:silent) for one unit only\n"
           "  --help                show this help and exit\n"
           "  --version             show the version and exit\n\n"
           "Faults:\n" +
           FaultHelp() +
           "\n"
           "Exit status: 0 after an interrupt, 1 when a file, a terminal or a port cannot be\n"
           "used, 2 usage.\n";
}

}  // namespace vyl::sim
