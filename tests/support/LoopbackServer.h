// Small servers of a test's own on 127.0.0.1: a listener on a free port that serves its
// connections one after another on a thread, with a behaviour the test chooses, for a
// bounded number of connections and time. Also the behaviours of hostile terminal servers,
// and a simulated unit behind a raw TCP or RFC 2217 server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "comms/Frames.h"
#include "sim/Unit.h"

namespace vyl::test {

inline std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class LoopbackServer {
  public:
    // Serves one connection (a non-blocking socket) until it is done, the peer has gone or
    // `stop` turns true; the server closes the socket afterwards.
    using Serve = std::function<void(int fd, const std::atomic<bool>& stop)>;

    explicit LoopbackServer(Serve serve, int maxConnections = 4, std::int64_t lifetimeMs = 60'000)
        : serve_(std::move(serve)), maxConnections_(maxConnections) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 4);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        end_ = steadyMs() + lifetimeMs;
        thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        closeListener();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string address(const char* scheme) const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port);
    }
    // Stops taking connections: a later connect is refused.
    void closeListener() {
        const std::lock_guard lock(mutex_);
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }

    int port = 0;
    std::atomic<int> connections{0};

  private:
    void run() {
        while (!stop_ && steadyMs() < end_ && connections < maxConnections_) {
            int fd = -1;
            {
                const std::lock_guard lock(mutex_);
                if (listener_ < 0) {
                    return;
                }
                pollfd p{listener_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) {
                    continue;
                }
                fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            }
            if (fd < 0) {
                continue;
            }
            ++connections;
            serve_(fd, stop_);
            ::close(fd);
        }
    }

    Serve serve_;
    int maxConnections_;
    std::int64_t end_ = 0;
    std::mutex mutex_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

namespace serve {

constexpr std::uint8_t IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

// Sends `chunk` again and again as fast as the client takes it, until stopped or the client
// has gone; what the client sends goes to `received` (when it is not given, the server never
// reads).
inline void repeat(int fd, const std::atomic<bool>& stop, const std::vector<std::uint8_t>& chunk,
                   const std::function<void(std::span<const std::uint8_t>)>& received) {
    std::array<std::uint8_t, 4096> in{};
    while (!stop) {
        pollfd p{fd, static_cast<short>(received ? POLLIN | POLLOUT : POLLOUT), 0};
        if (::poll(&p, 1, 20) <= 0) {
            continue;
        }
        if ((p.revents & POLLIN) != 0) {
            const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
            if (n <= 0) {
                return;
            }
            received(std::span(in.data(), static_cast<std::size_t>(n)));
        }
        if ((p.revents & POLLOUT) != 0 &&
            ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) {
            return;
        }
        if ((p.revents & (POLLERR | POLLHUP)) != 0) {
            return;
        }
    }
}

// Drops what the client sends.
inline void ignore(std::span<const std::uint8_t>) {}

// A server that never stops sending: junk data.
inline LoopbackServer::Serve streaming() {
    return [](int fd, const std::atomic<bool>& stop) {
        repeat(fd, stop, std::vector<std::uint8_t>(64 * 1024, 0x55), ignore);
    };
}

// Every Telnet option offered and asked for, over and over; the client's answers are
// counted (per option: WONT in answer to DO, DONT in answer to WILL) when `reads`.
struct OptionFlood {
    std::mutex mutex;
    std::map<std::uint8_t, int> wont, dont;
};
inline LoopbackServer::Serve optionFlood(std::shared_ptr<OptionFlood> seen, bool reads) {
    return [seen, reads](int fd, const std::atomic<bool>& stop) {
        std::vector<std::uint8_t> chunk;
        for (int round = 0; round < 8; ++round) {
            for (int opt = 0; opt < 256; ++opt) {
                chunk.insert(chunk.end(), {IAC, DO, static_cast<std::uint8_t>(opt), IAC, WILL,
                                           static_cast<std::uint8_t>(opt)});
            }
        }
        std::vector<std::uint8_t> got;
        auto count = [&](std::span<const std::uint8_t> bytes) {
            got.insert(got.end(), bytes.begin(), bytes.end());
            std::size_t i = 0;
            const std::lock_guard lock(seen->mutex);
            for (; i + 2 < got.size(); ++i) {
                if (got[i] == IAC && got[i + 1] == WONT) {
                    ++seen->wont[got[i + 2]];
                } else if (got[i] == IAC && got[i + 1] == DONT) {
                    ++seen->dont[got[i + 2]];
                }
            }
            got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(i));
        };
        repeat(fd, stop, chunk,
               reads ? count : std::function<void(std::span<const std::uint8_t>)>());
    };
}

// A subnegotiation of the COM Port option that never ends.
inline LoopbackServer::Serve endlessSubnegotiation() {
    return [](int fd, const std::atomic<bool>& stop) {
        const std::uint8_t start[] = {IAC, SB, 44, 101};
        ::send(fd, start, sizeof start, MSG_NOSIGNAL);
        repeat(fd, stop, std::vector<std::uint8_t>(64 * 1024, 'x'), ignore);
    };
}

// Takes the connection, then neither reads nor sends.
inline LoopbackServer::Serve silent() {
    return [](int, const std::atomic<bool>& stop) {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
}

// A simulated unit behind a terminal server: raw TCP, or RFC 2217 (COM Port Control
// commands answered with their values, the line speed followed, 255 doubled). The first
// connection is dropped once the unit has received `dropAfterReceived` data packets, or has
// sent `dropAfterSent` of them; later connections are served whole.
struct UnitBehind {
    sim::UnitOptions options;
    bool telnet = false;
    int dropAfterReceived = -1;
    int dropAfterSent = -1;
    std::atomic<int> served{0};
    // The unit's database as it stands after each connection.
    std::mutex mutex;
    ConfigImage database;
};
inline LoopbackServer::Serve unitBehind(std::shared_ptr<UnitBehind> u) {
    return [u](int fd, const std::atomic<bool>& stop) {
        const bool first = u->served++ == 0;
        sim::Unit unit(u->options);
        {
            const std::lock_guard lock(u->mutex);
            unit.database = u->database;
        }
        comms::Speed speed = comms::Speed::High;
        std::vector<std::uint8_t> pending;  // Telnet input not yet parsed
        int packetsSent = 0;
        auto reply = [&](const comms::Bytes& bytes) {
            comms::Bytes out;
            for (const std::uint8_t b : bytes) {
                out.push_back(b);
                if (u->telnet && b == IAC) {
                    out.push_back(IAC);
                }
            }
            std::size_t done = 0;
            while (done < out.size() && !stop) {
                const ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
                if (n > 0) {
                    done += static_cast<std::size_t>(n);
                } else if (n < 0 && errno == EAGAIN) {
                    pollfd p{fd, POLLOUT, 0};
                    ::poll(&p, 1, 20);
                } else {
                    return;
                }
            }
            if (bytes.size() == comms::kHighPacketSize) {
                ++packetsSent;
            }
        };
        auto toUnit = [&](const comms::Bytes& data) {
            if (!data.empty()) {
                reply(unit.receive(data, speed, steadyMs()));
            }
        };
        auto dropNow = [&] {
            return first && ((u->dropAfterReceived >= 0 &&
                              unit.seen.dataPacketsReceived >= u->dropAfterReceived) ||
                             (u->dropAfterSent >= 0 && packetsSent >= u->dropAfterSent));
        };
        std::array<std::uint8_t, 8192> in{};
        const std::int64_t end = steadyMs() + 30'000;
        while (!stop && steadyMs() < end && !dropNow()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(fd, in.data(), in.size(), 0);
            if (n <= 0) {
                break;
            }
            if (!u->telnet) {
                toUnit(comms::Bytes(in.begin(), in.begin() + n));
                continue;
            }
            pending.insert(pending.end(), in.begin(), in.begin() + n);
            comms::Bytes data;
            std::size_t i = 0;
            while (i < pending.size()) {
                const std::uint8_t b = pending[i];
                if (b != IAC) {
                    data.push_back(b);
                    ++i;
                    continue;
                }
                if (i + 1 >= pending.size()) {
                    break;
                }
                const std::uint8_t c = pending[i + 1];
                if (c == IAC) {
                    data.push_back(IAC);
                    i += 2;
                } else if (c == DO || c == DONT || c == WILL || c == WONT) {
                    if (i + 2 >= pending.size()) {
                        break;
                    }
                    i += 3;
                } else if (c == SB) {
                    std::size_t j = i + 2;
                    while (j + 1 < pending.size() && !(pending[j] == IAC && pending[j + 1] == SE)) {
                        ++j;
                    }
                    if (j + 1 >= pending.size()) {
                        break;
                    }
                    const comms::Bytes sub(pending.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                           pending.begin() + static_cast<std::ptrdiff_t>(j));
                    i = j + 2;
                    if (sub.size() >= 2 && sub[0] == 44) {
                        toUnit(data);
                        data.clear();
                        if (sub[1] == 1 && sub.size() >= 6) {
                            const std::uint32_t baud = (std::uint32_t{sub[2]} << 24) |
                                                       (std::uint32_t{sub[3]} << 16) |
                                                       (std::uint32_t{sub[4]} << 8) | sub[5];
                            speed =
                                baud == comms::kLowBaud ? comms::Speed::Low : comms::Speed::High;
                        }
                        comms::Bytes answer{IAC, SB, 44, static_cast<std::uint8_t>(sub[1] + 100)};
                        answer.insert(answer.end(), sub.begin() + 2, sub.end());
                        answer.insert(answer.end(), {IAC, SE});
                        // Sent as it is: the values it echoes hold no 255 here.
                        ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
                    }
                } else {
                    i += 2;
                }
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(i));
            toUnit(data);
        }
        const std::lock_guard lock(u->mutex);
        u->database = unit.database;
    };
}

}  // namespace serve

}  // namespace vyl::test
