/*
 * Checks the places a simulated unit keeps its files, loads them, and connects the unit so that it
 * writes them back. CheckUnitPaths is meant to run before anything is read. load fills the
 * database from the image file or from CreateData, reads any voice file cut to whole packets, and
 * installs callbacks. These callbacks save each database and voice memory the unit stores and
 * report any write failure through the Reporter.
 */
#include "sim/HostedUnit.h"

#include <algorithm>
#include <filesystem>

#include "database/CreateData.h"

namespace vyl::sim {

namespace {

// The voice memory's size: a voice file longer than this is not the unit's.
constexpr std::size_t kMaxVoiceBytes = 1000 * comms::kPacketSize;

}  // namespace

std::string CheckUnitPaths(const UnitPlan& plan) {
    namespace fs = std::filesystem;
    // Each of the two paths is checked in turn and the first problem found is returned. An empty
    // path is not checked.
    for (const std::string* path : {&plan.imagePath, &plan.voicesPath}) {
        if (path->empty()) {
            continue;
        }
        std::error_code ec;
        const fs::path p(*path);
        // A bare name such as "unit.db" lies in the current folder, so "." is the folder checked
        // for it.
        const fs::path folder = p.has_parent_path() ? p.parent_path() : ".";
        // The error_code overload keeps a missing file from throwing. Its status is then neither a
        // folder nor existing, so it passes all three checks.
        const fs::file_status status = fs::status(p, ec);
        if (fs::is_directory(status)) {
            return *path + ": is a folder";
        }
        if (!fs::is_directory(folder, ec)) {
            return *path + ": its folder does not exist";
        }
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            return *path + ": not a regular file";
        }
    }
    return {};
}

HostedUnit::HostedUnit(UnitPlan plan, std::unique_ptr<FileStore> files, Reporter say)
    : unit(plan.options), plan_(std::move(plan)), files_(std::move(files)), say_(std::move(say)) {}

std::string HostedUnit::load() {
    const std::string& image = plan_.imagePath;
    // The limit is one byte over the image size, so that a longer file fails the size check below
    // instead of passing as exact.
    if (auto bytes = files_->read(image, ConfigImage::kSize + 1)) {
        if (bytes->size() != ConfigImage::kSize) {
            return image + ": not a " + std::to_string(ConfigImage::kSize) + "-byte database";
        }
        std::copy(bytes->begin(), bytes->end(), unit.database.fileBytes().begin());
    } else {
        // When the image cannot be read, CreateData gives the unit the New Database content,
        // whether or not that content is then written.
        CreateData create(unit.database);
        if (plan_.createImage) {
            // A file that is there but cannot be read is not replaced by a new database.
            if (files_->exists(image)) {
                return image + ": cannot be read";
            }
            if (!files_->write(image, unit.database.fileBytes())) {
                return "cannot write " + image + ": " + files_->lastError();
            }
        }
    }
    if (!plan_.voicesPath.empty()) {
        if (auto bytes = files_->read(plan_.voicesPath, kMaxVoiceBytes)) {
            unit.voices = std::move(*bytes);
            // For example, if a packet were 64 bytes, a 150-byte file leaves 22 extra bytes. These
            // are reported, and the resize keeps 128.
            if (const std::size_t extra = unit.voices.size() % comms::kPacketSize) {
                say_(plan_.voicesPath + ": the last " + std::to_string(extra) +
                     " bytes are not a whole packet and are left out");
            }
            unit.voices.resize(unit.voices.size() / comms::kPacketSize * comms::kPacketSize);
        }
    }
    // The callbacks capture this, so the HostedUnit must outlive every store the unit makes. The
    // Reporter is called from inside them, on the unit's side.
    unit.onDatabaseStored = [this](const ConfigImage& stored) {
        if (!files_->write(plan_.imagePath, stored.fileBytes())) {
            say_("cannot write " + plan_.imagePath + ": " + files_->lastError());
        }
    };
    unit.onVoicesStored = [this](const comms::Bytes& voices) {
        if (!plan_.voicesPath.empty() && !files_->write(plan_.voicesPath, voices)) {
            say_("cannot write " + plan_.voicesPath + ": " + files_->lastError());
        }
    };
    return {};
}

}  // namespace vyl::sim
