#include "comms/LineDrain.h"

#include <sys/ioctl.h>

#include <algorithm>

namespace vyl::comms {

bool WaitUntilSent(int fd, Clock& clock, std::int64_t deadlineMs) {
    // A few byte times at 4,800 baud: often enough to lose little of the reply window.
    constexpr std::int64_t kPollMs = 5;
    for (;;) {
        int queued = 0;
        if (fd < 0 || ::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) {
            return true;
        }
        const std::int64_t now = clock.nowMs();
        if (now >= deadlineMs) {
            return false;
        }
        clock.waitUntil(std::min(deadlineMs, now + kPollMs));
    }
}

}  // namespace vyl::comms
