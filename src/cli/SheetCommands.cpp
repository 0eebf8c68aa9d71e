/*
 * Moves points between a data file and CSV. RunPointsCsv loads the data file, turns a copy of its
 * points into CSV text, and prints it or writes it to the named file. RunPointsImport loads a data
 * file, reads the CSV, lets the importer accept or refuse its rows against a copy of the points,
 * and only when it accepts them stores them into the image and writes the image's bytes to the
 * output data file. Both refuse a bad output name before loading anything.
 */
#include "cli/SheetCommands.h"

#include <ostream>

#include "cli/Arguments.h"
#include "cli/Cli.h"
#include "cli/CommsCommands.h"
#include "database/DataFiles.h"
#include "platform/FileStore.h"
#include "points/PointsSheet.h"

namespace vyl::cli {

int RunPointsCsv(const std::string& file, bool all, const std::string& output, std::ostream& out,
                 std::ostream& err) {
    // A spreadsheet put where a data file was would lose the data file (no copy is kept
    // of what other outputs replace).
    if (!output.empty() && HasDatExtension(output)) {
        err << "vylctl: " << output
            << ": a spreadsheet is not written under a data file's name; use a name ending in "
               ".csv\n";
        return kFailure;
    }
    // Loaded only after the name check, so a refused output name costs no read.
    ConfigImage image;
    if (!LoadDataFile(file, image, err)) {
        return kFailure;
    }
    const std::string csv = points::ExportPointsSheet(points::CopyPoints(image), image, all);
    // An empty output name sends the CSV to out.
    if (output.empty()) {
        out << csv;
        return kSuccess;
    }
    return WriteOutputFile(output, csv, file, err) ? kSuccess : kFailure;
}

int RunPointsImport(const std::string& in, const std::string& csv, const std::string& outFile,
                    std::ostream& out, std::ostream& err) {
    // The output must be a .dat name; checked first, so a wrong name fails before the data file or
    // the sheet is read.
    if (!HasDatExtension(outFile)) {
        err << "vylctl: " << outFile << ": " << Trimmed(kNeedsDatExtension) << "\n";
        return kFailure;
    }
    ConfigImage image;
    if (!LoadDataFile(in, image, err)) {
        return kFailure;
    }
    DiskFileStore files;
    // The read is capped at one byte more than points::kMaxSheetBytes.
    const auto bytes = files.read(csv, points::kMaxSheetBytes + 1);
    if (!bytes) {
        err << "vylctl: " << csv << ": " << Trimmed(kCannotOpenFile) << " - " << files.lastError()
            << "\n";
        return kFailure;
    }
    // The bytes are viewed as characters without a copy; the import works on a copy of the points,
    // so the image is unchanged until StoreImportedPoints.
    const points::SheetImport result = points::ImportPointsSheet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), csv,
        points::CopyPoints(image), image);
    // Notes are printed whether or not the rows were accepted.
    for (const auto& note : result.notes) {
        err << "vylctl: " << note << "\n";
    }
    // All or nothing: one refused row leaves outFile unwritten and prints every refusal.
    if (!result.accepted) {
        for (const auto& line : result.refusals) {
            err << "vylctl: " << line << "\n";
        }
        err << "vylctl: no point was imported; " << outFile << " was not written\n";
        return kFailure;
    }
    points::StoreImportedPoints(result, image);
    // The status from WriteDataFileOrSay is passed on as it is, so its own failure codes reach the
    // caller.
    if (const int status = WriteDataFileOrSay(files, outFile, image.fileBytes(), err);
        status != kSuccess) {
        return status;
    }
    // The step name is printed only after the write succeeded.
    out << result.StepName() << "\n";
    return kSuccess;
}

}  // namespace vyl::cli
