// vylctl's spreadsheet commands: the points as CSV, and a CSV list of points into a data file.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace vyl::cli {

// points FILE --csv [--all] [-o OUT.csv]: to OUT, or the output when output is empty.
int RunPointsCsv(const std::string& file, bool all, const std::string& output, std::ostream& out,
                 std::ostream& err);

// points-import IN.dat POINTS.csv OUT.dat: OUT is written only when every row is accepted.
int RunPointsImport(const std::string& in, const std::string& csv, const std::string& outFile,
                    std::ostream& out, std::ostream& err);

}  // namespace vyl::cli
