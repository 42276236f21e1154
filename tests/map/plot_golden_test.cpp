// Stations on the shipped demo map, against golden pictures: every kind of
// report, fresh and old, a dead-reckoned mover with its leader, the area
// shapes, a storm, a DF bearing and PHG circles; flat and in perspective.
// LORK_UPDATE_GOLDEN=1 in the environment writes the pictures instead.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "stations/table.h"
#include "support/fixture.h"
#include "support/golden.h"

namespace lork::map {
namespace {

std::string Record(const std::string& call, char entry, const std::string& recved, double lat, double lon,
                   char sym, const std::string& ext) {
  return PadTo(PadTo(call, 9) + " " + recved + " " + entry + recved + "/" + stations::LatLonFromDegrees(lat, lon) +
                   sym + ext,
               80);
}

class PlotGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    core::StartDisplay(f.lk);
    f.UseShippedData();
    f.lk.map.MapSlotScale[0] = 600;
    f.lk.map.autoMap = -1;
    LoadMapList(f.lk);
    f.lk.cfg.mapCentreLat = 38.9;
    f.lk.cfg.mapCentreLon = 76.5;
    f.lk.cfg.viewRange = 64;
    f.lk.map.mapSize = 64;
    f.lk.cfg.fadeGray = -1;
    f.lk.cfg.deadReckoning = -1;
    f.lk.map.phgPlotMode = -1;

    // The clock reads 12:00 on the 14th: "141200" is fresh, "140900"
    // three hours old.
    const std::string recs[] = {
        Record("OWN", '@', "141200", 38.98, 76.49, '-', "PHG5132 home"),
        Record("FIXED", '!', "141200", 39.35, 77.7, '-', "fixed position"),
        Record("OBJECT", '*', "141200", 38.5, 77.6, 'E', "an object"),
        Record("LOCAL", '/', "141200", 39.75, 75.2, '-', "local stamp"),
        Record("BRACKET", '[', "141200", 38.5, 75.0, '-', "status"),
        Record("OWNOBJ", '+', "141200", 39.75, 77.0, 'E', "own live object"),
        Record("KILLED", '_', "141200", 38.5, 76.9, 'E', "killed object"),
        Record("RAWPOS", '=', "141200", 39.35, 75.4, '-', "12345678raw"),
        Record("OLDONE", '=', "140900", 38.5, 75.9, '-', "three hours"),
        Record("HOURAGO", '=', "141100", 39.35, 76.9, '-', "an hour"),
        Record("RELAY", '=', "141200", 38.8, 76.0, '#', "WIDE-RN"),
        Record("WXSTN", '@', "141200", 39.75, 76.0, '_', "270/010g015t045r000"),
        // An hour ago at 30 knots on 090: dead-reckoned 30 miles east.
        Record("MOVER", '@', "141100", 38.75, 77.9, '>', "090/030 on the road"),
        Record("STORM", '@', "141200", 39.1, 75.0, '@', "045/010 HC>015&030"),
        Record("DFER", '@', "141200", 39.55, 76.45, '\\', "090/000/135/803"),
        Record("PLANE", '@', "141200", 38.45, 75.5, '^', "270/120/A=012000"),
        // Area objects: course t x 100 + yy, speed colour x 100 + xx.
        Record("CIRCLE", '*', "141200", 38.1, 78.2, 'l', "015/415"),
        Record("LINE", '*', "141200", 38.1, 77.75, 'l', "115/515{010}"),
        Record("TRIANG", '*', "141200", 38.1, 77.3, 'l', "315/615"),
        Record("BOX", '*', "141200", 38.1, 76.85, 'l', "415/715"),
        Record("FCIRC", '*', "141200", 38.1, 76.4, 'l', "512/912"),
        Record("LINE6", '*', "141200", 38.1, 75.95, 'l', "615/815"),
        Record("FTRI", '*', "141200", 38.1, 75.5, 'l', "815/215"),
        Record("FBOX", '*', "141200", 38.1, 75.05, 'l', "915/315"),
    };
    auto& st = f.lk.stations;
    int slot = 0;
    for (const auto& r : recs) st.PositsTable[slot++] = r;
    st.positCount = slot - 1;
  }

  test::Fixture f;
};

TEST_F(PlotGolden, EveryKindOfStationOnTheDemoMap) {
  DrawMap(f.lk);
  test::ExpectGolden(f.pf.screen, "maps/golden/plot_demo_64.png");
}

TEST_F(PlotGolden, TheSameStationsInPerspective) {
  f.lk.map.perspectiveView = -1;
  DrawMap(f.lk);
  test::ExpectGolden(f.pf.screen, "maps/golden/plot_3d_64.png");
}

}  // namespace
}  // namespace lork::map
