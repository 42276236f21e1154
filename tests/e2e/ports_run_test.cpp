// The lork binary on ports that reach the air or fail: real time on a real
// TNC, the reasons it gives for a port it cannot use, the retries of a TNC
// that comes up late, and the unattended stop.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "files/settings.h"
#include "link/kiss.h"
#include "loopback_tnc.h"
#include "lork_run.h"

// Last: its macros (None, Status, ...) must not meet our names.
#if defined(LORK_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

extern char** environ;

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// A KISS TNC on a loopback TCP port that counts the data frames it is
// given; it may start listening some seconds after it is made.
class KissPeer {
 public:
  explicit KissPeer(double startAfterSeconds = 0) {
    int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = Loopback(0);
    socklen_t len = sizeof a;
    ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::close(probe);
    thread_ = std::thread([this, startAfterSeconds] { Serve(startAfterSeconds); });
  }
  ~KissPeer() {
    stop_ = true;
    thread_.join();
  }
  int port() const { return port_; }
  int DataFrames() const { return frames_; }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
  }
  void Serve(double startAfter) {
    const auto start = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                           std::chrono::duration<double>(startAfter));
    while (!stop_ && Steady::now() < start) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    int l = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(l, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a = Loopback(port_);
    if (::bind(l, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(l, 1) != 0) return;
    int fd = -1;
    link::KissDecoder decoder;
    std::vector<link::KissFrame> got;
    while (!stop_) {
      pollfd p{fd >= 0 ? fd : l, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      if (fd < 0) {
        fd = ::accept4(l, nullptr, nullptr, SOCK_CLOEXEC);
        continue;
      }
      char buf[4096];
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fd);
        fd = -1;
        continue;
      }
      got.clear();
      decoder.Feed(std::string_view(buf, static_cast<size_t>(n)), got);
      for (const auto& f : got) frames_ += f.command == link::kKissData;
    }
    if (fd >= 0) ::close(fd);
    ::close(l);
  }

  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> frames_{0};
  std::thread thread_;
};

class PortsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitStation(t_.path()));
    ASSERT_TRUE(files::WriteDemoConfig(Station()));
  }
  fs::path Station() const { return t_.path() / "station"; }

  // The configuration's TNC port (line 4 of the demo configuration).
  void UsePort(const std::string& name) {
    std::string text = ReadFile(Station() / "CFIGacar.LRK");
    const std::string was = "\"" + port_ + "\",\"TNC\"";
    const size_t at = text.find(was);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, was.size(), "\"" + name + "\",\"TNC\"");
    WriteFile(Station() / "CFIGacar.LRK", text);
    port_ = name;
  }

  RunResult Run(std::vector<std::string> args, double signalAfter = 0) {
    RunSpec how;
    how.args = {"--headless", "--dir", "station"};
    how.args.insert(how.args.end(), args.begin(), args.end());
    how.cwd = t_.path();
    how.signalAfterSeconds = signalAfter;
    return RunLork(how);
  }

  std::vector<std::string> Screen(const std::string& file) { return TextLines(ReadFile(t_.path() / file)); }

  TempDir t_;
  std::string port_ = "SIM:";
};

// A headless run on a real TNC keeps real time: 5 seconds see the frames
// the schedules allow in 5 seconds, not a race of them.
TEST_F(PortsRun, HeadlessOnARealKissTncKeepsRealTime) {
  KissPeer peer;
  UsePort("KISSTCP:127.0.0.1:" + std::to_string(peer.port()));
  const auto start = Steady::now();
  RunResult r = Run({"--exit-after", "5"});
  const double spent = std::chrono::duration<double>(Steady::now() - start).count();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_GE(spent, 4.5);
  // The first position report is due 2 s after the start, the first
  // beacon 8 s after it.
  EXPECT_LE(peer.DataFrames(), 1);
}

TEST_F(PortsRun, AChosenFastClockOnARealTncIsWarnedAbout) {
  KissPeer peer;
  UsePort("KISSTCP:127.0.0.1:" + std::to_string(peer.port()));
  RunResult r = Run({"--exit-after", "20", "--time-scale", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning: the program clock runs 20 times as fast as real time on KISSTCP:127.0.0.1:"),
            std::string::npos)
      << r.err;
}

// Each port the program cannot use says what was tried and why, on the
// status line and on standard error, and the run goes on to its end.
TEST_F(PortsRun, PortFailuresAreReportedAndTheRunGoesOn) {
  int closedPort;
  {
    KissPeer gone;
    closedPort = gone.port();
  }
  int master = -1, slave = -1;
  char pts[256];
  ASSERT_EQ(::openpty(&master, &slave, pts, nullptr, nullptr), 0);
  // Another program holds the device: its lock file names a live process.
  const std::string lock = "/run/lock/LCK.." + std::string(pts).substr(5).replace(3, 1, "_");
  WriteFile(lock, "      " + std::to_string(::getppid()) + "\n");
  WriteFile(Station() / "PORTS.TXT", "COM1: /dev/lork-no-such-tty\r\n");
  struct {
    std::string port;
    std::string said;  // on standard error
  } cases[] = {
      {"COM1:", "COM1: /dev/lork-no-such-tty: no such device, retrying every 1 s"},
      {"FOO:bar", "FOO:bar: no port form (use COM1: to COM4:"},
      {"KISSTCP:127.0.0.1:" + std::to_string(closedPort),
       "KISSTCP:127.0.0.1:" + std::to_string(closedPort) + ": connection refused, retrying every 1 s"},
      {"TCP:lork-no-such-host.invalid:8001", "TCP:lork-no-such-host.invalid:8001: host"},
      {"SIM:rate=99999", "SIM:rate=99999: bad options"},
      {"KISSTCP:127.0.0.1:" + std::string(10000, '9'), "...: not host:port"},
      {pts, std::string(pts) + ": in use by process " + std::to_string(::getppid())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port.substr(0, 40));
    UsePort(c.port);
    RunResult r = Run({"--exit-after", "2", "--screen-text", "out.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.rfind("lork: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    auto rows = Screen("out.txt");
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].substr(16, 20), (c.said.front() == '.' ? "KISSTCP:127.0.0.1:99" : c.said.substr(0, 20)))
        << rows[0];
  }
  ::unlink(lock.c_str());
  ::close(slave);
  ::close(master);
}

// A TNC that comes up 3 s after LORK is found by the retries; the flags bar
// shows it as down meanwhile and no longer once it is up.
TEST_F(PortsRun, TncStartingLaterIsReachedAndTheFlagsBarShowsTheOutage) {
  KissPeer peer(3);
  UsePort("KISSTCP:127.0.0.1:" + std::to_string(peer.port()));
  WriteFile(t_.path() / "keys", "wait 1\nscreen-text down.txt\nwait 9\nscreen-text up.txt\n");
  RunResult r = Run({"--keys", "keys", "--exit-after", "12"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("connection refused, retrying every 1 s"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(": back"), std::string::npos) << r.err;
  auto down = Screen("down.txt"), up = Screen("up.txt");
  ASSERT_EQ(down.size(), 25u);
  ASSERT_EQ(up.size(), 25u);
  EXPECT_EQ(down[23].substr(50, 7), "|noTNC|") << down[23];
  EXPECT_EQ(up[23].find("noTNC"), std::string::npos) << up[23];
  // What was due while it was down went out once it was up.
  EXPECT_GE(peer.DataFrames(), 1);
}

// A signal ends the run as an unattended Q: the backup is written and the
// TNC's own beacon is left as it was.
TEST_F(PortsRun, SignalEndLeavesTheTncBeaconAlone) {
  LoopbackTnc tnc;
  ASSERT_TRUE(UseLoopbackTnc(Station(), tnc.port()));
  // The signal comes once the start-up's TNC set-up is surely over, even on
  // a loaded machine: the hand-back is what is looked at.
  RunResult r = Run({"--exit-after", "60"}, 6);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(Station() / "BAKS" / "BACKUP.BK"));
  const std::string raw = tnc.Raw();
  EXPECT_EQ(raw.find("B E "), std::string::npos) << raw;
  EXPECT_NE(raw.find("AUTOLF ON"), std::string::npos) << raw;
}

// An X server of the test's own (Xvfb), ended with the object at the
// latest.
class OwnXServer {
 public:
  OwnXServer() {
    if (::access("/usr/bin/Xvfb", X_OK) != 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), fd.data(),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), nullptr};
    if (::posix_spawn(&pid_, "/usr/bin/Xvfb", nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    ::close(fds[1]);
    std::string number;
    for (int i = 0; pid_ > 0 && i < 100 && (number.empty() || number.back() != '\n'); ++i) {
      pollfd p{fds[0], POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char c;
      if (::read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    ::close(fds[0]);
    if (!number.empty() && number.back() == '\n') display_ = ":" + number.substr(0, number.size() - 1);
  }
  ~OwnXServer() { Stop(); }
  // ":N", or "" when there is none.
  const std::string& display() const { return display_; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// An X server of the test's own, ended under a window that shows the
// station: the run ends as on SIGTERM, with its backup, not with Xlib's
// exit code 1.
TEST_F(PortsRun, LosingTheDisplayEndsAsOnSigterm) {
  if (::access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  OwnXServer x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb gave no display";

  std::thread ender([&x] {
    std::this_thread::sleep_for(std::chrono::seconds(4));
    x.Stop();
  });
  RunSpec how;
  how.args = {"--dir", "station"};
  how.cwd = t_.path();
  how.env = {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}};
  how.timeLimitSeconds = 30;
  RunResult r = RunLork(how);
  ender.join();
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("lork: the display has gone: ending as on SIGTERM"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(Station() / "BAKS" / "BACKUP.BK"));
}

#if defined(LORK_HAVE_X11)
int IgnoreXError(Display*, XErrorEvent*) { return 0; }  // a window that went meanwhile

// The window named LORK on `d`, once it has appeared; 0 when none did
// within `seconds`.
::Window FindLorkWindow(Display* d, double seconds) {
  ::Window lork = 0;
  const auto until = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
  while (lork == 0 && Steady::now() < until) {
    ::Window root = 0, parent = 0, *kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &kids, &n)) {
      for (unsigned i = 0; i < n && lork == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d, kids[i], &name) && name) {
          if (std::string(name) == "LORK") lork = kids[i];
          XFree(name);
        }
      }
      if (kids) XFree(kids);
    }
    if (lork == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return lork;
}

// Asks `lork` to close, as a desktop's close button does.
void CloseWindow(Display* d, ::Window lork) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = lork;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, lork, False, NoEventMask, &e);
  XFlush(d);
}

// Closes the window named LORK on `display` `after` seconds after it has
// appeared; false when none appeared within `seconds`.
bool CloseLorkWindow(const std::string& display, double seconds, double after) {
  XSetErrorHandler(&IgnoreXError);
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const ::Window lork = FindLorkWindow(d, seconds);
  if (lork != 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(after));
    CloseWindow(d, lork);
  }
  XCloseDisplay(d);
  return lork != 0;
}

// Closing the window while the TNC is being set up ends the run there and
// then, as a close does at any other time: the backup is written, and the
// rest of a long set-up is not waited out.
TEST_F(PortsRun, ClosingTheWindowDuringTheTncSetUpEndsTheRun) {
  OwnXServer x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  std::string commands;
  for (int i = 0; i < 1000; ++i) commands += "ECHO OFF\r\n";  // most of a minute of pauses
  WriteFile(Station() / "SYSTEM" / "initTAPR.tnc", commands);

  bool closed = false;
  std::thread desktop([&] { closed = CloseLorkWindow(x.display(), 20, 1.5); });
  RunSpec how;
  how.args = {"--dir", "station"};
  how.cwd = t_.path();
  how.env = {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}};
  const auto start = Steady::now();
  RunResult r = RunLork(how);
  const double took = std::chrono::duration<double>(Steady::now() - start).count();
  desktop.join();
  ASSERT_TRUE(closed) << "no LORK window showed";
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_LT(took, 20) << "the close waited for the end of the set-up";
  EXPECT_TRUE(fs::exists(Station() / "BAKS" / "BACKUP.BK"));
}
// The TNC set-up's notice on row 1 (framed in yellow) is what the window
// shows while the set-up pauses between its commands.
TEST_F(PortsRun, TheWindowShowsTheTncSetUpNotice) {
  OwnXServer x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  std::string commands;
  for (int i = 0; i < 100; ++i) commands += "ECHO OFF\r\n";  // some seconds of pauses
  WriteFile(Station() / "SYSTEM" / "initTAPR.tnc", commands);

  bool found = false, seen = false;
  std::thread desktop([&] {
    XSetErrorHandler(&IgnoreXError);
    Display* d = XOpenDisplay(x.display().c_str());
    if (!d) return;
    const ::Window lork = FindLorkWindow(d, 20);
    found = lork != 0;
    const auto until = Steady::now() + std::chrono::seconds(20);
    while (found && !seen && Steady::now() < until) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, lork, &a) && a.map_state == IsViewable) {
        // The right half of row 1: the notice's frame, 25 rows to the window.
        const int w = a.width / 2, h = std::max(1, a.height / 25);
        if (XImage* img = XGetImage(d, lork, a.width - w, 0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                    AllPlanes, ZPixmap)) {
          for (int py = 0; py < h && !seen; ++py)
            for (int px = 0; px < w && !seen; ++px) {
              const unsigned long p = XGetPixel(img, px, py);
              seen = ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0xE0 && (p & 0xFF) < 0x80;
            }
          XDestroyImage(img);
        }
      }
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (found) CloseWindow(d, lork);
    XCloseDisplay(d);
  });
  RunSpec how;
  how.args = {"--dir", "station"};
  how.cwd = t_.path();
  how.env = {{"DISPLAY", x.display()}, {"SDL_AUDIODRIVER", "dummy"}};
  how.timeLimitSeconds = 60;
  RunResult r = RunLork(how);
  desktop.join();
  ASSERT_TRUE(found) << "no LORK window showed";
  EXPECT_TRUE(seen) << "the set-up's notice never showed";
  EXPECT_EQ(r.exitCode, 0) << r.err;
}
#endif

}  // namespace
}  // namespace lork::e2e
