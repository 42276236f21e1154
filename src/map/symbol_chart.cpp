// The symbol chart: every code from 33 to 125, twelve to a row, each one
// three pixels lower than the one before.
#include "core/lork.h"
#include "core/prompts.h"
#include "map/symbols.h"

namespace lork::map {

void SymbolChart(Lork& lk) {
  core::TopNotice(lk, "", 0);
  core::TextScreen(lk);
  auto& scr = lk.pf.screen;
  scr.Color(15, 0);
  scr.Locate(1, 1);
  scr.Print("ASCII ORDER OF ");
  scr.Locate(2, 1);
  scr.Print("LORK  SYMBOLS: ");
  const double yScale = lk.core.yScale;
  for (int k = 33; k <= 125; ++k) {
    const double x = ((50 * k - 1500) % 600) + 35;
    const double y = (14 + 3 * k - 90) * yScale;
    if (k == 'l') {
      // An area object needs a corner: a small box beside its place (type 4, colour 14).
      DrawSymbol(lk, 'l', y - 6, x + 8, x, y, 4 + 10 * 14, 0);
      continue;
    }
    DrawSymbol(lk, static_cast<char>(k), 0, 0, x, y, 14, 0);
  }
  scr.Box(0, 0, 639, static_cast<int>(334 * yScale), 15);
}

}  // namespace lork::map
