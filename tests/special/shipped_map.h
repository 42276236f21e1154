// A station over the shipped program directory with its map list loaded,
// and views of it drawn as the operator would choose them.
#pragma once

#include <gtest/gtest.h>

#include "core/run.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "support/fixture.h"

namespace lork::special {

class ShippedMap : public ::testing::Test {
 protected:
  void SetUp() override {
    core::StartDisplay(f.lk);
    f.UseShippedData();
    f.lk.map.MapSlotScale[0] = 600;
    f.lk.map.autoMap = -1;
    map::LoadMapList(f.lk);
  }
  // The view's centre and range, without drawing.
  void Aim(double lat, double lon, double range) {
    f.lk.cfg.mapCentreLat = lat;
    f.lk.cfg.mapCentreLon = lon;
    f.lk.cfg.viewRange = range;
    f.lk.map.mapSize = range;
  }
  void View(double lat, double lon, double range) {
    Aim(lat, lon, range);
    map::DrawMap(f.lk);
  }
  test::Fixture f;
};

}  // namespace lork::special
