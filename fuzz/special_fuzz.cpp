// Locator reports and the three data files of SYSTEM (prefixes, chart grid,
// weather-service sites and observations) into their readers. The first
// byte chooses the reader and its switches; the rest is the line or file.
// Every table must keep its shape, positions must be finite and locator
// texts of their fixed widths. LORK_FUZZ_READER=locator|dxcalls|capgrid|nws
// keeps a run on one reader.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/lork.h"
#include "core/run.h"
#include "core/text.h"
#include "fuzz_support.h"
#include "platform/disk.h"
#include "special/dx_calls.h"
#include "special/grids.h"
#include "special/nws.h"
#include "stations/table.h"

using namespace lork;
using fuzz::Check;

namespace {

Lork& Station() {
  static auto lk = [] {
    auto l = std::make_unique<Lork>(fuzz::SharedPlatform("lork-special-fuzz", 12 * 3600, {2026, 12, 14}));
    core::StartDisplay(*l);
    l->stations.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-", 80);
    return l;
  }();
  return *lk;
}

void Locator(Lork& lk, uint8_t sw, const std::string& text) {
  lk.cfg.gridSquareMode = (sw & 8) ? -1 : 0;
  lk.cfg.cwEnabled = (sw & 16) ? -1 : 0;
  std::string line = text;
  int start = static_cast<int>(sw >> 5) * 3 - 3;  // -3 .. 18
  std::string pos, sym;
  special::parseGdSq(lk, line, start, Left(text, 9), pos, sym);
  Check(pos.empty() || pos.size() == 18);
  Check(!sym.empty());
  if (!pos.empty()) {
    std::string rec = PadTo("", 80);
    SetCols(rec, stations::kColLat, pos);
    const auto p = stations::RecordToLatLon(rec);
    Check(std::isfinite(p.lat) && std::isfinite(p.lon) && std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180);
  }
  lk.pf.speaker->Tone(0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Lork& lk = Station();
  static const std::string pinned = std::getenv("LORK_FUZZ_READER") ? std::getenv("LORK_FUZZ_READER") : "";
  uint8_t sw = data[0];
  if (pinned == "locator") sw &= ~6u;
  if (pinned == "dxcalls") sw = static_cast<uint8_t>((sw & ~7u) | 2);
  if (pinned == "capgrid") sw = static_cast<uint8_t>((sw & ~7u) | 3);
  if (pinned == "nws") sw |= 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  platform::InFile in(text);
  switch (sw & 7) {
    case 0:
    case 1:
      Locator(lk, sw, text);
      break;
    case 2:
      for (const auto& c : special::ReadDxCalls(in)) Check(std::isfinite(c.lat) && std::isfinite(c.lon));
      break;
    case 3: {
      std::array<std::string, 38> table;
      special::ReadCapGrid(in, table);
      for (int i = 0; i < special::kGridCharts; ++i) {
        Check(table[i].empty() || table[i].size() == special::kGridEntryWidth);
        const auto chart = special::ChartOf(table[i]);
        Check(chart.columns >= 0 && chart.columns <= 99 && chart.rows >= 0 && chart.rows <= 99);
        const int cell = special::ChartCell(chart, 38.9, 77.04);
        Check(cell >= 0 && cell <= 99 * 99);
      }
      break;
    }
    default: {
      // Sites (added or shown) then observations, over a table refilled
      // now and then.
      lk.map.cursorLat = (sw & 16) ? 38.99 : 0;
      lk.map.cursorLon = (sw & 32) ? 76.49 : -1;
      lk.cfg.viewRange = (sw & 64) ? 256 : 64;
      if (lk.stations.positCount >= stations::kMaxPosits - 2) stations::ZeroMemory(lk);
      if ((sw & 7) == 7) {
        special::NwsObservationsFrom(lk, in);
      } else {
        special::NwsSitesFrom(lk, in, (sw & 7) == 4 ? 0 : 1);
        platform::InFile again(text);
        special::NwsObservationsFrom(lk, again);
      }
      break;
    }
  }
  fuzz::CheckTables(lk);
  return 0;
}
