// DX call areas: the prefix file reader, where a prefix is written, the
// prefixes over the world map, and the shipped prefix file.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/disk.h"
#include "special/dx_calls.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "shipped_map.h"

namespace lork::special {
namespace {

// Checks how DX prefixes travel from a text file to the map: the reader turns comma-separated
// items into prefix, latitude and longitude, the label function decides where a position may carry
// text, and the plot writes the labels over the drawn map. Small texts exercise the reader, golden
// pictures and screen text the plot, and rough country bounds the shipped data. Longitudes count
// west as positive, so Japan's are negative.
std::vector<DxCall> Read(const std::string& text) {
  platform::InFile in(text);
  return ReadDxCalls(in);
}

TEST(DxCalls, RecordsAreItemsInThrees) {
  // Items run across line ends; blank lines hold none; END stops.
  const auto calls = Read("K,37.6,91.87\r\nJA, 36.4 \n-138.38\n\n\"VE\",44.35,78.75\nEND,0,0\nG,52.77,1.47\n");
  // Three records: spaces around 36.4 and the quotes around VE are dropped, and G is not read
  // because it follows END.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].prefix, "K");
  EXPECT_DOUBLE_EQ(calls[0].lon, 91.87);
  EXPECT_EQ(calls[1].prefix, "JA");
  EXPECT_DOUBLE_EQ(calls[1].lat, 36.4);
  EXPECT_DOUBLE_EQ(calls[1].lon, -138.38);
  EXPECT_EQ(calls[2].prefix, "VE");
}

TEST(DxCalls, DamagedFilesEndCleanly) {
  EXPECT_EQ(Read("K,37.6,91.87\nJA,36.4").size(), 1u);  // no END, last record cut short
  // Words where numbers belong read as 0, and three empty items still make a record, with an empty
  // prefix.
  const auto junk = Read("XX,north,west\n,,\n");
  ASSERT_EQ(junk.size(), 2u);
  EXPECT_EQ(junk[0].lat, 0);
  EXPECT_EQ(junk[1].prefix, "");
  std::string big;
  // 1e999 is beyond the range of a double. The 10000 records also show that the reader has no
  // small fixed limit.
  for (int i = 0; i < 10000; ++i) big += "P" + std::to_string(i) + ",1e999,-1e999\n";
  const auto many = Read(big);
  ASSERT_EQ(many.size(), 10000u);
  EXPECT_EQ(many.back().lat, 0);  // not a finite number: 0
}

TEST(DxCalls, PrefixesStayInsideTheMap) {
  test::Fixture f;
  core::StartDisplay(f.lk);
  struct Case {
    double x, y;
    bool shown;
    int row, col;
    const char* text;
  } cases[] = {
      {600, 100, true, 7, 78, "LONGPREFIX"},  // cut to 2 characters at x 600
      {320, 175, true, 13, 43, ""},
      {8, 100, false, 0, 0, ""},    {616, 100, false, 0, 0, ""},
      {320, 14, false, 0, 0, ""},   {320, 349, false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    const auto label = DxLabelAt(f.lk, c.x, c.y, "LONGPREFIX  ");
    ASSERT_EQ(label.has_value(), c.shown) << c.x << " " << c.y;
    if (!label) continue;
    EXPECT_EQ(label->row, c.row);
    EXPECT_EQ(label->col, c.col);
    // An empty text in the table means the label's wording is not checked for that case.
    if (*c.text) {
      EXPECT_EQ(label->text, "LO");
    }
  }
}

class DxMap : public ShippedMap {
 protected:
  // The line break after each row keeps a search from finding a prefix made of the end of one row
  // and the start of the next.
  std::string Screen() const {
    std::string all;
    for (int r = 1; r <= f.lk.core.textRows; ++r) all += f.Row(r) + "\n";
    return all;
  }
};

TEST_F(DxMap, ThePrefixesOverTheWorld) {
  View(20, 0, 8192);
  DxCallAreas(f.lk);
  test::ExpectGolden(f.pf.screen, "special/golden/dx_world.png");
}

TEST_F(DxMap, ZoomedInOnlyThePrefixesOnTheMap) {
  View(37, -137, 512);  // Japan
  DxCallAreas(f.lk);
  // Works out the label's place with the same projection as the current view, so the test can read
  // the screen there; no value means the position is off the map.
  auto at = [&](double lat, double lon) { return DxLabelAt(f.lk, map::Xval(f.lk, lon), map::Yval(f.lk, lat), "XX"); };
  const auto ja = at(36.4, -138.38);
  ASSERT_TRUE(ja);
  EXPECT_EQ(f.Text(ja->row, ja->col, 2), "JA");
  EXPECT_FALSE(at(44.35, 78.75));   // VE
  EXPECT_FALSE(at(-29.07, -22.63)); // ZS
  EXPECT_EQ(Screen().find("VE"), std::string::npos);
}

TEST_F(DxMap, AMissingFileIsReported) {
  std::filesystem::remove(f.dir.path() / "SYSTEM" / "DXcalls.dat");
  View(20, 0, 8192);
  DxCallAreas(f.lk);
  EXPECT_EQ(f.pf.errors.last, platform::kErrFileNotFound);
}

TEST(DxCalls, TheShippedFileHoldsTheWorldsPrefixes) {
  platform::ErrorHub hub;
  platform::Disk disk(LORK_DATA_DIR, hub);
  auto in = disk.OpenRead("SYSTEM\\DXcalls.dat");
  ASSERT_TRUE(in);
  const auto calls = ReadDxCalls(*in);
  EXPECT_GE(calls.size(), 330u);
  auto find = [&](const std::string& p) {
    for (const auto& c : calls)
      if (c.prefix == p) return c;
    // An absent prefix gives an empty record, so the comparison of prefixes below fails instead of
    // the search.
    return DxCall{};
  };
  struct Case {
    const char* prefix;
    // Since west is positive, the low bound is the eastern edge: Japan runs from -146 to -128.
    double latLo, latHi, lonLo, lonHi;  // west positive
  } cases[] = {
      {"K", 25, 50, 65, 125},      // the USA
      {"VE", 42, 70, 52, 141},     // Canada
      {"JA", 30, 46, -146, -128},  // Japan
      {"G", 50, 56, -2, 6},        // England
      {"VK", -44, -10, -154, -113},
  };
  for (const Case& c : cases) {
    const DxCall d = find(c.prefix);
    EXPECT_EQ(d.prefix, c.prefix);
    EXPECT_TRUE(d.lat > c.latLo && d.lat < c.latHi && d.lon > c.lonLo && d.lon < c.lonHi)
        << c.prefix << " at " << d.lat << " " << d.lon;
  }
}

}  // namespace
}  // namespace lork::special
