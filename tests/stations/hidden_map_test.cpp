// Reports received while a list hides the map page: the page shown again
// afterwards is the one reception would have drawn at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/run.h"
#include "core/views.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "stations/lists.h"
#include "stations/state.h"
#include "stations/table.h"
#include "support/busy_station.h"
#include "support/fixture.h"

namespace lork::stations {
namespace {

struct MapPage {
  std::vector<uint8_t> pixels;
  std::vector<std::string> rows;
  bool operator==(const MapPage&) const = default;
};

class HiddenMapTest : public ::testing::Test {
 protected:
  // The shipped map around the stations below, the first reports heard on
  // it, then the POSITS list up while `reports` more arrive over three
  // hours (dead reckoning and fading read each report's age), one of them
  // from a tracked station; `keep` updates are kept at most. Gives page 1
  // once the map is shown again.
  MapPage Run(int keep, int reports, bool redrawAfter = false) {
    test::Fixture f;
    Lork& lk = f.lk;
    core::StartDisplay(lk);
    f.UseShippedData();
    lk.map.MapSlotScale[0] = 600;
    lk.map.autoMap = -1;
    map::LoadMapList(lk);
    lk.cfg.mapCentreLat = 38.9;
    lk.cfg.mapCentreLon = 76.5;
    lk.cfg.viewRange = lk.map.mapSize = 64;
    lk.stations.hidden.limit = keep;
    MakeStamps(lk);
    map::DrawMap(lk);
    for (int i = 0; i < 8; ++i) Receive(lk, i, 0);
    lk.stations.PositsTable[3][kColMark - 1] = 'T';

    ShowPositsList(lk);
    for (int n = 1; n <= reports; ++n) {
      f.Advance(600);
      MakeStamps(lk);
      Receive(lk, n % 8, n);
    }
    keptBeforeShow = lk.stations.hidden.queue.size();
    staleBeforeShow = lk.core.mapPageStale;
    core::ShowMap(lk);
    if (redrawAfter) map::DrawMap(lk);
    EXPECT_EQ(lk.pf.screen.VisualPage(), 1);
    MapPage page;
    const uint8_t* px = lk.pf.screen.Pixels(1);
    page.pixels.assign(px, px + static_cast<size_t>(platform::Screen::kWidth) * lk.pf.screen.Height());
    for (int r = 1; r <= lk.core.textRows; ++r) page.rows.push_back(lk.pf.screen.TextRow(1, r));
    return page;
  }

  // Station `i`'s report number `n`: on the move, an hour-old time stamp,
  // a symbol of its own.
  static void Receive(Lork& lk, int i, int n) {
    char line[160];
    std::snprintf(line, sizeof line, "ST%d>LORK,WIDE2-2:@141100z38%02d.%02dN/076%02d.%02dW%c%03d/%03dstation %d", 100 + i,
                  50 + i, (7 * n) % 60, 20 + i, (11 * n) % 60, "->kv_#&j"[i], 45 * (i % 8), 10 + 5 * i, i);
    test::ReceiveLine(lk, line);
  }

  size_t keptBeforeShow = 0;
  bool staleBeforeShow = false;
};

TEST_F(HiddenMapTest, KeptUpdatesDrawTheMapReceptionWouldHaveDrawn) {
  const MapPage atOnce = Run(0, 40);
  ASSERT_EQ(keptBeforeShow, 0u);
  const MapPage kept = Run(512, 40);
  // The tracked station's reports are drawn at once, the others kept.
  EXPECT_GT(keptBeforeShow, 0u);
  EXPECT_FALSE(staleBeforeShow);
  EXPECT_TRUE(kept == atOnce);
}

TEST_F(HiddenMapTest, TooManyUpdatesRedrawTheMapWhole) {
  const MapPage redrawn = Run(0, 40, true);
  const MapPage overflowed = Run(5, 40);
  EXPECT_TRUE(staleBeforeShow);
  EXPECT_TRUE(overflowed == redrawn);
}

}  // namespace
}  // namespace lork::stations
