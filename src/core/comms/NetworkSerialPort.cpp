/*
 * Carries serial traffic over TCP, either raw or through Telnet with the COM Port Control option,
 * in which the server drives a serial line for the program. open connects through connectTo and
 * resets all protocol state; for Telnet it then offers options and sets data size, parity, stop
 * bits, flow control, DTR, RTS and the baud rate. Outgoing bytes go through sendRaw, which first
 * flushes control_, the queue of pending option answers. Incoming bytes are read by pump and
 * receiveOnce; for Telnet, the feed state machine takes them one at a time, queues data in rx_,
 * answers option requests and records the server's acknowledgements in acked_ and ackBaud_. Every
 * wait uses non-blocking sockets polled in slices of at most kSliceMs, checking the deadline and
 * cancel between slices.
 */
#include "comms/NetworkSerialPort.h"

#include <fcntl.h>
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
constexpr std::size_t kReadChunk = 4096;

// Gives poll's time-out: what is left until the deadline, clamped to 0..kSliceMs so that a cancel
// and a virtual clock are looked at again at least once per slice. Past the deadline the value is
// 0, which makes poll a bare check.
int pollMs(std::int64_t deadline, std::int64_t now) {
    return static_cast<int>(
        std::clamp<std::int64_t>(deadline - now, 0, NetworkSerialPort::kSliceMs));
}

bool wouldBlock(int e) {
    return e == EAGAIN || e == EWOULDBLOCK;
}

// Connects within the time-out, name lookup included, and stops on a cancel; the reason in
// words on failure.
int connectTo(const NetworkAddress& a, Clock& clock, const Resolver& resolver,
              const std::atomic<bool>* cancel, std::string& error) {
    // One deadline covers the name lookup and every connect attempt, so the whole connect is
    // bounded by kConnectTimeoutMs.
    const std::int64_t deadline = clock.nowMs() + NetworkSerialPort::kConnectTimeoutMs;
    const Resolved found = ResolveWithin(resolver, a, clock, deadline, cancel);
    if (found.endpoints.empty()) {
        // The generic time-out text is replaced by one that names the 5 s limit; any other lookup
        // error passes through unchanged.
        error = found.error == kLookupTimedOut ? "no answer from the name lookup within 5 s"
                                               : found.error;
        return -1;
    }
    auto cancelled = [cancel] { return cancel != nullptr && cancel->load(); };
    int fd = -1;
    for (const Endpoint& e : found.endpoints) {
        // If a socket cannot be created, the system's reason is recorded and the next address is
        // tried.
        fd = ::socket(e.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&e.address), e.length);
        // A non-blocking connect normally returns EINPROGRESS, and the socket becomes writable
        // once the attempt ends. Any other immediate failure skips the wait and keeps its errno.
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            for (;;) {
                const std::int64_t now = clock.nowMs();
                if (cancelled()) {
                    rc = -1;
                    errno = ECANCELED;
                    break;
                }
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
                    // errno is set from SO_ERROR so that the shared error text below reads it like
                    // any other failure.
                    rc = soError == 0 ? 0 : -1;
                    errno = soError;
                    break;
                }
            }
        }
        if (rc == 0) {
            break;
        }
        // Only the last address's failure reaches the caller, because each attempt overwrites
        // error.
        const int why = errno;
        error = why == ECONNREFUSED ? "connection refused"
                : why == ETIMEDOUT  ? "timed out after 5 s"
                : why == ECANCELED  ? std::string(kLookupCancelled)
                                    : std::strerror(why);
        ::close(fd);
        fd = -1;
        // A refused or unreachable address lets the next one be tried. A time-out ends the loop
        // because the deadline is shared, and a cancel ends it because the user asked to stop.
        if (why == ETIMEDOUT || why == ECANCELED) {
            break;
        }
    }
    // TCP_NODELAY sends small frames at once instead of holding them back to combine with later
    // data.
    if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

}  // namespace

bool NetworkSerialPort::open(const std::string& device, std::string& error) {
    // Any earlier connection is closed first, so the same object can be opened again.
    close();
    const auto address = ParseNetworkAddress(device);
    if (!address) {
        error = "not a network address of the form rfc2217://HOST:PORT or tcp://HOST:PORT";
        return false;
    }
    fd_ = connectTo(*address, clock_, resolver_, cancel_, error);
    if (fd_ < 0) {
        return false;
    }
    // All Telnet parser and negotiation state is reset here, so nothing from an earlier connection
    // carries over; close does not reset it.
    kind_ = address->kind;
    dropped_ = false;
    rx_.clear();
    control_.clear();
    in_ = In::Data;
    sub_.clear();
    subLength_ = 0;
    willComPort_ = willBinary_ = doBinary_ = doSga_ = false;
    refusedDo_.reset();
    refusedWill_.reset();
    std::fill(acked_.begin(), acked_.end(), false);
    ackBaud_ = 0;
    if (kind_ == NetworkAddress::Kind::RawTcp) {
        return true;
    }
    // 8-bit data both ways, and the COM Port Control option.
    willComPort_ = willBinary_ = doBinary_ = doSga_ = true;
    const std::array<std::uint8_t, 12> hello{IAC, WILL, kComPort, IAC, WILL, kBinary,
                                             IAC, DO,   kBinary,  IAC, DO,   kSuppressGoAhead};
    // If the offers cannot be sent, the connection is closed. dropped_ decides whether the message
    // blames the server for closing it.
    if (!sendRaw(hello, clock_.nowMs() + kAckTimeoutMs)) {
        error = dropped_ ? "the connection was closed by the server"
                         : "the server did not take the connection set-up";
        close();
        return false;
    }
    // These line settings are sent without waiting for acknowledgement; only the baud rate below
    // is awaited.
    comPortCommand(kSetDataSize, std::array<std::uint8_t, 1>{8});
    comPortCommand(kSetParity, std::array<std::uint8_t, 1>{kParityNone});
    comPortCommand(kSetStopSize, std::array<std::uint8_t, 1>{1});
    comPortCommand(kSetControl, std::array<std::uint8_t, 1>{kNoFlowControl});
    comPortCommand(kSetControl, std::array<std::uint8_t, 1>{kDtrOn});
    comPortCommand(kSetControl, std::array<std::uint8_t, 1>{kRtsOn});
    // A baud rate the server does not confirm still leaves the port open, unless the connection
    // itself was lost.
    if (!setBaudRate(kHighBaud) && dropped_) {
        error = "the connection was closed by the server";
        close();
        return false;
    }
    purge();
    return true;
}

// rx_ and control_ are emptied so that a reopened port starts with no stale data and no pending
// answers.
void NetworkSerialPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    dropped_ = false;
    rx_.clear();
    control_.clear();
}

void NetworkSerialPort::markDropped() {
    if (!dropped_ && fd_ >= 0) {
        // The server sees the end at once, not a connection that has gone quiet.
        ::shutdown(fd_, SHUT_RDWR);
    }
    // Once dropped, every send, pump and read fails until the port is opened again. The queues are
    // emptied because nothing more can be exchanged.
    dropped_ = true;
    rx_.clear();
    control_.clear();
}

// Sends as much of pending as the socket takes without blocking, and removes what went. It returns
// true with bytes still left when the socket is full. It returns false only when the connection
// failed, which marks it dropped; a send of zero bytes counts as failed.
bool NetworkSerialPort::sendSome(std::vector<std::uint8_t>& pending) {
    while (!pending.empty()) {
        const ssize_t n = ::send(fd_, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            pending.erase(pending.begin(), pending.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && wouldBlock(errno)) {
            return true;
        }
        markDropped();
        return false;
    }
    return true;
}

bool NetworkSerialPort::sendRaw(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) {
    if (fd_ < 0 || dropped_) {
        return false;
    }
    std::size_t done = 0;
    for (;;) {
        // Queued control answers always go before the new bytes: new bytes are sent only once
        // control_ is empty, so a Telnet command is not split by data.
        if (!sendSome(control_)) {
            return false;
        }
        while (control_.empty() && done < bytes.size()) {
            const ssize_t n =
                ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && wouldBlock(errno)) {
                break;
            } else {
                markDropped();
                return false;
            }
        }
        if (control_.empty() && done == bytes.size()) {
            return true;
        }
        const std::int64_t now = clock_.nowMs();
        if (now >= deadlineMs || cancelled()) {
            // Giving up after part of the bytes already went out drops the connection, because the
            // rest can no longer follow in order. If nothing went out, the connection stays
            // usable.
            if (done > 0) {
                markDropped();
            }
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, pollMs(deadlineMs, now));
    }
}

void NetworkSerialPort::comPortCommand(std::uint8_t command, std::span<const std::uint8_t> value) {
    // The acknowledgement flag is cleared before sending, so awaitAck waits for a fresh answer and
    // not one left over from an earlier command. A value byte of 255 is doubled, as everywhere
    // inside a Telnet subnegotiation.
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

// Reads and parses incoming bytes until the server's answer sets acked_[command]. It gives up at
// the deadline, on a cancel, or when the connection fails, and the last check still reports an
// answer that came in during the final pump.
bool NetworkSerialPort::awaitAck(std::uint8_t command, std::int64_t deadlineMs) {
    while (!acked_[command]) {
        if (clock_.nowMs() >= deadlineMs || cancelled() || !pump(deadlineMs)) {
            return acked_[command];
        }
    }
    return true;
}

bool NetworkSerialPort::setBaudRate(int baud) {
    if (fd_ < 0 || dropped_) {
        return false;
    }
    if (kind_ == NetworkAddress::Kind::RawTcp) {
        // The server's line speed is fixed; only the speed it runs at can be "set".
        return baud == kHighBaud;
    }
    const auto b = static_cast<std::uint32_t>(baud);
    // The speed goes as four bytes, most significant first: 19200 is sent as 0, 0, 75, 0.
    comPortCommand(kSetBaud, std::array<std::uint8_t, 4>{static_cast<std::uint8_t>(b >> 24),
                                                         static_cast<std::uint8_t>(b >> 16),
                                                         static_cast<std::uint8_t>(b >> 8),
                                                         static_cast<std::uint8_t>(b)});
    const bool ok = awaitAck(kSetBaud, clock_.nowMs() + kAckTimeoutMs);
    // Whatever arrived around the speed change is dropped before the port is used again.
    purge();
    // Success needs both the acknowledgement and a reported speed equal to the one asked for.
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

// Reads at most `most` bytes, and never more than kReadChunk, without blocking. It returns the
// count, or 0 when nothing was ready or `most` is 0. It returns -1 after marking the connection
// dropped, on an error or when the server closed it (recv returning 0).
long NetworkSerialPort::receiveOnce(std::size_t most) {
    if (most == 0) {
        return 0;
    }
    std::array<std::uint8_t, kReadChunk> buf{};
    const ssize_t got = ::recv(fd_, buf.data(), std::min(most, buf.size()), MSG_DONTWAIT);
    if (got < 0 && (wouldBlock(errno) || errno == EINTR)) {
        return 0;
    }
    if (got <= 0) {
        markDropped();
        return -1;
    }
    // Raw TCP bytes go straight to rx_. Telnet bytes go through the parser, which keeps commands
    // out of the data and may queue answers.
    for (ssize_t i = 0; i < got; ++i) {
        const std::uint8_t b = buf[static_cast<std::size_t>(i)];
        if (kind_ == NetworkAddress::Kind::RawTcp) {
            queue(b);
        } else {
            feed(b);
        }
    }
    return got;
}

// Flushes pending answers, waits up to one slice for input and reads one chunk. True means the
// connection is still there, whether or not anything arrived; with a cancel pending, poll does not
// wait at all.
bool NetworkSerialPort::pump(std::int64_t deadlineMs) {
    if (fd_ < 0 || dropped_ || !sendSome(control_)) {
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    const int wait = cancelled() ? 0 : pollMs(deadlineMs, clock_.nowMs());
    if (::poll(&p, 1, wait) <= 0) {
        return true;
    }
    return receiveOnce(kReadChunk) >= 0;
}

ReadResult NetworkSerialPort::readByte(std::uint8_t& byte, std::int64_t deadlineMs) {
    for (;;) {
        // Bytes already queued are handed out even after a cancel or past the deadline; those two
        // are checked only when the queue is empty.
        if (!rx_.empty()) {
            byte = rx_.front();
            rx_.pop_front();
            return ReadResult::Byte;
        }
        // A lost connection fails at once; connectionLost() tells why.
        if (fd_ < 0 || dropped_) {
            return ReadResult::Error;
        }
        if (cancelled() || clock_.nowMs() >= deadlineMs) {
            return ReadResult::Timeout;
        }
        pump(deadlineMs);
    }
}

void NetworkSerialPort::purge() {
    if (fd_ < 0 || dropped_) {
        rx_.clear();
        return;
    }
    // For Telnet, the server is asked to purge both of its buffers. Input already here is then
    // read and thrown away, stopping when none is waiting, after kPurgeBytes or kPurgeMs, on a
    // cancel, or when the connection drops.
    if (kind_ == NetworkAddress::Kind::Rfc2217) {
        comPortCommand(kPurgeData, std::array<std::uint8_t, 1>{kPurgeBoth});
    }
    // What has arrived is dropped, the server's answers among it still taken; a server that
    // never stops sending is read for a bounded time and amount only.
    const std::int64_t until = clock_.nowMs() + kPurgeMs;
    std::size_t taken = 0;
    while (!dropped_ && taken < kPurgeBytes && !cancelled() && clock_.nowMs() < until) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) {
            break;
        }
        const long got = receiveOnce(kPurgeBytes - taken);
        if (got <= 0) {
            break;
        }
        taken += static_cast<std::size_t>(got);
        rx_.clear();
    }
    rx_.clear();
}

void NetworkSerialPort::queue(std::uint8_t b) {
    // Bytes beyond kReceiveQueueBytes are dropped, so a server that sends faster than the reader
    // takes cannot make the queue grow without bound.
    if (rx_.size() < kReceiveQueueBytes) {
        rx_.push_back(b);
    }
}

void NetworkSerialPort::feed(std::uint8_t b) {
    // In::Data queues bytes, and IAC moves to In::Iac. From there, IAC IAC becomes one data byte
    // 255; WILL, WONT, DO and DONT wait for an option byte; SB starts a subnegotiation, collected
    // in sub_ until IAC SE.
    switch (in_) {
        case In::Data:
            if (b == IAC) {
                in_ = In::Iac;
            } else {
                queue(b);
            }
            return;
        case In::Iac:
            if (b == IAC) {
                queue(b);
                in_ = In::Data;
            } else if (b == WILL || b == WONT || b == DO || b == DONT) {
                optionCommand_ = b;
                in_ = In::Option;
            } else if (b == SB) {
                sub_.clear();
                subLength_ = 0;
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
        case In::SubIac:
            // subLength_ counts every byte of the subnegotiation, including those not stored, so
            // even an endless one stops being parsed after kMaxSubnegotiationBytes.
            if (++subLength_ > kMaxSubnegotiationBytes) {
                // Not a subnegotiation of any option in use: given up, and what follows
                // is read as data again.
                in_ = In::Data;
                sub_.clear();
                return;
            }
            if (in_ == In::Sub) {
                if (b == IAC) {
                    in_ = In::SubIac;
                } else if (sub_.size() < 64) {
                    sub_.push_back(b);
                }
            } else if (b == SE) {
                in_ = In::Data;
                subnegotiation();
            } else {
                // Inside a subnegotiation, IAC IAC stores one 255. IAC followed by any byte other
                // than SE stores nothing and goes back to collecting.
                if (b == IAC && sub_.size() < 64) {
                    sub_.push_back(b);
                }
                in_ = In::Sub;
            }
            return;
    }
}

void NetworkSerialPort::answer(std::uint8_t command, std::uint8_t opt) {
    // Queued and sent without waiting: a server that floods options and never reads cannot
    // hold the port. Refusals come once per option, so the queue stays small.
    if (control_.size() + 3 <= kControlQueueBytes) {
        // An answer that would take the queue past kControlQueueBytes is not queued.
        control_.insert(control_.end(), {IAC, command, opt});
    }
    sendSome(control_);
}

void NetworkSerialPort::option(std::uint8_t command, std::uint8_t opt) {
    // Answer only what changes our side, so that the two ends never loop.
    if (command == DO) {
        // DO is accepted for COM Port Control and binary; a DO for an option already on gets no
        // answer. Any other DO is refused with WONT once per option, tracked in refusedDo_.
        bool* mine = opt == kComPort ? &willComPort_ : opt == kBinary ? &willBinary_ : nullptr;
        if (mine == nullptr) {
            if (!refusedDo_.test(opt)) {
                refusedDo_.set(opt);
                answer(WONT, opt);
            }
        } else if (!*mine) {
            *mine = true;
            answer(WILL, opt);
        }
    } else if (command == WILL) {
        // WILL is accepted for binary and suppress go-ahead; any other WILL is refused once with
        // DONT. WONT and DONT are not acted on.
        bool* theirs = opt == kBinary ? &doBinary_ : opt == kSuppressGoAhead ? &doSga_ : nullptr;
        if (theirs == nullptr) {
            if (!refusedWill_.test(opt)) {
                refusedWill_.set(opt);
                answer(DONT, opt);
            }
        } else if (!*theirs) {
            *theirs = true;
            answer(DO, opt);
        }
    }
}

void NetworkSerialPort::subnegotiation() {
    // Only COM Port Control answers are used. Their code is the request plus 100, so 101
    // acknowledges kSetBaud; a baud answer carries the server's speed in the next four bytes, most
    // significant first.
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
