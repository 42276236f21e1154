// tncsim: the simulated TNC of the SIM: port as a program of its own, for
// lork (or any terminal program) on a pseudo-terminal or a TCP port.
//
//   tncsim [--pty | --tcp PORT | --capture N] [--seed N] [--rate R]
//          [--stations K] [--lat X --lon Y]
//
// --capture N writes N monitor lines of the scenario to standard output
// at once (a capture for FILE: replays and benchmarks) and ends.
// --pty (the default) opens a pseudo-terminal pair and prints the path of
// its device, e.g. /dev/pts/3, as one line; --tcp listens on 127.0.0.1
// (one client at a time; PORT 0 picks a free port) and prints the port
// number. The scenario runs on the real clock. The program ends on SIGINT
// or SIGTERM, or when its standard input (a pipe or a terminal) closes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "link/sim_capture.h"
#include "link/sim.h"
#include "platform/clock.h"

namespace {

volatile sig_atomic_t stopRequested = 0;
void OnSignal(int) { stopRequested = 1; }

constexpr const char* kUsage =
    "usage: tncsim [--pty | --tcp PORT | --capture N] [--seed N] [--rate R] [--stations K] [--lat X --lon Y]\n"
    "  --pty         serve on a pseudo-terminal; prints its device path (default)\n"
    "  --tcp PORT    serve on 127.0.0.1:PORT, one client at a time; 0 picks a port and prints it\n"
    "  --capture N   write N monitor lines of the channel to standard output and end\n"
    "  --seed N      scenario seed (default 1); --rate R packets a minute (default 20);\n"
    "  --stations K  simulated stations (default 40); --lat/--lon centre, north/west positive\n"
    "Ends on SIGINT, SIGTERM or when standard input (a pipe or terminal) closes.\n";

int Usage(const std::string& why) {
  std::fprintf(stderr, "tncsim: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// Standard input is watched only when it can close: a pipe, a socket or a
// terminal. Started with </dev/null (a background job), the program runs
// until it is signalled.
bool WatchStdin() {
  struct stat st {};
  if (::fstat(0, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || ::isatty(0);
}

// False once standard input has closed.
bool StdinStillOpen(short revents) {
  if (!(revents & (POLLIN | POLLHUP | POLLERR))) return true;
  char buf[256];
  ssize_t n = ::read(0, buf, sizeof buf);
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
}

class Server {
 public:
  explicit Server(lork::link::SimPort& port) : port_(port), watchStdin_(WatchStdin()) {}

  // One pass: waits up to `ms` for input on `fd` (or only for stdin when
  // fd < 0). False when the program should end.
  bool Wait(int fd, short events, int ms, short& revents) {
    pollfd fds[2] = {{watchStdin_ ? 0 : -1, POLLIN, 0}, {fd, events, 0}};
    int r = ::poll(fds, 2, ms);
    revents = fds[1].revents;
    if (r < 0 && errno != EINTR) return false;
    if (watchStdin_ && !StdinStillOpen(fds[0].revents)) return false;
    return !stopRequested;
  }

  // What the TNC says while nobody listens is lost, as on a serial line.
  void Discard() {
    while (port_.BytesWaiting() > 0) port_.Read(65536);
    pending_.clear();
  }

  // Moves bytes both ways between the client and the TNC.
  // False when the client has gone.
  bool Exchange(int fd, short revents, bool socket) {
    if (revents & POLLIN) {
      char buf[4096];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        port_.Write(std::string_view(buf, static_cast<size_t>(n)));
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        return false;
      }
    } else if (revents & (POLLHUP | POLLERR)) {
      return false;
    }
    if (pending_.empty() && port_.BytesWaiting() > 0) pending_ = port_.Read(4096);
    if (!pending_.empty()) {
      ssize_t n = socket ? ::send(fd, pending_.data(), pending_.size(), MSG_NOSIGNAL)
                         : ::write(fd, pending_.data(), pending_.size());
      if (n > 0) {
        pending_.erase(0, static_cast<size_t>(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return false;
      }
    }
    return true;
  }

  bool HasPending() const { return !pending_.empty(); }

 private:
  lork::link::SimPort& port_;
  bool watchStdin_;
  std::string pending_;
};

int ServePty(lork::link::SimPort& port) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    std::perror("tncsim: pseudo-terminal");
    return 1;
  }
  std::string path = ::ptsname(master);
  // Raw before any client opens it: the TNC's output must not be echoed
  // back to it by the line discipline.
  int slave = ::open(path.c_str(), O_RDWR | O_NOCTTY);
  if (slave >= 0) {
    termios t{};
    if (::tcgetattr(slave, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(slave, TCSANOW, &t);
    }
    ::close(slave);
  }
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);

  Server server(port);
  short revents = 0;
  while (server.Wait(master, static_cast<short>(POLLIN | (server.HasPending() ? POLLOUT : 0)), 20, revents)) {
    // The master hangs up while no client has the device open.
    if (revents & POLLHUP) {
      server.Discard();
      if (!server.Wait(-1, 0, 50, revents)) break;
      continue;
    }
    if (!server.Exchange(master, revents, false)) server.Discard();
  }
  ::close(master);
  return 0;
}

int ServeTcp(lork::link::SimPort& port, int wanted) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int one = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(wanted));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 1) != 0) {
    std::perror("tncsim: listen");
    return 1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::printf("%d\n", ntohs(addr.sin_port));
  std::fflush(stdout);

  Server server(port);
  int client = -1;
  short revents = 0;
  while (true) {
    if (client < 0) {
      if (!server.Wait(listener, POLLIN, 20, revents)) break;
      server.Discard();
      if (revents & POLLIN) {
        client = ::accept(listener, nullptr, nullptr);
        if (client >= 0) {
          ::fcntl(client, F_SETFL, ::fcntl(client, F_GETFL) | O_NONBLOCK);
          ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        }
      }
      continue;
    }
    if (!server.Wait(client, static_cast<short>(POLLIN | (server.HasPending() ? POLLOUT : 0)), 20, revents)) break;
    if (!server.Exchange(client, revents, true)) {
      ::close(client);
      client = -1;
      server.Discard();
    }
  }
  if (client >= 0) ::close(client);
  ::close(listener);
  return 0;
}

bool WholeNumber(const char* text, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool tcp = false;
  long tcpPort = 0, captureLines = -1;
  std::string options;
  bool lat = false, lon = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (a == "--pty") {
      tcp = false;
    } else if (a == "--capture") {
      const char* v = value();
      if (!v || !WholeNumber(v, 1, 100000000, captureLines)) return Usage("--capture needs a line count 1-100000000");
    } else if (a == "--tcp") {
      const char* v = value();
      if (!v || !WholeNumber(v, 0, 65535, tcpPort)) return Usage("--tcp needs a port number 0-65535");
      tcp = true;
    } else if (a == "--seed" || a == "--rate" || a == "--stations" || a == "--lat" || a == "--lon") {
      const char* v = value();
      if (!v) return Usage(a + " needs a value");
      options += (options.empty() ? "" : ",") + a.substr(2) + "=" + v;
      lat = lat || a == "--lat";
      lon = lon || a == "--lon";
    } else {
      return Usage("unknown option " + a);
    }
  }
  if (lat != lon) return Usage("--lat and --lon go together");
  auto parsed = lork::link::ParseSimOptions(options);
  if (!parsed) return Usage("bad value in " + options);
  if (captureLines > 0) {
    const std::string capture = lork::link::SimCapture(*parsed, captureLines);
    return std::fwrite(capture.data(), 1, capture.size(), stdout) == capture.size() && std::fflush(stdout) == 0 ? 0 : 1;
  }

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  ::sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  lork::platform::Clock clock;
  lork::link::SimPort port(clock, *parsed, "SIM:" + options);
  return tcp ? ServeTcp(port, static_cast<int>(tcpPort)) : ServePty(port);
}
