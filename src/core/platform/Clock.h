// Milliseconds for every time-out and wait; a virtual clock in tests.
#pragma once

#include <cstdint>

namespace vyl {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
};

class SteadyClock : public Clock {
  public:
    std::int64_t nowMs() const override;
};

}  // namespace vyl
