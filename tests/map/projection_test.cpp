// Degrees to pixels and back, and the pure rules of the redraw.
#include <gtest/gtest.h>

#include <cmath>

#include "map/draw.h"
#include "map/maplist.h"
#include "map_fixture.h"

namespace lork::map {
namespace {

using test::MapFixture;

// The factors are those of the last line drawing, so draw first.
void View(MapFixture& f, double lat, double lon, double range) {
  f.lk.cfg.mapCentreLat = lat;
  f.lk.cfg.mapCentreLon = lon;
  f.lk.cfg.viewRange = range;
  DrawMap(f.lk);
}

TEST(Projection, DegreesToPixelsAroundTheCentre) {
  MapFixture f;
  LoadMapList(f.lk);
  View(f, 0, 0, 64);
  // 10000 / 64 pixels a degree, times 480 / 350 for longitude at the equator.
  EXPECT_NEAR(Xval(f.lk, -1) - 320, 214.29, 0.01);  // east is to the right
  EXPECT_NEAR(Xval(f.lk, 1) - 320, -214.29, 0.01);
  EXPECT_NEAR(Yval(f.lk, 1) - 175, -156.25, 1e-9);  // north is up
  View(f, 60, 0, 64);
  EXPECT_NEAR(Xval(f.lk, -1) - 320, 107.14, 0.01);  // half as wide at 60 N
  EXPECT_DOUBLE_EQ(Xval(f.lk, 0), 320);
  EXPECT_DOUBLE_EQ(Yval(f.lk, 60), 175);
}

TEST(Projection, FarPointsGoToTheSentinels) {
  MapFixture f;
  LoadMapList(f.lk);
  View(f, 0, 0, 64);
  EXPECT_DOUBLE_EQ(Yval(f.lk, -130), 20000);  // 130 / 64 is above 2
  EXPECT_DOUBLE_EQ(Yval(f.lk, -128), 128 * 156.25 + 175);  // exactly 2: still projected
  EXPECT_DOUBLE_EQ(Yval(f.lk, 130), -20000);
  EXPECT_DOUBLE_EQ(Xval(f.lk, -129), 20000);
  EXPECT_DOUBLE_EQ(Xval(f.lk, 129), -20000);
}

TEST(Projection, TheLowResolutionScreenScalesRows) {
  test::FixtureOptions o;
  o.adapter = platform::Adapter::Cga();
  MapFixture f(o);
  LoadMapList(f.lk);
  View(f, 0, 0, 64);
  EXPECT_EQ(f.lk.core.centreY, 100);
  EXPECT_NEAR(Yval(f.lk, 1) - 100, -156.25 * 0.5714286, 1e-6);
}

TEST(Projection, PerspectiveAndTheInverse) {
  MapFixture f;
  LoadMapList(f.lk);
  View(f, 38.9, 76.5, 64);
  double x = 320, y = 175;
  Perspective(f.lk, x, y);
  EXPECT_NEAR(x, 320, 1e-9);  // the centre column stays
  EXPECT_NEAR(y, 61250.0 / 525 + 175, 1e-9);
  double x1 = 100, y1 = 400, x2 = 100, y2 = 360;
  Perspective(f.lk, x1, y1);
  Perspective(f.lk, x2, y2);
  EXPECT_DOUBLE_EQ(y1, y2);  // below 360 the view ends
  EXPECT_DOUBLE_EQ(x1, x2);

  for (const auto& [px, py] : {std::pair{100.0, 50.0}, {320.0, 175.0}, {639.0, 349.0}}) {
    double lat, lon;
    PixelToLatLon(f.lk, px, py, lat, lon);
    EXPECT_NEAR(Xval(f.lk, lon), px, 1e-6);
    EXPECT_NEAR(Yval(f.lk, lat), py, 1e-6);
  }
}

TEST(DrawRules, RangeLimits) {
  struct Case {
    double range, scale, limited;
  };
  const Case cases[] = {{0.02, 600, 0.125},   {0.1, 600, 0.125},   {0.1, 2400, 0.1}, {0.02, 2400, 0.03125},
                        {10000, 600, 8192},    {64, 600, 64},       {NAN, 600, 8192}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(LimitRange(c.range, c.scale), c.limited) << c.range;
}

TEST(DrawRules, BorderColoursRepeatEverySevenDoublings) {
  const std::pair<double, int> cases[] = {{1, 9},     {2, 10},     {64, 15}, {128, 9}, {8192, 15},
                                          {0.5, 9},   {0, 9},      {-3, 9},  {100, 15}, {1e9, 10}};
  for (const auto& [range, colour] : cases) EXPECT_EQ(BorderColour(range), colour) << range;
}

TEST(DrawRules, FitRangeIsThePowerOfTwoAboveTheSpread) {
  struct Case {
    double halfLat, halfLon, range;
  };
  const Case cases[] = {
      {1, 0.5, 64},         // 2 degrees of latitude by 1 of longitude: r = 61
      {0.5, 2, 128},        // 1 by 4: r = 73
      {0, 0, 2},            // one station
      {63.0 / 60, 0, 128},  // r exactly 64: the power above it
      {90, 180, 8192},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FitRange(c.halfLat, c.halfLon), c.range) << c.halfLat;
}

TEST(DrawRules, ThousandsText) {
  const std::pair<double, const char*> cases[] = {
      {0, "      0"}, {64000, " 64,000"}, {256000, "256,000"}, {999, "    999"}, {1024000, "1,024,000"}};
  for (const auto& [v, text] : cases) EXPECT_EQ(ThousandsText(v), text);
}

}  // namespace
}  // namespace lork::map
