// Grid squares: locators both ways, the received locator forms, the own
// locator stamp, the chart grid and the national grid read-out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/disk.h"
#include "receive/dispatch.h"
#include "special/grids.h"
#include "special/morse.h"
#include "special/own_grid.h"
#include "stations/table.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "shipped_map.h"
#include "tnc/init.h"

namespace lork::special {
namespace {

// Checks the grid systems the program converts between: Maidenhead locators, numbered chart cells
// and the British national grid. Pure conversions are compared with tables, and the Grid fixture
// follows locators through received packets into station records, Morse, the TNC command and the
// own station's stamp. The last tests draw on the shipped map and read the chart file. Longitudes
// count west as positive throughout. Row 0 of the station table is the own station, so tests that
// receive or stamp fill it first.
TEST(Locator, OfKnownPlaces) {
  struct Case {
    double lat, lon;
    const char* locator;
  } cases[] = {
      {38.99, 76.49, "FM18sx"},  {51.5, 0.1, "IO91wm"},   {48.85, -2.35, "JN18eu"},
      {-33.87, -151.21, "QF56od"},  // Sydney: south and east
      {39.0, 76.0, "FM29aa"},    // on a square's corner: the square to the north-east
      {90, -180, "RR99xx"},      {-90, 180, "AA00aa"},     // the edges of the world
  };
  for (const Case& c : cases) EXPECT_EQ(LocatorOf(c.lat, c.lon), c.locator) << c.lat << " " << c.lon;
}

class Grid : public ::testing::Test {
 protected:
  Grid() { core::StartDisplay(lk); }

  // parseGdSq on a monitored line from the information field on.
  void Parse(const std::string& from, const std::string& info) {
    line = from + ">LORK:" + info;
    // The position of the colon counted from 1: N0CALL has 6 characters and ">LORK:" adds 6, so
    // 12.
    start = static_cast<int>(from.size()) + 6;  // colonPos
    parseGdSq(lk, line, start, PadTo(from, 9), pos, sym);
  }
  // A monitored line as the receive loop handles it.
  void Receive(std::string l) {
    std::string out = PadTo("", 80);
    // Cleared before each line, because a flag left by an earlier packet would store this line's
    // blank record.
    lk.stations.positReady = false;
    receive::DoRcvPkt(lk, l, out);
    if (lk.stations.positReady && lk.stations.curPosit >= 0) {
      lk.stations.NewPosit = out;
      stations::StorePosit(lk);
    }
  }
  // The position text has no meaning by itself to the decoder, which reads fixed columns; it is
  // therefore placed in a blank record at the latitude column first.
  stations::RecordPosition Where() const {
    std::string rec = PadTo("", 80);
    SetCols(rec, stations::kColLat, pos);
    return stations::RecordToLatLon(rec);
  }

  test::Fixture f;
  Lork& lk = f.lk;
  std::string line, pos, sym;
  int start = 0;
};

TEST_F(Grid, FourCharacterLocatorGivesWholeMinutesInTheSquare) {
  Parse("N0CALL", "[FM18]Hello");
  // Stops here on a wrong length, because substr throws when its start lies beyond the end.
  ASSERT_EQ(pos.size(), 18u);
  // Blank hundredths mark the position as good to a whole minute only.
  EXPECT_EQ(pos.substr(4, 3), ".  ");
  EXPECT_EQ(pos.substr(14, 3), ".  ");
  EXPECT_EQ(sym, "qHello");
  const auto p = Where();
  EXPECT_TRUE(p.lat > 38 && p.lat < 39 && p.lon > 76 && p.lon < 78) << pos;
}

TEST_F(Grid, SixCharacterLocatorSpreadsStationsInsideTheSubsquare) {
  Parse("N0CALL", "[FM18lv]Hi");
  EXPECT_EQ(sym, "?Hi");
  // One decimal of the minutes is given here, so only the second is blank: finer than for a
  // four-character locator.
  EXPECT_EQ(pos[6], ' ');
  EXPECT_EQ(pos[16], ' ');
  const auto a = Where();
  // Subsquare L V of FM18: 77 05' - 77 00' W, 38 52.5' - 38 55' N.
  EXPECT_TRUE(a.lat > 38 + 52.5 / 60 && a.lat < 38 + 55.0 / 60) << pos;
  EXPECT_TRUE(a.lon > 77 && a.lon < 77 + 5.0 / 60) << pos;
  Parse("W3XYZ", "[fm18LV]Hi");  // either case
  const auto b = Where();
  // Both stations sent the same locator, so the difference comes from their callsigns. It keeps
  // their symbols from falling on one another, yet both must convert back to FM18lv.
  EXPECT_TRUE(b.lat != a.lat || b.lon != a.lon);
  EXPECT_EQ(LocatorOf(b.lat, b.lon), "FM18lv");
}

TEST_F(Grid, InASpecialModeAFourCharacterReportStaysInItsSquare) {
  lk.cfg.gridSquareMode = -1;
  Parse("N0CALL", "[FM18]Hello");
  ASSERT_FALSE(pos.empty());
  // The last two letters depend on where in the square the station was put, so they are not
  // compared.
  EXPECT_EQ(Left(LocatorOf(Where().lat, Where().lon), 4), "FM18") << pos;
}

TEST_F(Grid, NotALocatorGivesNoPosition) {
  // The letters of a square end at R, so ZZ fails, as do digits and letters in each other's
  // places. Bytes above 127 are negative where char is signed. The literal is split after \xfe
  // because the digits 1 and 2 would otherwise be read as part of the hex escape.
  for (const char* info : {"[ZZ99]", "[FMx8]", "[18FM]", "[\xff\xfe" "12]", "[", ""}) {
    Parse("N0CALL", info);
    EXPECT_EQ(pos, "") << info;
    EXPECT_EQ(sym, "c") << info;
  }
}

TEST_F(Grid, ReceivedReportsBecomeStations) {
  lk.stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-", 80);
  std::string l = "W3ABC>LORK:[FM18lv]On the bay";
  Receive(l);
  stations::FindPosit(lk, "W3ABC");
  // Row 0 is the own station, so a received one must be found above it; a failed search may not be
  // used as an index below.
  ASSERT_GT(lk.stations.curPosit, 0);
  const std::string rec = lk.stations.PositsTable[lk.stations.curPosit];
  EXPECT_EQ(Mid(rec, 44, 1), "?");
  EXPECT_EQ(RTrim(Mid(rec, 45)), "On the bay");

  // Meteor scatter: the locator in the destination, heading and power after "^".
  lk.tx.meteorScatterMode = -1;
  l = "N0CALM>FM18LV:^A4";
  Receive(l);
  stations::FindPosit(lk, "N0CALM");
  ASSERT_GT(lk.stations.curPosit, 0);
  // From "^A4" the A becomes heading 100 and the 4 becomes 160 watts.
  EXPECT_EQ(RTrim(Mid(lk.stations.PositsTable[lk.stations.curPosit], 44)), "?100/160 watts Meteor Scatter!");
}

TEST_F(Grid, HeardSquaresAreAnnouncedInMorseWhenEnabled) {
  lk.stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-", 80);
  Receive("W3ABC>LORK:[FM18]quiet");
  // Other sounds are allowed with CW off, as long as the first is not the 800 Hz tone.
  EXPECT_TRUE(f.speaker.tones.empty() || f.speaker.tones[0].hz != 800);
  f.speaker.Clear();
  lk.cfg.cwEnabled = -1;
  Receive("W3ABD>LORK:[FM18]loud");
  const auto want = MorseTones("FM18");
  // The announcement must come first, but further tones may follow it.
  ASSERT_GE(f.speaker.tones.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(f.speaker.tones[i].hz, want[i].hz) << i;
}

TEST_F(Grid, GridLocatorDrawsTheGridAndShowsTheCursorsLocator) {
  lk.cfg.viewRange = 128;
  lk.cfg.mapCentreLat = 39;
  lk.cfg.mapCentreLon = 77;
  // Drawn first, so that the grid and its read-out go over a finished map at the scale set above.
  map::DrawMap(lk);
  lk.map.cursorLat = 38.99;
  lk.map.cursorLon = 76.49;
  EXPECT_EQ(GridLocator(lk), "FM18sx");
  EXPECT_EQ(f.Text(4, 1, 15), " Grid-SQ FM18sx");
  EXPECT_EQ(f.Pixel(60, 3 * lk.core.charHeight), 10);
  // The 39 N line runs through the map centre.
  EXPECT_EQ(f.Pixel(100, lk.core.centreY), 1);
}

TEST_F(Grid, SpaceAndMeteorModesAddressTheOwnLocator) {
  lk.stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3859.40N/07629.40W-", 80);
  lk.cfg.spaceMode = -1;
  tnc::InitTnc(lk);
  // 38 degrees 59.40 minutes is 38.99 and 76 degrees 29.40 minutes is 76.49, the place of FM18sx;
  // the destination address takes it in capitals.
  EXPECT_EQ(lk.tnc.unprotoCommand, "UN FM18SX");
  lk.cfg.spaceMode = 0;
  lk.tx.meteorScatterMode = -1;
  tnc::InitTnc(lk);
  EXPECT_EQ(lk.tnc.unprotoCommand, "UN FM18SX");
}

TEST_F(Grid, OwnGridStampFollowsGridSquareMode) {
  auto& st = lk.stations;
  st.PositsTable[0] = PadTo("N0CALL    141200 @141200z3859.40N/07629.40W-/000/000 comment", 80);
  st.LatestTable[0] = PadTo("N0CALL    141200 >123456z Beacon text", 120);
  // The stamps must exist before the mode is switched off below, where columns 18 to 25 take the
  // entered stamp back.
  stations::MakeStamps(lk);
  lk.map.cursorLat = 38.99;
  lk.map.cursorLon = 76.49;
  lk.cfg.gridSquareMode = -1;
  OwnGridStamp(lk);
  EXPECT_EQ(Cols(st.PositsTable[0], 18, 25), "@FM18sx]");
  EXPECT_EQ(Cols(st.LatestTable[0], 18, 25), "@FM18sx]");
  // The beacon text after the stamp moves into the position record from column 45, over the
  // course, speed and old comment; the coordinates in between stay.
  EXPECT_EQ(RTrim(Mid(st.PositsTable[0], 45)), " Beacon text");
  EXPECT_EQ(Cols(st.PositsTable[0], 26, 43), "3859.40N/07629.40W");
  lk.cfg.gridSquareMode = 0;
  OwnGridStamp(lk);
  EXPECT_EQ(Cols(st.PositsTable[0], 18, 25), st.stampEntered);
  EXPECT_EQ(Cols(st.LatestTable[0], 18, 25), st.stampEntered);
}

TEST(NationalGrid, TheOrdnanceSurveysWorkedExample) {
  // 52 39' 27.2531" N, 1 43' 4.5177" E on Airy 1830.
  double e = 0, n = 0;
  // The longitude is negated because the place lies east of Greenwich.
  NationalGrid(52 + 39 / 60.0 + 27.2531 / 3600, -(1 + 43 / 60.0 + 4.5177 / 3600), e, n);
  EXPECT_NEAR(e, 651409.903, 0.01);
  EXPECT_NEAR(n, 313177.270, 0.01);
  // Easting 651409.9 and northing 313177.3 fall in square TG, leaving 51409.9 and 13177.3 metres.
  // In hundreds, rounded, these are 514 and 132.
  EXPECT_EQ(NgrText(52 + 39 / 60.0 + 27.2531 / 3600, -(1 + 43 / 60.0 + 4.5177 / 3600)), " NGR TG 514 132");
}

TEST_F(Grid, NgrReadoutInsideAndOutsideBritain) {
  // Longitude comes before latitude here, the reverse of NgrText and NationalGrid.
  NgrReadout(lk, 0.1, 51.5);
  EXPECT_EQ(f.Text(4, 1, 6), " NGR T");
  EXPECT_EQ(f.Pixel(60, 3 * lk.core.charHeight), 11);
  NgrReadout(lk, 0.1, 61);
  // Outside Britain the read-out is overwritten with blanks of its full width, so no old reference
  // stays on the screen, and the frame changes colour from 11 to 12.
  EXPECT_EQ(f.Text(4, 1, 15), std::string(15, ' '));
  EXPECT_EQ(f.Pixel(60, 3 * lk.core.charHeight), 12);
  for (const auto& [lat, lon] : {std::pair{49.01, 7.99}, {59.99, -1.99}, {55.0, 3.0}})
    EXPECT_EQ(NgrText(lat, lon).size(), 15u) << lat << " " << lon;  // the corners keep the layout
}

TEST(ChartGrid, CellsAreNumberedRowByRowFromTheNorthWest) {
  // An entry holds the name, the north and west edges and the number of columns and rows. Cells
  // are a quarter of a degree, so 28 by 16 covers 7 by 4 degrees.
  const Chart c = ChartOf("WASHIN 40.00 79.00 28 16");
  EXPECT_EQ(c.name, "WASHIN");
  EXPECT_EQ(c.columns, 28);
  EXPECT_EQ(c.rows, 16);
  struct Case {
    double lat, lon;
    int cell;
  } cases[] = {
      {39.9, 78.9, 1}, {39.9, 78.6, 2}, {39.9, 72.1, 28}, {39.6, 78.9, 29},
      {36.1, 72.1, 448}, {40.1, 78.9, 0}, {39.9, 71.9, 0}, {38.9, 77.04, 120},  // Washington DC
  };
  // Washington DC is 1.1 degrees south of the edge, row 4 from 0, and 1.96 degrees east of it,
  // column 7 from 0: 4 * 28 + 7 + 1 = 120. The last cell is 16 * 28 = 448, and 0 means off the
  // chart.
  for (const Case& k : cases) EXPECT_EQ(ChartCell(c, k.lat, k.lon), k.cell) << k.lat << " " << k.lon;
  EXPECT_EQ(ChartOf("junk").columns, 0);
  // Numbers too large for a double read as 0, as does an entry without numbers.
  EXPECT_EQ(ChartOf("XX     1e99 -1e99 -5 99").north, 0);
}

TEST(ChartGrid, TheShippedChartsCoverTheUsa) {
  std::string text;
  // The file is read inside a lambda so that its text is copied out before the disk object goes
  // away.
  ASSERT_TRUE([&] {
    platform::ErrorHub hub;
    platform::Disk disk(LORK_DATA_DIR, hub);
    auto all = disk.ReadAll("SYSTEM\\CAPGRID.dat");
    if (all) text = *all;
    return all.has_value();
  }());
  platform::InFile in(text);
  std::array<std::string, 38> table;
  ASSERT_TRUE(ReadCapGrid(in, table));
  EXPECT_EQ(Left(table[0], 3), "ALB");
  int washington = -1, places = 0;
  for (int i = 0; i < kGridCharts; ++i) {
    const Chart c = ChartOf(table[i]);
    EXPECT_GT(c.columns, 0) << table[i];
    EXPECT_GT(c.rows, 0) << table[i];
    if (Left(c.name, 3) == "WAS") washington = ChartCell(c, 38.9, 77.04);
    // Denver, Chicago, Miami, Seattle, Phoenix: each on at least one chart.
    for (const auto& [lat, lon] : {std::pair{39.74, 104.99}, {41.88, 87.63}, {25.76, 80.19}, {47.61, 122.33},
                                   {33.45, 112.07}})
      if (ChartCell(c, lat, lon) > 0) ++places;
  }
  EXPECT_EQ(washington, 120);
  EXPECT_GE(places, 5);
}

class ChartPlot : public ShippedMap {};

TEST_F(ChartPlot, SixtyFourMilesShowsTheCellNumbersOfTheCursorsChart) {
  View(38.9, 76.5, 64);
  CapGridPlot(f.lk);
  // The cell of the centre (38.9 N, 76.5 W) is number 123 of Washington.
  EXPECT_EQ(Left(f.lk.special.GridTable[0], 3), "ALB");
  const std::string screen = [&] {
    std::string all;
    for (int r = 1; r <= f.lk.core.textRows; ++r) all += f.Row(r);
    return all;
  }();
  // Latitude 38.9 is row 4 and longitude 76.5 is 2.5 degrees from the west edge, column 10: 4 * 28
  // + 10 + 1 = 123.
  EXPECT_NE(screen.find("123"), std::string::npos);
  test::ExpectGolden(f.pf.screen, "special/golden/grid_chart_64.png");
}

TEST_F(ChartPlot, LocatorGridOverTheUsa) {
  View(38.5, 96, 1024);
  f.lk.map.cursorLat = 38.99;
  f.lk.map.cursorLon = 76.49;
  GridLocator(f.lk);
  test::ExpectGolden(f.pf.screen, "special/golden/grid_locator_usa.png");
}

TEST_F(ChartPlot, AShortChartFileIsNotTakenInPart) {
  std::ofstream(f.dir.path() / "SYSTEM" / "CAPGRID.dat", std::ios::binary) << "ALBUQU 36.00 109.0 28 16\r\nATL\r\n";
  View(38.9, 76.5, 512);
  f.lk.special.GridTable[0] = "kept";
  // Two entries are too few for the table, so the plot must keep the one already in memory.
  CapGridPlot(f.lk);
  EXPECT_EQ(f.lk.special.GridTable[0], "kept");
  std::array<std::string, 38> table;
  platform::InFile in("ALBUQU 36.00 109.0 28 16 and more\nX\n");
  // Called directly, the reader reports failure but has already filled the entries it read, so a
  // caller must hand it a scratch table. Long lines are cut to the entry width and short ones
  // padded.
  EXPECT_FALSE(ReadCapGrid(in, table));
  EXPECT_EQ(table[0], "ALBUQU 36.00 109.0 28 16");
  EXPECT_EQ(table[1], PadTo("X", kGridEntryWidth));
}

TEST_F(ChartPlot, AMissingChartFileLeavesTheTable) {
  std::filesystem::remove(f.dir.path() / "SYSTEM" / "CAPGRID.dat");
  View(38.9, 76.5, 512);
  f.lk.special.GridTable[0] = "kept";
  // Without the file the error is recorded and the table in memory stays as it was.
  CapGridPlot(f.lk);
  EXPECT_EQ(f.lk.pf.errors.last, platform::kErrFileNotFound);
  EXPECT_EQ(f.lk.special.GridTable[0], "kept");
}

}  // namespace
}  // namespace lork::special
