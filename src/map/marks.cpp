// Over the map lines: the marks and boxes of the listed maps, the border
// notice, the map labels and the altitude panel of the 3-D view.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/pixel.h"
#include "map/symbols.h"

namespace lork::map {

namespace {

using core::On;

// A NaN coordinate fails both comparisons and so counts as off screen. The limit lies far outside
// the 640 pixel width, so a symbol hanging over an edge still passes.
bool OnScreenish(double x, double y) { return std::fabs(x) < 8000 && std::fabs(y) < 8000; }

}  // namespace

// The 3-D view gets the altitude panel and nothing else. In a flat view MapBrdrs must run before
// BorderNotice, because it clamps the shared mapSize that the notice then prints.
void BordersAndLabels(Lork& lk) {
  auto& m = lk.map;
  if (On(m.perspectiveView)) {
    AltitudeScale(lk);
    return;
  }
  const int count = std::min(m.mapCount, kListMaps);
  // The fills get a pass of their own, so that no filled box can cover an outline or name drawn by
  // the second pass.
  if (On(m.hierarchyMode))
    for (int i = 1; i <= count; ++i)
      MapBrdrs(lk, m.MapListLon[i], m.MapListLat[i], m.MapListRange[i], m.MapListNames[i], true);
  for (int i = 1; i <= count; ++i)
    MapBrdrs(lk, m.MapListLon[i], m.MapListLat[i], m.MapListRange[i], m.MapListNames[i], false);
  BorderNotice(lk);
  if (!On(m.borderMode)) PlotLabels(lk);
}

void MapBrdrs(Lork& lk, double lon, double lat, double range, const std::string& name, bool hierarchyPass) {
  auto& m = lk.map;
  auto& s = lk.pf.screen;
  const double view = lk.cfg.viewRange;
  const double x = Xval(lk, lon), y = Yval(lk, lat);

  // The small cross marks maps that suit the view. With a view of 64, ranges of 64 and 100 get
  // colour 14 and 40 gets 15; 32 and 128 get no cross, as both limits are exclusive.
  if (view / 2 < range && range < 2 * view) {
    const int c = range >= view ? 14 : 15;
    s.Line(ToPixel(x - 3), ToPixel(y), ToPixel(x + 3), ToPixel(y), c);
    s.Line(ToPixel(x), ToPixel(y - 3), ToPixel(x), ToPixel(y + 3), c);
  }

  if (On(m.borderMode)) {
    m.mapSize = std::min(std::max(m.mapSize, 0.5), view);
    // Half the box height in pixels, taking 60 range units to a degree of latitude. A range of 30
    // at 100 pixels per degree and a yScale of 1 gives h = 50 and w = 90.
    const double h = range * m.pixelsPerDegree * lk.core.yScale / 60;
    const double w = 1.8 * h;
    const int colour = BorderColour(range);
    if (range > m.mapSize) {
      const int x1 = ToPixel(x - w), y1 = ToPixel(y - h), x2 = ToPixel(x + w), y2 = ToPixel(y + h);
      // With a mapSize of 16, ranges up to 16 draw no box, those up to 32 keep their colour and
      // larger ones are outlined in 0. The hierarchy pass instead fills any box above mapSize
      // whose range is below 4096.
      if (hierarchyPass && range < 4096) {
        s.FillBox(x1, y1, x2, y2, colour);
      } else if (range <= 2 * m.mapSize) {
        s.Box(x1, y1, x2, y2, colour);
      } else {
        s.Box(x1, y1, x2, y2, 0);  // too large for this map size: it disappears into the background
      }
      if (range > view / 4) DrawMapLabel(lk, x + w, y + h, RTrim(name), 1);
    }
  }
  lk.core.traceText = "finished MapBrdrs";
}

void BorderNotice(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  if (!On(lk.map.borderMode)) return;
  s.Locate(c.textRows - 1, 1);
  // Mid from character 9 takes what follows the dot, so MAPLIST.USA gives USA. The text is cut to
  // the screen width so it cannot run into the row below.
  s.Print(Left(" Showing BORDERS of all MAPS in  MAPLIST." + Mid(lk.cfg.mapListName, 9) +
                   "  file with ranges of about" + NumText(std::floor(lk.map.mapSize)) + " mi.",
               platform::Screen::kCols));
  s.Locate(c.textRows, 1);
  s.Print(" Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.");
  s.Box(0, c.charHeight * (c.textRows - 2), 639, c.charHeight * c.textRows - 1, 14);
}

void PlotLabels(Lork& lk) {
  auto& m = lk.map;
  if (m.showLabels == 0) return;
  lk.core.traceText = "Mapsize=" + NumText(m.mapSize);
  // A label shows when its visibility factor reaches the map size.
  const double size = m.mapSize > 0 ? m.mapSize : lk.cfg.viewRange;
  const int slot = std::clamp(m.drawSlot, 0, 3);
  const int count = std::clamp(static_cast<int>(m.MapSlotLabelCount[slot]), 0, kSlotLabels);
  const bool persp = On(m.perspectiveView);
  for (int i = 1; i <= count; ++i) {
    // The negated test also skips a label whose limit is NaN.
    if (!(m.MapLabelMinRange[slot][i] >= size)) continue;
    double x = Xval(lk, m.MapLabelLon[slot][i]);
    double y = Yval(lk, m.MapLabelLat[slot][i]);
    if (persp) {
      Perspective(lk, x, y);
      if (y < 238 * lk.core.yScale) continue;  // above the horizon
    }
    DrawMapLabel(lk, x, y, RTrim(m.MapLabelName[slot][i]), 0);
  }
  lk.core.traceText = "finished PlotLabels";
}

// A text such as "$/CTown" carries a symbol: '/' is the symbol, C gives colour 67 - 55 = 12, and
// "Town" is printed. The symbol is drawn before the text is checked for room, so it can appear
// without its text.
void DrawMapLabel(Lork& lk, double x, double y, const std::string& text, int rowOffset) {
  auto& c = lk.core;
  std::string shown = text;
  if (!shown.empty() && shown[0] == '$') {
    if (shown.size() >= 3) {
      const unsigned char code = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(shown[2])));
      int colour = std::isdigit(code) ? code - '0' : code - 55;
      if (colour < 0 || colour > 15) colour = 15;
      if (OnScreenish(x, y)) DrawSymbol(lk, shown[1], 0, 0, x, y, colour, 0);
    }
    shown = Mid(shown, 4);
  }
  const int len = static_cast<int>(shown.size());
  const int ch = c.charHeight;
  // The text ends just left of x: "Town" at x = 320 starts in column 40 - 4 = 36. Text that would
  // not fit is dropped whole, and so is a NaN position.
  if (!(2 * ch < y && y < ch * (c.textRows - 1) && 8 * len + 8 < x && x < 632)) return;
  const long row = std::lround(y / ch) - rowOffset;
  const long col = std::lround(x / 8) - len;
  if (row < 1 || row > c.textRows || col < 1) return;
  core::PlainText(lk);
  lk.pf.screen.Locate(static_cast<int>(row), static_cast<int>(col));
  lk.pf.screen.Print(shown);
}

void AltitudeScale(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  core::PlainText(lk);
  s.Locate(21, 74);
  s.Print("   000");
  s.FillBox(584, 14, 640, 340, 8);
  s.Locate(3, 74);
  s.Print("ALT(ft)");
  s.Locate(23, 75);
  s.Print("F4-UP");
  s.Locate(24, 75);
  s.Print("F3-DN");
  for (int i = 0; i <= 4; ++i) {
    // Five steps, 56 pixels apart, count up from pixel 294. A mapSize of 8 gives 0, 8000, 16000,
    // 24000 and 32000 feet; at a charHeight of 14 they land on rows 21, 17, 13, 9 and 5.
    const double feet = i * lk.map.mapSize * 1000;
    if (!(feet < 999999)) continue;
    const long row = std::lround((294.0 - 56 * i) / c.charHeight);
    if (row < 1 || row > c.textRows) continue;
    s.Locate(static_cast<int>(row), 74);
    s.Print(ThousandsText(feet));
  }
}

}  // namespace lork::map
