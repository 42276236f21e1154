/*
 * Converts positions to and from grid references and draws two kinds of grid over the map. A
 * locator report becomes position and symbol text in parseGdSq, while LocatorOf goes the other way
 * for the cursor. GridLocator and CapGridPlot both draw through GridLines, and the latter keeps
 * its chart entries in lk.special.GridTable between calls. The locator and national grid read-outs
 * share the same framed cell on text row 4, so the later one replaces the earlier.
 */
#include "special/grids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/lork.h"
#include "core/settings.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/pixel.h"
#include "receive/dispatch.h"
#include "special/morse.h"
#include "stations/table.h"

namespace lork::special {

namespace {

using core::On;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;

// Positions count from 1, and one outside the string reads as a blank (32), so callers can index
// short text without checking its length.
int Code(const std::string& s, int pos) {
  return pos >= 1 && pos <= static_cast<int>(s.size()) ? static_cast<unsigned char>(s[pos - 1]) : ' ';
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Floor modulo: 0 <= result < m for any x.
double Mod(double x, double m) { return x - m * std::floor(x / m); }

// Lines every `step` degrees across the view, from the multiple nearest the
// centre outwards until they leave the drawable area or the world.
template <typename Draw>
void GridLines(double centre, double step, double limit, double offMap, double (*project)(Lork&, double),
               Lork& lk, Draw draw) {
  // With a NaN centre the limit test below would be false on every pass and could not end the
  // loop.
  if (!std::isfinite(centre)) return;
  // Rounds down to a multiple of the step: centre 97.3 with step 2 starts at 96, runs up through
  // 98 and 100, then down from 94. The second pass begins at k = 1 so that the line at 96 is not
  // drawn twice.
  const double first = std::floor(centre / step) * step;
  for (const int dir : {1, -1}) {
    for (int k = dir == 1 ? 0 : 1;; ++k) {
      const double at = first + dir * k * step;
      if (std::fabs(at) > limit) break;
      const double p = project(lk, at);
      if (std::fabs(p) >= offMap) break;
      draw(at, p);
    }
  }
}

// Text cell of a map pixel, when it lies inside the map rows.
bool TextCell(const Lork& lk, double x, double y, int& row, int& col) {
  // Negative pixels are refused before the division because the cast truncates towards zero: x =
  // -3 would otherwise land in column 1.
  if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0) return false;
  row = static_cast<int>(y / lk.core.charHeight) + 1;
  col = static_cast<int>(x / 8) + 1;
  return row >= 2 && row <= lk.core.textRows - 4 && col >= 1 && col <= 79;
}

void PrintCell(Lork& lk, int row, int col, const std::string& text) {
  lk.pf.screen.Locate(row, col);
  lk.pf.screen.Print(Left(text, 81 - col));
}

double YvalOf(Lork& lk, double lat) { return map::Yval(lk, lat); }
double XvalOf(Lork& lk, double lon) { return map::Xval(lk, lon); }

// The frame is 123 pixels wide, enough for 15 text columns of 8 pixels. Both texts shown in it, "
// Grid-SQ " plus 6 characters and " NGR TQ 300 800", are 15 characters long.
void Row4Frame(Lork& lk, int colour) {
  const int h = lk.core.charHeight;
  lk.pf.screen.Box(0, 3 * h, 123, 4 * h, colour);
}

}  // namespace

// Each pair of characters divides the remainder of the pair before. For 51.5 N, 0.125 W, x is
// 179.875 and y is 141.5: the fields are 8 and 14 (IO), the squares 9 and 1, the subsquares 22 and
// 12 (wm), giving IO91wm.
std::string LocatorOf(double lat, double lon) {
  if (!std::isfinite(lat)) lat = 0;
  if (!std::isfinite(lon)) lon = 0;
  // Measured from the south-west corner of the world (180 W, 90 S).
  const double x = std::clamp(180 - lon, 0.0, 359.9999);
  // The upper bound stays just under 180 because 180 / 10 would give index 18, the letter S, one
  // past the last field R.
  const double y = std::clamp(lat + 90, 0.0, 179.9999);
  std::string loc(6, ' ');
  loc[0] = static_cast<char>('A' + static_cast<int>(x / 20));
  loc[1] = static_cast<char>('A' + static_cast<int>(y / 10));
  loc[2] = static_cast<char>('0' + static_cast<int>(Mod(x, 20) / 2));
  loc[3] = static_cast<char>('0' + static_cast<int>(Mod(y, 10)));
  loc[4] = static_cast<char>('a' + std::min(23, static_cast<int>(Mod(x, 2) * 60 / 5)));
  loc[5] = static_cast<char>('a' + std::min(23, static_cast<int>(Mod(y, 1) * 60 / 2.5)));
  return loc;
}

// Works on an upper-cased copy laid over a template, takes the south-west corner of the square
// from it, then shifts the point inside the square by an amount derived from the callsign.
// Stations with different calls in one square therefore tend not to be plotted on top of each
// other. The letters are not checked one by one; the range test near the end rejects those that
// lead off the world.
void parseGdSq(Lork& lk, std::string& line, int& start, const std::string& fromCall, std::string& posText,
               std::string& symText) {
  lk.core.traceText = "Inside parseGdSq";
  start = std::max(start, 0);
  std::string work = "[JJ55ll]";
  SetCols(work, 1, Mid(line, start + 1, 8));
  work = UCase(work);
  const std::string call = PadTo(fromCall, 4);
  const int lineLen = static_cast<int>(line.size());

  double lon = 1480 - 20.0 * Code(work, 2);
  double lat = 10.0 * Code(work, 3) - 740;
  // The template's tail fills a short subsquare, never the square itself.
  const bool valid = lineLen >= start + 5 && IsDigit(Code(work, 4)) && IsDigit(Code(work, 5));
  if (valid) {
    // Longitude is west positive, so a higher digit moves east by subtracting 2 degrees, while
    // latitude grows by 1 degree a digit.
    lon -= 2.0 * (Code(work, 4) - '0');
    lat += Code(work, 5) - '0';
  }
  // A closing bracket in the eighth place marks a 6-character locator; with a special mode active
  // the report is treated as one regardless.
  const bool six = Mid(line, start + 8, 1) == "]" || receive::AnyModeActive(lk);
  if (six) {
    // A subsquare that is no letter A-X (a 4-character report read in a
    // special mode) stands in the middle of its square, as the template's.
    auto sub = [](int c) { return c >= 'A' && c <= 'X' ? c - 65 : 'L' - 65; };
    // Characters 3 and 4 of the call shift the longitude, 1 and 2 the latitude. With A and B (65 +
    // 66) the longitude term is (131 - 110) / 1200, about 0.018 degrees, small against a
    // subsquare's 0.083. The call was padded to 4 characters, so a short one contributes blanks.
    lon -= sub(Code(work, 6)) * 5.0 / 60 + 0.02 + (Code(call, 3) + Code(call, 4) - 110) / 1200.0;
    lat += sub(Code(work, 7)) * 2.5 / 60 + 0.01 + (Code(call, 1) + Code(call, 2) - 110) / 2400.0;
    // A burst is recognised by its exact length as well as the caret, so a longer comment that
    // happens to hold a caret there stays a comment.
    const bool burst = (lineLen == start + 11 && Mid(line, start + 9, 1) == "^") ||
                       (lineLen == start + 13 && Mid(line, start + 11, 1) == "^");
    if (burst) {
      // Stepping over two characters puts the caret of the longer form at start + 9 again, so both
      // forms read their two codes at the same offsets. The caller sees the moved start.
      if (Mid(line, start + 8, 1) == "/") start += 2;
      // One character codes the heading in tens of degrees. Digits give 0 to 9, and letters close
      // the gap after them: A is 65 - 48 = 17, less 7 makes 10, a heading of 100.
      int h = Code(line, start + 10) - 48;
      if (h > 16) h -= 7;
      const int p = Code(line, start + 11) - 48;
      const std::string heading = h >= 1 && h <= 36 ? Right("00" + NumTextTrim(10 * h), 3) : "000";
      // Power grows with the square of the digit: 5 gives 250 and 1 gives "010". A code outside 1
      // to 9 shows as "000".
      const std::string power = p >= 1 && p <= 9 ? Right("00" + NumTextTrim(10 * p * p), 3) : "000";
      symText = "?" + heading + "/" + power + " watts Meteor Scatter!";
    } else {
      symText = "?" + Mid(line, start + 9);
    }
  } else {
    // The same spreading by callsign, but over a whole square of 2 by 1 degrees, hence the larger
    // steps.
    lon -= 0.5 + (Code(call, 3) + Code(call, 4) - 96) / 32.0;
    lat += (Code(call, 1) + Code(call, 2) - 110) / 96.0;
    symText = "q" + Mid(line, start + 7);
  }

  if (valid && std::fabs(lat) < 90 && std::fabs(lon) < 180) {
    posText = stations::LatLonFromDegrees(lat, lon);
    // Coarse to the locator's precision.
    if (six) {
      // The offsets rely on a DDMM.mmN/DDDMM.mmW text. A 6-character locator loses only the second
      // decimal of the minutes; a 4-character one loses both. Each replacement keeps the length,
      // so later columns do not move.
      posText[6] = posText[16] = ' ';
    } else {
      posText.replace(4, 3, ".  ");
      posText.replace(14, 3, ".  ");
    }
    // SendMorse waits for its tones to end, so the caller gets the report back only after that.
    if (On(lk.cfg.cwEnabled)) SendMorse(lk, Mid(line, start + 2, 4));
  } else {
    posText.clear();
    symText = "c";
  }
  lk.core.traceText = "GS done";
}

std::string GridLocator(Lork& lk) {
  auto& s = lk.pf.screen;
  const double ys = lk.core.yScale;
  // From a range of 600 up only the 20 by 10 degree fields are drawn; below it the 2 by 1 degree
  // squares.
  const bool fields = lk.cfg.viewRange >= 600;
  const double lonStep = fields ? 20 : 2, latStep = fields ? 10 : 1;
  const int bottom = map::ToPixel(350 * ys);
  GridLines(lk.cfg.mapCentreLon, lonStep, 180, 9999, XvalOf, lk, [&](double, double x) {
    const int px = map::ToPixel(x);
    s.Line(px, 0, px, bottom, 1);
  });
  GridLines(lk.cfg.mapCentreLat, latStep, 90, 9999 * ys, YvalOf, lk, [&](double, double y) {
    const int py = map::ToPixel(y);
    s.Line(0, py, 640, py, 1);
  });
  const std::string loc = LocatorOf(lk.map.cursorLat, lk.map.cursorLon);
  s.Locate(4, 1);
  s.Print(" Grid-SQ " + loc);
  Row4Frame(lk, 10);
  return loc;
}

// Fills 37 of the 38 slots and leaves the last one alone. Padding each line to the entry width
// lets ChartOf cut fixed columns from it.
bool ReadCapGrid(platform::InFile& in, std::array<std::string, 38>& table) {
  std::string line;
  for (int i = 0; i < kGridCharts; ++i) {
    if (!in.ReadLine(line)) return false;
    table[i] = PadTo(line, kGridEntryWidth);
  }
  return true;
}

Chart ChartOf(const std::string& entry) {
  Chart c;
  c.name = Cols(entry, 1, 6);
  c.north = Val(Cols(entry, 8, 12));
  c.west = Val(Cols(entry, 14, 18));
  // Whole cells only, and no chart bigger than the world.
  c.columns = static_cast<int>(std::clamp(Val(Cols(entry, 20, 21)), 0.0, 99.0));
  c.rows = static_cast<int>(std::clamp(Val(Cols(entry, 23, 24)), 0.0, 99.0));
  // An edge that is not a possible coordinate falls back to 0 and the chart is kept; only its size
  // decides whether it is drawn.
  if (!std::isfinite(c.north) || std::fabs(c.north) > 90) c.north = 0;
  if (!std::isfinite(c.west) || std::fabs(c.west) > 360) c.west = 0;
  return c;
}

// The north and west edges belong to the chart, the south and east edges do not. With north 36,
// west 109 and 28 columns, the point 35.6, 108.3 is 1.6 cells down and 2.8 across, so its number
// is 1 * 28 + 2 + 1 = 31. NaN fails the test and gives 0.
int ChartCell(const Chart& chart, double lat, double lon) {
  const double down = (chart.north - lat) / 0.25, across = (chart.west - lon) / 0.25;
  if (!(down >= 0 && down < chart.rows && across >= 0 && across < chart.columns)) return 0;
  return static_cast<int>(down) * chart.columns + static_cast<int>(across) + 1;
}

void CapGridPlot(Lork& lk) {
  auto& s = lk.pf.screen;
  auto& table = lk.special.GridTable;
  // The first entry's name tells whether the table is loaded. As long as it does not begin with
  // "ALB", each call tries the file again.
  if (Left(table[0], 3) != "ALB") {
    std::string& context = lk.core.errorContext;
    const std::string saved = context;
    context = "SYSTEM\\CAPGRID.dat";
    if (auto in = lk.pf.disk.OpenRead(context)) {
      // A damaged file must not leave half a table behind.
      std::array<std::string, 38> read = table;
      if (ReadCapGrid(*in, read)) table = read;
    }
    context = saved;
  }
  const double range = lk.cfg.viewRange, ys = lk.core.yScale;
  const int bottom = map::ToPixel(350 * ys);
  if (range <= 64) {
    // Returns the line style for a coordinate, 0 meaning no line. Quarter degrees are solid; the
    // eighths between them, such as 97.125 (388.5 quarters), are drawn only at range 16 or less,
    // with one bit in four set. The tolerance absorbs rounding in the multiplied steps.
    auto style = [&](double at) -> int {
      if (std::fabs(at * 4 - std::round(at * 4)) < 1e-6) return 0xFFFF;
      return range <= 16 ? 4369 : 0;
    };
    GridLines(lk.cfg.mapCentreLon, 0.125, 180, 9999, XvalOf, lk, [&](double at, double x) {
      if (const int st = style(at)) s.Line(map::ToPixel(x), 0, map::ToPixel(x), bottom, 13, static_cast<uint16_t>(st));
    });
    GridLines(lk.cfg.mapCentreLat, 0.125, 90, 9999 * ys, YvalOf, lk, [&](double at, double y) {
      if (const int st = style(at)) s.Line(0, map::ToPixel(y), 640, map::ToPixel(y), 13, static_cast<uint16_t>(st));
    });
  }
  // The lines above go on whatever screen is showing; chart outlines, names and cell numbers are
  // for the map screen only.
  if (lk.core.screenName != "MAP") return;
  int held = -1;
  for (int i = 0; i < kGridCharts; ++i) {
    const Chart c = ChartOf(table[i]);
    // A blank entry has zero columns and rows, so unused table slots are passed over here.
    if (c.columns <= 0 || c.rows <= 0) continue;
    const double south = c.north - c.rows * 0.25, east = c.west - c.columns * 0.25;
    const double x1 = map::Xval(lk, c.west), x2 = map::Xval(lk, east);
    const double y1 = map::Yval(lk, c.north), y2 = map::Yval(lk, south);
    s.Box(map::ToPixel(x1), map::ToPixel(y1), map::ToPixel(x2), map::ToPixel(y2), 14);
    int row = 0, col = 0;
    if (range > 64 && TextCell(lk, x1, y1, row, col)) PrintCell(lk, row, col, RTrim(c.name));
    // Where charts overlap at the cursor, the first in table order is the one that gets its cells
    // numbered.
    if (held < 0 && ChartCell(c, lk.map.cursorLat, lk.map.cursorLon) > 0) held = i;
  }
  if (range > 64 || held < 0) return;
  const Chart c = ChartOf(table[held]);
  for (int r = 0; r < c.rows; ++r) {
    for (int k = 0; k < c.columns; ++k) {
      int row = 0, col = 0;
      const double x = map::Xval(lk, c.west - k * 0.25), y = map::Yval(lk, c.north - r * 0.25);
      if (!TextCell(lk, x, y, row, col)) continue;
      // Must stay the same formula as in ChartCell, so that the number printed in a cell is the
      // one ChartCell returns for it.
      const std::string number = NumTextTrim(r * c.columns + k + 1);
      // A single digit is right-aligned in two columns, " 7", while 125 keeps all three digits.
      PrintCell(lk, row, col, Right("  " + number, std::max(2, static_cast<int>(number.size()))));
    }
  }
}

// A transverse Mercator projection by power series in dl, the longitude difference from 2 W. Even
// powers build the northing and odd powers the easting, so a point on that meridian gets exactly
// 400000 east. All angles are in radians.
void NationalGrid(double lat, double lon, double& easting, double& northing) {
  constexpr double a = 6377563.396, b = 6356256.909, f0 = 0.9996012717;
  constexpr double e0 = 400000, n0 = -100000;
  const double phi0 = 49 * kRad, lambda0 = -2 * kRad;
  // The sign is turned here because the series takes longitude as east positive.
  const double phi = lat * kRad, lambda = -lon * kRad;
  const double e2 = (a * a - b * b) / (a * a), n = (a - b) / (a + b);
  const double sinPhi = std::sin(phi), cosPhi = std::cos(phi), tanPhi = std::tan(phi);
  const double nu = a * f0 / std::sqrt(1 - e2 * sinPhi * sinPhi);
  const double rho = a * f0 * (1 - e2) / std::pow(1 - e2 * sinPhi * sinPhi, 1.5);
  const double eta2 = nu / rho - 1;
  const double dp = phi - phi0, sp = phi + phi0;
  // Distance along the meridian from 49 N to the point, already scaled by f0; it is the northing
  // before the origin shift and the dl terms.
  const double m = b * f0 *
                   ((1 + n + 1.25 * n * n + 1.25 * n * n * n) * dp -
                    (3 * n + 3 * n * n + 21.0 / 8 * n * n * n) * std::sin(dp) * std::cos(sp) +
                    (15.0 / 8 * n * n + 15.0 / 8 * n * n * n) * std::sin(2 * dp) * std::cos(2 * sp) -
                    35.0 / 24 * n * n * n * std::sin(3 * dp) * std::cos(3 * sp));
  const double t2 = tanPhi * tanPhi, c3 = cosPhi * cosPhi * cosPhi, c5 = c3 * cosPhi * cosPhi;
  const double i = m + n0;
  const double ii = nu / 2 * sinPhi * cosPhi;
  const double iii = nu / 24 * sinPhi * c3 * (5 - t2 + 9 * eta2);
  const double iiia = nu / 720 * sinPhi * c5 * (61 - 58 * t2 + t2 * t2);
  const double iv = nu * cosPhi;
  const double v = nu / 6 * c3 * (nu / rho - t2);
  const double vi = nu / 120 * c5 * (5 - 18 * t2 + t2 * t2 + 14 * eta2 - 58 * t2 * eta2);
  const double dl = lambda - lambda0;
  northing = i + ii * dl * dl + iii * std::pow(dl, 4) + iiia * std::pow(dl, 6);
  easting = e0 + iv * dl + v * std::pow(dl, 3) + vi * std::pow(dl, 5);
}

// Works in units of 100 metres. For 530000 east and 180000 north these are 5300 and 1800: the
// first index is 5 * 2 + 1 + 3 = 14 (T), the second 5 * 2 + 0 + 1 = 11 (Q), and the last three
// digits give "TQ 300 800".
std::string NgrText(double lat, double lon) {
  if (!(lat > 49 && lat < 60 && lon > -2 && lon < 8)) return "";
  double e = 0, n = 0;
  NationalGrid(lat, lon, e, n);
  const long east = std::lround(e / 100), north = std::lround(n / 100);
  static constexpr char kLetters[] = "     VWXYZQRSTULMNOPFGHJKABCDE";
  auto letter = [](long k) { return kLetters[std::clamp(k, 1L, 30L) - 1]; };
  // Division has to round down, not towards zero: a point slightly west of the grid origin has a
  // negative easting and belongs to the square at -1, not 0. The modulo below is kept non-negative
  // for the same reason.
  auto floorDiv = [](long x, long d) { return static_cast<long>(std::floor(static_cast<double>(x) / d)); };
  auto mod5 = [](long x) { return ((x % 5) + 5) % 5; };
  const char first = letter(5 * (floorDiv(north, 5000) + 2) + floorDiv(east, 5000) + 3);
  const char second = letter(5 * (mod5(floorDiv(north, 1000)) + 1) + mod5(floorDiv(east, 1000)) + 1);
  return std::string(" NGR ") + first + second + " " + Right(NumText(east), 3) + " " + Right(NumText(north), 3);
}

// Longitude comes first here but second in NgrText; both are doubles, so the compiler will not
// notice a swap.
void NgrReadout(Lork& lk, double lon, double lat) {
  lk.core.traceText = "in NGR";
  const std::string text = NgrText(lat, lon);
  lk.pf.screen.Locate(4, 1);
  // Outside the grid's area 15 blanks wipe the previous reference, which has the same width.
  lk.pf.screen.Print(text.empty() ? Spaces(15) : text);
  Row4Frame(lk, text.empty() ? 12 : 11);
}

}  // namespace lork::special
