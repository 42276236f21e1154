// The map cursor with its read-out.
#include <cmath>

#include "core/lork.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/pixel.h"
#include "map/plot.h"
#include "special/grids.h"
#include "stations/table.h"

namespace lork::map {

namespace {

bool CursorOnMap(const Lork& lk, double x, double y) {
  return x > 4 && x < 635 && y > 3 && y < 343 * lk.core.yScale;
}

}  // namespace

std::string PlotCur(Lork& lk) {
  auto& m = lk.map;
  auto& s = lk.pf.screen;
  const std::string text = stations::LatLonFromDegrees(m.cursorLat, m.cursorLon);
  if (lk.core.dozing) return text;
  // The cursor and its read-out belong to the map: on any other screen
  // they would be drawn over a list or the start-up page. The map draws
  // them again when it is back on view.
  if (lk.core.screenName != "MAP") {
    m.readoutPending = false;
    return text;
  }

  // The sprite is put by exclusive-or: putting it again where it was takes
  // it off without disturbing the map under it.
  if (CursorOnMap(lk, m.cursorPixelX, m.cursorPixelY)) s.PutXor(m.cursorPixelX - 4, m.cursorPixelY - 3, m.CursorSprite);
  double x = (lk.cfg.mapCentreLon - m.cursorLon) * m.pixelsPerDegree * m.lonFactor + 320;
  double y = (lk.cfg.mapCentreLat - m.cursorLat) * m.pixelsPerDegree * lk.core.yScale + lk.core.centreY;
  m.cursorPixelX = m.cursorPixelY = 0;
  if (std::isfinite(x) && std::isfinite(y) && CursorOnMap(lk, x, y)) {
    if (core::On(m.perspectiveView)) Perspective(lk, x, y);
    m.cursorPixelX = ToPixel(x);
    m.cursorPixelY = ToPixel(y);
    s.PutXor(m.cursorPixelX - 4, m.cursorPixelY - 3, m.CursorSprite);
  }

  double since = lk.pf.clock.Now() - lk.core.lastKeyTime;
  if (since < 0) since += platform::Clock::kSecondsPerDay;
  if (since <= 0.15) {
    m.readoutPending = true;
    return text;
  }
  m.readoutPending = false;
  const double range = lk.cfg.viewRange;
  const bool km = core::On(m.kmUnits);
  const double shown = km ? (range > 4 ? std::floor(range * 1.875048) : range * 2) : range;
  const int fg = s.Foreground(), bg = s.Background();
  s.Color(15, 0);
  s.Locate(1, 1);
  s.Print(" Rng" + Right("  " + NumText(shown), 4) + (km ? " Kmetrs " : " Nmiles "));
  // Rows two and three run one column short of the first: the blank that
  // fills them keeps map labels from showing through inside the box.
  s.Locate(2, 1);
  s.Print(" Lat  " + Mid(text, 1, 2) + " " + Mid(text, 3, 6) + " ");
  s.Locate(3, 1);
  s.Print(" Lon " + Mid(text, 10, 3) + " " + Mid(text, 13, 6) + " ");
  s.Box(0, 0, 16 * 8 + 1, 3 * lk.core.charHeight + 1, 12);
  special::NgrReadout(lk, m.cursorLon, m.cursorLat);
  s.Color(fg, bg);
  lk.core.traceText = "back in PlotCur";
  return text;
}

}  // namespace lork::map
