// Track replay: file names, history and backup files replayed in order, the
// memory source, autotrack, the speed and pause keys, damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/error_trap.h"
#include "core/lork.h"
#include "core/text.h"
#include "files/replay.h"
#include "map/maplist.h"
#include "stations/state.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

namespace fs = std::filesystem;
using test::Fixture;

// One answer to the file question with the DOS path and the kind of replay it must turn into.
struct ReplayCase {
  std::string typed, path;
  int kind;
};

TEST(ReplayPath, NameRules) {
  const std::vector<ReplayCase> cases = {
      {"TK151230", "HSTS\\TK151230.HST", kReplayHistory},
      {"BACKUP.BK", "BAKS\\BACKUP.BK", kReplayBackup},
      {"FREQ1", "HSTS\\FREQ1.HST", kReplayHistory},
      {"GPS.DOS", "\\GPS.DOS", kReplayNmea},
      {"C:\\X.HST", "C:\\X.HST", kReplayHistory},
      {"\\OLD\\A.HST", "\\OLD\\A.HST", kReplayHistory},
      {"..\\A.BK", "..\\A.BK", kReplayBackup},
      {".BK", "HSTS\\.BK.HST", kReplayHistory},  // a dot in first place is no extension
  };
  for (const auto& c : cases) {
    const ReplayTarget t = ReplayPath(c.typed);
    EXPECT_EQ(t.path, c.path) << c.typed;
    EXPECT_EQ(t.kind, c.kind) << c.typed;
  }
}

// A station directory with the replay folders, the trap installed and the
// map held on page 1, so the replay shows it without drawing.
struct ReplayFixture : Fixture {
  ReplayFixture() {
    // An ofstream creates no folders, so without these Write would silently leave no file and each
    // replay would end as a missing one.
    for (const char* d : {"BAKS", "HSTS"}) fs::create_directories(dir.path() / d);
    core::InstallErrorTrap(lk);
    lk.core.mapPageStale = false;
  }
  void Write(const std::string& rel, const std::string& content) {
    // Binary mode keeps line ends, NULs and other control bytes exactly as a test gives them,
    // which the damaged files depend on.
    std::ofstream(dir.path() / rel, std::ios::binary) << content;
  }
  // Answers the file and callsign questions, then replays from the file.
  void Replay(const std::string& file, const std::string& call = "") {
    // Both answers are typed ahead. An empty call leaves a bare Enter, which means no autotrack.
    keys.Type(file + "\r" + call + "\r");
    ReplayFile(lk, Draw());
  }
  // The callback records into this fixture, so the fixture has to outlive the replay. The vectors
  // grow together: entry n of each belongs to the same drawing.
  ReplayDraw Draw() {
    return [this](Lork& l, const std::string& rec) {
      // Trailing blanks are cut to make comparing easy, so the full width is noted separately in
      // widths.
      drawn.push_back(RTrim(rec));
      widths.push_back(rec.size());
      times.push_back(l.pf.clock.Now());
      banners.push_back(Text(1, 51, 27));
      // The record is already in drawn, so its size is the number of this drawing counted from 1.
      // A key stored under 2 is pushed during the second drawing and can first act on what follows
      // it.
      auto k = keyAt.find(drawn.size());
      if (k != keyAt.end()) keys.Push(k->second);
    };
  }
  std::vector<std::string> drawn;
  std::vector<size_t> widths;
  std::vector<double> times;
  std::vector<std::string> banners;  // row 1 at each drawing
  std::map<size_t, std::string> keyAt;  // key typed after the n-th drawing
};

// The three records are five minutes and one minute of latitude and longitude apart, so order and
// map centre can be told from them. Two calls begin with W and one with K, which the autotrack
// test needs.
const std::string kRec1 = "W1AAA     121005 *121005z3901.20N/07633.10W>";
const std::string kRec2 = "K2BBB     121010 *121010z3902.20N/07634.10W>";
const std::string kRec3 = "W3CCC     121015 *121015z3903.20N/07635.10W>";

TEST(ReplayFile, HistoryFileReachesTheMapInOrderAndAgainByDefault) {
  ReplayFixture f;
  f.Write("HSTS/TK151230.HST", kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3 + "\r\n");
  f.lk.cfg.deadReckoning = -1;
  // Typed in lower case; the name is remembered in capitals. Dead reckoning was set to -1
  // beforehand to show that it still has that value after the replay.
  f.Replay("tk151230");
  EXPECT_EQ(f.drawn, (std::vector<std::string>{kRec1, kRec2, kRec3}));
  for (size_t w : f.widths) EXPECT_EQ(w, 80u);
  EXPECT_EQ(f.lk.files.lastReplayName, "TK151230");
  EXPECT_EQ(f.lk.cfg.deadReckoning, -1);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
  EXPECT_EQ(f.banners[0], " **** REPLAYING TRACKS *** ");
  EXPECT_EQ(RTrim(f.Row(f.lk.core.textRows)), kRec3);

  // An empty answer replays the same file again.
  f.drawn.clear();
  // Both questions get Enter alone, so the file can come from nothing but the remembered name.
  f.Replay("");
  EXPECT_EQ(f.drawn, (std::vector<std::string>{kRec1, kRec2, kRec3}));
}

// No key is pressed at the first drawing, so the first gap shows the starting speed, which is the
// medium one. Each key then changes the gap right after the drawing it was pushed in, in capitals
// or small letters.
TEST(ReplayFile, SpeedKeysSetTheDelayBetweenReports) {
  ReplayFixture f;
  std::string text;
  // Five reports give the four gaps measured below.
  for (int i = 0; i < 5; ++i) text += kRec1 + "\r\n";
  f.Write("HSTS/T.HST", text);
  f.keyAt = {{2, "f"}, {3, "S"}, {4, "M"}};
  f.Replay("T");
  ASSERT_EQ(f.times.size(), 5u);
  const double gaps[] = {kReplayMed, kReplayFast, kReplaySlow, kReplayMed};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.times[i + 1] - f.times[i], gaps[i], 0.02) << i;
}

TEST(ReplayFile, PauseHoldsTheReportAndQuitEndsEvenPaused) {
  {
    ReplayFixture f;
    f.Write("HSTS/T.HST", kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3 + "\r\n");
    // While paused, the same report is drawn again on each round. P at the first drawing makes the
    // first record come twice, and P at the second drawing lets the replay go on.
    f.keyAt = {{1, "P"}, {2, "P"}};
    f.Replay("T");
    EXPECT_EQ(f.drawn, (std::vector<std::string>{kRec1, kRec1, kRec2, kRec3}));
  }
  {
    ReplayFixture f;
    f.Write("HSTS/T.HST", kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3 + "\r\n");
    // Q arrives at the third drawing, still in the pause, so the first record is seen three times
    // and no other. The pause flag must be cleared as well, or it would outlast the replay.
    f.keyAt = {{1, "P"}, {3, "Q"}};
    f.Replay("T");
    EXPECT_EQ(f.drawn, (std::vector<std::string>{kRec1, kRec1, kRec1}));
    EXPECT_FALSE(f.lk.files.replayPaused);
  }
}

TEST(ReplayFile, DotsAndCallsKeys) {
  ReplayFixture f;
  f.Write("HSTS/T.HST", kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3 + "\r\n");
  f.lk.map.showCalls = -1;
  std::vector<double> dots;
  f.keyAt = {{1, "d"}, {2, "c"}};
  f.keys.Type("T\r\r");
  ReplayFile(f.lk, [&](Lork& l, const std::string& rec) {
    // A new callback is made for each report, but its state lives in the fixture, so the count
    // that keyAt uses runs on.
    f.Draw()(l, rec);
    dots.push_back(l.map.dotsOnly);
  });
  EXPECT_EQ(dots, (std::vector<double>{0, -1, -1}));
  EXPECT_EQ(f.lk.map.dotsOnly, 0);   // cleared at the end
  EXPECT_EQ(f.lk.map.showCalls, 0);  // stays as left
}

TEST(ReplayFile, ZoomKeysCentreOnTheReportShown) {
  ReplayFixture f;
  f.UseShippedData();
  // The folders are ensured again once the shipped data is in use; create_directories leaves an
  // existing folder as it is.
  for (const char* d : {"BAKS", "HSTS"}) fs::create_directories(f.dir.path() / d);
  f.Write("HSTS/T.HST", kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3 + "\r\n");
  f.lk.cfg.viewRange = 64;
  map::LoadMapList(f.lk);
  ASSERT_FALSE(f.lk.core.endProgram);
  // An extended key is two bytes, a NUL and a letter. The length has to be given, since a string
  // built from the bare literal would end at the NUL.
  f.keyAt = {{2, std::string("\0Q", 2)}};  // PgDn
  f.Replay("T");
  EXPECT_EQ(f.drawn.size(), 3u);
  EXPECT_EQ(f.lk.cfg.viewRange, 32);
  // The second record was on show when the key came: 3902.20N is 39 + 2.2/60 degrees. West
  // longitude counts as positive here, so 07634.10W gives 76 + 34.1/60.
  EXPECT_NEAR(f.lk.cfg.mapCentreLat, 39 + 2.2 / 60, 1e-4);
  EXPECT_NEAR(f.lk.cfg.mapCentreLon, 76 + 34.1 / 60, 1e-4);
  EXPECT_FALSE(f.lk.core.endProgram);
}

// One letter selects each call that begins with it, in either case: w lets W1AAA and W3CCC through
// and drops K2BBB. The centre stays at 30, where a full call would have moved it.
TEST(ReplayFile, OneLetterAutotrackFiltersWithoutMovingTheMap) {
  ReplayFixture f;
  f.Write("HSTS/T.HST", kRec1 + "\r\n" + kRec2 + "\r\n" + kRec3 + "\r\n");
  f.lk.cfg.mapCentreLat = 30;
  f.Replay("T", "w");
  EXPECT_EQ(f.drawn, (std::vector<std::string>{kRec1, kRec3}));
  EXPECT_EQ(f.lk.cfg.mapCentreLat, 30);
}

TEST(ReplayFile, FollowedStationMovesTheMapButNotToAnUnreadablePlace) {
  ReplayFixture f;
  // This record ends after its time stamp, so the followed station has no position to read and the
  // map must keep its centre.
  f.Write("HSTS/G.HST", "W1AAA     121005 *121005z\r\n");
  f.lk.cfg.mapCentreLat = 30;
  f.lk.cfg.mapCentreLon = 70;
  f.lk.cfg.viewRange = 64;
  f.Replay("G", "w1aaa");
  EXPECT_EQ(f.lk.cfg.mapCentreLat, 30);
  EXPECT_EQ(f.lk.cfg.mapCentreLon, 70);

  f.Write("HSTS/T.HST", kRec1 + "\r\n");
  f.Replay("T", "w1aaa");
  EXPECT_NEAR(f.lk.cfg.mapCentreLat, 39.02, 0.01);
}

// Lines of other kinds before the positions are passed over, but the first one after them ends the
// replay: the third record stands behind an "a," line and is not drawn.
TEST(ReplayFile, BackupReplaysOnlyItsPositions) {
  ReplayFixture f;
  f.Write("BAKS/BACKUP.BK", "c, 39 , 76 , 64 \r\nl,N0CALL    own\r\np," + kRec1 + "\r\np," + kRec2 +
                                "\r\na,W1AAA>APDW16:stuff\r\np," + kRec3 + "\r\n");
  f.Replay("BACKUP.BK");
  EXPECT_EQ(f.drawn, (std::vector<std::string>{kRec1, kRec2}));

  f.drawn.clear();
  f.Write("BAKS/NOPOS.BK", "c, 39 , 76 , 64 \r\nl,N0CALL    own\r\n");
  f.Replay("NOPOS.BK");
  EXPECT_TRUE(f.drawn.empty());
  EXPECT_EQ(f.lk.core.screenName, "MAP");
}

TEST(ReplayFile, MissingFileIsReportedAndNothingReplays) {
  ReplayFixture f;
  // Just the file question is answered, because the replay gives up before it needs a callsign.
  f.keys.Type("NOPE\r");
  ReplayFile(f.lk, f.Draw());
  EXPECT_TRUE(f.drawn.empty());
  EXPECT_EQ(f.lk.core.lastError, 53);
  EXPECT_NE(f.Row(1).find("HSTS\\NOPE.HST-NotFound"), std::string::npos) << f.Row(1);
  EXPECT_NE(f.Row(f.lk.core.textRows - 2).find("FILE ERROR!"), std::string::npos);
  EXPECT_EQ(f.lk.core.screenName, "none");
}

TEST(ReplayFile, DriveLettersReadTheStationsOwnFilesAndWildcardsAreBadNames) {
  ReplayFixture f;
  f.Write("HSTS/TK151230.HST", kRec1 + "\r\n");
  f.Replay("C:\\HSTS\\TK151230.HST");
  EXPECT_EQ(f.drawn, std::vector<std::string>{kRec1});

  f.drawn.clear();
  // A name with wildcard characters is reported as a bad name, not as a missing file.
  f.Replay("*?|");
  EXPECT_TRUE(f.drawn.empty());
  EXPECT_NE(f.Row(1).find("-BadName"), std::string::npos) << f.Row(1);
}

TEST(ReplayFile, DamagedFilesEndWithoutCrashOrHang) {
  // The binary case begins with a NUL, so its length of 13 is spelled out; otherwise the string
  // would be empty. The other cases leave out a complete last line, a line end within a megabyte,
  // or the line feeds.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""},
      {"truncated", kRec1 + "\r\nW3CC"},
      {"binary", std::string("\0\x01\xff\xfe\r\r\n\x1b[2J\0\0", 13) + kRec2 + "\n\x1a" + kRec3},
      {"megabyte line", std::string(1 << 20, 'W')},
      {"bare CRs", "\r\r\r\r" + kRec1 + "\r"},
  };
  for (const auto& [name, content] : files) {
    ReplayFixture f;
    f.Write("HSTS/D.HST", content);
    f.keys.Type("D\r\r");
    ReplayFile(f.lk);  // the map's own drawing
    EXPECT_FALSE(f.lk.core.endProgram) << name;
    // A hang would show as program time running on, so the elapsed time is bounded too.
    EXPECT_LT(f.lk.core.runElapsed, 60) << name;
    EXPECT_EQ(f.lk.core.screenName, "MAP") << name;
  }
}

TEST(ReplayMemory, EveryHistoryEntryFirstToLast) {
  ReplayFixture f;
  auto& s = f.lk.stations;
  std::vector<std::string> want;
  for (int i = 1; i <= 5; ++i) {
    s.TrackHistory[i] = PadTo("STN" + std::to_string(i) + "      121005 *121005z3901.20N/07633.10W>", 80);
    want.push_back(RTrim(s.TrackHistory[i]));
  }
  // This entry lies beyond trackCount, so it must not be replayed although the row holds text.
  s.TrackHistory[6] = PadTo("NOTME", 80);
  s.trackCount = 5;
  // One Enter is enough, as there is no file name to ask for.
  f.keys.Type("\r");
  ReplayMemory(f.lk, f.Draw());
  EXPECT_EQ(f.drawn, want);
  EXPECT_EQ(s.trackCount, 5);  // the history stays
}

}  // namespace
}  // namespace lork::files
