// DrawSymbol: the anchor pixel, then the family's shape or the code's
// picture. Every fill here is held to a window around the shape it fills,
// so a picture whose outline is broken (clipped by the page edge, crossed
// by the map, turned by the rotation) can never flood the whole map.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/lork.h"
#include "core/text.h"
#include "map/symbols.h"
#include "platform/rounding.h"
#include "platform/vector_draw.h"

namespace lork::map {
namespace {

constexpr std::array<std::string_view, 22> kOverlayGlyphs = {
    "c0bm-3,-2er3fd3gl3hu2",  "c0u3ged5rl2",
    "c0bm-3,-2er3fgm-4,2dr5", "c0bm-3,-2er3fglrfdgl3h",
    "c0bm+1,-3g5r6bm-1,-2d3", "c0bm+2,-3l5d2r4fdgl3h",
    "c0bm+2,-2hl3gd3fr3ehl3", "c0bm-2,-2ur5g4d",
    "c0bul2her3fgl3gdfr3euh", "c0bm-3,1fr3eu3hl3gfr4",
    "nl4nr4nu4nd4",           "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",
    "c0bm-3,+2u5r3fgl3r3fdgl3", "c0bm+1,-2hl2gd3fr2e",
    "c0bm-3,+1u4r3fd3gl3",    "c0bm+1,-3l4d5r4bm-1,-3l2",
    "c0bm+1,-3l4d5u2r3",      "c0bm+1,-2hl2gd3fr2eul",
    "c0bm+1,-3d5u3l4u2d5",    "c0bm-1,0u3rl2rd5rl2r",
    "c0bm+1,-3l2r2ld5l3hu",   "ne4nf4ng4nh4",
};

constexpr std::string_view kAircraft = "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6";
constexpr std::string_view kJet = "bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4";
constexpr std::string_view kDiamond = "bl8m+7,-7m+7,7m-7,7m-7,-7br8";

// Coordinates beyond this are off any page by far more than a picture.
constexpr double kFar = 8000;
// How far from its anchor a fixed picture may fill.
constexpr int kPictureReach = 24;

bool Near(double v) { return std::isfinite(v) && std::fabs(v) < kFar; }
int Px(double v) { return static_cast<int>(platform::RoundHalfAway(v)); }

// A colour argument as a palette index; nonsense gives white.
int ColourIndex(double colour) {
  if (!std::isfinite(colour) || colour < 0 || colour >= 16) return 15;
  return static_cast<int>(colour);
}

std::string_view Glyph(const Lork& lk, int index) {
  const std::string& s = lk.map.OverlayGlyphs[static_cast<size_t>(index)];
  return s.empty() ? kOverlayGlyphs[static_cast<size_t>(index)] : std::string_view(s);
}

// Flood fill up to pixels of `border`, kept inside the window x0..x1, y0..y1.
void FillWithin(platform::Screen& scr, int x, int y, int colour, int border, int x0, int y0, int x1, int y1) {
  scr.PaintWithin(x, y, colour, border, x0, y0, x1, y1);
}

void FillNear(platform::Screen& scr, int ax, int ay, int x, int y, int colour, int border) {
  FillWithin(scr, x, y, colour, border, ax - kPictureReach, ay - kPictureReach, ax + kPictureReach,
             ay + kPictureReach);
}

struct Context {
  Lork& lk;
  platform::Screen& scr;
  int ax, ay;    // anchor pixel
  double x, y;   // anchor as given
  int colour;    // station colour
  int second;    // second colour
};

int Resolve(const Context& c, int colour) {
  if (colour == kStationColour) return c.colour;
  if (colour == kSecondColour) return c.second;
  if (colour == kPenColour) return c.scr.Pen().colour;
  return colour;
}

void DrawPicture(Context& c, const Picture& pic) {
  auto& scr = c.scr;
  for (const PictureStep& s : pic.steps) {
    const double px = c.x + s.x1, py = c.y + s.y1;
    switch (s.kind) {
      case PictureStep::kDraw:
        if (s.colour != kPenColour) scr.Pen().colour = Resolve(c, s.colour);
        if (s.program) scr.Draw(*s.program);
        else scr.Draw(s.text);
        break;
      case PictureStep::kPen:
        scr.Pen().x = px;
        scr.Pen().y = py;
        if (s.colour != kPenColour) scr.Pen().colour = Resolve(c, s.colour);
        break;
      case PictureStep::kFill: {
        const int fill = Resolve(c, s.colour);
        const int border = s.border == kPenColour ? fill : Resolve(c, s.border);
        FillNear(scr, c.ax, c.ay, Px(px), Px(py), fill, border);
        break;
      }
      case PictureStep::kCircle:
        scr.Circle(px, py, s.x2, Resolve(c, s.colour));
        break;
      case PictureStep::kDisc: {
        const int col = Resolve(c, s.colour);
        scr.Circle(px, py, s.x2, col);
        // A centre already in the colour (the anchor) starts the fill above it.
        const int fy = scr.Point(Px(px), Px(py)) == col ? Px(py) - 1 : Px(py);
        if (s.x2 >= 2) FillNear(scr, c.ax, c.ay, Px(px), fy, col, col);
        break;
      }
      case PictureStep::kArc:
        scr.Circle(px, py, s.x2, Resolve(c, s.colour), s.start, s.end);
        break;
      case PictureStep::kLine:
        scr.Line(Px(px), Px(py), Px(c.x + s.x2), Px(c.y + s.y2), Resolve(c, s.colour));
        break;
      case PictureStep::kBox:
        scr.Box(Px(px), Px(py), Px(c.x + s.x2), Px(c.y + s.y2), Resolve(c, s.colour));
        break;
      case PictureStep::kFillBox:
        scr.FillBox(Px(px), Px(py), Px(c.x + s.x2), Px(c.y + s.y2), Resolve(c, s.colour));
        break;
      case PictureStep::kGlyph:
        scr.Pen().x = px;
        scr.Pen().y = py;
        scr.Draw(Glyph(c.lk, static_cast<int>(s.x2)));
        break;
    }
  }
}

// Area objects: the colour argument carries type + 10 x colour, course and
// speed the corner pixel (cy, cx).
void DrawArea(Lork& lk, double cy, double cx, double x, double y, double code, double w) {
  if (!std::isfinite(code) || code < 0 || !Near(cx) || !Near(cy)) return;
  const double whole = std::floor(code);
  const int t = static_cast<int>(std::fmod(whole, 10));
  const double k10 = (whole - t) / 10;
  if (k10 > 15) return;  // no such colour
  const int k = static_cast<int>(k10);
  auto& scr = lk.pf.screen;
  const int ix = Px(x), iy = Px(y), icx = Px(cx), icy = Px(cy);
  switch (t) {
    case 0:
    case 5: {
      const double r = std::fabs(cx - x);
      scr.Circle(x, y, r, k);
      if (t == 5 && r >= 1) {
        const int reach = Px(r) + 2;
        FillWithin(scr, ix, iy - 1, k, k, ix - reach, iy - reach, ix + reach, iy + reach);
      }
      break;
    }
    case 1:
    case 3:
    case 6:
    case 8:
      scr.Line(icx, icy, ix, iy, k);
      if (t == 3 || t == 8) {
        const int ox = 2 * icx - ix;
        scr.Line(icx, icy, ox, iy, k);
        scr.Line(ox, iy, ix, iy, k);
        if (t == 8)
          FillWithin(scr, icx, Px(y - (y - cy) / 2), k, k, std::min({icx, ix, ox}), std::min(icy, iy),
                     std::max({icx, ix, ox}), std::max(icy, iy));
      }
      break;
    case 4:
      scr.Box(icx, icy, ix, iy, k);
      break;
    case 9:
      scr.FillBox(icx, icy, ix, iy, k);
      break;
    default:  // 2 and 7 draw nothing
      break;
  }
  if (w != 0 && std::isfinite(w) && std::fabs(w) < kFar && (cx != x || cy != y)) {
    const double angle = cx == x ? std::atan2(1.219 * (cy - y), 0.0) : std::atan(1.219 * (cy - y) / (x - cx));
    const double dx = std::sin(angle) * w * 1.219, dy = std::cos(angle) * w / 1.219;
    scr.Line(Px(cx + dx), Px(cy + dy), Px(x + dx), Px(y + dy), k, 255);
    scr.Line(Px(cx - dx), Px(cy - dy), Px(x - dx), Px(y - dy), k, 255);
  }
}

// The rotation RotationText writes, as a whole number of degrees.
int Rotation(double course) {
  double a = std::isfinite(course) ? std::trunc(-course) : 0;
  if (a > 0 || a < -360) a = 0;
  return static_cast<int>(a);
}

// What drawing RotationText(course) + shape does, the shape read once.
void DrawRotated(Context& c, const platform::DrawProgram& shape, double course) {
  auto& scr = c.scr;
  scr.Pen().angle = Rotation(course);
  scr.Draw(shape);
  FillNear(scr, c.ax, c.ay, c.ax, c.ay - 1, c.colour, c.colour);
  scr.Pen().angle = 0;
}

const platform::DrawProgram& AircraftShape() {
  static const platform::DrawProgram shape = platform::CompileDrawCommands(kAircraft);
  return shape;
}
const platform::DrawProgram& JetShape() {
  static const platform::DrawProgram shape = platform::CompileDrawCommands(kJet);
  return shape;
}

// NumText(v) written at `out` when v is a whole number a float holds
// exactly (as courses and speeds are); the end of it, or nullptr.
char* WholeNumText(char* out, char* end, double v) {
  if (!(v == std::trunc(v) && std::fabs(v) < 16777216)) return nullptr;
  const int whole = static_cast<int>(v);
  if (whole >= 0) *out++ = ' ';
  return std::to_chars(out, end, whole).ptr;
}

// "DrawSymbol=" + symbol + "  CSE,SPD=" + NumText(course) + NumText(speed),
// in one write for the common case.
void SetSymbolTrace(std::string& trace, char symbol, double course, double speed) {
  static constexpr std::string_view kHead = "DrawSymbol=", kMid = "  CSE,SPD=";
  char buf[64];
  char* p = std::copy(kHead.begin(), kHead.end(), buf);
  *p++ = symbol;
  p = std::copy(kMid.begin(), kMid.end(), p);
  char* end = buf + sizeof buf;
  if (char* c = WholeNumText(p, end, course)) {
    if (char* e = WholeNumText(c, end, speed)) {
      trace.assign(buf, static_cast<size_t>(e - buf));
      return;
    }
  }
  trace.assign(buf, static_cast<size_t>(p - buf));
  trace += NumText(course);
  trace += NumText(speed);
}

}  // namespace

const std::array<std::string_view, 22>& DefaultOverlayGlyphs() { return kOverlayGlyphs; }

void SetSymbolDefaults(Lork& lk) {
  for (size_t i = 0; i < kOverlayGlyphs.size(); ++i) lk.map.OverlayGlyphs[i] = std::string(kOverlayGlyphs[i]);
}

std::string RotationText(double course) { return "TA" + NumTextTrim(Rotation(course)); }

void DrawSymbol(Lork& lk, char symbol, double course, double speed, double x, double y, double colour,
                double corridor) {
  // Built in place: this runs for every station drawn.
  SetSymbolTrace(lk.core.traceText, symbol, course, speed);
  auto& scr = lk.pf.screen;
  scr.Pen().angle = 0;
  if (!Near(x) || !Near(y)) {
    lk.core.traceText = "Finished Draw Symbol";
    return;
  }
  if (symbol == 'l') {
    DrawArea(lk, course, speed, x, y, colour, corridor);
    lk.core.traceText = "Finished Draw Symbol";
    return;
  }
  const int c = ColourIndex(colour);
  const int ax = Px(x), ay = Px(y);
  const bool wx = lk.cfg.useWxSymbols != 0;
  Context ctx{lk, scr, ax, ay, x, y, c, c};

  int glyph = -1;
  if (symbol >= 'A' && symbol <= 'J' && !wx) {
    const double yScale = lk.core.yScale > 0 ? lk.core.yScale : 1;
    scr.Circle(x, y, 5, c, platform::Screen::kFull, platform::Screen::kFull, 0.75 / yScale);
    glyph = symbol - 54;
  } else if (symbol >= '0' && symbol <= '9') {
    scr.FillBox(ax - 4, ay - 4, ax + 5, ay + 3, c);
    glyph = symbol - '0';
  } else if (symbol == '&') {
    scr.PSet(ax, ay, c);
    scr.Draw(kDiamond);
    glyph = 17;
  }
  if (glyph >= 0) {
    FillNear(scr, ax, ay, ax, ay - 1, c, c);
    scr.Pen().x = x + 1;
    scr.Pen().y = y;
    scr.Draw(Glyph(lk, glyph));
    scr.Pen().x = x;
    scr.Pen().y = y;
    scr.Draw(Glyph(lk, glyph));
  } else if (wx && kWeatherFamily.find(symbol) != std::string_view::npos) {
    scr.PSet(ax, ay, c);
    if (const Picture* p = FindWeatherPicture(symbol)) DrawPicture(ctx, *p);
  } else {
    scr.PSet(ax, ay, c);
    const int textColour = lk.map.tintOn != 0 ? 8 : 15;
    ctx.second = textColour == 15 ? c : 4;
    if (symbol == '\'') {
      DrawRotated(ctx, AircraftShape(), course);
    } else if (symbol == '^') {
      DrawRotated(ctx, JetShape(), course);
    } else if (const Picture* p = FindPicture(symbol)) {
      DrawPicture(ctx, *p);
    }
  }
  scr.Pen().angle = 0;
  lk.core.traceText = "Finished Draw Symbol";
}

}  // namespace lork::map
