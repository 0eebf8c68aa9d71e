/*
 * Drives a serial device through POSIX calls. open takes the device for this program alone and
 * sets it to raw 8-bit, no parity, one stop bit and no flow control, non-blocking. Every wait is
 * by poll against an absolute deadline on the clock. readByte hands out bytes from buffer_ between
 * head_ and tail_ and refills it with one read, write loops over partial writes and then waits for
 * the output to drain, and setBaudRate switches between the two speeds and then purges.
 */
#include "comms/PosixSerialPort.h"

#include "comms/Frames.h"
#include "comms/LineDrain.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vyl::comms {

namespace {

speed_t speedOf(int baud) {
    // kLowBaud gives 4800 baud; any other value gives 38400.
    return baud == comms::kLowBaud ? B4800 : B38400;
}

}  // namespace

bool PosixSerialPort::open(const std::string& device, std::string& error) {
    close();
    // Non-blocking, so reads and writes return at once and waitFor enforces the deadlines;
    // O_NOCTTY keeps the port from becoming the controlling terminal.
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Exclusive use: a second program on the same port would garble both transfers.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        error = "port in use";
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    termios t{};
    if (::tcgetattr(fd, &t) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    ::cfmakeraw(&t);
    // 8 data bits, no parity, one stop bit, no hardware flow control; CLOCAL ignores the modem
    // status lines.
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    // A read returns straight away with whatever bytes are waiting, or none.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B38400);
    ::cfsetospeed(&t, B38400);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // A pseudo-terminal has no modem lines and refuses this; that is no reason to fail.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    ::tcflush(fd, TCIOFLUSH);
    fd_ = fd;
    // Bytes buffered from an earlier open are dropped.
    head_ = tail_ = 0;
    return true;
}

void PosixSerialPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool PosixSerialPort::setBaudRate(int baud) {
    if (fd_ < 0) {
        return false;
    }
    termios t{};
    if (::tcgetattr(fd_, &t) != 0) {
        return false;
    }
    ::cfsetispeed(&t, speedOf(baud));
    ::cfsetospeed(&t, speedOf(baud));
    // TCSADRAIN applies the new speed after pending output has gone; the purge then discards
    // anything received at the old speed. The result reported is that of tcsetattr.
    const bool ok = ::tcsetattr(fd_, TCSADRAIN, &t) == 0;
    purge();
    return ok;
}

// Returns 1 when ready, 0 once the deadline has passed and -1 on error. An interrupted poll
// retries with the remaining time worked out again, and a hang-up without the wanted event counts
// as an error.
int PosixSerialPort::waitFor(short events, std::int64_t deadlineMs) {
    for (;;) {
        const std::int64_t left = deadlineMs - clock_.nowMs();
        if (left <= 0) {
            return 0;
        }
        pollfd p{fd_, events, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r < 0 || (r > 0 && (p.revents & (POLLERR | POLLNVAL)) != 0)) {
            return -1;
        }
        if (r > 0 && (p.revents & events) == 0 && (p.revents & POLLHUP) != 0) {
            return -1;
        }
        if (r > 0) {
            return 1;
        }
    }
}

bool PosixSerialPort::write(std::span<const std::uint8_t> bytes, std::int64_t deadlineMs) {
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // A partial write moves done on and the loop writes the rest; EAGAIN waits for room until
        // the deadline.
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return false;
        }
        if (waitFor(POLLOUT, deadlineMs) <= 0) {
            return false;
        }
    }
    return done == bytes.size() && comms::WaitUntilSent(fd_, clock_, deadlineMs);
}

comms::ReadResult PosixSerialPort::readByte(std::uint8_t& byte, std::int64_t deadlineMs) {
    if (fd_ < 0) {
        return comms::ReadResult::Error;
    }
    for (;;) {
        if (head_ < tail_) {
            byte = buffer_[head_++];
            return comms::ReadResult::Byte;
        }
        // A read of 0 bytes is not an error: it falls through to waiting for input.
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n > 0) {
            head_ = 0;
            tail_ = static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            return comms::ReadResult::Error;
        }
        const int w = waitFor(POLLIN, deadlineMs);
        if (w == 0) {
            return comms::ReadResult::Timeout;
        }
        if (w < 0) {
            return comms::ReadResult::Error;
        }
    }
}

void PosixSerialPort::purge() {
    // Both this object's buffer and the kernel's input and output queues are emptied.
    head_ = tail_ = 0;
    if (fd_ >= 0) {
        ::tcflush(fd_, TCIOFLUSH);
    }
}

}  // namespace vyl::comms
