#include "link/gps_ports.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "link/transport.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace lork::link {

namespace {

constexpr const char* kDefaultGpsd = "127.0.0.1:2947";
constexpr const char* kWatch = "?WATCH={\"enable\":true,\"nmea\":true}\n";
// Longest line kept from gpsd: its JSON reports are long, NMEA is not.
constexpr size_t kMaxLine = 4096;
constexpr size_t kMaxWaiting = 64 * 1024;

class GpsdPort : public platform::SerialPort {
 public:
  GpsdPort(std::string name, std::unique_ptr<StayUpLink> link) : name_(std::move(name)), link_(std::move(link)) {
    // Every connection, the first too, asks for the NMEA watch.
    link_->onReconnect = [this] {
      partial_.clear();
      link_->SendFirst(kWatch);
    };
    Pump();
  }

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return !link_->Closed(); }
  int BytesWaiting() override {
    Pump();
    return static_cast<int>(lines_.size());
  }
  std::string Read(size_t max) override {
    if (lines_.empty()) Pump();
    std::string out = lines_.substr(0, max);
    lines_.erase(0, out.size());
    return out;
  }
  // gpsd takes its own commands only: nothing the program writes is one.
  bool Write(std::string_view) override { return IsOpen(); }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override { link_->Close(); }
  int TakeLinkChange() override {
    // A gpsd that is not there at the start is a link that is down.
    if (!link_->Up() && !everUp_ && !downShown_ && link_->RetryDelay() > StayUpLink::kFirstDelay) {
      downShown_ = true;
      return -1;
    }
    const int change = link_->TakeLinkChange();
    if (change > 0 && !everUp_) {
      everUp_ = true;
      return downShown_ ? +1 : 0;
    }
    return change;
  }

 private:
  void Pump() {
    if (link_->Closed()) return;
    std::string in;
    link_->Pump(in, lines_.size() < kMaxWaiting ? kMaxWaiting - lines_.size() : 0);
    for (char c : in) {
      if (c == '\n') {
        // gpsd's own reports are JSON; the watch hands NMEA through as is.
        if (!partial_.empty() && (partial_[0] == '$' || partial_[0] == '!')) lines_ += partial_ + "\r\n";
        partial_.clear();
      } else if (partial_.size() < kMaxLine) {
        partial_ += c;
      }
    }
  }

  std::string name_;
  std::unique_ptr<StayUpLink> link_;
  std::string partial_, lines_;
  bool dtr_ = true, rts_ = true;
  bool everUp_ = false, downShown_ = false;
};

class PtyPort : public platform::SerialPort {
 public:
  PtyPort(int master, int slave, std::string device)
      : master_(master), slave_(slave), device_(std::move(device)) {}
  ~PtyPort() override { Close(); }
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  std::string Name() const override { return "PTY:" + device_; }
  bool IsOpen() const override { return master_ >= 0; }
  // Output only: what a reader writes to the device (gpsd probes) is
  // dropped.
  int BytesWaiting() override {
    char buf[1024];
    for (int i = 0; i < 64 && master_ >= 0 && read(master_, buf, sizeof buf) > 0; ++i) {
    }
    return 0;
  }
  std::string Read(size_t) override { return {}; }
  bool Write(std::string_view bytes) override {
    if (master_ < 0) return false;
    for (int attempt = 0; attempt < 2 && !bytes.empty(); ++attempt) {
      const ssize_t n = write(master_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
      // Nobody reads: old positions are worth nothing, the newest is.
      tcflush(slave_, TCIFLUSH);
    }
    return true;
  }
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override {
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
    slave_ = master_ = -1;
  }

 private:
  int master_, slave_;
  std::string device_;
  bool dtr_ = true, rts_ = true;
};

std::unique_ptr<platform::SerialPort> OpenPty(platform::ErrorHub& errors, std::string& device) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  char name[128] = {};
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    if (master >= 0) close(master);
    errors.Raise(platform::kErrDeviceIO);
    return nullptr;
  }
  // Holding the far side open keeps the pair alive while no reader has it,
  // and lets it be set raw before anyone reads: no echo back to us, no
  // line-end translation for the reader.
  const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  termios t{};
  if (slave < 0 || tcgetattr(slave, &t) != 0) {
    if (slave >= 0) close(slave);
    close(master);
    errors.Raise(platform::kErrDeviceIO);
    return nullptr;
  }
  cfmakeraw(&t);
  cfsetspeed(&t, B4800);
  tcsetattr(slave, TCSANOW, &t);
  device = name;
  return std::make_unique<PtyPort>(master, slave, device);
}

}  // namespace

void RegisterGpsPorts(platform::PortFactory& factory, platform::Clock& clock, platform::ErrorHub& errors,
                      std::function<void(const std::string&)> announce) {
  factory.Register("GPSD:", [&clock, &errors](std::string_view rest, const platform::PortSettings&)
                                -> std::unique_ptr<platform::SerialPort> {
    const std::string hostPort = rest.empty() ? std::string(kDefaultGpsd) : std::string(rest);
    auto transport = MakeTcpTransport(hostPort);
    if (!transport) {
      errors.Raise(platform::kErrBadFileName);
      return nullptr;
    }
    auto link = std::make_unique<StayUpLink>(std::move(transport), clock, false);
    return std::make_unique<GpsdPort>("GPSD:" + hostPort, std::move(link));
  });
  factory.Register("PTY:", [&errors, announce](std::string_view, const platform::PortSettings&)
                               -> std::unique_ptr<platform::SerialPort> {
    std::string device;
    auto port = OpenPty(errors, device);
    if (port) {
      std::cerr << "lork: NMEA output on " << device << "\n";
      if (announce) announce(device);
    }
    return port;
  });
}

}  // namespace lork::link
