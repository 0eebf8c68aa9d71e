// The calendar time: stamps for kept versions (local time) and for the operation log (UTC).
// A fixed one in tests.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace vyl {

class WallClock {
  public:
    virtual ~WallClock() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual std::int64_t unixMs() const = 0;
    // The broken-down local time of a moment.
    virtual std::tm localTime(std::int64_t unixSeconds) const;
};

class SystemWallClock : public WallClock {
  public:
    std::int64_t unixMs() const override;
    // One per process, for callers that are not given another.
    static SystemWallClock& instance();
};

// "2026-12-13T01:30:00Z" (whole seconds).
std::string UtcIso(std::int64_t unixMs);

}  // namespace vyl
