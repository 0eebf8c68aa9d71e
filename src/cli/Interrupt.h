// Ctrl+C while vylctl works on a unit: the first one (or SIGTERM) asks the operation to end
// along its failure path; a second one ends vylctl at once, as the signal does by default.
#pragma once

#include <csignal>

namespace vyl::cli {

class InterruptGuard {
  public:
    // Called from the signal handler: it may only do what is safe there (set a flag).
    using Handler = void (*)();
    explicit InterruptGuard(Handler onFirst);
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

  private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

}  // namespace vyl::cli
