// The SETUP menu and its submenus, and the beacon text command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/text.h"
#include "files/config_ask.h"
#include "files/settings.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork::files {
namespace {

namespace fs = std::filesystem;

// Starts each test from the default settings, with the own station in row 0 of the position and
// beacon tables, where the menu and the beacon command change it.
class SetupMenuTest : public ::testing::Test {
 protected:
  SetupMenuTest() {
    ApplyDefaults(f.lk);
    // The stamps have to exist before the record heads are put together from them. The call fills
    // 10 columns, the received stamp 7 and the entered stamp 8, so the position or the beacon text
    // starts in column 26.
    stations::MakeStamps(f.lk);
    const std::string head = "N0CALL    " + f.lk.stations.stampRecved + f.lk.stations.stampEntered;
    f.lk.stations.PositsTable[0] = PadTo(head + "3854.00N/07630.00W-Home", 80);
    f.lk.stations.LatestTable[0] = PadTo(head + "Old beacon", 120);
  }

  // Types the keys (each character one key) and runs the SETUP menu.
  std::string RunSetup(const std::string& keys) {
    f.keys.Type(keys);
    std::string result = SetupMenu(f.lk);
    // A key left over would mean that the menu took another path than the test meant, and it would
    // be read by the next run.
    EXPECT_EQ(f.keys.Waiting(), 0u) << keys;
    return result;
  }

  test::Fixture f;
};

// The returned word tells the caller what is left to do, such as SAVE or DoPos. Enter or a key
// that is no entry gives an empty one.
TEST_F(SetupMenuTest, MenuLineAndResults) {
  EXPECT_EQ(RunSetup("s"), "SAVE");
  EXPECT_EQ(RunSetup("\r"), "");
  EXPECT_EQ(RunSetup("x"), "");
  EXPECT_EQ(RunSetup("mg"), "DoPos");
  // 20 s without a key: nothing.
  EXPECT_EQ(SetupMenu(f.lk), "");
}

TEST_F(SetupMenuTest, TogglesFlipBetweenOnAndOff) {
  struct Toggle {
    std::string keys;
    // A pointer to member lets one loop check settings that are separate fields of Settings.
    double core::Settings::*flag;
  };
  const std::vector<Toggle> toggles = {
      {"ob", &core::Settings::quietAlerts},      {"od", &core::Settings::dfspEnabled},
      {"og", &core::Settings::gameMode},         {"or", &core::Settings::redrawAfterBeacon},
      {"os", &core::Settings::screenSaver},      {"ma", &core::Settings::amtorMode},
      {"mp", &core::Settings::specialMode},      {"gd", &core::Settings::dgpsEnabled},
      {"gg", &core::Settings::ggaEnabled},       {"go", &core::Settings::gpsOffFlag},
  };
  for (const Toggle& t : toggles) {
    SCOPED_TRACE(t.keys);
    // The starting value comes from the defaults and may be on or off, so the first run must give
    // its opposite and the second must bring it back. On is -1 and off is 0.
    const double before = f.lk.cfg.*t.flag;
    RunSetup(t.keys);
    EXPECT_EQ(f.lk.cfg.*t.flag, before == 0 ? -1 : 0);
    RunSetup(t.keys);
    EXPECT_EQ(f.lk.cfg.*t.flag, before);
  }
}

TEST_F(SetupMenuTest, EntriesThatOnlySwitchOn) {
  auto& c = f.lk.cfg;
  RunSetup("ga");
  EXPECT_EQ(c.arnavEnabled, -1);
  RunSetup("gk");
  EXPECT_EQ(c.streetAtlasLink, -1);
  RunSetup("gt");
  EXPECT_EQ(c.gpsTimeSync, -1);
  RunSetup("mo");
  EXPECT_EQ(c.delormeLink, -1);
  // A second time leaves it on: this entry is not a toggle.
  RunSetup("ga");
  EXPECT_EQ(c.arnavEnabled, -1);

  // Set beforehand to show that choosing the HSP entry also switches the own GPS on again.
  c.gpsOffFlag = -1;
  RunSetup("gh");
  EXPECT_EQ(c.hspMode, -1);
  EXPECT_EQ(c.singlePortGps, -1);
  EXPECT_EQ(c.sensorPeriod, 180);
  EXPECT_EQ(c.gpsOffFlag, 0);

  // The defaults are loaded anew so that hspMode, left on by the entry above, can be seen to stay
  // 0 with the plain single-port entry.
  ApplyDefaults(f.lk);
  RunSetup("gs");
  EXPECT_EQ(c.singlePortGps, -1);
  EXPECT_EQ(c.hspMode, 0);
  EXPECT_EQ(c.sensorPeriod, 180);
}

// The mm entry flips between 0 and 1 but leaves a role of -1 alone. The mv entry goes from 0 to
// -1, and from either other role back to 0.
TEST_F(SetupMenuTest, MasterAndSlave) {
  // key, role before, role after
  const std::vector<std::tuple<std::string, double, double>> steps = {
      {"mm", 0, 1}, {"mm", 1, 0}, {"mv", 0, -1}, {"mm", -1, -1}, {"mv", -1, 0}, {"mv", 1, 0},
  };
  for (const auto& [keys, before, after] : steps) {
    f.lk.cfg.masterSlaveRole = before;
    RunSetup(keys);
    EXPECT_EQ(f.lk.cfg.masterSlaveRole, after) << keys << " from " << before;
  }
}

TEST_F(SetupMenuTest, DxClusterModeOnAndOff) {
  auto& c = f.lk.cfg;
  c.mapCentreLat = 38.9;
  c.mapCentreLon = 76.5;
  c.viewRange = 64;
  // The view is remembered after the centre and range are set, since this is what the menu must
  // bring back when the mode ends.
  RememberDxReturnView(f.lk);
  // The count covers rows 1 and 2, so both are in use and must be blank once the mode is off
  // again.
  f.lk.stations.latestCount = 2;
  f.lk.stations.PathTable[1] = PadTo("*W1AW>APDW16,RELAY*:", 80);
  f.lk.stations.PathTable[2] = PadTo(" K1ABC>APDW16:", 80);

  RunSetup("md");
  EXPECT_EQ(c.dxClusterMode, -1);
  EXPECT_EQ(c.cwEnabled, -1);
  EXPECT_EQ(c.showOthers, 0);
  // The mode brings its own wide view, centred on 15 north and 0 with a range of 8192.
  EXPECT_EQ(c.mapCentreLat, 15);
  EXPECT_EQ(c.mapCentreLon, 0);
  EXPECT_EQ(c.viewRange, 8192);

  RunSetup("md");
  EXPECT_EQ(c.dxClusterMode, 0);
  EXPECT_EQ(c.cwEnabled, 0);
  EXPECT_EQ(c.showOthers, -1);
  EXPECT_EQ(c.mapCentreLat, 38.9);
  EXPECT_EQ(c.mapCentreLon, 76.5);
  EXPECT_EQ(c.viewRange, 64);
  EXPECT_EQ(f.lk.stations.PathTable[1], std::string(80, ' '));
  EXPECT_EQ(f.lk.stations.PathTable[2], std::string(80, ' '));

  // Started without a map centre: back to the view the map list gave.
  f.lk.files.dxReturnLat = f.lk.files.dxReturnLon = 0;
  // With both remembered coordinates at 0 there is no view to return to, so the home view is
  // taken: 42 north and a range of 128.
  f.lk.core.homeView = {42, 71, 128};
  RunSetup("md");
  RunSetup("md");
  EXPECT_EQ(c.mapCentreLat, 42);
  EXPECT_EQ(c.viewRange, 128);
}

// The grid square and space modes each hide the other stations while on and show them again when
// off, moving gdinto the opposite way.
TEST_F(SetupMenuTest, GridSquareSpaceAndSpecialModes) {
  auto& c = f.lk.cfg;
  EXPECT_EQ(RunSetup("mg"), "DoPos");
  EXPECT_EQ(c.gridSquareMode, -1);
  EXPECT_EQ(c.gdinto, -1);
  EXPECT_EQ(c.showOthers, 0);
  EXPECT_EQ(f.lk.stations.hookedPosit, 0);
  EXPECT_EQ(RunSetup("mg"), "DoPos");
  EXPECT_EQ(c.gdinto, 0);
  EXPECT_EQ(c.showOthers, -1);

  // Set beforehand, since switching space mode on must clear a success left from earlier.
  f.lk.tx.spaceSuccess = true;
  RunSetup("ms");
  EXPECT_EQ(c.spaceMode, -1);
  EXPECT_EQ(c.gdinto, -1);
  EXPECT_EQ(c.showOthers, 0);
  EXPECT_FALSE(f.lk.tx.spaceSuccess);
  RunSetup("ms");
  EXPECT_EQ(c.showOthers, -1);

  // Special mode ends a running DX cluster mode and shows the other stations again, as leaving
  // that mode by its own entry does.
  c.dxClusterMode = -1;
  c.showOthers = 0;
  RunSetup("mp");
  EXPECT_EQ(c.specialMode, -1);
  EXPECT_EQ(c.dxClusterMode, 0);
  EXPECT_EQ(c.showOthers, -1);
}

TEST_F(SetupMenuTest, NumberQuestions) {
  auto& c = f.lk.cfg;
  RunSetup("oa1250\r");
  EXPECT_EQ(c.groundLevelFeet, 1250);
  RunSetup("oa\r");  // Enter alone keeps it
  EXPECT_EQ(c.groundLevelFeet, 1250);
  // The fraction is dropped, not rounded: -14.7 becomes -14. The question also leaves a note on
  // the row above the bottom one.
  RunSetup("om-14.7\r");
  EXPECT_EQ(c.magVariation, -14);
  EXPECT_NE(f.Row(f.lk.core.textRows - 1).find("MagVar only corrects"), std::string::npos);
  RunSetup("oz-8\r");
  EXPECT_EQ(c.utcOffsetHours, -8);
  // 40 is no possible zone, so the -8 from the answer before stays.
  RunSetup("oz40\r");
  EXPECT_EQ(c.utcOffsetHours, -8);
  // The first two letters choose the entry and the rest is the answer, which is stored in
  // capitals.
  RunSetup("mnnet5\r");
  EXPECT_EQ(c.altNetTo, "NET5");
}

TEST_F(SetupMenuTest, ScreenModeSwitch) {
  RunSetup("oe8\r");
  EXPECT_EQ(f.lk.core.screenMode, 8);
  EXPECT_EQ(f.lk.core.centreY, 100);
  EXPECT_EQ(f.lk.core.charHeight, 8);
  EXPECT_EQ(f.lk.core.textRows, 25);
  EXPECT_EQ(f.pf.screen.Mode(), 8);
  RunSetup("oe9\r");
  EXPECT_EQ(f.lk.core.charHeight, 14);
  EXPECT_EQ(f.pf.screen.Height(), 350);

  test::FixtureOptions cga;
  cga.adapter = platform::Adapter::Cga();
  test::Fixture g(cga);
  // Started in mode 8 on an adapter that cannot show mode 9, so the request must leave the mode as
  // it was.
  g.lk.core.screenMode = 8;
  g.keys.Type("oe9\r");
  SetupMenu(g.lk);
  EXPECT_EQ(g.lk.core.screenMode, 8);
}

TEST_F(SetupMenuTest, WideRole) {
  auto& c = f.lk.cfg;
  RunSetup("ww");
  EXPECT_EQ(c.digiRole, "WIDE");
  // The role is also written into the comment of the own record, from column 45 on.
  EXPECT_EQ(Cols(f.lk.stations.PositsTable[0], 45, 58), "WIDE (manual) ");
  RunSetup("wr");
  EXPECT_EQ(c.digiRole, "RELAY");
  RunSetup("w\r");
  EXPECT_EQ(c.digiRole, "RELAY");
  // On an HF band the same key gives the role ECHO instead of WIDE.
  c.hfBand = -1;
  RunSetup("ww");
  EXPECT_EQ(c.digiRole, "ECHO");
}

TEST_F(SetupMenuTest, NmeaLogOpensAndCloses) {
  // The log goes into this folder, which has to exist already. The second half of the test shows
  // that the log stays closed without it.
  fs::create_directory(f.dir.path() / "LOGS");
  RunSetup("gn");
  EXPECT_TRUE(f.lk.files.nmeaLogOpen);
  // The file is named after the clock, 12:00 on day 14. The lower-case folder in the name still
  // finds LOGS on disk.
  EXPECT_EQ(f.lk.files.nmeaLogName, "logs\\NMEA1200.14");
  EXPECT_TRUE(fs::exists(f.dir.path() / "LOGS" / "NMEA1200.14"));
  EXPECT_NE(f.Row(1).find("OPENING NMEA FILE:"), std::string::npos);
  RunSetup("gn");
  EXPECT_FALSE(f.lk.files.nmeaLogOpen);
  EXPECT_NE(f.Row(1).find("CLOSING FILE logs\\NMEA1200.14"), std::string::npos);
  EXPECT_EQ(f.speaker.tones.size(), 2u);

  // No LOGS folder: the log is not open.
  test::Fixture g;
  // This fixture did not go through the constructor above, so it needs stamps of its own.
  stations::MakeStamps(g.lk);
  g.keys.Type("gn");
  SetupMenu(g.lk);
  EXPECT_FALSE(g.lk.files.nmeaLogOpen);
}

TEST_F(SetupMenuTest, BeaconText) {
  auto& st = f.lk.stations;
  // Two minutes pass and the stamps are made again, so the checks can tell a rewritten head from
  // the one the constructor stored.
  f.Advance(120);
  stations::MakeStamps(f.lk);
  f.keys.Type("Hello, World\r");
  BeaconTextCommand(f.lk);
  EXPECT_EQ(Left(st.LatestTable[0], 17), "N0CALL    " + st.stampRecved);
  EXPECT_EQ(Cols(st.LatestTable[0], 18, 25), st.stampEntered);
  EXPECT_EQ(RTrim(Mid(st.LatestTable[0], 26)), "Hello, World");
  EXPECT_EQ(st.LatestTable[0].size(), 120u);
  EXPECT_EQ(f.lk.cfg.beaconPeriod, 8);
  // The next beacon is due at once, so the new text goes out without waiting for the period.
  EXPECT_EQ(f.lk.tx.beaconNextTime, f.pf.clock.Now());
  EXPECT_EQ(st.curLatest, 0);
  EXPECT_EQ(st.allCount, 1);

  // Enter alone changes nothing; NONE empties the text.
  const std::string before = st.LatestTable[0];
  f.keys.Type("\r");
  BeaconTextCommand(f.lk);
  EXPECT_EQ(st.LatestTable[0], before);
  f.keys.Type("none\r");
  BeaconTextCommand(f.lk);
  // Columns 26 to 120 are left blank, which makes 95, and the record keeps its width.
  EXPECT_EQ(Mid(st.LatestTable[0], 26), std::string(95, ' '));

  // A grid-square stamp ("]" in column 25) stays; in grid-square mode the
  // own record's comment follows; in DX cluster mode nothing goes to ALL.
  SetCols(st.LatestTable[0], 18, "@FM18lv]");
  f.lk.cfg.gridSquareMode = -1;
  f.lk.cfg.dxClusterMode = -1;
  // The count is taken before the command, because DX cluster mode must leave it unchanged.
  const int all = st.allCount;
  f.keys.Type("On the grid\r");
  BeaconTextCommand(f.lk);
  EXPECT_EQ(Cols(st.LatestTable[0], 18, 25), "@FM18lv]");
  EXPECT_EQ(RTrim(Mid(st.PositsTable[0], 45)), "On the grid");
  EXPECT_EQ(st.PositsTable[0].size(), 80u);
  EXPECT_EQ(st.allCount, all);
}

}  // namespace
}  // namespace lork::files
