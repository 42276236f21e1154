// A byte stream over TCP: a text-mode TNC behind a serial server, or a feed
// of monitor lines. The modem lines are only remembered.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/resolver.h"
#include "platform/serial.h"

namespace lork::platform {

namespace {

// The name lookup and the connecting each get this much, so one slow attempt can last about 6
// seconds before the error is raised.
constexpr int kConnectTimeoutMs = 3000;

class TcpPort : public FdPort {
 public:
  TcpPort(int fd, std::string name, ErrorHub& errors) : FdPort(fd, std::move(name), errors) {}

 protected:
  // No SIGPIPE when the peer has gone: the write just fails.
  long RawWrite(const char* buf, size_t n) override { return ::send(fd(), buf, n, MSG_NOSIGNAL); }
};


// Connected socket or -1; `waitMs` is what is left of the whole wait.
int ConnectOne(const addrinfo* ai, int& waitMs) {
  // Non-blocking, so connect returns at once and the poll below can bound the wait.
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return -1;
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) return fd;
  // EINPROGRESS is the normal start of a non-blocking connect; any other error is final for this
  // address.
  if (errno != EINPROGRESS) {
    ::close(fd);
    return -1;
  }
  auto start = std::chrono::steady_clock::now();
  pollfd p{fd, POLLOUT, 0};
  int r;
  do {
    r = ::poll(&p, 1, waitMs);
  } while (r < 0 && errno == EINTR);
  auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The time used is charged to the caller's budget: 1200 ms spent out of 3000 leaves 1800 for the
  // next address. It stops at 0 because poll takes a negative timeout as "wait for ever".
  waitMs = std::max(0, waitMs - static_cast<int>(spent.count()));
  int err = 0;
  socklen_t len = sizeof err;
  // Writable only means that the attempt has ended; SO_ERROR says whether it succeeded. A timeout
  // gives r == 0 and counts as failure.
  if (r == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

// Brackets keep the colons of an IPv6 address apart from the port's: "[::1]:8000" gives "::1" and
// "8000". Without them the last colon splits. The outputs may already be overwritten when this
// returns false.
bool SplitHostPort(std::string_view text, std::string& host, std::string& port) {
  size_t colon;
  if (!text.empty() && text.front() == '[') {
    size_t close = text.find(']');
    // The npos test must come first, as npos + 1 wraps to 0.
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    host = std::string(text.substr(1, close - 1));
    colon = close + 1;
  } else {
    colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    host = std::string(text.substr(0, colon));
  }
  port = std::string(text.substr(colon + 1));
  // No host name is longer than 253 characters, and none holds blanks or
  // control bytes.
  if (host.empty() || host.size() > 253 || port.empty() || port.size() > 5) return false;
  for (char c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == 127) return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  // At most five digits get here, so atoi cannot overflow; 0 and 99999 fall to the range check.
  int number = std::atoi(port.c_str());
  return number >= 1 && number <= 65535;
}

std::unique_ptr<SerialPort> OpenTcp(std::string_view hostPort, ErrorHub& errors) {
  std::string host, port;
  if (!SplitHostPort(hostPort, host, port)) {
    errors.Raise(kErrBadFileName);
    return nullptr;
  }
  for (int retries = 0;; ++retries) {
    // Made anew on each pass, so a retry resolves the name again. The address list is used only
    // while this object lives.
    HostLookup lookup(host, port);
    int fd = -1;
    bool found = lookup.Wait(kConnectTimeoutMs / 1000.0) == HostLookup::State::kDone;
    if (found) {
      int waitMs = kConnectTimeoutMs;
      // Addresses are tried in list order until one connects or the shared budget runs out; later
      // ones are then left untried.
      for (const addrinfo* ai = lookup.Addresses(); ai && fd < 0 && waitMs > 0; ai = ai->ai_next)
        fd = ConnectOne(ai, waitMs);
    }
    if (fd >= 0) {
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
      return std::make_unique<TcpPort>(fd, "TCP:" + std::string(hostPort), errors);
    }
    // Tells a name that did not resolve in time from a host that was found but did not accept.
    int number = found ? kErrDeviceIO : kErrFileNotFound;
    if (errors.Raise(number) != ErrorAction::kRetry || retries >= kMaxRetries) return nullptr;
  }
}

}  // namespace lork::platform
