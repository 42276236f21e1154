// The map screen's panels and notices, the FEATURES menu, fitting the view
// to the stations, and the hand-over to station plotting.
#include <algorithm>
#include <cmath>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/plot.h"
#include "map/symbols.h"
#include "stations/table.h"

namespace lork::map {

namespace {

using core::On;

// Toggles a -1/0 flag; true when it is now on.
bool Toggle(double& flag) {
  // Whatever On rejects becomes -1, the value FeaturesOffNotice compares with. The result lets
  // FeaturesMenu answer differently when a feature has just been switched on.
  flag = On(flag) ? 0 : -1;
  return flag == -1;
}

}  // namespace

// Compares the whole string with the named filters first; for other text the first character is
// taken as a symbol code, and an empty filter leaves the gap in the notice blank.
void ShowJustLegend(Lork& lk) {
  const std::string& just = lk.map.showJust;
  if (just == "DoL") {
    core::TopNotice(lk, "ONLY LATEST  (within 2 hrs)", 14);
  } else if (just == "DoM") {
    core::TopNotice(lk, "   ONLY Mobile Symbols", 14);
  } else if (just == "DoW") {
    core::TopNotice(lk, "   ONLY WEATHER Symbols", 14);
  } else if (just == "spcl") {
    core::TopNotice(lk, "   ONLY SPECIAL SYMBOLS", 14);
  } else {
    core::TopNotice(lk, "Displaying Just     Symbols", 14);
    if (!just.empty()) DrawSymbol(lk, just[0], 0, 0, 276, 8, 15, 0);  // in the gap of the text
  }
}

void QthHint(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  const int ch = c.charHeight, rows = c.textRows;
  s.Locate(3, 52);
  s.Print("Move cursor to your QTH with");
  s.Locate(4, 52);
  s.Print("(shft)arrows, NumLok off and");
  s.Locate(5, 52);
  s.Print("(ctrl) PgDn.  Then press I M");
  // Text rows count from 1, so rows 3 to 5 span pixels 2 * ch to 5 * ch: 28 to 70 when ch is 14.
  // Column 52 starts at pixel 408, which leaves a 4-pixel margin inside the frame.
  s.Box(404, 2 * ch, 639, 5 * ch, 10);
  s.Locate(rows - 6, 65);
  s.Print("Use F1 for HELP");
  s.Box(508, ch * (rows - 7), 639, ch * (rows - 6), 15);
  if (lk.map.mapListDefaultNote) {
    s.Locate(rows - 5, 3);
    s.Print("Using " + lk.cfg.mapListName);
    s.Locate(rows - 4, 3);
    s.Print("use M C to change");
    s.Box(12, ch * (rows - 6), 156, ch * (rows - 4), 14);
  }
}

void FeaturesOffNotice(Lork& lk) {
  const auto& m = lk.map;
  std::string off;
  const std::pair<double, const char*> switches[] = {
      {m.showMapLines, "A "}, {m.showBorders, "B "}, {m.showCalls, "C "}, {m.showHeadings, "H "},
      {m.showLabels, "L "},   {m.showRoads, "R "},   {m.showWater, "W "}};
  for (const auto& [flag, letter] : switches)
    if (flag != -1) off += letter;
  if (!off.empty()) core::TopNotice(lk, "Features OFF = " + off, 14);
}

// Returns 0 when no key came back, 2 when calls or headings were just switched on, 3 when labels
// were, and 1 otherwise, which includes switching those off and keys that match no entry.
int FeaturesMenu(Lork& lk) {
  auto& m = lk.map;
  const std::string key =
      core::MenuPrompt(lk, "FEATURES: All, Brdrs, Calls, Dim, Headings, Labels, Roads, *RR, Water, Tint");
  core::TopNotice(lk, "", 0);
  core::BlankRow(lk, lk.core.textRows);
  if (key.empty()) return 0;
  switch (key.size() == 1 ? key[0] : '\0') {
    case 'D': Toggle(m.dimMap); break;
    case 'W': Toggle(m.showWater); break;
    case 'R': Toggle(m.showRoads); break;
    case '*': Toggle(m.highlightRailroads); break;
    case 'B': Toggle(m.showBorders); break;
    case 'C':
      if (Toggle(m.showCalls)) return 2;
      break;
    case 'H':
      if (Toggle(m.showHeadings)) return 2;
      break;
    case 'L':
      if (Toggle(m.showLabels)) return 3;
      break;
    case 'A':
      // The two directions are not mirror images: on sets all six other layers and clears dimming,
      // off clears water, roads and labels but leaves borders, calls and headings as they were.
      if (Toggle(m.showMapLines)) {
        m.showBorders = m.showCalls = m.showHeadings = m.showLabels = m.showRoads = m.showWater = -1;
        m.dimMap = 0;
      } else {
        m.showWater = m.showRoads = m.showLabels = 0;
      }
      break;
    case 'T':
      if (lk.core.screenMode > 2) {
        if (Toggle(m.tintOn)) {
          // Foreground 8 and 15 match the text colours DrawSymbol assumes with tintOn set and
          // clear.
          lk.pf.screen.Color(8, 15);
        } else {
          lk.pf.screen.Color(15, 0);
        }
      }
      break;
    default: break;
  }
  return 1;
}

void FitAllStations(Lork& lk) {
  auto& st = lk.stations;
  // The limits start inside out, so the first usable station replaces all four.
  double maxLat = -90, maxLon = -180, minLat = 90, minLon = 180;
  int found = 0;
  const int last = std::min(st.positCount, static_cast<int>(st.PositsTable.size()) - 1);
  for (int i = 1; i <= last; ++i) {
    const stations::RecordPosition p = stations::RecordToLatLon(st.PositsTable[i]);
    // A zero in either coordinate counts as no position; letting it through would stretch the view
    // out to 0.
    if (p.lat == 0 || p.lon == 0) continue;
    maxLat = std::max(maxLat, p.lat);
    minLat = std::min(minLat, p.lat);
    maxLon = std::max(maxLon, p.lon);
    minLon = std::min(minLon, p.lon);
    ++found;
  }
  if (found == 0) {
    // Without a station there is no view to fit: keep the one there is.
    core::TopNotice(lk, "No stations to fit", 14);
    return;
  }
  // Latitudes 30 and 40 give halfLat 5 and centre 35; a single station gives zero for both halves.
  const double halfLat = std::fabs(maxLat - minLat) / 2, halfLon = std::fabs(maxLon - minLon) / 2;
  lk.cfg.viewRange = FitRange(halfLat, halfLon);
  lk.cfg.mapCentreLat = minLat + halfLat;
  lk.cfg.mapCentreLon = minLon + halfLon;
  DrawMap(lk);
}

void RedrawStations(Lork& lk) {
  auto& st = lk.stations;
  // Capped to the table size, so an empty table gives -1 and the loop does not run. Slot 0 is
  // drawn here, though FitAllStations starts at 1.
  const int last = std::min(st.positCount, static_cast<int>(st.PositsTable.size()) - 1);
  for (int i = 0; i <= last; ++i) {
    // Declared inside the loop so that each record starts from 0.
    double replayPoint = 0;
    DrwUnit(lk, replayPoint, st.PositsTable[i], lk.map.showJust, 0, kDrawFull);
  }
}

}  // namespace lork::map
