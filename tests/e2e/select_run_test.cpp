// Station selection on the demo station, driven by key scripts: hooking on
// the map with the cursor and Enter, finding a station on the POSITS list,
// and a station marked for tracking pulling the map along.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/text.h"
#include "files/settings.h"
#include "lork_run.h"
#include "platform/png_writer.h"

namespace lork::e2e {
namespace {

// At least the 25 rows of the screen, so that a short file reads as blank.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows = TextLines(text);
  rows.resize(std::max<size_t>(rows.size(), 25));
  return rows;
}

bool StartsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

// The demo on a fixed clock, so the simulated stations do the same each run.
// Ten minutes of program time go by first, for the stations to be heard.
class SelectRun : public ::testing::Test {
 protected:
  std::vector<std::string> Screen(const std::string& name) { return Rows(ReadFile(t.path() / name)); }

  void Run(const std::string& steps) {
    WriteFile(t.path() / "keys", "wait 600\n" + steps + "quit\n");
    RunSpec run;
    run.args = {"--demo", "--headless", "--keys", "keys", "--clock", "12:00:00", "--date", "2026-12-14",
                "--exit-after", "3000"};
    run.cwd = t.path();
    run.env = {{"TMPDIR", t.path().string()}};
    const RunResult r = RunLork(run);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  TempDir t;
};

TEST_F(SelectRun, CursorAndEnterHookAndUnhookOnTheMap) {
  // Zoomed in so that only one station is under the cursor; "+" twice puts
  // the cursor on the first station after the own one.
  Run("space\nwait 1\npgdn\npgdn\npgdn\nwait 1\nkey +\nkey +\nwait 1\nscreen-text plus.txt\n"
      "enter\nscreen-text enter1.txt\nwait 1\n"
      "enter\nscreen-text enter2.txt\nwait 1\n"
      "enter\nscreen-text enter3.txt\n");
  const std::string call = Screen("plus.txt")[21].substr(8, 9);
  ASSERT_NE(Trim(call), "") << Screen("plus.txt")[21];

  // "+" hooked it; Enter on it unhooks, Enter again hooks, and again unhooks.
  // The texts are read right after each Enter: reception writes its own
  // lines over the bottom rows soon after.
  const struct { const char* file; const char* label; bool menu; } steps[] = {
      {"enter1.txt", " Cursr@", false}, {"enter2.txt", " Hooked", true}, {"enter3.txt", " Cursr@", false}};
  for (const auto& s : steps) {
    const auto rows = Screen(s.file);
    SCOPED_TRACE(s.file);
    EXPECT_EQ(rows[21].substr(0, 7), s.label) << rows[21];
    EXPECT_EQ(rows[21].substr(8, 9), call);
    EXPECT_TRUE(StartsWith(rows[22], " Pos:")) << rows[22];
    EXPECT_EQ(StartsWith(rows[24], " HOOKED CMDS:  All-bcns,"), s.menu) << rows[24];
  }
}

TEST_F(SelectRun, FindByPrefixOnPositsFramesTheLineAndOpensTheMenu) {
  Run("key P\nwait 1\nkey O\nkey F\ntext N0SIM\nenter\nwait 1\n"
      "screen-text find.txt\nsnapshot find.png\nkey S\nwait 1\nscreen-text marked.txt\n");
  const auto rows = Screen("find.txt");
  int row = 0;  // 1-based text row of the found station
  for (int r = 6; r <= 22; ++r)
    if (StartsWith(rows[r - 1], "N0SIM")) row = r;
  ASSERT_GT(row, 0) << ReadFile(t.path() / "find.txt");
  EXPECT_TRUE(StartsWith(rows[24], " CMDS: Alarm, Delete, Edit, HOME, Kill, Move, Spcl, Track, UPlink"))
      << rows[24];

  const auto png = platform::ReadPng((t.path() / "find.png").string());
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 640);
  const int h = png->height / 25;
  const uint32_t yellow = 0xFFFF55;
  EXPECT_EQ(png->At(639, (row - 1) * h), yellow);
  EXPECT_EQ(png->At(639, row * h), yellow);
  EXPECT_EQ(png->At(0, row * h - h / 2), yellow);
  EXPECT_NE(png->At(639, (row - 2) * h + 2), yellow);

  // S in the menu marked the found station.
  EXPECT_EQ(Screen("marked.txt")[row - 1].substr(9, 1), "S") << Screen("marked.txt")[row - 1];
}

// Degrees of a read-out or list text "DD MM.mm" / "DDDMM.mm" form.
double Degrees(const std::string& degrees, const std::string& minutes) {
  return Val(degrees) + Val(minutes) / 60;
}

TEST_F(SelectRun, TrackedStationPullsTheMapAlong) {
  // N0SIM-9 is a mobile at road speed. Marked T, then the map at 4 miles
  // around it; ten minutes later the centre has followed it. Esc puts the
  // cursor on the centre, so the corner read-out shows the centre.
  Run("key P\nwait 1\nkey O\nkey F\ntext N0SIM\nenter\nwait 1\nkey T\nwait 1\n"
      "space\nwait 1\npgdn\npgdn\npgdn\npgdn\nwait 2\nscreen-text before.txt\n"
      "wait 600\nspace\nwait 1\nesc\nwait 2\nscreen-text after.txt\nkey P\nwait 1\nscreen-text posits.txt\n");
  const auto before = Screen("before.txt"), after = Screen("after.txt");
  ASSERT_TRUE(StartsWith(after[0], " Rng   4 Nmiles")) << after[0];
  ASSERT_TRUE(StartsWith(after[1], " Lat  ")) << after[1];
  const double lat = Degrees(after[1].substr(6, 2), after[1].substr(9, 5));
  const double lon = Degrees(after[2].substr(5, 3), after[2].substr(9, 5));
  EXPECT_NE(before[1] + before[2], after[1] + after[2]) << "the map did not move";

  std::string station;
  for (const auto& r : Screen("posits.txt"))
    if (StartsWith(r, "N0SIM-9")) station = r;
  ASSERT_EQ(station.substr(9, 1), "T") << station;
  const double sLat = Degrees(station.substr(25, 2), station.substr(27, 5));
  const double sLon = Degrees(station.substr(34, 3), station.substr(37, 5));
  // Inside the window of the last report: 4 / (75 cos lat) degrees of
  // longitude, 0.7 x 4 / 75 of latitude (a read-out rounds to 0.01').
  const double pi = std::acos(-1.0);
  EXPECT_LE(std::fabs(lon - sLon), 4 / (75 * std::cos(lat * pi / 180)) + 0.001) << station << "\n" << after[2];
  EXPECT_LE(std::fabs(lat - sLat), 0.7 * 4 / 75 + 0.001) << station << "\n" << after[1];
}

// A list screen drops the hook, so the map it returns to must not offer
// the hook's commands: D then lists the digipeaters as it says it would.
TEST(HookRun, ReturningFromAListShowsNoHookThatIsGone) {
  TempDir t;
  ASSERT_TRUE(InitStation(t.path()));
  const auto station = t.path() / "station";
  ASSERT_TRUE(WriteDemoConfigOn(station, "FILE:cap.txt"));
  // An object a minute from the map centre, where Esc puts the cursor.
  WriteFile(station / "cap.txt", "K1ABC>LORK:FLOOD    *092345/3855.00N/07631.00Ww Water over road\r\n");
  WriteFile(t.path() / "keys",
            "wait 10\nesc\nwait 1\nenter\nwait 1\nscreen-text hooked.txt\n"
            "key L\nwait 1\nspace\nwait 1\nscreen-text back.txt\n"
            "key D\nwait 1\nscreen-text d.txt\nquit\n");
  RunSpec run;
  run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", "120"};
  run.cwd = t.path();
  const RunResult r = RunLork(run);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const auto hooked = Rows(ReadFile(t.path() / "hooked.txt"));
  ASSERT_EQ(hooked[21].substr(0, 17), " Hooked FLOOD    ") << hooked[21];
  ASSERT_TRUE(StartsWith(hooked[24], " HOOKED CMDS:")) << hooked[24];

  const std::string back = ReadFile(t.path() / "back.txt");
  EXPECT_EQ(back.find("Hooked"), std::string::npos) << back;
  EXPECT_EQ(back.find("HOOKED CMDS"), std::string::npos) << back;
  const std::string d = ReadFile(t.path() / "d.txt");
  EXPECT_NE(d.find("DIGIPEATERS USED"), std::string::npos) << d;
}

}  // namespace
}  // namespace lork::e2e
