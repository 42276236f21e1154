// Serial devices through termios: raw 8N1, receiver on, modem status lines
// ignored, no flow control. Paths that are not terminals (a PTY link of
// socat, a FIFO) open as plain byte streams; settings they refuse are
// skipped.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/serial.h"

namespace lork::platform {

namespace {


class TermiosPort : public FdPort {
 public:
  TermiosPort(int fd, std::string name, ErrorHub& errors, std::unique_ptr<DeviceLock> lock)
      : FdPort(fd, std::move(name), errors), lock_(std::move(lock)) {}
  ~TermiosPort() override { FdPort::Close(); }

  void Close() override {
    FdPort::Close();
    lock_->Release();
  }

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

  std::unique_ptr<DeviceLock> lock_;
};

// The lock file's name: the device under /dev with "/" as "_" (pts/3 is
// LCK..pts_3), so links of socat lock the device they point at.
std::string LockName(const std::string& devicePath) {
  char real[PATH_MAX];
  std::string p = ::realpath(devicePath.c_str(), real) ? std::string(real) : devicePath;
  if (p.rfind("/dev/", 0) == 0) p.erase(0, 5);
  else if (size_t slash = p.rfind('/'); slash != std::string::npos) p.erase(0, slash + 1);
  for (char& c : p)
    if (c == '/') c = '_';
  return "LCK.." + p;
}

// The process id in a lock file (HDB text form), 0 when there is none.
long LockOwner(const std::string& file) {
  std::ifstream in(file);
  long pid = 0;
  if (!(in >> pid)) return 0;
  return pid;
}

bool Alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

std::string DeviceWhy(int e) {
  switch (e) {
    case ENOENT: case ENXIO: case ENODEV: case ENOTDIR: return "no such device";
    case EACCES: case EPERM: return "permission denied";
    case EBUSY: return "busy (opened by another program)";
    case EISDIR: return "a folder, not a device";
    default: return std::strerror(e);
  }
}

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

std::string& DeviceLock::Folder() {
  static std::string folder = "/run/lock";
  return folder;
}

bool DeviceLock::Take(const std::string& devicePath, std::string& why) {
  Release();
  const std::string file = Folder() + "/" + LockName(devicePath);
  char pidText[16];
  std::snprintf(pidText, sizeof pidText, "%10ld\n", static_cast<long>(::getpid()));
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Written aside, then linked into place: the lock appears whole or not at all.
    std::string tmp = Folder() + "/LTMP.lork." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // a lock folder we may not write: nobody can lock there
    bool written = ::write(fd, pidText, std::strlen(pidText)) == static_cast<ssize_t>(std::strlen(pidText));
    ::close(fd);
    const bool linked = written && ::link(tmp.c_str(), file.c_str()) == 0;
    const int e = errno;
    ::unlink(tmp.c_str());
    if (linked) {
      file_ = file;
      return true;
    }
    if (!written || e != EEXIST) return true;
    const long owner = LockOwner(file);
    if (Alive(owner)) {
      why = "in use by process " + std::to_string(owner) + " (lock " + file + ")";
      return false;
    }
    ::unlink(file.c_str());  // stale: its owner has gone
  }
  why = "lock " + file + " cannot be taken";
  return false;
}

void DeviceLock::Release() {
  if (file_.empty()) return;
  if (LockOwner(file_) == ::getpid()) ::unlink(file_.c_str());
  file_.clear();
}

int OpenSerialDevice(const std::string& path, unsigned speed, DeviceLock& lock, std::string& why, int& number) {
  number = kErrDeviceIO;
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    why = DeviceWhy(e);
    if (e == ENOENT || e == ENXIO || e == ENODEV || e == ENOTDIR) number = kErrFileNotFound;
    return -1;
  }
  // Only terminals are shared devices; a FIFO or file needs no lock.
  if (::isatty(fd)) {
    if (!lock.Take(path, why)) {
      ::close(fd);
      return -1;
    }
    ::ioctl(fd, TIOCEXCL);
  }
  Configure(fd, speed);
  return fd;
}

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
    auto lock = std::make_unique<DeviceLock>();
    std::string why;
    int number = kErrDeviceIO;
    int fd = OpenSerialDevice(path, speed, *lock, why, number);
    if (fd >= 0) {
      auto port = std::make_unique<TermiosPort>(fd, path, errors, std::move(lock));
      // As a PC serial driver does on open: both lines up.
      port->SetDtr(true);
      port->SetRts(true);
      return port;
    }
    if (errors.Raise(number) != ErrorAction::kRetry || retries >= kMaxRetries) return nullptr;
  }
}

}  // namespace lork::platform
