/*
 * Holds the points window's state: working copies of every point record taken from the image at
 * construction, the listing lines rebuilt from them after each change, the selected point and the
 * top line shown. Edits run on a scratch copy, through CARD SELECTION and PORT SELECTION
 * (chooseSource) and then the dialog that DialogKindOf picks for the point's type, and reach
 * working_ only when a dialog is accepted. ExitAndSave writes back only records that differ;
 * Cancel asks before discarding when HasChanges finds something. close runs once, from Exit,
 * Cancel or the destructor, and then sets every command flag that the constructor cleared.
 */
#include "points/PointsWinBehaviour.h"

#include <algorithm>
#include <utility>

#include "hardware/CardTypes.h"
#include "points/PointDefaults.h"
#include "points/PointTypes.h"

namespace vyl::points {

namespace {

// Names as a load leaves them: spaces from the first NUL on.
PointRecord withPaddedName(PointRecord rec) {
    const auto name =
        std::span<std::uint8_t>(rec).subspan(point::name.info.offset, point::name.info.width);
    // Everything from the first NUL to the end of the field becomes a space, even non-zero bytes
    // after it: "PUMP\0\0" reads "PUMP  ". A name without a NUL is left as it is.
    auto nul = std::find(name.begin(), name.end(), std::uint8_t{0});
    std::fill(nul, name.end(), std::uint8_t{' '});
    return rec;
}

bool sameRecord(const PointRecord& rec, ConstRecordRef stored) {
    // The four-iterator form also returns false when the two lengths differ.
    return std::equal(rec.begin(), rec.end(), stored.bytes().begin(), stored.bytes().end());
}

// Whether the point's slot holds something a point can be attached to.
bool hasSource(ConstRecordRef rec, const ConfigImage& image) {
    const std::uint8_t slot = rec.get(point::slot);
    // In the Modbus slot only a Modbus point type has a source; any other slot needs a card that
    // is not Empty.
    if (slot == kModbusSlot) {
        return IsModbus(rec.get(point::pointType));
    }
    return SourceCardType(image, slot) != hardware::card::Empty;
}

}  // namespace

// Checks run in this order and the first match wins; a type none of them takes gets no dialog
// kind.
std::optional<PointDialogKind> DialogKindOf(std::uint8_t t) {
    if (IsDigitalFamily(t)) {
        return PointDialogKind::Digital;
    }
    if (IsAnalogFamily(t) || IsRfFamily(t)) {
        return PointDialogKind::Analog;
    }
    if (t == type::Totalizer || t == type::ModbusTotalizer) {
        return PointDialogKind::Total;
    }
    if (t == type::Interval) {
        return PointDialogKind::Interval;
    }
    if (IsOutput(t) || IsAudio(t)) {
        return PointDialogKind::Output;
    }
    return std::nullopt;
}

PointDialogEnd EndOf(const AlarmDialogBehaviour& dialog) {
    PointDialogEnd end{dialog.result(), dialog.changeReported(), std::nullopt};
    // Typed fields are carried only on Reassign, where the dialog is run again with them.
    if (end.result == PointDialogResult::Reassign) {
        end.typed = dialog.Typed();
    }
    return end;
}

PointsWinBehaviour::PointsWinBehaviour(Workspace& ws, Prompter& prompter,
                                       PointsDialogRunner& runner, CommandFlags* flags)
    : ws_(ws), prompter_(prompter), runner_(runner), flags_(flags), working_(CopyPoints(ws.image)) {
    if (flags_ != nullptr) {
        flags_->directory.fill(false);
        flags_->hardware = flags_->copyDirectory = flags_->points = flags_->program = flags_->file =
            false;
    }
    // Builds the lines for the copies just taken, before anything is shown.
    rebuild();
}

PointsWinBehaviour::~PointsWinBehaviour() {
    close();
}

void PointsWinBehaviour::rebuild() {
    lines_ = PointsWindowLines(working_, ws_.image);
}

void PointsWinBehaviour::Refresh() {
    rebuild();
}

void PointsWinBehaviour::SelectPoint(std::size_t point) {
    // An index past the last point is ignored and leaves the selection as it was.
    if (point < kPointCount) {
        selected_ = point;
        rebuild();
    }
}

void PointsWinBehaviour::ScrollTo(std::size_t topLine) {
    top_ = std::min(topLine, kLastTopLine);
}

// The selected point's line counts the header lines. Moving above the view scrolls it to that
// line, and the first point scrolls to 0 so the header shows; moving below it scrolls just enough
// to make the point the last visible line: from top_ + kVisibleLines, top_ grows by one.
void PointsWinBehaviour::keepSelectionInView() {
    const std::size_t line = selected_ + kPointsHeaderLines;
    if (line < top_ || selected_ == 0) {
        top_ = selected_ == 0 ? 0 : line;
    } else if (line >= top_ + kVisibleLines) {
        top_ = line + 1 - kVisibleLines;
    }
}

void PointsWinBehaviour::HandleKey(PointsKey key) {
    switch (key) {
        case PointsKey::Enter:
            EditLine();
            return;
        case PointsKey::Down:
        case PointsKey::PadPlus:
            if (selected_ + 1 < kPointCount) {
                ++selected_;
            }
            keepSelectionInView();
            return;
        case PointsKey::Up:
        case PointsKey::PadMinus:
            if (selected_ > 0) {
                --selected_;
            }
            keepSelectionInView();
            return;
        case PointsKey::PageDown:
            // Page moves are clamped to kLastTopLine going down and to 0 going up.
            if (top_ < 211) {
                top_ = std::min(top_ + 29, kLastTopLine);
            }
            return;
        case PointsKey::PageUp:
            top_ = top_ >= 31 ? top_ - 31 : 0;
            return;
    }
}

// The card dialog edits copy itself, but the port dialog edits a second copy, so cancelling the
// port restores copy to how it was before the card dialog. Cancelling the card leaves copy as that
// dialog left it, which ChangeLine reads. PortUsers lets the port dialog see the ports the other
// working copies use.
bool PointsWinBehaviour::chooseSource(PointRecord& copy, std::size_t index) {
    const PointRecord before = copy;
    SelectCardDialogBehaviour cards(RefOf(copy), ws_.image);
    runner_.run(cards);
    if (!cards.cardChosen()) {
        return false;
    }
    PointRecord second = copy;
    SelectPortDialogBehaviour ports(RefOf(second), ws_.image, cards.card(), prompter_,
                                    PortUsers{working_, index});
    runner_.run(ports);
    if (!ports.portChosen()) {
        copy = before;
        return false;
    }
    copy = second;
    return true;
}

bool PointsWinBehaviour::EditLine() {
    if (closed_) {
        return false;
    }
    return editPoint(selected_);
}

bool PointsWinBehaviour::editPoint(std::size_t index) {
    PointRecord& rec = working_[index];
    const PointRecord backup = rec;
    PointRecord work = rec;
    const RecordRef w = RefOf(work);
    const ConfigImage& image = ws_.image;

    // A point whose slot has no source is handled as unused, so it must be given a card and port
    // first.
    if (!hasSource(RefOf(std::as_const(work)), image)) {
        w.set(point::pointType, type::Unused);
    }
    if (w.get(point::pointType) == type::Unused) {
        w.set(point::slot, 0);
        w.set(point::port, 0);
        w.set(point::disabled, 1);
        const bool chosen = chooseSource(work, index);
        const ConstRecordRef b = RefOf(backup);
        // Cancelling, or choosing the same card and port again, leaves the working copy untouched.
        if (!chosen || (w.get(point::slot) == b.get(point::slot) &&
                        w.get(point::port) == b.get(point::port))) {
            rebuild();
            return false;
        }
        ApplySourceDefaults(w, image);
    }
    // A CommWatch point gets no dialog and its working copy is not changed.
    if (w.get(point::pointType) == type::CommWatch) {
        return false;
    }
    std::optional<TypedFields> typed;
    for (;;) {
        auto kind = DialogKindOf(w.get(point::pointType));
        if (!kind) {
            // A type without a dialog of its own is edited as a digital point.
            RefOf(rec).set(point::pointType, type::NoDialog);
            w.set(point::pointType, type::NoDialog);
            kind = PointDialogKind::Digital;
        }
        const PointDialogEnd end = runner_.run(*kind, w, index, typed ? &*typed : nullptr);
        const std::uint8_t t = w.get(point::pointType);
        // On Reassign to a power or temperature type, that type's defaults are applied
        // (temperature takes the Fahrenheit flag as argument, the others the port), the result is
        // kept, and the dialog reruns with the fields already typed.
        if (end.result == PointDialogResult::Reassign &&
            (t == type::ForwardPower || t == type::ReflectedPower || t == type::Temperature)) {
            // The kind changed: that kind's defaults, then the dialog again.
            const std::uint8_t portArgument =
                t == type::Temperature ? w.get(point::fahrenheit) : w.get(point::port);
            applyTypeDefaults(w, t, portArgument, image);
            rec = work;
            rebuild();
            typed = end.typed;
            continue;
        }
        // Reassign to any other type is kept as an accepted edit.
        if (end.result == PointDialogResult::Accepted ||
            end.result == PointDialogResult::Reassign) {
            changeReported_ = changeReported_ || end.changeReported;
            rec = work;
            rebuild();
            return true;
        }
        rec = backup;
        rebuild();
        return false;
    }
}

void PointsWinBehaviour::ChangeLine() {
    if (closed_) {
        return;
    }
    const std::size_t index = selected_;
    const PointRecord before = working_[index];
    PointRecord copy = before;
    const bool chosen = chooseSource(copy, index);
    const ConstRecordRef c = RefOf(std::as_const(copy));
    const ConstRecordRef b = RefOf(before);
    if (!chosen) {
        // A card cancelled with slot left at 0 leaves the point unattached, so it is reset.
        if (c.get(point::slot) == 0) {
            ResetUnattachedPoint(RefOf(working_[index]));
        }
        rebuild();
        return;
    }
    if (c.get(point::slot) == b.get(point::slot) && c.get(point::port) == b.get(point::port)) {
        return;
    }
    // The new source is stored with its defaults before the dialog, and the old record comes back
    // if the dialog is not accepted.
    working_[index] = copy;
    ApplySourceDefaults(RefOf(working_[index]), ws_.image);
    rebuild();
    if (!editPoint(index)) {
        working_[index] = before;
        rebuild();
    }
}

void PointsWinBehaviour::ImportPoints(const SheetImport& imported) {
    // A closed window, a refused import or one that changes nothing leaves the copies alone.
    if (closed_ || !imported.accepted || imported.changed.empty()) {
        return;
    }
    working_ = imported.points;
    // Marks the import as a change, so Cancel asks before discarding it even where bytes match.
    changeReported_ = true;
    rebuild();
}

EditorOutcome PointsWinBehaviour::ExitAndSave() {
    bool differs = false;
    for (std::size_t i = 0; i < kPointCount; ++i) {
        // Names go back padded, as every load leaves them, so that the NUL names of reset
        // records are not a change.
        const PointRecord rec = withPaddedName(working_[i]);
        RecordRef stored = ws_.image.point(i);
        // Only records whose bytes differ are copied, so dataChanged is set only when something
        // really changed.
        if (!sameRecord(rec, std::as_const(ws_.image).point(i))) {
            std::copy(rec.begin(), rec.end(), stored.bytes().begin());
            differs = true;
        }
    }
    if (differs) {
        ws_.dataChanged = true;
    }
    close();
    return EditorOutcome::Close();
}

bool PointsWinBehaviour::HasChanges() const {
    // A change reported by a dialog counts even when every record matches the image.
    if (changeReported_) {
        return true;
    }
    for (std::size_t i = 0; i < kPointCount; ++i) {
        const PointRecord padded = withPaddedName(working_[i]);
        // Digital points are left out of the comparison.
        if (RefOf(padded).get(point::pointType) != type::Digital &&
            !sameRecord(padded, std::as_const(ws_.image).point(i))) {
            return true;
        }
    }
    return false;
}

EditorOutcome PointsWinBehaviour::Cancel() {
    // Keep leaves the window open; any other answer, or no change, closes it.
    if (HasChanges() && prompter_.confirmDiscard(std::string(kSubject)) == DiscardAnswer::Keep) {
        return EditorOutcome::StayOpen();
    }
    close();
    return EditorOutcome::Close();
}

void PointsWinBehaviour::close() {
    // closed_ makes a second call, such as the destructor after Exit, do nothing.
    if (!closed_) {
        closed_ = true;
        if (flags_ != nullptr) {
            flags_->setAll(true);
        }
    }
}

}  // namespace vyl::points
