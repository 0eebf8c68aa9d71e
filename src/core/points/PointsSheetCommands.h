// The points window's File menu: "Export to Spreadsheet..." and "Import from Spreadsheet...",
// from the file chooser to the words that end them.
#pragma once

#include <string>
#include <string_view>

#include "database/DataFiles.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"
#include "points/PointsWinBehaviour.h"

namespace vyl::points {

inline constexpr std::string_view kExportCommand = "Export to Spreadsheet";
inline constexpr std::string_view kImportCommand = "Import from Spreadsheet";
// How many refused rows the message itself lists; its details hold them all.
inline constexpr std::size_t kRefusalsInMessage = 10;

// The chooser for a spreadsheet file, starting from the data file's name with ".csv".
FileRequest SheetFileRequest(FileRequest::Mode mode, const std::string& dataFileName);

// Asks for a file name and writes the window's points in use to it. A file that cannot be
// written is reported through the prompter. Returns the words for the status bar: what was
// exported, or that it was cancelled or failed.
std::string ExportToSpreadsheet(const PointsWinBehaviour& window, const Workspace& ws,
                                FileChooser& chooser, FileStore& files, Prompter& prompter);

// Asks for a file and applies it to the window's copies as one change, or, when a row is
// refused, shows every refused row and changes nothing. Returns the words for the status bar.
std::string ImportFromSpreadsheet(PointsWinBehaviour& window, const Workspace& ws,
                                  FileChooser& chooser, FileStore& files, Prompter& prompter);

}  // namespace vyl::points
