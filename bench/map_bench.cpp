// The map's two costs the operator feels: redrawing a full slot (3000
// point records, 199 labels) after every view change, and reading a map
// file into a slot when the view needs a map not yet held.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_station.h"
#include "core/lork.h"
#include "core/run.h"
#include "map/draw.h"
#include "map/map_read.h"
#include "map/maplist.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;
using namespace lork;

// A full map around 39 N 77 W: lines of 24 points, so 120 breaks, wandering
// over about three degrees; labels spread over the same area.
std::string FullMap(bool compressed) {
  std::string t = "40, origin\r\n79, origin\r\n600, scale\r\n0\r\n0\r\n0\r\n0\r\n";
  t += compressed ? "Compressed\r\n" : "Plain\r\n";
  int x = 200, y = 200;
  unsigned seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  // 2999 records and the end marker: 3000, a full slot.
  for (int record = 0; record < 2999; ++record) {
    if (record % 25 == 0) {
      t += compressed ? " 0,0\r\n" : "0,0\r\n";
      t += std::to_string(3 + (record / 25) % 12) + "\r\n";
      continue;
    }
    x = std::clamp(x + static_cast<int>(next() % 61) - 30, 1, 1800);
    y = std::clamp(y + static_cast<int>(next() % 61) - 30, 0, 1400);
    if (compressed) {
      t += static_cast<char>(27 + x / 16);
      t += static_cast<char>(27 + y / 8);
      t += static_cast<char>(27 + 8 * (x % 16) + y % 8);
      t += "\r\n";
    } else {
      t += std::to_string(x) + "," + std::to_string(y) + "\r\n";
    }
  }
  t += compressed ? " 0,-1\r\n0\r\n" : "0,-1\r\n0\r\n";
  for (int i = 1; i <= 199; ++i)
    t += "Place" + std::to_string(i) + "," + std::to_string(38 + (i % 20) * 0.1) + "," +
         std::to_string(76 + (i % 30) * 0.1) + ",64\r\n";
  return t;
}

struct Station {
  explicit Station(bool compressed) {
    std::string pattern = (fs::temp_directory_path() / "lork-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    fs::create_directories(dir / "MAPS");
    fs::create_directories(dir / "MAPLISTS");
    std::ofstream(dir / "MAPS" / "FULL.MAP", std::ios::binary) << FullMap(compressed);
    std::ofstream(dir / "MAPLISTS" / "MAPLIST.USA", std::ios::binary)
        << "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nFULL.MAP,39,77,5000\r\n";
    platform::headless::Options o{platform::Adapter::Ega(), dir,
                                  platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0), "", false};
    pf = platform::headless::MakePlatform(o);
    lk = std::make_unique<Lork>(*pf);
    core::StartDisplay(*lk);
    lk->map.MapSlotScale[0] = 600;
    lk->cfg.mapCentreLat = 39;
    lk->cfg.mapCentreLon = 77;
    lk->cfg.viewRange = 64;
    lk->map.mapSize = 16;  // every label is a candidate
    map::LoadMapList(*lk);
    map::DrawMap(*lk);
  }
  ~Station() {
    lk.reset();
    pf.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  std::unique_ptr<platform::Platform> pf;
  std::unique_ptr<Lork> lk;
};

void BM_DrawMapFullSlot(benchmark::State& state) {
  Station s(false);
  if (s.lk->map.MapSlotPointCount[0] != 3000 || s.lk->map.MapSlotLabelCount[0] != 199) {
    state.SkipWithError("the map did not fill its slot");
    return;
  }
  for (auto _ : state) {
    map::DrawMap(*s.lk);
    benchmark::DoNotOptimize(s.pf->screen.Pixels(1));
  }
  state.SetItemsProcessed(state.iterations() * s.lk->map.MapSlotPointCount[0]);
}
BENCHMARK(BM_DrawMapFullSlot)->Unit(benchmark::kMillisecond);

// From the disk into a slot, as a view change that needs the map does it:
// a map never read before is parsed, one read before is copied from the
// cache of parsed files.
void LoadIntoSlot(benchmark::State& state, bool compressed, bool readBefore) {
  Station s(compressed);
  auto& m = s.lk->map;
  for (auto _ : state) {
    for (auto& name : m.MapSlotNames) name.clear();  // forget the slots: the file is read again
    if (!readBefore) m.fileCache.reset();
    map::FindOrLoadMap(*s.lk);
    benchmark::DoNotOptimize(m.MapPointX[m.slotInUse].data());
  }
  if (m.MapSlotPointCount[m.slotInUse] != 3000) state.SkipWithError("the map did not fill its slot");
}
void BM_LoadMapFilePlain(benchmark::State& state) { LoadIntoSlot(state, false, false); }
void BM_LoadMapFileCompressed(benchmark::State& state) { LoadIntoSlot(state, true, false); }
void BM_LoadMapFileReadBefore(benchmark::State& state) { LoadIntoSlot(state, false, true); }
BENCHMARK(BM_LoadMapFilePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapFileCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapFileReadBefore)->Unit(benchmark::kMillisecond);

// The redraw the operator waits for most: the demo station's shipped map
// with a full table of 78 stations (from the simulated channel) on it.
void BM_DrawShippedMap78Stations(benchmark::State& state) {
  lork::bench::BenchStation s;
  s.Attach(lork::bench::SimCapture(20000));
  s.Drain();
  if (s.lk->stations.positCount != 78) {
    state.SkipWithError("the table did not fill");
    return;
  }
  for (auto _ : state) {
    map::DrawMap(*s.lk);
    benchmark::DoNotOptimize(s.pf->screen.Pixels(0));
  }
  state.counters["stations"] = s.lk->stations.positCount;
  state.counters["points"] = s.lk->map.MapSlotPointCount[std::clamp(s.lk->map.drawSlot, 0, 3)];
  state.counters["lines"] = static_cast<double>(s.lk->map.MapSlotLines[std::clamp(s.lk->map.drawSlot, 0, 3)]->size());
}
BENCHMARK(BM_DrawShippedMap78Stations)->Unit(benchmark::kMicrosecond);

}  // namespace
