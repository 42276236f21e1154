// A real soft modem as the far end of a KISSTCP port: Debian's direwolf
// decodes audio made by gen_packets and hands the frames to our port; what
// our port sends in converse mode comes out of direwolf as audio, which
// atest decodes. The reference for "right" is atest on the same audio.
//
// direwolf listens on every address and cannot be told otherwise, so the
// test moves itself into a private network namespace (root only) for its
// duration; without root, or without the tools, it is skipped.
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "link/ports.h"
#include "platform/clock.h"
#include "platform/disk.h"
#include "platform/serial.h"

namespace lork::link {
namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

bool OnPath(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(':', start);
    std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Runs a shell command in `dir`; its exit status.
int Sh(const fs::path& dir, const std::string& cmd) {
  std::string full = "cd '" + dir.string() + "' && " + cmd;
  return std::system(full.c_str());
}

std::string ShOut(const fs::path& dir, const std::string& cmd) {
  std::string full = "cd '" + dir.string() + "' && " + cmd;
  std::unique_ptr<FILE, int (*)(FILE*)> f(::popen(full.c_str(), "r"), ::pclose);
  std::string out;
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
  return out;
}

// The frames atest decodes from a WAV, as monitor lines without line end.
std::vector<std::string> AtestLines(const fs::path& dir, const std::string& wav) {
  std::string out = ShOut(dir, "timeout 8 atest " + wav + " 2>&1");
  out = std::regex_replace(out, std::regex("\x1B\\[[0-9;]*[A-Za-z]"), "");
  std::vector<std::string> lines;
  std::regex frame("^\\[[0-9.]+\\] (.*)$");
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    std::string l = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    std::smatch m;
    if (std::regex_match(l, m, frame)) lines.push_back(m[1]);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Our process inside a network namespace of its own while it lives.
class PrivateNetwork {
 public:
  PrivateNetwork() {
    home_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home_ < 0 || ::unshare(CLONE_NEWNET) != 0) return;
    entered_ = true;
    // The new namespace's loopback starts down ("ip link set lo up").
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    if (fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &ifr) == 0) {
      ifr.ifr_flags |= IFF_UP;
      ok_ = ::ioctl(fd, SIOCSIFFLAGS, &ifr) == 0;
    }
    if (fd >= 0) ::close(fd);
  }
  ~PrivateNetwork() {
    if (entered_) ::setns(home_, CLONE_NEWNET);
    if (home_ >= 0) ::close(home_);
  }
  bool ok() const { return ok_; }

 private:
  int home_ = -1;
  bool entered_ = false, ok_ = false;
};

// direwolf with its audio input on a pipe whose write end we hold.
class Direwolf {
 public:
  explicit Direwolf(const fs::path& dir) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[0], 0);
      int log = ::open((dir / "dw.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
      }
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      ::execlp("direwolf", "direwolf", "-t", "0", "-c", "peer.conf", "-r", "44100", "-", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[0]);
    audio_ = fds[1];
  }
  ~Direwolf() {
    if (audio_ >= 0) ::close(audio_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  bool Feed(const std::string& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
      ssize_t n = ::write(audio_, bytes.data() + off, bytes.size() - off);
      if (n <= 0) return false;
      off += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  pid_t pid_ = -1;
  int audio_ = -1;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines heard on the air, as the test's stations send them (digipeated
// paths with the star on the last repeater used).
const char* kHeard[] = {
    "W9XYZ-1>APRS,RELAY*,WIDE2-1:>first status",
    "K0DEF>LORK,WIDE1-1,WIDE2*:!3855.00N/07630.00W-second",
    "N0SIM-12>APZ123,K0RPT-3*,WIDE2-2:=3901.20N/07629.10W#PHG5132",
    "W9ABC>CQ:plain text, no path",
};

class DirewolfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"direwolf", "gen_packets", "atest", "sox"})
      if (!OnPath(tool)) GTEST_SKIP() << tool << " not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "needs root for a private network namespace";
    net_ = std::make_unique<PrivateNetwork>();
    if (!net_->ok()) GTEST_SKIP() << "no private network namespace here";
    char tmpl[] = "/tmp/dwXXXXXX";  // direwolf refuses long output names
    ASSERT_TRUE(::mkdtemp(tmpl));
    dir_ = tmpl;
  }
  void TearDown() override {
    dw_.reset();
    net_.reset();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  std::unique_ptr<PrivateNetwork> net_;
  std::unique_ptr<Direwolf> dw_;
  fs::path dir_;
};

TEST_F(DirewolfTest, FramesBothWaysThroughARealSoftModem) {
  auto start = Steady::now();
  std::ofstream(dir_ / "peer.conf") << "ADEVICE stdin file:tx.raw,raw\nARATE 44100\nACHANNELS 1\nCHANNEL 0\n"
                                       "MYCALL N0CALL\nMODEM 1200\nTXDELAY 10\nTXTAIL 5\nSLOTTIME 1\n"
                                       "PERSIST 255\nDWAIT 0\nAGWPORT 8000\nKISSPORT 8001\n";
  // One WAV per line (gen_packets would keep a line end inside the
  // information), joined with silence around each.
  std::string join = "sox s.wav";
  int i = 0;
  for (const char* line : kHeard) {
    std::string n = std::to_string(i++);
    std::ofstream(dir_ / ("l" + n + ".txt")) << line;
    ASSERT_EQ(Sh(dir_, "gen_packets -o a" + n + ".wav l" + n + ".txt >/dev/null 2>&1"), 0);
    join += " a" + n + ".wav s.wav";
  }
  ASSERT_EQ(Sh(dir_, "sox -n -r 44100 -c 1 -b 16 -e signed s.wav trim 0 0.3 && " + join +
                         " rx.wav && sox rx.wav -t raw -r 44100 -e signed -b 16 -c 1 rx.raw"),
            0);
  std::vector<std::string> expected = AtestLines(dir_, "rx.wav");
  ASSERT_EQ(expected.size(), std::size(kHeard)) << "atest decodes its own audio";

  dw_ = std::make_unique<Direwolf>(dir_);
  platform::Clock clock;
  platform::ErrorHub errors;
  platform::Disk disk(dir_, errors);
  platform::PortFactory factory(disk, errors);
  RegisterLinkPorts(factory, clock, errors);
  std::unique_ptr<platform::SerialPort> port;
  while (!port && Steady::now() - start < std::chrono::seconds(10) && dw_->running()) {
    port = factory.Open("KISSTCP:127.0.0.1:8001", {});
    if (!port) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(port) << "direwolf did not serve KISS: " << ReadFile(dir_ / "dw.log");

  std::string got;
  auto readFor = [&](double seconds, const std::function<bool()>& done) {
    auto end = Steady::now() + std::chrono::duration<double>(seconds);
    while (Steady::now() < end && !done()) {
      if (port->BytesWaiting() > 0) {
        got += port->Read(4096);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  };
  port->Write("\x03\x03\x03");
  port->Write("ECHO OFF\rMYCALL K0ABC-9\rUNPROTO LORK VIA RELAY,WIDE2-2\rK\r");
  readFor(2, [&] { return got.find("UNPROTO  was CQ\r\ncmd:") != std::string::npos; });
  ASSERT_NE(got.find("UNPROTO  was CQ\r\ncmd:"), std::string::npos) << got;
  got.clear();

  // Heard: every frame atest finds in the audio reaches the host as the
  // same monitor line.
  ASSERT_TRUE(dw_->Feed(ReadFile(dir_ / "rx.raw")));
  std::vector<std::string> lines;
  readFor(10, [&] {
    lines.clear();
    size_t s = 0, e;
    while ((e = got.find("\r\n", s)) != std::string::npos) {
      lines.push_back(got.substr(s, e - s));
      s = e + 2;
    }
    return lines.size() >= expected.size();
  });
  EXPECT_EQ(lines, expected) << ReadFile(dir_ / "dw.log");

  // Sent: a converse line leaves direwolf as audio carrying our call, the
  // UNPROTO destination, the path and the text.
  const std::string text = "!3855.00N/07630.00W>LORK test via direwolf";
  port->Write(text + "\r");
  // Quiet channel for the carrier detect: silence after the last frame.
  dw_->Feed(std::string(44100 * 2, '\0'));  // one second
  size_t last = 0;
  auto stableSince = Steady::now();
  auto end = Steady::now() + std::chrono::seconds(10);
  while (Steady::now() < end) {
    port->BytesWaiting();
    std::error_code ec;
    size_t size = fs::exists(dir_ / "tx.raw", ec) ? fs::file_size(dir_ / "tx.raw", ec) : 0;
    if (size != last) {
      last = size;
      stableSince = Steady::now();
    } else if (size > 0 && Steady::now() - stableSince > std::chrono::milliseconds(1500)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(last, 0u) << "direwolf sent nothing: " << ReadFile(dir_ / "dw.log");
  ASSERT_EQ(Sh(dir_, "sox -t raw -r 44100 -e signed -b 16 -c 1 tx.raw tx.wav"), 0);
  std::vector<std::string> sent = AtestLines(dir_, "tx.wav");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "K0ABC-9>LORK,RELAY,WIDE2-2:" + text);
  EXPECT_LT(Steady::now() - start, std::chrono::seconds(60));
}

}  // namespace
}  // namespace lork::link
