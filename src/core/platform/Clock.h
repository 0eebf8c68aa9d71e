// Milliseconds for every time-out and wait; a virtual clock in tests.
#pragma once

#include <cstdint>

namespace vyl {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // Returns once nowMs() has reached the deadline; a virtual clock just moves there.
    virtual void waitUntil(std::int64_t deadlineMs) = 0;
};

class SteadyClock : public Clock {
  public:
    std::int64_t nowMs() const override;
    void waitUntil(std::int64_t deadlineMs) override;
};

}  // namespace vyl
