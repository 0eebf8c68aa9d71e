// Waiting for a serial driver to put on the line what it was handed. A write returns once the
// bytes are in the driver's buffer, which can hold most of a 4 KB packet: the reply window must
// not start before the unit has the whole frame.
#pragma once

#include <cstdint>

#include "platform/Clock.h"

namespace vyl::comms {

// Returns once the output queue of the descriptor is empty (true), or false when the deadline
// passes first. A descriptor that cannot tell its queue (a pipe, a pseudo-terminal, whose
// queue is always reported empty) counts as drained.
bool WaitUntilSent(int fd, Clock& clock, std::int64_t deadlineMs);

}  // namespace vyl::comms
