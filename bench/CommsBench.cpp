// Database write and read at 38,400 baud against the simulated unit on the virtual clock, with
// the line taking 10 bit times per byte. Prints the time each took against its floor: the line
// time of every byte sent and received plus the waits the protocol prescribes.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comms/PgmDialogBehaviour.h"
#include "database/CreateData.h"
#include "sim/VirtualLink.h"

namespace {

using namespace vyl;

// Answers every message with Ok and every discard question with Keep, at once, so the database
// operations run with no one at the keyboard.
class QuietPrompter : public Prompter {
  public:
    Answer show(const Message&) override { return Answer::Ok; }
    DiscardAnswer confirmDiscard(const std::string&) override { return DiscardAnswer::Keep; }
};

// Every file request comes back with no file chosen.
class NoChooser : public FileChooser {
  public:
    std::optional<std::string> choose(const FileRequest&) override { return std::nullopt; }
};

// Reads find nothing, while writes, appends and removes report success without storing anything.
class NoFiles : public FileStore {
  public:
    std::optional<std::vector<std::uint8_t>> read(const std::string&, std::size_t) override {
        return std::nullopt;
    }
    bool write(const std::string&, std::span<const std::uint8_t>) override { return true; }
    bool append(const std::string&, std::span<const std::uint8_t>) override { return true; }
    bool remove(const std::string&) override { return true; }
};

struct Measure {
    double elapsedMs;
    double floorMs;
};

}  // namespace

// The unit, the line and the dialog share one virtual clock, so the times printed are virtual time
// and not the host's.
int main() {
    sim::VirtualClock clock;
    sim::Unit unit;
    sim::VirtualLink line(unit, clock);
    line.recordWrites = false;
    QuietPrompter prompter;
    NoChooser chooser;
    NoFiles files;
    comms::NullProgress progress;
    Workspace ws;
    CreateData create(ws.image);
    comms::PgmDialogBehaviour pgm(ws, {prompter, chooser, files, clock, line, progress},
                                  comms::PortMap::Defaults());

    // Times one operation given as a member-function pointer. It snapshots the virtual clock, the
    // line's wire time and the link's prescribed-wait total before the call, and takes the
    // differences after it. The floor is wire microseconds turned to ms plus the prescribed wait.
    // For example, 5,000,000 us on the wire and 200 ms of prescribed waits give a 5,200 ms floor,
    // and 5,252 ms elapsed then gives a ratio of 1.01.
    auto run = [&](const char* name, bool (comms::PgmDialogBehaviour::*op)()) {
        const std::int64_t t0 = clock.nowUs();
        const std::int64_t wire0 = line.wireUs;
        const std::int64_t wait0 = pgm.link().prescribedWaitMs();
        const bool ok = (pgm.*op)();
        const double elapsed = static_cast<double>(clock.nowUs() - t0) / 1000.0;
        const double floor = static_cast<double>(line.wireUs - wire0) / 1000.0 +
                             static_cast<double>(pgm.link().prescribedWaitMs() - wait0);
        std::printf("%-15s %s  time %9.1f ms  floor %9.1f ms  ratio %.4f\n", name,
                    ok ? "ok    " : "FAILED", elapsed, floor, elapsed / floor);
        return ok ? Measure{elapsed, floor} : Measure{0, 1e9};
    };
    // Write runs first, so the read that follows sees the database the write left in the simulated
    // unit.
    const Measure w = run("write database", &comms::PgmDialogBehaviour::WriteDatabase);
    const Measure r = run("read database", &comms::PgmDialogBehaviour::ReadDatabase);
    // The totals are divided, sum over sum, so each operation weighs by its floor. Write at 1,000
    // over 990 and read at 500 over 500 give 1,500 / 1,490, about 1.0067, which is not the mean of
    // the two ratios.
    const double ratio = (w.elapsedMs + r.elapsedMs) / (w.floorMs + r.floorMs);
    std::printf("both            time %9.1f ms  floor %9.1f ms  ratio %.4f  (goal <= 1.01)\n",
                w.elapsedMs + r.elapsedMs, w.floorMs + r.floorMs, ratio);
    // The exit status is 0 only when the combined time is within 1% of the floor, so a script can
    // test the result.
    return ratio <= 1.01 ? 0 : 1;
}
