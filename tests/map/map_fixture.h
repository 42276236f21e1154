// A station with the fixture map list and maps of tests/data/maps/station:
//
//   MAPLIST.TST  default view 38.9 N 76.5 W, range 100 (taken to 64), DEFAULT
//                WIDE.MAP  39 N 77 W range 2000  plain, scale 60, six lines, five labels
//                *OLD.MAP  kept out
//                BAY.MAP   38.9 N 76.5 W range 100  compressed, scale 600
//                TOWN.MAP  38.95 N 76.47 W range 20  plain, scale 2400
//
// The display is set up as at start-up (EGA unless told otherwise) and the
// view is 38.9 N 76.5 W at range 64.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "core/lork.h"
#include "core/run.h"
#include "support/fixture.h"

namespace lork::test {

class MapFixture : public Fixture {
 public:
  explicit MapFixture(FixtureOptions o = {}) : Fixture(o) {
    core::StartDisplay(lk);
    CopyData("maps/station");
    lk.cfg.mapListName = "MAPLIST.TST";
    lk.map.MapSlotScale[0] = 600;
    lk.map.autoMap = -1;
    lk.cfg.mapCentreLat = 38.9;
    lk.cfg.mapCentreLon = 76.5;
    lk.cfg.viewRange = 64;
    lk.map.mapSize = 64;
  }

  // Writes a file of the station directory (folders made as needed).
  void Write(const std::string& relative, const std::string& content) const {
    const auto path = dir.path() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }

  // Colour counts of the page being drawn, inside a pixel rectangle.
  int Count(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = -1) const {
    if (y2 < 0) y2 = pf.screen.Height() - 1;
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == colour;
    return n;
  }
};

}  // namespace lork::test
