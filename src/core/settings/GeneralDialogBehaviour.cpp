/*
 * Edits the general block through a private byte copy. The constructor copies the stored block and
 * fills the public control fields from it. Ok writes the fields into the copy with readFields,
 * then passes the copy to AcceptRecordCopy with check followed by confirmStoredValues as its test;
 * Cancel reads the fields the same way and passes the copy and check to CancelRecordCopy. The
 * Shifts and DataPort editors write into the same copy, so their changes are kept or lost together
 * with this one.
 */
#include "settings/GeneralDialogBehaviour.h"

#include <algorithm>
#include <utility>

#include "directories/DigitCoding.h"
#include "settings/FieldText.h"
#include "settings/RecordCopy.h"

namespace vyl {

namespace {

Message warningBox(std::string_view text) {
    return {"Warning", std::string(text), Icon::Exclamation, Buttons::Ok};
}

// A stored value with no item gives -1; for example, stored security level 5 with three labels
// shows no button, and readFields then leaves the byte alone.
int indexOrNone(int value, std::size_t count) {
    return value >= 0 && value < static_cast<int>(count) ? value : -1;
}

bool inRange(int index, std::size_t count) {
    return index >= 0 && index < static_cast<int>(count);
}

}  // namespace

GeneralDialogBehaviour::GeneralDialogBehaviour(Workspace& ws, Prompter& prompter)
    : ws_(ws), prompter_(prompter) {
    auto stored = ws_.image.general().bytes();
    std::copy(stored.begin(), stored.end(), copy_.begin());

    const auto gen = privateCopy();
    siteName = TrimTrailingSpaces(gen.get(general::SiteName));
    tempAckTime = std::to_string(gen.get(general::TempAckTime));
    securityLevel = indexOrNone(gen.get(general::SecurityLevel), kSecurityLabels.size());
    // Stored values are shown whole, even where the field takes fewer characters: OK then
    // refuses what does not fit instead of storing something else.
    accessCode = DecodeDigits(gen.get(general::AccessCode));
    busyHigh = gen.get(general::SquelchPolarity) != 0;
    // Shown in milliseconds: 4 stored steps read "100".
    radioWarmup = std::to_string(gen.get(general::RadioWarmup) * kWarmupStepMs);
    const int rings = gen.get(general::RingsBeforeAnswer);
    // Stored 0 is Never (index 8), and 1 to 8 rings map to indices 0 to 7: 3 rings gives index 2,
    // and 9 or more gives -1.
    ringsIndex = rings == 0 ? kNeverIndex : indexOrNone(rings - 1, kNeverIndex);
    dialToneDetect = gen.get(general::DialToneDetect) != 0;
    // The control shows tone dialling, the opposite of the stored pulse flag.
    toneDialling = gen.get(general::PulseDialling) == 0;
    printerEnabled = gen.get(general::PrinterEnabled) != 0;
    printerBaudIndex = indexOrNone(gen.get(general::PrinterBaudIndex), kBaudItems.size());
    controlCode = DecodeDigits(gen.get(general::ControlCode));
    tapPassword = gen.get(general::TapPassword);
    announceNewOnly = gen.get(general::AnnounceNewOnly) != 0;
}

std::string GeneralDialogBehaviour::WarmupNotAStep(std::uint32_t typedMs) {
    return "Radio Warmup Time is kept in 25 msec steps: " + std::to_string(typedMs) +
           " msec is stored as " + std::to_string(typedMs / kWarmupStepMs * kWarmupStepMs) +
           " msec.";
}

void GeneralDialogBehaviour::readFields() {
    auto gen = copyRef();
    // The warning is shown once, and the flag is cleared so that the next OK does not repeat it.
    if (siteName.size() > kNameLength || siteNameCut) {
        siteNameCut = false;
        prompter_.show(warningBox(kSiteNameTruncated));
        siteName.resize(kNameLength);
    }
    gen.set(general::SiteName, siteName);
    // The whole text is read, as the checks read it: a digit typed beyond the first few
    // must not change the value that is stored.
    gen.set(general::TempAckTime, ClampToByte(LeadingNumber(tempAckTime)));
    // -1, meaning no button was chosen, keeps the stored level.
    if (inRange(securityLevel, kSecurityLabels.size())) {
        gen.set(general::SecurityLevel, static_cast<std::uint8_t>(securityLevel));
    }
    gen.set(general::SquelchPolarity, busyHigh ? 1 : 0);
    // Cut only to the stored field: a text too long for OK is then refused by its check, and
    // one shown whole and left alone reads back as it was.
    gen.set(general::AccessCode, EncodeDigits(accessCode));
    // "110" is stored as 4 steps (100 ms); anything past 6375 is held at 255 steps, and check then
    // refuses it.
    gen.set(general::RadioWarmup, ClampToByte(LeadingNumber(radioWarmup) / kWarmupStepMs));
    // Index 8 stores 0 (Never), indices 0 to 7 store 1 to 8, and -1 keeps the stored count.
    if (ringsIndex == kNeverIndex) {
        gen.set(general::RingsBeforeAnswer, 0);
    } else if (inRange(ringsIndex, kNeverIndex)) {
        gen.set(general::RingsBeforeAnswer, static_cast<std::uint8_t>(ringsIndex + 1));
    }
    gen.set(general::DialToneDetect, dialToneDetect ? 1 : 0);
    gen.set(general::PulseDialling, toneDialling ? 0 : 1);
    gen.set(general::PrinterEnabled, printerEnabled ? 1 : 0);
    gen.set(general::AnnounceNewOnly, announceNewOnly ? 1 : 0);
    gen.set(general::ControlCode, EncodeDigits(controlCode));
    if (inRange(printerBaudIndex, kBaudItems.size())) {
        gen.set(general::PrinterBaudIndex, static_cast<std::uint8_t>(printerBaudIndex));
    }
    gen.set(general::TapPassword, tapPassword);
}

std::optional<EditorOutcome> GeneralDialogBehaviour::check() {
    // Shows the error and keeps the dialog open with the given field in focus.
    auto fail = [this](std::string_view text, Field field) {
        prompter_.show(errorBox(std::string(text)));
        return std::optional<EditorOutcome>(EditorOutcome::StayOpen(field));
    };

    const std::uint32_t ackTime = LeadingNumber(tempAckTime);
    // The range is tested before the digits-only test: "12a" passes the range and is then refused
    // as not a number, while "x" reads as 0 and is reported as too small.
    if (ackTime > 255) {
        return fail(kTempAckTooLarge, TempAckTime);
    }
    if (ackTime < 1) {
        return fail(kTempAckTooSmall, TempAckTime);
    }
    if (!IsDecimalText(tempAckTime)) {
        return fail(kTempAckNotNumber, TempAckTime);
    }

    if (accessCode.size() > kAccessCodeMaxLength) {
        return fail(kAccessCodeTooLong, AccessCode);
    }
    if (!IsDialKeyText(accessCode)) {
        return fail(kAccessCodeInvalid, AccessCode);
    }

    // Here, unlike the acknowledge time, the digits-only test comes first.
    if (!IsDecimalText(radioWarmup)) {
        return fail(kWarmupNotNumber, RadioWarmup);
    }
    const std::uint32_t warmup = LeadingNumber(radioWarmup);
    // 255 steps of 25 ms is 6375.
    if (warmup > 255 * kWarmupStepMs) {
        return fail(kWarmupTooLarge, RadioWarmup);
    }
    if (warmup < kWarmupStepMs) {
        return fail(kWarmupTooSmall, RadioWarmup);
    }

    if (controlCode.size() > 3) {
        return fail(kControlCodeTooLong, ControlCode);
    }
    if (controlCode.empty()) {
        // Yes puts the default straight into the copy, because readFields has already run; No
        // keeps the dialog open with no further box, as the question was already shown.
        Message question = errorBox(std::string(kControlCodeEmpty));
        question.buttons = Buttons::YesNo;
        if (prompter_.show(question) != Answer::Yes) {
            return EditorOutcome::StayOpen(ControlCode);
        }
        controlCode = kDefaultControlCode;
        copyRef().set(general::ControlCode, EncodeDigits(controlCode));
    } else if (controlCode.size() < 3) {
        return fail(kControlCodeTooShort, ControlCode);
    }
    if (!IsDialKeyText(controlCode)) {
        return fail(kControlCodeInvalid, ControlCode);
    }

    if (tapPassword.size() > kTapPasswordMaxLength) {
        return fail(kTapPasswordTooLong, TapPassword);
    }
    return std::nullopt;
}

std::optional<EditorOutcome> GeneralDialogBehaviour::confirmStoredValues() {
    const std::uint32_t warmup = LeadingNumber(radioWarmup);
    // Only a warning: 110 is reported as stored as 100 msec, and OK goes on.
    if (warmup % kWarmupStepMs != 0) {
        prompter_.show(warningBox(WarmupNotAStep(warmup)));
    }
    // Compares the copy's TAP password with what loading the block would make of it.
    const auto loadedBytes = GeneralAsLoaded(copy_);
    const ConstRecordRef loaded{std::span<const std::uint8_t>(loadedBytes)};
    const std::string password = privateCopy().get(general::TapPassword);
    const std::string after = loaded.get(general::TapPassword);
    // Only what this OK puts there: a value the block already held is not news.
    if (password != after &&
        password != std::as_const(ws_.image).general().get(general::TapPassword)) {
        // An empty password is written out as "(empty)" so the question still reads as a sentence.
        const std::string shown = password.empty() ? "(empty)" : password;
        if (prompter_.show(LoadChangesQuestion({"TAP Password " + shown + " becomes " + after})) !=
            Answer::Yes) {
            return EditorOutcome::StayOpen(TapPassword);
        }
    }
    return std::nullopt;
}

EditorOutcome GeneralDialogBehaviour::Ok() {
    readFields();
    // The fields are read first so that the checks see the copy as typed; confirmStoredValues runs
    // only if every check passes.
    return AcceptRecordCopy(copy_, ws_.image.general().bytes(), ws_, kStepName, [this] {
        if (auto failed = check()) {
            return failed;
        }
        return confirmStoredValues();
    });
}

EditorOutcome GeneralDialogBehaviour::Cancel() {
    // A cut name is news only to an OK: nothing is stored here.
    siteNameCut = false;
    // The fields are read into the copy here as on OK, so CancelRecordCopy works on what the
    // dialog currently shows.
    readFields();
    return CancelRecordCopy(copy_, ws_.image.general().bytes(), prompter_, kDiscardSubject,
                            [this] { return check(); });
}

}  // namespace vyl
