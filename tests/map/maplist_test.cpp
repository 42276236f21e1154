// Map lists on the station disk, the choice of map and the slot cache.
#include "map/maplist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/text.h"
#include "map/draw.h"
#include "map_fixture.h"

namespace lork::map {
namespace {

using test::MapFixture;

// With centreUnset raised, the view in the list's header replaces the configured one, so the zero
// centre and the range of 8192 set here are both overwritten, and the flag is cleared once a view
// is taken.
TEST(LoadMapList, WithoutACentreTakesTheListsView) {
  MapFixture f;
  f.lk.map.centreUnset = true;
  f.lk.cfg.mapCentreLat = f.lk.cfg.mapCentreLon = 0;
  f.lk.cfg.viewRange = 8192;
  LoadMapList(f.lk);
  EXPECT_EQ(f.lk.map.mapCount, 3);
  // Entries count from 1 and names are padded to 12 characters, so the seven of BAY.MAP are
  // followed by five spaces.
  EXPECT_EQ(f.lk.map.MapListNames[2], "BAY.MAP     ");  // *OLD.MAP kept out
  EXPECT_TRUE(f.lk.map.mapListDefaultNote);
  const auto& home = f.lk.core.savedViews[1];
  EXPECT_DOUBLE_EQ(home.lat, 38.9);
  EXPECT_DOUBLE_EQ(home.lon, 76.5);
  EXPECT_DOUBLE_EQ(home.range, 64);  // 100 taken down to a power of two
  EXPECT_DOUBLE_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 64);
  EXPECT_FALSE(f.lk.map.centreUnset);
  EXPECT_DOUBLE_EQ(f.lk.map.cursorLat, 38.9);
  EXPECT_EQ(f.lk.core.errorContext, "COMM");
}

// A configured centre outranks the list's, which then goes to the cursor alone. The configured
// range is still taken down to a power of two, here from 100 to 64.
TEST(LoadMapList, WithACentreKeepsTheViewAndOffersHome) {
  MapFixture f;
  f.lk.cfg.mapCentreLat = 40;
  f.lk.cfg.mapCentreLon = 80;
  f.lk.cfg.viewRange = 100;
  LoadMapList(f.lk);
  EXPECT_DOUBLE_EQ(f.lk.cfg.mapCentreLat, 40);
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 64);
  EXPECT_DOUBLE_EQ(f.lk.map.cursorLat, 38.9);  // Home re-centres there
  EXPECT_EQ(f.Text(25, 1, 78), " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ");
  EXPECT_EQ(f.Pixel(0, 24 * 14), 14);
}

// A list that cannot be used gives way to MAPLIST.USA; without any usable
// list the run goes on, and the next map drawn says why.
TEST(LoadMapList, AnUnusableListFallsBackToTheDefaultOne) {
  struct Case {
    const char* name;
    const char* content;  // of MAPLIST.XYZ; nullptr: no such file
    bool withDefault;     // MAPLIST.USA is there (a copy of the fixture list)
    bool centreSet;
    const char* notice;
  };
  // The "no record" list has a full header, but its one entry starts with an asterisk, which keeps
  // it out of the count, so it is treated like the empty file.
  const Case cases[] = {
      {"missing", nullptr, true, true, "MAPLIST.XYZ FILE NOT FOUND: using MAPLIST.USA"},
      {"missing, no centre", nullptr, true, false, "MAPLIST.XYZ FILE NOT FOUND: using MAPLIST.USA"},
      {"empty", "", true, true, "MAPLIST.XYZ holds no maps: using MAPLIST.USA"},
      {"no record", "1\n2\n3\n4\n* BEGIN *\n*GONE.MAP,1,2,3\n", true, true,
       "MAPLIST.XYZ holds no maps: using MAPLIST.USA"},
      {"both missing", nullptr, false, true, "MAPLIST.USA FILE NOT FOUND"},
      {"both missing, no centre", nullptr, false, false, "Can't run without MAPLIST.USA file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapFixture f;
    const auto lists = f.dir.path() / "MAPLISTS";
    if (c.content) f.Write("MAPLISTS/MAPLIST.XYZ", c.content);
    // As a copy of the fixture list, the default brings three maps and a centre at 38.9, which the
    // expectations below rely on.
    if (c.withDefault) std::filesystem::copy_file(lists / "MAPLIST.TST", lists / "MAPLIST.USA");
    f.lk.cfg.mapListName = "MAPLIST.XYZ";
    if (!c.centreSet) {
      f.lk.cfg.mapCentreLat = f.lk.cfg.mapCentreLon = 0;
      f.lk.cfg.viewRange = 8192;
      f.lk.map.centreUnset = true;
    }
    LoadMapList(f.lk);
    EXPECT_EQ(f.lk.map.listNotice, c.notice);
    EXPECT_EQ(f.lk.cfg.mapListName, "MAPLIST.USA");
    EXPECT_FALSE(f.lk.core.endProgram);
    EXPECT_EQ(f.lk.map.mapCount, c.withDefault ? 3 : 0);
    // Without a list the view stays, waiting for one that gives it.
    EXPECT_EQ(f.lk.map.centreUnset, !c.centreSet && !c.withDefault);
    // 38.9 is both the fixture's configured latitude and the one in the copied list. Only with
    // neither a centre nor a list does the zero set above remain.
    EXPECT_DOUBLE_EQ(f.lk.cfg.mapCentreLat, c.centreSet || c.withDefault ? 38.9 : 0);
    EXPECT_EQ(f.lk.core.errorContext, "COMM");

    // The notice is said once, on the map drawn next.
    DrawMap(f.lk);
    // The notice is looked for anywhere in row 12, so its column is not fixed by this test.
    EXPECT_NE(f.Text(12, 1, 80).find(c.notice), std::string::npos) << f.Text(12, 1, 80);
    EXPECT_EQ(f.lk.map.listNotice, "");
  }
}

// A missing folder is told on the screen and leaves no error behind: the program is not ended and
// lastError is back at 0.
TEST(LoadMapList, NoListFolderIsReported) {
  MapFixture f;
  std::filesystem::remove_all(f.dir.path() / "MAPLISTS");
  LoadMapList(f.lk);
  EXPECT_EQ(f.Text(24, 1, 33), "Can't find MAPS or MAPS directory");
  EXPECT_FALSE(f.lk.core.endProgram);
  EXPECT_EQ(f.lk.core.lastError, 0);
}

// The list has 170 entries and the table takes 169, so the last one is dropped. The wait is
// measured on the fixture's clock.
TEST(LoadMapList, TooManyMapsWarnsForFourSeconds) {
  MapFixture f;
  std::string list = "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\n";
  for (int i = 1; i <= 170; ++i) list += "M" + std::to_string(i) + ".MAP,39,77,100\r\n";
  f.Write("MAPLISTS/MAPLIST.TST", list);
  const double start = f.pf.clock.Now();
  LoadMapList(f.lk);
  EXPECT_EQ(f.lk.map.mapCount, 169);
  EXPECT_EQ(f.Text(12, 25, 33), "Too many MAPS in MAPLIST.map file");
  EXPECT_EQ(f.Text(14, 16, 53), "Remove mapnames for maps you dont need from the file.");
  EXPECT_GE(f.pf.clock.Now() - start, 4);
}

TEST(ChooseMap, TakesTheLastListedMapThatHoldsTheView) {
  MapFixture f;
  LoadMapList(f.lk);
  struct Case {
    double lat, lon, range;
    int current, previous;
  };
  const Case cases[] = {
      {38.9, 76.5, 64, 2, 1},     // BAY inside WIDE
      {38.95, 76.47, 16, 3, 2},   // TOWN, then BAY before it
      {38.9, 76.5, 1000, 1, 1},   // only WIDE
      {10, 10, 64, 1, 1},         // none: entry 1
  };
  for (const Case& c : cases) {
    f.lk.cfg.mapCentreLat = c.lat;
    f.lk.cfg.mapCentreLon = c.lon;
    f.lk.cfg.viewRange = c.range;
    // ChooseMap stores the fitting entry before the chosen one here, so it goes back to 1 lest a
    // case see the result of the one before.
    f.lk.map.previousMap = 1;
    ChooseMap(f.lk);
    EXPECT_EQ(f.lk.map.currentMap, c.current) << c.range;
    EXPECT_EQ(f.lk.map.previousMap, c.previous) << c.range;
  }
  f.lk.map.autoMap = 2;  // locked: the choice stays
  // The view is still 10, 10 from the last case, which would give entry 1, so an unchanged 2 shows
  // that the lock holds.
  f.lk.map.currentMap = 2;
  ChooseMap(f.lk);
  EXPECT_EQ(f.lk.map.currentMap, 2);
}

TEST(ChooseMap, ALongitudeDegreeWeighsLessAtHighLatitude) {
  MapFixture f;
  // Two entries of equal place and size tell a fit from the fallback: if the view fits, the later
  // one, 2, wins; if not, entry 1 is taken.
  f.Write("MAPLISTS/MAPLIST.TST", "60\r\n10\r\n64\r\n0\r\n* BEGIN *\r\nX.MAP,60,10,100\r\nN.MAP,60,10,100\r\n");
  LoadMapList(f.lk);
  f.lk.cfg.mapCentreLat = 60;
  f.lk.cfg.viewRange = 10;
  // At 60 N a degree of longitude counts 22.5: 3.9 degrees fit in 100 - 10, 4.1 do not.
  f.lk.cfg.mapCentreLon = 13.9;
  // 3.9 x 22.5 = 87.75 stays under the 90 left over, while 4.1 x 22.5 = 92.25 below exceeds it.
  ChooseMap(f.lk);
  EXPECT_EQ(f.lk.map.currentMap, 2);
  f.lk.cfg.mapCentreLon = 14.1;
  ChooseMap(f.lk);
  EXPECT_EQ(f.lk.map.currentMap, 1);
}

TEST(ChooseMapList, TakesAnExtensionOfOneToThreeCharacters) {
  MapFixture f;
  f.Write("MAPLISTS/MAPLIST.EU", "50\r\n-10\r\n512\r\n0\r\n* BEGIN *\r\nWIDE.MAP,39,77,2000\r\n");
  f.keys.Type("eu");
  f.keys.Push("\r");
  ChooseMapList(f.lk);
  // The typed letters are raised to capitals and the extension is padded to three characters.
  EXPECT_EQ(f.lk.cfg.mapListName, "MAPLIST.EU ");
  EXPECT_EQ(f.lk.map.mapCount, 1);
  EXPECT_DOUBLE_EQ(f.lk.core.savedViews[1].range, 512);
  EXPECT_EQ(f.lk.core.screenName, "MAP");  // and drawn
  // A refused extension must not reach LoadMapList, which would change the name to MAPLIST.USA for
  // a list it cannot find.
  for (const char* bad : {"A/B", "TOOLONG", "*"}) {
    f.keys.Type(bad);
    f.keys.Push("\r");
    ChooseMapList(f.lk);
    EXPECT_EQ(f.lk.cfg.mapListName, "MAPLIST.EU ") << bad;
  }
}

// A leading separator, a drive or a leading ".." makes a name a path of its own. A separator
// further in does not, so SUB\X.MAP still gets the directory.
TEST(InDirectory, PrefixesOnlyPlainNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"USA.MAP", "MAPS\\USA.MAP"},
      {"\\MAPS\\USA.MAP", "\\MAPS\\USA.MAP"},
      {"C:USA.MAP", "C:USA.MAP"},
      {"..\\X.MAP", "..\\X.MAP"},
      {"SUB\\X.MAP", "MAPS\\SUB\\X.MAP"},
      {"/srv/X.MAP", "/srv/X.MAP"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(InDirectoryName("MAPS", name), path) << name;
}

// A list of five tiny maps, M1..M5.
void FiveMaps(MapFixture& f) {
  std::string list = "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\n";
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "M" + std::to_string(i) + ".MAP";
    list += name + ",39,77,100\r\n";
    // The first line, the origin latitude, is the map's own number, so a slot's origin tells which
    // file was read into it.
    f.Write("MAPS/" + name, std::to_string(i) + "\r\n77\r\n60\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n3\r\n5,5\r\n6,6\r\n");
  }
  f.Write("MAPLISTS/MAPLIST.TST", list);
  LoadMapList(f.lk);
}

// Sets the entry directly, without ChooseMap, which would pick one by the view. Entries count from
// 1, slots from 0.
void Load(MapFixture& f, int entry) {
  f.lk.map.currentMap = entry;
  FindOrLoadMap(f.lk);
}

TEST(SlotCache, FourMapsStayAndAFifthReplacesTheLeastDrawn) {
  MapFixture f;
  FiveMaps(f);
  auto& m = f.lk.map;
  for (int i = 1; i <= 4; ++i) Load(f, i);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(m.MapSlotNames[s], PadTo("M" + std::to_string(s + 1) + ".MAP", 12));
  EXPECT_FLOAT_EQ(m.MapSlotOriginLat[2], 3);

  // Held maps are not read again, even when their files are gone.
  std::filesystem::remove(f.dir.path() / "MAPS" / "M2.MAP");
  Load(f, 2);
  EXPECT_EQ(m.slotInUse, 1);

  // Slot 2 has the lowest count, 2, so M5 pushes out M3. The load then sets all four counts to 1,
  // not just that of the new map.
  m.MapSlotUse = {5, 3, 2, 4};
  Load(f, 5);
  EXPECT_EQ(m.slotInUse, 2);
  EXPECT_EQ(m.MapSlotNames[2], PadTo("M5.MAP", 12));
  for (float use : m.MapSlotUse) EXPECT_FLOAT_EQ(use, 1);
  EXPECT_EQ(f.Text(25, 1, 52), "   ******   LOADING  NEW  MAP  (M5.MAP)  INTO  ON-LI");

  // From now on every load replaces the least drawn slot.
  m.MapSlotUse = {1, 1, 7, 1};
  // The counts are now 9, 1, 7, 1: slots 1 and 3 tie and the lower one is taken. Entry 3 needs a
  // load because M5 took its slot.
  m.MapSlotUse[0] = 9;
  Load(f, 3);
  EXPECT_EQ(m.slotInUse, 1);
}

// Slot 0 holds M1 here, so there is something to draw in place of the missing map.
TEST(SlotCache, AMissingFileDrawsSlotZeroAfterASecond) {
  MapFixture f;
  FiveMaps(f);
  Load(f, 1);
  std::filesystem::remove(f.dir.path() / "MAPS" / "M3.MAP");
  const double start = f.pf.clock.Now();
  Load(f, 3);
  EXPECT_EQ(f.lk.map.slotInUse, 0);
  EXPECT_GE(f.pf.clock.Now() - start, 1);
  EXPECT_EQ(f.lk.core.lastError, 0);
  EXPECT_EQ(f.Text(1, 52, 20), "MAPS\\M3.MAP-NotFound");
  EXPECT_FALSE(f.lk.core.endProgram);
  EXPECT_EQ(f.lk.map.nextSlot, 1);  // the slot was not used
}

// No map is a state the program runs in: every map drawn says so.
TEST(SlotCache, NoMapEverLoadedIsSaidOnEveryDraw) {
  // The files go after the list is read, so entries exist but no slot was ever filled, and there
  // is no earlier map to fall back on.
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "no MAPS folder" : "no map file");
    MapFixture f;
    LoadMapList(f.lk);
    if (folder) {
      std::filesystem::remove_all(f.dir.path() / "MAPS");
    } else {
      for (const char* name : {"BAY.MAP", "TOWN.MAP", "WIDE.MAP"}) std::filesystem::remove(f.dir.path() / "MAPS" / name);
    }
    // The second draw shows that this message comes back, unlike listNotice, which is cleared once
    // shown.
    for (int draw = 0; draw < 2; ++draw) {
      DrawMap(f.lk);
      EXPECT_FALSE(f.lk.core.endProgram);
      EXPECT_EQ(f.Text(14, 7, 67), "Can't find MAPS!  Did you use PKUNZIP -d when you installed LORK???");
    }
  }
}

TEST(SlotCache, ATooLargeMapIsDrawnAndNamed) {
  MapFixture f;
  std::string map = "39\r\n77\r\n60\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n14\r\n";
  // The first number runs from 1 to 120, so no point can read as "0,0", the pair that stands
  // before the colour number in the header.
  for (int i = 1; i <= 3100; ++i) map += std::to_string(i % 120 + 1) + "," + std::to_string(i % 90) + "\r\n";
  f.Write("MAPS/BIG.MAP", map);
  f.Write("MAPLISTS/MAPLIST.TST", "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nBIG.MAP,39,77,5000\r\n");
  LoadMapList(f.lk);
  f.lk.cfg.viewRange = 512;
  DrawMap(f.lk);
  // Of the 3100 points the first 3000 fill the slot, and the part that was loaded is still drawn
  // in the map's colour 14.
  EXPECT_EQ(f.lk.map.MapSlotPointCount[0], 3000);
  EXPECT_EQ(f.Text(1, 60, 20), "BIG.MAP too large   ");
  EXPECT_GT(f.Count(14), 50);
}

}  // namespace
}  // namespace lork::map
