/*
 * Checks the writers of map files and map lists by building models in memory, writing them to text
 * and reading that text back. Where the exact bytes matter, the text is searched directly as well.
 * Models hold longitude positive to the east and the files positive to the west, so signs flip on
 * the way. A model that the format cannot hold must be refused with std::invalid_argument.
 */
#include <gtest/gtest.h>

#include "mapfile.h"
#include "reader.h"

namespace lork::mapgen {
namespace {

MapModel Sample(Encoding enc) {
  MapModel m;
  m.title = "Sample";
  m.originLat = 39.5;
  m.originLon = -77.25;
  m.scale = 400;
  m.encoding = enc;
  // The points sit on the edges of the compressed form: 15, 16 and 17 lie around the step of its
  // high part, and 3647, 1823 is the largest pair it takes. No x is 0, which would read as a
  // break.
  m.lines = {{6, {{1, 0}, {16, 8}, {3647, 1823}}}, {3, {{100, 7}, {101, 9}}}, {12, {{15, 1}, {17, 1}}}};
  m.labels = {{"Annapolis", 38.97859, -76.49184, 64}, {"Washington, DC", 38.9, -77.03, 128}};
  return m;
}

TEST(MapFile, BothEncodingsReadBackToTheSameMap) {
  for (Encoding enc : {Encoding::Plain, Encoding::Compressed}) {
    const MapModel m = Sample(enc);
    const std::string text = WriteMapFile(m);
    const auto r = test::ReadMapText(text);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.compressed, enc == Encoding::Compressed);
    EXPECT_DOUBLE_EQ(r.originLat, 39.5);
    EXPECT_DOUBLE_EQ(r.originLon, 77.25);  // west positive in the file
    EXPECT_DOUBLE_EQ(r.scale, 400);
    // Builds the expected stream: a break with the colour before each line, its points, then one
    // end marker. Here that is 3 breaks, 7 points and 1 end, 11 records in all.
    std::vector<test::ReadRecord> want;
    for (const auto& l : m.lines) {
      want.push_back({0, static_cast<double>(l.colour)});
      for (const auto& [x, y] : l.xy) want.push_back({x, static_cast<double>(y)});
    }
    want.push_back({0, -1});
    ASSERT_EQ(r.records.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(r.records[i].x, want[i].x) << i;
      EXPECT_EQ(r.records[i].y, want[i].y) << i;
    }
    EXPECT_EQ(static_cast<int>(r.records.size()), RecordCount(m));
    ASSERT_EQ(r.labels.size(), 2u);
    EXPECT_EQ(r.labels[0].name, "Annapolis");
    // The model has 38.97859, but the file keeps four decimals.
    EXPECT_NEAR(r.labels[0].lat, 38.9786, 1e-9);
    EXPECT_NEAR(r.labels[0].lon, 76.4918, 1e-9);
    EXPECT_EQ(r.labels[0].minRange, 64);
    // Without its blank the name is still 13 characters long, so the last letter goes too.
    EXPECT_EQ(r.labels[1].name, "Washington,D");  // cut to 12 characters, quoted for its comma
    EXPECT_NE(text.find("\"Washington,D\","), std::string::npos);
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
  }
}

TEST(MapFile, CompressedCharactersFollowTheLayout) {
  MapModel m;
  m.scale = 1;
  m.encoding = Encoding::Compressed;
  m.lines = {{3, {{1, 0}, {0x123, 0x45}, {kCompressedMaxX, kCompressedMaxY}}}};
  const std::string text = WriteMapFile(m);
  // x = 16 (a - 27) + h, y = 8 (b - 27) + l, c = 27 + 8 h + l.
  struct Case {
    int x, y;
    unsigned char a, b, c;
  } cases[] = {{1, 0, 27, 27, 35}, {0x123, 0x45, 27 + 0x12, 27 + 8, 27 + 8 * 3 + 5}, {3647, 1823, 254, 254, 154}};
  // For 0x123, 0x45: 291 = 16 * 18 + 3 gives a = 45 and h = 3, 69 = 8 * 8 + 5 gives b = 35 and l =
  // 5, and c = 27 + 24 + 5 = 56. The largest pair gives 227 for both high parts, so a and b end at
  // 254.
  for (const auto& c : cases) {
    const std::string want{static_cast<char>(c.a), static_cast<char>(c.b), static_cast<char>(c.c), '\r', '\n'};
    EXPECT_NE(text.find(want), std::string::npos) << c.x << "," << c.y;
  }
  // Read as unsigned, because with a signed char the values above 127 would turn negative and fail
  // the test for 27.
  for (unsigned char ch : text.substr(text.find("Compressed")))
    EXPECT_TRUE(ch >= 27 || ch == '\r' || ch == '\n') << int(ch);
}

TEST(MapFile, ModelsThatBreakTheFormatAreRefused) {
  // Each line breaks a single rule and is otherwise valid, so the exception can be put down to
  // that rule.
  struct Case {
    const char* what;
    Encoding enc;
    MapLine line;
  } cases[] = {
      {"x = 0 reads as a break", Encoding::Plain, {3, {{0, 5}, {1, 1}}}},
      {"x beyond 16 bits", Encoding::Plain, {3, {{32768, 1}, {1, 1}}}},
      {"y beyond 16 bits", Encoding::Plain, {3, {{1, -32768}, {1, 1}}}},
      {"negative compressed x", Encoding::Compressed, {3, {{-1, 1}, {1, 1}}}},
      {"negative compressed y", Encoding::Compressed, {3, {{1, -1}, {1, 1}}}},
      {"compressed x too large", Encoding::Compressed, {3, {{kCompressedMaxX + 1, 1}, {1, 1}}}},
      {"colour above 15", Encoding::Plain, {16, {{1, 1}, {2, 2}}}},
  };
  for (const auto& c : cases) {
    MapModel m;
    m.encoding = c.enc;
    m.lines = {c.line};
    EXPECT_THROW(WriteMapFile(m), std::invalid_argument) << c.what;
  }
  MapModel full;
  // The break and the end marker count too: 1 + 2998 + 1 = 3000, the most a file may have. One
  // more point makes 3001 and is refused.
  full.lines = {{3, std::vector<std::pair<int, int>>(2998, {1, 1})}};
  EXPECT_EQ(RecordCount(full), 3000);
  EXPECT_NO_THROW(WriteMapFile(full));
  full.lines[0].xy.push_back({2, 2});
  EXPECT_THROW(WriteMapFile(full), std::invalid_argument);
  MapModel labels;
  labels.labels.assign(200, {"X", 1, 1, 1});
  EXPECT_THROW(WriteMapFile(labels), std::invalid_argument);
}

TEST(MapList, LargeMapsFirstAndTheDefaultNote) {
  ListHeader h{38.5, -96, 1024, true, "USA", {"Maps of the USA"}};
  // Deliberately out of order, with two maps of range 150 to show that Maryland stays ahead of
  // Delaware.
  std::vector<ListEntry> e{{"MD.MAP", 38.8, -77.2, 150, "Maryland"},
                           {"WORLD.MAP", 0, 0, 10000, "World"},
                           {"USA48.MAP", 38.5, -96, 1100, "Lower 48"},
                           {"DE.MAP", 39, -75.5, 150, "Delaware"}};
  const std::string text = WriteMapList(h, e);
  const auto r = test::ReadListText(text);
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.defaultNote);
  EXPECT_DOUBLE_EQ(r.lat, 38.5);
  EXPECT_DOUBLE_EQ(r.lon, 96);
  EXPECT_DOUBLE_EQ(r.range, 1024);
  ASSERT_EQ(r.entries.size(), 4u);
  const char* order[] = {"WORLD.MAP", "USA48.MAP", "MD.MAP", "DE.MAP"};  // equal ranges keep their order
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(r.entries[i].name, order[i]);
  EXPECT_DOUBLE_EQ(r.entries[2].lon, 77.2);
  // The note must read back as absent too, or a reader that always reported it would pass.
  h.defaultNote = false;
  EXPECT_FALSE(test::ReadListText(WriteMapList(h, e)).defaultNote);
}

TEST(MapList, LimitsAndNames) {
  ListHeader h{0, 0, 8192, false, "", {}};
  // 169 entries are the most a list takes; the one added next is refused.
  std::vector<ListEntry> e(169, {"A.MAP", 0, 0, 1, ""});
  EXPECT_NO_THROW(WriteMapList(h, e));
  e.push_back({"B.MAP", 0, 0, 1, ""});
  EXPECT_THROW(WriteMapList(h, e), std::invalid_argument);
  // In turn: a stem over 8 characters, an extension over 3, a comma, a star, nothing at all, no
  // stem, and a blank. The writer must refuse the same names as IsDosName.
  for (const char* bad : {"TOOLONGNAME.MAP", "A.MAPS", "A,B.MAP", "*X.MAP", "", ".MAP", "A B.MAP"}) {
    EXPECT_FALSE(IsDosName(bad)) << bad;
    EXPECT_THROW(WriteMapList(h, {{bad, 0, 0, 1, ""}}), std::invalid_argument) << bad;
  }
  // A hyphen is allowed, and the extension may be left out.
  EXPECT_TRUE(IsDosName("TX-N.MAP"));
  EXPECT_TRUE(IsDosName("WORLD"));
}

}  // namespace
}  // namespace lork::mapgen
