/*
 * Carries out the Program dialog's operations on the chosen port and reports each to the operation
 * hook. Each public operation goes through logged, which clears what the last run left behind,
 * runs the matching private operation and, if that reached the unit, completes the record and
 * passes it to the hook. Each private operation calls beginOperation first and asks its questions
 * and chooses files through the taps, so the user's time is kept out of the duration. It then
 * calls UnitOperations and hands the result to ended, which keeps it in last_ for logged.
 */
#include "comms/PgmDialogBehaviour.h"

#include <algorithm>
#include <filesystem>

#include "comms/NetworkAddress.h"
#include "comms/Texts.h"

namespace vyl::comms {

namespace {

std::string str(std::string_view s) {
    return std::string(s);
}

std::string num(std::size_t n) {
    return std::to_string(n);
}

}  // namespace

FileRequest VoiceFileRequest(FileRequest::Mode mode) {
    FileRequest r;
    r.mode = mode;
    r.filter = str(text::VoiceFilter);
    r.defaultExtension = str(text::VoiceExtension);
    r.initialName = str(text::VoiceFileName);
    // Only saving asks before overwriting an existing file; opening never does.
    r.promptOverwrite = mode == FileRequest::Mode::Save;
    return r;
}

std::size_t VoiceMessageCount(std::span<const std::uint8_t> voiceFile) {
    std::size_t messages = 0;
    // Each count entry is two bytes, and an entry counts when either byte is not zero; a short
    // file stops the loop early. Example: bytes 00 00 05 00 01 02 give entries zero, non-zero,
    // non-zero, so 2, given at least three entries.
    for (std::size_t i = 0; i < kVoiceCountEntries && 2 * i + 1 < voiceFile.size(); ++i) {
        if (voiceFile[2 * i] != 0 || voiceFile[2 * i + 1] != 0) {
            ++messages;
        }
    }
    return messages;
}

namespace {
Message erasingWarning(std::string text) {
    return erasingQuestion({"Warning", std::move(text), Icon::Exclamation, Buttons::YesNo});
}
}  // namespace

Message ClearVoicesQuestion() {
    return erasingWarning(str(text::ClearVoicesQuestion));
}

Message ReplaceVoicesQuestion(const std::string& fileName, std::size_t messages) {
    return erasingWarning(str(text::ReplaceVoicesQuestion) + fileName + " (" + num(messages) +
                          str(text::MessagesContinue));
}

// Members start in declaration order: userTime_ before the taps that use it, the taps before p_ so
// that every question and file choice goes through them, and ports_ before ops_, which opens on
// ports_.device(portIndex()).
PgmDialogBehaviour::PgmDialogBehaviour(Workspace& ws, Platform platform, PortMap ports)
    : ws_(ws),
      userTime_(platform.clock),
      promptTap_(platform.prompter, userTime_),
      chooserTap_(platform.chooser, userTime_),
      p_{promptTap_, chooserTap_, platform.files, platform.clock, platform.port, platform.progress},
      ports_(std::move(ports)),
      ops_({platform.port, platform.clock, platform.progress}, ports_.device(portIndex())) {}

void PgmDialogBehaviour::SelectPort(std::size_t index) {
    ws_.settings.setPortIndex(index);
    // The port is closed so the next operation opens the newly chosen device rather than the one
    // still open.
    DataFiles(ws_, p_.prompter, p_.chooser, p_.files).WriteSettings();
    ops_.ClosePort();
}

void PgmDialogBehaviour::beginOperation() {
    // A Cancel left over from an earlier operation would otherwise stop this one, and the device
    // is set again because the port choice may have changed since.
    ops_.ClearCancel();
    ops_.SetDevice(device());
    ops_.SetStatusLine("");
}

void PgmDialogBehaviour::ended(const UnitResult& result) {
    if (!result.openError.empty()) {
        p_.prompter.show({"", result.openError, Icon::None, Buttons::Ok});
    }
    last_ = result;
}

bool PgmDialogBehaviour::writeDatabase() {
    beginOperation();
    const DatabaseWrite r = ops_.WriteDatabase(ws_.image);
    // The image is committed only once data reached the unit; a write that failed before that
    // leaves the workspace as it was.
    if (r.dataStarted) {
        // The repairs went on the wire and stay in the image, so they are a step like any
        // other change.
        ApplyWriteChanges(ws_.image);
        ws_.Commit(text::WriteStep);
    }
    ended(r);
    return r.ok();
}

bool PgmDialogBehaviour::readDatabase() {
    beginOperation();
    const DatabaseRead r = ops_.ReadDatabase();
    ended(r);
    if (!r.ok()) {
        return false;
    }
    ws_.image.fileBytes() = r.image.fileBytes();
    // What Save writes now is the unit's database, not a previous version put back.
    ws_.restoring.reset();
    ws_.Commit(text::ReadStep);
    return true;
}

bool PgmDialogBehaviour::recordVoices() {
    beginOperation();
    const UnitResult r = ops_.RecordVoices();
    ended(r);
    return r.ok();
}

bool PgmDialogBehaviour::clearVoices() {
    beginOperation();
    // A No returns before ended, so last_ stays empty and logged reports nothing.
    if (p_.prompter.show(ClearVoicesQuestion()) != Answer::Yes) {
        ops_.SetStatusLine(text::ClearNotStarted);
        return false;
    }
    const UnitResult r = ops_.ClearVoices();
    ended(r);
    return r.ok();
}

bool PgmDialogBehaviour::writeVoices() {
    beginOperation();
    auto name = p_.chooser.choose(VoiceFileRequest(FileRequest::Mode::Open));
    if (!name) {
        ops_.SetStatusLine(text::CancelledNothingChanged);
        return false;
    }
    const std::size_t maxBytes = kMaxVoicePackets * kPacketSize;
    // One byte more than the limit is asked for, so a file that is too big comes back longer than
    // maxBytes and fails the size check below instead of being cut.
    auto data = p_.files.read(*name, maxBytes + 1);
    if (!data) {
        p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceFile)));
        return false;
    }
    // A voice file must hold at least one packet, whole packets only, and no more than
    // kMaxVoicePackets of them.
    if (data->empty() || data->size() % kPacketSize != 0 || data->size() > maxBytes) {
        p_.prompter.show(fileErrorBox(str(text::VoiceFileNotValid)));
        return false;
    }
    const std::string shown = std::filesystem::path(*name).filename().string();
    if (p_.prompter.show(ReplaceVoicesQuestion(shown, VoiceMessageCount(*data))) != Answer::Yes) {
        ops_.SetStatusLine(text::WriteVoicesNotStarted);
        return false;
    }
    const UnitResult r = ops_.WriteVoices(*data);
    ended(r);
    return r.ok();
}

namespace {
// The voices read go to a temporary file as they arrive.
class WorkFileSink : public VoiceSink {
  public:
    explicit WorkFileSink(WorkFile& file) : file_(file) {}
    bool append(std::span<const std::uint8_t> bytes) override {
        if (!file_.append(bytes)) {
            return false;
        }
        // stored counts only bytes the work file took, so store reads back exactly what arrived.
        stored += bytes.size();
        return true;
    }
    std::size_t stored = 0;

  private:
    WorkFile& file_;
};
}  // namespace

bool PgmDialogBehaviour::readVoices() {
    beginOperation();
    // A name of its own, held open until the end: nothing can be slipped in its place, a
    // voice file named like it is no clash, and whatever ends the read removes it.
    const auto tmp = p_.files.createWorkFile(text::VoiceTempPrefix, text::VoiceTempExtension);
    if (!tmp) {
        p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceTmp)));
        return false;
    }
    WorkFileSink sink(*tmp);
    // Passed to ReadVoices, which decides when it runs; it returns false when the user chooses no
    // target or the copy fails.
    auto store = [&] {
        auto target = p_.chooser.choose(VoiceFileRequest(FileRequest::Mode::Save));
        if (!target) {
            ops_.SetStatusLine(text::VoicesNotStored);
            return false;
        }
        auto bytes = tmp->read(sink.stored);
        // The copy is written only when the whole count came back from the work file.
        if (bytes && bytes->size() == sink.stored && p_.files.write(*target, *bytes)) {
            return true;
        }
        // The temporary file stays, so the voices read are not lost with the failed copy.
        tmp->keep();
        p_.prompter.show(fileErrorBox(str(text::CannotStoreVoiceFile)));
        ops_.SetStatusLine(str(text::VoicesKeptIn) + tmp->name() + ".");
        return false;
    };
    const VoiceRead r = ops_.ReadVoices(sink, store);
    if (r.sinkFailed) {
        p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceTmp)));
    }
    ended(r);
    return r.ok();
}

bool PgmDialogBehaviour::WriteDatabase() {
    return logged(&PgmDialogBehaviour::writeDatabase);
}
bool PgmDialogBehaviour::ReadDatabase() {
    return logged(&PgmDialogBehaviour::readDatabase);
}
bool PgmDialogBehaviour::RecordVoices() {
    return logged(&PgmDialogBehaviour::recordVoices);
}
bool PgmDialogBehaviour::ClearVoices() {
    return logged(&PgmDialogBehaviour::clearVoices);
}
bool PgmDialogBehaviour::WriteVoices() {
    return logged(&PgmDialogBehaviour::writeVoices);
}
bool PgmDialogBehaviour::ReadVoices() {
    return logged(&PgmDialogBehaviour::readVoices);
}

bool PgmDialogBehaviour::logged(bool (PgmDialogBehaviour::*run)()) {
    // These are reset so a file name, result or user time from the previous operation cannot reach
    // this one's record.
    chooserTap_.chosen.reset();
    last_.reset();
    userTime_.ms = 0;
    const std::int64_t start = p_.clock.nowMs();
    const bool ok = (this->*run)();
    // An operation stopped at its questions or file checks never reached the unit.
    if (!hook_ || !last_ || !last_->started) {
        return ok;
    }
    OperationRecord r = last_->record;
    r.portEntry = PortMap::name(portIndex());
    // User time is taken out: started at 1000 ms, ended at 9000 ms, with 3000 ms spent at a
    // question, the record gets 5000 ms.
    r.durationMs = p_.clock.nowMs() - start - userTime_.ms;
    // For voice operations the file is the one chosen, and the hash is taken afresh from the file
    // on disk; for a read that only exists when the read succeeded.
    if (r.operation == op::WriteVoices || r.operation == op::ReadVoices) {
        r.file = chooserTap_.chosen.value_or("");
        r.sha256.clear();
        // The voice file as it is on disk: the one sent, or the one just stored.
        if (!r.file.empty() && (r.operation == op::WriteVoices || ok)) {
            if (auto bytes = p_.files.read(r.file, kMaxVoicePackets * kPacketSize)) {
                r.sha256 = Sha256Hex(*bytes);
            }
        }
    } else if (r.operation != op::Record && r.operation != op::Clear) {
        r.file = ws_.fileName;
    }
    hook_(r);
    return ok;
}

void PgmDialogBehaviour::Close() {
    ops_.Close();
}

}  // namespace vyl::comms
