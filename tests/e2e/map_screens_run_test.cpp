// What the map screen shows after a few operator actions, read from the
// screen text of key-script runs on a quiet station (no TNC, so nothing
// heard writes over the rows the tests read): another map list, a mouse
// click inside the debounce, the screen saver, a track replay whose map is
// missing, and an error text too long for its place on the status line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/text.h"
#include "files/settings.h"
#include "lork_run.h"
#include "platform/platform.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

// Rows 1-based, always at least 25 of them.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows = TextLines(text);
  rows.resize(std::max<size_t>(rows.size(), 25));
  rows.insert(rows.begin(), std::string());
  return rows;
}

// The demo view (38.9 N 76.5 W, range 64) without a TNC.
class MapScreensRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InitStation(t.path()));
    platform::Platform pf(platform::Adapter::Ega(), station(), platform::Clock());
    Lork lk(pf);
    files::ApplyDefaults(lk);
    files::ApplyDemoSettings(lk);
    lk.cfg.tncPortName = "NONE";
    lk.cfg.tncPortUsed = 0;
    ASSERT_TRUE(files::WriteSettingsFile(lk, files::ConfigFileName("LRK")));
  }
  fs::path station() const { return t.path() / "station"; }

  void Run(const std::string& keys, double seconds = 120) {
    WriteFile(t.path() / "keys", "wait 2\n" + keys + "quit\n");
    RunSpec run;
    run.args = {"--headless", "--dir", "station", "--keys", "keys", "--exit-after", std::to_string(seconds),
                "--clock", "12:00:00", "--date", "2026-12-14"};
    run.cwd = t.path();
    const RunResult r = RunLork(run);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::vector<std::string> Screen(const std::string& name) { return Rows(ReadFile(t.path() / name)); }

  TempDir t;
};

TEST_F(MapScreensRun, NewMapListOffersItsDefaultOverTheRedrawnMap) {
  // The world list's default centre is 20 N 0; the view stays until Home.
  Run("key M\nkey C\ntext WLD\nenter\nwait 1\nscreen-text offer.txt\nhome\nwait 1\nscreen-text home.txt\n");
  const auto offer = Screen("offer.txt");
  EXPECT_EQ(offer[25].substr(0, 50), " Hit HOME to redraw map at new MAPLIST default  or") << offer[25];
  EXPECT_EQ(offer[2].substr(0, 15), " Lat  20 00.00N") << "the cursor is not on the new default";
  const auto home = Screen("home.txt");
  EXPECT_EQ(home[1].substr(0, 15), " Rng  64 Nmiles") << home[1];
  EXPECT_EQ(home[2].substr(0, 15), " Lat  20 00.00N") << home[2];
  EXPECT_EQ(home[3].substr(0, 15), " Lon 000 00.00W") << home[3];
}

TEST_F(MapScreensRun, ClickInsideTheDebounceChangesNothing) {
  // The right click opens the zoom menu; the click on "16" right after it
  // is dropped, so Home later redraws at the same range. A click on "16"
  // after the debounce then zooms.
  Run("rclick 300 150\nwait 0.05\nclick 420 175\nwait 1\nhome\nwait 1\nscreen-text dropped.txt\n"
      "rclick 300 150\nwait 0.5\nclick 420 175\nwait 1\nscreen-text zoomed.txt\n");
  const auto dropped = Screen("dropped.txt");
  EXPECT_EQ(dropped[1].substr(0, 15), " Rng  64 Nmiles") << dropped[1];
  const auto zoomed = Screen("zoomed.txt");
  EXPECT_EQ(zoomed[1].substr(0, 15), " Rng1024 Nmiles") << zoomed[1];
}

TEST_F(MapScreensRun, SpaceAfterTheScreenSaverDrawsTheMap) {
  // SETUP Other Scrnsvr on; six idle minutes; a list, then the map again.
  Run("alt-s\nkey O\nkey S\nwait 400\nscreen-text saved.txt\nkey L\nwait 1\nspace\nwait 1\n"
      "screen-text map.txt\n",
      600);
  EXPECT_EQ(Screen("saved.txt")[1].substr(0, 12), "ScrnSaved...");
  const auto map = Screen("map.txt");
  EXPECT_EQ(map[1].substr(0, 15), " Rng  64 Nmiles") << map[1];
  EXPECT_EQ(map[2].substr(0, 15), " Lat  38 54.00N") << map[2];
}

TEST_F(MapScreensRun, ReplayShowsAMissingMapAndKeepsItsBannerWhole) {
  // A car circling the centre; at range 16 the view wants ANNAP20.MAP,
  // which is gone.
  std::string hst;
  for (int i = 0; i < 60; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "W3MOV-9   2312%02d @2312%02dz3854.00N/0762%d.00W>270/045 test car\r\n", i, i,
                  8 + i % 3);
    hst += line;
  }
  WriteFile(station() / "HSTS" / "TKMOVE.HST", hst);
  fs::remove(station() / "MAPS" / "ANNAP20.MAP");
  Run("key F\nkey R\nwait 1\ntext TKMOVE\nenter\nwait 1\nenter\nwait 2\n"
      "key P\nwait 1\nkey P\nwait 1\nscreen-text resumed.txt\n"
      "pgdn\nwait 1\npgdn\nwait 2\nscreen-text missing.txt\n");
  // The pause notice is longer than the banner that comes back after it.
  EXPECT_EQ(Screen("resumed.txt")[1].substr(50, 30), PadTo(" **** REPLAYING TRACKS *** ", 30));
  const auto missing = Screen("missing.txt");
  EXPECT_EQ(missing[1].substr(0, 15), " Rng  16 Nmiles") << missing[1];
  EXPECT_EQ(missing[15].substr(39, 14), "MAP not FOUND!") << missing[15];
}

TEST_F(MapScreensRun, LongErrorTextKeepsOffTheCursorReadout) {
  fs::remove_all(station() / "BAKS");
  Run("key F\nkey S\nwait 1\ntext SOMENAME\nenter\nwait 1\nscreen-text error.txt\n");
  const auto error = Screen("error.txt");
  EXPECT_EQ(error[1].substr(17), Spaces(26) + "ERROR! Check your LORK SUBDIRECTORIES") << error[1];
  EXPECT_EQ(error[2].substr(0, 15), " Lat  38 54.00N") << error[2];
}

}  // namespace
}  // namespace lork::e2e
