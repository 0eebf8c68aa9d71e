/*
 * Calendar times: the system time in Unix milliseconds from one process-wide clock, and a moment
 * broken down into local or UTC fields.
 */
#include "platform/WallClock.h"

#include <chrono>
#include <cstdio>

namespace vyl {

std::tm WallClock::localTime(std::int64_t unixSeconds) const {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

std::int64_t SystemWallClock::unixMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

SystemWallClock& SystemWallClock::instance() {
    static SystemWallClock clock;
    return clock;
}

std::string UtcIso(std::int64_t unixMs) {
    std::int64_t seconds = unixMs / 1000;
    // Division truncates toward zero, so a negative moment with a fraction is moved down a second:
    // -1500 ms becomes -2 s, shown as 23:59:58Z.
    if (unixMs < 0 && unixMs % 1000 != 0) {
        --seconds;
    }
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace vyl
