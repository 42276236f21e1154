// Names and numbers the program reads from its files and its operator, in
// key-script runs: DOS names with a drive letter, wildcards, a long
// configuration switch, and numbers the configuration cannot hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/text.h"
#include "station_run.h"

namespace lork::e2e {
namespace {

namespace fs = std::filesystem;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The line of `text` that starts with `start` replaced by `start` + `rest`.
std::string Replaced(std::string text, const std::string& start, const std::string& with) {
  const size_t at = text.find(start);
  if (at != std::string::npos) text.replace(at, start.size(), with);
  return text;
}

class StationFilesRun : public StationRun {
 protected:
  void SetUp() override { MakeStation(); }
};

// Map names of a map list (12 characters) with a drive letter or a "\"
// are taken from the station directory's root; a way out of it is
// refused, though the same map lies there.
TEST_F(StationFilesRun, MapListNamesWithADriveLetterAreTheStationsOwn) {
  fs::copy_file(station() / "MAPS" / "ANNAP80.MAP", station() / "A80.MAP");
  fs::copy_file(station() / "MAPS" / "ANNAP80.MAP", t.path() / "A80.MAP");
  struct Case {
    const char* name;
    bool drawn;
  };
  const Case cases[] = {
      {"C:\\A80.MAP", true},
      {"c:A80.MAP", true},
      {"\\A80.MAP", true},
      {"..\\A80.MAP", false},
      {"C:\\..\\A80.MAP", false},
  };
  const fs::path list = station() / "MAPLISTS" / "MAPLIST.USA";
  const std::string shipped = ReadFile(list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(list, Replaced(shipped, "\nANNAP80.MAP,", std::string("\n") + c.name + ","));
    Run("wait 1\nscreen-text map.txt\n");
    const std::string map = ReadFile(t.path() / "map.txt");
    EXPECT_EQ(Contains(map, "Baltimore"), c.drawn) << map;
  }
}

// A replay named with the station's drive replays; wildcards and a pipe are
// a bad name, not a missing file.
TEST_F(StationFilesRun, ReplayNamesWithADriveLetterOrWildcards) {
  std::string hst;
  for (int i = 0; i < 30; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "W3MOV-9   2312%02d @2312%02dz3854.00N/07628.00W>270/045 test car\r\n", i, i);
    hst += line;
  }
  WriteFile(station() / "HSTS" / "TKMOVE.HST", hst);
  Run("key F\nkey R\nwait 1\ntext C:\\HSTS\\TKMOVE.HST\nenter\nwait 1\nenter\nwait 2\nscreen-text drive.txt\n");
  const auto drive = Screen("drive.txt");
  EXPECT_TRUE(Contains(drive[1], "REPLAYING TRACKS")) << drive[1];
  Run("key F\nkey R\nwait 1\ntext *?|\nenter\nwait 1\nscreen-text bad.txt\n");
  const auto bad = Screen("bad.txt");
  EXPECT_TRUE(Contains(bad[1], "-BadName")) << bad[1];
  EXPECT_FALSE(Contains(bad[1], "-NotFound")) << bad[1];
}

// As on DOS, a switch longer than three characters names the file of its
// first three.
TEST_F(StationFilesRun, LongConfigurationSwitchUsesItsFirstThreeCharacters) {
  std::string cfg = ReadFile(config());
  cfg = Replaced(cfg, "38.9,76.5,64\r\n", "40.5,75.25,64\r\n");
  WriteFile(station() / "CFIGacar.TOO", cfg);
  Run("wait 1\nscreen-text map.txt\n", 60, {"/TOOLONGEXT"});
  EXPECT_EQ(Screen("map.txt")[2].substr(0, 15), " Lat  40 30.00N");
}

// A number typed past single precision (SETUP Other, ground level) is no
// number the file can hold: the save keeps the default, never "inf".
TEST_F(StationFilesRun, NumbersBeyondSinglePrecisionAreNeverSaved) {
  Run("alt-s\nkey O\nkey A\ntext 1E39\nenter\nwait 1\nalt-s\nkey S\nenter\nwait 2\n");
  const std::string saved = ReadFile(config());
  EXPECT_FALSE(Contains(saved, "inf")) << saved;
  const std::vector<std::string> lines = TextLines(saved);
  ASSERT_GE(lines.size(), 23u);
  EXPECT_EQ(lines[22], "0,0,0\r") << saved;
}

}  // namespace
}  // namespace lork::e2e
