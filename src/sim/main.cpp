// vyl-unit-sim: a simulated VYL unit on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "database/CreateData.h"
#include "platform/Clock.h"
#include "platform/FileStore.h"
#include "sim/Unit.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void onSignal(int) {
    stopRequested = 1;
}

void printHelp(std::ostream& out) {
    out << "Usage: vyl-unit-sim --image FILE [OPTIONS]\n"
           "A simulated VYL Alarm Reporting Unit on a pseudo-terminal. Prints \"PORT \" and the\n"
           "terminal's path as the first line, then serves until interrupted.\n\n"
           "Options:\n"
           "  --image FILE          the unit's database: read at start (the New Database content\n"
           "                        when FILE does not exist) and rewritten with every database\n"
           "                        the unit receives\n"
           "  --voices FILE         the unit's voice memory: read at start when FILE exists,\n"
           "                        rewritten when voices are written or cleared (without it\n"
           "                        the voices are held in memory only)\n"
           "  --speeds LIST         the speeds the unit answers at: high (38,400 baud), low\n"
           "                        (4,800 baud) or high,low (the default)\n"
           "  --record-seconds N    how long voice record mode lasts (default 5)\n"
           "  --fault NAME          misbehave as NAME (see Faults); may be given more than once\n"
           "  --help                show this help and exit\n"
           "  --version             show the version and exit\n\n"
           "Faults:\n"
        << vyl::sim::FaultHelp()
        << "\n"
           "Exit status: 0 after an interrupt, 1 when a file or the terminal cannot be used,\n"
           "2 usage.\n";
}

int usage(const std::string& why) {
    std::cerr << "vyl-unit-sim: " << why << "\n";
    printHelp(std::cerr);
    return 2;
}

// The baud rate the other side last set on its end of the terminal.
vyl::comms::Speed lineSpeed(int master) {
    termios t{};
    if (::tcgetattr(master, &t) == 0 && ::cfgetospeed(&t) == B4800) {
        return vyl::comms::Speed::Low;
    }
    return vyl::comms::Speed::High;
}

}  // namespace

int main(int argc, char** argv) {
    std::string imagePath;
    std::string voicesPath;
    vyl::sim::UnitOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            printHelp(std::cout);
            return 0;
        } else if (a == "--version") {
            std::cout << "vyl-unit-sim " << VYL_VERSION << "\n";
            return 0;
        } else if (a == "--image") {
            if (!value(imagePath)) {
                return usage("--image needs a file");
            }
        } else if (a == "--voices") {
            if (!value(voicesPath)) {
                return usage("--voices needs a file");
            }
        } else if (a == "--speeds") {
            if (!value(v)) {
                return usage("--speeds needs a list");
            }
            if (v == "high,low" || v == "low,high") {
                options.high = options.low = true;
            } else if (v == "high") {
                options.high = true;
                options.low = false;
            } else if (v == "low") {
                options.high = false;
                options.low = true;
            } else {
                return usage("unknown speeds '" + v + "'");
            }
        } else if (a == "--fault") {
            if (!value(v) || v.empty()) {
                return usage("--fault needs a fault name");
            }
            if (!vyl::sim::AddFault(options.faults, v)) {
                return usage("unknown fault '" + v + "'");
            }
        } else if (a == "--record-seconds") {
            if (!value(v) || v.empty() || v.find_first_not_of("0123456789") != std::string::npos ||
                v.size() > 6) {
                return usage("--record-seconds needs a number of seconds");
            }
            options.recordMs = std::stoll(v) * 1000;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    if (imagePath.empty()) {
        return usage("--image FILE is required");
    }

    vyl::DiskFileStore files;
    // The unit keeps what it is sent in these files: a name they cannot be written under is
    // said now, not after a transfer the unit has already acknowledged.
    for (const std::string* path : {&imagePath, &voicesPath}) {
        if (path->empty()) {
            continue;
        }
        std::error_code ec;
        const std::filesystem::path p(*path);
        const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : ".";
        if (std::filesystem::is_directory(p, ec) || !std::filesystem::is_directory(folder, ec)) {
            std::cerr << "vyl-unit-sim: " << *path << ": "
                      << (std::filesystem::is_directory(p, ec) ? "is a folder"
                                                               : "its folder does not exist")
                      << "\n";
            return 1;
        }
    }
    vyl::sim::Unit unit(options);
    if (auto bytes = files.read(imagePath, vyl::ConfigImage::kSize + 1)) {
        if (bytes->size() != vyl::ConfigImage::kSize) {
            std::cerr << "vyl-unit-sim: " << imagePath << ": not a " << vyl::ConfigImage::kSize
                      << "-byte database\n";
            return 1;
        }
        std::copy(bytes->begin(), bytes->end(), unit.database.fileBytes().begin());
    } else {
        vyl::CreateData create(unit.database);
    }
    if (!voicesPath.empty()) {
        if (auto bytes = files.read(voicesPath, 1000 * vyl::comms::kPacketSize)) {
            unit.voices = *bytes;
            if (const std::size_t extra = unit.voices.size() % vyl::comms::kPacketSize) {
                std::cerr << "vyl-unit-sim: " << voicesPath << ": the last " << extra
                          << " bytes are not a whole packet and are left out\n";
            }
            unit.voices.resize(unit.voices.size() / vyl::comms::kPacketSize *
                               vyl::comms::kPacketSize);
        }
    }
    unit.onDatabaseStored = [&](const vyl::ConfigImage& image) {
        if (!files.write(imagePath, image.fileBytes())) {
            std::cerr << "vyl-unit-sim: cannot write " << imagePath << ": " << files.lastError()
                      << "\n";
        }
    };
    unit.onVoicesStored = [&](const vyl::comms::Bytes& voices) {
        if (!voicesPath.empty() && !files.write(voicesPath, voices)) {
            std::cerr << "vyl-unit-sim: cannot write " << voicesPath << ": " << files.lastError()
                      << "\n";
        }
    };

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::cerr << "vyl-unit-sim: cannot open a pseudo-terminal: " << std::strerror(errno)
                  << "\n";
        return 1;
    }
    const char* name = ::ptsname(master);
    const std::string path = name != nullptr ? name : "";
    // Held open so that the master does not fail with EIO while no program has the port.
    const int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        std::cerr << "vyl-unit-sim: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    termios t{};
    ::tcgetattr(slave, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGPIPE, SIG_IGN);
    // A file size limit fails the write of the image or voices instead of ending the unit.
    std::signal(SIGXFSZ, SIG_IGN);
    std::cout << "PORT " << path << std::endl;

    vyl::SteadyClock clock;
    vyl::comms::Bytes pending;
    std::uint8_t buf[4096];
    while (stopRequested == 0) {
        if (pending.size() < 256 && unit.streaming()) {
            auto more = unit.idleOutput(256);
            pending.insert(pending.end(), more.begin(), more.end());
        }
        pollfd p{master, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
        if (::poll(&p, 1, 50) < 0 && errno != EINTR) {
            break;
        }
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) {
            auto reply = unit.receive(std::span(buf, static_cast<std::size_t>(n)),
                                      lineSpeed(master), clock.nowMs());
            pending.insert(pending.end(), reply.begin(), reply.end());
        }
        if (!pending.empty()) {
            const ssize_t w = ::write(master, pending.data(), pending.size());
            if (w > 0) {
                pending.erase(pending.begin(), pending.begin() + w);
            }
        }
    }
    ::close(slave);
    ::close(master);
    return 0;
}
