// Any bytes as a data file: the Open checks, the start-up load (which takes any length), and
// every listing that reads the image: the six directories, the card window of every slot, the
// points window and the warnings report. Open and the start-up load must give the same image.
// The listings run on the bytes as a unit's reply would put them in place, without
// normalisation.
#include <algorithm>
#include <cstdint>

#include "Fakes.h"
#include "FuzzSupport.h"
#include "database/DataFiles.h"
#include "directories/DirectoryListing.h"
#include "hardware/CardTypes.h"
#include "hardware/HardwareListing.h"
#include "hardware/Ports.h"
#include "points/PointsListing.h"
#include "reports/TextSurface.h"
#include "reports/Warnings.h"

namespace {

using namespace vyl;

void listEverything(const ConfigImage& image) {
    for (std::size_t d = 0; d < kDirectoryCount; ++d) {
        DirectoryRecord record{};
        const auto stored =
            image.block(BlockId::Directory).subspan(d * record.size(), record.size());
        std::copy(stored.begin(), stored.end(), record.begin());
        const DecodedDirectory decoded = DecodeDirectory(record);
        (void)ListingText(decoded);
        fuzz::require(DirectoryUsedPercent(decoded) <= 100);
    }
    for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
        const std::uint8_t card =
            slot == kProcessorSlotIndex
                ? hardware::card::Processor
                : hardware::CardOfSlotChoice(hardware::SlotChoiceOf(image.cardTypeOfSlot(slot)));
        if (card == hardware::card::Empty) {
            continue;
        }
        const auto lines = hardware::CardWindowLines(card, hardware::ReadSlotPorts(image, slot));
        fuzz::require(lines.size() == 2 + hardware::PortCount(card));
        for (const auto& line : lines) {
            fuzz::require(hardware::StripMarkers(line).size() <= hardware::kListingWidth);
        }
    }
    points::PointRecords copies = points::CopyPoints(image);
    const auto lines = points::PointsWindowLines(copies, image);
    fuzz::require(lines.size() == points::kPointsHeaderLines + kPointCount);
    // Its first page reads every record the checks look at.
    reports::PlainTextPage page;
    (void)reports::GenerateWarnings(image, page, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);

    test::MemoryFileStore files;
    files.files["site.dat"] = bytes;
    ConfigImage opened;
    const auto error = ReadDataFile(files, "site.dat", opened);
    fuzz::require(error.empty() == (size == ConfigImage::kSize));

    Workspace ws;
    fuzz::RefusingPrompter prompter;
    test::ScriptedChooser chooser;
    files.files["VYL.cfg"] =
        std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::min<std::size_t>(size, 16));
    files.files["VYL.dat"] = bytes;
    DataFiles startup(ws, prompter, chooser, files);
    (void)startup.LoadAtStartup();
    fuzz::require(prompter.texts.empty());
    fuzz::require(!error.empty() || opened.fileBytes() == ws.image.fileBytes());

    // Every normalised image is also some raw one, so listing the raw bytes covers both.
    ConfigImage raw;
    std::copy_n(bytes.begin(), std::min(size, ConfigImage::kSize), raw.fileBytes().begin());
    listEverything(raw);
    return 0;
}
