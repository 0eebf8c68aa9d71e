/*
 * Simulates the unit's end of the serial protocol as a state machine driven by receive(). receive
 * buffers the arriving bytes and cuts them into frames whose length depends on the line speed and
 * on state_. It checks each frame and hands it to handleHigh, handleLow or handleLowDatabase.
 * These move state_ between idle, write, read and low-speed modes, and they append their answer
 * through replyHigh, replyLow and reply, where the faults change or drop it. The stored database
 * and voices are public, and the callbacks fire when either is stored. Between calls the caller
 * asks idleOutput for the babble and chatter streams that a packet request or the first link
 * starts.
 */
#include "sim/Unit.h"

#include <algorithm>
#include <charconv>

namespace vyl::sim {

namespace code = comms::code;

namespace {

// Junk that holds no 0x02, so a receiver skipping to the start byte passes over it.
constexpr std::uint8_t kJunk[] = {0xFF, 0x00, 0x55, 0xAA, 0x13, 0x7E};
// The code carried by every babble reply frame.
constexpr std::uint8_t kUnexpectedCode = 0x55;
// Keys of attempts_ for the nak fault. A high-speed write packet counts under its own number, a
// read request under kReadKey plus its number, and each low-speed transfer under one fixed key.
// This keeps the counts of writes and reads of ordinary packet numbers apart.
constexpr int kLowDatabaseKey = 1000;
constexpr int kReadKey = 2000;
constexpr int kLowReadKey = 3000;
// The voice memory's size, in packets; a packet number past it is not stored.
constexpr std::size_t kMaxVoicePackets = 1000;

// Unlike parseNumber it has no length limit. A number too large for int makes from_chars report
// out of range, so it fails, and negative values and trailing text fail too.
bool parseCount(std::string_view text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

}  // namespace

// The name is the text before the first '='. Flag faults must come without '=' and count faults
// with it, so "silent=1" and "nak" are both refused, and "nak=" fails parsing. Flags are only ever
// set; a repeated count fault takes the later number ("nak=1" then "nak=3" gives 3).
bool AddFault(Faults& f, const std::string& option) {
    const auto eq = option.find('=');
    const std::string name = option.substr(0, eq);
    if (eq == std::string::npos) {
        if (name == "silent") {
            f.silent = true;
        } else if (name == "noise") {
            f.noise = true;
        } else if (name == "wrong-sender") {
            f.wrongSender = true;
        } else if (name == "bad-crc") {
            f.badCrc = true;
        } else if (name == "bad-checksum") {
            f.badChecksum = true;
        } else if (name == "babble") {
            f.babble = true;
        } else if (name == "chatter") {
            f.chatter = true;
        } else {
            return false;
        }
        return true;
    }
    int n = 0;
    if (!parseCount(std::string_view(option).substr(eq + 1), n)) {
        return false;
    }
    if (name == "nak") {
        f.nak = n;
    } else if (name == "short") {
        f.shortBy = static_cast<std::size_t>(n);
    } else if (name == "stop-after") {
        f.stopAfter = n;
    } else if (name == "end-after") {
        f.endAfter = n;
    } else {
        return false;
    }
    return true;
}

std::string FaultHelp() {
    return "  silent          never answers\n"
           "  noise           sends junk bytes before each answer\n"
           "  wrong-sender    answers with 0x00 instead of 0x01 as the second byte\n"
           "  bad-crc         gets one CRC byte of each high speed answer wrong\n"
           "  bad-checksum    gets the check byte of the low speed database frame wrong\n"
           "  nak=N           does not answer the first N attempts of each packet\n"
           "  short=N         sends the low speed database frame N characters short\n"
           "  stop-after=K    stops answering after K data packets\n"
           "  end-after=K     says it has no more data after K packets of a read\n"
           "  babble          answers each packet request with replies of an unknown code,\n"
           "                  without end\n"
           "  chatter         after the first link acknowledgement answers nothing more and\n"
           "                  sends junk bytes without end\n";
}

Unit::Unit(UnitOptions options) : opt_(options) {}

// Any link request returns to Idle, ending a read or write. recordUntil_ of -1 means no record
// mode. With recordMs 5000 and a record command at 1000, a request at 3000 gets Recording, and one
// at 6000 or later gets Ack and ends the mode.
std::uint8_t Unit::answerLinkRequest(std::int64_t now) {
    state_ = State::Idle;
    if (recordUntil_ >= 0 && now < recordUntil_) {
        return code::Recording;
    }
    recordUntil_ = -1;
    return code::Ack;
}

// Only the first link counts, and a stopped unit never links, so a silent unit never starts
// chatter. This runs after the acknowledgement was added, because reply() drops everything once
// Chatter is set; in the other order that ack would be lost.
void Unit::noteLinked() {
    if (!linked_ && !stopped()) {
        linked_ = true;
        if (opt_.faults.chatter) {
            streaming_ = Stream::Chatter;
        }
    }
}

// stop-after=0 stops the unit from the start. stop-after=3 stops it once three data packets were
// handled, sent and received ones together.
bool Unit::stopped() const {
    return opt_.faults.silent || (opt_.faults.stopAfter && dataPackets_ >= *opt_.faults.stopAfter);
}

// With nak=2, the first two attempts under a key return true (no answer) and the third is
// answered. The count grows only when the fault is on, and it is reset by each new write or read
// command.
bool Unit::refuseAttempt(int key) {
    return opt_.faults.nak > 0 && ++attempts_[key] <= opt_.faults.nak;
}

// Every answer to a frame passes through here, so silent, stop-after and chatter suppress answers
// of every kind. Noise puts the junk in front of each frame.
void Unit::reply(Bytes frame, Bytes& out) {
    if (stopped() || streaming_ == Stream::Chatter) {
        return;
    }
    if (opt_.faults.noise) {
        out.insert(out.end(), std::begin(kJunk), std::end(kJunk));
    }
    out.insert(out.end(), frame.begin(), frame.end());
}

void Unit::replyHigh(std::uint8_t c, std::uint16_t value, Bytes& out,
                     std::span<const std::uint8_t> data) {
    // wrong-sender uses the system's own sender byte. bad-crc flips the lowest bit of the last
    // byte of the built frame.
    Bytes f = comms::HighFrame(opt_.faults.wrongSender ? comms::kFromSystem : comms::kFromUnit, c,
                               value, data);
    if (opt_.faults.badCrc) {
        f.back() = static_cast<std::uint8_t>(f.back() ^ 0x01);
    }
    reply(std::move(f), out);
}

// Low-speed answers only carry a code, and bad-crc does not touch them.
void Unit::replyLow(std::uint8_t c, Bytes& out) {
    reply(comms::LowFrame(opt_.faults.wrongSender ? comms::kFromSystem : comms::kFromUnit, c), out);
}

Bytes Unit::receive(std::span<const std::uint8_t> bytes, Speed lineSpeed, std::int64_t nowMs) {
    Bytes out;
    // A pause mid-frame or a change of speed means the partial frame will never be finished;
    // a database frame given up that way ends the write, so what follows is read as commands.
    if (lineSpeed != rxSpeed_ || nowMs - lastByteMs_ > kInterByteTimeoutMs) {
        if (!rx_.empty() && state_ == State::AwaitLowDb) {
            state_ = State::Idle;
        }
        rx_.clear();
    }
    // The speed and time are kept even for bytes ignored below, so a later call at the other
    // speed, or after a pause, drops any partial frame.
    rxSpeed_ = lineSpeed;
    lastByteMs_ = nowMs;
    if ((lineSpeed == Speed::High && !opt_.high) || (lineSpeed == Speed::Low && !opt_.low)) {
        return out;  // at a speed it does not listen at, the bytes are garbled
    }
    rx_.insert(rx_.end(), bytes.begin(), bytes.end());
    // Each pass drops everything before the next start byte, then needs three bytes to see the
    // sender and the code.
    for (;;) {
        auto start = std::find(rx_.begin(), rx_.end(), comms::kStart);
        rx_.erase(rx_.begin(), start);
        if (rx_.size() < 3) {
            break;
        }
        // A start byte not followed by the system's sender is junk or an answer, so only that byte
        // is dropped and the search goes on after it.
        if (rx_[1] != comms::kFromSystem) {
            rx_.erase(rx_.begin());
            continue;
        }
        std::size_t len = 0;
        if (lineSpeed == Speed::High) {
            len = rx_[2] == code::DataPacket ? comms::kHighPacketSize : comms::kHighCommandSize;
        } else {
            // At low speed the state alone picks the length. After a low-speed write command,
            // every frame is taken as a database frame until one is stored or the pause rule above
            // gives it up.
            len = state_ == State::AwaitLowDb ? comms::kLowDatabaseSize : comms::kLowCommandSize;
        }
        // A frame not yet whole stays in rx_ for the next call.
        if (rx_.size() < len) {
            break;
        }
        std::span<const std::uint8_t> frame(rx_.data(), len);
        bool valid = lineSpeed == Speed::High
                         ? comms::HighFrameValid(frame, comms::kFromSystem)
                         : (len == comms::kLowDatabaseSize
                                ? comms::LowDatabaseFrameValid(frame, comms::kFromSystem)
                                : comms::LowFrameValid(frame, comms::kFromSystem));
        // A bad command frame loses only its start byte, so a real frame starting inside it is
        // still found. A bad database frame is dropped whole rather than rescanned from inside its
        // data.
        if (!valid) {
            rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(
                                                     len == comms::kLowDatabaseSize ? len : 1));
            continue;
        }
        // Any valid frame ends a babble stream.
        if (streaming_ == Stream::Babble) {
            streaming_ = Stream::None;
        }
        if (lineSpeed == Speed::High) {
            handleHigh(frame, nowMs, out);
        } else if (len == comms::kLowDatabaseSize) {
            handleLowDatabase(frame, out);
        } else {
            handleLow(frame, nowMs, out);
        }
        // The frame is erased only after it is handled, because `frame` points into rx_.
        rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(len));
    }
    return out;
}

// seen counts every valid frame by code, unknown codes included; those get no answer.
void Unit::handleHigh(std::span<const std::uint8_t> f, std::int64_t now, Bytes& out) {
    const std::uint8_t c = f[2];
    const std::uint16_t value = comms::frameValue(f);
    ++seen.highCommands[c];
    switch (c) {
        case code::LinkRequest:
            // A voice write has no last packet, so the link request that follows it is when the
            // voices written so far are reported as stored.
            if (state_ == State::WriteVoices && onVoicesStored) {
                onVoicesStored(voices);
            }
            replyHigh(answerLinkRequest(now), comms::kPlainValue, out);
            noteLinked();
            return;
        case code::EndOfWork:
            // End of work gets no answer.
            state_ = State::Idle;
            return;
        case code::WriteDatabase:
        case code::WriteVoices:
        case code::ReadDatabase:
        case code::ReadVoices:
            state_ = c == code::WriteDatabase  ? State::WriteDb
                     : c == code::WriteVoices  ? State::WriteVoices
                     : c == code::ReadDatabase ? State::ReadDb
                                               : State::ReadVoices;
            // Each new transfer starts its nak counts afresh.
            attempts_.clear();
            replyHigh(code::Ack, comms::kPlainValue, out);
            return;
        case code::RecordVoices:
            // Record mode only sets the deadline; answerLinkRequest reads it.
            recordUntil_ = now + opt_.recordMs;
            replyHigh(code::Ack, comms::kPlainValue, out);
            return;
        case code::ClearVoices:
            voices.clear();
            if (onVoicesStored) {
                onVoicesStored(voices);
            }
            replyHigh(code::Ack, comms::kPlainValue, out);
            return;
        // The frame's value is the packet number. A packet outside a write, past the end (six for
        // a database), arriving while stopped, or refused by nak gets no answer and is not
        // counted. nak is asked last, so only otherwise acceptable packets use up attempts.
        case code::DataPacket: {
            const std::size_t n = value;
            if ((state_ != State::WriteDb && state_ != State::WriteVoices) || stopped() ||
                (state_ == State::WriteDb && n >= 6) ||
                (state_ == State::WriteVoices && n >= kMaxVoicePackets) || refuseAttempt(value)) {
                return;
            }
            ++seen.dataPacketsReceived;
            seen.packetNumbers.push_back(value);
            auto data = f.subspan(5, comms::kPacketSize);
            if (state_ == State::WriteDb) {
                // Database packets land at n times the packet size in writeBuffer_, in any order.
                // Packet 5 copies the first kSize bytes into the database, so slots not sent in
                // this write keep their older contents.
                std::copy(data.begin(), data.end(),
                          writeBuffer_.begin() + static_cast<std::ptrdiff_t>(n * data.size()));
                if (n == 5) {
                    std::copy_n(writeBuffer_.begin(), ConfigImage::kSize,
                                database.fileBytes().begin());
                    if (onDatabaseStored) {
                        onDatabaseStored(database);
                    }
                }
            } else {
                // Voice packet 0 starts the memory over. A higher number grows it with zeros up to
                // that packet's end, so writing packet 2 into an empty memory leaves room for
                // three packets, with the first two zero.
                if (n == 0) {
                    voices.clear();
                }
                if (voices.size() < (n + 1) * comms::kPacketSize) {
                    voices.resize((n + 1) * comms::kPacketSize, 0);
                }
                std::copy(data.begin(), data.end(),
                          voices.begin() + static_cast<std::ptrdiff_t>(n * data.size()));
            }
            replyHigh(code::Ack, comms::kPlainValue, out);
            // A retried packet is stored again and counts again toward stop-after.
            ++dataPackets_;
            return;
        }
        case code::PacketRequest: {
            if (state_ != State::ReadDb && state_ != State::ReadVoices) {
                return;
            }
            // Babble takes the place of any answer; the replies themselves come from idleOutput.
            if (opt_.faults.babble) {
                streaming_ = Stream::Babble;
                return;
            }
            if (stopped() || refuseAttempt(kReadKey + value)) {
                return;
            }
            const std::size_t n = value;
            std::array<std::uint8_t, comms::kPacketSize> data{};
            const auto& source = state_ == State::ReadDb
                                     ? std::span<const std::uint8_t>(database.fileBytes())
                                     : std::span<const std::uint8_t>(voices);
            // A database read has six packets; a voice read has as many whole packets as voices
            // holds.
            const std::size_t packets =
                state_ == State::ReadDb ? 6 : source.size() / comms::kPacketSize;
            // A request past the end, or at or past end-after, gets a plain Ack as the end-of-data
            // reply. With three voice packets stored, request 3 is answered this way, and with
            // end-after=2 so is every request from 2 on.
            if (n >= packets ||
                (opt_.faults.endAfter && static_cast<int>(value) >= *opt_.faults.endAfter)) {
                replyHigh(code::Ack, comms::kPlainValue, out);
                return;
            }
            const std::size_t from = n * comms::kPacketSize;
            // The last packet may be short; data stays zero past count.
            const std::size_t count = std::min(comms::kPacketSize, source.size() - from);
            std::copy_n(source.begin() + static_cast<std::ptrdiff_t>(from), count, data.begin());
            ++seen.dataPacketsSent;
            replyHigh(code::DataPacket, value, out, data);
            ++dataPackets_;
            return;
        }
        default:
            return;
    }
}

// At low speed, answers echo the command's code instead of acknowledging it. The exceptions are
// the link request and the stored database frame, which get Ack or Recording.
void Unit::handleLow(std::span<const std::uint8_t> f, std::int64_t now, Bytes& out) {
    const std::uint8_t c = f[2];
    ++seen.lowCommands[c];
    switch (c) {
        case code::LinkRequest:
            replyLow(answerLinkRequest(now), out);
            noteLinked();
            return;
        case code::EndOfWork:
            state_ = State::Idle;
            return;
        // The next frame is read as the whole database (see receive).
        case code::WriteDatabase:
            state_ = State::AwaitLowDb;
            attempts_.clear();
            replyLow(code::WriteDatabase, out);
            return;
        // The voice commands are answered with the database commands' codes and change no state.
        case code::WriteVoices:
            replyLow(code::WriteDatabase, out);
            return;
        case code::ReadDatabase:
            state_ = State::ReadDbLow;
            attempts_.clear();
            replyLow(code::ReadDatabase, out);
            return;
        case code::ReadVoices:
            replyLow(code::ReadDatabase, out);
            return;
        case code::RecordVoices:
            recordUntil_ = now + opt_.recordMs;
            replyLow(code::RecordVoices, out);
            return;
        case code::ClearVoices:
            voices.clear();
            if (onVoicesStored) {
                onVoicesStored(voices);
            }
            replyLow(code::ClearVoices, out);
            return;
        // In a low-speed read, the database goes out in answer to the system's Ack. The state
        // stays ReadDbLow, so each further Ack sends it again, and nak counts those Acks under one
        // key.
        case code::Ack: {
            if (state_ != State::ReadDbLow || stopped() || refuseAttempt(kLowReadKey)) {
                return;
            }
            Bytes frame = comms::LowDatabaseFrame(
                opt_.faults.wrongSender ? comms::kFromSystem : comms::kFromUnit,
                database.fileBytes());
            if (opt_.faults.badChecksum) {
                frame.back() = static_cast<std::uint8_t>(frame.back() ^ 0x01);
            }
            // short=N cuts the last N bytes, at most the whole frame. It runs after bad-checksum,
            // so the flipped byte can be among those cut.
            frame.resize(frame.size() - std::min(opt_.faults.shortBy, frame.size()));
            ++seen.dataPacketsSent;
            reply(std::move(frame), out);
            ++dataPackets_;
            return;
        }
        default:
            return;
    }
}

// The image follows the two header bytes. The state returns to Idle only once the image is stored,
// so a frame refused by nak leaves the unit waiting, and the resent frame is again read as the
// database.
void Unit::handleLowDatabase(std::span<const std::uint8_t> f, Bytes& out) {
    ++seen.lowCommands[code::DatabaseFrame];
    if (stopped() || refuseAttempt(kLowDatabaseKey)) {
        return;
    }
    ++seen.dataPacketsReceived;
    std::copy_n(f.begin() + 2, ConfigImage::kSize, database.fileBytes().begin());
    state_ = State::Idle;
    if (onDatabaseStored) {
        onDatabaseStored(database);
    }
    replyLow(code::Ack, out);
    ++dataPackets_;
}

// silent stops the streams too; with no stream running, the result is empty.
Bytes Unit::idleOutput(std::size_t atMost) {
    Bytes out;
    if (opt_.faults.silent) {
        return out;
    }
    if (streaming_ == Stream::Chatter) {
        // Chatter fills exactly atMost bytes, cycling through kJunk.
        for (std::size_t i = 0; i < atMost; ++i) {
            out.push_back(kJunk[i % std::size(kJunk)]);
        }
    } else if (streaming_ == Stream::Babble) {
        const Bytes f = comms::HighFrame(comms::kFromUnit, kUnexpectedCode, comms::kPlainValue);
        // Babble adds whole frames while another fits, and always at least one, even when atMost
        // is below one frame's size.
        do {
            out.insert(out.end(), f.begin(), f.end());
        } while (out.size() + f.size() <= atMost);
    }
    return out;
}

}  // namespace vyl::sim
