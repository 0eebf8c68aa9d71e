// vylctl's transfer commands: write and read a unit's database and its voices.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace vyl::cli {

// The operations vylctl can run on a unit.
enum class UnitOperation {
    WriteDatabase,
    ReadDatabase,
    WriteVoices,
    ReadVoices,
    ClearVoices,
    RecordVoices,
    // Read the unit's database into memory and compare it with the file as Write sends it.
    VerifyDatabase,
    // WriteDatabase, then VerifyDatabase.
    WriteAndVerify
};

// Runs one operation on the unit at `port` (when empty, the port chosen in VYL.cfg, through
// the device map VYL.ports). `file` is the data or voice file it writes or reads. Shows the
// activity and status lines on `out`, a progress line as well when `out` is a terminal, and
// returns the exit status.
int RunUnitOperation(UnitOperation op, const std::string& file, const std::string& port,
                     std::ostream& out, std::ostream& err, bool terminal);

}  // namespace vyl::cli
