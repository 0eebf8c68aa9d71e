/*
 * Reads, writes and names data files for the workspace ws_. Free helpers check the extension, read
 * an image and word the title and prompts, and DataFiles ties them to its file store, chooser and
 * prompter. At start-up it loads the settings, then the named data file, falling back to the
 * default data file or to a freshly normalised default image. Each later open first settles
 * unsaved edits, and each save goes through writeImage, which marks the workspace saved only on
 * success.
 */
#include "database/DataFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "database/CreateData.h"
#include "database/PreviousVersions.h"

namespace vyl {

bool HasDatExtension(std::string_view name) {
    if (name.size() < 3) {
        return false;
    }
    auto tail = name.substr(name.size() - 3);
    // Only the last three characters are compared, lower-cased, with "dat": "SITE.DAT" passes, and
    // any name shorter than three characters fails.
    return std::equal(tail.begin(), tail.end(), "dat", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string CannotSaveText(const std::string& fullName, const std::string& reason) {
    return std::string(kCannotOpenFile) + "\n" + fullName + "\n" + reason;
}

std::string_view ReadDataFile(FileStore& files, const std::string& name, ConfigImage& image) {
    const std::string_view error = ReadStoredDataFile(files, name, image);
    if (error.empty()) {
        // ReadStoredDataFile gives the bytes as stored, and only a successful read is normalised.
        NormaliseImage(image);
    }
    return error;
}

std::string_view ReadStoredDataFile(FileStore& files, const std::string& name, ConfigImage& image) {
    if (!HasDatExtension(name)) {
        return kNeedsDatExtension;
    }
    // One byte more than an image tells a long file from an exact one.
    auto bytes = files.read(name, ConfigImage::kSize + 1);
    if (!bytes) {
        return kCannotOpenFile;
    }
    // A file even one byte short or long gives kWrongSize.
    if (bytes->size() != ConfigImage::kSize) {
        return kWrongSize;
    }
    // The image is overwritten only after both the name and the size check out, so any error
    // leaves it as it was.
    std::copy(bytes->begin(), bytes->end(), image.fileBytes().begin());
    return {};
}

std::string FrameTitle(const Workspace& ws) {
    std::string title = std::string(kFrameTitle) + " - " + ws.fileName;
    if (ws.restoring) {
        title += " (previous version of " + ws.restoring->when + ")";
    }
    return title;
}

std::string RestoreQuestion(const std::string& fileName, const std::string& when) {
    return "This is the version of " + fileName + " kept at " + when + ". Save puts it back as " +
           fileName + "; the present " + fileName + " is kept as a previous version. Continue?";
}

FileRequest DataFileRequest(FileRequest::Mode mode, const std::string& initialName) {
    FileRequest r;
    r.mode = mode;
    r.filter = "Data files (*.dat)|*.dat|";
    r.defaultExtension = "dat";
    r.initialName = initialName;
    r.promptOverwrite = mode == FileRequest::Mode::Save;
    return r;
}

StartupFlags DataFiles::LoadAtStartup(const std::string& dataFile) {
    StartupFlags flags;
    const std::string cfg(kSettingsFileName);
    if (auto bytes = files_.read(cfg, PortSettings::kSize)) {
        std::copy(bytes->begin(), bytes->end(), ws_.settings.bytes.begin());
    } else {
        flags.settingsDefault = true;
        // A file that is there but cannot be read is kept: creating the default over it would
        // lose it, so it counts as a default that could not be created.
        bool written = !files_.exists(cfg) && files_.write(cfg, ws_.settings.bytes);
        if (!written) {
            prompter_.show(fileErrorBox(std::string(kCannotOpenFile)));
        }
    }

    // A named data file that opens replaces the image and returns at once. If it fails, its error
    // is kept for ShowStartupMessages and the default data file is tried instead.
    if (!dataFile.empty()) {
        ConfigImage loaded;
        flags.openError = std::string(ReadDataFile(files_, dataFile, loaded));
        if (flags.openError.empty()) {
            ws_.image = loaded;
            ws_.StartHistory();
            ws_.fileName = dataFile;
            return flags;
        }
    }

    const std::string dat(kDefaultDataFileName);
    // Read without a length check: a short file leaves the rest of the image zero.
    if (auto bytes = files_.read(dat, ConfigImage::kSize)) {
        // The image is reset first, so the tail left by a short file really is zero.
        ws_.image = ConfigImage{};
        std::copy(bytes->begin(), bytes->end(), ws_.image.fileBytes().begin());
        NormaliseImage(ws_.image);
        ws_.StartHistory();
    } else {
        flags.dataDefault = true;
        // With no readable default file, the normalised all-zero image is used and written, unless
        // a file by that name already exists. StartHistory runs before any error box, so the
        // workspace is ready either way.
        ws_.image = StartupDefaultImage();
        bool written = !files_.exists(dat) && files_.write(dat, ws_.image.fileBytes());
        ws_.StartHistory();
        if (!written) {
            prompter_.show(fileErrorBox(std::string(kCannotOpenFile)));
        }
    }
    return flags;
}

void DataFiles::ShowStartupMessages(const StartupFlags& flags, Prompter& prompter) {
    auto show = [&](std::string_view text) {
        Message m = fileErrorBox(std::string(text));
        // The two "default created" notices are shown without an owner, while the open error keeps
        // the usual box.
        m.ownerless = true;
        prompter.show(m);
    };
    if (flags.settingsDefault) {
        show(kSettingsDefaultCreated);
    }
    if (!flags.openError.empty()) {
        prompter.show(fileErrorBox(flags.openError));
    }
    if (flags.dataDefault) {
        show(kDataDefaultCreated);
    }
}

bool DataFiles::settleUnsavedChanges() {
    if (ws_.dataChanged()) {
        // Cancel stops the caller, and any other answer but Yes lets it go on without saving. Yes
        // saves through Save As, which asks for a name even when the file already has one.
        switch (prompter_.show(queryCancelBox(std::string(kSaveChangedQuery)))) {
            case Answer::Cancel:
                return false;
            case Answer::Yes:
                if (!SaveDataFileAs()) {
                    // The edits were to be kept and were not saved: opening now would lose
                    // them.
                    return false;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

bool DataFiles::openNamed(const std::string& name, std::optional<KeptVersion> version) {
    ConfigImage loaded;
    // A kept version is read from its own path, but the workspace takes the current name, so a
    // later Save writes over that file.
    auto error = ReadDataFile(files_, version ? version->path : name, loaded);
    if (!error.empty()) {
        prompter_.show(fileErrorBox(std::string(error)));
        return false;
    }
    // Only a successful read gets here; on an error the workspace keeps its image, name and
    // restoring state.
    ws_.image = loaded;
    ws_.StartHistory();
    ws_.fileName = name;
    ws_.restoring = std::move(version);
    return true;
}

bool DataFiles::OpenDataFile() {
    if (!settleUnsavedChanges()) {
        return false;
    }
    auto chosen = chooser_.choose(DataFileRequest(FileRequest::Mode::Open, ws_.fileName));
    if (!chosen) {
        return false;
    }
    return openNamed(*chosen);
}

bool DataFiles::OpenPreviousVersion(const KeptVersion& version) {
    // The versions listed are those of the current file, which a save may rename.
    const std::string original = ws_.fileName;
    return settleUnsavedChanges() && openNamed(original, version);
}

bool DataFiles::writeImage(const std::string& name) {
    SaveResult r = WriteDataFile(files_, wall_, name, ws_.image.fileBytes());
    if (r.kind == SaveResult::Kind::KeepFailed) {
        const std::string shown = std::filesystem::path(name).filename().string();
        // When keeping the present file fails, the user is asked whether to save anyway, and Yes
        // repeats the write with its last argument false.
        if (prompter_.show(erasingQuestion(queryBox(KeepFailedQuestion(shown, r.reason)))) !=
            Answer::Yes) {
            return false;
        }
        r = WriteDataFile(files_, wall_, name, ws_.image.fileBytes(), false);
    }
    if (r.kind != SaveResult::Kind::Saved) {
        prompter_.show(fileErrorBox(CannotSaveText(files_.fullName(name), r.reason)));
        return false;
    }
    // The changed state is cleared only once the write reports Saved.
    ws_.MarkSaved();
    return true;
}

bool DataFiles::SaveDataFile() {
    // saveDeclined_ is cleared on each call and set only when the restore question is declined,
    // which tells a refusal apart from a failed write.
    saveDeclined_ = false;
    if (ws_.restoring) {
        const std::string shown = std::filesystem::path(ws_.fileName).filename().string();
        if (prompter_.show(erasingQuestion(
                queryBox(RestoreQuestion(shown, ws_.restoring->when)))) != Answer::Yes) {
            saveDeclined_ = true;
            return false;
        }
    }
    if (!writeImage(ws_.fileName)) {
        return false;
    }
    // Restoring ends only once the image is written; a failed write keeps it, so the next Save
    // asks again.
    ws_.restoring.reset();
    return true;
}

bool DataFiles::SaveDataFileAs() {
    auto chosen = chooser_.choose(DataFileRequest(FileRequest::Mode::Save, ws_.fileName));
    if (!chosen) {
        return false;
    }
    // The extension is checked after the dialog and before any write, so a refused name changes
    // nothing.
    if (!HasDatExtension(*chosen)) {
        prompter_.show(fileErrorBox(std::string(kNeedsDatExtension)));
        return false;
    }
    if (!writeImage(*chosen)) {
        return false;
    }
    // The workspace takes the new name only after a successful write.
    ws_.fileName = *chosen;
    ws_.restoring.reset();
    return true;
}

bool DataFiles::WriteSettings() {
    // A failed write shows kCannotOpenCfg and returns false, and the workspace is left unchanged.
    if (!files_.write(std::string(kSettingsFileName), ws_.settings.bytes)) {
        prompter_.show(fileErrorBox(std::string(kCannotOpenCfg)));
        return false;
    }
    return true;
}

}  // namespace vyl
