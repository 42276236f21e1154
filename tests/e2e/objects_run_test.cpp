// Own objects end to end: the operator places an object at the map cursor,
// sends it by hand, kills it and uplinks the own position, all from a key
// script; a TNC played by the test records what goes on the air.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "files/settings.h"
#include "link/tnc2.h"
#include "lork_run.h"
#include "platform/clock.h"

namespace lork::e2e {
namespace {

// A TNC-2 on a loopback TCP port that keeps the information field of every
// frame the program transmits.
class RecordingTnc {
 public:
  RecordingTnc() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RecordingTnc() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  int port() const { return port_; }
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> g(m_);
    return sent_;
  }

 private:
  void Serve() {
    platform::Clock clock;
    link::Tnc2 tnc(clock);
    int fd = -1;
    while (!stop_) {
      pollfd p{fd >= 0 ? fd : listener_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 20);
      if (fd < 0) {
        if (ready > 0) fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        continue;
      }
      if (ready > 0) {
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        tnc.FromHost(std::string_view(buf, static_cast<size_t>(n)));
      }
      {
        std::lock_guard<std::mutex> g(m_);
        for (const auto& f : tnc.TakeFrames()) sent_.push_back(f.info);
      }
      const std::string out = tnc.TakeToHost();
      if (!out.empty() && ::write(fd, out.data(), out.size()) < 0) break;
    }
    if (fd >= 0) ::close(fd);
  }

  int listener_ = -1, port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::vector<std::string> sent_;
};

int CountMatching(const std::vector<std::string>& sent, const std::regex& re) {
  int n = 0;
  for (const auto& s : sent) n += std::regex_match(s, re);
  return n;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string all;
  for (const auto& s : v) all += "  " + s + "\n";
  return all;
}

TEST(ObjectsRun, PlaceSendKillAndUplinkFromTheKeyboard) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const auto station = t.path() / "station";
  ASSERT_TRUE(files::WriteDemoConfig(station));
  RecordingTnc tnc;
  ASSERT_GT(tnc.port(), 0);
  const auto cfg = station / "CFIGacar.LRK";
  std::string text = ReadFile(cfg);
  const size_t at = text.find("SIM:");
  ASSERT_NE(at, std::string::npos) << "no port in the demo configuration";
  text.replace(at, 4, "TCP:127.0.0.1:" + std::to_string(tnc.port()));
  WriteFile(cfg, text);

  // The cursor starts on the map centre (Esc), which the demo puts at
  // 38.9 N 76.5 W.
  // Find on the POSITS list opens the station's command menu: "find".
  const std::string find = "key P\nwait 1\nkey O\nkey F\ntext BUOY\nenter\nwait 1\n";
  WriteFile(t.path() / "keys",
            "wait 60\nesc\nwait 1\nesc\n"
            "# INPUTS Save-my: a kept copy of the own position takes slot 1\n"
            "key I\nkey S\nwait 1\n"
            "# INPUTS AddOBJ: position kept, name, symbol kept, course, speed,\n"
            "# comment, day-time, accepted\n"
            "key I\nkey A\nenter\nenter\ntext buoy\nenter\n"
            "enter\nenter\nenter\nenter\nenter\nkey Y\n"
            "wait 20\n"
            "# by hand, then again too soon\n"
            "key X\nkey O\nwait 2\nkey X\nkey A\nscreen-text xmt.txt\n"
            "wait 10\n" +
                find + "key D\nscreen-text refused.txt\nwait 5\n" +
                "# uplink off: kept, not sent; on again: sent at once\n" + find +
                "key U\nwait 60\nspace\nwait 1\n" + find + "key U\nwait 20\n" +
                "# kill from the map with the station hooked: Enter on it, then K\n"
                "space\nwait 1\nesc\nwait 1\nenter\nwait 1\nkey K\nwait 20\n"
                "# INPUTS Up-my: the own position as a live object\n"
                "key I\nkey U\nwait 30\nkey P\nwait 1\nscreen-text posits.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--time-scale", "10", "--exit-after", "600"};
  run.cwd = t.path();
  run.timeLimitSeconds = 120;
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const auto sent = tnc.Sent();
  const std::string all = Joined(sent);
  const std::regex live(R"(BUOY     \*\d{6}[z/]3854\.00N/07630\.00W/object)");
  const std::regex killed(R"(BUOY     _\d{6}[z/]3854\.00N/07630\.00W/object)");
  std::vector<char> order;  // 'L' live, 'K' killed, in the order sent
  for (const auto& s : sent) {
    if (std::regex_match(s, live)) order.push_back('L');
    if (std::regex_match(s, killed)) order.push_back('K');
  }
  const std::string seq(order.begin(), order.end());
  // When due, by hand, again after the uplink; then killed, never live again.
  EXPECT_GE(CountMatching(sent, live), 3) << all;
  EXPECT_GE(CountMatching(sent, killed), 1) << all;
  EXPECT_EQ(seq.find("KL"), std::string::npos) << seq << "\n" << all;
  // Up-my goes out; Save-my is only kept.
  EXPECT_GE(CountMatching(sent, std::regex(R"(ALL2     \*\d{6}[z/]3854\.00N/07630\.00W-LORKzromo station)")), 1)
      << all;
  EXPECT_EQ(CountMatching(sent, std::regex("ALL1 .*")), 0) << all;

  const std::string xmt = ReadFile(t.path() / "xmt.txt");
  EXPECT_NE(xmt.find(" XMT aborted.  You are transmitting too rapidly.  (Wait"), std::string::npos) << xmt;
  const std::string refused = ReadFile(t.path() / "refused.txt");
  EXPECT_NE(refused.find("KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!"),
            std::string::npos)
      << refused;
  const std::string posits = ReadFile(t.path() / "posits.txt");
  EXPECT_NE(posits.find("BUOY"), std::string::npos) << posits;
  EXPECT_NE(posits.find("ALL1      "), std::string::npos) << posits;
  EXPECT_NE(posits.find("ALL2      "), std::string::npos) << posits;
}

}  // namespace
}  // namespace lork::e2e
