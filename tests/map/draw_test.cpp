// The map redraw: pages, lines and the feature switches, the bottom line,
// aborting keys, and maps that should not draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map_fixture.h"

namespace lork::map {
namespace {

using test::MapFixture;

TEST(DrawMap, DrawsTheChosenMapOnPageOne) {
  MapFixture f;
  LoadMapList(f.lk);
  f.lk.core.mapPageStale = true;
  f.lk.stations.trackCount = 57;
  DrawMap(f.lk);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
  EXPECT_FALSE(f.lk.core.mapPageStale);
  EXPECT_EQ(f.lk.core.activePage, 1);
  EXPECT_EQ(f.pf.screen.ActivePage(), 1);
  EXPECT_EQ(f.pf.screen.VisualPage(), 1);
  EXPECT_EQ(f.Text(1, 54, 23), "  Drawing  BAY.MAP     ");
  EXPECT_EQ(f.Text(25, 16, 22), "|<-- 64 Statute Mi -->");
  EXPECT_EQ(f.Text(25, 40, 1), "|");
  EXPECT_EQ(f.Text(25, 54, 26), "Track Memory is 28 % full.");
  EXPECT_EQ(f.Pixel(200, 348), 14);  // under the 200-pixel span
  EXPECT_EQ(f.Pixel(416, 24 * 14), 4);
  EXPECT_GT(f.Count(3), 100);  // the shorelines of the compressed map
  EXPECT_FLOAT_EQ(f.lk.map.MapSlotUse[0], 1);
  EXPECT_DOUBLE_EQ(f.lk.map.cursorLat, 38.9);

  f.lk.map.kmUnits = -1;
  DrawMap(f.lk);
  EXPECT_EQ(f.Text(25, 16, 24), "|<-- 102. Kilometers -->");
  EXPECT_FLOAT_EQ(f.lk.map.MapSlotUse[0], 2);
}

TEST(DrawMap, WithoutASecondPageTheMapTakesPageZero) {
  test::FixtureOptions o;
  o.adapter.secondPage = false;
  MapFixture f(o);
  LoadMapList(f.lk);
  EXPECT_FALSE(f.lk.core.hasSecondPage);
  DrawMap(f.lk);
  EXPECT_EQ(f.pf.screen.ActivePage(), 0);
  EXPECT_EQ(f.lk.core.activePage, 0);
  EXPECT_GT(f.Count(3), 100);
}

TEST(DrawMap, FineMapsAllowCloserRanges) {
  MapFixture f;
  LoadMapList(f.lk);
  f.lk.cfg.mapCentreLat = 38.95;
  f.lk.cfg.mapCentreLon = 76.47;
  f.lk.cfg.viewRange = 0.1;
  DrawMap(f.lk);
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  TOWN.MAP");
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 0.1);  // TOWN has 2400 units a degree
  f.lk.cfg.mapCentreLat = 42.5;  // outside TOWN and BAY: the wide map, and 0.125 at least
  f.lk.cfg.mapCentreLon = 77;
  DrawMap(f.lk);
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  WIDE.MAP");
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 0.125);
}

// One map of five horizontal lines across the view centred on 39 N 77 W:
// colour 12 at pixel row 60, 14 at 99, 8 at 139, 3 through the centre
// (row 175) and 6 at 219, each from about x 100 to x 500.
class Features : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string map = "40\r\n79\r\n60\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n";
    for (const auto& [colour, y] : {std::pair{12, 16}, {14, 31}, {8, 46}, {3, 60}, {6, 77}}) {
      map += "0,0\r\n" + std::to_string(colour) + "\r\n";
      for (int x = 41; x <= 185; x += 16) map += std::to_string(x) + "," + std::to_string(y) + "\r\n";
    }
    f.Write("MAPS/T.MAP", map + "0,-1\r\n");
    f.Write("MAPLISTS/MAPLIST.TST", "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nT.MAP,39,77,5000\r\n");
    LoadMapList(f.lk);
    f.lk.cfg.mapCentreLat = 39;
    f.lk.cfg.mapCentreLon = 77;
    f.lk.cfg.viewRange = 64;
  }
  int Band(int colour, int row) { return f.Count(colour, 0, row - 3, 639, row + 3); }
  MapFixture f;
};

TEST_F(Features, EveryLineInItsColour) {
  DrawMap(f.lk);
  EXPECT_GT(Band(12, 60), 390);
  EXPECT_GT(Band(14, 99), 390);
  EXPECT_GT(Band(3, 175), 390);
  EXPECT_GT(Band(6, 219), 390);
  // The railroad is dotted: eight pixels on, eight off.
  const int dots = Band(8, 139);
  EXPECT_GT(dots, 180);
  EXPECT_LT(dots, 220);
  EXPECT_EQ(f.Text(1, 17, 34), Spaces(34));  // no feature is off
}

TEST_F(Features, SwitchesHideOrRecolourLines) {
  struct Case {
    const char* name;
    double MapState::*flag;
    double value;
    int colour, row, atMost, atLeast;
    int otherColour;  // drawn instead (-1 none)
  };
  const Case cases[] = {
      // Hidden roads still mark the first point of each line.
      {"roads off", &MapState::showRoads, 0, 12, 60, 1, 1, -1},
      {"water off", &MapState::showWater, 0, 3, 175, 1, 1, -1},
      {"borders off", &MapState::showBorders, 0, 6, 219, 1, 1, -1},
      {"dim", &MapState::dimMap, -1, 14, 99, 0, 0, 6},
      {"border mode dims", &MapState::borderMode, -1, 14, 99, 0, 0, 6},
      // Highlighted railroads: colour 7, still dotted, their first point grey.
      {"railroads", &MapState::highlightRailroads, -1, 8, 139, 1, 1, 7},
      {"all off", &MapState::showMapLines, 0, 3, 175, 0, 0, -1},
  };
  for (const Case& c : cases) {
    MapState& m = f.lk.map;
    const double before = m.*c.flag;
    m.*c.flag = c.value;
    DrawMap(f.lk);
    const int n = Band(c.colour, c.row);
    EXPECT_LE(n, c.atMost) << c.name;
    EXPECT_GE(n, c.atLeast) << c.name;
    if (c.otherColour >= 0) {
      const int other = Band(c.otherColour, c.row);
      EXPECT_GT(other, 180) << c.name;
      if (c.otherColour == 7) {
        EXPECT_LT(other, 220) << c.name;
      }
    }
    m.*c.flag = before;
  }
}

TEST_F(Features, TheNoticeNamesTheSwitchesThatAreOff) {
  f.lk.map.showMapLines = 0;
  f.lk.map.showRoads = 0;
  f.lk.map.showWater = 0;
  DrawMap(f.lk);
  EXPECT_EQ(f.Text(1, 17, 24), " Features OFF = A R W   ");
  EXPECT_EQ(f.Pixel(132, 0), 14);
}

TEST_F(Features, ACoarseMapIsNotDrawnInACloseView) {
  f.lk.cfg.viewRange = 4;  // 320 / 60 is more than 4
  DrawMap(f.lk);
  EXPECT_EQ(Band(3, 175), 0);
  f.lk.cfg.viewRange = 8;
  DrawMap(f.lk);
  EXPECT_GT(Band(3, 175), 390);
}

TEST_F(Features, AKeyEndsTheDrawingAtTheNextBreak) {
  f.keys.Push("x");
  DrawMap(f.lk);
  EXPECT_EQ(f.lk.core.pendingKey, "x");
  EXPECT_LE(Band(12, 60), 1);  // only the first point of the first line
  EXPECT_EQ(Band(3, 175), 0);
  // The key is the next command.
  core::DispatchCommand(f.lk);
  EXPECT_TRUE(f.lk.core.pendingKey.empty());
}

TEST_F(Features, OverlayDrawsOverThePresentPicture) {
  DrawMap(f.lk);
  f.pf.screen.PSet(5, 60, 13);  // clear of the cursor read-out
  f.lk.map.drawOverMode = 99;
  DrawChosenMap(f.lk);
  EXPECT_EQ(f.Pixel(5, 60), 13);  // not cleared
  EXPECT_EQ(f.lk.map.drawOverMode, 0);
  f.lk.map.drawOverMode = 1;  // stations and marks only
  f.pf.screen.Cls();
  DrawChosenMap(f.lk);
  EXPECT_EQ(Band(3, 175), 0);
}

TEST_F(Features, ThePerspectiveViewDrawsLinesTowardsTheHorizon) {
  f.lk.map.perspectiveView = -1;
  DrawMap(f.lk);
  // The centre row 175 lies at 291.7 in the 3-D view; nothing above 175.
  EXPECT_GT(Band(3, 292), 100);
  // The read-outs' red boxes (position, grid reference) are the one thing up there.
  EXPECT_EQ(f.Count(12, 130, 0, 570, 170), 0);
  EXPECT_EQ(f.Text(3, 74, 7), "ALT(ft)");
}

TEST(DrawMap, ALineOfAColourTheScreenLacksIsNotDrawn) {
  MapFixture f;
  std::string map = "40\r\n79\r\n60\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n";
  for (int colour : {3, 20, -3}) {
    map += "0,0\r\n" + std::to_string(colour) + "\r\n";
    for (int x = 41; x <= 185; x += 16) map += std::to_string(x) + ",60\r\n";
  }
  f.Write("MAPS/T.MAP", map);
  f.Write("MAPLISTS/MAPLIST.TST", "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nT.MAP,39,77,5000\r\n");
  LoadMapList(f.lk);
  f.lk.cfg.mapCentreLat = 39;
  f.lk.cfg.mapCentreLon = 77;
  DrawMap(f.lk);
  // Off with the cursor: its yellow over the line would read as colour 13.
  f.pf.screen.PutXor(f.lk.map.cursorPixelX - 4, f.lk.map.cursorPixelY - 3, f.lk.map.CursorSprite);
  // All three lines lie on row 175, the bad ones drawn last; only colour 3 shows.
  EXPECT_GT(f.Count(3, 0, 172, 639, 178), 390);
  EXPECT_EQ(f.Count(4, 0, 172, 639, 178), 0);   // 20 would wrap to 4
  EXPECT_EQ(f.Count(13, 0, 172, 639, 178), 0);  // -3 would wrap to 13
}

// Points and labels far outside any screen, bad colours and broken records:
// the drawing stays on the page and the program goes on.
TEST(DrawMap, HostileMapsDrawSafely) {
  const std::string head = "39\r\n77\r\n60\r\n0\r\n0\r\n0\r\n0\r\n";
  const std::string maps[] = {
      head + "Plain\r\n0,0\r\n3\r\n32767,32767\r\n-32768,-32768\r\n1,-32768\r\n0,0\r\n99\r\n5,5\r\n6,6\r\n0,0\r\n-4\r\n7,7\r\n",
      head + "Compressed\r\n 0,0\r\n14\r\n\x01\x02\x03\r\n\xff\xff\xff\r\n 0,-1\r\n0\r\n\"$\xff\",1e9,-1e9,1e9\r\n$,39,77,99999\r\n",
      head + "Plain\r\n0,0\r\n",
      head + "Plain\r\n0,5",
      "",
      "39\r\n77\r\n0\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n3\r\n5,5\r\n6,6\r\n",  // a scale of 0
  };
  for (const std::string& map : maps) {
    for (double range : {0.03125, 64.0, 8192.0}) {
      for (double persp : {0.0, -1.0}) {
        MapFixture f;
        f.Write("MAPS/H.MAP", map);
        f.Write("MAPLISTS/MAPLIST.TST", "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nH.MAP,39,77,99999\r\n");
        LoadMapList(f.lk);
        f.lk.cfg.viewRange = range;
        f.lk.map.perspectiveView = persp;
        DrawMap(f.lk);
        BordersAndLabels(f.lk);
        EXPECT_FALSE(f.lk.core.endProgram);
        EXPECT_EQ(f.lk.core.screenName, "MAP");
      }
    }
  }
}

// Lines wander off every edge of the page and back, some lie wholly off it,
// some are hidden or dashed: passing over what is off the page draws the
// same picture as walking every point.
TEST(DrawMap, LinesOffThePageDrawWhatWalkingThemDraws) {
  MapFixture f;
  std::string map = "40\r\n79\r\n60\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n";
  unsigned seed = 7;
  auto next = [&](int span) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % span; };
  const int colours[] = {3, 8, 14, 4, 20, 9, 6};
  for (int line = 0; line < 60; ++line) {
    map += "0,0\r\n" + std::to_string(colours[line % 7]) + "\r\n";
    int x = 1 + next(400), y = next(300);
    for (int k = 0; k < 30; ++k) {
      x = std::max(1, x + next(41) - 20);
      y += next(41) - 20;
      map += std::to_string(x) + "," + std::to_string(y) + "\r\n";
    }
  }
  f.Write("MAPS/T.MAP", map + "0,-1\r\n0\r\n");
  f.Write("MAPLISTS/MAPLIST.TST", "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nT.MAP,39,77,5000\r\n");
  LoadMapList(f.lk);
  struct View {
    double lat, lon, range, persp;
  };
  for (const View& v : {View{39, 77, 64, 0}, View{38.5, 77.8, 32, 0}, View{39.5, 76.5, 16, 0}, View{39, 77, 128, 0},
                        View{37, 80, 64, 0}, View{39, 77, 32, -1}}) {
    f.lk.cfg.mapCentreLat = v.lat;
    f.lk.cfg.mapCentreLon = v.lon;
    f.lk.cfg.viewRange = v.range;
    f.lk.map.perspectiveView = v.persp;
    DrawMap(f.lk);
    const int slot = f.lk.map.slotInUse;
    ASSERT_EQ(f.lk.map.MapSlotLines[slot]->size(), 60u);
    const size_t size = static_cast<size_t>(640) * f.pf.screen.Height();
    const uint8_t* page = f.pf.screen.Pixels(f.pf.screen.ActivePage());
    const std::vector<uint8_t> passed(page, page + size);
    const auto lines = f.lk.map.MapSlotLines[slot];
    f.lk.map.MapSlotLines[slot] = nullptr;
    DrawMap(f.lk);
    page = f.pf.screen.Pixels(f.pf.screen.ActivePage());
    EXPECT_EQ(passed, std::vector<uint8_t>(page, page + size)) << v.lat << " " << v.lon << " " << v.range;
    EXPECT_GT(f.Count(3) + f.Count(14), 200);
    f.lk.map.MapSlotLines[slot] = lines;
  }
}

}  // namespace
}  // namespace lork::map
