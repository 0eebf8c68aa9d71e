#include "comms/Link.h"

#include <algorithm>

#include "comms/Texts.h"

namespace vyl::comms {

namespace {

// Slices of a long wait, so that a cancel is seen within this time.
constexpr std::int64_t kSliceMs = 50;
constexpr std::int64_t kReplyWindowMs = 800;
constexpr std::int64_t kLowExtraWindowMs = 2000;
constexpr std::int64_t kByteGapMs = 200;

std::string percentText(int percent) {
    return std::to_string(percent) + std::string(text::Complete);
}

// The data a frame carries: a high-speed packet's 4,096 bytes, the low-speed frame's image.
std::size_t dataBytesOf(std::size_t frameBytes) {
    return frameBytes == kLowDatabaseSize ? kLowDatabaseDataSize : kPacketSize;
}

}  // namespace

std::int64_t Link::wireMs(std::size_t bytes) const {
    return static_cast<std::int64_t>(bytes) * 10 * 1000 / baudOf(speed_) + 1;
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
        if (prompter_ != nullptr) {
            prompter_->show({"", openError_, Icon::None, Buttons::Ok});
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
    const std::int64_t perByte = speed_ == Speed::High ? 2 : 12;
    const std::int64_t limit = speed_ == Speed::High ? 500 : 100;
    const std::int64_t deadline = start + perByte * static_cast<std::int64_t>(frame.size()) + limit;
    // Written in pieces of about 100 ms of line time so that the gauge can move meanwhile.
    const std::size_t piece = static_cast<std::size_t>(baudOf(speed_) / 100);
    std::size_t done = 0;
    while (done < frame.size()) {
        if (done > 0 && speed_ == Speed::Low && cancelRequested()) {
            // What the driver still holds of the frame is dropped, so the silence starts now.
            port_.purge();
            // One more millisecond for the part of the current one already gone.
            quietUntilMs_ = clock_.nowMs() + kCutFrameSilenceMs + 1;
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
    // A unit that keeps sending must not hold the link for ever: the whole frame has to
    // arrive within its window plus twice its line time.
    const std::int64_t cap = deadline + 2 * wireMs(length) + 1000;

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
        if (high && requestedPacket_ && rx_.size() > 300) {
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
    for (int attempt = 0; attempt < 3 && !cancelled(); ++attempt) {
        if (attempt > 0) {
            Wait(200);
        }
        SendCommand(code);
        if (ReceiveFrame(speed_ == Speed::High ? highReply : lowReply)) {
            return true;
        }
    }
    return false;
}

LinkResult Link::EstablishLink(const std::string& device, LinkRules rules) {
    if (!portOpen()) {
        portOpen_ = false;
        if (!OpenPort(device)) {
            progress_.closeDialog();
            return LinkResult::PortFailed;
        }
        speed_ = Speed::High;
        Wait(250);
    } else {
        SetHighSpeed();
    }
    const int lowLimit = rules == LinkRules::Write ? 2 : 3;
    for (;;) {
        int retry = -1;
        progress_.setActivity(
            std::string(speed_ == Speed::High ? text::TryingHigh : text::TryingLow));
        bool send = true;
        for (;;) {
            if (cancelled()) {
                return LinkResult::NoLink;
            }
            if (send) {
                SendCommand(code::LinkRequest);
            }
            if (ReceiveFrame(code::Ack)) {
                Wait(50);
                return LinkResult::Up;
            }
            ++retry;
            send = true;
            if (retry == 0) {
                Wait(200);
                continue;
            }
            if (speed_ == Speed::High) {
                if (retry < 3) {
                    send = false;
                    continue;
                }
                break;
            }
            progress_.setStatus(std::string(text::NoResponse) + std::to_string(retry));
            if (retry >= lowLimit) {
                // A write gives up without the failure text in its progress dialog, but the
                // Program dialog still has to say that nothing was written.
                progress_.setProgramStatus(std::string(text::CommsFailure));
                if (rules == LinkRules::Read) {
                    progress_.setStatus(std::string(text::CommsFailure));
                }
                return LinkResult::NoLink;
            }
            Wait(200);
        }
        if (!port_.canChangeSpeed()) {
            // A raw TCP port keeps the server's line speed: the fall-back cannot be tried.
            progress_.setStatus(std::string(text::NoLowSpeedFallBack));
            progress_.setProgramStatus(std::string(text::NoLowSpeedFallBack));
            return LinkResult::NoLink;
        }
        if (rules == LinkRules::Write) {
            Wait(200);
        }
        SetLowSpeed();
    }
}

void Link::EndOperation() {
    const bool closedFirst = cancelled();
    if (closedFirst) {
        progress_.closeDialog();
    }
    SendCommand(code::LinkRequest);
    Wait(1000);
    if (!closedFirst) {
        progress_.closeDialog();
    }
    Purge();
}

}  // namespace vyl::comms
