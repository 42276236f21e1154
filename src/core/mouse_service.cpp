// The mouse: cursor tracking, the zoom menu, and clicks turned into
// command keys.
#include <cmath>

#include "core/lork.h"
#include "core/run.h"
#include "map/draw.h"
#include "map/plot.h"

namespace lork::core {

namespace {

const std::string kHomeKey("\0G", 2);
constexpr double kDebounce = 0.2;

}  // namespace

void MouseService(Lork& lk, int buttons, int x, int y) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  const bool onMap = c.screenName == "MAP";

  // 1. The cursor follows the mouse.
  if (x != c.mouseX || y != c.mouseY) {
    c.mouseX = x;
    c.mouseY = y;
    map::PixelToLatLon(lk, x, y, lk.map.cursorLat, lk.map.cursorLon);
    map::PlotCur(lk);
  }

  if ((buttons & 3) == 0) return;

  // 4. Held buttons repeat at most every 0.2 s. A click dropped here does
  // nothing at all: the zoom menu and the range stay as they were.
  const double now = lk.pf.clock.Now();
  if (std::fabs(now - c.lastMouseCommandTime) < kDebounce) return;
  c.lastMouseCommandTime = now;

  if (buttons & 2) {
    // 2. Right button: the zoom menu on the map, Home elsewhere.
    if (onMap && !c.dozing) {
      c.zoomMenuOpen = true;
      s.Locate(c.textRows / 2 + 1, 26);
      s.Print("ZOOM .1 .2 .5  1  2  4  8  16");
      s.Box(186, static_cast<int>(168 * c.yScale), 440, static_cast<int>(182 * c.yScale), 14);
      if (!c.zoomPosRemembered) {
        c.zoomLat = lk.map.cursorLat;
        c.zoomLon = lk.map.cursorLon;
        c.zoomPosRemembered = true;
      }
      c.currentKey = "c";  // the loop puts the pointer on the "1" entry
    } else {
      c.selectedListRow = y;
      c.currentKey = kHomeKey;
    }
  } else {
    // 3. Left button: Enter, a zoom factor, or the corner read-out.
    c.currentKey = "\r";
    if (!onMap) c.selectedListRow = y;
    if (c.zoomMenuOpen) {
      c.zoomMenuOpen = false;
      // The menu's entries sit 24 pixels apart with "1" at x 312..335.
      const double f = std::floor((x - 312) / 24.0);
      lk.cfg.viewRange *= std::pow(2.0, f);
      c.zoomPosRemembered = false;
      lk.map.cursorLat = c.zoomLat;
      lk.map.cursorLon = c.zoomLon;
      c.currentKey = kHomeKey;  // redraws the map around the cursor
    } else if (onMap && x < 104 && y < 42 * c.yScale) {
      c.currentKey = "P";
    }
  }
}

}  // namespace lork::core
