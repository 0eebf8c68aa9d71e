/*
 * Gives a factory making, for any unit, its own steady clock and a routing port over a POSIX
 * serial port on that clock.
 */
#include "fleet/SerialLines.h"

#include "comms/NetworkSerialPort.h"
#include "comms/PosixSerialPort.h"

namespace vyl::fleet {

LineFactory SerialLines() {
    return [](const Unit&) {
        UnitLine line;
        line.clock = std::make_unique<SteadyClock>();
        // The clock is made first since both ports take it by reference; declared before port, it
        // is destroyed after it.
        line.port = std::make_unique<comms::RoutingSerialPort>(
            std::make_unique<comms::PosixSerialPort>(*line.clock), *line.clock);
        return line;
    };
}

}  // namespace vyl::fleet
