// The data file, the settings file, and the start-up load, Open, Save and Save As.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "database/ConfigImage.h"
#include "database/EditHistory.h"
#include "database/PortSettings.h"
#include "database/PreviousVersions.h"
#include "platform/FileChooser.h"
#include "platform/FileStore.h"
#include "platform/Prompter.h"
#include "platform/WallClock.h"

namespace vyl {

inline constexpr std::string_view kFrameTitle = " Calvane VYL Programmer";
inline constexpr std::string_view kSettingsFileName = "VYL.cfg";
inline constexpr std::string_view kDefaultDataFileName = "VYL.dat";

inline constexpr std::string_view kCannotOpenFile = " CANNOT OPEN FILE ";
inline constexpr std::string_view kNeedsDatExtension = " FILE NAME MUST HAVE .DAT EXTENSION ";
inline constexpr std::string_view kWrongSize = " FILE IS NOT THE CORRECT SIZE ";
inline constexpr std::string_view kCannotOpenCfg = " CANNOT OPEN .CFG FILE ";
inline constexpr std::string_view kSettingsDefaultCreated =
    " CANNOT OPEN VYL.CFG FILE - DEFAULT CREATED.";
inline constexpr std::string_view kDataDefaultCreated =
    " CANNOT OPEN VYL.DAT FILE - DEFAULT CREATED.";
inline constexpr std::string_view kSaveChangedQuery = "Do you want to save changed data?";

// Everything the program holds about the database it edits: the one image, its history of
// steps, the current file name, the version being restored and the settings record.
struct Workspace {
    ConfigImage image;
    std::string fileName = std::string(kDefaultDataFileName);
    // Set while a kept previous version of fileName is open: Save puts it back over fileName.
    std::optional<KeptVersion> restoring;
    PortSettings settings;
    EditHistory history;

    // The one door by which a change written into the image becomes a step that can be
    // undone, named as the user would name it. Without a changed byte it makes no step and
    // returns false.
    bool Commit(std::string_view label) { return history.Record(image, label); }
    bool Undo() { return history.Undo(image); }
    bool Redo() { return history.Redo(image); }
    // The image is what a file now holds: a new history starts from it (open, start-up load).
    void StartHistory() { history.Reset(image); }
    // The image was saved: the history goes on, measured from it.
    void MarkSaved() { history.MarkSaved(image); }
    // Unsaved edits: the image differs from the file as last saved or opened.
    bool dataChanged() const { return history.DiffersFromSaved(image); }
};

// The frame title: it always names the file being edited, and the version when a previous
// version is open.
std::string FrameTitle(const Workspace& ws);

// What Save asks before it writes a previous version back over its file.
std::string RestoreQuestion(const std::string& fileName, const std::string& when);

// What the start-up load created because it could not read it; reported about a second later.
struct StartupFlags {
    bool settingsDefault = false;
    bool dataDefault = false;
    // Why the data file named on the command line was not opened (an Open message).
    std::string openError;
};

// " CANNOT OPEN FILE " with, on the lines below, the file's full name and why it could not
// be written ("Read-only file system").
std::string CannotSaveText(const std::string& fullName, const std::string& reason);

// Whether a name ends in "dat", in any case (the dot is not required).
bool HasDatExtension(std::string_view name);

// Reads a data file as Open does: the name, the file and its size are checked in that order;
// on success the image is replaced by the file put through NormaliseImage. On failure the
// image is untouched and the message text (one of the constants above) is returned.
std::string_view ReadDataFile(FileStore& files, const std::string& name, ConfigImage& image);
// The same checks without the repair, so that what is compared or exported is what the file
// holds.
std::string_view ReadStoredDataFile(FileStore& files, const std::string& name, ConfigImage& image);

// The file chooser settings shared by Open and Save As.
FileRequest DataFileRequest(FileRequest::Mode mode, const std::string& initialName);

class DataFiles {
  public:
    DataFiles(Workspace& ws, Prompter& prompter, FileChooser& chooser, FileStore& files,
              const WallClock& wall = SystemWallClock::instance())
        : ws_(ws), prompter_(prompter), chooser_(chooser), files_(files), wall_(wall) {}

    // dataFile, when not empty, is opened with the checks of Open instead of "VYL.dat"; when
    // it is refused, the start-up goes on with "VYL.dat" as if none had been named.
    StartupFlags LoadAtStartup(const std::string& dataFile = {});
    // Each returns true when the file was read or written.
    bool OpenDataFile();
    bool SaveDataFile();
    bool SaveDataFileAs();
    // Whether the last Save stopped at the restore question, so that the window can say so.
    bool SaveDeclined() const { return saveDeclined_; }
    // Opens a kept previous version of the current file as Open does, with the
    // unsaved-changes question first. It opens as a restore: Save writes it back over the
    // current file (which is kept as a version in turn), after asking.
    bool OpenPreviousVersion(const KeptVersion& version);
    bool WriteSettings();

    // The delayed messages: "DEFAULT CREATED." for the settings, why a named data file was
    // refused (owned by the main window, as Open's), then "DEFAULT CREATED." for the data.
    static void ShowStartupMessages(const StartupFlags& flags, Prompter& prompter);

  private:
    bool writeImage(const std::string& name);
    // The unsaved-changes question of Open; false when the open is not to go on.
    bool settleUnsavedChanges();
    // Opens name, or a kept version of it as a restore.
    bool openNamed(const std::string& name, std::optional<KeptVersion> version = std::nullopt);

    Workspace& ws_;
    Prompter& prompter_;
    FileChooser& chooser_;
    FileStore& files_;
    const WallClock& wall_;
    bool saveDeclined_ = false;
};

}  // namespace vyl
