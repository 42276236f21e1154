// What the operator sees around the own transmissions, from key-script
// runs on a station whose TNC replays a capture: the flags bar after a
// manual send, a network hold and VIEW mode, the messages page after an
// abandoned line, a received object under Ins, meteor-scatter mode on and
// off, and the bytes of an AMTOR send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "loopback_tnc.h"
#include "station_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

int RowsWith(const std::vector<std::string>& rows, const std::string& text) {
  int n = 0;
  for (const auto& r : rows) n += r.find(text) != std::string::npos;
  return n;
}

class TransmitRun : public StationRun {
 protected:
  // Transmission on, the capture heard at the start.
  void MakeStation(const std::string& capture) {
    StationRun::MakeStation("FILE:cap.txt", [](Lork& lk) { lk.cfg.transmitEnabled = -1; });
    WriteFile(station() / "cap.txt", capture);
  }
  static constexpr int kFlagsRow = 24;
};

TEST_F(TransmitRun, ManualSendLeavesTheFlagsBarAsItWas) {
  MakeStation("");
  Run("wait 5\nscreen-text before.txt\nkey X\nkey P\nwait 5\nscreen-text after.txt\n");
  const std::string before = Screen("before.txt")[kFlagsRow];
  ASSERT_EQ(before.substr(0, 5), " XMT ") << before;
  EXPECT_EQ(Screen("after.txt")[kFlagsRow], before);
}

// A genuine hold (its numbers multiply to the check value, sent this hour
// of this day) shows until it ends by itself.
TEST_F(TransmitRun, NetworkHoldShowsOnTheFlagsBarAndEndsCleanly) {
  MakeStation("N0NET>LORK:!LORKM>xxxx123xxxx12xxxx457xxxx14\r\n");
  // A command's tail shows the hold on the top row.
  Run("wait 10\nkey Z\nwait 1\nscreen-text held.txt\nwait 600\nscreen-text resumed.txt\n", 1200);
  const auto held = Screen("held.txt");
  EXPECT_EQ(held[kFlagsRow].substr(0, 5), " xmt ") << held[kFlagsRow];
  EXPECT_NE(held[1].find("NET MINIMIZED!"), std::string::npos) << held[1];
  const auto resumed = Screen("resumed.txt");
  EXPECT_EQ(resumed[kFlagsRow].substr(0, 5), " XMT ") << resumed[kFlagsRow];
  EXPECT_EQ(resumed[1].find("NET MINIMIZED!"), std::string::npos) << resumed[1];
}

// On the simulated TNC, whose digipeater echoes the own packets. Each own
// send may change the path, which redraws the flags bar; the echo that
// follows is shorter than the bar.
TEST_F(StationRun, ViewModeRawLinesShowNothingOfTheFlagsBar) {
  MakeStation("SIM:", [](Lork& lk) {
    lk.stations.PositsTable[0] = PadTo(Left(lk.stations.PositsTable[0], 44), 80);
    lk.stations.LatestTable[0] = PadTo(Left(lk.stations.LatestTable[0], 25) + "on", 120);
  });
  Run("wait 1\nkey V\nwait 20\nscreen-text view.txt\n");
  const auto view = Screen("view.txt");
  ASSERT_GE(RowsWith(view, " N0CALL>"), 1) << Joined(view);
  EXPECT_EQ(RowsWith(view, "|FADE|"), 0) << Joined(view);
}

// A line to W1AW waits for its acknowledgement; then an empty text and a
// note for the log are abandoned.
TEST_F(TransmitRun, AbandonedLinesLeaveOneCopyOfTheOutgoingLine) {
  MakeStation("");
  Run("wait 5\nkey S\ntext W1AW\nenter\ntext first line\nenter\nwait 2\n"
      "key S\ntext W1AW\nenter\nenter\nwait 2\nscreen-text empty.txt\n"
      "key S\ntext LOG\nenter\ntext a note\nenter\nwait 2\nscreen-text log.txt\n");
  for (const char* name : {"empty.txt", "log.txt"}) {
    const auto page = Screen(name);
    EXPECT_EQ(RowsWith(page, "To W1AW     :first line"), 1) << name << "\n" << Joined(page);
  }
}

// A received object hooked at the map centre, then Ins: its course and
// speed as typed, and the answer to taking it over.
TEST_F(TransmitRun, InsTakesOverAReceivedObjectOnlyWhenChangedAndConfirmed) {
  struct Case {
    const char* what;
    const char* typed;
    char mark;
  };
  const Case cases[] = {
      {"nothing edited", "enter\nenter\n", '*'},
      {"edited, not taken", "text 180\nenter\nenter\nkey N\n", '*'},
      {"edited and taken", "text 270\nenter\nenter\nkey Y\n", '+'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(t.path() / "station");
    MakeStation("K1ABC>LORK:STORM    *141130/3855.00N/07631.00W@090/010 storm\r\n");
    Run(std::string("wait 10\nesc\nwait 1\nenter\nwait 1\nscreen-text hooked.txt\nins\n") + c.typed +
        "wait 30\nkey P\nwait 1\nscreen-text posits.txt\n");
    ASSERT_EQ(Screen("hooked.txt")[22].substr(0, 17), " Hooked STORM    ") << Screen("hooked.txt")[22];
    const auto posits = Screen("posits.txt");
    int row = 1;
    while (row <= 25 && posits[row].rfind("STORM ", 0) != 0) ++row;
    ASSERT_LE(row, 25) << Joined(posits);
    EXPECT_EQ(posits[row][17], c.mark) << posits[row];
  }
}

// SETUP Modes meteor-scatter, with heading and power answered, then SAVE
// under MS1; off again, then SAVE under MS2. Both files hold the own
// beacon and path as they were.
TEST_F(TransmitRun, MeteorScatterModeLeavesTheSavedBeaconAndPath) {
  MakeStation("");
  const std::vector<std::string> before = TextLines(ReadFile(config()));
  ASSERT_GE(before.size(), 9u);
  Run("wait 5\nalt-s\nkey M\nkey T\ntext 90\nenter\ntext 100\nenter\nenter\nenter\nwait 1\n"
      "key L\nwait 1\nscreen-text latest.txt\nspace\nwait 1\n"
      "alt-s\nkey S\ntext MS1\nenter\nwait 2\n"
      "alt-s\nkey M\nkey T\nwait 1\nalt-s\nkey S\ntext MS2\nenter\nwait 2\n");
  const auto latest = Screen("latest.txt");
  int row = 1;
  while (row <= 25 && latest[row].rfind("N0CALL", 0) != 0) ++row;
  ASSERT_LE(row, 25) << Joined(latest);
  EXPECT_EQ(latest[row].substr(0, 10), "N0CALL    ") << latest[row];
  for (const char* ext : {"MS1", "MS2"}) {
    const std::vector<std::string> saved = TextLines(ReadFile(station() / (std::string("CFIGacar.") + ext)));
    ASSERT_GE(saved.size(), 9u) << ext;
    EXPECT_EQ(saved[1], before[1]) << ext << ": the beacon";
    EXPECT_EQ(saved[8], before[8]) << ext << ": the path";
  }
}

// SETUP Modes AMTOR, then X All on a TNC played by the test: the position
// and the beacon end in ETX "T" ETX "E".
TEST(AmtorRun, PositionAndBeaconEndInTheAmtorTrailer) {
  LoopbackTnc tnc;
  ASSERT_GT(tnc.port(), 0);
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  ASSERT_TRUE(UseLoopbackTnc(t.path() / "station", tnc.port()));
  WriteFile(t.path() / "keys", "wait 5\nalt-s\nkey M\nkey A\nwait 1\nkey X\nkey A\nwait 3\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "60"};
  run.cwd = t.path();
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Raw: the AMTOR frames go to the TNC as they are.
  const std::string raw = tnc.Raw();
  const std::string trailer = {'\x03', 'T', '\x03', 'E'};
  int frames = 0;
  for (size_t at = raw.find(trailer); at != std::string::npos; at = raw.find(trailer, at + 1)) ++frames;
  EXPECT_GE(frames, 2) << Joined(tnc.Sent());
  EXPECT_EQ(raw.find("\x03T>"), std::string::npos) << Joined(tnc.Sent());
}

}  // namespace
}  // namespace lork::e2e
