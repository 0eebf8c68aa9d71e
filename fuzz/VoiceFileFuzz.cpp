// Any bytes as the voice file of Write Voices, sent to a simulated unit on the virtual clock:
// a file that is not a whole, non-zero number of packets is refused before anything is sent;
// any other is sent after the one question about replacing the unit's voices and arrives in
// the unit exactly as it is on disk.
#include <cstdint>

#include "Fakes.h"
#include "FuzzSupport.h"
#include "comms/PgmDialogBehaviour.h"
#include "sim/Unit.h"
#include "sim/VirtualLink.h"

namespace {

// Answers Yes to the question before the unit's voices are replaced.
class AgreeingPrompter : public vyl::Prompter {
  public:
    std::vector<std::string> texts;
    vyl::Answer show(const vyl::Message& m) override {
        texts.push_back(m.text);
        return m.buttons == vyl::Buttons::Ok ? vyl::Answer::Ok : vyl::Answer::Yes;
    }
    vyl::DiscardAnswer confirmDiscard(const std::string&) override {
        return vyl::DiscardAnswer::Keep;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vyl;
    const std::vector<std::uint8_t> file(data, data + size);
    sim::VirtualClock clock;
    sim::Unit unit;
    unit.voices.assign(comms::kPacketSize, 0x5A);
    const comms::Bytes before = unit.voices;
    sim::VirtualLink line(unit, clock);
    AgreeingPrompter prompter;
    test::ScriptedChooser chooser;
    test::MemoryFileStore files;
    comms::NullProgress progress;
    Workspace ws;
    comms::PgmDialogBehaviour pgm(ws, {prompter, chooser, files, clock, line, progress},
                                  comms::PortMap::Defaults());
    files.files["site.msg"] = file;
    chooser.answers.push_back("site.msg");

    const bool whole = size != 0 && size % comms::kPacketSize == 0;
    const bool ok = pgm.WriteVoices();
    fuzz::require(ok == whole);
    if (whole) {
        fuzz::require(prompter.texts.size() == 1 &&
                      prompter.texts[0].starts_with(
                          "The voice messages in the VYL will be replaced with site.msg ("));
        fuzz::require(unit.voices == file);
    } else {
        fuzz::require(prompter.texts ==
                      std::vector<std::string>{" VOICE MESSAGE FILE IS NOT VALID "});
        fuzz::require(line.writes.empty());
        fuzz::require(unit.voices == before);
    }
    fuzz::require(files.files["site.msg"] == file);
    return 0;
}
