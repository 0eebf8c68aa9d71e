// The edit history: the memory its 100 steps hold for steps of each size, and the time to
// record, undo and redo one.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "FullDatabase.h"
#include "database/CreateData.h"
#include "database/DataFiles.h"

namespace {

using namespace vyl;
using Clock = std::chrono::steady_clock;

// One kind of edit: a label, and the change that produces step i of that kind.
struct Kind {
    const char* name;
    // Changes the image for step i.
    std::function<void(ConfigImage&, std::size_t)> change;
};

// Starts a history on a full database, then applies kMaxSteps changes, committing after each. Only
// the Commit is timed; the change itself is not. Undo and redo are each timed in one sweep over
// the whole history and averaged per step.
void run(const Kind& kind) {
    Workspace ws;
    ws.image = bench::FullDatabase();
    ws.StartHistory();
    // The empty history's size is taken so the per-step figure counts only what the steps add.
    const std::size_t empty = ws.history.MemoryBytes();
    double recordUs = 0;
    for (std::size_t i = 0; i < EditHistory::kMaxSteps; ++i) {
        kind.change(ws.image, i);
        const auto start = Clock::now();
        ws.Commit(kind.name);
        recordUs += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    const std::size_t full = ws.history.MemoryBytes();
    auto start = Clock::now();
    // Undo returns false once nothing is left to undo, which ends the empty loop.
    while (ws.Undo()) {
    }
    const double undoUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                          EditHistory::kMaxSteps;
    start = Clock::now();
    while (ws.Redo()) {
    }
    const double redoUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                          EditHistory::kMaxSteps;
    // Bytes per step is (full minus empty) / kMaxSteps, so memory the history holds before any
    // step is left out.
    std::printf(
        "%-36s %4zu steps %9zu bytes (%7.1f KiB, %6.1f per step) record %6.1f us "
        "undo %6.1f us redo %6.1f us\n",
        kind.name, ws.history.UndoCount(), full, static_cast<double>(full) / 1024.0,
        static_cast<double>(full - empty) / EditHistory::kMaxSteps,
        recordUs / EditHistory::kMaxSteps, undoUs, redoUs);
}

}  // namespace

int main() {
    const Kind kinds[] = {
        {"a group's timer",
         [](ConfigImage& image, std::size_t i) {
             // The timer value depends on i, so consecutive steps always differ.
             image.group(i % kGroupCount).set(group::ShortTimer, static_cast<std::uint8_t>(i));
         }},
        {"a directory rewritten",
         [](ConfigImage& image, std::size_t i) {
             // Every byte of one directory's text becomes a digit offset by i, so the same
             // directory rewritten later holds different text.
             auto text = image.directory(i % kDirectoryCount).get(directory::text);
             for (std::size_t b = 0; b < text.size(); ++b) {
                 text[b] = static_cast<std::uint8_t>('0' + (b + i) % 10);
             }
         }},
        {"every point renamed",
         [](ConfigImage& image, std::size_t i) {
             for (std::size_t p = 0; p < kPointCount; ++p) {
                 // The names include p + i, so every point's name changes at every step.
                 image.point(p).set(point::name, "POINT " + std::to_string(p + i));
             }
         }},
        {"new database / full database",
         [](ConfigImage& image, std::size_t i) {
             // Alternates between a freshly created database and a full one of variant i, so each
             // step replaces much of the image.
             if (i % 2 == 0) {
                 CreateData create(image);
             } else {
                 image = bench::FullDatabase(static_cast<unsigned>(i));
             }
         }},
        {"every byte (the most a step holds)",
         [](ConfigImage& image, std::size_t i) {
             // Sets every byte to i + 1, which differs from the previous step's value.
             image.fileBytes().fill(static_cast<std::uint8_t>(i + 1));
         }},
    };
    std::printf("The edit history after %zu steps of each kind (image %zu bytes):\n",
                EditHistory::kMaxSteps, ConfigImage::kSize);
    for (const Kind& k : kinds) {
        run(k);
    }
    return 0;
}
