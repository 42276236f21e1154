// What the map screen shows after a few operator actions, read from the
// screen text of key-script runs on a quiet station (no TNC, so nothing
// heard writes over the rows the tests read): another map list, a mouse
// click inside the debounce, the screen saver, a track replay whose map is
// missing, and an error text too long for its place on the status line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text.h"
#include "station_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

class MapScreensRun : public StationRun {
 protected:
  void SetUp() override { MakeStation(); }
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

TEST_F(MapScreensRun, WithoutATncTheStatusRowHoldsOnlyTheClock) {
  Run("wait 1\nscreen-text map.txt\n");
  const auto map = Screen("map.txt");
  EXPECT_EQ(map[1].substr(51), "At 1200 " + Spaces(21)) << map[1];
}

TEST_F(MapScreensRun, SavedViewOffTheGlobeIsNeverRecalled) {
  fs::path cfg = config();
  std::vector<std::string> lines = TextLines(ReadFile(cfg));
  ASSERT_GE(lines.size(), 48u);
  lines[41] = "95,77,64\r";  // the view of key 3
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  WriteFile(cfg, text);
  Run("key 3\nwait 1\nscreen-text map.txt\n");
  const auto map = Screen("map.txt");
  EXPECT_EQ(map[1].substr(0, 15), " Rng  64 Nmiles") << map[1];
  EXPECT_EQ(map[2].substr(0, 15), " Lat  38 54.00N") << map[2];
}

// Weather stations heard from a capture: WX2's later position came
// through a relay, WX1 is plain.
class WeatherMapRun : public StationRun {
 protected:
  void SetUp() override { MakeStation("FILE:cap.txt"); }
  // The map redrawn after the capture was heard, the relay heard last or not.
  void RunCapture(bool relayLast) {
    const std::string wx1 = "WX1>LORK:@121100z3900.00N/07640.00W_000/000g005t045\r\n";
    const std::string wx2 =
        "WX2>LORK:@121100z3848.00N/07620.00W_000/000g005t045\r\n"
        "WX2>LORK:!3848.00N/07620.00W_WIDE-R\r\n";
    WriteFile(station() / "cap.txt", relayLast ? wx1 + wx2 : wx2 + wx1);
    Run("wait 10\nspace\nwait 5\nscreen-text map.txt\nsnapshot map.png\n");
  }
};

TEST_F(WeatherMapRun, TextsKeepTheirOwnColour) {
  RunCapture(true);
  const auto map = Screen("map.txt");
  const auto img = Picture("map.png");
  ASSERT_TRUE(img);
  struct Field {
    const char* what;
    int row, a, b;
  };
  const Field fields[] = {
      {"scale line", 25, 17, 36},
      {"track memory", 25, 55, 78},
      {"clock", 1, 52, 58},
      {"place name", 8, 29, 37},
  };
  for (const Field& f : fields) {
    EXPECT_EQ(CellPixels(*img, kEgaBlue, f.row, f.a, f.b), 0) << f.what << ": " << map[f.row];
    EXPECT_GT(CellPixels(*img, kEgaWhite, f.row, f.a, f.b), 0) << f.what << ": " << map[f.row];
  }
}

TEST_F(WeatherMapRun, OnlyTheRelayedStationIsGreenWhicheverWasHeardLast) {
  for (const bool relayLast : {true, false}) {
    SCOPED_TRACE(relayLast ? "relay heard last" : "plain station heard last");
    RunCapture(relayLast);
    const auto map = Screen("map.txt");
    const auto img = Picture("map.png");
    ASSERT_TRUE(img);
    for (const auto& [call, colour] : {std::pair{"WX1", kEgaBlue}, std::pair{"WX2", kEgaGreen}}) {
      int row = 1;
      while (row <= 25 && map[row].find(call) == std::string::npos) ++row;
      ASSERT_LE(row, 25) << call;
      const int col = static_cast<int>(map[row].find(call)) + 1;
      const uint32_t other = colour == kEgaBlue ? kEgaGreen : kEgaBlue;
      EXPECT_GT(CellPixels(*img, colour, row, col, col + 2), 0) << call;
      EXPECT_EQ(CellPixels(*img, other, row, col, col + 2), 0) << call;
    }
  }
}

}  // namespace
}  // namespace lork::e2e
