// Serves simulated units on lines of their own: a pseudo-terminal each, or a TCP port each.
// Every unit runs on a thread of its own that sleeps in poll() until its line or the stop
// signal wakes it, so an idle unit costs no CPU, and a unit that is slow to store its file or
// floods a client that does not read never delays another.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/HostedUnit.h"

namespace vyl::sim {

class Server {
  public:
    // Input is not read from a line while this much of the unit's output waits to go out, so
    // a client that sends without reading cannot make the unit hold more.
    static constexpr std::size_t kMaxPending = 64 * 1024;
    // The most bytes taken from a line at once.
    static constexpr std::size_t kReadChunk = 4096;
    // A unit that talks on its own (babble, chatter) is asked for more below this much.
    static constexpr std::size_t kIdleChunk = 256;
    // Connections the system may hold for a TCP unit before it accepts them.
    static constexpr int kListenBacklog = 4;
    // Each unit's thread needs little stack: no deep calls, a read buffer of kReadChunk.
    static constexpr std::size_t kThreadStack = 256 * 1024;

    explicit Server(Reporter say);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Opens the unit's line: a pseudo-terminal, or a socket listening at the plan's address
    // (and only there). Returns the path a client opens ("/dev/pts/3",
    // "tcp://127.0.0.1:4001"), or nothing with the reason in `error`.
    std::optional<std::string> add(HostedUnit& unit, std::string& error);
    // Serves every line on a thread of its own until stop(); false, with the reason, when a
    // thread cannot be started (none is left running then).
    bool start(std::string& error);
    // Wakes every unit's thread and waits for it to end: a unit in the middle of storing a
    // file finishes that first.
    void stop();

    // Connections closed at once because their unit had a client already, over all units.
    int refusedConnections() const { return refused_.load(); }

  private:
    struct Line;
    void serve(Line& line);
    void acceptClient(Line& line, std::vector<std::uint8_t>& pending);

    Reporter say_;
    int stopFd_ = -1;
    std::vector<std::unique_ptr<Line>> lines_;
    std::vector<pthread_t> threads_;
    std::atomic<int> refused_{0};
};

// Raises the soft limit of open descriptors towards the hard limit so that `needed` fit;
// false when the hard limit is lower.
bool RaiseDescriptorLimit(std::size_t needed);

}  // namespace vyl::sim
