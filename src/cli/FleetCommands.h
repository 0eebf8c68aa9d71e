// "vylctl fleet": write, verify or read every unit of a fleet file at once, or check their
// data files.
#pragma once

namespace vyl::cli {

class Call;

// The words: write, verify, read or check, then the fleet file. On a terminal one line per
// unit is redrawn in place.
int RunFleet(const Call& call);

}  // namespace vyl::cli
