/*
 * Reads the monotonic clock in milliseconds and sleeps until a deadline on that clock.
 */
#include <chrono>
#include <thread>

#include "platform/Clock.h"

namespace vyl {

std::int64_t SteadyClock::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::waitUntil(std::int64_t deadlineMs) {
    auto left = deadlineMs - nowMs();
    // A deadline already reached returns at once, without any sleep.
    if (left > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
}

}  // namespace vyl
