// Conversations end to end: on the simulated TNC a station's message
// arrives, the operator answers it with F2, and that station's
// acknowledgement marks the answer on the messages screen; on a TNC played
// by the test, every frame the program sends is checked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "files/settings.h"
#include "link/ax25.h"
#include "link/tnc2.h"
#include "lork_run.h"
#include "platform/clock.h"

namespace lork::e2e {
namespace {

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    rows.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return rows;
}

// The last row that starts with `prefix`, or "".
std::string RowStarting(const std::vector<std::string>& rows, const std::string& prefix) {
  std::string found;
  for (const auto& r : rows)
    if (r.rfind(prefix, 0) == 0) found = r;
  return found;
}

TEST(Conversation, ReplyToASimulatedStationIsAcknowledged) {
  TempDir t;
  WriteFile(t.path() / "keys",
            "# long enough for a simulated station to write to the operator; Esc\n"
            "# first ends a terminal a simulated connection may have opened\n"
            "wait 2400\nesc\nwait 1\nkey R\nwait 1\nscreen-text before.txt\n"
            "f2\ntext hello from the test\nenter\n"
            "wait 120\nesc\nwait 1\nkey R\nwait 1\nscreen-text after.txt\nquit\n");
  RunSpec run;
  // A fixed start: the simulated channel then runs the same way each time.
  run.args = {"--demo", "--headless", "--keys", "keys", "--clock", "12:00:00", "--date", "2026-12-14",
              "--time-scale", "150", "--exit-after", "3000"};
  run.cwd = t.path();
  run.env = {{"TMPDIR", t.path().string()}};
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // F2 answers the newest line, the last one listed.
  const std::string in = RowStarting(Rows(ReadFile(t.path() / "before.txt")), "Fm ");
  ASSERT_FALSE(in.empty()) << "no message reached the operator:\n" << ReadFile(t.path() / "before.txt");
  const std::string sender = in.substr(3, 9);

  const auto after = Rows(ReadFile(t.path() / "after.txt"));
  const std::string out = RowStarting(after, "To " + sender);
  ASSERT_FALSE(out.empty()) << "the answer is not listed:\n" << ReadFile(t.path() / "after.txt");
  EXPECT_EQ(out.substr(12, 6), "*ACK* ") << out;
  EXPECT_EQ(out.substr(18, 12), " from the te") << out;
}

// A TNC-2 on a loopback TCP port, played by the test: what the program
// puts on the air is recorded, and stations are heard when the test says.
class LoopbackTnc {
 public:
  LoopbackTnc() {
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
  ~LoopbackTnc() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  int port() const { return port_; }

  void Hear(const std::string& line) {
    std::lock_guard<std::mutex> g(m_);
    heard_.push_back(line);
  }
  // Information fields of the frames sent so far, oldest first.
  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> g(m_);
    return sent_;
  }
  int Count(const std::string& info) {
    int n = 0;
    for (const auto& s : Sent()) n += s == info;
    return n;
  }
  bool InConverse() { return converse_; }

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
      std::vector<std::string> hear;
      {
        std::lock_guard<std::mutex> g(m_);
        for (const auto& f : tnc.TakeFrames()) sent_.push_back(f.info);
        hear.swap(heard_);
      }
      for (const auto& h : hear) tnc.HeardLine(h);
      converse_ = tnc.Converse();
      const std::string out = tnc.TakeToHost();
      if (!out.empty() && ::write(fd, out.data(), out.size()) < 0) break;
    }
    if (fd >= 0) ::close(fd);
  }

  int listener_ = -1, port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false}, converse_{false};
  std::mutex m_;
  std::vector<std::string> heard_, sent_;
};

template <class Pred>
bool WaitFor(Pred pred, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pred();
}

std::string Joined(const std::vector<std::string>& v) {
  std::string all;
  for (const auto& s : v) all += "  " + s + "\n";
  return all;
}

// The whole conversation through the program's real TNC path: a line from
// W1ABC is acknowledged at once; three answers queued to W1ABC go out one
// at a time, each released by the acknowledgement of the one before.
TEST(Conversation, QueuedLinesGoOutOneAtATimeEachReleasedByItsAck) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const auto station = t.path() / "station";
  ASSERT_TRUE(files::WriteDemoConfig(station));
  LoopbackTnc tnc;
  ASSERT_GT(tnc.port(), 0);
  const auto cfg = station / "CFIGacar.LRK";
  std::string text = ReadFile(cfg);
  const size_t at = text.find("SIM:");
  ASSERT_NE(at, std::string::npos) << "no port in the demo configuration";
  text.replace(at, 4, "TCP:127.0.0.1:" + std::to_string(tnc.port()));
  WriteFile(cfg, text);

  // Program time runs ten times as fast: the retries come within seconds.
  WriteFile(t.path() / "keys",
            "wait 100\nesc\nkey R\nwait 1\nscreen-text in.txt\n"
            "f2\ntext first answer\nenter\nwait 2\n"
            "f2\ntext second answer\nenter\nwait 2\n"
            "f2\ntext third answer\nenter\nwait 200\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--time-scale", "10", "--exit-after", "1200"};
  run.cwd = t.path();
  run.timeLimitSeconds = 150;
  RunResult r;
  std::thread program([&] { r = RunLork(run); });

  const std::string first = "W1ABC    :first answer{1";
  const std::string second = "W1ABC    :second answer{2";
  const std::string third = "W1ABC    :third answer{3";
  // What is heard while the TNC is set up is not read: the line is repeated
  // until it is answered, as a station would.
  bool acked = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(12);
  while (!acked && std::chrono::steady_clock::now() < giveUp) {
    if (tnc.InConverse()) tnc.Hear("W1ABC>LORK,WIDE2-1:N0CALL   :are you there?{7");
    acked = WaitFor([&] { return tnc.Count("W1ABC    :ack7") > 0; }, 1);
  }
  // The first answer is repeated unanswered; the others wait for it.
  const bool repeated = acked && WaitFor([&] { return tnc.Count(first) >= 3; }, 60);
  const int secondEarly = tnc.Count(second) + tnc.Count(third);
  tnc.Hear("W1ABC>LORK:N0CALL   :ack1");
  const bool secondOut = repeated && WaitFor([&] { return tnc.Count(second) > 0; }, 3);
  const int thirdEarly = tnc.Count(third);
  const int firstSends = tnc.Count(first);
  tnc.Hear("W1ABC>LORK:N0CALL   :ack2");
  const bool thirdOut = secondOut && WaitFor([&] { return tnc.Count(third) > 0; }, 3);
  tnc.Hear("W1ABC>LORK:N0CALL   :ack3");
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const int firstAfter = tnc.Count(first), secondAfter = tnc.Count(second), thirdAfter = tnc.Count(third);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  program.join();

  const std::string sent = Joined(tnc.Sent());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  ASSERT_TRUE(acked) << "no acknowledgement of the received line:\n" << sent << r.err;
  EXPECT_NE(ReadFile(t.path() / "in.txt").find("are you there?"), std::string::npos) << ReadFile(t.path() / "in.txt");
  ASSERT_TRUE(repeated) << sent;
  EXPECT_EQ(secondEarly, 0) << sent;
  ASSERT_TRUE(secondOut) << "the acknowledgement did not release the next line at once:\n" << sent;
  EXPECT_EQ(thirdEarly, 0) << sent;
  ASSERT_TRUE(thirdOut) << sent;
  // Acknowledged lines are never sent again.
  EXPECT_EQ(tnc.Count(first), firstSends) << sent;
  EXPECT_EQ(firstAfter, tnc.Count(first));
  EXPECT_EQ(secondAfter, tnc.Count(second)) << sent;
  EXPECT_EQ(thirdAfter, tnc.Count(third)) << sent;
}

}  // namespace
}  // namespace lork::e2e
