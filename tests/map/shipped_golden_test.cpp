// The shipped map set on screen, against golden pictures: the demo region,
// the USA, the world, and the border display over the USA.
// LORK_UPDATE_GOLDEN=1 in the environment writes the pictures instead.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "support/golden.h"
#include "support/fixture.h"

namespace lork::map {
namespace {

class ShippedMaps : public ::testing::Test {
 protected:
  void SetUp() override {
    core::StartDisplay(f.lk);
    f.UseShippedData();
    f.lk.map.MapSlotScale[0] = 600;
    f.lk.map.autoMap = -1;
    LoadMapList(f.lk);
  }

  void View(double lat, double lon, double range) {
    f.lk.cfg.mapCentreLat = lat;
    f.lk.cfg.mapCentreLon = lon;
    f.lk.cfg.viewRange = range;
    f.lk.map.mapSize = range;
  }

  void ExpectGolden(const std::string& name) { test::ExpectGolden(f.pf.screen, "maps/golden/" + name); }

  test::Fixture f;
};

TEST_F(ShippedMaps, DemoRegion) {
  View(38.9, 76.5, 64);
  DrawMap(f.lk);
  ExpectGolden("shipped_demo_64.png");
}

TEST_F(ShippedMaps, Usa) {
  View(38.5, 96, 1024);
  DrawMap(f.lk);
  ExpectGolden("shipped_usa_1024.png");
}

TEST_F(ShippedMaps, World) {
  View(20, 0, 8192);
  DrawMap(f.lk);
  ExpectGolden("shipped_world_8192.png");
}

TEST_F(ShippedMaps, BordersOverTheUsa) {
  View(38.5, 96, 1024);
  DrawMap(f.lk);
  f.lk.map.borderMode = -1;
  f.lk.map.hierarchyMode = 0;
  f.lk.map.mapSize = f.lk.cfg.viewRange / 2;
  BordersAndLabels(f.lk);
  ExpectGolden("shipped_usa_borders.png");
}

}  // namespace
}  // namespace lork::map
