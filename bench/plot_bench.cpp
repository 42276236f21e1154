// Station plotting on the map screen: one report stored while the map is up
// (the old plot erased, the new one drawn), and every station redrawn as
// after a change of view with a full table.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/headless/headless.h"
#include "stations/table.h"

namespace {

namespace fs = std::filesystem;
using namespace lork;

// A record as the decoders leave it: a moving car with course, speed and a
// comment, so the leader and the label are drawn too.
std::string Report(const std::string& call, double lat, double lon, char sym, const std::string& ext) {
  return PadTo(PadTo(call, 9) + " 141200 @141155/" + stations::LatLonFromDegrees(lat, lon) + sym + ext, 80);
}

struct MapScreen {
  MapScreen() {
    std::string pattern = (fs::temp_directory_path() / "lork-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    fs::create_directories(dir / "MAPS");
    fs::create_directories(dir / "MAPLISTS");
    // One short coast line is enough: the stations are what is measured.
    std::ofstream(dir / "MAPS" / "COAST.MAP", std::ios::binary)
        << "40\r\n78\r\n600\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n3\r\n100,100\r\n900,800\r\n0,-1\r\n0\r\n";
    std::ofstream(dir / "MAPLISTS" / "MAPLIST.USA", std::ios::binary)
        << "39\r\n77\r\n64\r\n0\r\n* BEGIN *\r\nCOAST.MAP,39,77,5000\r\n";
    platform::headless::Options o{platform::Adapter::Ega(), dir,
                                  platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0), "", false};
    pf = platform::headless::MakePlatform(o);
    lk = std::make_unique<Lork>(*pf);
    core::StartDisplay(*lk);
    lk->map.MapSlotScale[0] = 600;
    lk->cfg.mapCentreLat = 39;
    lk->cfg.mapCentreLon = 77;
    lk->cfg.viewRange = 64;
    lk->map.mapSize = 64;
    lk->cfg.deadReckoning = -1;
    map::LoadMapList(*lk);
    auto& st = lk->stations;
    st.PositsTable[0] = Report("OWN", 39, 77, '-', "PHG5132 home");
    // A full table spread over the view, every fourth one a mover.
    for (int i = 1; i <= stations::kMaxPosits; ++i) {
      const double lat = 38.6 + (i % 9) * 0.08, lon = 76.5 + (i / 9) * 0.1;
      const std::string ext = i % 4 == 0 ? "090/030 mobile" : "PHG3130 fixed station";
      st.PositsTable[i] = Report("N" + std::to_string(i) + "ABC", lat, lon, i % 4 == 0 ? '>' : '-', ext);
    }
    st.positCount = stations::kMaxPosits;
    map::DrawMap(*lk);
  }
  ~MapScreen() {
    lk.reset();
    pf.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
  std::unique_ptr<platform::Platform> pf;
  std::unique_ptr<Lork> lk;
};

// A car reporting on the map screen, moving back and forth between two
// places: each store erases one plot and draws one.
void BM_StorePositOnTheMap(benchmark::State& state) {
  MapScreen s;
  auto& st = s.lk->stations;
  if (s.lk->core.screenName != "MAP") {
    state.SkipWithError("the map screen is not up");
    return;
  }
  const std::string here = Report("N4ABC", 38.9, 76.7, '>', "090/030 mobile");
  const std::string there = Report("N4ABC", 38.95, 76.6, '>', "045/032 mobile");
  bool flip = false;
  for (auto _ : state) {
    st.curPosit = 4;
    st.NewPosit = flip ? here : there;
    flip = !flip;
    stations::StorePosit(*s.lk);
    // The track history would fill and go to disk: that is not the plot.
    st.trackCount = 0;
    benchmark::DoNotOptimize(s.pf->screen.Pixels(s.pf->screen.ActivePage()));
  }
}
BENCHMARK(BM_StorePositOnTheMap)->Unit(benchmark::kMicrosecond);

void BM_RedrawStations78(benchmark::State& state) {
  MapScreen s;
  for (auto _ : state) {
    map::RedrawStations(*s.lk);
    benchmark::DoNotOptimize(s.pf->screen.Pixels(s.pf->screen.ActivePage()));
  }
  state.SetItemsProcessed(state.iterations() * (s.lk->stations.positCount + 1));
}
BENCHMARK(BM_RedrawStations78)->Unit(benchmark::kMicrosecond);

}  // namespace
