// The core's serial port on QSerialPort. Made, used and destroyed on one thread (the Program
// dialog's worker); waits in slices of at most 50 ms so that a cancel is seen quickly.
#pragma once

#include <QSerialPort>

#include "comms/Frames.h"
#include "comms/SerialPort.h"
#include "platform/Clock.h"

namespace vyl::qt {

class QtSerialPort : public comms::SerialPort {
  public:
    explicit QtSerialPort(Clock& clock) : clock_(clock) {}

    bool open(const std::string& device, std::string& error) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool setBaudRate(int baud) override;
    bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) override;
    comms::ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) override;
    void purge() override;

  private:
    Clock& clock_;
    QSerialPort port_;
};

}  // namespace vyl::qt
