// Ingest: a capture of the simulated channel (every kind of station and
// packet it sends) through the real receive path of a started station,
// main-loop pass after pass: port, line buffer, receive loop, dispatch,
// decoders, store and the screen work of each screen. The table is full
// before timing starts. Targets, lines a second on one core: 1 000 000
// with the map up, 2 500 000 dozing, 1 000 000 on the POSITS and HEARD
// lists.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_station.h"
#include "core/views.h"
#include "receive/dispatch.h"
#include "stations/lists.h"
#include "stations/table.h"

using namespace lork;

namespace {

// LORK_BENCH_LINES makes the capture shorter for runs under a profiler.
const int kLines = [] {
  const char* n = std::getenv("LORK_BENCH_LINES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 100000;
}();

// LORK_BENCH_CAPTURE names a capture file to play instead, so that two
// builds can be compared on the very same lines.
const std::string& Capture() {
  static const std::string capture = [] {
    const char* file = std::getenv("LORK_BENCH_CAPTURE");
    if (!file) return bench::SimCapture(kLines);
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Whole lines, kLines of them at most.
    size_t at = 0;
    for (int n = 0; n < kLines && at != std::string::npos; ++n) {
      at = text.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at != std::string::npos) text.resize(at);
    return text;
  }();
  return capture;
}

// The timed passes in a function of their own, so that a profiler can
// count them alone: valgrind --tool=callgrind --toggle-collect='*TimedDrain*'.
[[gnu::noinline]] void TimedDrain(bench::BenchStation& s) {
  s.port->Rewind();
  s.Drain();
}

enum class Screen { kMap, kDozing, kPosits, kHeard };

void Ingest(benchmark::State& state, Screen screen) {
  bench::BenchStation s;
  Lork& lk = *s.lk;
  s.Attach(Capture());
  s.Drain();  // fills the table
  // The capture's messages to the operator bring the messages page up.
  // Played again they are repeats, which leave the screen alone, so the
  // screen chosen now is the one the timed passes work on.
  switch (screen) {
    case Screen::kMap: core::ShowMap(lk); break;
    case Screen::kDozing: core::DozeKey(lk); break;
    case Screen::kPosits: stations::ShowPositsList(lk); break;
    case Screen::kHeard: stations::ShowHeardLog(lk); break;
  }
  const std::string shown = lk.core.screenName;
  const bool dozing = lk.core.dozing;
  state.counters["stations"] = lk.stations.positCount;
  state.counters["screen"] = static_cast<double>(screen);
  for (auto _ : state) TimedDrain(s);
  if (lk.core.screenName != shown || lk.core.dozing != dozing)
    state.SkipWithError(("the screen changed to " + lk.core.screenName + " during the run").c_str());
  state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_IngestMap(benchmark::State& state) { Ingest(state, Screen::kMap); }
void BM_IngestDozing(benchmark::State& state) { Ingest(state, Screen::kDozing); }
void BM_IngestPosits(benchmark::State& state) { Ingest(state, Screen::kPosits); }
void BM_IngestHeard(benchmark::State& state) { Ingest(state, Screen::kHeard); }
BENCHMARK(BM_IngestMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IngestDozing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IngestPosits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IngestHeard)->Unit(benchmark::kMillisecond);

// The dispatcher alone over the same lines, with the decoded stations
// stored: what reception costs without the port and the loop around it.
void BM_DoRcvPkt(benchmark::State& state) {
  bench::BenchStation s;
  Lork& lk = *s.lk;
  std::vector<std::string> lines;
  const std::string& cap = Capture();
  for (size_t at = 0; at < cap.size();) {
    size_t end = cap.find('\r', at);
    if (end == std::string::npos) break;
    lines.push_back(cap.substr(at, end - at));
    at = end + 2;
  }
  std::string line, out;
  for (auto _ : state) {
    for (const auto& l : lines) {
      line = l;
      lk.stations.positReady = false;
      lk.stations.curPosit = -1;
      receive::DoRcvPkt(lk, line, out);
      if (lk.stations.positReady && lk.stations.curPosit >= 0) {
        lk.stations.NewPosit = out;
        stations::StorePosit(lk);
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(BM_DoRcvPkt)->Unit(benchmark::kMillisecond);

}  // namespace
