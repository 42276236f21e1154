// The own GPS through a real gpsd, and LORK's NMEA output read by a real
// gpsd: Debian's gpsd and gpsd-clients, started here on a free loopback
// port in the foreground (-N) without waiting for a client (-n), and
// stopped here. Skipped when they are not installed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "files/settings.h"
#include "loopback_tnc.h"
#include "lork_run.h"
#include "platform/png_writer.h"

extern char** environ;

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Which(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/usr/local/sbin", "/usr/local/bin", "/sbin", "/bin"}) {
    const fs::path p = fs::path(dir) / name;
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// A loopback TCP port nobody listens on just now.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool Accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

// A program of the test in its own process group, its output in `out`;
// the group is ended with the object, so nothing it started lives on.
class Child {
 public:
  Child(const std::vector<std::string>& args, const fs::path& out, const fs::path& cwd = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string kv = *e;
      if (kv.rfind("DISPLAY=", 0) == 0 || kv.rfind("WAYLAND_DISPLAY=", 0) == 0 || kv.rfind("LORK_HOME=", 0) == 0)
        continue;
      env.push_back(kv);
    }
    std::vector<char*> envp, argv;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> a = args;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    if (posix_spawn(&pid_, a[0].c_str(), &fa, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
      return false;
    }
    return true;
  }
  // Waits up to `limit` for the program to end by itself; then ends it.
  int Wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    Stop();
    return exit_;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);
    for (int i = 0; i < 100 && Running(); ++i) std::this_thread::sleep_for(20ms);
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int exit_ = -1;
};

// Line `n` (from 1) of the configuration file set to `text`.
void SetConfigLine(const fs::path& cfg, size_t n, const std::string& text) {
  std::vector<std::string> lines = TextLines(ReadFile(cfg));
  ASSERT_GT(lines.size(), n);
  lines[n - 1] = text + "\r";
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  WriteFile(cfg, out);
}

std::string Nmea(const std::string& body) {
  unsigned sum = 0;
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char hex[8];
  std::snprintf(hex, sizeof hex, "*%02X", sum);
  return "$" + body + hex;
}

class GpsdRun : public ::testing::Test {
 protected:
  void SetUp() override {
    gpsd = Which("gpsd");
    if (gpsd.empty() || Which("gpsfake").empty() || Which("gpspipe").empty())
      GTEST_SKIP() << "gpsd, gpsfake or gpspipe not installed (Debian packages gpsd, gpsd-clients)";
    ASSERT_TRUE(InitStation(t.path()));
    ASSERT_TRUE(UseLoopbackTnc(station, tnc.port()));
    port = FreePort();
    ASSERT_GT(port, 0);
  }
  bool WaitForGpsd() {
    for (int i = 0; i < 500 && !Accepts(port); ++i) std::this_thread::sleep_for(20ms);
    return Accepts(port);
  }

  TempDir t;
  fs::path station = t.path() / "station";
  LoopbackTnc tnc;
  std::string gpsd;
  int port = 0;
};

// A GPS standing still at 38 57.4321 N 76 27.8765 W, a burst a second.
TEST_F(GpsdRun, TheOwnGpsThroughGpsdMovesTheOwnStation) {
  std::string log;
  for (int s = 0; s < 10; ++s) {
    const std::string hms = "1200" + std::string(s < 10 ? "0" : "") + std::to_string(s);
    log += Nmea("GPGGA," + hms + ",3857.4321,N,07627.8765,W,1,08,0.9,45.6,M,-34.0,M,,") + "\r\n";
    log += Nmea("GPRMC," + hms + ",A,3857.4321,N,07627.8765,W,012.0,271.5,141226,,,A") + "\r\n";
    log += Nmea("GPVTG,271.5,T,,M,012.0,N,022.2,K,A") + "\r\n";
  }
  WriteFile(t.path() / "drive.nmea", log);
  SetConfigLine(station / "CFIGacar.LRK", 11, "-1,\"GPSD:127.0.0.1:" + std::to_string(port) + "\"");

  Child fake({Which("gpsfake"), "-q", "-n", "-c", "0.05", "-P", std::to_string(port), (t.path() / "drive.nmea").string()},
             t.path() / "gpsfake.out", t.path());
  ASSERT_TRUE(WaitForGpsd()) << ReadFile(t.path() / "gpsfake.out");

  // The own position goes out by hand once the fix is in (with a GPS its
  // own period is long).
  WriteFile(t.path() / "keys", "wait 90\nkey X\nkey P\nwait 30\nkey P\nwait 1\nscreen-text posits.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--time-scale", "10", "--exit-after", "600"};
  run.cwd = t.path();
  run.timeLimitSeconds = 120;
  const RunResult r = RunLork(run);
  fake.Stop();
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const std::string posits = ReadFile(t.path() / "posits.txt");
  EXPECT_NE(posits.find("3857.43N"), std::string::npos) << posits;
  EXPECT_NE(posits.find("07627.87W"), std::string::npos) << posits;
  const auto sent = tnc.Sent();
  bool onAir = false;
  for (const auto& s : sent) onAir = onAir || s.find("3857.43N/07627.87W") != std::string::npos;
  EXPECT_TRUE(onAir) << Joined(sent);
}

TEST_F(GpsdRun, GpsdReadsTheTrackedStationFromThePty) {
  SetConfigLine(station / "CFIGacar.LRK", 11, "0,\"PTY:\"");
  SetConfigLine(station / "CFIGacar.LRK", 15, "0,-1");
  WriteFile(t.path() / "keys",
            "wait 60\nkey P\nwait 1\nkey O\nkey F\ntext W1ABC-9\nenter\nwait 1\nkey T\nwait 1\nspace\nwait 200\nscreen-text end.txt\nquit\n");
  Child lork({LORK_EXE, "--headless", "--dir", "station", "--keys", "keys", "--time-scale", "10", "--exit-after", "600"},
             t.path() / "lork.out", t.path());
  std::string device;
  for (int i = 0; i < 500 && device.empty(); ++i) {
    std::smatch m;
    const std::string out = ReadFile(t.path() / "lork.out");
    if (std::regex_search(out, m, std::regex("NMEA output on (/dev/\\S+)"))) device = m[1];
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_FALSE(device.empty()) << ReadFile(t.path() / "lork.out");
  Child daemon({gpsd, "-N", "-n", "-S", std::to_string(port), device}, t.path() / "gpsd.out");
  ASSERT_TRUE(WaitForGpsd()) << ReadFile(t.path() / "gpsd.out");
  Child pipe({Which("gpspipe"), "-w", "-x", "35", "127.0.0.1:" + std::to_string(port)}, t.path() / "pipe.out");

  // The tracked station keeps reporting; each report redraws it. Done once
  // gpsd reports a position.
  const std::regex fix(R"re("class":"TPV".*?"lat":([-0-9.]+),"lon":([-0-9.]+))re");
  for (int n = 0; n < 40 && lork.Running() && !std::regex_search(ReadFile(t.path() / "pipe.out"), fix); ++n) {
    if (tnc.InConverse()) tnc.Hear("W1ABC-9>LORK,WIDE1-1:!3852.11N/07631.22W>report " + std::to_string(n));
    std::this_thread::sleep_for(1s);
  }
  pipe.Stop();
  lork.Stop();
  daemon.Stop();

  const std::string tpv = ReadFile(t.path() / "pipe.out");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(tpv, m, fix))
      << tpv << "\n" << ReadFile(t.path() / "lork.out");
  EXPECT_NEAR(std::stod(m[1]), 38 + 52.11 / 60, 0.01 / 60);
  EXPECT_NEAR(std::stod(m[2]), -(76 + 31.22 / 60), 0.01 / 60);
}


// --- an NMEA log replayed ------------------------------------------------------

constexpr uint32_t kReplayColour = 0x55FFFF;  // EGA 11, what the replay draws in

// Pixel of a position (west positive) on the demo's EGA map: centre 38.9 N
// 76.5 W, range 64 (10000 / range pixels a degree, longitude shortened by
// the cosine of the centre's latitude on a 4:3 screen of 640 x 350).
std::pair<int, int> DemoPixel(double lat, double lon) {
  const double ppd = 10000 / 64.0, lonFactor = 480.0 / 350.0 * std::cos(38.9 / 57.296);
  return {static_cast<int>(std::lround((76.5 - lon) * ppd * lonFactor + 320)),
          static_cast<int>(std::lround((38.9 - lat) * ppd + 175))};
}

bool ReplayColourNear(const platform::RgbImage& img, int x, int y) {
  for (int dy = -5; dy <= 5; ++dy)
    for (int dx = -5; dx <= 5; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < img.width && py < img.height && img.At(px, py) == kReplayColour) return true;
    }
  return false;
}

std::string DegMin(double v, int degDigits) {
  const int deg = static_cast<int>(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*d%07.4f", degDigits, deg, (v - deg) * 60);
  return buf;
}

TEST(NmeaReplayRun, ARawNmeaLogDrawsItsTrack) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const fs::path station = t.path() / "station";
  ASSERT_TRUE(files::WriteDemoConfig(station));
  // A car north of the own station driving east, one fix with its course
  // line every 10 s; a damaged line and a sentence of no interest between.
  std::string log;
  auto point = [](int i) { return std::pair<double, double>{39.2 + 0.01 * i, 77.6 - 0.1 * i}; };
  for (int i = 0; i < 20; ++i) {
    const auto [lat, lon] = point(i);
    char hms[8];
    std::snprintf(hms, sizeof hms, "1200%02d", i);
    log += Nmea("GPGGA," + std::string(hms) + "," + DegMin(lat, 2) + ",N," + DegMin(lon, 3) + ",W,1,08,0.9,10,M,,,,") +
           "\r\n" + Nmea("GPVTG,090.0,T,,M,045.0,N,083.3,K") + "\r\n";
    if (i == 5) log += std::string("$GPGGA,12\x01\xff,,,\r\n") + Nmea("GPGSV,1,1,00") + "\r\n";
  }
  WriteFile(station / "DRIVE.DOS", log);
  WriteFile(t.path() / "keys",
            "wait 2\nkey F\nkey R\nwait 1\ntext DRIVE.DOS\nenter\nwait 1\nenter\nwait 30\nsnapshot end.png\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "300"};
  run.cwd = t.path();
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto img = platform::ReadPng((t.path() / "end.png").string());
  ASSERT_TRUE(img.has_value()) << "no snapshot";
  // The simulated stations and their labels are drawn over the track here
  // and there.
  std::string missing;
  for (int i = 0; i < 20; ++i) {
    const auto [lat, lon] = point(i);
    const auto [x, y] = DemoPixel(lat, lon);
    if (!ReplayColourNear(*img, x, y)) missing += " " + std::to_string(i);
  }
  EXPECT_LE(missing.size(), 6u) << "fixes not drawn:" << missing;
}

}  // namespace
}  // namespace lork::e2e
