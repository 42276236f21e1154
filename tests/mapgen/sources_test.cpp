/*
 * Checks the readers that turn TopoJSON, GeoJSON, GMT dumps, place lists and shapefiles into
 * points, coloured lines, places and boxes. Small sample files and inline texts go in, and exact
 * points, counts and colours are compared. For TopoJSON the text is parsed into a Topology first,
 * and rings, lines and boxes are then drawn from its shared arcs. Malformed input is expected to
 * throw, apart from bad rows in a place list, which are skipped.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "reader.h"
#include "sources.h"

#ifdef MAPGEN_HAVE_SHP
#include <shapefil.h>
#endif

namespace lork::mapgen {
namespace {

const std::string kData = LORK_TEST_DATA "/mapgen/";

Topology Squares() { return ParseTopology(ReadFile(kData + "squares.topojson")); }

TEST(TopoJson, ArcsAreDecodedAndReversedArcsRunBackwards) {
  const Topology t = Squares();
  ASSERT_EQ(t.arcs.size(), 3u);
  // Quantized steps added up, then scaled and moved.
  EXPECT_EQ(ArcPoints(t, 1), (std::vector<Pt>{{11, 21}, {10, 21}, {10, 20}, {11, 20}}));
  EXPECT_EQ(ArcPoints(t, 0), (std::vector<Pt>{{11, 20}, {11, 21}}));
  // A negative index i means arc ~i walked backwards, so -1 is arc 0 reversed; plain negation
  // could not express a reversed arc 0.
  EXPECT_EQ(ArcPoints(t, -1), (std::vector<Pt>{{11, 21}, {11, 20}}));  // ~0
  EXPECT_EQ(ArcPoints(t, -3).front(), (Pt{11, 21}));                     // ~2
  // With three arcs, 3 is the first index past the end, and -4 is the same arc reversed (~3).
  EXPECT_THROW(ArcPoints(t, 3), std::runtime_error);
  EXPECT_THROW(ArcPoints(t, -4), std::runtime_error);
}

TEST(TopoJson, RingsFollowTheirArcsAndClose) {
  const auto rings = TopoRings(Squares(), "squares", 3);
  // Arc 2 has four points and arc 0 two; dropping the doubled joint (11,21) leaves 4 + 2 - 1 = 5,
  // with the first point repeated at the end.
  ASSERT_EQ(rings.size(), 2u);
  // B walks arc 2 and then arc 0 backwards: one closed ring, joints not doubled.
  EXPECT_EQ(rings[1].pts, (std::vector<Pt>{{11, 20}, {12, 20}, {12, 21}, {11, 21}, {11, 20}}));
  EXPECT_EQ(rings[0].pts.front(), rings[0].pts.back());
  EXPECT_EQ(rings[0].pts.size(), 5u);
}

TEST(TopoJson, SharedArcsAreBordersAndTheRestCoast) {
  const Topology t = Squares();
  struct Case {
    const char* what;
    TopoLayer layer;
    // In the layer, the first number colours arcs shared by two geometries and the second colours
    // the rest; -1 leaves that kind out. With A skipped, the shared two-point arc goes as well
    // instead of turning into coast.
    std::vector<std::pair<size_t, int>> want;  // (points, colour) in arc order
  } cases[] = {
      {"both kinds", {"squares", 6, 3, "", {}}, {{2, 6}, {4, 3}, {4, 3}}},
      {"borders only", {"squares", 2, -1, "", {}}, {{2, 2}}},
      {"coast only", {"squares", -1, 3, "", {}}, {{4, 3}, {4, 3}}},
      {"minus another object's arcs", {"squares", 6, 3, "left", {}}, {{4, 3}}},
      {"skipping a geometry by id", {"squares", 6, 3, "", {"A"}}, {{4, 3}}},
  };
  for (const auto& c : cases) {
    const auto lines = TopoLines(t, c.layer);
    std::vector<std::pair<size_t, int>> got;
    for (const auto& l : lines) got.push_back({l.pts.size(), l.colour});
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(TopoJson, BadTopologiesAreReportedNotTrusted) {
  const char* bad[] = {
      "",
      "{",
      "[1,2]",
      R"({"type":"FeatureCollection","features":[]})",
      R"({"type":"Topology","objects":{},"arcs":[[[0,"x"]]]})",
      R"({"type":"Topology","objects":{},"arcs":[[[0]]]})",
      R"({"type":"Topology","transform":{"scale":[1]},"objects":{},"arcs":[]})",
  };
  for (const char* text : bad) EXPECT_ANY_THROW(ParseTopology(text)) << text;
  // This file parses; its bad arc index comes to light when lines are built from it. The
  // fractional index further down behaves the same way.
  const Topology t = ParseTopology(ReadFile(kData + "bad_index.topojson"));
  EXPECT_THROW(TopoLines(t, {"o", 6, 3, "", {}}), std::runtime_error);
  EXPECT_THROW(TopoLines(t, {"missing", 6, 3, "", {}}), std::runtime_error);
  const Topology odd = ParseTopology(
      R"({"type":"Topology","objects":{"o":{"type":"Polygon","arcs":[[1.5]]}},"arcs":[[[0,0],[1,1]]]})");
  EXPECT_THROW(TopoLines(odd, {"o", 6, 3, "", {}}), std::runtime_error);
}

TEST(GeoJson, LinesAndRingsOfEveryGeometryKind) {
  const auto lines = ReadGeoJson(ReadFile(kData + "shapes.geojson"), 9);
  // The line gives one, the polygon two (outline and hole) and the multipolygon one.
  ASSERT_EQ(lines.size(), 4u);  // a line, a polygon with a hole, a multipolygon
  EXPECT_EQ(lines[0].pts.size(), 3u);
  EXPECT_EQ(lines[0].pts[2], (Pt{-76.4, 39.0}));  // altitude ignored
  EXPECT_EQ(lines[2].pts.front(), (Pt{-76.8, 38.2}));
  for (const auto& l : lines) EXPECT_EQ(l.colour, 9);
  EXPECT_ANY_THROW(ReadGeoJson(R"({"type":"LineString","coordinates":[[1]]})", 3));
  EXPECT_ANY_THROW(ReadGeoJson(R"({"type":"Blob"})", 3));
}

TEST(GmtDump, SegmentsSplitAtMarkers) {
  const auto lines = ReadGmtLines(ReadFile(kData + "coast.gmt"), 3);
  ASSERT_EQ(lines.size(), 2u);  // the one-point segment is no line
  EXPECT_EQ(lines[0].pts, (std::vector<Pt>{{-76.5, 38.9}, {-76.4, 38.95}}));
  EXPECT_EQ(lines[1].pts.size(), 3u);
  // A line that is neither a marker nor numbers stops the reading instead of being skipped.
  EXPECT_THROW(ReadGmtLines("> x\n1 2\nthree four\n", 3), std::runtime_error);
}

TEST(Places, TabSeparatedListsFoldedToAscii) {
  const auto places = ReadPlaces(ReadFile(kData + "places.tsv"));
  // Bad rows are dropped one by one, so a single bad row does not cost the whole list.
  ASSERT_EQ(places.size(), 4u);  // header, words for numbers, no name, latitude 95 skipped
  EXPECT_EQ(places[0].name, "Annapolis");
  EXPECT_DOUBLE_EQ(places[0].lon, -76.49184);
  EXPECT_DOUBLE_EQ(places[0].population, 39474);
  EXPECT_EQ(places[1].name, "Canon City");
  EXPECT_EQ(places[2].name, "Sao Paulo");
  EXPECT_EQ(places[3].name, "Quoted");  // quotes cannot go into a label
  // A place without a usable population is kept, with 0.
  EXPECT_EQ(places[3].population, 0);
  // The literal is split before the d because a hex escape would take it in as another digit; the
  // E below is split off for the same reason.
  EXPECT_EQ(FoldToAscii("\xC5\x81\xC3\xB3" "d\xC5\xBA"), "Lodz");
  EXPECT_EQ(FoldToAscii("\xCA\xBB" "Ewa\xE2\x80\x99s\xFF\xC3"), "Ewa's");  // unknown and broken bytes go
}

#ifdef MAPGEN_HAVE_SHP
TEST(Shapefile, PartsBecomeLines) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("mapgen_shp_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string base = (dir / "roads").string();
  SHPHandle h = SHPCreate(base.c_str(), SHPT_ARC);
  ASSERT_NE(h, nullptr);
  double x[] = {-76.6, -76.5, -76.4, -76.0, -75.9};
  double y[] = {38.8, 38.9, 39.0, 38.0, 38.1};
  // Start index of each part: points 0 to 2 form the first line, points 3 and 4 the second.
  int parts[] = {0, 3};
  SHPObject* o = SHPCreateObject(SHPT_ARC, -1, 2, parts, nullptr, 5, x, y, nullptr, nullptr);
  SHPWriteObject(h, -1, o);
  SHPDestroyObject(o);
  // Closing completes the file on disk, so it must come before the read.
  SHPClose(h);
  const auto lines = ReadShapefile(base + ".shp", 12);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].pts.size(), 3u);
  EXPECT_EQ(lines[1].pts, (std::vector<Pt>{{-76.0, 38.0}, {-75.9, 38.1}}));
  EXPECT_EQ(lines[0].colour, 12);
  EXPECT_THROW(ReadShapefile((dir / "none.shp").string(), 3), std::runtime_error);
  std::filesystem::remove_all(dir);
}
#endif

}  // namespace
}  // namespace lork::mapgen

namespace lork::mapgen {
namespace {

TEST(TopoJson, BoxesOfOneGeometryByIdOrName) {
  const Topology t = ParseTopology(R"({"type":"Topology","objects":{"o":{"type":"GeometryCollection","geometries":[
      {"type":"LineString","id":"7","properties":{"name":"Chain"},"arcs":[0]},
      {"type":"LineString","id":"8","arcs":[1]}]}},
      "arcs":[[[170,50],[179,51],[-175,52]],[[-10,-5],[10,5]]]})");
  Box b;
  ASSERT_TRUE(GeometryBox(t, "o", "Chain", b));
  // Across the date line the box runs on past 180 instead of round the world.
  EXPECT_DOUBLE_EQ(b.west, 170);
  // The last longitude, -175, counts as -175 + 360 = 185. Taken as it stands, it would stretch the
  // box from -175 to 179, nearly round the world.
  EXPECT_DOUBLE_EQ(b.east, 185);
  EXPECT_DOUBLE_EQ(b.south, 50);
  EXPECT_DOUBLE_EQ(b.north, 52);
  // Geometry 8 has no name and is found by its id.
  ASSERT_TRUE(GeometryBox(t, "o", "8", b));
  EXPECT_DOUBLE_EQ(b.west, -10);
  EXPECT_DOUBLE_EQ(b.east, 10);
  EXPECT_FALSE(GeometryBox(t, "o", "9", b));
}

}  // namespace
}  // namespace lork::mapgen
