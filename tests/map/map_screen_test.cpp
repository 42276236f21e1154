// What the operator sees on the map page after a few keys: texts in their
// own colours, a clean status row, station colours of the record drawn.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map_fixture.h"
#include "stations/table.h"

namespace lork::map {
namespace {

using test::MapFixture;

std::string Station(const std::string& call, double lat, double lon, char sym, const std::string& ext) {
  return PadTo(PadTo(call, 9) + " 141200 @141200z" + stations::LatLonFromDegrees(lat, lon) + sym + ext, 80);
}

// The map of the fixture drawn with the given stations in the table.
struct MapScreen : MapFixture {
  explicit MapScreen(const std::vector<std::string>& stations = {}) {
    LoadMapList(lk);
    lk.stations.stampDDHHMM = "141200";
    lk.cfg.fadeGray = 0;
    for (const auto& rec : stations) lk.stations.PositsTable[++lk.stations.positCount] = rec;
    DrawMap(lk);
  }
  // Pixels of colour `colour` inside the text cells of `row`, columns a..b.
  int CellCount(int colour, int row, int a, int b) const {
    const int ch = lk.core.charHeight;
    return Count(colour, (a - 1) * 8, (row - 1) * ch + 1, b * 8 - 1, row * ch - 2);
  }
  void Keys(const std::string& typed) {
    keys.Type(typed);
    while (keys.Waiting() > 0) core::MainLoopPass(lk);
  }
};

TEST(MapScreen, TextsKeepTheirOwnColourAfterABlueWeatherStation) {
  MapScreen f({Station("WX1", 38.9, 76.5, '_', "000/000g005t045")});
  f.Keys(" ");  // the map again, now after the station was drawn
  core::PeriodicPass(f.lk);
  struct Field {
    const char* what;
    int row, a, b;
  };
  const Field fields[] = {
      {"scale line", 25, 17, 36},
      {"track memory", 25, 55, 78},
      {"clock", 1, 52, 58},
      {"drawing", 1, 56, 62},
  };
  for (const Field& fl : fields) {
    EXPECT_EQ(f.CellCount(9, fl.row, fl.a, fl.b), 0) << fl.what;
    EXPECT_GT(f.CellCount(15, fl.row, fl.a, fl.b), 0) << fl.what;
  }
  // The station's own label stays in its colour.
  EXPECT_GT(f.Count(9, 330, 150, 420, 200), 0);
}

TEST(MapScreen, WithoutATncPortTheStatusRowHoldsOnlyTheClock) {
  MapScreen f;
  ASSERT_EQ(f.Text(1, 54, 11), "  Drawing  ");
  f.lk.cfg.zuluClock = 0;
  core::PeriodicPass(f.lk);
  EXPECT_EQ(f.Text(1, 52, 29), "At 1200 " + Spaces(21));
}

TEST(MapScreen, WeatherRelayIsGreenWhicheverStationWasHeardLast) {
  std::string relay = Station("RELAY", 38.9, 76.5, '_', "000/000g005t045");
  relay[79] = 'w';
  const std::string plain = Station("WX2", 38.9, 77.5, '_', "000/000g005t045");
  MapScreen f({relay, plain});
  f.lk.stations.curPosit = 2;
  f.Keys(" ");
  // The relay sits at the centre, the plain one further west.
  EXPECT_EQ(f.Pixel(320, 175), 10);
  EXPECT_EQ(f.Pixel(154, 175), 9);
}

}  // namespace
}  // namespace lork::map
