// What the vylctl commands share: reading their flags and data files, writing their outputs.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"

namespace vyl::cli {

// Messages of the program carry their own spaces for the message box; on a terminal they
// read better without them.
std::string Trimmed(std::string_view text);

// Reads a data file with Open's checks; false, with the reason on err, when it is refused.
bool LoadDataFile(const std::string& name, ConfigImage& image, std::ostream& err);

// diff and summary show the access code, control code and TAP password as "****".
inline constexpr std::string_view kMaskCodes = "--mask-codes";

// An output named "-" is the standard output.
inline constexpr std::string_view kStandardOutput = "-";

// Writes a command's output file whole, so that a failure leaves the file there before as it
// was, and never over the file the command reads. False, with the reason on err, on failure.
bool WriteOutputFile(const std::string& output, std::string_view bytes, const std::string& input,
                     std::ostream& err);

}  // namespace vyl::cli
