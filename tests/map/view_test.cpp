// The FEATURES menu, fitting the view to the stations, the map screen's
// notices, and the keys and mouse that move the view.
#include <gtest/gtest.h>

#include <string>

#include "core/dispatch.h"
#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map_fixture.h"
#include "stations/table.h"

namespace lork::map {
namespace {

using test::MapFixture;

TEST(FeaturesMenu, LettersToggleAndSayWhatToRedraw) {
  MapFixture f;
  auto& m = f.lk.map;
  // Queues one key and runs the menu once, giving back its redraw code: 0 for nothing, 1 for the
  // whole map, 2 for the stations, 3 for the labels. The flags carry over from press to press, so
  // the order of the checks matters.
  auto press = [&](const char* key) {
    f.keys.Push(key);
    return FeaturesMenu(f.lk);
  };
  EXPECT_EQ(press("\r"), 0);
  EXPECT_EQ(press("d"), 1);
  // These flags hold -1 for on and 0 for off; comparing with 1 would fail.
  EXPECT_EQ(m.dimMap, -1);
  EXPECT_EQ(press("*"), 1);
  EXPECT_EQ(m.highlightRailroads, -1);
  // Switching off has to erase what is already drawn and so costs a full redraw; switching on only
  // adds to the picture.
  EXPECT_EQ(press("c"), 1);  // calls off: the map again
  EXPECT_EQ(press("c"), 2);  // calls on: only the stations
  EXPECT_EQ(press("h"), 1);
  EXPECT_EQ(press("h"), 2);
  EXPECT_EQ(press("l"), 1);
  EXPECT_EQ(press("l"), 3);  // labels on: only the labels
  EXPECT_EQ(press("q"), 1);  // not a letter of the menu: the map again

  // All off takes water, roads and labels with it; all on brings
  // everything back undimmed, the railroads and tint as they were.
  m.showBorders = 0;
  // Borders were put at 0 by hand so that the second press has to set that flag itself. dimMap
  // comes in at -1 from the d key, which makes the 0 checked further down the work of this letter.
  EXPECT_EQ(press("a"), 1);
  EXPECT_EQ(m.showMapLines, 0);
  EXPECT_EQ(m.showWater, 0);
  EXPECT_EQ(m.showRoads, 0);
  EXPECT_EQ(m.showLabels, 0);
  EXPECT_EQ(m.showCalls, -1);
  EXPECT_EQ(press("a"), 1);
  for (double flag : {m.showMapLines, m.showBorders, m.showCalls, m.showHeadings, m.showLabels, m.showRoads,
                      m.showWater})
    EXPECT_EQ(flag, -1);
  EXPECT_EQ(m.dimMap, 0);
  EXPECT_EQ(m.highlightRailroads, -1);

  EXPECT_EQ(press("t"), 1);
  EXPECT_EQ(m.tintOn, -1);
  EXPECT_EQ(f.pf.screen.Foreground(), 8);
  EXPECT_EQ(f.pf.screen.Background(), 15);
  press("t");
  EXPECT_EQ(f.pf.screen.Foreground(), 15);
  EXPECT_EQ(f.pf.screen.Background(), 0);
}

TEST(FeaturesMenu, NoTintOnTheTwoColourScreen) {
  test::FixtureOptions o;
  // The adapter must be in the options before the fixture is built, since the constructor takes
  // them.
  o.adapter = platform::Adapter::Mono();
  MapFixture f(o);
  EXPECT_EQ(f.lk.core.screenMode, 2);
  f.keys.Push("t");
  // The letter still answers 1, so the refusal shows only in tintOn staying 0.
  EXPECT_EQ(FeaturesMenu(f.lk), 1);
  EXPECT_EQ(f.lk.map.tintOn, 0);
}

TEST(FeaturesMenu, LabelsOnArePrintedOverThePresentPicture) {
  MapFixture f;
  LoadMapList(f.lk);
  // Labels are off for the first draw, so a name found afterwards must come from the keys below.
  f.lk.map.showLabels = 0;
  DrawMap(f.lk);
  f.pf.screen.PSet(3, 100, 13);  // anything a redraw would clear
  // Changed after the draw: the picture on screen stays that of the earlier size while the label
  // pass works with 8.
  f.lk.map.mapSize = 8;
  // All the letters are queued ahead because a single dispatch walks through the menus down to the
  // label toggle.
  f.keys.Type("mfl");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.Pixel(3, 100), 13);
  bool shown = false;
  for (int row = 1; row <= 25; ++row) shown = shown || f.Row(row).find("Kent, Isl.") != std::string::npos;
  EXPECT_TRUE(shown);
}

// A station record at latitude and longitude in degrees (north, west).
std::string Station(const std::string& call, double lat, double lon) {
  // The call is padded to 9 and the two times with their blank and @ take 16 more, which puts the
  // position at offset 25 however short the call is.
  return PadTo(PadTo(call, 9) + " 141200z@141200z" + stations::LatLonFromDegrees(lat, lon) + "-", 80);
}

TEST(FitAllStations, CentresAndScalesOnTheStations) {
  struct Case {
    double lat1, lon1, lat2, lon2, range;
  };
  // Two degrees of latitude are 60 miles either side of the centre, which fits in 64. Four degrees
  // of longitude at 39.5 north are about 2 * 60 * 0.77 = 93 either side, too much for 64, so the
  // range steps up to 128.
  const Case cases[] = {{38, 77, 40, 78, 64}, {39, 75, 40, 79, 128}};
  for (const Case& c : cases) {
    MapFixture f;
    LoadMapList(f.lk);
    auto& st = f.lk.stations;
    st.PositsTable[0] = Station("OWN", 10, 10);  // the own station is not counted
    st.PositsTable[1] = Station("A", c.lat1, c.lon1);
    st.PositsTable[2] = Station("B", c.lat2, c.lon2);
    // A position of 0, 0 stands for none. Were it counted, the centre would be pulled far to the
    // south and east of the two real stations.
    st.PositsTable[3] = Station("NOWHERE", 0, 0);
    st.positCount = 3;
    FitAllStations(f.lk);
    EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, c.range);
    EXPECT_NEAR(f.lk.cfg.mapCentreLat, (c.lat1 + c.lat2) / 2, 1e-3);
    EXPECT_NEAR(f.lk.cfg.mapCentreLon, (c.lon1 + c.lon2) / 2, 1e-3);
    EXPECT_EQ(f.lk.core.screenName, "MAP");
  }
}

TEST(FitAllStations, WithoutStationsTheViewStays) {
  MapFixture f;
  f.lk.stations.PositsTable[1] = Station("NOWHERE", 0, 0);
  f.lk.stations.positCount = 1;
  FitAllStations(f.lk);
  // 38.9 and 64 are the fixture's starting view, so equality here means that nothing moved.
  EXPECT_DOUBLE_EQ(f.lk.cfg.mapCentreLat, 38.9);
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 64);
  EXPECT_EQ(f.Text(1, 18, 18), "No stations to fit");
}

TEST(Notices, ShowJustLegendByTheSelection) {
  const std::pair<const char*, const char*> cases[] = {{"DoL", "ONLY LATEST  (within 2 hrs)"},
                                                       {"DoM", "   ONLY Mobile Symbols"},
                                                       {"DoW", "   ONLY WEATHER Symbols"},
                                                       {"spcl", "   ONLY SPECIAL SYMBOLS"},
                                                       {"/", "Displaying Just     Symbols"}};
  for (const auto& [just, text] : cases) {
    MapFixture f;
    f.lk.map.showJust = just;
    ShowJustLegend(f.lk);
    // Reading the full 33 columns against padded text also catches leftovers behind a short
    // legend.
    EXPECT_EQ(f.Text(1, 18, 33), PadTo(text, 33)) << just;
    EXPECT_EQ(f.Pixel(132, 0), 14);
  }
}

TEST(Notices, QthHintAndTheListInUse) {
  MapFixture f;
  LoadMapList(f.lk);  // its first line says DEFAULT
  f.lk.map.qthUnset = -1;
  DrawMap(f.lk);
  EXPECT_EQ(f.Text(3, 52, 28), "Move cursor to your QTH with");
  EXPECT_EQ(f.Text(5, 52, 28), "(ctrl) PgDn.  Then press I M");
  EXPECT_EQ(f.Text(19, 65, 15), "Use F1 for HELP");
  EXPECT_EQ(f.Text(20, 3, 17), "Using MAPLIST.TST");
  EXPECT_EQ(f.Text(21, 3, 17), "use M C to change");
  // Characters are 8 by 14 pixels, so column 52 starts at x = 51 * 8 = 408 and row 3 at y = 28.
  // The point checked lies 4 pixels left of the text, on its top line.
  EXPECT_EQ(f.Pixel(404, 28), 10);
  EXPECT_EQ(f.Pixel(12, 19 * 14), 14);
}

TEST(ViewKeys, PagingZoomsAroundTheCursorAndRedraws) {
  MapFixture f;
  LoadMapList(f.lk);
  DrawMap(f.lk);
  // The cursor is moved off the centre of the view; otherwise zooming around either would look the
  // same.
  f.lk.map.cursorLat = 40.2;
  f.lk.map.cursorLon = 76.6;
  // The length is given because the key starts with a null, at which a plain C string would end
  // and leave nothing to push.
  f.keys.Push(std::string("\0I", 2));  // PgUp
  core::DispatchCommand(f.lk);
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 128);
  EXPECT_DOUBLE_EQ(f.lk.cfg.mapCentreLat, 40.2);
  EXPECT_DOUBLE_EQ(f.lk.map.cursorLat, 40.2);  // back on the new centre
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  WIDE.MAP");
  f.keys.Push(std::string("\0V", 2));  // Ctrl-PgDn
  core::DispatchCommand(f.lk);
  // From 128 to 16 is a factor of eight in one key, where PgUp only doubled the range.
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 16);
  EXPECT_EQ(f.Text(1, 54, 18), "  Drawing  BAY.MAP");
}

TEST(ViewKeys, MouseZoomRedrawsAroundWhereTheMenuOpened) {
  MapFixture f;
  LoadMapList(f.lk);
  DrawMap(f.lk);
  double lat, lon;
  // Worked out before the zoom, because afterwards the same pixel stands for another place.
  PixelToLatLon(f.lk, 100, 60, lat, lon);
  core::MouseService(f.lk, 2, 100, 60);  // right button: the zoom menu
  EXPECT_TRUE(f.lk.core.zoomMenuOpen);
  f.lk.core.currentKey.clear();
  f.Advance(0.5);
  // The choice multiplies the range, 64 * 16 = 1024. This second click is at x = 410, yet the new
  // centre must come from the first one at 100.
  core::MouseService(f.lk, 1, 410, 60);  // "16"
  core::DispatchCommand(f.lk);
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, 1024);
  EXPECT_NEAR(f.lk.cfg.mapCentreLat, lat, 1e-6);
  EXPECT_NEAR(f.lk.cfg.mapCentreLon, lon, 1e-6);
  EXPECT_EQ(f.lk.core.screenName, "MAP");
}

TEST(ViewKeys, MapMenuAlternateLockAndWhich) {
  MapFixture f;
  LoadMapList(f.lk);
  DrawMap(f.lk);  // BAY, WIDE before it
  f.lk.core.screenName = "MAP";
  f.keys.Type("ma");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  WIDE.MAP");
  f.keys.Type("ml");
  core::DispatchCommand(f.lk);
  // autoMap holds the slot of the locked map, or -1 while the map is chosen by the view.
  EXPECT_EQ(f.lk.map.autoMap, f.lk.map.slotInUse);
  EXPECT_EQ(f.Pixel(1, 100), 15);
  // Locked, a view that would take another map keeps this one.
  f.lk.cfg.viewRange = 16;
  DrawMap(f.lk);
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  WIDE.MAP");
  EXPECT_EQ(f.Pixel(1, 100), 15);  // the frame of the locked map
  f.keys.Type("ml");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.lk.map.autoMap, -1);
  EXPECT_EQ(f.Pixel(1, 100), 0);
  // Wipes the notice, since the check after the next key would otherwise pass on the old text.
  f.pf.screen.Locate(1, 54);
  f.pf.screen.Print(Spaces(26));
  f.keys.Type("mw");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.Text(1, 54, 19), "  Drawing  WIDE.MAP");
}

TEST(ViewKeys, MapOverlayDrawsThePreviousMapOverTheCurrentOne) {
  MapFixture f;
  LoadMapList(f.lk);
  f.lk.cfg.viewRange = 32;
  DrawMap(f.lk);  // BAY, WIDE before it
  // Taken before the overlay as the measure for the count after it.
  const int bay = f.Count(3);
  f.pf.screen.PSet(5, 60, 13);  // clear of the cursor read-out
  f.keys.Type("mo");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.Pixel(5, 60), 13);  // drawn over, not cleared
  EXPECT_GT(f.Count(3), bay);     // WIDE's shoreline joins BAY's
  // Names are kept padded to 12 characters. BAY stays the current map although WIDE was drawn
  // last.
  EXPECT_EQ(f.lk.map.MapListNames[f.lk.map.currentMap], "BAY.MAP     ");
  // The mode has to end with the overlay, or later draws would go over the old picture too.
  EXPECT_EQ(f.lk.map.drawOverMode, 0);
}

TEST(ViewKeys, BordersHierarchyAndSpace) {
  MapFixture f;
  LoadMapList(f.lk);
  DrawMap(f.lk);
  f.lk.core.screenName = "MAP";
  f.keys.Type("mb");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.lk.map.borderMode, -1);
  // Border mode halves mapSize, and the space key has to restore the 64 as well as leave the mode.
  EXPECT_DOUBLE_EQ(f.lk.map.mapSize, 32);
  EXPECT_EQ(f.Text(24, 1, 31), " Showing BORDERS of all MAPS in");
  f.keys.Push(" ");
  core::DispatchCommand(f.lk);
  EXPECT_EQ(f.lk.map.borderMode, 0);
  EXPECT_DOUBLE_EQ(f.lk.map.mapSize, 64);
}

}  // namespace
}  // namespace lork::map
