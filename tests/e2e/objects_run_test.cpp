// Own objects end to end: the operator places an object at the map cursor,
// sends it by hand, kills it and uplinks the own position, all from a key
// script; a TNC played by the test (loopback_tnc.h) records what goes on the air.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "loopback_tnc.h"
#include "lork_run.h"

namespace lork::e2e {
namespace {

int CountMatching(const std::vector<std::string>& sent, const std::regex& re) {
  int n = 0;
  for (const auto& s : sent) n += std::regex_match(s, re);
  return n;
}

TEST(ObjectsRun, PlaceSendKillAndUplinkFromTheKeyboard) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const auto station = t.path() / "station";
  LoopbackTnc tnc;
  ASSERT_TRUE(UseLoopbackTnc(station, tnc.port()));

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
