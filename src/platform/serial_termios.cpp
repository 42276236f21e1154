// Serial devices through termios: raw 8N1, receiver on, modem status lines
// ignored, no flow control. Paths that are not terminals (a PTY link of
// socat, a FIFO) open as plain byte streams; settings they refuse are
// skipped.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/serial.h"

namespace lork::platform {

namespace {


class TermiosPort : public FdPort {
 public:
  TermiosPort(int fd, std::string name, ErrorHub& errors) : FdPort(fd, std::move(name), errors) {}

  // Read back from the device where it can say; a PTY cannot.
  bool Dtr() const override { return Line(TIOCM_DTR, FdPort::Dtr()); }
  bool Rts() const override { return Line(TIOCM_RTS, FdPort::Rts()); }

 protected:
  void ApplyLine(int bit, bool on) override {
    // Refused on PTYs and some adapters: the flag is remembered anyway.
    ::ioctl(fd(), on ? TIOCMBIS : TIOCMBIC, &bit);
  }

 private:
  bool Line(int bit, bool remembered) const {
    int bits = 0;
    if (fd() < 0 || ::ioctl(fd(), TIOCMGET, &bits) != 0) return remembered;
    return (bits & bit) != 0;
  }
};

void Configure(int fd, speed_t speed) {
  if (!::isatty(fd)) return;
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return;
  ::cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // With VMIN 1 a non-blocking read of nothing says EAGAIN, so a read of 0
  // bytes means the line hung up.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speed);
  ::cfsetospeed(&t, speed);
  ::tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

bool TermiosSpeed(int baud, unsigned& speed) {
  switch (baud) {
    case 300: speed = B300; return true;
    case 600: speed = B600; return true;
    case 1200: speed = B1200; return true;
    case 1800: speed = B1800; return true;
    case 2400: speed = B2400; return true;
    case 4800: speed = B4800; return true;
    case 9600: speed = B9600; return true;
    case 19200: speed = B19200; return true;
    case 38400: speed = B38400; return true;
    case 57600: speed = B57600; return true;
    case 115200: speed = B115200; return true;
    default: return false;
  }
}

std::unique_ptr<SerialPort> OpenTermios(std::string_view device, const PortSettings& s, ErrorHub& errors) {
  speed_t speed;
  if (device.empty() || device.find('\0') != std::string_view::npos || !TermiosSpeed(s.baud, speed)) {
    errors.Raise(kErrBadFileName);
    return nullptr;
  }
  std::string path(device);
  for (int retries = 0;; ++retries) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      Configure(fd, speed);
      auto port = std::make_unique<TermiosPort>(fd, path, errors);
      // As a PC serial driver does on open: both lines up.
      port->SetDtr(true);
      port->SetRts(true);
      return port;
    }
    int e = errno;
    int number = (e == ENOENT || e == ENXIO || e == ENODEV || e == ENOTDIR) ? kErrFileNotFound : kErrDeviceIO;
    if (errors.Raise(number) != ErrorAction::kRetry || retries >= kMaxRetries) return nullptr;
  }
}

}  // namespace lork::platform
