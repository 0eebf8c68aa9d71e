/*
 * Sets up the shared alarm fields from the point's record when the dialog opens, and on OK checks
 * and writes them between the subclass hooks; Typed and Carry pass the as-typed fields to another
 * dialog of the same point.
 */
#include "points/AlarmDialogBehaviour.h"

#include "directories/DigitCoding.h"
#include "points/PointTypes.h"

namespace vyl::points {

AlarmDialogBehaviour::AlarmDialogBehaviour(RecordRef point, const ConfigImage& image,
                                           Prompter& prompter, std::size_t pointIndex)
    : PointDialogBehaviour(point, image, prompter, pointIndex) {
    const auto rec = privateCopy();
    units = UnitCodesOf(rec);
    if (HasAlarmState()) {
        latched = rec.get(point::latched) == 1;
        // A longer stored tag opens cut to seven characters.
        dtmfTag = DtmfTagKeys(rec).substr(0, kDtmfTagMaxLength);
    }
}

bool AlarmDialogBehaviour::HasAlarmState() const {
    return !IsCounterFamily(pointType());
}

EditorOutcome AlarmDialogBehaviour::Ok() {
    // A refused name returns before the copy or any field is written.
    if (auto refused = checkName()) {
        return *refused;
    }
    auto copy = copyRef();
    acceptExtras(copy);
    if (HasUnits()) {
        SetUnitCodes(copy, units);
    }
    writeEnabled();
    if (HasAlarmState()) {
        copy.set(point::latched, latched ? 1 : 0);
    }
    writeName();
    writeGroup();
    if (HasAlarmState()) {
        // Length is checked before the characters, so an eight-key tag gets the length message
        // even when it also holds bad keys.
        if (dtmfTag.size() > kDtmfTagMaxLength) {
            return refuse(kDtmfTooLong, DtmfTag);
        }
        if (!IsDialKeyText(dtmfTag)) {
            return refuse(kDtmfInvalid, DtmfTag);
        }
        copy.set(point::dtmfTag, EncodeDigits(dtmfTag));
    }
    acceptLast(copy);
    return accept();
}

TypedFields AlarmDialogBehaviour::Typed() const {
    return {name, enabled, group, latched, dtmfTag};
}

void AlarmDialogBehaviour::Carry(const TypedFields& typed) {
    name = typed.name;
    enabled = typed.enabled;
    group = typed.group;
    // A counter-family dialog keeps its own latched flag and tag and ignores the carried ones.
    if (HasAlarmState()) {
        latched = typed.latched;
        dtmfTag = typed.dtmfTag;
    }
}

}  // namespace vyl::points
