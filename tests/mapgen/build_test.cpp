#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "build.h"
#include "reader.h"

namespace lork::mapgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A wiggly closed coast of n points around (lon, lat).
Polyline Coast(int n, double lon, double lat, double r, int colour = 3) {
  Polyline p{{}, colour};
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * kPi * (i % n) / n;
    const double rr = r * (1 + 0.2 * std::sin(a * 37) + 0.1 * std::sin(a * 101));
    p.pts.push_back({lon + rr * std::cos(a), lat + rr * std::sin(a)});
  }
  return p;
}

MapSpec MapAt(double lat, double lon, double range) {
  MapSpec s;
  s.lat = lat;
  s.lon = lon;
  s.range = range;
  return s;
}

TEST(Simplify, SignificanceMatchesDouglasPeucker) {
  // A spike at index 2 and a small bump at index 4.
  const std::vector<Pt> pts{{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0.1}, {5, 0}, {6, 0}};
  const auto sig = Significance(pts, 1);
  EXPECT_TRUE(std::isinf(sig[0]) && std::isinf(sig[6]));
  EXPECT_DOUBLE_EQ(sig[2], 1);
  EXPECT_NEAR(sig[4], 0.1, 1e-12);
  // A point can never outlast the split that made room for it.
  for (size_t i = 1; i + 1 < pts.size(); ++i) EXPECT_LE(sig[i], 1) << i;
}

TEST(Budget, TheSearchFillsButNeverExceedsTheBudget) {
  const std::vector<Polyline> lines{Coast(20000, -76.5, 38.9, 1.0), Coast(5000, -75, 39.5, 0.3, 6)};
  for (int budget : {3000, 800, 120}) {
    MapSpec s = MapAt(38.9, -76.5, 200);
    s.maxRecords = budget;
    BuildReport rep;
    const MapModel m = BuildMap(s, lines, {}, &rep);
    const int n = RecordCount(m);
    EXPECT_LE(n, budget);
    EXPECT_GE(n, budget * 9 / 10) << "the tolerance search stopped short at " << budget;
    EXPECT_GT(rep.tolerance, 0);
  }
  // What fits is kept whole.
  MapSpec s = MapAt(38.9, -76.5, 200);
  BuildReport rep;
  const MapModel m = BuildMap(s, {Coast(500, -76.5, 38.9, 1.0)}, {}, &rep);
  EXPECT_EQ(RecordCount(m), 1 + 501 + 1);  // break, the closed ring, end marker
  EXPECT_EQ(rep.tolerance, 0);
}

TEST(Budget, TinyBudgetsStillGiveAWritableMap) {
  MapSpec s = MapAt(38.9, -76.5, 200);
  s.maxRecords = 2;
  const MapModel m = BuildMap(s, {Coast(100, -76.5, 38.9, 1.0)}, {}, nullptr);
  EXPECT_LE(RecordCount(m), 2);
  EXPECT_NO_THROW(WriteMapFile(m));
}

TEST(Frame, ValuesStayWithin16BitsAndOffTheBreakMark) {
  struct Case {
    const char* what;
    double lat, lon, range;
    EncodingChoice enc;
  } cases[] = {
      {"world, plain", 0, 0, 12000, EncodingChoice::Plain},
      {"world, compressed", 0, 0, 12000, EncodingChoice::Compressed},
      {"state, auto", 38.9, -76.5, 150, EncodingChoice::Auto},
      {"5 miles, plain", 38.9, -76.5, 5, EncodingChoice::Plain},
      {"Alaska across the date line", 58, -160, 900, EncodingChoice::Auto},
  };
  for (const auto& c : cases) {
    MapSpec s = MapAt(c.lat, c.lon, c.range);
    s.encoding = c.enc;
    const Box b = SpecBox(s);
    // Lines along every edge of the area, the meridian of the origin and the
    // date line, where rounding is most likely to go wrong.
    const double midLon = (b.west + b.east) / 2, midLat = (b.north + b.south) / 2;
    std::vector<Polyline> lines{
        {{{b.west, b.south}, {b.west, b.north}, {b.east, b.north}, {b.east, b.south}, {b.west, b.south}}, 3},
        {{{midLon, b.south}, {midLon, b.north}}, 6},
        {{{b.west, midLat}, {b.east, midLat}}, 6},
        {{{180, b.south}, {180, b.north}}, 6},
        {{{-180, b.south}, {-180, b.north}}, 6},
        {{{b.west + 0.3 * (b.east - b.west), b.south + 0.3 * (b.north - b.south)},
          {b.west + 0.6 * (b.east - b.west), b.south + 0.6 * (b.north - b.south)}},
         9},
    };
    const MapModel m = BuildMap(s, lines, {}, nullptr);
    ASSERT_FALSE(m.lines.empty()) << c.what;
    const auto r = test::ReadMapText(WriteMapFile(m));
    EXPECT_EQ(r.error, "") << c.what;
    for (const auto& rec : r.records) {
      if (rec.x == 0) continue;
      EXPECT_LE(std::abs(rec.x), 32767) << c.what;
      EXPECT_LE(std::abs(rec.y), 32767) << c.what;
    }
    for (const auto& l : m.lines)
      for (const auto& [x, y] : l.xy) EXPECT_NE(x, 0) << c.what;
    // The origin and scale read back put a point where it belongs.
    const auto inner = std::find_if(m.lines.begin(), m.lines.end(), [](const MapLine& l) { return l.colour == 9; });
    ASSERT_NE(inner, m.lines.end()) << c.what;
    const Pt p = lines.back().pts[0];
    EXPECT_NEAR((p.lon + r.originLon) * r.scale, inner->xy[0].first, 1.0) << c.what;  // file longitudes west-positive
    EXPECT_NEAR((r.originLat - p.lat) * r.scale, inner->xy[0].second, 1.0) << c.what;
  }
}

TEST(Frame, PointsOnTheOriginMeridianMoveOffIt) {
  Frame plain{40, -76, 1000, Encoding::Plain};
  EXPECT_EQ(Project(plain, {-76.0, 39}).first, 1);
  EXPECT_EQ(Project(plain, {-76.0004, 39}).first, -1);
  EXPECT_EQ(Project(plain, {-75.999, 39}), (std::pair<int, int>{1, 1000}));
  EXPECT_EQ(Project(plain, {-40, 0}), (std::pair<int, int>{32767, 32767}));  // clamped, never wrapped
  Frame comp{40, -76, 100, Encoding::Compressed};
  EXPECT_EQ(Project(comp, {-76.001, 40.5}), (std::pair<int, int>{1, 0}));
  EXPECT_EQ(Project(comp, {0, 0}), (std::pair<int, int>{kCompressedMaxX, kCompressedMaxY}));
  // (32, 13) would be written with a blank last; (33, 13) would not.
  EXPECT_EQ(Project(comp, {-75.68, 39.87}), (std::pair<int, int>{32, 12}));
  EXPECT_EQ(Project(comp, {-75.67, 39.87}), (std::pair<int, int>{33, 13}));
}

TEST(Frame, NiceScales) {
  EXPECT_DOUBLE_EQ(NiceFloor(10.13), 10);
  EXPECT_DOUBLE_EQ(NiceFloor(374), 300);
  EXPECT_DOUBLE_EQ(NiceFloor(0.26), 0.25);
  EXPECT_DOUBLE_EQ(NiceFloor(8000), 8000);
  EXPECT_THROW(NiceFloor(0), std::invalid_argument);
}

TEST(Labels, BiggestFirstAndCrowdedOnesOnlyCloserIn) {
  std::vector<Place> places;
  // A dense cluster of 400 small towns and three cities, one of which sits in
  // the middle of the cluster.
  for (int i = 0; i < 400; ++i)
    places.push_back({"Town" + std::to_string(i), 39 + (i % 20) * 0.01, -77 + (i / 20) * 0.01, 1000.0 + i});
  places.push_back({"Bigcity", 39.1, -76.9, 900000});
  places.push_back({"Farcity", 37, -79, 500000});
  places.push_back({"Outside the map", 10, 10, 9e9});
  const MapSpec s = MapAt(38.9, -76.5, 150);
  const MapModel m = BuildMap(s, {}, places, nullptr);
  ASSERT_LE(m.labels.size(), 199u);
  ASSERT_GE(m.labels.size(), 2u);
  EXPECT_EQ(m.labels[0].name, "Bigcity");
  EXPECT_EQ(m.labels[0].minRange, 128);  // the largest view below the map's range
  EXPECT_EQ(m.labels[1].name, "Farcity");
  EXPECT_EQ(m.labels[1].minRange, 128);
  for (const auto& l : m.labels) {
    EXPECT_NE(l.name, "Outside the map");
    EXPECT_LE(l.name.size(), 12u);
    EXPECT_GE(l.minRange, 4);
  }
  // The cluster's towns only show at closer views.
  EXPECT_LT(m.labels.back().minRange, 16);
  MapSpec few = s;
  few.maxLabels = 5;
  EXPECT_EQ(BuildMap(few, {}, places, nullptr).labels.size(), 5u);
}

TEST(Labels, NamesFitTwelveCharacters) {
  EXPECT_EQ(LabelName("Annapolis"), "Annapolis");
  EXPECT_EQ(LabelName("Saint Petersburg"), "StPetersburg");
  EXPECT_EQ(LabelName("North Little Rock"), "NLittleRock");
  EXPECT_EQ(LabelName("Fort Worth"), "Fort Worth");  // short names stay as they are
  EXPECT_EQ(LabelName("San Francisco"), "SanFrancisco");
  EXPECT_EQ(LabelName("$/3 Sneaky"), "/3 Sneaky");
  EXPECT_EQ(LabelName("  \"Quoted\"  "), "Quoted");
}

}  // namespace
}  // namespace lork::mapgen
