#include "comms/UnitOperations.h"

#include <algorithm>

#include "comms/NetworkAddress.h"
#include "comms/Texts.h"

namespace vyl::comms {

namespace {

// The waits the unit's side expects between the steps of an operation.
// After the unit took an operation's command, before the first data frame: the unit sets up
// its transfer. The low-speed write waits longer, as the unit readies its whole-image frame.
constexpr std::int64_t kAfterCommandMs = 50;
constexpr std::int64_t kAfterLowWriteCommandMs = 2000;
// After each data frame acknowledged or received, before the next request.
constexpr std::int64_t kBetweenPacketsMs = 50;
// After the low-speed database frame arrived whole.
constexpr std::int64_t kAfterLowFrameMs = 100;
// A frame the unit did not acknowledge is sent again after this rest, at most
// kFrameSends times in all.
constexpr std::int64_t kResendPauseMs = 2000;
constexpr int kFrameSends = 3;
// A data packet the unit did not send is asked for again after this pause, at most
// kPacketRequests times in all.
constexpr std::int64_t kPacketRetryPauseMs = 200;
constexpr int kPacketRequests = 3;
// The low-speed database frame is asked for at most this many times, with the texts of
// each try, and after a failed try the line rests for kLowFrameRetryPauseMs.
constexpr std::string_view kLowFrameTries[] = {text::FirstTry, text::SecondTry, text::ThirdTry};
constexpr std::int64_t kLowFrameRetryPauseMs = 2000;
// How long a failure's words stay in the progress dialog before it closes.
constexpr std::int64_t kFailureShownMs = 1000;
constexpr std::int64_t kReadFailureShownMs = 2000;
// How long a success's words stay before the end-of-operation signal.
constexpr std::int64_t kSuccessShownMs = 1000;
// Recording: the unit is polled this often, and the session ends after this many polls in a
// row without an answer (one missed answer on a noisy line does not end it).
constexpr std::int64_t kRecordPollMs = 2000;
constexpr int kRecordMissesToEnd = 3;
// The unit erases its voice memory in this many seconds (a clear, or the first voice packet
// of a write), shown as a countdown; then Done stays for kClearDoneShownMs.
constexpr std::int64_t kVoiceEraseSeconds = 12;
constexpr std::int64_t kClearDoneShownMs = 500;
constexpr std::int64_t kCountdownStepMs = 1000;
// After the voice data arrived: "Voice data read" and then "Select storage file" stay this
// long each before the storage file is chosen.
constexpr std::int64_t kVoiceReadStepShownMs = 1000;
// The end-of-work sequence: link request, pause, end of work, pause.
constexpr std::int64_t kCloseStepMs = 300;
// A high-speed data packet's bytes before its data: start, sender, code and packet number.
constexpr std::size_t kPacketHeaderBytes = 5;
// The low-speed database frame's bytes before the image: start and sender.
constexpr std::size_t kLowFrameHeaderBytes = 2;

std::string str(std::string_view s) {
    return std::string(s);
}

std::string num(std::size_t n) {
    return std::to_string(n);
}

// The data bytes of a received high-speed packet.
std::span<const std::uint8_t> packetData(const Bytes& frame) {
    return std::span(frame).subspan(kPacketHeaderBytes, kPacketSize);
}

}  // namespace

void BuildWireImage(ConfigImage& image, std::span<std::uint8_t> buffer) {
    ApplyWriteChanges(image);
    const auto& bytes = image.fileBytes();
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());
}

void UnitOperations::StatusTap::openDialog(ProgressDialog kind) {
    opened = true;
    to_.openDialog(kind);
}

void UnitOperations::StatusTap::closeDialog() {
    if (ops_.cancel_.load() && !ops_.cancelText_.empty()) {
        setProgramStatus(ops_.cancelText_);
        ops_.cancelText_.clear();
    }
    to_.closeDialog();
}

void UnitOperations::StatusTap::setStatus(const std::string& t) {
    if (!t.ends_with("% complete.")) {
        lastStatus = t;
    }
    to_.setStatus(t);
}

void UnitOperations::StatusTap::setProgramStatus(const std::string& t) {
    ops_.status_ = t;
    to_.setProgramStatus(t);
}

UnitOperations::UnitOperations(Line line, std::string device)
    : clock_(line.clock),
      device_(std::move(device)),
      tap_(line.progress, *this),
      link_(line.port, line.clock, tap_, cancel_) {}

void UnitOperations::SetStatusLine(std::string_view text) {
    tap_.setProgramStatus(str(text));
}

template <class R, class F>
R UnitOperations::run(std::string_view operation, F&& body) {
    R r;
    tap_.opened = false;
    tap_.lastStatus.clear();
    openError_.clear();
    link_.resetPacketCount();
    const std::int64_t start = clock_.nowMs();
    const bool ok = body(r);
    finish(operation, start, ok, r);
    return r;
}

void UnitOperations::finish(std::string_view operation, std::int64_t startMs, bool ok,
                            UnitResult& r) {
    const bool cancelled = cancel_.load();
    // An operation ended by a lost connection says so, and what it may have left behind.
    if (!ok && !cancelled && link_.connectionLost() && !cancelText_.empty()) {
        SetStatusLine(lostConnectionText());
    }
    r.end = ok ? UnitEnd::Done : cancelled ? UnitEnd::Cancelled : UnitEnd::Failed;
    r.text = status_;
    r.lastStatus = tap_.lastStatus;
    r.started = tap_.opened;
    r.openError = openError_;
    r.openFailure = openError_.empty() ? std::string() : link_.openFailure();
    r.packets = link_.packetsMoved();
    r.bytes = link_.bytesMoved();
    OperationRecord& rec = r.record;
    rec.operation = str(operation);
    rec.device = device_;
    rec.packets = r.packets;
    rec.durationMs = clock_.nowMs() - startMs;
    rec.result = ok          ? OperationResult::Success
                 : cancelled ? OperationResult::Cancel
                             : OperationResult::Failure;
    rec.outcome = !status_.empty()        ? status_
                  : !r.lastStatus.empty() ? r.lastStatus
                  : ok                    ? str(text::Success)
                  : cancelled             ? str(text::Cancelled)
                                          : "Failed";
}

void UnitOperations::beginOperation(std::string_view cancelText) {
    packetsToSend_ = 0;
    SetStatusLine("");
    onCancel(cancelText);
    link_.beginTransfer(0);
    link_.Purge();
}

bool UnitOperations::command(std::uint8_t code, std::uint8_t highReply, std::uint8_t lowReply) {
    if (link_.Command(code, highReply, lowReply)) {
        return true;
    }
    if (!link_.cancelled()) {
        tap_.setStatus(str(text::CommsFailure));
        SetStatusLine(text::CommsFailure);
    }
    return false;
}

bool UnitOperations::linkUp(LinkRules rules, const std::function<void()>& failEnd) {
    switch (link_.EstablishLink(device_, rules)) {
        case LinkResult::PortFailed:
            // A cancel while connecting has already put its own words there.
            if (!cancel_.load()) {
                openError_ = link_.openError();
                SetStatusLine(openError_);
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

void UnitOperations::countdown(std::int64_t seconds) {
    tap_.setStatus(num(static_cast<std::size_t>(seconds)) + str(text::SecondsRemaining));
    for (std::int64_t left = seconds - 1; left >= 1 && !link_.cancelled(); --left) {
        link_.Wait(kCountdownStepMs);
        tap_.setStatus(num(static_cast<std::size_t>(left)) + str(text::SecondsRemaining));
    }
    link_.Wait(kCountdownStepMs);
}

// Sends one frame until it is acknowledged; after the last unacknowledged send the write has
// failed, with its words shown for the same rest.
bool UnitOperations::sendAcknowledged(std::span<const std::uint8_t> frame) {
    static constexpr std::string_view kNextSend[] = {text::SendingSecond, text::SendingThird};
    static_assert(std::size(kNextSend) == kFrameSends - 1);
    for (int send = 0; send < kFrameSends; ++send) {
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
        if (send + 1 == kFrameSends) {
            break;
        }
        tap_.setStatus(str(text::NotAcknowledged) + str(kNextSend[static_cast<std::size_t>(send)]));
        link_.Wait(kResendPauseMs);
        tap_.setStatus("");
    }
    SetStatusLine(text::WriteFailed);
    tap_.setStatus(str(text::WriteFailed));
    link_.Wait(kResendPauseMs);
    return false;
}

// One request for packet n: the packet, the unit's end of data, or nothing usable (no reply,
// too many unexpected ones, or cancelled).
UnitOperations::PacketReply UnitOperations::requestPacket(std::size_t n) {
    tap_.setStatus(str(text::WaitingForPacket) + num(n + 1));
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

// Packet n, asked for again after a miss, at most kPacketRequests times.
UnitOperations::PacketReply UnitOperations::fetchPacket(std::size_t n) {
    for (int request = 0; request < kPacketRequests; ++request) {
        if (request > 0) {
            link_.Wait(kPacketRetryPauseMs);
        }
        const PacketReply reply = requestPacket(n);
        if (reply != PacketReply::None || link_.cancelled()) {
            return reply;
        }
    }
    return PacketReply::None;
}

bool UnitOperations::failRead(std::size_t packet) {
    if (link_.cancelled()) {
        return false;
    }
    tap_.setActivity(str(text::DataTransferFromVyl));
    tap_.setStatus(str(text::TransferFailedAt) + num(packet + 1));
    SetStatusLine(text::ReadFailed);
    link_.Wait(kFailureShownMs);
    return false;
}

// ---- The database -------------------------------------------------------------------------

DatabaseWrite UnitOperations::WriteDatabase(const ConfigImage& image) {
    return run<DatabaseWrite>(op::Write, [&](DatabaseWrite& r) {
        // What goes on the wire: the image with its write-time repairs, in whole packets.
        ConfigImage sent = image;
        std::vector<std::uint8_t> wire(kDatabasePackets * kPacketSize, 0);
        BuildWireImage(sent, wire);
        r.record.sha256 = Sha256Hex(std::span(wire).first(ConfigImage::kSize));
        return writeDatabase(wire, r);
    });
}

bool UnitOperations::writeDatabase(std::span<const std::uint8_t> wire, DatabaseWrite& r) {
    beginOperation(text::Cancelled);
    tap_.openDialog(ProgressDialog::Data);
    if (!linkUp(LinkRules::Write, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (!command(code::WriteDatabase, code::Ack, code::WriteDatabase)) {
        link_.EndOperation();
        return false;
    }
    r.dataStarted = true;
    const bool low = link_.speed() == Speed::Low;
    link_.Wait(low ? kAfterLowWriteCommandMs : kAfterCommandMs);
    packetsToSend_ = low ? 1 : kDatabasePackets;
    link_.beginTransfer(low ? kLowDatabaseDataSize : wire.size());
    if (!(low ? writeLowSpeed(wire) : writeHighSpeed(wire))) {
        link_.EndOperation();
        return false;
    }
    onCancel("");
    tap_.setStatus(str(text::DatabaseTransferred));
    SetStatusLine(text::DatabaseTransferred);
    tap_.setActivity(str(text::Success));
    if (low) {
        link_.Wait(kSuccessShownMs);
    }
    link_.EndOperation();
    return true;
}

bool UnitOperations::writeLowSpeed(std::span<const std::uint8_t> wire) {
    tap_.setActivity(str(text::TransmittingData));
    tap_.setStatus("");
    const Bytes frame = LowDatabaseFrame(kFromSystem, wire.first(ConfigImage::kSize));
    if (!link_.cancelled()) {
        onCancel(text::CancelledPartDatabase);
    }
    if (!sendAcknowledged(frame)) {
        return false;
    }
    link_.Wait(kBetweenPacketsMs);
    return true;
}

bool UnitOperations::writeHighSpeed(std::span<const std::uint8_t> wire) {
    for (std::size_t n = 0; n < kDatabasePackets; ++n) {
        tap_.setActivity(str(text::TransmittingPacket) + num(n + 1) + str(text::Of) +
                         num(kDatabasePackets));
        tap_.setStatus("");
        const Bytes frame = HighFrame(kFromSystem, code::DataPacket, static_cast<std::uint16_t>(n),
                                      wire.subspan(n * kPacketSize, kPacketSize));
        if (!link_.cancelled()) {
            onCancel(text::CancelledPartDatabase);
        }
        if (!sendAcknowledged(frame)) {
            return false;
        }
        link_.Wait(kBetweenPacketsMs);
    }
    link_.Wait(kBetweenPacketsMs);
    return true;
}

DatabaseRead UnitOperations::ReadDatabase() {
    return run<DatabaseRead>(op::Read, [&](DatabaseRead& r) {
        if (!readDatabase(r.image)) {
            return false;
        }
        r.record.sha256 = Sha256Hex(r.image.fileBytes());
        return true;
    });
}

DatabaseVerify UnitOperations::VerifyDatabase(const ConfigImage& image) {
    return run<DatabaseVerify>(op::Verify, [&](DatabaseVerify& r) {
        if (!readDatabase(r.unitImage)) {
            return false;
        }
        r.record.sha256 = Sha256Hex(r.unitImage.fileBytes());
        // Write changes the digital points of the image it sends; compare with that image.
        ConfigImage sent = image;
        std::vector<std::uint8_t> buffer(ConfigImage::kSize);
        BuildWireImage(sent, buffer);
        r.differences = compare::Compare(sent, r.unitImage);
        const std::size_t n = r.differences.size();
        if (n == 0) {
            SetStatusLine(kVerified);
            r.verdict = DatabaseVerify::Verdict::Equal;
        } else {
            SetStatusLine(str(kVerifyFailed) + num(n) + str(n == 1 ? kDifference : kDifferences));
            r.verdict = DatabaseVerify::Verdict::Differ;
        }
        return true;
    });
}

bool UnitOperations::readDatabase(ConfigImage& into) {
    beginOperation(text::CancelledNothingChanged);
    tap_.openDialog(ProgressDialog::Data);
    // The failure end: no end-of-operation signal.
    auto fail = [this] {
        link_.Wait(kFailureShownMs);
        tap_.closeDialog();
        link_.Purge();
        return false;
    };
    if (!linkUp(LinkRules::Read, [&] { fail(); })) {
        return false;
    }
    if (!command(code::ReadDatabase, code::Ack, code::ReadDatabase)) {
        return fail();
    }
    link_.Wait(kAfterCommandMs);
    tap_.setStatus("");
    // Filled apart from the image; the image changes only once everything has arrived.
    std::vector<std::uint8_t> buffer(kDatabasePackets * kPacketSize, 0);
    const bool low = link_.speed() == Speed::Low;
    link_.beginTransfer(low ? kLowDatabaseDataSize : buffer.size());
    if (!(low ? readLowSpeed(buffer) : readHighSpeed(buffer))) {
        return fail();
    }
    // Once the whole database is here, only the user's cancel stops it being taken.
    if (cancel_.load()) {
        return fail();
    }
    std::copy_n(buffer.begin(), ConfigImage::kSize, into.fileBytes().begin());
    onCancel("");
    tap_.setActivity(str(text::DatabaseRead));
    SetStatusLine(text::DatabaseRead);
    tap_.setStatus(str(text::Success));
    link_.Wait(kSuccessShownMs);
    link_.SendCommand(code::LinkRequest);
    link_.Wait(Link::kEndSignalRestMs);
    tap_.closeDialog();
    link_.Purge();
    return true;
}

// The low-speed database frame, acknowledged into coming, at most three tries.
bool UnitOperations::readLowSpeed(std::span<std::uint8_t> buffer) {
    const std::size_t tries = std::size(kLowFrameTries);
    for (std::size_t attempt = 0; attempt < tries; ++attempt) {
        tap_.setActivity(str(text::ReceivingData) + str(kLowFrameTries[attempt]));
        link_.SendCommand(code::Ack);
        if (!link_.cancelled() && link_.ReceiveFrame(code::DatabaseFrame)) {
            const Bytes& frame = link_.received();
            std::copy_n(frame.begin() + kLowFrameHeaderBytes, ConfigImage::kSize, buffer.begin());
            link_.Wait(kAfterLowFrameMs);
            return true;
        }
        if (link_.cancelled()) {
            return false;
        }
        const ReceiveError err = link_.error();
        if (attempt + 1 == tries) {
            tap_.setStatus(str(text::ReadFailed));
            std::string detail;
            if (err.kind == ReceiveError::Kind::Short) {
                detail = str(text::ReadFailedShortBy) + num(err.shortfall) + str(text::Characters);
            } else if (err.kind == ReceiveError::Kind::Checksum) {
                detail = str(text::ReadFailedChecksum);
            }
            SetStatusLine(str(text::ReadFailed) + detail);
            link_.Wait(kReadFailureShownMs);
            return false;
        }
        if (err.kind == ReceiveError::Kind::Short) {
            tap_.setStatus(str(text::ShortBy) + num(err.shortfall) + str(text::Characters));
        } else if (err.kind == ReceiveError::Kind::Checksum) {
            tap_.setStatus(str(text::ChecksumError));
        }
        link_.Wait(kLowFrameRetryPauseMs);
    }
    return false;
}

bool UnitOperations::readHighSpeed(std::span<std::uint8_t> buffer) {
    for (std::size_t n = 0; n < kDatabasePackets; ++n) {
        // The unit's end of data before the last packet is a failure too: replacing the image
        // with part of one would lose the rest.
        if (fetchPacket(n) != PacketReply::Packet) {
            return failRead(n);
        }
        std::ranges::copy(packetData(link_.received()),
                          buffer.begin() + static_cast<std::ptrdiff_t>(n * kPacketSize));
        link_.Wait(kBetweenPacketsMs);
        tap_.setStatus(str(text::ReceivedPacket) + num(n + 1));
    }
    link_.Wait(kBetweenPacketsMs);
    return true;
}

// ---- The voices ---------------------------------------------------------------------------

UnitResult UnitOperations::RecordVoices() {
    return run<UnitResult>(op::Record, [&](UnitResult&) { return recordVoices(); });
}

UnitResult UnitOperations::ClearVoices() {
    return run<UnitResult>(op::Clear, [&](UnitResult&) { return clearVoices(); });
}

UnitResult UnitOperations::WriteVoices(std::span<const std::uint8_t> voiceFile) {
    return run<UnitResult>(op::WriteVoices, [&](UnitResult& r) {
        r.record.sha256 = Sha256Hex(voiceFile);
        return writeVoices(voiceFile);
    });
}

VoiceRead UnitOperations::ReadVoices(VoiceSink& sink, const std::function<bool()>& store) {
    return run<VoiceRead>(op::ReadVoices, [&](VoiceRead& r) { return readVoices(sink, store, r); });
}

bool UnitOperations::recordVoices() {
    beginOperation(text::Cancelled);
    tap_.openDialog(ProgressDialog::Utility);
    if (!linkUp(LinkRules::Read, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (!command(code::RecordVoices, code::Ack, code::RecordVoices)) {
        link_.EndOperation();
        return false;
    }
    tap_.setActivity(str(text::InRecordMode));
    tap_.setStatus(str(text::Recording));
    link_.Wait(kAfterCommandMs);
    bool showing = true;
    int misses = 0;
    while (misses < kRecordMissesToEnd && !link_.cancelled()) {
        switch (pollRecording()) {
            case RecordPoll::Answered:
                // Still recording: only misses in a row end the session.
                misses = 0;
                showing = !showing;
                tap_.setStatus(showing ? str(text::Recording) : std::string());
                link_.Wait(kRecordPollMs);
                break;
            case RecordPoll::Missed:
                ++misses;
                break;
            case RecordPoll::NotSent:
                // The unit stops answering when recording ends, but a poll that cannot even
                // be sent says nothing about the unit: the port has failed or gone.
                onCancel("");
                tap_.setStatus(str(text::CommsFailure));
                SetStatusLine(text::CommsFailure);
                link_.EndOperation();
                return false;
        }
    }
    const bool ended = misses >= kRecordMissesToEnd;
    if (ended) {
        onCancel("");
        tap_.setStatus(str(text::RecordingEnded));
        SetStatusLine(text::RecordingEnded);
    }
    link_.EndOperation();
    return ended && !link_.cancelled();
}

UnitOperations::RecordPoll UnitOperations::pollRecording() {
    if (!link_.SendCommand(code::LinkRequest)) {
        return RecordPoll::NotSent;
    }
    return link_.ReceiveFrame(code::Recording) ? RecordPoll::Answered : RecordPoll::Missed;
}

bool UnitOperations::clearVoices() {
    beginOperation(text::Cancelled);
    tap_.openDialog(ProgressDialog::Utility);
    if (!linkUp(LinkRules::Read, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (!command(code::ClearVoices, code::Ack, code::ClearVoices)) {
        link_.EndOperation();
        return false;
    }
    onCancel(text::CancelledAfterClear);
    link_.Wait(kAfterCommandMs);
    tap_.setActivity(str(text::Clearing));
    countdown(kVoiceEraseSeconds);
    if (link_.cancelled()) {
        link_.EndOperation();
        return false;
    }
    tap_.setActivity(str(text::Done));
    link_.Wait(kClearDoneShownMs);
    onCancel("");
    SetStatusLine(text::VoicesCleared);
    link_.EndOperation();
    return true;
}

bool UnitOperations::writeVoices(std::span<const std::uint8_t> data) {
    beginOperation(text::Cancelled);
    const std::size_t packets = data.size() / kPacketSize;
    tap_.openDialog(ProgressDialog::Data);
    if (!linkUp(LinkRules::Write, [this] { link_.EndOperation(); })) {
        return false;
    }
    if (link_.speed() == Speed::Low) {
        tap_.setStatus(str(text::VoicesNeedHighSpeed));
        SetStatusLine(text::VoicesNeedHighSpeed);
        link_.EndOperation();
        return false;
    }
    if (!command(code::WriteVoices, code::Ack, code::Ack)) {
        link_.EndOperation();
        return false;
    }
    link_.Wait(kAfterCommandMs);
    link_.beginTransfer(packets * kPacketSize);
    packetsToSend_ = packets;
    for (std::size_t n = 0; n < packets; ++n) {
        tap_.setActivity(str(text::TransmittingPacket) + num(n + 1) + str(text::Of) + num(packets));
        tap_.setStatus("");
        const Bytes frame = HighFrame(kFromSystem, code::DataPacket, static_cast<std::uint16_t>(n),
                                      data.subspan(n * kPacketSize, kPacketSize));
        if (!link_.cancelled()) {
            onCancel(text::CancelledPartVoices);
        }
        if (!sendAcknowledged(frame)) {
            link_.EndOperation();
            return false;
        }
        if (n == 0) {
            tap_.setActivity(str(text::InitialisingVoiceMemory));
            countdown(kVoiceEraseSeconds);
        }
        link_.Wait(kBetweenPacketsMs);
        // A connection lost after the last acknowledgement took nothing from the transfer.
        if (link_.cancelRequested() || (n + 1 < packets && link_.cancelled())) {
            link_.EndOperation();
            return false;
        }
    }
    link_.Wait(kBetweenPacketsMs);
    onCancel("");
    tap_.setStatus(str(text::VoicesTransferred));
    tap_.setActivity(str(text::Success));
    SetStatusLine(text::VoicesTransferred);
    link_.EndOperation();
    return true;
}

bool UnitOperations::readVoices(VoiceSink& sink, const std::function<bool()>& store, VoiceRead& r) {
    beginOperation(text::CancelledNothingChanged);
    tap_.openDialog(ProgressDialog::Voice);
    auto closeOnly = [this] {
        tap_.closeDialog();
        link_.Purge();
        return false;
    };
    if (!linkUp(LinkRules::Read, [&] { closeOnly(); })) {
        return false;
    }
    if (!command(code::ReadVoices, code::Ack, code::ReadDatabase)) {
        return closeOnly();
    }
    link_.Wait(kAfterCommandMs);
    tap_.setStatus("");
    // The low speed link has no voice frames: nothing can be read there.
    if (link_.speed() == Speed::High && !readVoicePackets(sink, r)) {
        return closeOnly();
    }
    // Voices that have arrived are kept even when the connection goes afterwards.
    if (cancel_.load()) {
        return closeOnly();
    }
    if (r.stored < kPacketSize) {
        tap_.setActivity(str(text::VoiceTransferFailure));
        tap_.setStatus(str(text::NotEnoughVoiceData));
        SetStatusLine(text::NotEnoughVoiceData);
        link_.Wait(kReadFailureShownMs);
        link_.SendCommand(code::LinkRequest);
        link_.Wait(Link::kEndSignalRestMs);
        return closeOnly();
    }
    // Until the voices are being stored, a Cancel drops them: the status line says so.
    onCancel(text::VoicesNotStored);
    tap_.setActivity(str(text::VoiceDataRead));
    tap_.setStatus(str(text::Success));
    SetStatusLine(text::VoiceDataRead);
    link_.Wait(kVoiceReadStepShownMs);
    tap_.setActivity(str(text::SelectStorageFile));
    tap_.setStatus("");
    link_.Wait(kVoiceReadStepShownMs);
    bool saved = false;
    if (!cancel_.load()) {
        onCancel("");
        saved = store();
    }
    tap_.closeDialog();
    link_.Purge();
    return saved;
}

// Asks for the voice packets until the unit says it has no more (or a read's most), handing
// them to the sink ten at a time. False when the read failed or the sink refused them.
bool UnitOperations::readVoicePackets(VoiceSink& sink, VoiceRead& r) {
    std::vector<std::uint8_t> buffer(kBufferPackets * kPacketSize, 0);
    std::size_t slot = 0;
    auto flush = [&] {
        const std::size_t bytes = slot * kPacketSize;
        slot = 0;
        if (!sink.append(std::span(buffer).first(bytes))) {
            r.sinkFailed = true;
            return false;
        }
        r.stored += bytes;
        return true;
    };
    for (std::size_t n = 0; n < kMaxVoicePackets; ++n) {
        const PacketReply reply = fetchPacket(n);
        if (reply == PacketReply::End) {
            break;
        }
        if (reply == PacketReply::None) {
            return failRead(n);
        }
        const Bytes& f = link_.received();
        std::ranges::copy(packetData(f),
                          buffer.begin() + static_cast<std::ptrdiff_t>(slot * kPacketSize));
        ++slot;
        if (n == 0) {
            announceVoiceTotal(packetData(f));
        }
        link_.Wait(kBetweenPacketsMs);
        if (slot == kBufferPackets && !flush()) {
            return false;
        }
        tap_.setStatus(str(text::ReceivedPacket) + num(n + 1));
    }
    return flush();
}

// The first voice packet counts the packets of each message: their sum plus that packet is
// the whole voice data.
void UnitOperations::announceVoiceTotal(std::span<const std::uint8_t> first) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < kVoiceCountEntries; ++i) {
        sum += static_cast<std::uint32_t>((first[2 * i] << 8) | first[2 * i + 1]);
    }
    tap_.setTotal(str(text::TotalExpected) + std::to_string(sum + 1));
    // The unit's own count, within what a read asks for at most.
    link_.setTransferTotal(std::min<std::size_t>(sum + 1, kMaxVoicePackets) * kPacketSize);
}

// ---- The port -----------------------------------------------------------------------------

void UnitOperations::Close() {
    if (link_.portOpen()) {
        // The end of work goes out even after a cancel.
        cancel_.store(false);
        link_.SendCommand(code::LinkRequest);
        link_.Wait(kCloseStepMs);
        link_.SendCommand(code::EndOfWork);
        link_.Wait(kCloseStepMs);
    }
    link_.ClosePort();
}

void UnitOperations::ClosePort() {
    if (link_.portOpen()) {
        link_.ClosePort();
    }
}

std::string UnitOperations::lostConnectionText() const {
    const auto address = ParseNetworkAddress(device_);
    std::string t =
        str(text::ConnectionTo) + (address ? address->hostPort() : device_) + str(text::WasLost);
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

}  // namespace vyl::comms
