#include "comms/Link.h"

#include <algorithm>

#include "comms/Texts.h"

namespace vyl::comms {

// One rung of the set-up ladder: whether a link request is sent (or the line only listened
// to again), whether a miss is shown as "No response N", and the pause after a miss before
// the next rung. After the last rung of a ladder there is no pause.
struct LinkSetUpStep {
    bool send;
    bool sayMiss;
    std::int64_t pauseMs;
};

namespace {

// Slices of a long wait, so that a cancel is seen within this time.
constexpr std::int64_t kSliceMs = 50;

// A byte on the line is a start bit, eight data bits and a stop bit.
constexpr std::int64_t kBitsPerByte = 10;

// The receive path. A reply has to begin within its window (the low speed allows the unit
// longer to turn round), and a frame ends when the line has been quiet for kByteGapMs after
// its last byte. However busy the line, the whole frame must arrive within its window plus
// kReceiveCapLineTimes times its line time plus kReceiveCapSlackMs, so that a unit that keeps
// sending cannot hold the link.
constexpr std::int64_t kReplyWindowMs = 800;
constexpr std::int64_t kLowExtraWindowMs = 2000;
constexpr std::int64_t kByteGapMs = 200;
constexpr std::int64_t kReceiveCapLineTimes = 2;
constexpr std::int64_t kReceiveCapSlackMs = 1000;
// A data packet's number is shown once this much of it has arrived, so that a unit that
// answers only with a short reply does not flash it.
constexpr std::size_t kShowPacketNumberAfterBytes = 300;

// The send path. A write must be done within an allowance per byte plus a limit: several
// times the line time (0.26 ms a byte at 38,400 baud, 2.1 ms at 4,800), so that only a port
// that has stopped sending misses it, not a slow driver or adapter.
constexpr std::int64_t kHighWriteMsPerByte = 2;
constexpr std::int64_t kHighWriteLimitMs = 500;
constexpr std::int64_t kLowWriteMsPerByte = 12;
constexpr std::int64_t kLowWriteLimitMs = 100;
// Frames go to the port in pieces of this much line time, so that the gauge moves meanwhile
// and a cancel can cut a low-speed frame between two pieces.
constexpr std::int64_t kWritePieceMs = 100;
// A frame cut by a cancel: the part of the current millisecond already on the line.
constexpr std::int64_t kCutFrameRoundingMs = 1;

// A command and its reply: this many attempts, with a pause between them.
constexpr int kCommandAttempts = 3;
constexpr std::int64_t kCommandRetryPauseMs = 200;

// Setting up the link. After the port opens, the line settles before the first request; once
// the unit has acknowledged, it is given a moment before the operation's command. A write
// rests the line before falling back to the low speed.
constexpr std::int64_t kOpenSettleMs = 250;
constexpr std::int64_t kLinkUpSettleMs = 50;
constexpr std::int64_t kWriteFallBackPauseMs = 200;
// The pause after a link request the unit did not answer, before it is asked again.
constexpr std::int64_t kSetUpRetryPauseMs = 200;

// High speed: ask, pause, ask again and listen twice more for a late answer.
constexpr LinkSetUpStep kHighSpeedSteps[] = {
    {true, false, kSetUpRetryPauseMs},
    {true, false, 0},
    {false, false, 0},
    {false, false, 0},
};
// Low speed: ask until the unit answers, each miss after the first shown. A read climbs all
// four rungs, a write the first three.
constexpr LinkSetUpStep kLowSpeedSteps[] = {
    {true, false, kSetUpRetryPauseMs},
    {true, true, kSetUpRetryPauseMs},
    {true, true, kSetUpRetryPauseMs},
    {true, true, 0},
};
constexpr std::size_t kLowSpeedWriteSteps = 3;

std::string percentText(int percent) {
    return std::to_string(percent) + std::string(text::Complete);
}

// The data a frame carries: a high-speed packet's 4,096 bytes, the low-speed frame's image.
std::size_t dataBytesOf(std::size_t frameBytes) {
    return frameBytes == kLowDatabaseSize ? kLowDatabaseDataSize : kPacketSize;
}

}  // namespace

std::int64_t Link::wireMs(std::size_t bytes) const {
    // One more millisecond for the part of one the division drops.
    return static_cast<std::int64_t>(bytes) * kBitsPerByte * 1000 / baudOf(speed_) + 1;
}

bool Link::OpenPort(const std::string& device) {
    std::string reason;
    openError_.clear();
    openFailure_.clear();
    if (device.empty() || !port_.open(device, reason)) {
        if (cancelRequested()) {
            // Cancelled while connecting: the operation ends as cancelled, without a box.
            openFailure_ = device + ": cancelled";
            return false;
        }
        openFailure_ = device.empty()
                           ? std::string("no device is set for this port")
                           : device + ": " + (reason.empty() ? "cannot be opened" : reason);
        // A network port says why; a local device keeps the short message.
        if (IsNetworkPort(device) && !reason.empty()) {
            openError_ = std::string(text::ErrorOpeningPort) + " - " + reason;
        } else {
            openError_ = std::string(text::ErrorOpeningPort);
        }
        return false;
    }
    portOpen_ = true;
    return true;
}

void Link::ClosePort() {
    if (port_.isOpen()) {
        port_.purge();
        port_.close();
    }
    portOpen_ = false;
}

void Link::SetHighSpeed() {
    speed_ = Speed::High;
    port_.setBaudRate(kHighBaud);
}

void Link::SetLowSpeed() {
    speed_ = Speed::Low;
    port_.setBaudRate(kLowBaud);
}

void Link::Purge() {
    if (port_.isOpen()) {
        port_.purge();
    }
}

void Link::Wait(std::int64_t ms) {
    const std::int64_t until = clock_.nowMs() + ms;
    prescribedWaitMs_ += ms;
    while (!cancelled()) {
        const std::int64_t now = clock_.nowMs();
        if (now >= until) {
            return;
        }
        clock_.waitUntil(std::min(until, now + kSliceMs));
    }
}

bool Link::SendCommand(std::uint8_t code, std::uint16_t value) {
    if (speed_ == Speed::High) {
        return SendFrame(HighFrame(kFromSystem, code, value));
    }
    return SendFrame(LowFrame(kFromSystem, code));
}

bool Link::SendFrame(std::span<const std::uint8_t> frame) {
    dataSent_ = (frame.size() == kHighPacketSize && frame[2] == code::DataPacket) ||
                frame.size() == kLowDatabaseSize;
    lastSentBytes_ = frame.size();
    if (!port_.isOpen() || connectionLost()) {
        return false;
    }
    // Not cut short by a cancel: this wait is what makes the cancel safe for the unit.
    while (clock_.nowMs() < quietUntilMs_) {
        clock_.waitUntil(std::min(quietUntilMs_, clock_.nowMs() + kSliceMs));
    }
    const std::int64_t start = clock_.nowMs();
    const bool high = speed_ == Speed::High;
    const std::int64_t perByte = high ? kHighWriteMsPerByte : kLowWriteMsPerByte;
    const std::int64_t limit = high ? kHighWriteLimitMs : kLowWriteLimitMs;
    const std::int64_t deadline = start + perByte * static_cast<std::int64_t>(frame.size()) + limit;
    const std::size_t piece =
        static_cast<std::size_t>(baudOf(speed_) * kWritePieceMs / (kBitsPerByte * 1000));
    std::size_t done = 0;
    while (done < frame.size()) {
        if (done > 0 && speed_ == Speed::Low && cancelRequested()) {
            // What the driver still holds of the frame is dropped, so the silence starts now.
            port_.purge();
            quietUntilMs_ = clock_.nowMs() + kCutFrameSilenceMs + kCutFrameRoundingMs;
            return false;
        }
        const std::size_t n = std::min(piece, frame.size() - done);
        if (!port_.write(frame.subspan(done, n), deadline)) {
            return false;
        }
        done += n;
        if (dataSent_) {
            showTransfer(done, frame.size());
        }
    }
    return true;
}

void Link::beginTransfer(std::size_t totalBytes) {
    transferTotal_ = totalBytes;
    transferMoved_ = 0;
    transferShown_ = 0;
}

void Link::setTransferTotal(std::size_t totalBytes) {
    transferTotal_ = totalBytes;
    showTransfer(0, kHighPacketSize);
}

void Link::showTransfer(std::size_t lineBytes, std::size_t frameBytes) {
    if (transferTotal_ == 0 || frameBytes == 0) {
        return;
    }
    const std::size_t moved =
        transferMoved_ + std::min(lineBytes, frameBytes) * dataBytesOf(frameBytes) / frameBytes;
    const int percent = static_cast<int>(std::min<std::size_t>(moved * 100 / transferTotal_, 100));
    if (percent > transferShown_) {
        transferShown_ = percent;
        progress_.setGauge(percent);
        progress_.setStatus(percentText(percent));
    }
}

bool Link::ReceiveFrame(std::uint8_t expected) {
    const std::size_t sentBytes = lastSentBytes_;
    const bool ok = receiveFrame(expected);
    if (ok && (expected == code::DataPacket || expected == code::DatabaseFrame ||
               (expected == code::Ack && dataSent_))) {
        ++packetsMoved_;
        const std::size_t data = dataBytesOf(expected == code::Ack ? sentBytes : rx_.size());
        transferMoved_ += data;
        bytesMoved_ += data;
    }
    if (expected == code::Ack) {
        dataSent_ = false;
    }
    return ok;
}

bool Link::receiveFrame(std::uint8_t expected) {
    const bool high = speed_ == Speed::High;
    const bool packet = high && expected == code::DataPacket;
    const bool dbFrame = !high && expected == code::DatabaseFrame;
    const std::size_t length = high ? (packet ? kHighPacketSize : kHighCommandSize)
                                    : (dbFrame ? kLowDatabaseSize : kLowCommandSize);
    error_ = {};
    replyCode_.reset();
    rx_.clear();
    const std::int64_t start = clock_.nowMs();
    std::int64_t deadline = start + kReplyWindowMs + (high ? 0 : kLowExtraWindowMs);
    const std::int64_t cap = deadline + kReceiveCapLineTimes * wireMs(length) + kReceiveCapSlackMs;

    while (rx_.size() < length && !cancelled()) {
        const std::int64_t now = clock_.nowMs();
        const std::int64_t until = std::min(deadline, cap);
        if (now >= until) {
            break;
        }
        std::uint8_t b = 0;
        const ReadResult r = port_.readByte(b, std::min(until, now + kSliceMs));
        if (r == ReadResult::Error) {
            if (connectionLost()) {
                break;
            }
            // The port has reset its error state; read on within the same deadlines.
            clock_.waitUntil(std::min(until, clock_.nowMs() + kReadErrorPauseMs));
            continue;
        }
        if (r == ReadResult::Timeout) {
            continue;
        }
        deadline = clock_.nowMs() + kByteGapMs;
        if (rx_.empty() && b != kStart) {
            continue;
        }
        rx_.push_back(b);
        // A valid command-sized reply where a data packet was expected ends the frame.
        if (packet && rx_.size() == kHighCommandSize && rx_[2] != code::DataPacket &&
            HighFrameValid(rx_, kFromUnit)) {
            replyCode_ = rx_[2];
            return false;
        }
        if (packet || dbFrame) {
            showTransfer(rx_.size(), length);
        }
        if (high && requestedPacket_ && rx_.size() > kShowPacketNumberAfterBytes) {
            progress_.setActivity(std::string(text::ReceivingPacket) +
                                  std::to_string(*requestedPacket_ + 1));
            requestedPacket_.reset();
        }
    }
    if (rx_.size() < length) {
        if (dbFrame && !cancelled()) {
            error_ = {ReceiveError::Kind::Short, length - rx_.size()};
        }
        return false;
    }
    if (high) {
        if (!HighFrameValid(rx_, kFromUnit)) {
            return false;
        }
        if (!packet) {
            replyCode_ = rx_[2];
        }
        return rx_[2] == expected;
    }
    if (dbFrame) {
        if (rx_[0] != kStart || rx_[1] != kFromUnit) {
            return false;
        }
        if (!LowDatabaseFrameValid(rx_, kFromUnit)) {
            error_ = {ReceiveError::Kind::Checksum, 0};
            return false;
        }
        return true;
    }
    if (!LowFrameValid(rx_, kFromUnit)) {
        return false;
    }
    replyCode_ = rx_[2];
    return rx_[2] == expected;
}

bool Link::Command(std::uint8_t code, std::uint8_t highReply, std::uint8_t lowReply) {
    for (int attempt = 0; attempt < kCommandAttempts && !cancelled(); ++attempt) {
        if (attempt > 0) {
            Wait(kCommandRetryPauseMs);
        }
        SendCommand(code);
        if (ReceiveFrame(speed_ == Speed::High ? highReply : lowReply)) {
            return true;
        }
    }
    return false;
}

bool Link::startLine(const std::string& device) {
    if (portOpen()) {
        SetHighSpeed();
        return true;
    }
    portOpen_ = false;
    if (!OpenPort(device)) {
        return false;
    }
    speed_ = Speed::High;
    Wait(kOpenSettleMs);
    return true;
}

Link::SetUpEnd Link::climb(std::span<const LinkSetUpStep> steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (cancelled()) {
            return SetUpEnd::Cancelled;
        }
        if (steps[i].send) {
            SendCommand(code::LinkRequest);
        }
        if (ReceiveFrame(code::Ack)) {
            Wait(kLinkUpSettleMs);
            return SetUpEnd::Up;
        }
        if (steps[i].sayMiss) {
            progress_.setStatus(std::string(text::NoResponse) + std::to_string(i));
        }
        if (i + 1 < steps.size()) {
            Wait(steps[i].pauseMs);
        }
    }
    return SetUpEnd::Missed;
}

LinkResult Link::EstablishLink(const std::string& device, LinkRules rules) {
    if (!startLine(device)) {
        progress_.closeDialog();
        return LinkResult::PortFailed;
    }
    progress_.setActivity(std::string(text::TryingHigh));
    if (const SetUpEnd end = climb(kHighSpeedSteps); end != SetUpEnd::Missed) {
        return end == SetUpEnd::Up ? LinkResult::Up : LinkResult::NoLink;
    }
    if (!port_.canChangeSpeed()) {
        // A raw TCP port keeps the server's line speed: the fall-back cannot be tried.
        progress_.setStatus(std::string(text::NoLowSpeedFallBack));
        progress_.setProgramStatus(std::string(text::NoLowSpeedFallBack));
        return LinkResult::NoLink;
    }
    if (rules == LinkRules::Write) {
        Wait(kWriteFallBackPauseMs);
    }
    SetLowSpeed();
    progress_.setActivity(std::string(text::TryingLow));
    const std::span<const LinkSetUpStep> low =
        rules == LinkRules::Write ? std::span(kLowSpeedSteps).first(kLowSpeedWriteSteps)
                                  : std::span(kLowSpeedSteps);
    if (const SetUpEnd end = climb(low); end != SetUpEnd::Missed) {
        return end == SetUpEnd::Up ? LinkResult::Up : LinkResult::NoLink;
    }
    // A write gives up without the failure text in its progress dialog, but the Program
    // dialog still has to say that nothing was written.
    progress_.setProgramStatus(std::string(text::CommsFailure));
    if (rules == LinkRules::Read) {
        progress_.setStatus(std::string(text::CommsFailure));
    }
    return LinkResult::NoLink;
}

void Link::EndOperation() {
    const bool closedFirst = cancelled();
    if (closedFirst) {
        progress_.closeDialog();
    }
    SendCommand(code::LinkRequest);
    Wait(kEndSignalRestMs);
    if (!closedFirst) {
        progress_.closeDialog();
    }
    Purge();
}

}  // namespace vyl::comms
