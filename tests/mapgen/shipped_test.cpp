// The committed map set: every list names maps that exist and fit a slot,
// ordered so that the map choice ends on the most detailed map of a view.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "core/text.h"
#include "reader.h"

namespace lork::mapgen {
namespace {

namespace fs = std::filesystem;
const fs::path kDir = LORK_DATA_DIR;

// Keys are upper case, so lookups work whatever case the disk uses. A missing directory gives an
// empty map, which leads the tests to skip.
std::map<std::string, fs::path> Files(const fs::path& dir) {
  std::map<std::string, fs::path> out;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir)) out[UCase(e.path().filename().string())] = e.path();
  return out;
}

// The map choice as LORK makes it: the last entry whose area holds the view.
std::string Choose(const test::ReadList& l, double lat, double lon, double view) {
  // The first entry is the answer when no area holds the view.
  std::string chosen = l.entries.empty() ? "" : l.entries[0].name;
  // No early exit, so a later match replaces an earlier one. With view 16 and range 20, a centre
  // 0.05 degrees of latitude off passes (3 + 16 < 20), but 0.1 fails (6 + 16 = 22).
  for (const auto& e : l.entries)
    if (std::fabs(lon - e.lon) * 45 * std::cos(lat / 57.296) + view < e.range &&
        std::fabs(lat - e.lat) * 60 + view < e.range)
      chosen = e.name;
  return chosen;
}

TEST(ShippedMaps, EveryListedMapExistsAndFitsASlot) {
  const auto lists = Files(kDir / "MAPLISTS");
  const auto maps = Files(kDir / "MAPS");
  if (!lists.count("MAPLIST.USA")) GTEST_SKIP() << "no map set generated yet";
  int checked = 0;
  for (const auto& [name, path] : lists) {
    if (name.rfind("MAPLIST.", 0) != 0) continue;
    const auto l = test::ReadListText(test::Slurp(path.string()));
    ASSERT_EQ(l.error, "") << name;
    ASSERT_FALSE(l.entries.empty()) << name;
    EXPECT_LE(l.entries.size(), 169u) << name;
    // Choose takes the last match, so a large map listed after a small one would hide it wherever
    // both hold the view. Equal ranges are allowed.
    for (size_t i = 1; i < l.entries.size(); ++i)
      EXPECT_GE(l.entries[i - 1].range, l.entries[i].range) << name << ": large maps first";
    for (const auto& e : l.entries) {
      // Fatal, because maps.at below would throw on a missing name.
      ASSERT_TRUE(maps.count(UCase(e.name))) << name << " names missing " << e.name;
      const std::string text = test::Slurp(maps.at(UCase(e.name)).string());
      const auto m = test::ReadMapText(text);
      // Looked for in the raw text, since the reader strips line ends.
      EXPECT_EQ(text.find(" \r\n"), std::string::npos) << e.name << ": a line ends in a blank";
      EXPECT_EQ(m.error, "") << e.name;
      EXPECT_TRUE(m.sawEnd) << e.name;
      EXPECT_LE(m.records.size(), 3000u) << e.name;
      EXPECT_LE(m.labels.size(), 199u) << e.name;
      // The opening break and the end marker already make two records, so a drawn line needs more.
      EXPECT_GT(m.records.size(), 2u) << e.name << " has no lines";
      ASSERT_FALSE(m.records.empty());
      EXPECT_EQ(m.records[0].x, 0) << e.name << " must open with a break";
      for (const auto& lb : m.labels) {
        EXPECT_LE(lb.name.size(), 12u) << e.name;
        EXPECT_NE(lb.name[0], '$') << e.name;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(ShippedMaps, TheDefaultListZoomsIntoTheDemoArea) {
  const auto lists = Files(kDir / "MAPLISTS");
  if (!lists.count("MAPLIST.USA")) GTEST_SKIP() << "no map set generated yet";
  const auto l = test::ReadListText(test::Slurp(lists.at("MAPLIST.USA").string()));
  EXPECT_TRUE(l.defaultNote);
  // The list's own centre and range are the opening view. The comparison in Choose is strict, so
  // the map found must reach further than that range.
  EXPECT_EQ(Choose(l, l.lat, l.lon, l.range), "USA48.MAP");
  EXPECT_EQ(Choose(l, 38.9, 76.5, 64), "ANNAP80.MAP");
  EXPECT_EQ(Choose(l, 38.9, 76.5, 16), "ANNAP20.MAP");
  EXPECT_EQ(Choose(l, 38.9, 76.5, 4), "ANNAP5.MAP");
  // Zooming in beyond the most detailed map must stay on it.
  EXPECT_EQ(Choose(l, 38.9, 76.5, 2), "ANNAP5.MAP");
  EXPECT_EQ(Choose(l, 61, 150, 256), "AK.MAP");
  EXPECT_EQ(Choose(l, 61, 150, 128), "AK-SC.MAP");
  EXPECT_EQ(Choose(l, 20.8, 157, 64), "HI.MAP");
  EXPECT_EQ(Choose(l, 0, 0, 8192), "WORLD.MAP");
}

}  // namespace
}  // namespace lork::mapgen
