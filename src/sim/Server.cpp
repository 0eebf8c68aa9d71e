/*
 * Serves each hosted unit over its own line, a pseudo-terminal or a TCP listener, with one thread
 * per line. add opens a line and returns its path, and start launches a thread per line running
 * serve. serve polls the stop eventfd, the listener and the unit's descriptor, passes what it
 * reads to the unit, and writes the replies and idle stream from a pending buffer. stop signals
 * the shared eventfd and joins every thread, and the destructor calls it before the lines are
 * freed.
 */
#include "sim/Server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/Clock.h"

namespace vyl::sim {

namespace {

std::string lastErrorText() {
    return std::strerror(errno);
}

void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// The baud rate the other side last set on its end of the terminal.
comms::Speed terminalSpeed(int master) {
    // If the attributes cannot be read, or the output speed is anything other than 4800, the line
    // counts as High speed.
    termios t{};
    if (::tcgetattr(master, &t) == 0 && ::cfgetospeed(&t) == B4800) {
        return comms::Speed::Low;
    }
    return comms::Speed::High;
}

bool wouldBlock() {
    // EINTR is counted with the would-block errors, so the read or write is simply tried again on
    // the next pass.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

}  // namespace

// Owns every descriptor of one unit's line. Only the pty pair or only the listener with its client
// is used, and the others stay at -1.
struct Server::Line {
    explicit Line(HostedUnit& u) : unit(u) {}
    ~Line() {
        closeFd(client);
        closeFd(listener);
        closeFd(slave);
        closeFd(master);
    }
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    // The descriptor the unit's bytes go through: the terminal, or the connected client.
    int io() const { return listener >= 0 ? client : master; }

    HostedUnit& unit;
    int master = -1;
    // Held open so that the master does not fail with EIO while no program has the port.
    int slave = -1;
    int listener = -1;
    int client = -1;
};

Server::Server(Reporter say) : say_(std::move(say)) {
    // If this fails, stopFd_ stays at -1, and start reports that before any thread runs.
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Server::~Server() {
    // The threads are joined before the lines they serve are destroyed.
    stop();
    lines_.clear();
    closeFd(stopFd_);
}

std::optional<std::string> Server::add(HostedUnit& unit, std::string& error) {
    auto line = std::make_unique<Line>(unit);
    std::string path;
    if (const auto& listen = unit.plan().listen) {
        line->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int on = 1;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // Port 0 asks the system for a free port. getsockname below reads the port it chose, so
        // the returned path names the real one.
        a.sin_port = htons(static_cast<std::uint16_t>(listen->port));
        socklen_t len = sizeof a;
        if (line->listener < 0 ||
            ::setsockopt(line->listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            ::inet_pton(AF_INET, listen->host.c_str(), &a.sin_addr) != 1 ||
            ::bind(line->listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(line->listener, kListenBacklog) != 0 ||
            ::getsockname(line->listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
            error = "cannot listen on " + listen->host + ":" + std::to_string(listen->port) + ": " +
                    lastErrorText();
            // On failure, the Line's destructor closes whatever was opened. Only error carries the
            // reason.
            return std::nullopt;
        }
        path = "tcp://" + listen->host + ":" + std::to_string(ntohs(a.sin_port));
    } else {
        // The server keeps the master side, and the slave's name is returned as the port a client
        // program opens.
        line->master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (line->master < 0 || ::grantpt(line->master) != 0 || ::unlockpt(line->master) != 0 ||
            ::ptsname_r(line->master, name, sizeof name) != 0) {
            error = "cannot open a pseudo-terminal: " + lastErrorText();
            return std::nullopt;
        }
        path = name;
        line->slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (line->slave < 0) {
            error = "cannot open " + path + ": " + lastErrorText();
            return std::nullopt;
        }
        // Raw mode passes the bytes unchanged, with no echo or line editing. The master is made
        // non-blocking for the poll loop.
        termios t{};
        ::tcgetattr(line->slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(line->slave, TCSANOW, &t);
        ::fcntl(line->master, F_SETFL, ::fcntl(line->master, F_GETFL) | O_NONBLOCK);
    }
    lines_.push_back(std::move(line));
    return path;
}

bool Server::start(std::string& error) {
    if (stopFd_ < 0) {
        error = "cannot make the stop signal: " + lastErrorText();
        return false;
    }
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setstacksize(&attr, kThreadStack);
    struct Start {
        Server* server;
        Line* line;
    };
    for (auto& line : lines_) {
        // The heap Start carries the server and line into the thread, which takes ownership of it.
        // It is deleted here only when the thread never started.
        auto* start = new Start{this, line.get()};
        pthread_t thread{};
        const int rc = ::pthread_create(
            &thread, &attr,
            [](void* p) -> void* {
                std::unique_ptr<Start> s(static_cast<Start*>(p));
                s->server->serve(*s->line);
                return nullptr;
            },
            start);
        if (rc != 0) {
            delete start;
            ::pthread_attr_destroy(&attr);
            error = "cannot start a thread for " + line->unit.prefix() + std::strerror(rc);
            // Stops and joins the threads already started, which leaves threads_ empty.
            stop();
            return false;
        }
        threads_.push_back(thread);
    }
    ::pthread_attr_destroy(&attr);
    return true;
}

void Server::stop() {
    // With no threads started there is nothing to signal, so the counter is not written and stays
    // at zero.
    if (stopFd_ >= 0 && !threads_.empty()) {
        const std::uint64_t one = 1;
        // The counter stays readable, so every thread sees it, whenever it next polls.
        [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
    }
    for (pthread_t t : threads_) {
        ::pthread_join(t, nullptr);
    }
    threads_.clear();
}

// pending is the reply buffer of the line's thread. A new client starts with it empty, so it never
// receives output meant for the one before.
void Server::acceptClient(Line& line, std::vector<std::uint8_t>& pending) {
    const int fd = ::accept4(line.listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    if (line.client >= 0) {
        // One client at a time, as on a serial line: a second would garble both.
        ++refused_;
        ::close(fd);
        return;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    line.client = fd;
    pending.clear();
}

// The loop for one line, run on its own thread until the stop counter is readable or the terminal
// fails. Each pass tops up the idle output, polls, reads into the unit, accepts a client, and then
// writes as much of pending as the descriptor takes.
void Server::serve(Line& line) {
    Unit& unit = line.unit.unit;
    const bool tcp = line.listener >= 0;
    SteadyClock clock;
    std::vector<std::uint8_t> pending;
    std::array<std::uint8_t, kReadChunk> buf{};
    auto dropClient = [&] {
        closeFd(line.client);
        pending.clear();
    };
    for (;;) {
        const int io = line.io();
        // Idle output is added only while pending holds less than kIdleChunk, so a reader that
        // falls behind does not make the buffer grow without end.
        if (io >= 0 && pending.size() < kIdleChunk && unit.streaming()) {
            const auto more = unit.idleOutput(kIdleChunk);
            pending.insert(pending.end(), more.begin(), more.end());
        }
        std::array<pollfd, 3> fds{};
        nfds_t count = 0;
        // The stop descriptor always comes first, so fds[0] tests it. listenAt and ioAt record
        // where the optional slots landed.
        fds[count++] = {stopFd_, POLLIN, 0};
        const nfds_t listenAt = count;
        if (tcp) {
            fds[count++] = {line.listener, POLLIN, 0};
        }
        const nfds_t ioAt = count;
        if (io >= 0) {
            // Reading pauses once pending reaches kMaxPending, so replies to input that was never
            // read cannot pile up. POLLOUT is asked for only when there is something to write.
            fds[count++] = {io,
                            static_cast<short>((pending.size() < kMaxPending ? POLLIN : 0) |
                                               (pending.empty() ? 0 : POLLOUT)),
                            0};
        }
        if (::poll(fds.data(), count, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            say_(line.unit.prefix() + "stopped serving: " + lastErrorText());
            return;
        }
        // Any event on the stop counter ends the thread, even with replies still pending.
        if (fds[0].revents != 0) {
            return;
        }
        // A hangup or error is handled by a read when reading was asked for, so the read's result
        // decides between data, end of file and failure.
        if (io >= 0 && (fds[ioAt].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
            (fds[ioAt].events & POLLIN) != 0) {
            const ssize_t n = ::read(io, buf.data(), buf.size());
            if (n > 0) {
                const auto reply =
                    unit.receive(std::span(buf.data(), static_cast<std::size_t>(n)),
                                 tcp ? comms::Speed::High : terminalSpeed(io), clock.nowMs());
                pending.insert(pending.end(), reply.begin(), reply.end());
            } else if (tcp && (n == 0 || !wouldBlock())) {
                dropClient();  // the client hung up; the unit waits for the next
            } else if (!tcp && (n == 0 || !wouldBlock())) {
                say_(line.unit.prefix() + "the terminal failed: " +
                     (n == 0 ? std::string("end of file") : lastErrorText()));
                return;
            }
        } else if (tcp && io >= 0 && (fds[ioAt].revents & (POLLHUP | POLLERR)) != 0) {
            dropClient();
        }
        // After the client's own events, so that a client that hung up makes way for one
        // that connected right after it.
        if (tcp && (fds[listenAt].revents & POLLIN) != 0) {
            acceptClient(line, pending);
        }
        // io() is asked again, because this pass may have dropped or accepted a client.
        if (line.io() >= 0 && !pending.empty()) {
            const ssize_t w = tcp ? ::send(line.io(), pending.data(), pending.size(), MSG_NOSIGNAL)
                                  : ::write(line.io(), pending.data(), pending.size());
            if (w > 0) {
                // A partial write leaves the rest at the front of pending for the next pass. For
                // example, with 100 bytes pending and 60 written, 40 remain.
                pending.erase(pending.begin(), pending.begin() + w);
            } else if (w < 0 && !wouldBlock() && tcp) {
                dropClient();
            }
        }
    }
}

// Raises the soft limit on open descriptors to needed, capped at the hard limit, and reports
// whether the limit is now enough. An infinite soft limit is already enough.
bool RaiseDescriptorLimit(std::size_t needed) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        // For example, with a soft limit of 1024, a hard limit of 4096 and needed 2000, the soft
        // limit becomes 2000. With a hard limit of 1500 it becomes 1500, and the result is false.
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min<rlim_t>(limit.rlim_max, needed);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= needed;
}

}  // namespace vyl::sim
