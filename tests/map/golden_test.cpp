// Whole map screens drawn from the fixture maps, against golden pictures.
// LORK_UPDATE_GOLDEN=1 in the environment writes the pictures instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "map/draw.h"
#include "map/maplist.h"
#include "map_fixture.h"
#include "support/golden.h"

namespace lork::map {
namespace {

using test::MapFixture;

void ExpectGolden(MapFixture& f, const std::string& name) {
  test::ExpectGolden(f.pf.screen, "maps/golden/" + name);
}

// MAP "Alt" from the bay map to the wide one before it: every colour of the
// plain fixture, its labels of factor 64 and up, and the centre mark of the
// bay map.
TEST(GoldenMaps, TheWideMapThroughMapAlt) {
  MapFixture f;
  LoadMapList(f.lk);
  f.lk.cfg.mapCentreLat = 39;
  f.lk.cfg.mapCentreLon = 76.9;
  f.lk.stations.trackCount = 40;
  DrawMap(f.lk);  // BAY
  MapAlternate(f.lk);
  ExpectGolden(f, "wide_alt_64.png");
}

// The compressed bay map dimmed, roads off, with the labels of factor 8
// and up (F3 twice).
TEST(GoldenMaps, TheCompressedBayMapDimmedWithoutRoads) {
  MapFixture f;
  LoadMapList(f.lk);
  f.lk.cfg.mapCentreLat = 38.95;
  f.lk.cfg.viewRange = 32;
  f.lk.map.dimMap = -1;
  f.lk.map.showRoads = 0;
  DrawMap(f.lk);
  f.lk.map.mapSize = 8;
  PlotLabels(f.lk);
  ExpectGolden(f, "bay_32_dim.png");
}

}  // namespace
}  // namespace lork::map
