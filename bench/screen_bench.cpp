// Speed of the screen painter on the work the program gives it most: full
// pages of text, map vectors, the fill of the map area, symbol strings.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace {

using lork::platform::Adapter;
using lork::platform::ErrorHub;
using lork::platform::Screen;

void BM_PrintFullPage(benchmark::State& state) {
  ErrorHub hub;
  Screen screen(Adapter::Ega(), hub);
  std::string line;
  for (int i = 0; i < Screen::kCols; ++i) line += static_cast<char>(32 + (i * 7) % 224);
  for (auto _ : state) {
    for (int row = 1; row <= 25; ++row) {
      screen.Locate(row, 1);
      screen.Print(line);
    }
    benchmark::DoNotOptimize(screen.Pixels(0));
  }
  state.SetItemsProcessed(state.iterations() * 25 * Screen::kCols);
}
BENCHMARK(BM_PrintFullPage)->Unit(benchmark::kMicrosecond);

// Map vectors: short segments (up to 20 pixels each way) over the map area.
void BM_TenThousandSegments(benchmark::State& state) {
  ErrorHub hub;
  Screen screen(Adapter::Ega(), hub);
  std::mt19937 rng(7);
  struct Seg {
    int x1, y1, x2, y2;
  };
  std::vector<Seg> segs(10000);
  for (Seg& s : segs) {
    s.x1 = 20 + rng() % 600;
    s.y1 = 20 + rng() % 300;
    s.x2 = s.x1 + static_cast<int>(rng() % 41) - 20;
    s.y2 = s.y1 + static_cast<int>(rng() % 41) - 20;
  }
  int colour = 0;
  for (auto _ : state) {
    colour = (colour + 1) & 15;
    for (const Seg& s : segs) screen.Line(s.x1, s.y1, s.x2, s.y2, colour);
    benchmark::DoNotOptimize(screen.Pixels(0));
  }
  state.SetItemsProcessed(state.iterations() * segs.size());
}
BENCHMARK(BM_TenThousandSegments)->Unit(benchmark::kMicrosecond);

// The map area between the status line and the prompt rows, filled from
// its centre; the fill colour alternates so every run fills it all again.
void BM_FillMapArea(benchmark::State& state) {
  ErrorHub hub;
  Screen screen(Adapter::Ega(), hub);
  screen.Box(0, 14, 639, 14 * 22 - 1, 15);
  int colour = 1;
  for (auto _ : state) {
    colour = colour == 1 ? 2 : 1;
    screen.Paint(320, 175, colour, 15);
    benchmark::DoNotOptimize(screen.Pixels(0));
  }
  state.SetItemsProcessed(state.iterations() * 638 * (14 * 22 - 16));
}
BENCHMARK(BM_FillMapArea)->Unit(benchmark::kMicrosecond);

// One symbol picture: the aircraft outline (22 commands), plain and turned.
void BM_VectorString(benchmark::State& state) {
  ErrorHub hub;
  Screen screen(Adapter::Ega(), hub);
  const std::string shape = state.range(0) ? "TA-45bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6TA0"
                                           : "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6";
  for (auto _ : state) {
    screen.PSet(320, 175, 14);
    benchmark::DoNotOptimize(screen.Draw(shape));
  }
}
BENCHMARK(BM_VectorString)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

}  // namespace
