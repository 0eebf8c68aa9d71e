// The serial port as the link needs it. Deadlines are times of the link's Clock, so that a
// simulated line can move a virtual clock to the moment a byte arrives instead of waiting.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vyl::comms {

enum class ReadResult {
    Byte,     // one byte was read
    Timeout,  // the deadline passed without a byte
    Error,    // the read failed (line error, device gone); the port has reset its error state
};

class SerialPort {
  public:
    virtual ~SerialPort() = default;
    // Opens the device 8N1 at 38,400 baud with DTR and RTS on, for exclusive use, with empty
    // buffers. On failure returns false with a reason in `error`.
    virtual bool open(const std::string& device, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Changes the baud rate only, then empties the buffers.
    virtual bool setBaudRate(int baud) = 0;
    // Hands every byte to the line and waits until the driver has sent them; false when the
    // deadline passed first or the port failed.
    virtual bool write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) = 0;
    virtual ReadResult readByte(std::uint8_t& byte, std::int64_t deadlineMs) = 0;
    // Drops whatever is waiting in both directions.
    virtual void purge() = 0;
    // False where the line speed is not the program's to set (a raw TCP port): the link
    // then cannot fall back to the low speed.
    virtual bool canChangeSpeed() const { return true; }
    // Waits the port makes on its own (connecting, a server's answers) end as soon as
    // *cancel is set; nullptr stops watching. The flag must outlive the port's use of it.
    virtual void watchCancel(const std::atomic<bool>* /*cancel*/) {}
    // True when the port is open but its connection has gone (a network port whose server
    // closed it): writes and reads fail until it is opened again.
    virtual bool connectionLost() const { return false; }
};

// "rfc2217://HOST:PORT" and "tcp://HOST:PORT" name a unit behind a terminal server.
bool IsNetworkPort(std::string_view device);

}  // namespace vyl::comms
