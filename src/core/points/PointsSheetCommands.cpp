/*
 * Runs the points window's two spreadsheet commands, from the file chooser through the file store
 * to the sheet reader and writer, and turns each outcome into the status-bar line it returns.
 * Export chooses a save name, refuses data-file names, writes the ExportPointsSheet text and
 * counts its rows. Import reads the chosen file, applies it to the window's working copies with
 * ImportPointsSheet, reports refusals and notes through the prompter, and only then hands an
 * accepted result to the window. Neither command touches the database image.
 */
#include "points/PointsSheetCommands.h"

#include <filesystem>

#include "points/Csv.h"

namespace vyl::points {

namespace {

std::string baseName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Joins at most count lines with newlines between them; a count past the end takes every line, and
// no lines give an empty string.
std::string joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < lines.size() && i < count; ++i) {
        text += (i == 0 ? "" : "\n") + lines[i];
    }
    return text;
}

}  // namespace

FileRequest SheetFileRequest(FileRequest::Mode mode, const std::string& dataFileName) {
    FileRequest r;
    r.mode = mode;
    r.filter = "Spreadsheet files (*.csv)|*.csv|All files (*)|*|";
    r.defaultExtension = "csv";
    // "SITE.DAT" becomes "SITE.csv", keeping any directory part.
    r.initialName = std::filesystem::path(dataFileName).replace_extension(".csv").string();
    r.promptOverwrite = mode == FileRequest::Mode::Save;
    return r;
}

std::string ExportToSpreadsheet(const PointsWinBehaviour& window, const Workspace& ws,
                                FileChooser& chooser, FileStore& files, Prompter& prompter) {
    const auto chosen = chooser.choose(SheetFileRequest(FileRequest::Mode::Save, ws.fileName));
    if (!chosen) {
        return std::string(kExportCommand) + " cancelled.";
    }
    const std::string name = Printable(baseName(*chosen), 200);
    // A spreadsheet written under a data file's name would replace that data file, so the command
    // stops before writing.
    if (HasDatExtension(*chosen)) {
        prompter.show(fileErrorBox(name +
                                   " is the name of a data file; a spreadsheet is not written "
                                   "under it. Nothing was exported."));
        return std::string(kExportCommand) + " failed: nothing was written.";
    }
    // false lists only the points in use, not all of them.
    const std::string csv = ExportPointsSheet(window.Working(), ws.image, false);
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size());
    if (!files.write(*chosen, bytes)) {
        prompter.show(fileErrorBox(name + " could not be written (" + files.lastError() +
                                   "). Nothing was exported."));
        return std::string(kExportCommand) + " failed: nothing was written.";
    }
    // Reads the written text back and drops its header row, so the count is the number of point
    // rows in the file.
    const std::size_t rows = ReadCsv(csv).table.records.size() - 1;
    return "Exported " + std::to_string(rows) + (rows == 1 ? " point" : " points") + " to " + name +
           ".";
}

std::string ImportFromSpreadsheet(PointsWinBehaviour& window, const Workspace& ws,
                                  FileChooser& chooser, FileStore& files, Prompter& prompter) {
    const auto chosen = chooser.choose(SheetFileRequest(FileRequest::Mode::Open, ws.fileName));
    if (!chosen) {
        return std::string(kImportCommand) + " cancelled.";
    }
    const std::string name = Printable(baseName(*chosen), 200);
    // Asks for one byte past the reader's limit, so an oversize file reaches ImportPointsSheet
    // longer than the limit rather than cut to a size that fits.
    const auto bytes = files.read(*chosen, kMaxSheetBytes + 1);
    if (!bytes) {
        prompter.show(fileErrorBox(name + " could not be read (" + files.lastError() +
                                   "). Nothing was imported."));
        return std::string(kImportCommand) + " failed: nothing was changed.";
    }
    const SheetImport imported = ImportPointsSheet(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
        baseName(*chosen), window.Working(), ws.image);
    if (!imported.accepted) {
        const auto& lines = imported.refusals;
        // The message lists the first kRefusalsInMessage refusals; when there are more, it ends in
        // "..." and its details hold every line.
        Message m = errorBox(name + " was not imported; no point was changed:\n\n" +
                             joined(lines, kRefusalsInMessage));
        if (lines.size() > kRefusalsInMessage) {
            m.text += "\n...";
            m.details = joined(lines, lines.size());
        }
        prompter.show(m);
        return std::string(kImportCommand) + " refused: nothing was changed.";
    }
    // Notes are shown even when the file turns out to change no point.
    if (!imported.notes.empty()) {
        prompter.show({std::string(kImportCommand), joined(imported.notes, imported.notes.size()),
                       Icon::Information, Buttons::Ok});
    }
    if (imported.changed.empty()) {
        return name + " changes no point.";
    }
    // The window takes every changed point at once, so the whole file is one change.
    window.ImportPoints(imported);
    return imported.StepName() + " from " + name + ". Exit and Save puts them into the database.";
}

}  // namespace vyl::points
