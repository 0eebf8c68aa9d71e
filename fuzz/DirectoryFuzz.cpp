// Any 256 bytes read as a directory record: decoding what was encoded gives the same
// directory, the bytes after the terminator survive, and the editor's rules and listing
// take whatever the record held.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "directories/DirectoryListing.h"
#include "directories/DirectoryRules.h"

namespace {

// Answers every question with No, as a user who refuses everything.
class RefusingPrompter : public vyl::Prompter {
  public:
    vyl::Answer show(const vyl::Message& m) override {
        return m.buttons == vyl::Buttons::Ok ? vyl::Answer::Ok : vyl::Answer::No;
    }
    vyl::DiscardAnswer confirmDiscard(const std::string&) override {
        return vyl::DiscardAnswer::Keep;
    }
};

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    DirectoryRecord record{};
    for (std::size_t i = 0; i < size && i < record.size(); ++i) {
        record[i] = data[i];
    }

    const DecodedDirectory decoded = DecodeDirectory(record);
    const DirectoryRecord encoded = EncodeDirectory(decoded, record);
    require(DecodeDirectory(encoded) == decoded);

    std::size_t end = 0;
    while (end < encoded.size() && encoded[end] != 0) {
        ++end;
    }
    require(end < encoded.size());
    require(end == EncodedLength(decoded) - 1);
    for (std::size_t i = end + 1; i < encoded.size(); ++i) {
        require(encoded[i] == record[i]);
    }

    RefusingPrompter prompter;
    (void)ListingText(decoded);
    require(DirectoryUsedPercent(decoded) <= 100);
    (void)CheckDirectoryCapacity(decoded, prompter);
    for (std::size_t l = 0; l < decoded.lineCount(); ++l) {
        DirectoryLine line = decoded.lines[l];
        (void)CheckLineWidth(line, prompter);
        LineEditBuffer buffer = BufferFromLine(decoded.lines[l]);
        LineEditBuffer checked = buffer;
        (void)ValidateLine(checked, prompter);
        for (const CommandInfo& c : DirCommands()) {
            LineEditBuffer b = buffer;
            (void)InsertCommand(b, l % kLineCommands, c.command, prompter);
        }
        DirectoryLine back;
        (void)LineFromBuffer(buffer, back);
    }
    return 0;
}
