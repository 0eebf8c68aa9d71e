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
    r.promptOverwrite = mode == FileRequest::Mode::Save;
    return r;
}

std::size_t VoiceMessageCount(std::span<const std::uint8_t> voiceFile) {
    std::size_t messages = 0;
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

PgmDialogBehaviour::PgmDialogBehaviour(Workspace& ws, Platform platform, PortMap ports)
    : ws_(ws),
      userTime_(platform.clock),
      promptTap_(platform.prompter, userTime_),
      chooserTap_(platform.chooser, userTime_),
      p_{promptTap_, chooserTap_, platform.files, platform.clock, platform.port, platform.progress},
      ports_(std::move(ports)),
      progress_(platform.progress, programStatus_, cancel_, cancelText_),
      link_(platform.port, platform.clock, progress_, promptTap_, cancel_) {}

void PgmDialogBehaviour::SelectPort(std::size_t index) {
    ws_.settings.setPortIndex(index);
    DataFiles(ws_, p_.prompter, p_.chooser, p_.files).WriteSettings();
    if (link_.portOpen()) {
        link_.ClosePort();
    }
}

void PgmDialogBehaviour::setProgramStatus(std::string_view t) {
    progress_.setProgramStatus(str(t));
}

void PgmDialogBehaviour::beginOperation(std::string_view cancelText) {
    cancel_.store(false);
    packetsToSend_ = 0;
    setProgramStatus("");
    onCancel(cancelText);
    link_.beginTransfer(0);
    link_.Purge();
}

bool PgmDialogBehaviour::command(std::uint8_t code, std::uint8_t highReply, std::uint8_t lowReply) {
    if (link_.Command(code, highReply, lowReply)) {
        return true;
    }
    if (!link_.cancelled()) {
        progress_.setStatus(str(text::CommsFailure));
        setProgramStatus(text::CommsFailure);
    }
    return false;
}

void PgmDialogBehaviour::countdown(std::int64_t seconds) {
    progress_.setStatus(num(static_cast<std::size_t>(seconds)) + str(text::SecondsRemaining));
    for (std::int64_t left = seconds - 1; left >= 1 && !link_.cancelled(); --left) {
        link_.Wait(1000);
        progress_.setStatus(num(static_cast<std::size_t>(left)) + str(text::SecondsRemaining));
    }
    link_.Wait(1000);
}

bool PgmDialogBehaviour::sendAcknowledged(std::span<const std::uint8_t> frame) {
    for (int retry = 0;;) {
        if (link_.cancelled()) {
            return false;
        }
        link_.SendFrame(frame);
        if (!link_.cancelled() && link_.ReceiveFrame(code::Ack)) {
            return true;
        }
        if (link_.cancelled()) {
            return false;
        }
        ++retry;
        if (retry >= 3) {
            setProgramStatus(text::WriteFailed);
            progress_.setStatus(str(text::WriteFailed));
            link_.Wait(2000);
            return false;
        }
        progress_.setStatus(str(text::NotAcknowledged) +
                            str(retry == 1 ? text::SendingSecond : text::SendingThird));
        link_.Wait(2000);
        progress_.setStatus("");
    }
}

bool PgmDialogBehaviour::linkUp(LinkRules rules, const std::function<void()>& failEnd) {
    switch (link_.EstablishLink(device(), rules)) {
        case LinkResult::PortFailed:
            // A cancel while connecting has already put its own words there.
            if (!cancel_.load()) {
                setProgramStatus(link_.openError());
            }
            return false;
        case LinkResult::NoLink:
            failEnd();
            return false;
        case LinkResult::Up:
            return true;
    }
    return false;
}

PgmDialogBehaviour::PacketReply PgmDialogBehaviour::requestPacket(std::size_t n) {
    progress_.setStatus(str(text::WaitingForPacket) + num(n + 1));
    link_.packetRequested(n);
    link_.SendCommand(code::PacketRequest, static_cast<std::uint16_t>(n));
    for (int unexpected = 0; !link_.cancelled();) {
        if (link_.ReceiveFrame(code::DataPacket)) {
            return PacketReply::Packet;
        }
        const auto reply = link_.replyCode();
        if (reply == code::Ack) {
            return PacketReply::End;
        }
        if (!reply || ++unexpected > Link::kMaxUnexpectedReplies) {
            break;
        }
    }
    return PacketReply::None;
}

bool PgmDialogBehaviour::writeDatabase() {
    beginOperation(text::Cancelled);
    progress_.openDialog(ProgressDialog::Data);
    if (!linkUp(LinkRules::Write, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (!command(code::WriteDatabase, code::Ack, code::WriteDatabase)) {
        link_.EndOperation();
        return false;
    }
    const bool low = link_.speed() == Speed::Low;
    link_.Wait(low ? 2000 : 50);
    packetsToSend_ = low ? 1 : kDatabasePackets;
    std::vector<std::uint8_t> buffer(kDatabasePackets * kPacketSize, 0);
    BuildWireImage(ws_.image, buffer);
    // The repairs stay in the image, so they are a step like any other change.
    ws_.Commit(text::WriteStep);
    link_.beginTransfer(low ? kLowDatabaseDataSize : buffer.size());

    if (low) {
        progress_.setActivity(str(text::TransmittingData));
        progress_.setStatus("");
        const Bytes frame =
            LowDatabaseFrame(kFromSystem, std::span(buffer).first(ConfigImage::kSize));
        if (!link_.cancelled()) {
            onCancel(text::CancelledPartDatabase);
        }
        if (!sendAcknowledged(frame)) {
            link_.EndOperation();
            return false;
        }
        link_.Wait(50);
        onCancel("");
        progress_.setStatus(str(text::DatabaseTransferred));
        setProgramStatus(text::DatabaseTransferred);
        progress_.setActivity(str(text::Success));
        link_.Wait(1000);
    } else {
        for (std::size_t n = 0; n < kDatabasePackets; ++n) {
            progress_.setActivity(str(text::TransmittingPacket) + num(n + 1) + str(text::Of) +
                                  num(kDatabasePackets));
            progress_.setStatus("");
            const Bytes frame =
                HighFrame(kFromSystem, code::DataPacket, static_cast<std::uint16_t>(n),
                          std::span(buffer).subspan(n * kPacketSize, kPacketSize));
            if (!link_.cancelled()) {
                onCancel(text::CancelledPartDatabase);
            }
            if (!sendAcknowledged(frame)) {
                link_.EndOperation();
                return false;
            }
            link_.Wait(50);
        }
        link_.Wait(50);
        onCancel("");
        progress_.setStatus(str(text::DatabaseTransferred));
        setProgramStatus(text::DatabaseTransferred);
        progress_.setActivity(str(text::Success));
    }
    link_.EndOperation();
    return true;
}

bool PgmDialogBehaviour::failRead(std::size_t packet) {
    if (link_.cancelled()) {
        return false;
    }
    progress_.setActivity(str(text::DataTransferFromVyl));
    progress_.setStatus(str(text::TransferFailedAt) + num(packet + 1));
    setProgramStatus(text::ReadFailed);
    link_.Wait(1000);
    return false;
}

bool PgmDialogBehaviour::readDatabase() {
    if (!readDatabase(ws_.image)) {
        return false;
    }
    // What Save writes now is the unit's database, not a previous version put back.
    ws_.restoring.reset();
    ws_.Commit(text::ReadStep);
    return true;
}

bool PgmDialogBehaviour::readDatabase(ConfigImage& into) {
    beginOperation(text::CancelledNothingChanged);
    progress_.openDialog(ProgressDialog::Data);
    // The failure end: no end-of-operation signal.
    auto fail = [this] {
        link_.Wait(1000);
        progress_.closeDialog();
        link_.Purge();
        return false;
    };
    if (!linkUp(LinkRules::Read, [&] { fail(); })) {
        return false;
    }
    if (!command(code::ReadDatabase, code::Ack, code::ReadDatabase)) {
        return fail();
    }
    link_.Wait(50);
    progress_.setStatus("");
    // Filled apart from the image; the image changes only once everything has arrived.
    std::vector<std::uint8_t> buffer(kDatabasePackets * kPacketSize, 0);
    link_.beginTransfer(link_.speed() == Speed::Low ? kLowDatabaseDataSize : buffer.size());

    if (link_.speed() == Speed::Low) {
        static constexpr std::string_view tries[] = {text::FirstTry, text::SecondTry,
                                                     text::ThirdTry};
        bool received = false;
        for (int retry = 0; !received;) {
            progress_.setActivity(str(text::ReceivingData) +
                                  str(tries[static_cast<std::size_t>(retry)]));
            link_.SendCommand(code::Ack);
            if (!link_.cancelled() && link_.ReceiveFrame(code::DatabaseFrame)) {
                received = true;
                break;
            }
            if (link_.cancelled()) {
                return fail();
            }
            ++retry;
            const ReceiveError err = link_.error();
            if (retry >= 3) {
                progress_.setStatus(str(text::ReadFailed));
                std::string detail;
                if (err.kind == ReceiveError::Kind::Short) {
                    detail =
                        str(text::ReadFailedShortBy) + num(err.shortfall) + str(text::Characters);
                } else if (err.kind == ReceiveError::Kind::Checksum) {
                    detail = str(text::ReadFailedChecksum);
                }
                setProgramStatus(str(text::ReadFailed) + detail);
                link_.Wait(2000);
                return fail();
            }
            if (err.kind == ReceiveError::Kind::Short) {
                progress_.setStatus(str(text::ShortBy) + num(err.shortfall) +
                                    str(text::Characters));
            } else if (err.kind == ReceiveError::Kind::Checksum) {
                progress_.setStatus(str(text::ChecksumError));
            }
            link_.Wait(2000);
        }
        const Bytes& frame = link_.received();
        std::copy_n(frame.begin() + 2, ConfigImage::kSize, buffer.begin());
        link_.Wait(100);
    } else {
        std::size_t n = 0;
        int retry = 0;
        while (n < kDatabasePackets) {
            const PacketReply reply = requestPacket(n);
            const bool got = reply == PacketReply::Packet;
            const bool ended = reply == PacketReply::End;
            if (ended) {
                // The unit says it has no more, but the image is not complete: replacing the
                // image with part of one would lose the rest.
                return failRead(n), fail();
            }
            if (got) {
                const Bytes& f = link_.received();
                std::copy_n(f.begin() + 5, kPacketSize,
                            buffer.begin() + static_cast<std::ptrdiff_t>(n * kPacketSize));
                ++n;
                link_.Wait(50);
                progress_.setStatus(str(text::ReceivedPacket) + num(n));
                retry = 0;
                continue;
            }
            ++retry;
            if (retry >= 3 || link_.cancelled()) {
                return failRead(n), fail();
            }
            link_.Wait(200);
        }
        link_.Wait(50);
    }
    // Once the whole database is here, only the user's cancel stops it being taken.
    if (cancel_.load()) {
        return fail();
    }
    std::copy_n(buffer.begin(), ConfigImage::kSize, into.fileBytes().begin());
    onCancel("");
    progress_.setActivity(str(text::DatabaseRead));
    setProgramStatus(text::DatabaseRead);
    progress_.setStatus(str(text::Success));
    link_.Wait(1000);
    link_.SendCommand(code::LinkRequest);
    link_.Wait(1000);
    progress_.closeDialog();
    link_.Purge();
    return true;
}

bool PgmDialogBehaviour::recordVoices() {
    beginOperation(text::Cancelled);
    progress_.openDialog(ProgressDialog::Utility);
    if (!linkUp(LinkRules::Read, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (!command(code::RecordVoices, code::Ack, code::RecordVoices)) {
        link_.EndOperation();
        return false;
    }
    progress_.setActivity(str(text::InRecordMode));
    progress_.setStatus(str(text::Recording));
    link_.Wait(50);
    bool showing = true;
    int failures = 0;
    bool ended = false;
    while (!link_.cancelled()) {
        if (!link_.SendCommand(code::LinkRequest)) {
            // The unit stops answering when recording ends, but a poll that cannot even be
            // sent says nothing about the unit: the port has failed or gone.
            onCancel("");
            progress_.setStatus(str(text::CommsFailure));
            setProgramStatus(text::CommsFailure);
            break;
        }
        if (link_.ReceiveFrame(code::Recording)) {
            // An answer shows the unit is still recording: only misses in a row end the
            // session, so a noisy line does not end a long recording.
            failures = 0;
            showing = !showing;
            progress_.setStatus(showing ? str(text::Recording) : std::string());
            link_.Wait(2000);
            continue;
        }
        if (++failures >= 3) {
            onCancel("");
            progress_.setStatus(str(text::RecordingEnded));
            setProgramStatus(text::RecordingEnded);
            ended = true;
            break;
        }
    }
    link_.EndOperation();
    return ended && !link_.cancelled();
}

bool PgmDialogBehaviour::clearVoices() {
    beginOperation(text::Cancelled);
    if (p_.prompter.show(ClearVoicesQuestion()) != Answer::Yes) {
        setProgramStatus(text::ClearNotStarted);
        return false;
    }
    progress_.openDialog(ProgressDialog::Utility);
    if (!linkUp(LinkRules::Read, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (!command(code::ClearVoices, code::Ack, code::ClearVoices)) {
        link_.EndOperation();
        return false;
    }
    onCancel(text::CancelledAfterClear);
    link_.Wait(50);
    progress_.setActivity(str(text::Clearing));
    countdown(12);
    if (link_.cancelled()) {
        link_.EndOperation();
        return false;
    }
    progress_.setActivity(str(text::Done));
    link_.Wait(500);
    onCancel("");
    setProgramStatus(text::VoicesCleared);
    link_.EndOperation();
    return true;
}

bool PgmDialogBehaviour::writeVoices() {
    beginOperation(text::Cancelled);
    auto name = p_.chooser.choose(VoiceFileRequest(FileRequest::Mode::Open));
    if (!name) {
        setProgramStatus(text::CancelledNothingChanged);
        return false;
    }
    const std::size_t maxBytes = kMaxVoicePackets * kPacketSize;
    auto data = p_.files.read(*name, maxBytes + 1);
    if (!data) {
        p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceFile)));
        return false;
    }
    if (data->empty() || data->size() % kPacketSize != 0 || data->size() > maxBytes) {
        p_.prompter.show(fileErrorBox(str(text::VoiceFileNotValid)));
        return false;
    }
    const std::size_t packets = data->size() / kPacketSize;
    const std::string shown = std::filesystem::path(*name).filename().string();
    if (p_.prompter.show(ReplaceVoicesQuestion(shown, VoiceMessageCount(*data))) != Answer::Yes) {
        setProgramStatus(text::WriteVoicesNotStarted);
        return false;
    }

    progress_.openDialog(ProgressDialog::Data);
    if (!linkUp(LinkRules::Write, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (link_.speed() == Speed::Low) {
        progress_.setStatus(str(text::VoicesNeedHighSpeed));
        setProgramStatus(text::VoicesNeedHighSpeed);
        link_.EndOperation();
        return false;
    }
    if (!command(code::WriteVoices, code::Ack, code::Ack)) {
        link_.EndOperation();
        return false;
    }
    link_.Wait(50);
    link_.beginTransfer(data->size());
    packetsToSend_ = packets;
    for (std::size_t n = 0; n < packets; ++n) {
        progress_.setActivity(str(text::TransmittingPacket) + num(n + 1) + str(text::Of) +
                              num(packets));
        progress_.setStatus("");
        const Bytes frame = HighFrame(kFromSystem, code::DataPacket, static_cast<std::uint16_t>(n),
                                      std::span(*data).subspan(n * kPacketSize, kPacketSize));
        if (!link_.cancelled()) {
            onCancel(text::CancelledPartVoices);
        }
        if (!sendAcknowledged(frame)) {
            link_.EndOperation();
            return false;
        }
        if (n == 0) {
            progress_.setActivity(str(text::InitialisingVoiceMemory));
            countdown(12);
        }
        link_.Wait(50);
        // A connection lost after the last acknowledgement took nothing from the transfer.
        if (link_.cancelRequested() || (n + 1 < packets && link_.cancelled())) {
            link_.EndOperation();
            return false;
        }
    }
    link_.Wait(50);
    onCancel("");
    progress_.setStatus(str(text::VoicesTransferred));
    progress_.setActivity(str(text::Success));
    setProgramStatus(text::VoicesTransferred);
    link_.EndOperation();
    return true;
}

bool PgmDialogBehaviour::readVoices() {
    beginOperation(text::CancelledNothingChanged);
    // A name of its own, held open until the end: nothing can be slipped in its place, a
    // voice file named like it is no clash, and whatever ends the read removes it.
    const auto tmp = p_.files.createWorkFile(text::VoiceTempPrefix, text::VoiceTempExtension);
    if (!tmp) {
        p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceTmp)));
        return false;
    }
    progress_.openDialog(ProgressDialog::Voice);
    auto closeOnly = [this] {
        progress_.closeDialog();
        link_.Purge();
        return false;
    };
    if (!linkUp(LinkRules::Read, [&] { closeOnly(); })) {
        return false;
    }
    if (!command(code::ReadVoices, code::Ack, code::ReadDatabase)) {
        return closeOnly();
    }
    link_.Wait(50);
    progress_.setStatus("");

    std::vector<std::uint8_t> buffer(kBufferPackets * kPacketSize, 0);
    std::size_t stored = 0;  // bytes in the temporary file
    std::size_t n = 0;
    std::size_t slot = 0;
    auto flush = [&] {
        const std::size_t bytes = slot * kPacketSize;
        slot = 0;
        if (!tmp->append(std::span(buffer).first(bytes))) {
            return false;
        }
        stored += bytes;
        return true;
    };
    // The low speed link has no voice frames: nothing can be read there.
    if (link_.speed() == Speed::High) {
        int retry = 0;
        bool done = false;
        while (!done && n < kMaxVoicePackets) {
            const PacketReply reply = requestPacket(n);
            const bool got = reply == PacketReply::Packet;
            done = reply == PacketReply::End;
            if (done) {
                break;
            }
            if (got) {
                const Bytes& f = link_.received();
                std::copy_n(f.begin() + 5, kPacketSize,
                            buffer.begin() + static_cast<std::ptrdiff_t>(slot * kPacketSize));
                ++n;
                ++slot;
                if (n == 1) {
                    std::uint32_t sum = 0;
                    for (std::size_t i = 0; i < kVoiceCountEntries; ++i) {
                        sum += static_cast<std::uint32_t>((f[5 + 2 * i] << 8) | f[6 + 2 * i]);
                    }
                    progress_.setTotal(str(text::TotalExpected) + std::to_string(sum + 1));
                    // The unit's own count, within what a read asks for at most.
                    link_.setTransferTotal(std::min<std::size_t>(sum + 1, kMaxVoicePackets) *
                                           kPacketSize);
                }
                link_.Wait(50);
                if (slot == kBufferPackets && !flush()) {
                    p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceTmp)));
                    return closeOnly();
                }
                progress_.setStatus(str(text::ReceivedPacket) + num(n));
                retry = 0;
                continue;
            }
            ++retry;
            if (retry >= 3 || link_.cancelled()) {
                failRead(n);
                return closeOnly();
            }
            link_.Wait(200);
        }
        if (!flush()) {
            p_.prompter.show(fileErrorBox(str(text::CannotOpenVoiceTmp)));
            return closeOnly();
        }
    }
    // Voices that have arrived are kept even when the connection goes afterwards.
    if (cancel_.load()) {
        return closeOnly();
    }
    if (stored < kPacketSize) {
        progress_.setActivity(str(text::VoiceTransferFailure));
        progress_.setStatus(str(text::NotEnoughVoiceData));
        setProgramStatus(text::NotEnoughVoiceData);
        link_.Wait(2000);
        link_.SendCommand(code::LinkRequest);
        link_.Wait(1000);
        progress_.closeDialog();
        link_.Purge();
        return false;
    }
    // Until the file chooser is up, a Cancel drops the voices read: the status line says so.
    onCancel(text::VoicesNotStored);
    progress_.setActivity(str(text::VoiceDataRead));
    progress_.setStatus(str(text::Success));
    setProgramStatus(text::VoiceDataRead);
    link_.Wait(1000);
    progress_.setActivity(str(text::SelectStorageFile));
    progress_.setStatus("");
    link_.Wait(1000);
    bool saved = false;
    if (!cancel_.load()) {
        onCancel("");
        if (auto target = p_.chooser.choose(VoiceFileRequest(FileRequest::Mode::Save))) {
            auto bytes = tmp->read(stored);
            saved = bytes && bytes->size() == stored && p_.files.write(*target, *bytes);
            if (!saved) {
                // The temporary file stays, so the voices read are not lost with the failed
                // copy.
                tmp->keep();
                p_.prompter.show(fileErrorBox(str(text::CannotStoreVoiceFile)));
                setProgramStatus(str(text::VoicesKeptIn) + tmp->name() + ".");
            }
        } else {
            setProgramStatus(text::VoicesNotStored);
        }
    }
    progress_.closeDialog();
    link_.Purge();
    return saved;
}

bool PgmDialogBehaviour::WriteDatabase() {
    return logged(op::Write, &PgmDialogBehaviour::writeDatabase);
}
bool PgmDialogBehaviour::ReadDatabase() {
    return logged(op::Read, &PgmDialogBehaviour::readDatabase);
}
bool PgmDialogBehaviour::RecordVoices() {
    return logged(op::Record, &PgmDialogBehaviour::recordVoices);
}
bool PgmDialogBehaviour::ClearVoices() {
    return logged(op::Clear, &PgmDialogBehaviour::clearVoices);
}
bool PgmDialogBehaviour::WriteVoices() {
    return logged(op::WriteVoices, &PgmDialogBehaviour::writeVoices);
}
bool PgmDialogBehaviour::ReadVoices() {
    return logged(op::ReadVoices, &PgmDialogBehaviour::readVoices);
}

bool PgmDialogBehaviour::logged(std::string_view operation, bool (PgmDialogBehaviour::*run)()) {
    chooserTap_.chosen.reset();
    progress_.opened_ = false;
    progress_.lastStatus_.clear();
    link_.resetPacketCount();
    userTime_.ms = 0;
    const std::int64_t start = p_.clock.nowMs();
    const bool ok = (this->*run)();
    // An operation ended by a lost connection says so, and what it may have left behind.
    if (!ok && !cancel_.load() && link_.connectionLost() && !cancelText_.empty()) {
        setProgramStatus(lostConnectionText());
    }
    // An operation stopped at its file checks never reached the unit.
    if (!hook_ || !progress_.opened_) {
        return ok;
    }
    OperationRecord r;
    r.operation = std::string(operation);
    r.portEntry = PortMap::name(portIndex());
    r.device = device();
    r.packets = link_.packetsMoved();
    r.durationMs = p_.clock.nowMs() - start - userTime_.ms;
    r.result = ok ? OperationResult::Success
                  : (cancel_.load() ? OperationResult::Cancel : OperationResult::Failure);
    r.outcome = !programStatus_.empty()          ? programStatus_
                : !progress_.lastStatus_.empty() ? progress_.lastStatus_
                : ok                             ? str(text::Success)
                : cancel_.load()                 ? str(text::Cancelled)
                                                 : "Failed";
    const bool voices = operation == op::WriteVoices || operation == op::ReadVoices;
    if (voices) {
        r.file = chooserTap_.chosen.value_or("");
        // The voice file as it is on disk: the one sent, or the one just stored.
        if (!r.file.empty() && (operation == op::WriteVoices || ok)) {
            if (auto bytes = p_.files.read(r.file, kMaxVoicePackets * kPacketSize)) {
                r.sha256 = Sha256Hex(*bytes);
            }
        }
    } else if (operation == op::Verify) {
        r.file = ws_.fileName;
        if (verifyOutcome_ != VerifyOutcome::ReadFailed) {
            r.sha256 = Sha256Hex(verifyImage_.fileBytes());
        }
    } else if (operation == op::Write || operation == op::Read) {
        r.file = ws_.fileName;
        if (operation == op::Write) {
            // What went (or was to go) on the wire: the image with its write-time repairs.
            ConfigImage sent = ws_.image;
            std::vector<std::uint8_t> wire(ConfigImage::kSize);
            BuildWireImage(sent, wire);
            r.sha256 = Sha256Hex(wire);
        } else if (ok) {
            r.sha256 = Sha256Hex(ws_.image.fileBytes());
        }
    }
    hook_(r);
    return ok;
}

std::string PgmDialogBehaviour::lostConnectionText() const {
    const auto address = ParseNetworkAddress(device());
    std::string t =
        str(text::ConnectionTo) + (address ? address->hostPort() : device()) + str(text::WasLost);
    const bool partWritten =
        cancelText_ == text::CancelledPartDatabase || cancelText_ == text::CancelledPartVoices;
    if (partWritten && packetsToSend_ > 1) {
        const std::size_t acknowledged = link_.packetsMoved();
        t += acknowledged == 0 ? str(text::DuringPacket) + "1"
                               : str(text::AfterPacket) + num(acknowledged);
        t += str(text::Of) + num(packetsToSend_);
    }
    // What a cancel at this point would have left behind, said after the loss.
    const std::string_view cancelled = "Cancelled";
    std::string_view after = cancelText_;
    if (after.starts_with(cancelled)) {
        after.remove_prefix(cancelled.size());
    }
    return t + std::string(after);
}

void PgmDialogBehaviour::Close() {
    if (link_.portOpen()) {
        cancel_.store(false);
        link_.SendCommand(code::LinkRequest);
        link_.Wait(300);
        link_.SendCommand(code::EndOfWork);
        link_.Wait(300);
    }
    link_.ClosePort();
}

}  // namespace vyl::comms
