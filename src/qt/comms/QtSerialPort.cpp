/*
 * Drives a QSerialPort with blocking calls that each end at a deadline. open sets 8N1 with no flow
 * control at the high baud rate, write pushes a whole buffer and then waits for it to leave, and
 * readByte hands back one byte at a time. Every wait is cut into slices of at most kSliceMs so the
 * deadline is checked often. A slice that times out is cleared and retried rather than reported.
 */
#include "comms/QtSerialPort.h"

#include <algorithm>

#include "comms/LineDrain.h"

namespace vyl::qt {

namespace {
constexpr std::int64_t kSliceMs = 50;
}

bool QtSerialPort::open(const std::string& device, std::string& error) {
    // Always starts from a closed port, so a second open switches devices.
    close();
    port_.setPortName(QString::fromStdString(device));
    if (!port_.open(QIODevice::ReadWrite)) {
        error = port_.errorString().toStdString();
        port_.clearError();
        return false;
    }
    port_.setBaudRate(comms::kHighBaud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal has no modem lines and refuses these; the port is still usable.
    if (!port_.setDataTerminalReady(true) || !port_.setRequestToSend(true)) {
        port_.clearError();
    }
    // Drops whatever arrived or was queued while the port was being set up.
    port_.clear();
    port_.clearError();
    return true;
}

void QtSerialPort::close() {
    if (port_.isOpen()) {
        port_.close();
    }
    port_.clearError();
}

bool QtSerialPort::setBaudRate(int baud) {
    const bool ok = port_.setBaudRate(baud);
    // Bytes received at the old rate are discarded whether or not the new rate took.
    purge();
    return ok;
}

bool QtSerialPort::write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) {
    if (!port_.isOpen()) {
        return false;
    }
    const auto n =
        port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // A partial acceptance counts as failure at once, with nothing waited for.
    if (n != static_cast<qint64>(bytes.size())) {
        port_.clearError();
        return false;
    }
    while (port_.bytesToWrite() > 0) {
        const std::int64_t left = deadlineMs - clock_.nowMs();
        if (left <= 0) {
            return false;
        }
        // With 120 ms left the waits are 50, 50 and 20 ms. A slice that timed out only loops
        // again.
        if (!port_.waitForBytesWritten(static_cast<int>(std::min(left, kSliceMs)))) {
            if (port_.error() != QSerialPort::TimeoutError) {
                port_.clearError();
                return false;
            }
            port_.clearError();
        }
    }
    // Once Qt's own buffer is empty, the native handle and the same deadline go to WaitUntilSent,
    // and its answer is the result.
    return comms::WaitUntilSent(static_cast<int>(port_.handle()), clock_, deadlineMs);
}

comms::ReadResult QtSerialPort::readByte(std::uint8_t& byte, std::int64_t deadlineMs) {
    if (!port_.isOpen()) {
        return comms::ReadResult::Error;
    }
    for (;;) {
        // waitForReadyRead only wakes for new bytes: what is buffered is taken first.
        if (port_.bytesAvailable() > 0) {
            char c = 0;
            if (port_.getChar(&c)) {
                byte = static_cast<std::uint8_t>(c);
                return comms::ReadResult::Byte;
            }
        }
        const std::int64_t left = deadlineMs - clock_.nowMs();
        if (left <= 0) {
            return comms::ReadResult::Timeout;
        }
        if (!port_.waitForReadyRead(static_cast<int>(std::min(left, kSliceMs)))) {
            const auto err = port_.error();
            port_.clearError();
            // A false return with NoError is treated like a timeout, and the loop retries until
            // the deadline.
            if (err != QSerialPort::TimeoutError && err != QSerialPort::NoError) {
                return comms::ReadResult::Error;
            }
        }
    }
}

void QtSerialPort::purge() {
    if (port_.isOpen()) {
        port_.clear();
        port_.readAll();
        port_.clearError();
    }
}

}  // namespace vyl::qt
