// Conversations end to end: on the simulated TNC a station's message
// arrives, the operator answers it with F2, and that station's
// acknowledgement marks the answer on the messages screen; on a TNC played
// by the test, every frame the program sends is checked.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "loopback_tnc.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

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
  // A fixed start on the stepped clock: the simulated channel then runs the
  // same way each time, whatever the machine's load.
  run.args = {"--demo", "--headless", "--keys", "keys", "--clock", "12:00:00", "--date", "2026-12-14",
              "--exit-after", "3000"};
  run.cwd = t.path();
  run.env = {{"TMPDIR", t.path().string()}};
  RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // F2 answers the newest line, the last one listed.
  const std::string in = RowStarting(TextLines(ReadFile(t.path() / "before.txt")), "Fm ");
  ASSERT_FALSE(in.empty()) << "no message reached the operator:\n" << ReadFile(t.path() / "before.txt");
  const std::string sender = in.substr(3, 9);

  const auto after = TextLines(ReadFile(t.path() / "after.txt"));
  const std::string out = RowStarting(after, "To " + sender);
  ASSERT_FALSE(out.empty()) << "the answer is not listed:\n" << ReadFile(t.path() / "after.txt");
  EXPECT_EQ(out.substr(12, 6), "*ACK* ") << out;
  EXPECT_EQ(out.substr(18, 12), " from the te") << out;
}

template <class Pred>
bool WaitFor(Pred pred, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return pred();
}

// The whole conversation through the program's real TNC path: a line from
// W1ABC is acknowledged at once; three answers queued to W1ABC go out one
// at a time, each released by the acknowledgement of the one before.
TEST(Conversation, QueuedLinesGoOutOneAtATimeEachReleasedByItsAck) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const auto station = t.path() / "station";
  LoopbackTnc tnc;
  ASSERT_TRUE(UseLoopbackTnc(station, tnc.port()));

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
