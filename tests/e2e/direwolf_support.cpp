/*
 * Runs direwolf as the radio peer for end-to-end tests, with byte streams in place of a sound
 * card. Audio made from text frames by gen_packets and sox is piped to its stdin; what it
 * transmits collects in tx.raw, which sox and atest turn back into text. StartPeer enters a
 * private network namespace before it forks direwolf, so that direwolf inherits it, and TearDown
 * undoes these steps in reverse. The configuration, log, audio and station files share one
 * temporary directory.
 */
#include "direwolf_support.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <thread>

#include "files/settings.h"
#include "lork_run.h"

namespace lork::e2e {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;

// Empty PATH entries are skipped, not taken as the current directory: "/usr/bin::/bin" tries two
// directories.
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

// An empty result means the tests can run; otherwise it is the text shown for the skip.
std::string DirewolfSkipReason() {
  for (const char* tool : {"direwolf", "gen_packets", "atest", "sox"})
    if (!OnPath(tool)) return std::string(tool) + " not installed";
  if (::geteuid() != 0) return "needs root for a private network namespace";
  return "";
}

// Gives the raw std::system status, which is zero only if both the cd and the command succeed.
int Sh(const fs::path& dir, const std::string& cmd) {
  std::string full = "cd '" + dir.string() + "' && " + cmd;
  return std::system(full.c_str());
}

// The exit status is dropped: a failing command still gives whatever it printed, and a failed
// popen gives "".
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

// Keeps only lines that open with a bracketed number, without that prefix: "[0.3]
// K0ABC-9>APLORK:>hi" gives "K0ABC-9>APLORK:>hi". Trailing blanks are cut, so a frame that ends in
// spaces comes back shorter.
std::vector<std::string> AtestLines(const fs::path& dir, const std::string& wav) {
  std::string out = ShOut(dir, "timeout 8 atest " + wav + " 2>&1");
  // Colour escapes must go first, as one at the start of a line would keep the bracket from
  // matching.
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

// Gives headerless 16-bit mono samples at 44100 Hz, the format direwolf reads on stdin, or "" when
// a tool fails.
std::string AudioOf(const fs::path& dir, const std::vector<std::string>& lines, const std::string& name) {
  // One WAV per line (gen_packets would keep a line end inside the
  // information), joined with silence around each.
  std::string join = "sox s.wav";
  int i = 0;
  for (const std::string& line : lines) {
    // With the name "rx" the lines become rx0, rx1 and so on, while plain rx is left for the
    // joined result.
    std::string n = name + std::to_string(i++);
    WriteFile(dir / (n + ".txt"), line);
    if (Sh(dir, "gen_packets -o " + n + ".wav " + n + ".txt >/dev/null 2>&1") != 0) return "";
    join += " " + n + ".wav s.wav";
  }
  // The silence is made first because the join command already names s.wav.
  if (Sh(dir, "sox -n -r 44100 -c 1 -b 16 -e signed s.wav trim 0 0.3 && " + join + " " + name +
                  ".wav && sox " + name + ".wav -t raw -r 44100 -e signed -b 16 -c 1 " + name + ".raw") != 0)
    return "";
  return ReadFile(dir / (name + ".raw"));
}

// Two bytes a sample: 0.5 s is 22050 samples, 44100 bytes. The cut to whole samples comes before
// the doubling, so the length stays even and later audio stays aligned.
std::string Silence(double seconds) { return std::string(static_cast<size_t>(seconds * 44100) * 2, '\0'); }

// Decodes the whole recording anew on each call, so the result holds the frames since direwolf
// started, not just the new ones.
std::vector<std::string> SentFrames(const fs::path& dir) {
  std::error_code ec;
  if (!fs::exists(dir / "tx.raw", ec) || fs::file_size(dir / "tx.raw", ec) == 0) return {};
  if (Sh(dir, "sox -t raw -r 44100 -e signed -b 16 -c 1 tx.raw tx.wav") != 0) return {};
  return AtestLines(dir, "tx.wav");
}

// Returns once the size has held still for longer than `quiet`, or at `limit`. Silence from the
// start also counts as quiet and gives 0.
size_t WaitTransmitQuiet(const fs::path& dir, double quiet, double limit) {
  size_t last = 0;
  auto stableSince = Steady::now();
  const auto end = Steady::now() + std::chrono::duration<double>(limit);
  while (Steady::now() < end) {
    std::error_code ec;
    size_t size = fs::exists(dir / "tx.raw", ec) ? fs::file_size(dir / "tx.raw", ec) : 0;
    if (size != last) {
      last = size;
      stableSince = Steady::now();
    } else if (Steady::now() - stableSince > std::chrono::duration<double>(quiet)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return last;
}

// unshare moves only the calling thread; threads and processes it starts afterwards inherit the
// new namespace. The descriptor of the old one is kept for the way back.
PrivateNetwork::PrivateNetwork() {
  home_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  if (home_ < 0 || ::unshare(CLONE_NEWNET) != 0) return;
  // Set apart from ok_, since the thread must return home even if loopback could not be brought
  // up.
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

// setns also acts on the calling thread alone, so destruction belongs on the thread that
// constructed the object.
PrivateNetwork::~PrivateNetwork() {
  if (entered_) ::setns(home_, CLONE_NEWNET);
  if (home_ >= 0) ::close(home_);
}

// KISSPORT must match the port WriteKissStation puts in the station's configuration.
void WritePeerConfig(const fs::path& dir) {
  WriteFile(dir / "peer.conf",
            "ADEVICE stdin file:tx.raw,raw\nARATE 44100\nACHANNELS 1\nCHANNEL 0\n"
            "MYCALL N0CALL\nMODEM 1200\nTXDELAY 10\nTXTAIL 5\nSLOTTIME 1\n"
            "PERSIST 255\nDWAIT 0\nAGWPORT 8000\nKISSPORT 8001\n");
}

// Both pipe ends close on exec, leaving direwolf only its copy on stdin. Had it kept the write
// end, closing audio_ would never give it end of input.
Direwolf::Direwolf(const fs::path& dir) : dir_(dir) {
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

// End of input comes first, then SIGTERM, then up to two seconds (100 waits of 20 ms) before
// SIGKILL.
Direwolf::~Direwolf() {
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

bool Direwolf::running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

// A pipe may take only part of a write, hence the loop; it blocks while the pipe is full.
bool Direwolf::Feed(const std::string& bytes) {
  size_t off = 0;
  while (off < bytes.size()) {
    ssize_t n = ::write(audio_, bytes.data() + off, bytes.size() - off);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

std::string Direwolf::Log() const { return ReadFile(dir_ / "dw.log"); }

bool Direwolf::WaitLog(const std::string& text, double seconds) const {
  const auto end = Steady::now() + std::chrono::duration<double>(seconds);
  while (Steady::now() < end) {
    if (Log().find(text) != std::string::npos) return true;
    if (!running()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look, for text that came during the final sleep.
  return Log().find(text) != std::string::npos;
}

// Edits the demo configuration by line position, and gives false if it has fewer than nine lines
// or no "SIM:" port.
bool WriteKissStation(const std::filesystem::path& station, const std::string& position,
                      const std::string& beacon, const std::string& path, bool olderForms) {
  if (!files::WriteDemoConfig(station)) return false;
  const std::filesystem::path cfg = station / "CFIGacar.LRK";
  const std::string old = ReadFile(cfg);
  std::vector<std::string> lines;
  for (size_t start = 0; start < old.size();) {
    size_t end = old.find("\r\n", start);
    if (end == std::string::npos) end = old.size();
    lines.push_back(old.substr(start, end - start));
    start = end + 2;
  }
  // The own station, its beacon, the port and the path: lines 1, 2, 4, 9.
  if (lines.size() < 9) return false;
  lines[0] = "K0ABC-9   010000 @010000/" + position;
  lines[1] = "K0ABC-9   010000 " + beacon;
  const size_t sim = lines[3].find("SIM:");
  if (sim == std::string::npos) return false;
  lines[3].replace(sim, 4, "KISSTCP:127.0.0.1:8001");
  if (!path.empty()) lines[8] = path;
  // Must follow the edits by index, because erasing shifts the lines after it.
  if (olderForms)
    std::erase_if(lines, [](const std::string& l) { return l.find(", Modern formats") != std::string::npos; });
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  WriteFile(cfg, text);
  return true;
}

std::string Listed(const std::vector<std::string>& frames) {
  std::string all;
  for (const auto& f : frames) all += "  " + f + "\n";
  return all.empty() ? "  (nothing)\n" : all;
}

// The skips and asserts here return only from this function, so a caller should have nothing after
// it that needs the peer.
void DirewolfStationTest::StartPeer(const std::string& position, const std::string& beacon,
                                    const std::string& path, bool olderForms) {
  if (const std::string why = DirewolfSkipReason(); !why.empty()) GTEST_SKIP() << why;
  net_ = std::make_unique<PrivateNetwork>();
  if (!net_->ok()) GTEST_SKIP() << "no private network namespace here";
  char tmpl[] = "/tmp/dwXXXXXX";  // direwolf refuses long output names
  ASSERT_TRUE(::mkdtemp(tmpl));
  dir_ = tmpl;
  WritePeerConfig(dir_);
  ASSERT_TRUE(InitStation(dir_));
  ASSERT_TRUE(WriteKissStation(dir_ / "station", position, beacon, path, olderForms));
  dw_ = std::make_unique<Direwolf>(dir_);
  // Quiet channel for direwolf's carrier detect.
  ASSERT_TRUE(dw_->Feed(Silence(0.5)));
  ASSERT_TRUE(dw_->WaitLog("KISS", 5)) << "direwolf did not start: " << dw_->Log();
}

// Also runs after a skipped or failed set-up, so each member may still be empty. The program is
// joined first, as it uses the peer and the directory, and the directory goes last, once direwolf
// has stopped writing there.
void DirewolfStationTest::TearDown() {
  if (program_.joinable()) program_.join();
  dw_.reset();
  net_.reset();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

}  // namespace lork::e2e
