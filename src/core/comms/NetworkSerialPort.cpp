#include "comms/NetworkSerialPort.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "comms/Frames.h"

namespace vyl::comms {

namespace {

constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr std::uint8_t kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
// COM Port Control commands; the server answers each with the command plus 100.
constexpr std::uint8_t kSetBaud = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                       kSetControl = 5, kPurgeData = 12;
constexpr std::uint8_t kNoFlowControl = 1, kDtrOn = 8, kRtsOn = 11, kParityNone = 1, kPurgeBoth = 3;

int pollMs(std::int64_t deadline, std::int64_t now) {
    return static_cast<int>(std::clamp<std::int64_t>(deadline - now, 0, 1000));
}

// Connects without blocking for longer than the time-out; the reason in words on failure.
int connectTo(const NetworkAddress& a, Clock& clock, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(a.port);
    if (::getaddrinfo(a.host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "host not found";
        return -1;
    }
    const std::int64_t deadline = clock.nowMs() + NetworkSerialPort::kConnectTimeoutMs;
    int fd = -1;
    error = "host not found";
    for (addrinfo* ai = found; ai != nullptr && fd < 0; ai = ai->ai_next) {
        fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      ai->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            for (;;) {
                const std::int64_t now = clock.nowMs();
                if (now >= deadline) {
                    rc = -1;
                    errno = ETIMEDOUT;
                    break;
                }
                const int n = ::poll(&p, 1, pollMs(deadline, now));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n > 0) {
                    int soError = 0;
                    socklen_t len = sizeof soError;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
                    rc = soError == 0 ? 0 : -1;
                    errno = soError;
                    break;
                }
            }
        }
        if (rc != 0) {
            error = errno == ECONNREFUSED ? "connection refused"
                    : errno == ETIMEDOUT  ? "timed out after 5 s"
                                          : std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

}  // namespace

bool NetworkSerialPort::open(const std::string& device, std::string& error) {
    close();
    const auto address = ParseNetworkAddress(device);
    if (!address) {
        error = "not a network address of the form rfc2217://HOST:PORT or tcp://HOST:PORT";
        return false;
    }
    fd_ = connectTo(*address, clock_, error);
    if (fd_ < 0) {
        return false;
    }
    kind_ = address->kind;
    dropped_ = false;
    rx_.clear();
    in_ = In::Data;
    willComPort_ = willBinary_ = doBinary_ = doSga_ = false;
    std::fill(acked_.begin(), acked_.end(), false);
    ackBaud_ = 0;
    if (kind_ == NetworkAddress::Kind::RawTcp) {
        return true;
    }
    // 8-bit data both ways, and the COM Port Control option.
    willComPort_ = willBinary_ = doBinary_ = doSga_ = true;
    const std::array<std::uint8_t, 12> hello{IAC, WILL, kComPort, IAC, WILL, kBinary,
                                             IAC, DO,   kBinary,  IAC, DO,   kSuppressGoAhead};
    const std::int64_t deadline = clock_.nowMs() + kAckTimeoutMs;
    if (!sendRaw(hello, deadline)) {
        error = "the connection was closed by the server";
        close();
        return false;
    }
    comPortCommand(kSetDataSize, std::array<std::uint8_t, 1>{8});
    comPortCommand(kSetParity, std::array<std::uint8_t, 1>{kParityNone});
    comPortCommand(kSetStopSize, std::array<std::uint8_t, 1>{1});
    comPortCommand(kSetControl, std::array<std::uint8_t, 1>{kNoFlowControl});
    comPortCommand(kSetControl, std::array<std::uint8_t, 1>{kDtrOn});
    comPortCommand(kSetControl, std::array<std::uint8_t, 1>{kRtsOn});
    if (!setBaudRate(kHighBaud) && dropped_) {
        error = "the connection was closed by the server";
        close();
        return false;
    }
    purge();
    return true;
}

void NetworkSerialPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    rx_.clear();
}

void NetworkSerialPort::markDropped() {
    dropped_ = true;
    rx_.clear();
}

bool NetworkSerialPort::sendRaw(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) {
    if (fd_ < 0 || dropped_) {
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const std::int64_t now = clock_.nowMs();
            if (now >= deadlineMs) {
                return false;
            }
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, pollMs(deadlineMs, now));
            continue;
        }
        markDropped();
        return false;
    }
    return true;
}

void NetworkSerialPort::comPortCommand(std::uint8_t command, std::span<const std::uint8_t> value) {
    acked_[command] = false;
    std::vector<std::uint8_t> frame{IAC, SB, kComPort, command};
    for (const std::uint8_t b : value) {
        frame.push_back(b);
        if (b == IAC) {
            frame.push_back(IAC);
        }
    }
    frame.insert(frame.end(), {IAC, SE});
    sendRaw(frame, clock_.nowMs() + kAckTimeoutMs);
}

bool NetworkSerialPort::awaitAck(std::uint8_t command, std::int64_t deadlineMs) {
    while (!acked_[command]) {
        if (clock_.nowMs() >= deadlineMs || !pump(deadlineMs)) {
            return acked_[command];
        }
    }
    return true;
}

bool NetworkSerialPort::setBaudRate(int baud) {
    if (fd_ < 0) {
        return false;
    }
    if (kind_ == NetworkAddress::Kind::RawTcp) {
        // The server's line speed is fixed; only the speed it runs at can be "set".
        return baud == kHighBaud;
    }
    const auto b = static_cast<std::uint32_t>(baud);
    comPortCommand(kSetBaud, std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(b >> 24),
                                                         static_cast<std::uint8_t>(b >> 16),
                                                         static_cast<std::uint8_t>(b >> 8),
                                                         static_cast<std::uint8_t>(b)});
    const bool ok = awaitAck(kSetBaud, clock_.nowMs() + kAckTimeoutMs);
    purge();
    return ok && ackBaud_ == b;
}

bool NetworkSerialPort::write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) {
    if (kind_ == NetworkAddress::Kind::RawTcp) {
        return sendRaw(bytes, deadlineMs);
    }
    // A data byte 255 travels doubled.
    std::vector<std::uint8_t> escaped;
    escaped.reserve(bytes.size() + 16);
    for (const std::uint8_t b : bytes) {
        escaped.push_back(b);
        if (b == IAC) {
            escaped.push_back(IAC);
        }
    }
    return sendRaw(escaped, deadlineMs);
}

bool NetworkSerialPort::pump(std::int64_t deadlineMs) {
    if (fd_ < 0 || dropped_) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    const int n = ::poll(&p, 1, pollMs(deadlineMs, clock_.nowMs()));
    if (n <= 0) {
        return true;
    }
    std::array<std::uint8_t, 4096> buf{};
    const ssize_t got = ::recv(fd_, buf.data(), buf.size(), MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        markDropped();
        return false;
    }
    for (ssize_t i = 0; i < got; ++i) {
        if (kind_ == NetworkAddress::Kind::RawTcp) {
            rx_.push_back(buf[static_cast<std::size_t>(i)]);
        } else {
            feed(buf[static_cast<std::size_t>(i)]);
        }
    }
    return true;
}

ReadResult NetworkSerialPort::readByte(std::uint8_t& byte, std::int64_t deadlineMs) {
    for (;;) {
        if (!rx_.empty()) {
            byte = rx_.front();
            rx_.pop_front();
            return ReadResult::Byte;
        }
        if (fd_ < 0 || dropped_) {
            // A lost connection is a unit that no longer answers.
            clock_.waitUntil(deadlineMs);
            return ReadResult::Timeout;
        }
        if (clock_.nowMs() >= deadlineMs) {
            return ReadResult::Timeout;
        }
        pump(deadlineMs);
    }
}

void NetworkSerialPort::purge() {
    if (fd_ < 0) {
        return;
    }
    if (kind_ == NetworkAddress::Kind::Rfc2217 && !dropped_) {
        comPortCommand(kPurgeData, std::array<std::uint8_t, 1>{kPurgeBoth});
    }
    // What has arrived is dropped; the server's answers among it are still taken.
    const std::int64_t now = clock_.nowMs();
    while (!dropped_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) {
            break;
        }
        pump(now);
    }
    rx_.clear();
}

void NetworkSerialPort::feed(std::uint8_t b) {
    switch (in_) {
        case In::Data:
            if (b == IAC) {
                in_ = In::Iac;
            } else {
                rx_.push_back(b);
            }
            return;
        case In::Iac:
            if (b == IAC) {
                rx_.push_back(b);
                in_ = In::Data;
            } else if (b == WILL || b == WONT || b == DO || b == DONT) {
                optionCommand_ = b;
                in_ = In::Option;
            } else if (b == SB) {
                sub_.clear();
                in_ = In::Sub;
            } else {
                in_ = In::Data;  // NOP, GA and the like
            }
            return;
        case In::Option:
            in_ = In::Data;
            option(optionCommand_, b);
            return;
        case In::Sub:
            if (b == IAC) {
                in_ = In::SubIac;
            } else if (sub_.size() < 64) {
                sub_.push_back(b);
            }
            return;
        case In::SubIac:
            if (b == SE) {
                in_ = In::Data;
                subnegotiation();
            } else {
                if (b == IAC && sub_.size() < 64) {
                    sub_.push_back(b);
                }
                in_ = In::Sub;
            }
            return;
    }
}

void NetworkSerialPort::option(std::uint8_t command, std::uint8_t opt) {
    auto reply = [this](std::uint8_t c, std::uint8_t o) {
        const std::array<std::uint8_t, 3> r{IAC, c, o};
        sendRaw(r, clock_.nowMs() + kAckTimeoutMs);
    };
    // Answer only what changes our side, so that the two ends never loop.
    if (command == DO) {
        bool* mine = opt == kComPort ? &willComPort_ : opt == kBinary ? &willBinary_ : nullptr;
        if (mine == nullptr) {
            reply(WONT, opt);
        } else if (!*mine) {
            *mine = true;
            reply(WILL, opt);
        }
    } else if (command == WILL) {
        bool* theirs = opt == kBinary ? &doBinary_ : opt == kSuppressGoAhead ? &doSga_ : nullptr;
        if (theirs == nullptr) {
            reply(DONT, opt);
        } else if (!*theirs) {
            *theirs = true;
            reply(DO, opt);
        }
    }
}

void NetworkSerialPort::subnegotiation() {
    if (sub_.size() < 2 || sub_[0] != kComPort || sub_[1] < 100) {
        return;
    }
    const std::size_t command = sub_[1] - 100u;
    if (command < acked_.size()) {
        acked_[command] = true;
    }
    if (command == kSetBaud && sub_.size() >= 6) {
        ackBaud_ = (static_cast<std::uint32_t>(sub_[2]) << 24) |
                   (static_cast<std::uint32_t>(sub_[3]) << 16) |
                   (static_cast<std::uint32_t>(sub_[4]) << 8) | sub_[5];
    }
}

bool RoutingSerialPort::open(const std::string& device, std::string& error) {
    if (active_->isOpen()) {
        active_->close();
    }
    active_ = IsNetworkPort(device) ? static_cast<SerialPort*>(&network_) : local_.get();
    return active_->open(device, error);
}

}  // namespace vyl::comms
