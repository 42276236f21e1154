// The map-file and map-list readers on plain text.
#include "map/map_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/text.h"

namespace lork::map {
namespace {

constexpr const char* kHeader = "40, origin lat\r\n78, origin lon\r\n60, scale\r\n1\r\n2\r\n3\r\n4\r\n";

std::string C(int code) { return std::string(1, static_cast<char>(code)); }
// The compressed record of (x, y), x and y not negative.
std::string Packed(int x, int y) { return C(27 + x / 16) + C(27 + y / 8) + C(27 + 8 * (x % 16) + y % 8); }

struct Slot {
  std::unique_ptr<MapState> m = std::make_unique<MapState>();
  MapFileRead r;
  Slot(const std::string& text, double yScale = 1, int slot = 1) {
    platform::InFile in(text);
    r = ReadMapFile(in, *m, slot, yScale);
  }
  int X(int k) const { return m->MapPointX[1][k]; }
  int Y(int k) const { return m->MapPointY[1][k]; }
};

TEST(MapFileReader, PlainPointsBreaksEndMarkerAndLabels) {
  Slot s(std::string(kHeader) + "Plain\r\n0,5\r\n12\r\n10,20\r\n30 40\r\n0,-1\r\n0\r\n" +
             "Annapolis,38.98,76.49,16\r\n\"Smith, Point\",38.3 , 76.2,128 a comment\r\n",
         0.5714286);
  EXPECT_FALSE(s.r.compressed);
  EXPECT_FLOAT_EQ(s.m->MapSlotOriginLat[1], 40);
  EXPECT_FLOAT_EQ(s.m->MapSlotOriginLon[1], 78);
  EXPECT_FLOAT_EQ(s.m->MapSlotScale[1], 60);
  ASSERT_EQ(s.m->MapSlotPointCount[1], 4);
  // The break's own y gives way to the colour; point y carries yScale.
  EXPECT_EQ(s.X(1), 0);
  EXPECT_EQ(s.Y(1), 12);
  EXPECT_EQ(s.X(2), 10);
  EXPECT_EQ(s.Y(2), 11);
  EXPECT_EQ(s.X(3), 30);
  EXPECT_EQ(s.Y(3), 23);
  EXPECT_EQ(s.X(4), 0);  // the end marker, stored as a break
  ASSERT_EQ(s.m->MapSlotLabelCount[1], 2);
  EXPECT_EQ(s.m->MapLabelName[1][1], "Annapolis   ");
  EXPECT_FLOAT_EQ(s.m->MapLabelLat[1][1], 38.98f);
  EXPECT_FLOAT_EQ(s.m->MapLabelLon[1][1], 76.49f);
  EXPECT_FLOAT_EQ(s.m->MapLabelMinRange[1][1], 16);
  EXPECT_EQ(s.m->MapLabelName[1][2], "Smith, Point");
  EXPECT_FLOAT_EQ(s.m->MapLabelMinRange[1][2], 128);
  EXPECT_FALSE(s.r.tooLarge);
}

TEST(MapFileReader, PlainNumbersRunAcrossLinesAndAColourEndsItsLine) {
  // 0, 5 and 12 in a row: a break of colour 12; 0, -1 and 12 end the points.
  Slot s(std::string(kHeader) + "Plain\r\n0,5,12 rest of the colour's line\r\n7,\r\n8\r\n0 -1\r\n12\r\nX,1,2,3\r\n");
  ASSERT_EQ(s.m->MapSlotPointCount[1], 3);
  EXPECT_EQ(s.Y(1), 12);
  EXPECT_EQ(s.X(2), 7);
  EXPECT_EQ(s.Y(2), 8);
  EXPECT_EQ(s.Y(3), 12);
  EXPECT_EQ(s.m->MapSlotLabelCount[1], 1);
}

TEST(MapFileReader, CompressedRecords) {
  // Three characters of code 27 decode to x = 0: a break, whose colour is
  // the next line.
  Slot s(std::string(kHeader) + "Compressed\r\n 0,0\r\n6\r\n" + Packed(37, 30) + "\r\n" + C(27) + C(27) + C(27) +
             "\r\n9\r\n" + Packed(3000, 700) + "\r\nab\r\n 0,-1\r\n0\r\nTown,1,2,3\r\n",
         0.5714286);
  EXPECT_TRUE(s.r.compressed);
  ASSERT_EQ(s.m->MapSlotPointCount[1], 5);  // "ab" is too short to be a record
  EXPECT_EQ(s.X(1), 0);
  EXPECT_EQ(s.Y(1), 6);
  EXPECT_EQ(s.X(2), 37);
  EXPECT_EQ(s.Y(2), 17);  // 30 x yScale
  EXPECT_EQ(s.X(3), 0);
  EXPECT_EQ(s.Y(3), 9);
  EXPECT_EQ(s.X(4), 3000);
  EXPECT_EQ(s.Y(4), 400);
  EXPECT_EQ(s.m->MapSlotLabelCount[1], 1);
}

TEST(MapFileReader, DecodesCompressedCharacters) {
  struct Case {
    std::string line;
    bool ok;
    int x, y;
  };
  const Case cases[] = {
      {C(27) + C(27) + C(27), true, 0, 0},
      {Packed(37, 30), true, 37, 30},
      {Packed(3663, 1831), true, 3663, 1831},
      {C(27) + C(27) + C(27 + 15 * 8 + 7), true, 15, 7},
      // Below code 27 the same arithmetic goes on, into negative values.
      {C(1) + C(2) + C(3), true, -419, -200},
      {C(255) + C(255) + C(255), true, 3676, 1828},
      {"ab", false, 0, 0},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    EXPECT_EQ(DecodeCompressed(c.line, x, y), c.ok);
    if (c.ok) {
      EXPECT_EQ(x, c.x) << c.x;
      EXPECT_EQ(y, c.y) << c.y;
    }
  }
}

std::string Points(int n) {
  std::string t = std::string(kHeader) + "Plain\r\n0,0\r\n3\r\n";
  for (int i = 1; i < n; ++i) t += std::to_string(i) + "," + std::to_string(i) + "\r\n";
  return t;
}

TEST(MapFileReader, StopsAtTheSlotLimits) {
  {
    Slot s(Points(3001) + "0,-1\r\n0\r\nLost,1,2,3\r\n");
    EXPECT_EQ(s.m->MapSlotPointCount[1], 3000);
    EXPECT_TRUE(s.r.tooLarge);
    EXPECT_TRUE(s.m->MapSlotTooLarge[1]);
    EXPECT_EQ(s.m->MapSlotLabelCount[1], 0);
  }
  {
    // A full slot still takes its end marker and the labels after it.
    Slot s(Points(3000) + "0,-1\r\n0\r\nKept,1,2,3\r\n");
    EXPECT_EQ(s.m->MapSlotPointCount[1], 3000);
    EXPECT_FALSE(s.r.tooLarge);
    EXPECT_EQ(s.m->MapSlotLabelCount[1], 1);
  }
  {
    std::string t = Points(10) + "0,-1\r\n0\r\n";
    for (int i = 1; i <= 200; ++i) t += "L" + std::to_string(i) + ",1,2,3\r\n";
    Slot s(t);
    EXPECT_EQ(s.m->MapSlotLabelCount[1], 199);
    EXPECT_EQ(s.m->MapLabelName[1][199], PadTo("L199", 12));
    EXPECT_TRUE(s.r.tooLarge);
  }
}

TEST(MapFileReader, ANewLoadReplacesEverythingOfTheSlot) {
  auto m = std::make_unique<MapState>();
  platform::InFile first(Points(50) + "0,-1\r\n0\r\nA,1,2,3\r\nB,1,2,3\r\n");
  ReadMapFile(first, *m, 2, 1);
  platform::InFile second("1\r\n2\r\n");
  ReadMapFile(second, *m, 2, 1);
  EXPECT_EQ(m->MapSlotPointCount[2], 0);
  EXPECT_EQ(m->MapSlotLabelCount[2], 0);
  EXPECT_FLOAT_EQ(m->MapSlotOriginLat[2], 1);
  EXPECT_FLOAT_EQ(m->MapSlotScale[2], 0);
}

std::string Noise(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::string s(n, '\0');
  for (auto& ch : s) ch = static_cast<char>(g());
  return s;
}

// Whatever a file holds, the slot stays inside its tables and its values
// inside 16 bits.
TEST(MapFileReader, BadInputLeavesASaneSlot) {
  const std::string big(1 << 20, '7');
  const std::string cases[] = {
      "",
      Noise(4096, 1),
      std::string(kHeader) + "Compressed\r\n" + Noise(8192, 2),
      "40, truncated head",
      std::string(kHeader) + "Plain\r\n0,0\r\n3\r\n" + big + "," + big + "\r\n" + big + "\r\n",
      std::string(kHeader) + "Plain\r\n0,0\r\n99999\r\n99999999,-99999999\r\n-1e30,1e30\r\n0,-1\r\n",
      std::string(kHeader) + "Plain\r\n0,0\r\n3\r\n5,5\r\n0,5",  // a break as the last record
      std::string(kHeader) + "Compressed\r\n 0,0\r\n",
      std::string(kHeader) + "Plain\r\n0,-1\r\n0\r\n\"open quote,1,2,3\r\n\"\"\r\n,,,\r\n\"a\"\"b\",\",\",1\r\n",
      std::string("\r\r\r\n\n\n\x1a") + Noise(100, 3),
      std::string(kHeader) + "Plain\r\n" + std::string(100000, ','),
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Slot s(cases[i], 0.5714286, 3);
    const MapState& m = *s.m;
    ASSERT_GE(m.MapSlotPointCount[3], 0) << i;
    ASSERT_LE(m.MapSlotPointCount[3], kSlotPoints) << i;
    ASSERT_GE(m.MapSlotLabelCount[3], 0) << i;
    ASSERT_LE(m.MapSlotLabelCount[3], kSlotLabels) << i;
    for (int k = 1; k <= m.MapSlotLabelCount[3]; ++k) EXPECT_EQ(m.MapLabelName[3][k].size(), 12u) << i;
    EXPECT_TRUE(std::isfinite(m.MapSlotScale[3]) && std::isfinite(m.MapSlotOriginLat[3])) << i;
  }
  Slot clamped(cases[5]);
  EXPECT_EQ(clamped.Y(1), 32767);  // colour 99999 kept as far as 16 bits go
  EXPECT_EQ(clamped.X(2), 32767);
  EXPECT_EQ(clamped.Y(2), -32768);
  EXPECT_EQ(clamped.X(3), -32768);
  Slot lastBreak(cases[6]);
  EXPECT_EQ(lastBreak.m->MapSlotPointCount[1], 3);
  EXPECT_EQ(lastBreak.Y(3), 5);  // no colour after it: its own y stays
}

// A line runs from a break that is not the last record up to the next
// break; points before the first break belong to none.
TEST(MapFileReader, LinesRunFromEachBreakToTheNext) {
  struct Case {
    std::vector<int16_t> x, y;  // records 1.. (0 unused)
    std::vector<MapLine> lines;
  };
  const Case cases[] = {
      {{0, 5, 0, 10, 20, 0, 7, 0}, {0, 1, 3, 4, 8, 9, 2, -1}, {{2, 4, 10, 20, 4, 8}, {5, 6, 7, 7, 2, 2}}},
      {{0, 0, 0, 5}, {0, 3, 3, 6}, {{1, 1, INT16_MAX, INT16_MIN, INT16_MAX, INT16_MIN}, {2, 3, 5, 5, 6, 6}}},
      {{0, 0}, {0, 3}, {}},
      {{0}, {0}, {}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const MapLines lines = FindLines(c.x.data(), c.y.data(), static_cast<int>(c.x.size()) - 1);
    ASSERT_EQ(lines.size(), c.lines.size()) << i;
    for (size_t l = 0; l < lines.size(); ++l) {
      const MapLine &got = lines[l], &want = c.lines[l];
      EXPECT_EQ(std::tie(got.start, got.end, got.minX, got.maxX, got.minY, got.maxY),
                std::tie(want.start, want.end, want.minX, want.maxX, want.minY, want.maxY))
          << i << " line " << l;
    }
  }
  Slot s(std::string(kHeader) + "Plain\r\n0,0\r\n3\r\n10,20\r\n30 40\r\n0,-1\r\n0\r\n", 0.5);
  ASSERT_EQ(s.m->MapSlotLines[1]->size(), 1u);
  EXPECT_EQ((*s.m->MapSlotLines[1])[0].maxY, 20);  // the scaled y, as drawn
}

// The slot tables a read leaves, all of them.
void ExpectSameSlot(const MapState& a, int sa, const MapState& b, int sb) {
  EXPECT_EQ(a.MapSlotOriginLat[sa], b.MapSlotOriginLat[sb]);
  EXPECT_EQ(a.MapSlotOriginLon[sa], b.MapSlotOriginLon[sb]);
  EXPECT_EQ(a.MapSlotScale[sa], b.MapSlotScale[sb]);
  EXPECT_EQ(a.MapSlotTooLarge[sa], b.MapSlotTooLarge[sb]);
  ASSERT_EQ(a.MapSlotPointCount[sa], b.MapSlotPointCount[sb]);
  ASSERT_EQ(a.MapSlotLabelCount[sa], b.MapSlotLabelCount[sb]);
  for (int k = 1; k <= a.MapSlotPointCount[sa]; ++k) {
    EXPECT_EQ(a.MapPointX[sa][k], b.MapPointX[sb][k]) << k;
    EXPECT_EQ(a.MapPointY[sa][k], b.MapPointY[sb][k]) << k;
  }
  for (int k = 1; k <= a.MapSlotLabelCount[sa]; ++k) {
    EXPECT_EQ(a.MapLabelName[sa][k], b.MapLabelName[sb][k]);
    EXPECT_EQ(a.MapLabelLat[sa][k], b.MapLabelLat[sb][k]);
    EXPECT_EQ(a.MapLabelLon[sa][k], b.MapLabelLon[sb][k]);
    EXPECT_EQ(a.MapLabelMinRange[sa][k], b.MapLabelMinRange[sb][k]);
  }
  ASSERT_TRUE(a.MapSlotLines[sa] && b.MapSlotLines[sb]);
  EXPECT_EQ(a.MapSlotLines[sa]->size(), b.MapSlotLines[sb]->size());
}

MapFileRead Cached(const std::string& text, MapState& m, int slot, double yScale) {
  platform::InFile in(text);
  return ReadMapFileCached(in, m, slot, yScale);
}

TEST(MapFileCache, TheSameBytesAreCopiedNotParsedAgain) {
  const std::string a = Points(40) + "0,-1\r\n0\r\nA,1,2,3\r\nB,4,5,6\r\n";
  const std::string b = Points(3001) + "0,-1\r\n0\r\n";
  auto m = std::make_unique<MapState>();
  Cached(a, *m, 1, 0.5);
  Cached(b, *m, 2, 0.5);
  const MapFileRead again = Cached(a, *m, 3, 0.5);
  EXPECT_EQ(again.points, 41);
  EXPECT_EQ(again.labels, 2);
  ExpectSameSlot(*m, 1, *m, 3);
  EXPECT_EQ(m->MapSlotLines[3], m->MapSlotLines[1]);  // the same parse
  EXPECT_EQ(m->fileCache->Files(), 2u);
  // Read without the cache, the same file fills a slot the same way.
  auto plain = std::make_unique<MapState>();
  platform::InFile in(b);
  ReadMapFile(in, *plain, 0, 0.5);
  ExpectSameSlot(*m, 2, *plain, 0);
  EXPECT_TRUE(m->MapSlotTooLarge[2]);

  // Another row scale is another reading; a copy of the state shares the cache.
  MapState copy = *m;
  Cached(a, copy, 0, 1);
  EXPECT_NE(copy.MapSlotLines[0], m->MapSlotLines[1]);
  EXPECT_EQ(copy.MapPointY[0][3], 2 * m->MapPointY[1][3]);
  EXPECT_EQ(m->fileCache->Files(), 3u);
}

TEST(MapFileCache, HoldsAFewFilesAndBytesAtMost) {
  auto m = std::make_unique<MapState>();
  for (int i = 0; i < 40; ++i) Cached(Points(2 + i), *m, i % 4, 1);
  EXPECT_EQ(m->fileCache->Files(), MapFileCache::kMaxFiles);
  const std::string blanks(3 << 20, ' ');
  for (int i = 0; i < 3; ++i) Cached(Points(2 + i) + blanks, *m, 0, 1);
  EXPECT_EQ(m->fileCache->Files(), 2u);  // two of three megabytes each, and nothing older
  // One file over the byte bound is still kept: the next read of it is the one that counts.
  const std::string huge = Points(5) + std::string(MapFileCache::kMaxBytes, ' ');
  Cached(huge, *m, 0, 1);
  EXPECT_EQ(m->fileCache->Files(), 1u);
}

// ------------------------------------------------------------- map lists

struct List {
  std::unique_ptr<MapState> m = std::make_unique<MapState>();
  MapListRead r;
  explicit List(const std::string& text) {
    platform::InFile in(text);
    r = ReadMapList(in, *m);
  }
};

TEST(MapListReader, HeaderSkippedTextAndRecords) {
  List l(
      "38.9000,        DEFAULT view latitude\r\n76.5,  lon\r\n100, range\r\n0 !LORK1<abcdefghijklmnopq\r\n"
      "free text\r\n* BEGIN *\r\n"
      "*GONE.MAP,1,2,3\r\nUSA.MAP, 39.5, 98.5, 1500, lower 48\r\n\r\n\"ODD,NAME\",1,2,3\r\n"
      "VERYLONGNAME.MAP 10 20 30\r\n*LAST.MAP,1,2,3\r\n");
  EXPECT_DOUBLE_EQ(l.r.lat, 38.9);
  EXPECT_DOUBLE_EQ(l.r.lon, 76.5);
  EXPECT_DOUBLE_EQ(l.r.range, 100);
  EXPECT_TRUE(l.r.defaultNote);
  EXPECT_TRUE(l.m->mapListDefaultNote);
  EXPECT_EQ(l.r.symbolTable, "abcdefghijklmnopq");
  // "*" records take no entry; the blank line is no record.
  ASSERT_EQ(l.m->mapCount, 3);
  EXPECT_EQ(l.m->MapListNames[1], "USA.MAP     ");
  EXPECT_FLOAT_EQ(l.m->MapListLat[1], 39.5f);
  EXPECT_FLOAT_EQ(l.m->MapListLon[1], 98.5f);
  EXPECT_FLOAT_EQ(l.m->MapListRange[1], 1500);
  EXPECT_EQ(l.m->MapListNames[2], "ODD,NAME    ");
  EXPECT_EQ(l.m->MapListNames[3], "VERYLONGNAME");
  EXPECT_FLOAT_EQ(l.m->MapListRange[3], 30);
  EXPECT_FALSE(l.r.tooMany);
}

TEST(MapListReader, DefaultNoteSymbolTableAndBeginRules) {
  // "DEFAULT" within the first 14 characters is not the note; a table of
  // the wrong length is no table; "* BEGIN *" may be the rest of line 4.
  List l("38.9 DEFAULT\r\n1\r\n2\r\n0 * BEGIN *\r\nA.MAP,1,2,3\r\n");
  EXPECT_FALSE(l.r.defaultNote);
  EXPECT_TRUE(l.r.symbolTable.empty());
  EXPECT_EQ(l.m->mapCount, 1);
  List shortTable("1\r\n2\r\n3\r\n0 !LORK1<abc\r\n");
  EXPECT_TRUE(shortTable.r.symbolTable.empty());
  List noBegin("1\r\n2\r\n3\r\n4\r\nA.MAP,1,2,3\r\n");
  EXPECT_EQ(noBegin.m->mapCount, 0);
}

TEST(MapListReader, TakesAt169MapsAndWarnsFrom168) {
  struct Case {
    int records;
    int count;
    bool tooMany;
  };
  for (const Case& c : {Case{167, 167, false}, Case{168, 168, true}, Case{169, 169, true}, Case{250, 169, true}}) {
    std::string t = "1\r\n2\r\n3\r\n4\r\n* BEGIN *\r\n*SKIP.MAP,1,2,3\r\n";
    for (int i = 1; i <= c.records; ++i) t += "M" + std::to_string(i) + ".MAP,1,2,3\r\n";
    List l(t);
    EXPECT_EQ(l.m->mapCount, c.count) << c.records;
    EXPECT_EQ(l.r.tooMany, c.tooMany) << c.records;
    EXPECT_EQ(l.m->MapListNames[l.m->mapCount], PadTo("M" + std::to_string(c.count) + ".MAP", 12));
  }
}

TEST(MapListReader, DefaultRangeGoesDownToAPowerOfTwo) {
  const std::pair<double, double> cases[] = {{100, 64},   {128, 128}, {0.3, 0.25},    {1, 1},
                                             {10000, 8192}, {0.01, 0.03125}, {0, 8192}, {-5, 8192}};
  for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(ListRangePower(in), out) << in;
}

TEST(MapListReader, BadInputStaysInsideTheTables) {
  const std::string cases[] = {"", Noise(10000, 7), "1\r\n2\r\n3\r\n4\r\n* BEGIN *\r\n" + Noise(50000, 8),
                               "1\r\n2\r\n3\r\n4\r\n* BEGIN *\r\n\"" + std::string(1 << 20, 'x')};
  for (const auto& text : cases) {
    List l(text);
    EXPECT_GE(l.m->mapCount, 0);
    EXPECT_LE(l.m->mapCount, kListMaps);
    for (int i = 1; i <= l.m->mapCount; ++i) EXPECT_EQ(l.m->MapListNames[i].size(), 12u);
  }
}

}  // namespace
}  // namespace lork::map
