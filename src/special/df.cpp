/*
 * Turns typed answers and the map cursor into direction-finding records, and draws lines, rings
 * and signal plots from stored ones. The entry functions prompt, hand the text to the arithmetic
 * in df_parse.cpp and write the result into fixed columns of the caller's record, while a fade
 * point goes into the station table. The drawing functions find their records again by those same
 * columns and by the form of the fade-point name, so a change of layout has to be made on both
 * sides. Cursor, plot mode and pass counters are shared through `lk`.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/plot.h"
#include "special/df.h"
#include "stations/table.h"

namespace lork::special {

namespace {

constexpr double kBeamPositPeriod = 5;

platform::Screen& Scr(Lork& lk) { return lk.pf.screen; }

// The clamp comes before the cast, so a far-off coordinate still fits an int.
int Px(double v) { return static_cast<int>(std::lround(std::clamp(v, -1e6, 1e6))); }

void ClearPromptRow(Lork& lk) { core::BlankRow(lk, lk.core.textRows - 2); }

// Typed text goes into records: no control bytes.
std::string Printable(std::string text) {
  // Without the unsigned cast, characters above 127 would count as negative where char is signed,
  // and would be blanked too.
  for (char& ch : text)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127) ch = ' ';
  return text;
}

void Ask(Lork& lk, std::string_view question, std::string& answer) {
  answer.clear();
  core::TextPrompt(lk, question, answer);
}

// A fade point's pixel position; false when it lies off the map.
bool PointPixel(Lork& lk, const std::string& rec, double& x, double& y) {
  // Both coordinates are written even when the result is false, so callers have to test it before
  // drawing.
  const auto pos = stations::RecordToLatLon(rec);
  x = map::Xval(lk, pos.lon);
  y = map::Yval(lk, pos.lat);
  return std::fabs(x) < map::kOffMap && std::fabs(y) < map::kOffMap;
}

}  // namespace

// The two failures differ for the caller: an impossible bearing returns empty text at once, while
// a missing course shows its notice and goes on to return 000, the bearing ReadBearing leaves in
// that case.
std::string TrueBearing(Lork& lk, std::string_view answer) {
  const BearingAnswer a = ReadBearing(answer, lk.map.ownCourse, lk.cfg.magVariation);
  if (a.outOfRange) {
    core::PromptRow(lk);
    core::AlertSound(lk, 1);
    Scr(lk).Print("Bearing must lie between 0 and 360 degrees");
    return {};
  }
  if (a.noCourse) {
    core::PromptRow(lk);
    core::AlertSound(lk, 1);
    Scr(lk).Print("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!");
  }
  return ThreeDigits(a.bearing);
}

void DfBearingEntry(Lork& lk, std::string& rec) {
  rec = PadTo(rec, stations::kPositWidth);
  std::string answer;
  Ask(lk, "DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)", answer);
  answer = Trim(answer);
  if (answer.empty() || core::RunEnding(lk)) return;
  // Just the single character 0 means omni. An answer such as 00 is read as a bearing, ends up as
  // 000 and writes no bearing group.
  if (answer == "0") {
    PhgEntry(lk, 0, rec);
    // Blanks columns 53 to 59, where WriteDfBearing puts bearing and quality, and keeps the
    // slashes around them. It has to follow PhgEntry, which may move comment text to column 53.
    SetCols(rec, 52, "/       /");
    return;
  }
  const std::string b = TrueBearing(lk, answer);
  if (!b.empty() && b != "000") {
    const std::string key = core::MenuPrompt(lk, "Enter Quality (1 to 8) [8]");
    // A bare Enter takes the offered 8, and a longer key name becomes a blank, which fails the
    // range test. Quality 6 is written as 906, a refused key as 000.
    const char q = key.empty() ? '8' : key.size() == 1 ? key[0] : ' ';
    WriteDfBearing(rec, b, q >= '1' && q <= '8' ? std::string("90") + q : "000");
    const std::string hold = core::MenuPrompt(lk, "(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)");
    // Zero marks a permanent bearing; a temporary one keeps its starting time.
    lk.special.beamHeadingTime = hold == "P" ? 0 : lk.pf.clock.Now();
    // Makes the own position report due at once, and the shorter line below sets the period for
    // those that follow.
    lk.tx.positNextTime = lk.pf.clock.Now();
    lk.cfg.positPeriod = kBeamPositPeriod;
    std::string freq;
    Ask(lk, "What frequency", freq);
    freq = Printable(Trim(freq));
    // The bearing group ends at column 68, so this text stays clear of it; the frequency itself
    // starts at column 74.
    if (!freq.empty()) SetCols(rec, 70, " on " + freq);
    ClearPromptRow(lk);
  }
  if (core::On(lk.cfg.wxStationDevice)) {
    // The configuration file keeps the switch: a restart brings it back.
    lk.cfg.wxStationDevice = 0;
    core::AlertSound(lk, 1);
    core::PromptRow(lk);
    Scr(lk).Print("Your WX reporting is NOW OFF.  You must ReSTART LORK to resume WX reporting...");
    core::AlertSound(lk, 1);
  }
}

// The answers are kept in the order PhgDigits expects. The defaults shown in the prompts are
// applied there, not here, so both places have to change together.
void PhgEntry(Lork& lk, int mode, std::string& rec) {
  std::array<std::string, 4> a;
  Ask(lk, mode == 1 ? "Enter your transmitter power in watts (10)" : "Enter relative signal strength 0-9 (0 means not heard)",
      a[0]);
  Ask(lk, "Enter your antenna Height-Above-Average-Terrain in feet (20)", a[1]);
  Ask(lk, "Enter your antenna GAIN in dB (3)", a[2]);
  Ask(lk, "Enter the direction of your best horizon (0=omni, 360=north, etc)", a[3]);
  WritePhgGroup(rec, mode, PhgDigits(mode, a));
  ClearPromptRow(lk);
}

void AddFadePoint(Lork& lk) {
  auto& sp = lk.special;
  auto& st = lk.stations;
  std::string answer;
  Ask(lk, "New pass configuration (Y/N)?  (N)", answer);
  if (Left(answer, 1) == "Y") {
    // Passes run through the letters A to Z and then start again at A.
    sp.fadePass = (sp.fadePass + 1) % 26;
    sp.fadePointNo = 0;
  }
  // The first point of a new pass is 1; after 9 comes 0, so a pass has ten different names.
  sp.fadePointNo = (sp.fadePointNo + 1) % 10;
  const std::string name = FadePointName(st.PositsTable[0], sp.fadePass, sp.fadePointNo);
  // The name fills nine columns and the blank makes ten, the part handed to AddPosit below. The
  // plus sign takes the place of the first character of stampEntered, so the stamp keeps its eight
  // columns.
  const std::string rec = PadTo(name + " " + PadTo(st.stampRecved, 7) + "+" + Mid(st.stampEntered, 2, 7) +
                                    stations::LatLonFromDegrees(lk.map.cursorLat, lk.map.cursorLon) + "o" +
                                    "Fade point",
                                stations::kPositWidth);
  stations::AddPosit(lk, Left(rec, 10));
  // Without a slot nothing is stored, though the point number has already moved on.
  if (st.curPosit < 0) return;
  st.NewPosit = rec;
  stations::StorePosit(lk);
}

// Joins each pair of fade points of one pass and draws the line at right angles through their
// midpoint, which holds the places equally far from both.
void FadePlot(Lork& lk) {
  auto& st = lk.stations;
  auto& s = Scr(lk);
  const double cosLat = lk.map.cosCentreLat != 0 ? lk.map.cosCentreLat : 1e-3;
  const int count = std::clamp(st.positCount, 0, stations::kMaxPosits);
  // The last point gets its ring too, though it has no later partner.
  for (int i = 1; i <= count; ++i) {
    const std::string ri = PadTo(st.PositsTable[static_cast<size_t>(i)], stations::kPositWidth);
    // Tests the brackets that FadePointName puts at columns 1 and 5.
    if (ri[0] != '(' || ri[4] != ')') continue;
    double xi = 0, yi = 0;
    if (!PointPixel(lk, ri, xi, yi)) continue;
    s.Circle(xi, yi, 8, 15);
    for (int j = i + 1; j <= count; ++j) {
      const std::string rj = PadTo(st.PositsTable[static_cast<size_t>(j)], stations::kPositWidth);
      // The first six characters are the bracketed call part and the pass letter; the point digit
      // comes seventh, so points of one pass match.
      if (Left(rj, 6) != Left(ri, 6)) continue;
      double xj = 0, yj = 0;
      if (!PointPixel(lk, rj, xj, yj)) continue;
      s.Line(Px(xi), Px(yi), Px(xj), Px(yj), 9);
      double dx = xj - xi;
      // A vertical pair would divide by zero below; the tiny offset does not show on the screen.
      if (dx == 0) dx = 0.001;
      const double dy = yj - yi;
      const double mx = xi + dx / 2, my = yi + dy / 2;
      s.Circle(mx, my, 4, 10);
      // The slope's angle less a quarter turn in radians. For a level pair dy is 0, the cosine is
      // about 0 and the sine about -1, so the line runs straight up and down, 200 pixels each way.
      const double a = std::atan(dy / (dx * cosLat)) - 1.5707;
      const double ox = std::cos(a) * 200 / cosLat, oy = std::sin(a) * 200;
      s.Line(Px(mx), Px(my), Px(mx + ox), Px(my + oy), 15, 0x0FF0);
      s.Line(Px(mx), Px(my), Px(mx - ox), Px(my - oy), 15, 0x0FF0);
    }
  }
}

void RangeRings(Lork& lk) {
  auto& s = Scr(lk);
  auto& m = lk.map;
  auto& cfg = lk.cfg;
  const int cy = lk.core.centreY;
  // These divisors space the rings evenly: a product of 2040 gives radii of 40, 30, 20 and 10
  // pixels.
  constexpr int kDivisor[4] = {51, 68, 102, 204};
  constexpr int kColour[4] = {15, 8, 7, 8};
  for (int i = 0; i < 4; ++i) s.Circle(320, cy, cfg.viewRange * m.pixelsPerDegree / kDivisor[i], kColour[i]);

  double bearing = 0, distance = 0;
  BearingRange(cfg.mapCentreLat, cfg.mapCentreLon, m.cursorLat, m.cursorLon, bearing, distance);
  const bool km = core::On(m.kmUnits);
  // Nautical miles to statute miles, then to kilometres: 100 shows as 115 mi or 185 km.
  const double shown = distance * 1.1508 * (km ? 1.609 : 1);
  s.Locate(4, 1);
  s.Print(" B/R " + ThreeDigits(bearing) + " " + NumText(std::floor(std::min(shown, 1e9))) + (km ? " km" : " mi"));
  const int ch = lk.core.charHeight;
  s.Box(0, 3 * ch, 123, 4 * ch, 9);

  // Longitude counts west positive, so a cursor east of the centre gives a positive difference and
  // lies to the right.
  const double x = (cfg.mapCentreLon - m.cursorLon) * m.pixelsPerDegree * m.lonFactor + 320;
  const double y = (cfg.mapCentreLat - m.cursorLat) * m.pixelsPerDegree * lk.core.yScale + cy;
  s.Line(320, cy, Px(x), Px(y), 7, 0x00FF);
  if (cfg.viewRange >= 1024) {
    double dLat = 0, dLon = 0;
    map::LOBcal(lk, bearing, cfg.viewRange / 4, dLat, dLon);
    // From the offsets: a far end would come back as the off-map sentinel.
    const double ex = 320 + dLon * m.pixelsPerDegree * m.lonFactor;
    const double ey = cy - dLat * m.pixelsPerDegree * lk.core.yScale;
    s.Line(320, cy, Px(ex), Px(ey), 14);
  }
}

void DfPlotCommand(Lork& lk, char key) {
  auto& m = lk.map;
  switch (key) {
    case 'D': m.dfPlotSelect = kDfAll; break;
    case 'H': m.dfPlotSelect = kDfHeard; break;
    case 'N': m.dfPlotSelect = kDfNotHeard; break;
    case 'P': break;
    default: return;
  }
  if (key == 'P') {
    m.dfPlotOn = 0;
    m.phgPlotMode = -1;
  } else {
    m.dfPlotOn = -1;
  }
  // Has to be set before DrawMap, which is to draw over the present picture.
  m.drawOverMode = 1;
  map::DrawMap(lk);
}

void DfSignalPlot(Lork& lk, int select) {
  auto& m = lk.map;
  auto& st = lk.stations;
  // Heard runs levels 1 to 9, not heard just level 10, and all of them 1 to 10.
  const int first = select == kDfNotHeard ? 10 : 1;
  const int last = select == kDfHeard ? 9 : 10;
  m.phgPlotMode = 2;
  const int count = std::clamp(st.positCount, 0, stations::kMaxPosits);
  // Strength 0 (not heard) is level 10: painted last, over the heard ones.
  for (int level = first; level <= last; ++level) {
    const int strength = level == 10 ? 0 : level;
    for (int i = 0; i <= count; ++i) {
      const std::string rec = PadTo(st.PositsTable[static_cast<size_t>(i)], stations::kPositWidth);
      if (Cols(rec, 45, 47) != "DFS" || Val(Cols(rec, 48, 48)) != strength) continue;
      double replay = 0;
      map::DrwUnit(lk, replay, rec, "", strength, map::kDrawFull);
    }
  }
  m.phgPlotMode = 3;
}

}  // namespace lork::special
