// Over the lines: marks and boxes of the listed maps, map labels, the
// altitude panel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map_fixture.h"

namespace lork::map {
namespace {

using test::MapFixture;

// Where a text is on a page's text mirror; {0, 0} when it is not there.
std::pair<int, int> Find(const MapFixture& f, const std::string& text) {
  for (int row = 1; row <= f.lk.core.textRows; ++row) {
    const size_t at = f.Row(row).find(text);
    if (at != std::string::npos) return {row, static_cast<int>(at) + 1};
  }
  return {0, 0};
}

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Three listed maps of ranges 8, 16 and 32 in a view of range 16 with map
// size 8, placed so that the names of the two large boxes fall on the
// screen.
class Borders : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Write("MAPLISTS/MAPLIST.TST",
            "39\r\n77\r\n16\r\n0\r\n* BEGIN *\r\nWIDE.MAP,39,77,2000\r\nTHIRTYTWO,39.278,77.44,32\r\n"
            "SIXTEEN,39.05,77.05,16\r\nEIGHT,38.9,76.9,8\r\n");
    LoadMapList(f.lk);
    f.lk.cfg.mapCentreLat = 39;
    f.lk.cfg.mapCentreLon = 77;
    f.lk.cfg.viewRange = 16;
    DrawMap(f.lk);
    f.pf.screen.FillBox(0, 30, 639, 345, 1);  // a background the black outline shows against
    f.lk.map.mapSize = 8;
    f.lk.map.borderMode = -1;
  }
  // Box corners of a listed map: (x - w, y - h) .. (x + w, y + h).
  struct Box {
    int x1, y1, x2, y2, cx, cy;
  };
  Box BoxOf(double lat, double lon, double range) {
    const double x = Xval(f.lk, lon), y = Yval(f.lk, lat);
    const double h = range * f.lk.map.pixelsPerDegree / 60, w = 1.8 * h;
    return {Round(x - w), Round(y - h), Round(x + w), Round(y + h), Round(x), Round(y)};
  }
  MapFixture f;
};

TEST_F(Borders, BoxesByRangeAgainstTheMapSize) {
  BordersAndLabels(f.lk);
  const Box eight = BoxOf(38.9, 76.9, 8), sixteen = BoxOf(39.05, 77.05, 16), big = BoxOf(39.278, 77.44, 32);
  EXPECT_EQ(f.Pixel(eight.x1, eight.cy), 1);         // no box: not above the map size
  EXPECT_EQ(f.Pixel(300, sixteen.y2), 13);           // 9 + log2 16
  EXPECT_EQ(f.Pixel(big.x2, 200), 0);                // more than twice the map size: black
  EXPECT_EQ(f.Pixel(sixteen.cx + 2, sixteen.cy), 14);  // its centre mark: range 16 is the view's
  EXPECT_EQ(f.Pixel(eight.cx + 2, eight.cy), 1);     // 8 is not above half the view: no mark
  EXPECT_EQ(Find(f, "EIGHT").first, 0);
  // The names end just left of the boxes' lower right corners, a row up.
  const auto [row, col] = Find(f, "SIXTEEN");
  EXPECT_EQ(row, Round(sixteen.y2 / 14.0) - 1);
  EXPECT_EQ(col + 7, Round(sixteen.x2 / 8.0));
  EXPECT_EQ(Find(f, "THIRTYTWO").first, Round(big.y2 / 14.0) - 1);
  EXPECT_EQ(f.Text(24, 1, 77), " Showing BORDERS of all MAPS in  MAPLIST.TST  file with ranges of about 8 mi.");
  EXPECT_EQ(f.Text(25, 1, 80), " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
}

// Listed from large to detailed, the detailed maps' fills lie on top.
TEST_F(Borders, TheHierarchyFillsTheSmallerMapsFirst) {
  f.lk.map.hierarchyMode = -1;
  BordersAndLabels(f.lk);
  const Box sixteen = BoxOf(39.05, 77.05, 16);
  EXPECT_EQ(f.Pixel(300, sixteen.y2 - 5), 13);
}

TEST_F(Borders, TheMapSizeStaysBetweenHalfAMileAndTheRange) {
  f.lk.map.mapSize = 0.01;
  BordersAndLabels(f.lk);
  EXPECT_DOUBLE_EQ(f.lk.map.mapSize, 0.5);
  f.lk.map.mapSize = 1000;
  BordersAndLabels(f.lk);
  EXPECT_DOUBLE_EQ(f.lk.map.mapSize, 16);
}

TEST(MapLabels, ShownWhenTheirFactorReachesTheMapSize) {
  MapFixture f;
  LoadMapList(f.lk);
  f.lk.cfg.mapCentreLat = 40.2;
  f.lk.cfg.mapCentreLon = 77;
  f.lk.cfg.viewRange = 128;
  DrawMap(f.lk);  // WIDE, whose labels have factors 16, 64, 32, 128, 256
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  WIDE.MAP");
  EXPECT_NE(Find(f, "Smith, Point").first, 0);
  EXPECT_NE(Find(f, "Dover").first, 0);
  EXPECT_EQ(Find(f, "Baltimore").first, 0);
  // A smaller map size (F3) brings the factor-64 label over the picture.
  f.lk.map.mapSize = 64;
  PlotLabels(f.lk);
  const double x = Xval(f.lk, 76.61), y = Yval(f.lk, 39.29);
  const auto [row, col] = Find(f, "Baltimore");
  EXPECT_EQ(row, Round(y / 14));
  EXPECT_EQ(col, Round(x / 8) - 9);  // ends just left of the point
  EXPECT_EQ(Find(f, "Annapolis").first, 0);
  EXPECT_EQ(Find(f, "Tower").first, 0);
  // A symbol label: the symbol in its colour at the point, then the rest.
  f.lk.map.mapSize = 32;
  PlotLabels(f.lk);
  EXPECT_EQ(f.Pixel(Round(Xval(f.lk, 76.85)), Round(Yval(f.lk, 39.05))), 3);
  EXPECT_NE(Find(f, "Tower").first, 0);
  EXPECT_EQ(Find(f, "$/3").first, 0);
  f.lk.map.showLabels = 0;
  f.lk.map.mapSize = 1;
  PlotLabels(f.lk);
  EXPECT_EQ(Find(f, "Annapolis").first, 0);
}

TEST(MapLabels, KeepOffTheTopRowsTheBottomAndTheEdges) {
  struct Case {
    double x, y;
    bool shown;
  };
  // "Label": 5 characters, rows of 14 pixels, 25 rows.
  const Case cases[] = {
      {300, 28, false}, {300, 29, true},  {300, 335, true}, {300, 336, false},
      {48, 100, false}, {49, 100, true},  {631, 100, true}, {632, 100, false},
      {20000, 20000, false}, {-20000, 100, false},
  };
  for (const Case& c : cases) {
    MapFixture f;
    DrawMapLabel(f.lk, c.x, c.y, "Label", 0);
    EXPECT_EQ(Find(f, "Label").first != 0, c.shown) << c.x << "," << c.y;
  }
  MapFixture f;
  DrawMapLabel(f.lk, 300, 100, "$/ZText", 0);  // no such colour: white
  EXPECT_EQ(f.Pixel(300, 100), 15);
  DrawMapLabel(f.lk, 300, 200, "$/b", 0);  // colours in either case; nothing to print
  EXPECT_EQ(f.Pixel(300, 200), 11);
}

TEST(AltitudeScale, MarksInThousandsOfFeet) {
  MapFixture f;
  f.lk.map.mapSize = 64;
  AltitudeScale(f.lk);
  EXPECT_EQ(f.Text(3, 74, 7), "ALT(ft)");
  EXPECT_EQ(f.Text(23, 75, 5), "F4-UP");
  EXPECT_EQ(f.Text(24, 75, 5), "F3-DN");
  EXPECT_EQ(f.Text(21, 74, 7), "      0");
  EXPECT_EQ(f.Text(17, 74, 7), " 64,000");
  EXPECT_EQ(f.Text(13, 74, 7), "128,000");
  EXPECT_EQ(f.Text(9, 74, 7), "192,000");
  EXPECT_EQ(f.Text(5, 74, 7), "256,000");
  EXPECT_EQ(f.Pixel(600, 100), 8);

  MapFixture g;
  g.lk.map.mapSize = 512;
  AltitudeScale(g.lk);
  EXPECT_EQ(g.Text(17, 74, 7), "512,000");
  EXPECT_EQ(g.Text(13, 74, 7), Spaces(7));  // 1,024,000 is not printed
}

}  // namespace
}  // namespace lork::map
