/*
 * Simulates the port side of the line on a virtual clock: write charges the clock the bytes' line
 * time, hands them to the unit and queues its reply with arrival times, and readByte hands queued
 * bytes out in order, moving the clock to each arrival or to the deadline. A byte takes 10'000'000
 * / baud µs, so 1041 µs at 9600 baud; the queue and lineFreeUs_ are shared by write, readByte,
 * setBaudRate and purge.
 */
#include "sim/VirtualLink.h"

namespace vyl::sim {

bool VirtualLink::open(const std::string& device, std::string& error) {
    if (failing.count(device) != 0) {
        error = "No such file or directory";
        return false;
    }
    open_ = true;
    ++opens;
    openedDevice = device;
    baud_ = comms::kHighBaud;
    incoming_.clear();
    return true;
}

bool VirtualLink::setBaudRate(int baud) {
    baud_ = baud;
    purge();
    return true;
}

// Replies queue behind what is still on the line: from 5000 with the line busy until 8000 at 1000
// µs a byte, two bytes arrive at 9000 and 10000, and the line is then free at 10000.
void VirtualLink::schedule(const comms::Bytes& bytes, std::int64_t fromUs) {
    std::int64_t t = std::max(fromUs, lineFreeUs_);
    for (std::uint8_t b : bytes) {
        t += byteUs();
        incoming_.push_back({t, b});
    }
    lineFreeUs_ = t;
}

bool VirtualLink::write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) {
    if (!open_) {
        return false;
    }
    const std::int64_t done = clock_.nowUs() + static_cast<std::int64_t>(bytes.size()) * byteUs();
    clock_.advanceToUs(done);
    wireUs += static_cast<std::int64_t>(bytes.size()) * byteUs();
    bytesWritten += static_cast<std::int64_t>(bytes.size());
    if (recordWrites) {
        // A frame written in pieces without a pause is kept as one.
        const std::int64_t startUs =
            clock_.nowUs() - static_cast<std::int64_t>(bytes.size()) * byteUs();
        // The clock now stands at done, so startUs is where this write began; it joins the last
        // record only when that write ended exactly there at the same rate.
        if (!writes.empty() && writes.back().baud == baud_ && lastWriteEndUs_ == startUs) {
            writes.back().bytes.insert(writes.back().bytes.end(), bytes.begin(), bytes.end());
            writes.back().endUs = done;
        } else {
            writes.push_back({baud_, comms::Bytes(bytes.begin(), bytes.end()), startUs, done});
        }
        lastWriteEndUs_ = done;
    }
    const Speed speed = baud_ == comms::kLowBaud ? Speed::Low : Speed::High;
    schedule(unit_.receive(bytes, speed, done / 1000), done);
    // Lateness is only reported: the bytes still went out and the unit's reply is still queued.
    return done <= deadlineMs * 1000;
}

comms::ReadResult VirtualLink::readByte(std::uint8_t& byte, std::int64_t deadlineMs) {
    if (!open_) {
        return comms::ReadResult::Error;
    }
    // Failed reads leave bytesRead unchanged, so reading resumes at the same byte once failReads
    // runs out.
    if (failReadsFromByte >= 0 && bytesRead >= failReadsFromByte && failReads > 0) {
        --failReads;
        ++readErrors;
        return comms::ReadResult::Error;
    }
    const std::int64_t deadlineUs = deadlineMs * 1000;
    if (incoming_.empty() && unit_.streaming()) {
        schedule(unit_.idleOutput(64), clock_.nowUs());
    }
    // A byte due after the deadline stays queued for a later read.
    if (!incoming_.empty() && incoming_.front().atUs <= deadlineUs) {
        clock_.advanceToUs(incoming_.front().atUs);
        byte = incoming_.front().byte;
        incoming_.pop_front();
        wireUs += byteUs();
        ++bytesRead;
        return comms::ReadResult::Byte;
    }
    clock_.advanceToUs(deadlineUs);
    return comms::ReadResult::Timeout;
}

void VirtualLink::purge() {
    // What has already arrived is dropped; bytes still on the line arrive later.
    while (!incoming_.empty() && incoming_.front().atUs <= clock_.nowUs()) {
        incoming_.pop_front();
    }
}

}  // namespace vyl::sim
