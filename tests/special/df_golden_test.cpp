// The direction-finding plots on the shipped demo map, against golden
// pictures: the signal-strength plot, fade points of two passes with their
// bisectors, range rings with the bearing-and-range read-out.
// LORK_UPDATE_GOLDEN=1 in the environment writes the pictures instead.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "special/df.h"
#include "stations/table.h"
#include "support/fixture.h"
#include "support/golden.h"
#include "shipped_map.h"

namespace lork::special {
namespace {

std::string Record(const std::string& call, char entry, double lat, double lon, char sym, const std::string& ext) {
  return PadTo(PadTo(call, 9) + " 141200 " + entry + "141200z" + stations::LatLonFromDegrees(lat, lon) + sym + ext, 80);
}

class DfGolden : public ShippedMap {
 protected:
  void SetUp() override {
    ShippedMap::SetUp();
    Aim(38.9, 76.5, 64);
    Add(Record("N0CALL-9", '@', 38.98, 76.49, '-', "PHG5132 home"));
  }
  void Add(const std::string& rec) {
    auto& st = f.lk.stations;
    if (st.PositsTable[0].find_first_not_of(' ') == std::string::npos) {
      st.PositsTable[0] = rec;
      return;
    }
    st.PositsTable[static_cast<size_t>(++st.positCount)] = rec;
  }

};

TEST_F(DfGolden, SignalStrengthPlotOfHeardAndNotHeardReports) {
  Add(Record("HUNT1", '@', 39.3, 76.9, '\\', "DFS9130/       /strong"));
  Add(Record("HUNT2", '@', 38.6, 76.1, '\\', "DFS4130/       /fair"));
  Add(Record("HUNT3", '@', 39.4, 75.8, '\\', "DFS1130/       /weak"));
  Add(Record("HUNT4", '@', 38.4, 77.2, '\\', "DFS0130/       /not heard"));
  Add(Record("DIGI", '@', 39.1, 76.3, '#', "PHG5130 relay"));
  f.lk.map.dfPlotOn = -1;
  f.lk.map.dfPlotSelect = kDfAll;
  map::DrawMap(f.lk);
  EXPECT_EQ(f.lk.map.phgPlotMode, 3);
  test::ExpectGolden(f.pf.screen, "special/golden/df_signal_plot.png");
}

TEST_F(DfGolden, FadePlotOfTwoPasses) {
  Add(Record("(ABC)A1", '+', 39.2, 76.9, 'o', "Fade point"));
  Add(Record("(ABC)A2", '+', 39.3, 76.2, 'o', "Fade point"));
  Add(Record("(ABC)A3", '+', 38.7, 76.4, 'o', "Fade point"));
  Add(Record("(ABC)B1", '+', 38.5, 77.1, 'o', "Fade point"));
  Add(Record("(ABC)B2", '+', 38.6, 75.9, 'o', "Fade point"));
  map::DrawMap(f.lk);
  FadePlot(f.lk);
  test::ExpectGolden(f.pf.screen, "special/golden/df_fade_plot.png");
}

TEST_F(DfGolden, RangeRingsWithTheReadOut) {
  map::DrawMap(f.lk);
  // Due south of the centre on its meridian.
  f.lk.map.cursorLat = 38.5;
  f.lk.map.cursorLon = 76.5;
  RangeRings(f.lk);
  EXPECT_EQ(f.Text(4, 1, 16), " B/R 180  27 mi ");
  test::ExpectGolden(f.pf.screen, "special/golden/df_range_rings.png");
  // In kilometres, and north-east.
  f.lk.map.kmUnits = -1;
  f.lk.map.cursorLat = 39.2;
  f.lk.map.cursorLon = 76.1;
  RangeRings(f.lk);
  EXPECT_EQ(f.Text(4, 1, 16), " B/R 046  47 km ");
}

TEST_F(DfGolden, WideViewsDrawTheBearingLineOutToAQuarterOfTheRange) {
  f.lk.cfg.viewRange = 1024;
  f.lk.map.mapSize = 1024;
  map::DrawMap(f.lk);
  f.lk.map.cursorLat = 38.9;
  f.lk.map.cursorLon = 80.5;  // west
  RangeRings(f.lk);
  EXPECT_EQ(Left(f.Text(4, 1, 16), 8), " B/R 271");  // 271: the great circle from the centre
  // The yellow line runs west from the centre, 256 miles: 61 pixels.
  const int y = f.lk.core.centreY;
  int yellow = 0;
  for (int x = 250; x < 320; ++x) yellow += f.Pixel(x, y) == 14 || f.Pixel(x, y - 1) == 14 || f.Pixel(x, y + 1) == 14;
  EXPECT_GT(yellow, 50);
  EXPECT_NE(f.Pixel(320 - 66, y), 14);
}

}  // namespace
}  // namespace lork::special
