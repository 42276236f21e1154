// The projection and the full map redraw: page, vector lines with the
// feature switches, scale line and notices.
#include "map/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/maplist.h"
#include "map/pixel.h"
#include "map/plot.h"
#include "special/df.h"
#include "stations/select.h"
#include "stations/table.h"

namespace lork::map {

namespace {

using core::On;

constexpr double kRadian = 57.296;
constexpr double kAspect = 1.3714286;  // 480 / 350: a degree of longitude at the equator

double Project(double d, double range, double factor, double centre) {
  if (!(range > 0)) range = kMinRange;
  const double q = d / range;
  if (q > 2) return kOffMap;
  if (q < -2) return -kOffMap;
  return d * factor + centre;
}

// The first steps of every redraw.
void BeginDraw(Lork& lk) {
  lk.core.screenName = "MAP";
  lk.core.mapPageStale = false;
  if (On(lk.cfg.justWx)) {
    lk.map.showJust = "DoW";
    lk.map.showJustOff = 0;
  }
  lk.map.cosCentreLat = std::cos(lk.cfg.mapCentreLat / kRadian);
}

void SetFactors(Lork& lk) {
  auto& m = lk.map;
  m.pixelsPerDegree = 10000 / std::max(lk.cfg.viewRange, kMinRange);
  m.lonFactor = kAspect * m.cosCentreLat;
  m.cursorUnit = m.pixelsPerDegree * lk.core.yScale;
}

// Which sides of the page a pixel lies beyond, a bit each: a segment whose
// two ends share one lies wholly off the page and draws nothing.
int OffSides(int x, int y, int height) {
  if (static_cast<unsigned>(x) < platform::Screen::kWidth && static_cast<unsigned>(y) < static_cast<unsigned>(height))
    return 0;
  return (x < 0 ? 1 : 0) | (x >= platform::Screen::kWidth ? 2 : 0) | (y < 0 ? 4 : 0) | (y >= height ? 8 : 0);
}

// ToPixel of a value known to be a number well inside the page's reach,
// without its guards and without branches.
int NearPixel(double v) {
  const int i = static_cast<int>(v);
  const double rest = v - static_cast<double>(i);  // exact
  return i + (rest >= 0.5) - (rest <= -0.5);
}

// The vector lines of slot `slot`: points join while the pen is down; a
// break (x = 0) carries the colour of the line that follows.
void DrawLines(Lork& lk, int slot, double xFactor, double yFactor, double originX, double originY) {
  auto& m = lk.map;
  auto& s = lk.pf.screen;
  lk.core.traceText = "in PltLines";
  const auto& px = m.MapPointX[slot];
  const auto& py = m.MapPointY[slot];
  const int n = std::clamp(m.MapSlotPointCount[slot], 0, kSlotPoints);
  const bool persp = On(m.perspectiveView);
  const bool dim = On(m.borderMode) || On(m.dimMap);
  const int height = s.Height();
  auto pixel = [&](int k, double& x, double& y) {
    x = px[k] * xFactor + originX;
    y = py[k] * yFactor + originY;
    if (persp) Perspective(lk, x, y);
  };
  // The projection is monotone in each coordinate, so a line's box projects
  // to the box of its pixels (a pixel's margin for the rounding); the 3-D
  // view bends it, and there every line is walked.
  const MapLines* lines = m.MapSlotLines[slot].get();
  size_t nextLine = 0;
  auto lineAt = [&](int k) -> const MapLine* {
    if (lines == nullptr) return nullptr;
    while (nextLine < lines->size() && (*lines)[nextLine].start < k) ++nextLine;
    if (nextLine == lines->size() || (*lines)[nextLine].start != k || (*lines)[nextLine].end > n) return nullptr;
    return &(*lines)[nextLine];
  };
  // Where a line's points fall: off the page, all on it, or in between;
  // the last two also tell that no point needs ToPixel's far-off guards.
  enum class Box { kOff, kOn, kAcross, kFar };
  auto boxOf = [&](const MapLine& l) {
    if (persp) return Box::kFar;
    if (l.minX > l.maxX) return Box::kOff;  // no points
    const double x1 = l.minX * xFactor + originX, x2 = l.maxX * xFactor + originX;
    const double y1 = l.minY * yFactor + originY, y2 = l.maxY * yFactor + originY;
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (right < -1 || left > platform::Screen::kWidth || bottom < -1 || top > height) return Box::kOff;
    if (left >= 0 && right <= platform::Screen::kWidth - 1 && top >= 0 && bottom <= height - 1) return Box::kOn;
    if (left > -1e9 && right < 1e9 && top > -1e9 && bottom < 1e9) return Box::kAcross;
    return Box::kFar;  // also NaN
  };

  std::array<int, kSlotPoints> xs, ys;

  // Each draw starts with the pen up, whatever the last one left.
  bool penDown = false;
  int colour = 15;
  uint16_t style = 0xFFFF;
  int lastX = 0, lastY = 0, lastOff = 0;
  for (int k = 1; k <= n; ++k) {
    if (px[k] != 0) {
      if (penDown) {
        double x, y;
        pixel(k, x, y);
        const int ix = ToPixel(x), iy = ToPixel(y);
        // A point on the pixel before adds nothing: solid, the pixel is set
        // already; dashed, a line's first pixel is in a gap.
        if (ix == lastX && iy == lastY) continue;
        const int off = OffSides(ix, iy, height);
        if ((off & lastOff) == 0) s.Line(lastX, lastY, ix, iy, colour, style);
        lastX = ix, lastY = iy, lastOff = off;
      }
      continue;
    }
    if (k == n) break;  // a break as the last record (the end marker) ends the drawing

    const MapLine* line = lineAt(k);
    const Box box = line != nullptr ? boxOf(*line) : Box::kFar;
    int c = py[k];
    const bool known = c >= 0 && c <= 15;  // a colour the screen does not have draws nothing
    penDown = known;
    if (!known) {
    } else if (c == 4 || c == 7 || c == 12) {
      penDown = m.showRoads == -1;
    } else if (c == 3) {
      penDown = m.showWater == -1;
    } else if (c == 6) {
      penDown = m.showBorders == -1;
    } else if (c > 8 && dim) {
      c -= 8;
    }
    // The first point of the line is marked even when the line is hidden.
    if (known && px[k + 1] != 0) {
      double x, y;
      pixel(k + 1, x, y);
      lastX = ToPixel(x), lastY = ToPixel(y);
      lastOff = OffSides(lastX, lastY, height);
      s.PSet(lastX, lastY, c);  // also the pen's colour, which later drawing may take
      ++k;
    }
    style = c == 8 ? 0x00FF : 0xFFFF;
    if (c == 8 && On(m.highlightRailroads)) c = 7;
    colour = c;
    // Keys are read only here, so a key cuts the map short at a line's end.
    if (lk.pf.keyboard) {
      std::string key = lk.pf.keyboard->Poll();
      if (!key.empty()) {
        lk.core.pendingKey = key;
        break;
      }
    }
    if (line == nullptr) continue;
    // A hidden line or one off the page: on to the next break.
    if (!penDown || box == Box::kOff) {
      k = std::max(k, static_cast<int>(line->end));
      continue;
    }
    if (box == Box::kFar) continue;  // the points one by one, as they come
    // The pixels first, in a loop of plain arithmetic the processor runs
    // ahead on, then the segments.
    const int first = k + 1, count = line->end - k;
    for (int j = 0; j < count; ++j) {
      xs[j] = NearPixel(px[first + j] * xFactor + originX);
      ys[j] = NearPixel(py[first + j] * yFactor + originY);
    }
    const bool across = box == Box::kAcross;
    for (int j = 0; j < count; ++j) {
      const int ix = xs[j], iy = ys[j];
      if (ix == lastX && iy == lastY) continue;
      const int off = across ? OffSides(ix, iy, height) : 0;
      if ((off & lastOff) == 0) s.Line(lastX, lastY, ix, iy, colour, style);
      lastX = ix, lastY = iy, lastOff = off;
    }
    k = std::max(k, static_cast<int>(line->end));
  }
}

void ScaleLine(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  const bool km = On(lk.map.kmUnits);
  const double shown = km ? lk.cfg.viewRange * 1.609 : lk.cfg.viewRange;
  core::PlainText(lk);
  s.Locate(c.textRows, 16);
  s.Print("|<--" + Left(NumText(shown), 5) + (km ? " Kilometers -->" : " Statute Mi -->"));
  s.Locate(c.textRows, 40);
  s.Print("|");
  s.Box(120, ToPixel(348 * c.yScale), 320, ToPixel(349 * c.yScale), 14);
}

void TrackMemoryNote(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  core::PlainText(lk);
  s.Locate(c.textRows, 54);
  s.Print("Track Memory is" + NumText(std::floor(lk.stations.trackCount / 2.0)) + " % full.");
  s.Box(416, c.charHeight * (c.textRows - 1), 639, c.charHeight * c.textRows - 1, 4);
}

}  // namespace

// ------------------------------------------------------------- projection

double Xval(Lork& lk, double lon) {
  lk.core.traceText = "in Xval";
  return Project(lk.cfg.mapCentreLon - lon, lk.cfg.viewRange, lk.map.pixelsPerDegree * lk.map.lonFactor, 320);
}

double Yval(Lork& lk, double lat) {
  lk.core.traceText = "in Yval";
  return Project(lk.cfg.mapCentreLat - lat, lk.cfg.viewRange, lk.map.pixelsPerDegree * lk.core.yScale,
                 lk.core.centreY);
}

void Perspective(Lork& lk, double& x, double& y) {
  auto& m = lk.map;
  const double ys = lk.core.yScale;
  const double centreY = lk.core.centreY > 0 ? lk.core.centreY : 175;
  // The constants of start-up; a Lork that skipped it gets the same values.
  const double a = m.perspC != 0 ? m.perspA : 175;
  const double b = m.perspC != 0 ? m.perspB : 700 * ys * 350 * ys / 4;
  const double cc = m.perspC != 0 ? m.perspC : 700 * ys;
  const double d = m.perspC != 0 ? m.perspD : 320 / centreY;
  if (y > 360) y = 360;
  const double yp = b / (cc - y) + a;
  x = 640 - yp * d + (yp - centreY) * x / centreY;
  y = yp;
}

void PixelToLatLon(Lork& lk, double x, double y, double& lat, double& lon) {
  const auto& m = lk.map;
  const double fx = m.pixelsPerDegree * m.lonFactor, fy = m.pixelsPerDegree * lk.core.yScale;
  lon = lk.cfg.mapCentreLon - (fx != 0 ? (x - 320) / fx : 0);
  lat = lk.cfg.mapCentreLat - (fy != 0 ? (y - lk.core.centreY) / fy : 0);
}

// ------------------------------------------------------------ pure rules

int BorderColour(double range) {
  int c = 9;
  if (range > 0 && std::isfinite(range)) c = 9 + static_cast<int>(std::floor(std::log2(range) + 0.00001));
  if (c < 9) c = 9;
  while (c > 15) c -= 7;
  return c;
}

double LimitRange(double range, double mapScale) {
  if (!std::isfinite(range)) range = kMaxRange;
  range = std::min(range, kMaxRange);
  if (range < 0.125 && !(mapScale >= 2400)) range = 0.125;
  return std::max(range, kMinRange);
}

double FitRange(double halfLat, double halfLon) {
  const double r = halfLon > 1.3 * halfLat ? halfLon * 36 + 1 : halfLat * 60 + 1;
  if (!std::isfinite(r) || r > kMaxRange) return kMaxRange;
  return std::clamp(std::exp2(std::floor(std::log2(r)) + 1), kMinRange, kMaxRange);
}

std::string ThousandsText(double value) {
  const long long n = std::llround(std::clamp(value, -1e15, 1e15));
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  if (n < 0) grouped = "-" + grouped;
  return grouped.size() < 7 ? std::string(7 - grouped.size(), ' ') + grouped : grouped;
}

// ---------------------------------------------------------------- redraw

void DrawMap(Lork& lk) {
  BeginDraw(lk);
  ChooseMap(lk);
  DrawChosenMap(lk);
}

void DrawChosenMap(Lork& lk) {
  auto& m = lk.map;
  auto& cfg = lk.cfg;
  FindOrLoadMap(lk);
  cfg.viewRange = LimitRange(cfg.viewRange, m.MapSlotScale[std::clamp(m.drawSlot, 0, 3)]);
  if (cfg.viewRange > m.mapSize && !On(m.perspectiveView)) m.mapSize = cfg.viewRange;
  PltLines(lk);
  BordersAndLabels(lk);
  m.cursorLat = cfg.mapCentreLat;
  m.cursorLon = cfg.mapCentreLon;
  PlotCur(lk);
  if (On(m.dfPlotOn)) special::DfSignalPlot(lk, m.dfPlotSelect);
  // A key that cut the lines short waits: the stations would only slow it.
  if (lk.core.pendingKey.empty()) RedrawStations(lk);
  if (lk.stations.hookedPosit >= 0) stations::HookAtCursor(lk);
  if (On(m.qthUnset)) QthHint(lk);
  if (m.showJustOff != -1) ShowJustLegend(lk);
  if (On(m.perspectiveView)) AltitudeScale(lk);
  MapNotices(lk);
}

void PltLines(Lork& lk) {
  auto& c = lk.core;
  auto& m = lk.map;
  auto& s = lk.pf.screen;

  if (m.drawOverMode == 0) {
    // The map goes to page 1 when there is one, so the lists keep page 0.
    if (c.hasSecondPage && c.activePage == 0) {
      s.SetPages(1, 0);
      c.activePage = 1;
    }
    s.Cls();
    m.cursorPixelX = m.cursorPixelY = 0;
    if (c.hasSecondPage) s.SetPages(1, 1);
  }

  if (m.autoMap != -1) m.slotInUse = m.autoMap;
  const int slot = std::clamp(m.slotInUse, 0, 3);
  m.drawSlot = slot;
  SetFactors(lk);

  const double scale = m.MapSlotScale[slot];
  const bool usable = scale > 0 && std::isfinite(scale);
  const double yFactor = usable ? m.pixelsPerDegree / scale : 0;
  const double xFactor = yFactor * m.lonFactor;
  // The origin is projected without the off-map clamp: a map whose corner
  // lies far off can still cover the view.
  const double originX = (lk.cfg.mapCentreLon - m.MapSlotOriginLon[slot]) * m.pixelsPerDegree * m.lonFactor + 320;
  const double originY =
      (lk.cfg.mapCentreLat - m.MapSlotOriginLat[slot]) * m.pixelsPerDegree * c.yScale + c.centreY;

  core::PlainText(lk);
  s.Locate(1, 54);
  s.Print("  Drawing  " + m.MapSlotNames[slot]);
  stations::MakeStamps(lk);

  if (m.showMapLines != 0 && usable && 320 / scale <= lk.cfg.viewRange && m.drawOverMode != 1)
    DrawLines(lk, slot, xFactor, yFactor, originX, originY);

  m.drawOverMode = 0;
  m.MapSlotUse[slot] += 1;

  ScaleLine(lk);
  FeaturesOffNotice(lk);
  TrackMemoryNote(lk);
  if (m.autoMap != -1) s.Box(1, 1, 639, c.charHeight * (c.textRows - 1), 15);
  if (m.MapSlotTooLarge[slot]) core::StatusNotice(lk, RTrim(m.MapSlotNames[slot]) + " too large", 12);
}

// ------------------------------------------------------- MAP menu redraws

void MapAlternate(Lork& lk) {
  std::swap(lk.map.currentMap, lk.map.previousMap);
  BeginDraw(lk);
  DrawChosenMap(lk);
}

void MapOverlay(Lork& lk) {
  auto& m = lk.map;
  // The previous map's lines over the present picture; the current map
  // stays the current one.
  std::swap(m.currentMap, m.previousMap);
  m.drawOverMode = 99;
  BeginDraw(lk);
  DrawChosenMap(lk);
  std::swap(m.currentMap, m.previousMap);
}

}  // namespace lork::map
