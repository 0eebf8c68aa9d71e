// vylctl's transfer commands: write and read a unit's database and its voices.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>

#include "database/ConfigImage.h"
#include "platform/FileStore.h"

namespace vyl::cli {

class Call;

// write FILE [--verify], read FILE, verify FILE, voices read|write FILE.msg and
// voices clear|record, each on the unit at --port; log [--since DATE] [--json].
int RunWrite(const Call& call);
int RunRead(const Call& call);
int RunVerify(const Call& call);
int RunVoices(const Call& call);
int RunLog(const Call& call);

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

// Whether a file can be written under `name`, said on `err` before anything is done for it
// when it cannot: a data file needs a .dat name, and no name may be a folder, a link or a
// device, or lie in a folder that is not there.
bool CanWriteOrSay(const std::string& name, bool dataFile, std::ostream& err);

// Writes a data file as every vylctl command does (a .dat name, keeping the file it
// replaces); when that cannot be done nothing is written and the reason goes to `err`.
// Returns the exit status.
int WriteDataFileOrSay(FileStore& files, const std::string& name,
                       std::span<const std::uint8_t> bytes, std::ostream& err);

// After a data file was made from the unit or from JSON: says on `err` how many stored values
// no editor could have stored, when there are any.
void SayStoredValues(const std::string& name, const ConfigImage& image, std::ostream& err);

// "vylctl log": the operation log VYL.log of the working folder as a table (or its JSON
// lines), from the date `since` on when it is given.
int PrintOperationLog(const std::string& since, bool json, std::ostream& out, std::ostream& err);

// Runs one operation on the unit at `port` (when empty, the port chosen in VYL.cfg, through
// the device map VYL.ports). `file` is the data or voice file it writes or reads. Shows the
// activity and status lines on `out`, a progress line as well when `out` is a terminal, and
// returns the exit status. The operation's questions (before voices are erased or replaced)
// are answered Yes by `assumeYes`, else asked on the terminal `inputFd`; without one they
// are refused and the operation does not start.
int RunUnitOperation(UnitOperation op, const std::string& file, const std::string& port,
                     std::ostream& out, std::ostream& err, bool terminal, bool assumeYes = false,
                     int inputFd = -1);

}  // namespace vyl::cli
