/*
 * Implements non-blocking TCP and serial pipes and the retry layer that keeps one of them open.
 * The owner calls OpenFirst once and then Pump repeatedly: Pump advances a connection attempt,
 * reads into the caller's buffer and flushes the queue. Each pipe reports a drop as -1 and keeps
 * its descriptor until Close, so StayUpLink::Lost can fetch the reason, close the pipe and
 * schedule the next attempt. Retry times follow the program clock, while the bounded wait inside a
 * TCP open follows the steady clock.
 */
#include "link/transport.h"

#include "platform/resolver.h"
#include "platform/serial.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/errors.h"

namespace lork::link {

namespace {

// EAGAIN and EINTR only mean "try again later"; any other errno counts as a lost pipe.
bool DroppedErrno(int e) { return e != EAGAIN && e != EWOULDBLOCK && e != EINTR; }

// ------------------------------------------------------------------- TCP

std::string ConnectWhy(int e) {
  switch (e) {
    case ECONNREFUSED: return "connection refused";
    case ETIMEDOUT: return "no answer";
    case EHOSTUNREACH: case ENETUNREACH: return "no route to the host";
    default: return std::strerror(e);
  }
}

// Moves from name lookup (no descriptor) to connecting (descriptor, connected_ false) to up. next_
// walks the address list obtained from lookup_, so the two are always cleared together.
class TcpTransport : public Transport {
 public:
  TcpTransport(std::string host, std::string port, std::string name)
      : host_(std::move(host)), port_(std::move(port)), name_(std::move(name)) {}
  ~TcpTransport() override { Close(); }

  std::string Name() const override { return name_; }

  Status Open(double waitSeconds) override {
    Close();
    why_.clear();
    // Resolved aside: a slow name server never holds up the screen.
    lookup_ = std::make_unique<platform::HostLookup>(host_, port_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    Status s = Progress();
    // With a wait of 0 only the single Progress step above runs. When the time runs out the
    // attempt stays alive as kConnecting, and later Progress calls carry it on.
    while (s == Status::kConnecting && waitSeconds > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      if (fd_ < 0) {
        lookup_->Wait(std::min(0.05, left.count() / 1000.0));
      } else {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
      }
      s = Progress();
    }
    return s;
  }

  Status Progress() override {
    if (connected_) return Status::kUp;
    if (fd_ < 0) {
      if (!lookup_) return Status::kDown;
      switch (lookup_->Poll()) {
        case platform::HostLookup::State::kPending: return Status::kConnecting;
        case platform::HostLookup::State::kFailed:
          errorNumber_ = platform::kErrFileNotFound;
          why_ = lookup_->Why();
          Close();
          return Status::kDown;
        case platform::HostLookup::State::kDone:
          if (!next_ && !started_) {
            next_ = lookup_->Addresses();
            started_ = true;
          }
          return StartNext();
      }
    }
    pollfd p{fd_, POLLOUT, 0};
    // A pending connect becomes writable when it ends, whether it succeeded or failed; SO_ERROR
    // tells which.
    if (::poll(&p, 1, 0) == 0) return Status::kConnecting;
    int err = 0;
    socklen_t len = sizeof err;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) return Ready();
    // err is still 0 if getsockopt itself failed, and then errno holds the reason.
    why_ = ConnectWhy(err ? err : errno);
    ::close(fd_);
    fd_ = -1;
    return StartNext();
  }

  ssize_t Read(char* buf, size_t n) override {
    if (fd_ < 0 || !connected_) return -1;
    ssize_t r = ::recv(fd_, buf, n, 0);
    if (r > 0) return r;
    if (r == 0) why_ = "closed by the peer";
    // errno means something only for a negative result, so r == 0, the peer's orderly close, is
    // tested first.
    if (r == 0 || DroppedErrno(errno)) {
      if (r < 0) why_ = ConnectWhy(errno);
      return -1;
    }
    return 0;
  }

  ssize_t Write(const char* buf, size_t n) override {
    if (fd_ < 0 || !connected_) return -1;
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // by default ends the process.
    ssize_t r = ::send(fd_, buf, n, MSG_NOSIGNAL);
    if (r >= 0) return r;
    if (!DroppedErrno(errno)) return 0;
    why_ = ConnectWhy(errno);
    return -1;
  }

  // Leaves why_ and errorNumber_ alone, so the reason can still be read after a failed attempt has
  // closed itself. Repeated calls do no harm.
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
    lookup_.reset();
    next_ = nullptr;
    started_ = false;
  }

 private:
  // Tries the addresses left in turn; a refused one moves to the next.
  Status StartNext() {
    // With two addresses where the first refuses at once, why_ becomes "connection refused" and
    // the second is tried. If that one is pending, Progress resumes the walk should it fail too.
    while (next_) {
      const addrinfo* ai = next_;
      next_ = next_->ai_next;
      fd_ = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
      if (fd_ < 0) continue;
      if (::connect(fd_, ai->ai_addr, ai->ai_addrlen) == 0) return Ready();
      if (errno == EINPROGRESS) return Status::kConnecting;
      why_ = ConnectWhy(errno);
      ::close(fd_);
      fd_ = -1;
    }
    errorNumber_ = platform::kErrDeviceIO;
    // Still empty when the list had no addresses or no socket could be created for them.
    if (why_.empty()) why_ = "cannot connect";
    Close();
    return Status::kDown;
  }

  Status Ready() {
    connected_ = true;
    // Drops the reason left by an earlier address that failed before this one connected.
    why_.clear();
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(fd_, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    lookup_.reset();
    next_ = nullptr;
    return Status::kUp;
  }

  std::string host_, port_, name_;
  int fd_ = -1;
  bool connected_ = false, started_ = false;
  std::unique_ptr<platform::HostLookup> lookup_;
  const addrinfo* next_ = nullptr;
};


// ---------------------------------------------------------------- serial


class SerialTransport : public Transport {
 public:
  SerialTransport(std::string path, speed_t speed) : path_(std::move(path)), speed_(speed) {}
  ~SerialTransport() override { Close(); }

  std::string Name() const override { return path_; }

  // Finishes within the call, so a serial pipe is never kConnecting and the wait is not used.
  Status Open(double /*waitSeconds*/) override {
    Close();
    why_.clear();
    fd_ = platform::OpenSerialDevice(path_, speed_, lock_, why_, errorNumber_);
    return fd_ >= 0 ? Status::kUp : Status::kDown;
  }

  Status Progress() override { return fd_ >= 0 ? Status::kUp : Status::kDown; }

  ssize_t Read(char* buf, size_t n) override {
    if (fd_ < 0) return -1;
    ssize_t r = ::read(fd_, buf, n);
    if (r > 0) return r;
    // A read of zero bytes counts as a hang-up here; only an EAGAIN-type error means nothing is
    // waiting.
    if (r == 0 || DroppedErrno(errno)) {
      why_ = "hung up";
      return -1;
    }
    return 0;
  }

  ssize_t Write(const char* buf, size_t n) override {
    if (fd_ < 0) return -1;
    ssize_t r = ::write(fd_, buf, n);
    if (r >= 0) return r;
    if (!DroppedErrno(errno)) return 0;
    why_ = "hung up";
    return -1;
  }

  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    // The descriptor is closed before the lock is released, so the lock covers the device for as
    // long as it is open here.
    fd_ = -1;
    lock_.Release();
  }

  void SetLines(bool dtr, bool rts) override {
    if (fd_ < 0) return;
    // TIOCMBIS and TIOCMBIC change only the bits passed, so each line is set without disturbing
    // the other.
    int d = TIOCM_DTR, r = TIOCM_RTS;
    // Refused on PTYs: nothing to do about it.
    ::ioctl(fd_, dtr ? TIOCMBIS : TIOCMBIC, &d);
    ::ioctl(fd_, rts ? TIOCMBIS : TIOCMBIC, &r);
  }

 private:
  std::string path_;
  speed_t speed_;
  int fd_ = -1;
  platform::DeviceLock lock_;
};

}  // namespace

std::unique_ptr<Transport> MakeTcpTransport(std::string_view hostPort) {
  std::string host, port;
  if (!platform::SplitHostPort(hostPort, host, port)) return nullptr;
  return std::make_unique<TcpTransport>(host, port, std::string(hostPort));
}

std::unique_ptr<Transport> MakeSerialTransport(std::string_view device, int baud) {
  speed_t speed;
  // An embedded NUL would cut the path short once it is used as a C string. speed is used only
  // after TermiosSpeed has accepted the baud rate.
  if (device.empty() || device.find('\0') != std::string_view::npos || !platform::TermiosSpeed(baud, speed)) return nullptr;
  return std::make_unique<SerialTransport>(std::string(device), speed);
}

// ------------------------------------------------------------ StayUpLink

StayUpLink::StayUpLink(std::unique_ptr<Transport> transport, platform::Clock& clock, bool wholeMessages)
    : t_(std::move(transport)), clock_(clock), whole_(wholeMessages) {}

StayUpLink::~StayUpLink() { Close(); }

double StayUpLink::Now() const { return clock_.Epoch(); }

bool StayUpLink::OpenFirst() {
  attemptStart_ = Now();
  status_ = t_->Open(kFirstOpenWait);
  if (status_ == Transport::Status::kUp) {
    Connected();
    changes_.clear();  // up from the start: nothing to report
    return true;
  }
  if (status_ == Transport::Status::kDown) {
    why_ = t_->Why();
    Lost();
    // Lost has just doubled the delay from 1 to 2 s, so it is put back to 1 and the retry time
    // recomputed.
    delay_ = kFirstDelay;  // the first retry comes after the first delay
    retryAt_ = Now() + delay_;
  }
  return false;
}

std::string StayUpLink::Trouble() const {
  if (closed_ || status_ == Transport::Status::kUp) return {};
  std::string why = why_.empty() ? "not connected yet" : why_;
  const long every = std::lround(delay_);
  return why + ", retrying every " + std::to_string(every) + " s";
}

void StayUpLink::Change(int change) {
  // Bounded for an owner that never collects changes: the oldest of 16 is discarded.
  if (changes_.size() >= 16) changes_.pop_front();
  changes_.push_back(change);
}

int StayUpLink::TakeLinkChange() {
  if (changes_.empty()) return 0;
  int c = changes_.front();
  changes_.pop_front();
  return c;
}

// The status is set before onReconnect runs, so a SendFirst made from that callback writes at once
// and goes on into the rest of the queue.
void StayUpLink::Connected() {
  status_ = Transport::Status::kUp;
  why_.clear();
  delay_ = kFirstDelay;
  t_->SetLines(dtr_, rts_);
  Change(+1);
  if (onReconnect) onReconnect();
}

void StayUpLink::Lost() {
  // Must be read before status_ is overwritten: a drop restarts the delay at 1 s, while failed
  // attempts double it through 2, 4, 8 and 16 up to 30 s.
  bool wasUp = status_ == Transport::Status::kUp;
  if (std::string why = t_->Why(); !why.empty()) why_ = why;
  else if (wasUp) why_ = "link lost";
  t_->Close();
  status_ = Transport::Status::kDown;
  // If 40 bytes of a 100-byte message were written, queuedBytes_ counts the other 60; adding 40
  // back lets the whole message go again. Otherwise the offset stays and only the 60 follow.
  if (whole_) {
    queuedBytes_ += frontOffset_;
    frontOffset_ = 0;
  }
  double now = Now();
  if (wasUp) {
    Change(-1);
    delay_ = kFirstDelay;
  } else {
    delay_ = std::min(kMaxDelay, delay_ * 2);  // a failed attempt
  }
  retryAt_ = now + delay_;
}

void StayUpLink::Attempt() {
  double now = Now();
  if (status_ == Transport::Status::kDown) {
    // With a 4 s delay and retryAt_ at 100, a clock set back to 50 would mean a 50 s wait; the
    // retry moves to 54 instead.
    if (retryAt_ - now > delay_) retryAt_ = now + delay_;  // the clock was set back
    if (now < retryAt_) return;
    attemptStart_ = now;
    status_ = t_->Open(0);
    if (status_ == Transport::Status::kUp) {
      Connected();
    } else if (status_ == Transport::Status::kDown) {
      Lost();
    }
    return;
  }
  if (status_ == Transport::Status::kConnecting) {
    status_ = t_->Progress();
    if (status_ == Transport::Status::kUp) {
      Connected();
    } else if (status_ == Transport::Status::kDown || now - attemptStart_ > kConnectLimit ||
               now < attemptStart_) {
      // Stands only if the transport has no reason of its own, since Lost prefers that one.
      if (status_ != Transport::Status::kDown) why_ = "no answer";
      status_ = Transport::Status::kConnecting;  // counts as a failed attempt
      Lost();
    }
  }
}

void StayUpLink::Flush() {
  while (status_ == Transport::Status::kUp && !queue_.empty()) {
    const std::string& m = queue_.front();
    ssize_t n = t_->Write(m.data() + frontOffset_, m.size() - frontOffset_);
    if (n < 0) {
      Lost();
      return;
    }
    if (n == 0) return;  // full: the rest next time
    // A partial write advances the offset and leaves the message at the front, so queuedBytes_
    // counts unwritten bytes only.
    frontOffset_ += static_cast<size_t>(n);
    queuedBytes_ -= static_cast<size_t>(n);
    if (frontOffset_ == m.size()) {
      queue_.pop_front();
      frontOffset_ = 0;
    }
  }
}

void StayUpLink::Pump(std::string& in, size_t max) {
  if (closed_) return;
  if (status_ != Transport::Status::kUp) Attempt();
  // Read first: a peer that closed is noticed before bytes go into the void.
  char buf[4096];
  // max limits the total size of the buffer, including bytes the caller left in it: with 1000
  // there and a max of 4096, at most 3096 are added.
  while (status_ == Transport::Status::kUp && in.size() < max) {
    ssize_t n = t_->Read(buf, std::min(sizeof buf, max - in.size()));
    if (n < 0) {
      Lost();
      break;
    }
    if (n == 0) break;
    in.append(buf, static_cast<size_t>(n));
  }
  Flush();
}

bool StayUpLink::Send(std::string_view bytes) {
  // All or nothing: with 262000 bytes queued, a 200-byte message would pass the 262144 limit and
  // is refused. True means queued, not written, and messages are also accepted while the link is
  // down.
  if (closed_ || queuedBytes_ + bytes.size() > kMaxQueue) return false;
  queue_.emplace_back(bytes);
  queuedBytes_ += bytes.size();
  Flush();
  return true;
}

// Skips the size limit, so Send may refuse until the queue drains. Of two calls made while the
// link is down, the later message goes out first.
void StayUpLink::SendFirst(std::string_view bytes) {
  if (closed_) return;
  // Behind a message already partly written, never inside it.
  auto at = (frontOffset_ > 0 && !queue_.empty()) ? queue_.begin() + 1 : queue_.begin();
  queue_.emplace(at, bytes);
  queuedBytes_ += bytes.size();
  Flush();
}

// Remembered even while down, because Connected applies the lines again after each open.
void StayUpLink::SetLines(bool dtr, bool rts) {
  dtr_ = dtr;
  rts_ = rts;
  if (status_ == Transport::Status::kUp) t_->SetLines(dtr, rts);
}

void StayUpLink::Close() {
  if (t_) t_->Close();
  status_ = Transport::Status::kDown;
  // Nothing resets this flag, so Pump, Send and SendFirst do nothing from here on, and unsent
  // messages are discarded.
  closed_ = true;
  queue_.clear();
  queuedBytes_ = frontOffset_ = 0;
}

}  // namespace lork::link
