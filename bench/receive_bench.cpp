// The receive dispatcher over a varied stream of monitored lines, with the
// map screen up, the way a busy channel feeds it. Target: 100 000 lines a
// second on one core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/lork.h"
#include "core/text.h"
#include "platform/headless/headless.h"
#include "receive/dispatch.h"
#include "stations/table.h"

using namespace lork;

namespace {

constexpr int kLines = 100000;

// 100 000 lines from 120 stations: beacons (some repeated), positions,
// objects, messages, raw weather, queries, digipeated and rejected headers.
std::vector<std::string> MakeLines() {
  std::mt19937 rng(7);
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int i = 0; i < kLines; ++i) {
    std::string call(1, 'K');
    call += std::to_string(rng() % 10);
    call += "AB";
    call += static_cast<char>('A' + rng() % 12);
    const std::string path = (rng() % 2) ? ">LORK,RELAY*,WIDE:" : ">LORK:";
    const std::string minute = std::to_string(10 + rng() % 50);
    switch (rng() % 10) {
      case 0: case 1:
        lines.push_back(call + path + "Beacon text of " + call);
        break;
      case 2:
        lines.push_back(call + path + "Changing text " + std::to_string(rng() % 1000));
        break;
      case 3: case 4:
        lines.push_back(call + path + "@0912" + minute + "/38" + minute + ".11N/076" + minute + ".22W>090/035 mobile");
        break;
      case 5:
        lines.push_back(call + path + "Home !38" + minute + ".11N/076" + minute + ".22W-fixed station");
        break;
      case 6:
        lines.push_back(call + path + "OBJ" + std::to_string(rng() % 20) + "     *0912" + minute +
                        "/3859.11N/07629.22W-an object");
        break;
      case 7:
        lines.push_back(call + path + "W1XYZ    :message text{" + std::to_string(rng() % 9));
        break;
      case 8:
        lines.push_back(call + path + "*A1B2C3D4E5F60");
        break;
      default:
        lines.push_back((rng() % 2) ? call + ">XYZ:not for us" : "cmd:" + call + ">BEACON,WIDE*:via a prompt");
        break;
    }
  }
  return lines;
}

// Argument 1: each decoded position is stored too, as the receive loop does.
void BM_DoRcvPkt(benchmark::State& state) {
  const bool store = state.range(0) != 0;
  const auto dir = std::filesystem::temp_directory_path() / "lork-rx-bench";
  std::filesystem::create_directories(dir);
  auto pc = platform::headless::MakePlatform(
      {platform::Adapter::Ega(), dir, platform::Clock::Virtual(12 * 3600, {2026, 12, 14}, 0), "", false});
  Lork lk(*pc);
  lk.stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-own", 80);
  stations::MakeStamps(lk);
  stations::HourTick(lk);
  lk.core.screenName = "MAP";
  const auto lines = MakeLines();
  std::string line, out;
  for (auto _ : state) {
    for (const auto& l : lines) {
      line = l;
      lk.stations.positReady = false;
      receive::DoRcvPkt(lk, line, out);
      if (store && lk.stations.positReady && lk.stations.curPosit >= 0) {
        lk.stations.NewPosit = out;
        stations::StorePosit(lk);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(BM_DoRcvPkt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
