/*
 * Lets a view edit one group record on a private byte copy and replace the stored record only on
 * OK. The constructor copies the stored bytes into copy_ and fills the public fields from them.
 * readFields writes those fields back into copy_ and is run first by both Ok and Cancel. Ok then
 * passes check and confirmLoadChanges to AcceptRecordCopy, which writes copy_ over the stored
 * record. Cancel lets CancelRecordCopy compare copy_ with the stored record to decide whether to
 * ask before discarding. groupNameCut is set by the view and cleared here once it has been
 * reported.
 */
#include "settings/GroupDialogBehaviour.h"

#include <algorithm>
#include <string>
#include <utility>

#include "directories/DigitCoding.h"
#include "settings/FieldText.h"
#include "settings/RecordCopy.h"

namespace vyl {

namespace {

// True for 0 to kDirectoryCount-1. The constructor uses it to show an unknown stored byte as -1,
// and readFields uses it to skip -1, so that byte survives an edit unchanged.
bool isDirectory(int index) {
    return index >= 0 && index < static_cast<int>(kDirectoryCount);
}

}  // namespace

GroupDialogBehaviour::GroupDialogBehaviour(Workspace& ws, Prompter& prompter,
                                           std::size_t groupIndex)
    : ws_(ws), prompter_(prompter), groupIndex_(groupIndex) {
    auto stored = ws_.image.group(groupIndex_).bytes();
    // copy_ must be filled before privateCopy is read below, since every field is taken from it.
    std::copy(stored.begin(), stored.end(), copy_.begin());

    const auto rec = privateCopy();
    groupName = TrimTrailingSpaces(rec.get(group::GroupName));
    // Stored values are shown whole, even where the field takes fewer characters: OK then
    // refuses what does not fit instead of storing something else.
    ackCode = DecodeDigits(rec.get(group::AckCode));
    interrogateCode = DecodeDigits(rec.get(group::InterrogateCode));
    groupEnabled = rec.get(group::GroupEnabled) != 0;
    autoAck = rec.get(group::AutoAck) != 0;
    ackRequest = rec.get(group::AckRequest) != 0;
    // Timers and cycles are edited as text, for example a byte of 30 shows as "30".
    shortTimer = std::to_string(rec.get(group::ShortTimer));
    shortCycles = std::to_string(rec.get(group::ShortCycles));
    longTimer = std::to_string(rec.get(group::LongTimer));
    auto dirs = rec.get(group::ShiftDirectory);
    for (std::size_t s = 0; s < shiftDirectory.size(); ++s) {
        // A stored byte outside the directory range leaves no button checked for that shift.
        shiftDirectory[s] = isDirectory(dirs[s]) ? dirs[s] : -1;
    }
}

void GroupDialogBehaviour::readFields() {
    // Writes go into copy_ only, and the stored record is untouched until AcceptRecordCopy.
    auto rec = copyRef();
    // Warns for a name longer than kNameLength or one the view already cut. The flag is cleared so
    // the same cut is reported once.
    if (groupName.size() > kNameLength || groupNameCut) {
        groupNameCut = false;
        prompter_.show(
            {"Warning", std::string(kGroupNameTruncated), Icon::Exclamation, Buttons::Ok});
        groupName.resize(kNameLength);
    }
    rec.set(group::GroupName, groupName);
    // Cut only to the stored field: a code too long for OK is then refused by its check,
    // and one shown whole and left alone reads back as it was.
    rec.set(group::AckCode, EncodeDigits(ackCode));
    rec.set(group::InterrogateCode, EncodeDigits(interrogateCode));
    // Puts some byte into copy_ even for text that is not a number. Whether the text is valid is
    // judged by check on the text fields, not on these bytes.
    rec.set(group::ShortCycles, ClampToByte(LeadingNumber(shortCycles)));
    rec.set(group::ShortTimer, ClampToByte(LeadingNumber(shortTimer)));
    rec.set(group::LongTimer, ClampToByte(LeadingNumber(longTimer)));
    auto dirs = rec.get(group::ShiftDirectory);
    for (std::size_t s = 0; s < shiftDirectory.size(); ++s) {
        // A shift left at -1 keeps the byte read from the stored record.
        if (isDirectory(shiftDirectory[s])) {
            dirs[s] = static_cast<std::uint8_t>(shiftDirectory[s]);
        }
    }
    rec.set(group::GroupEnabled, groupEnabled ? 1 : 0);
    rec.set(group::AutoAck, autoAck ? 1 : 0);
    rec.set(group::AckRequest, ackRequest ? 1 : 0);
}

// Checks run in this order, and the first failure shows its error and keeps the editor open with
// focus on that field. Returns nothing when all pass.
std::optional<EditorOutcome> GroupDialogBehaviour::check() {
    auto fail = [this](std::string_view text, Field field) {
        prompter_.show(errorBox(std::string(text)));
        return std::optional<EditorOutcome>(EditorOutcome::StayOpen(field));
    };

    // Length is tested before characters, so a nine-key code is reported as too long rather than
    // invalid.
    if (ackCode.size() > kCodeMaxLength) {
        return fail(kAckTooLong, AckCode);
    }
    if (!IsDialKeyText(ackCode)) {
        return fail(kAckInvalid, AckCode);
    }
    if (interrogateCode.size() > kCodeMaxLength) {
        return fail(kInterrogateTooLong, InterrogateCode);
    }
    if (!IsDialKeyText(interrogateCode)) {
        return fail(kInterrogateInvalid, InterrogateCode);
    }
    // Compared as the unit will hold them: "12a" and "12A" are the same code there.
    if (!ackCode.empty() && !interrogateCode.empty() &&
        EncodeDigits(ackCode) == EncodeDigits(interrogateCode)) {
        // Two empty codes skip this test and pass.
        return fail(kCodesEqual, AckCode);
    }

    struct NumberCheck {
        const std::string& text;
        std::uint32_t max;
        std::string_view notNumber;
        std::string_view tooLarge;
        Field field;
    };
    // Each entry is tested for digits before size. For example "12x" fails as not a number and
    // "300" fails as too large for a timer; a Short Cycles of "10" exceeds its maximum of 9.
    const NumberCheck numbers[] = {
        {shortCycles, 9, kShortCyclesNotNumber, kShortCyclesTooLarge, ShortCycles},
        {shortTimer, 255, kShortTimerNotNumber, kShortTimerTooLarge, ShortTimer},
        {longTimer, 255, kLongTimerNotNumber, kLongTimerTooLarge, LongTimer},
    };
    for (const auto& n : numbers) {
        if (!IsDecimalText(n.text)) {
            return fail(n.notNumber, n.field);
        }
        if (LeadingNumber(n.text) > n.max) {
            return fail(n.tooLarge, n.field);
        }
    }
    return std::nullopt;
}

// Compares each timer field of copy_ with the value a reload would leave (GroupAsLoaded) and with
// the stored record.
std::optional<EditorOutcome> GroupDialogBehaviour::confirmLoadChanges() {
    const auto loadedBytes = GroupAsLoaded(copy_);
    const ConstRecordRef loaded{std::span<const std::uint8_t>(loadedBytes)};
    const ConstRecordRef stored = std::as_const(ws_.image).group(groupIndex_);
    struct Changed {
        ByteField field;
        std::string_view name;
        Field id;
    };
    const Changed fields[] = {{group::ShortTimer, "Short Timer", ShortTimer},
                              {group::ShortCycles, "Short Cycles", ShortCycles},
                              {group::LongTimer, "Long Timer", LongTimer}};
    std::vector<std::string> changes;
    int focus = -1;
    for (const auto& f : fields) {
        // Example: copy_ holds Short Timer 0, the loaded value is 30, and the stored value is 5,
        // so the list gets "Short Timer 0 becomes 30". Had the stored value already been 0,
        // nothing is listed.
        const int now = privateCopy().get(f.field);
        const int after = loaded.get(f.field);
        // Only what this OK puts there: a value the record already held is not news.
        if (now != after && now != stored.get(f.field)) {
            changes.push_back(std::string(f.name) + " " + std::to_string(now) + " becomes " +
                              std::to_string(after));
            // Focus goes to the first changed field in table order.
            focus = focus < 0 ? f.id : focus;
        }
    }
    // OK goes on when nothing changes or the answer is Yes. Any other answer keeps the editor
    // open.
    if (changes.empty() || prompter_.show(LoadChangesQuestion(changes)) == Answer::Yes) {
        return std::nullopt;
    }
    return EditorOutcome::StayOpen(focus);
}

EditorOutcome GroupDialogBehaviour::Ok() {
    // Must run before AcceptRecordCopy, so that the byte copy and the checks see the current field
    // values.
    readFields();
    return AcceptRecordCopy(copy_, ws_.image.group(groupIndex_).bytes(), ws_,
                            "Group " + std::to_string(groupIndex_ + 1), [this] {
                                // Validity comes first, so the reload question is asked only about
                                // values that passed their checks.
                                if (auto failed = check()) {
                                    return failed;
                                }
                                return confirmLoadChanges();
                            });
}

EditorOutcome GroupDialogBehaviour::Cancel() {
    // A cut name is news only to an OK: nothing is stored here.
    groupNameCut = false;
    // The flag is cleared first, so only a name that is actually too long warns here. The copy
    // must be current for the comparison with the stored record.
    readFields();
    return CancelRecordCopy(copy_, ws_.image.group(groupIndex_).bytes(), prompter_, kDiscardSubject,
                            [this] { return check(); });
}

}  // namespace vyl
