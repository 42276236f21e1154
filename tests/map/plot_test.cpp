// Station plotting: the pure rules by table, and records drawn on the page.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>

#include "core/text.h"
#include "map/draw.h"
#include "map/plot.h"
#include "map_fixture.h"
#include "stations/table.h"

namespace lork::map {
namespace {

using test::MapFixture;

// A PositRecord: call, mark, receive stamp, entry stamp, position, symbol,
// extension and comment.
std::string Record(const std::string& call, double lat, double lon, char sym, const std::string& ext,
                   const std::string& recved = "141200", const std::string& stamp = "@141200/",
                   char mark = ' ') {
  std::string rec = PadTo(call, 9) + mark + recved + " " + stamp + stations::LatLonFromDegrees(lat, lon) + sym + ext;
  return PadTo(rec, 80);
}

// A view of range 64 at 38.9 N 76.5 W without drawing the map.
struct PlotFixture : MapFixture {
  PlotFixture() {
    lk.map.pixelsPerDegree = 10000.0 / 64;
    lk.stations.stampDDHHMM = "141200";
    lk.cfg.fadeGray = -1;
    lk.cfg.deadReckoning = 0;
    lk.stations.PositsTable[0] = Record("OWN", 38.9, 76.5, '/', "");
  }
  void Draw(const std::string& rec, int mode = kDrawFull, double replay = 0) {
    DrwUnit(lk, replay, rec, lk.map.showJust, 0, mode);
  }
};

TEST(ReadExtension, CourseSpeedPhgAndDfFields) {
  struct Case {
    std::string ext;
    char sym;
    double course, speed;
    std::string courseText, speedText, phg;
    int commentCol;
  };
  const Case cases[] = {
      {"090/030 moving", '>', 90, 30, "090", "030", "PHG3020", 53},
      {"180@012", '>', 180, 12, "180", "012", "PHG3020", 53},
      {"0901050", '^', 90, 1050, "090", "050", "PHG3020", 53},  // "1" adds 1000 knots
      {"%%%/0x5", '>', 0, 0, "000", "000", "PHG3020", 53},      // letters and "%" read as nothing
      {"just a comment", '-', 0, 0, "000", "000", "PHG3130", 45},
      {"PHG5132 home", '-', 0, 0, "000", "000", "PHG5132", 53},
      {"Pwr5132", '-', 0, 0, "000", "000", "PHG5132", 53},
      {"000/000 wx", '_', 0, 0, "000", "000", "PHG3130", 53},
  };
  for (const auto& c : cases) {
    const auto e = ReadExtension(Record("X", 39, 77, c.sym, c.ext), c.sym);
    SCOPED_TRACE(c.ext);
    EXPECT_EQ(e.course, c.course);
    EXPECT_EQ(e.speed, c.speed);
    EXPECT_EQ(e.courseText, c.courseText);
    EXPECT_EQ(e.speedText, c.speedText);
    EXPECT_EQ(e.phg, c.phg);
    EXPECT_EQ(e.commentCol, c.commentCol);
  }
  const auto df = ReadExtension(Record("DF", 39, 77, '\\', "DFS2360/123/803"), '\\');
  EXPECT_EQ(df.phg, "DFS2360");
  EXPECT_EQ(df.dfBearing, "123");
  EXPECT_EQ(df.dfQuality, "803");
  EXPECT_EQ(ReadExtension(Record("DF", 39, 77, '\\', "090/010/045/802"), '\\').phg, "PHG5230");
}

TEST(StationAge, HoursBackWithMonthBoundaryZonesAndClamp) {
  PlotFixture f;
  f.lk.cfg.utcOffsetHours = -5;
  struct Case {
    std::string now, stamp;
    double zulu;
    double age;
  };
  const Case cases[] = {
      {"141200", "@141000/", 0, 2},
      {"141200", "@141130/", 0, 0.5},
      {"010100", "@302300/", 0, 2},    // last day of November, on a December clock
      {"010100", "@312300/", 0, 0},    // no 31 November: ahead, not 26 hours old
      {"141200", "@121200/", 0, 48},   // clamped
      {"141200", "@141300/", 0, 0},    // a little ahead reads as now
      {"141200", "@141600z", 0, 1},    // UTC stamp on a local clock: 16z is 11 local
      {"141200", "@140800/", -1, 0},   // local stamp on a UTC clock: 08 local is 13z, ahead
      {"141200", "@141000z", -1, 2},
      {"141200", "x100000h", -1, 2},   // HHMMSS of today
      {"141200", "@xxyyzz/", 0, 48},   // garbage reads as day 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now + " " + c.stamp);
    f.lk.stations.stampDDHHMM = c.now;
    f.lk.cfg.zuluClock = c.zulu;
    EXPECT_NEAR(StationAge(f.lk, c.stamp), c.age, 1e-9);
  }
}

TEST(ShowJustTest, SelectionsBySymbolAndAge) {
  struct Case {
    char sym;
    std::string just;
    int colour;
    bool pass;
  };
  const Case cases[] = {
      {'>', "DoM", 12, true},  {'-', "DoM", 12, false}, {'_', "DoM", 12, false},
      {'_', "DoW", 12, true},  {'"', "DoW", 12, true},  {'>', "DoW", 12, false},
      {'W', "DoW", 12, true},  {'-', "-", 12, true},    {'-', ">", 12, false},
      {'-', "spcl", 8, true},  {'-', "DoL", 12, true},  {'-', "DoL", 8, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShowJustTest(c.sym, c.just, c.colour), c.pass) << c.sym << " " << c.just << " " << c.colour;
}

TEST(ReportColour, ByEntryMarkModeAndRawText) {
  PlotFixture f;
  struct Case {
    char entry;
    std::string ext;
    int mode;
    int colour;
  };
  const Case cases[] = {
      {'@', "", kDrawFull, 15}, {'!', "", kDrawFull, 15}, {'*', "", kDrawFull, 13},
      {'[', "", kDrawFull, 7},  {'/', "", kDrawFull, 7},  {'_', "", kDrawFull, 8},
      {'+', "", kDrawFull, 14}, {'-', "", kDrawFull, 8},  {'=', "", kDrawFull, 12},
      {'@', "", kDrawErase, 1}, {'@', "xxxxxxxxraw", kDrawFull, 7},
  };
  for (const auto& c : cases) {
    const auto rec = Record("X", 39, 77, '-', c.ext, "141200", std::string(1, c.entry) + "141200/");
    EXPECT_EQ(ReportColour(f.lk, rec, c.mode), c.colour) << c.entry << " " << c.ext;
  }
  f.lk.cfg.dxClusterMode = -1;
  EXPECT_EQ(ReportColour(f.lk, Record("X", 39, 77, '-', ""), kDrawUpdate), 12);
}

TEST(DrawCallLabel, RangeRulesAndTheRightEdge) {
  struct Case {
    char sym;
    double range;
    double x;
    std::string shown;
  };
  const Case cases[] = {
      {'-', 64, 300, "N0CALL-9"}, {'?', 4, 300, ""},     {'?', 8, 300, "N0CALL-9"},
      {'q', 64, 300, ""},         {'q', 128, 300, "N0CALL-9"}, {'i', 256, 300, ""},
      {'c', 512, 300, "N0CALL-9"}, {' ', 64, 300, ""},   {'-', 64, 600, "N0"},
      {'-', 64, 620, ""},         {'-', 64, 5, ""},
  };
  for (const auto& c : cases) {
    PlotFixture f;
    f.lk.cfg.viewRange = c.range;
    DrawCallLabel(f.lk, c.x, 140, c.sym, 0, ' ', "N0CALL-9 ");
    const int col = static_cast<int>(std::lround(c.x / 8 + 3));
    const std::string got = col <= 80 ? RTrim(f.Text(10, col, std::min(9, 81 - col))) : "";
    EXPECT_EQ(got, c.shown) << c.sym << " range " << c.range << " x " << c.x;
  }
  PlotFixture f;
  f.lk.core.forceSend = "J";  // only the recent ones
  DrawCallLabel(f.lk, 300, 140, '-', 3, ' ', "OLD");
  EXPECT_EQ(f.Text(10, 41, 3), "   ");
  f.lk.core.forceSend = "*";  // marked stations only
  DrawCallLabel(f.lk, 300, 140, '-', 0, ' ', "PLAIN");
  EXPECT_EQ(f.Text(10, 41, 5), "     ");
  DrawCallLabel(f.lk, 300, 140, '-', 0, 'S', "MARKED");
  EXPECT_EQ(f.Text(10, 41, 6), "MARKED");
}

TEST(DrwUnit, SymbolColourFromWeatherRelaysAndReplay) {
  struct Case {
    char sym;
    std::string ext;
    double replay;
    int colour;
  };
  const Case cases[] = {
      {'-', "", 0, 7},             // "/" local entry stamp: grey
      {'_', "000/000g005t045", 0, 9},
      {'-', "WIDE-RN", 0, 10},
      {'-', "090/000 CZAR", 0, 12},
      {'-', "", 1, 11},
  };
  for (const auto& c : cases) {
    PlotFixture f;
    f.lk.cfg.fadeGray = 0;
    f.lk.map.showCalls = 0;
    f.lk.map.showHeadings = 0;
    f.Draw(Record("X", 38.9, 76.5, c.sym, c.ext, "141200", "/141200/"), kDrawFull, c.replay);
    EXPECT_GT(f.Count(c.colour, 300, 155, 340, 195), 0) << c.sym << " " << c.ext;
    for (int other : {7, 9, 10, 11, 12}) {
      if (other == c.colour) continue;
      EXPECT_EQ(f.Count(other, 300, 155, 340, 195), 0) << c.sym << " " << c.ext << " " << other;
    }
  }
}

TEST(DrwUnit, StormRadiiAndAltitudeStalk) {
  PlotFixture f;
  f.lk.map.showCalls = 0;
  // Hurricane with 50 and 100 mile radii: 50 x pixelsPerDegree / 51 pixels.
  f.Draw(Record("STORM", 38.9, 76.5, '@', "090/010 HC>050&100"));
  const double r1 = 50 * f.lk.map.pixelsPerDegree / 51;
  EXPECT_EQ(f.Pixel(320 + static_cast<int>(std::lround(r1)), 175), 12);
  EXPECT_EQ(f.Pixel(320 + static_cast<int>(std::lround(2 * r1)), 175), 14);

  PlotFixture g;
  g.lk.map.perspectiveView = -1;
  g.lk.map.showCalls = 0;
  g.lk.map.mapSize = 64;
  g.Draw(Record("PLANE", 38.9, 76.5, '^', "090/100/A=064000"));
  // 64000 ft over a map of size 64 lifts by 292 x 2 / 10 pixels from 292.
  EXPECT_NEAR(g.lk.map.plotY, 292 - 58.4, 1e-6);
  EXPECT_GT(g.Count(7), 0);
}

TEST(DrwUnit, FadedStationIsGreyWithoutLabelOrLeader) {
  PlotFixture f;
  f.lk.cfg.deadReckoning = -1;
  const auto rec = Record("OLD", 38.9, 76.5, '>', "090/030", "140900", "@140900/");
  f.Draw(rec);
  EXPECT_EQ(f.Text(13, 43, 3), "   ");
  EXPECT_GT(f.Count(8), 0);
  EXPECT_EQ(f.Count(15), 0);
  EXPECT_EQ(f.Count(11), 0);  // not dead-reckoned
  EXPECT_EQ(f.lk.map.leaderX, f.lk.map.plotX);
  EXPECT_DOUBLE_EQ(f.lk.map.plotX, 320);
}

TEST(DrwUnit, ShowJustMobilesSkipsHousesUnlessMarked) {
  PlotFixture f;
  f.lk.map.showJust = "DoM";
  f.lk.map.showJustOff = 0;
  f.Draw(Record("HOUSE", 38.9, 76.5, '-', ""));
  EXPECT_EQ(f.Count(15), 0);
  f.Draw(Record("CAR", 38.9, 76.5, '>', ""));
  EXPECT_GT(f.Count(15), 0);
  PlotFixture g;
  g.lk.map.showJust = "DoM";
  g.lk.map.showJustOff = 0;
  g.Draw(Record("HOUSE", 38.9, 76.5, '-', "", "141200", "@141200/", 'S'));
  EXPECT_GT(g.Count(15), 0);
}

TEST(DrwUnit, UpdateThenEraseLeavesDimSymbolAndGreyHeading) {
  PlotFixture f;
  const auto east = Record("MOVER", 38.9, 76.5, '>', "090/030", "141200", "=141200/");
  f.Draw(east, kDrawUpdate);
  // The leader points east, 9 ln 32 pixels over cos(latitude).
  const double len = 9 * std::log(32.0) / std::cos(38.9 / 57.3);
  EXPECT_NEAR(f.lk.map.leaderX - 320, len, 1e-6);
  EXPECT_NEAR(f.lk.map.leaderY, 175, 1e-6);
  EXPECT_EQ(f.Text(13, 43, 5), "MOVER");

  // Southwards the leader runs clear of the label.
  PlotFixture g;
  const auto south = Record("MOVER", 38.9, 76.5, '>', "180/030", "141200", "=141200/");
  g.Draw(south, kDrawUpdate);
  EXPECT_EQ(g.Pixel(320, 175 + 25), 15);
  EXPECT_GT(g.Count(12), 0);
  g.Draw(south, kDrawErase);
  EXPECT_EQ(g.Pixel(320, 175 + 25), 8);
  EXPECT_EQ(g.Count(15), 0);
  EXPECT_EQ(g.Count(12), 0);
  EXPECT_GT(g.Count(1), 0);
}

TEST(DrwUnit, DeadReckoningMovesTheSymbolAlongTheCourse) {
  PlotFixture f;
  f.lk.cfg.deadReckoning = -1;
  f.lk.cfg.fadeGray = 0;
  // Two hours at 30 knots due north: 60 nautical miles, one degree.
  f.Draw(Record("NORTH", 38.5, 76.5, '>', "360/030", "141000", "@141000/"));
  EXPECT_NEAR(f.lk.map.plotY, Yval(f.lk, 39.5), 0.05);
  EXPECT_NEAR(f.lk.map.plotX, 320, 0.2);
  EXPECT_EQ(f.Pixel(323, static_cast<int>(Yval(f.lk, 38.5))), 15);  // circle at the report
  EXPECT_GT(f.Count(7), 0);                                              // the grey line
  EXPECT_GT(f.Count(11), 0);
}

TEST(DrwUnit, DfLineStyleFollowsQuality) {
  // The last two digits rq give the pattern 4^rq - 1 below 8, solid above.
  for (const auto& [quality, onShare] : {std::pair{"809", 1.0}, std::pair{"803", 6 / 16.0}, std::pair{"802", 4 / 16.0}}) {
    PlotFixture f;
    f.lk.cfg.viewRange = 64;
    f.Draw(Record("DF", 38.9, 76.5, '\\', "090/000/090/" + std::string(quality)));
    // Bearing 090 runs east along row 175: count the yellow on the line.
    int on = 0, off = 0;
    for (int x = 400; x < 600; ++x) (f.Pixel(x, 175) == 14 ? on : off)++;
    EXPECT_NEAR(static_cast<double>(on) / (on + off), onShare, 0.05) << quality;
  }
}

TEST(DrwUnit, PowerHeightGainRangeOwnAndOthers) {
  PlotFixture f;
  f.lk.map.phgPlotMode = -1;
  f.lk.stations.PositsTable[0] = Record("OWN", 38.9, 76.5, '-', "PHG5132");
  double replay = 0;
  DrwUnit(f.lk, replay, f.lk.stations.PositsTable[0], "", 0, kDrawFull);
  // Gain digit 3 is 3 dB, a factor of 10^0.3.
  EXPECT_NEAR(replay, std::sqrt(2 * 20 * std::sqrt(25 * std::pow(10, 0.3) / 20)), 1e-6);
  replay = 0;
  DrwUnit(f.lk, replay, Record("OTHER", 38.9, 76.5, '-', "PHG5132"), "", 0, kDrawFull);
  EXPECT_NEAR(replay, std::sqrt(2 * 20 * std::sqrt(10 * std::pow(10, 0.3) / 20)), 1e-6);
}

TEST(DrwUnit, BadRecordsNeverCrashOrDrawOffThePage) {
  const std::string bad[] = {
      Record("A", 38.9, 76.5, '>', "ABC/DEF"),
      Record("B", 38.9, 76.5, '>', "%%%/%%%"),
      Record("C", 38.9, 76.5, '>', "999/999/A=xxxxxx"),
      Record("D", 38.9, 76.5, '>', "090/030/A=999999999999 up"),
      Record("E", 38.9, 76.5, '@', "090/030HC>999&999out99"),
      Record("F", 38.9, 76.5, 'l', "999999{999"),
      Record("G", 38.9, 76.5, '\\', "DFS9999/999/999"),
      Record("H", 89.99, 179.9, '>', "360/999"),
      Record("I", -38.9, -76.5, '>', "270/500"),
      std::string("short"),
      std::string(80, '\xff'),
      std::string(200, '9'),
  };
  for (double persp : {0.0, -1.0}) {
    for (const auto& rec : bad) {
      PlotFixture f;
      f.lk.cfg.deadReckoning = -1;
      f.lk.cfg.fadeGray = 0;
      f.lk.map.perspectiveView = persp;
      f.lk.map.phgPlotMode = -1;
      double replay = 1;
      EXPECT_NO_THROW(DrwUnit(f.lk, replay, rec, "", 0, kDrawFull)) << rec;
      EXPECT_TRUE(std::isfinite(replay)) << rec;
      EXPECT_TRUE(std::isfinite(f.lk.map.plotX) && std::isfinite(f.lk.map.plotY)) << rec;
    }
  }
}

// The map screen up on page 1 as DrawMap leaves it, without map lines.
struct MapUpFixture : PlotFixture {
  MapUpFixture() {
    lk.core.screenName = "MAP";
    lk.core.activePage = 1;
    pf.screen.SetPages(1, 1);
  }
  void Store(int slot, const std::string& rec) {
    lk.stations.curPosit = slot;
    lk.stations.NewPosit = rec;
    stations::StorePosit(lk);
  }
  int Near(int colour, double lat, double lon, int r = 6) {
    const int x = static_cast<int>(Xval(lk, lon)), y = static_cast<int>(Yval(lk, lat));
    return Count(colour, x - r, y - r, x + r, y + r);
  }
};

TEST(StorePosit, OnTheMapAMoverLeavesItsTrackInColourOneWithGreyLeaders) {
  MapUpFixture f;
  f.lk.map.showCalls = 0;
  stations::AddPosit(f.lk, "MOVER");
  const int slot = f.lk.stations.curPosit;
  // Five reports going south, 0.3 degree (47 pixels) apart: each leader
  // (31 pixels) ends short of the next symbol.
  for (int i = 0; i < 5; ++i)
    f.Store(slot, Record("MOVER", 39.5 - 0.3 * i, 76.5, '>', "180/030", "141200", "=141200/"));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const double lat = 39.5 - 0.3 * i;
    EXPECT_GT(f.Near(1, lat, 76.5), 0);   // the dim old symbol
    EXPECT_EQ(f.Near(12, lat, 76.5), 0);  // and nothing of its colour
    EXPECT_EQ(f.Pixel(320, static_cast<int>(Yval(f.lk, lat)) + 20), 8);  // the grey leader below it
  }
  EXPECT_GT(f.Near(12, 38.3, 76.5), 0);  // the latest in its colour
  EXPECT_EQ(f.Pixel(320, static_cast<int>(Yval(f.lk, 38.3)) + 20), 15);
  EXPECT_EQ(f.lk.stations.trackCount, 5);

  // The own station is drawn as it is stored too.
  f.Store(0, Record("OWN", 38.7, 76.3, '-', "", "141200", "@141200/"));
  EXPECT_GT(f.Near(15, 38.7, 76.3), 0);
}

TEST(StorePosit, AStationNotHeardForTwoHoursRedrawsGreyWithFadeGray) {
  for (const double fade : {-1.0, 0.0}) {
    MapUpFixture f;
    f.lk.cfg.fadeGray = fade;
    stations::AddPosit(f.lk, "QUIET");
    f.Store(f.lk.stations.curPosit, Record("QUIET", 38.9, 76.5, '-', "", "141200", "=141200/"));
    EXPECT_GT(f.Near(12, 38.9, 76.5), 0);
    f.lk.stations.stampDDHHMM = "141401";  // two hours and a minute on
    f.pf.screen.Cls();
    RedrawStations(f.lk);
    SCOPED_TRACE(fade);
    EXPECT_EQ(f.Near(8, 38.9, 76.5) > 0, fade != 0);
    EXPECT_EQ(f.Near(12, 38.9, 76.5) > 0, fade == 0);
    EXPECT_EQ(f.Text(13, 43, 5) == "QUIET", fade == 0);  // a faded station has no label
  }
}

// Records with random bytes in random columns, through every drawing mode
// and StorePosit with the map up: drawn or skipped, never a crash (the
// sanitizers watch the page buffers) or a position that is not a number.
TEST(DrwUnit, RandomRecordsSweep) {
  std::mt19937 rng(20261214);
  const std::string alphabet = "0123456789/.%{}>&@ABCDEFGHPRSWZadefgilmnortuxz_\\-=^#*!+ \xff";
  const std::string bases[] = {
      Record("CAR", 38.9, 76.5, '>', "090/030/A=001200 {road}"),
      Record("AREA", 38.9, 76.5, 'l', "412/915{020}"),
      Record("STORM", 38.9, 76.5, '@', "090/010 HC>050&100out20"),
      Record("DF", 38.9, 76.5, '\\', "DFS2360/123/803"),
      Record("WX", 38.9, 76.5, '_', "000/000g005t045r001"),
  };
  // One screen for the whole sweep: what one record leaves behind is the
  // next one's ground, and the table fills and rolls over on the way.
  MapUpFixture f;
  f.lk.cfg.deadReckoning = -1;
  for (int round = 0; round < 2000; ++round) {
    std::string rec = bases[round % 5];
    const int changes = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < changes; ++k) {
      const size_t col = rng() % rec.size();
      rec[col] = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
    }
    if (rng() % 20 == 0) rec.resize(rng() % 80);
    f.lk.cfg.fadeGray = rng() % 2 ? -1 : 0;
    f.lk.map.perspectiveView = rng() % 3 == 0 ? -1 : 0;
    f.lk.map.phgPlotMode = std::array{0, -1, 2, 3}[rng() % 4];
    f.lk.cfg.viewRange = std::array{0.125, 4.0, 64.0, 8192.0}[rng() % 4];
    f.lk.map.pixelsPerDegree = 10000.0 / f.lk.cfg.viewRange;
    SCOPED_TRACE(rec);
    for (int mode : {kDrawFull, kDrawUpdate, kDrawErase}) {
      double replay = rng() % 2;
      DrwUnit(f.lk, replay, rec, "", rng() % 12, mode);
      ASSERT_TRUE(std::isfinite(replay));
      ASSERT_TRUE(std::isfinite(f.lk.map.plotX) && std::isfinite(f.lk.map.plotY));
    }
    stations::AddPosit(f.lk, "SWEEP");
    f.Store(f.lk.stations.curPosit, rec);
    f.Store(f.lk.stations.curPosit, bases[(round + 1) % 5]);
    ASSERT_EQ(f.lk.stations.PositsTable[f.lk.stations.curPosit].size(), 80u);
  }
}

TEST(PlotCur, SpriteMovesByExclusiveOrAndReadoutWaitsForKeys) {
  PlotFixture f;
  f.lk.core.screenName = "MAP";
  f.lk.core.lastKeyTime = f.pf.clock.Now();
  f.lk.map.cursorLat = 38.9;
  f.lk.map.cursorLon = 76.5;
  EXPECT_EQ(PlotCur(f.lk), "3854.00N/07630.00W");
  EXPECT_GT(f.Count(14, 310, 165, 330, 185), 0);
  EXPECT_TRUE(f.lk.map.readoutPending);  // keys still coming: no read-out yet
  EXPECT_EQ(f.Text(1, 1, 4), "    ");

  f.Advance(1);
  f.lk.map.cursorLat = 39.0;
  PlotCur(f.lk);
  EXPECT_EQ(f.Count(14, 310, 165, 330, 185), 0);  // gone from the old place
  EXPECT_GT(f.Count(14, 310, 150, 330, 164), 0);
  EXPECT_FALSE(f.lk.map.readoutPending);
  EXPECT_EQ(f.Text(1, 1, 16), " Rng  64 Nmiles ");
  EXPECT_EQ(f.Text(2, 1, 15), " Lat  39 00.00N");
  EXPECT_EQ(f.Text(3, 1, 15), " Lon 076 30.00W");

  f.lk.map.kmUnits = -1;
  f.lk.map.cursorLat = 60;  // off the map: nothing left behind
  PlotCur(f.lk);
  EXPECT_EQ(f.Count(14, 0, 20, 639, 349), 0);
  EXPECT_EQ(f.Text(1, 1, 16), " Rng 120 Kmetrs ");

  // Off the map (a list, the start-up page) neither is drawn.
  f.lk.core.screenName = "POSITS";
  f.pf.screen.Cls();
  f.lk.map.cursorLat = 38.9;
  f.Advance(1);
  PlotCur(f.lk);
  EXPECT_EQ(f.Count(14), 0);
  EXPECT_EQ(f.Text(1, 1, 4), "    ");
}

TEST(SettingsLine, FieldsFromTheSettings) {
  PlotFixture f;
  auto& c = f.lk.cfg;
  c.tncBaud = "9600";
  c.cwSpeed = 15;
  c.refreshPeriod = 30;
  c.sensorPeriod = 540;
  c.digiRole = "RELAYING";
  c.mapListName = "MAPLIST.USA";
  c.junkFilter = -1;
  SettingsLine(f.lk);
  const int row = f.lk.core.textRows - 2;
  EXPECT_EQ(f.Row(row),
            "     | TNC | 9600    | 15|gfl| JUNK | 30/540|dgps|MYA RELAYI|    | .USA| BEEPS  ");
  c.gpsPortEnabled = -1;
  c.redrawAfterBeacon = -1;
  c.altPathPercent = 25;
  c.altPathName = "ALT";
  SettingsLine(f.lk);
  EXPECT_EQ(f.Text(row, 6, 16), "| gps | REDRAW  ");
  EXPECT_NE(f.Row(row).find("|ALT25"), std::string::npos);
}

}  // namespace
}  // namespace lork::map
