// The lines of a fleet's units on this machine: each unit's port (a serial device, or a
// network address through the router) on a steady clock of its own, made on the unit's thread.
#pragma once

#include "fleet/Fleet.h"

namespace vyl::fleet {

LineFactory SerialLines();

}  // namespace vyl::fleet
