// The points window without a window: working copies of the 240 point records, their lines,
// the selected point and the scroll position, attaching a point to a source (card, then
// port), editing it in its point dialog, and closing with Exit and Save or Cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/DataFiles.h"
#include "platform/Prompter.h"
#include "points/AlarmDialogBehaviour.h"
#include "points/PointDialogBehaviour.h"
#include "points/PointsListing.h"
#include "points/PointsSheet.h"
#include "points/SelectSourceDialogs.h"
#include "shell/Commands.h"
#include "shell/EditorOutcome.h"

namespace vyl::points {

// The point dialog a type opens.
enum class PointDialogKind { Digital, Analog, Total, Interval, Output };

// How a point dialog ended.
struct PointDialogEnd {
    PointDialogEnd() = default;
    PointDialogEnd(PointDialogResult r, bool reported, std::optional<TypedFields> t = std::nullopt)
        : result(r), changeReported(reported), typed(std::move(t)) {}

    PointDialogResult result = PointDialogResult::Abandoned;
    // The dialog moved a change the bytes alone may not show (the analog calibration).
    bool changeReported = false;
    // Ended for reassigning: what its fields held, for the dialog that opens next.
    std::optional<TypedFields> typed;
};

// How an alarm dialog ended, with its typed fields when it ended for reassigning.
PointDialogEnd EndOf(const AlarmDialogBehaviour& dialog);

// Runs the points window's dialogs modally. Each returns once the dialog has closed through
// its own OK or Cancel.
class PointsDialogRunner {
  public:
    virtual ~PointsDialogRunner() = default;
    virtual void run(SelectCardDialogBehaviour& dialog) = 0;
    virtual void run(SelectPortDialogBehaviour& dialog) = 0;
    // Opens the dialog of the kind on the working record of point pointIndex; typed, when
    // given, is what the dialog before it held (it ended for reassigning) and is shown instead
    // of the record's name, enabled state, group, alarm state and tag.
    virtual PointDialogEnd run(PointDialogKind kind, RecordRef working, std::size_t pointIndex,
                               const TypedFields* typed) = 0;
};

enum class PointsKey { Enter, Up, Down, PadMinus, PadPlus, PageUp, PageDown };

class PointsWinBehaviour {
  public:
    static constexpr std::string_view kTitle = "POINT SUMMARY";
    static constexpr std::string_view kSubject = "Points";
    static constexpr std::size_t kVisibleLines = 30;
    static constexpr std::size_t kLineCount = kPointsHeaderLines + kPointCount;
    // The first visible line at the bottom of the list.
    static constexpr std::size_t kLastTopLine = kLineCount - kVisibleLines;

    // Copies the records and builds the lines; while open, the commands of the other editors
    // and of the files are off (flags may be null in tests).
    PointsWinBehaviour(Workspace& ws, Prompter& prompter, PointsDialogRunner& runner,
                       CommandFlags* flags);
    ~PointsWinBehaviour();
    PointsWinBehaviour(const PointsWinBehaviour&) = delete;
    PointsWinBehaviour& operator=(const PointsWinBehaviour&) = delete;

    // Header lines, then one per point, each 120 characters with markers.
    const std::vector<std::string>& Lines() const { return lines_; }
    const PointRecords& Working() const { return working_; }
    // Builds the lines again (the general settings may have changed the output codes).
    void Refresh();

    std::size_t Selected() const { return selected_; }
    // The first visible text line (0 = the header).
    std::size_t TopLine() const { return top_; }
    // A click on a point line (point index); anything else selects nothing.
    void SelectPoint(std::size_t point);
    // The scroll bar; held to the last top line.
    void ScrollTo(std::size_t topLine);
    void HandleKey(PointsKey key);

    // Edit Line on the selected point: its source first when it has none, then its dialog.
    // Returns false when the edit was abandoned.
    bool EditLine();
    // Change Line: a new source for the selected point, then its dialog.
    void ChangeLine();

    // An accepted spreadsheet import as one change of the working copies; Cancel then asks
    // about it, and Exit and Save puts it into the database.
    void ImportPoints(const SheetImport& imported);

    EditorOutcome ExitAndSave();
    // What Cancel asks about: a copy other than a digital point that differs from the stored
    // record (names compared as a load pads them), or a change a dialog reported.
    bool HasChanges() const;
    // Also the close box.
    EditorOutcome Cancel();
    bool Closed() const { return closed_; }

  private:
    void rebuild();
    void keepSelectionInView();
    // Card, then port, on copy of point index; true when a source was chosen.
    bool chooseSource(PointRecord& copy, std::size_t index);
    bool editPoint(std::size_t index);
    void close();

    Workspace& ws_;
    Prompter& prompter_;
    PointsDialogRunner& runner_;
    CommandFlags* flags_;
    PointRecords working_{};
    std::vector<std::string> lines_;
    std::size_t selected_ = 0;
    std::size_t top_ = 0;
    bool changeReported_ = false;
    bool closed_ = false;
};

// The dialog a point type opens; nothing for a type without one.
std::optional<PointDialogKind> DialogKindOf(std::uint8_t pointType);

}  // namespace vyl::points
