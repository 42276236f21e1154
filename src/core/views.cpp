/*
 * Moves the map's centre and range between the live settings in lk.cfg and the stored views:
 * recalling writes the settings and redraws, saving only copies them out. The doze and row-mode
 * keys mark the map page stale, which makes ShowMap draw afresh instead of flipping to the second
 * page.
 */
#include "core/views.h"

#include <algorithm>
#include <cmath>

#include "core/lork.h"
#include "core/prompts.h"
#include "map/draw.h"
#include "stations/lists.h"
#include "stations/table.h"
#include "tnc/ports.h"

namespace lork::core {

namespace {

bool IsSlot(int slot) { return slot == 1 || slot == 3 || slot == 5 || slot == 7 || slot == 9; }

}  // namespace

void RecallView(Lork& lk, int slot) {
  if (!IsSlot(slot)) return;
  const SavedView& v = lk.core.savedViews[slot];
  if (v.lat == 0) return;
  lk.cfg.mapCentreLat = v.lat;
  lk.cfg.mapCentreLon = v.lon;
  lk.cfg.viewRange = v.range;
  map::DrawMap(lk);
}

void SaveViewMenu(Lork& lk) {
  const std::string key = MenuPrompt(lk, "(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
  // The length test comes first so that key[0] exists; "7" gives slot 7, while a letter falls
  // outside IsSlot. Slot 1 can be recalled but not overwritten here.
  if (key.size() != 1 || key == "1" || !IsSlot(key[0] - '0')) return;
  lk.core.savedViews[key[0] - '0'] = {lk.cfg.mapCentreLat, lk.cfg.mapCentreLon, lk.cfg.viewRange};
}

void RecordHomeView(Lork& lk) {
  lk.core.homeView = {lk.cfg.mapCentreLat, lk.cfg.mapCentreLon, lk.cfg.viewRange};
}

void HomeView(Lork& lk) {
  const SavedView& v = lk.core.homeView;
  // A range of 0 would make a map of nothing: no home view was noted yet.
  if (v.range <= 0) return;
  lk.cfg.mapCentreLat = v.lat;
  lk.cfg.mapCentreLon = v.lon;
  lk.cfg.viewRange = v.range;
  map::DrawMap(lk);
}

void ShowMap(Lork& lk) {
  stations::DrawHiddenPlots(lk);
  auto& m = lk.map;
  m.showJust.clear();
  m.showJustOff = -1;
  m.borderMode = 0;
  m.hierarchyMode = 0;
  m.dfPlotOn = 0;
  m.phgPlotMode = 0;
  m.mapSize = lk.cfg.viewRange;
  if (lk.core.dozing) {
    lk.core.dozing = false;
    RestoreGraphics(lk);
  }
  // The flip needs an unspoilt page 1 and page 0 active; if SetPages refuses, control falls
  // through to a full draw.
  if (!lk.core.mapPageStale && lk.core.hasSecondPage && lk.core.activePage == 0 &&
      lk.pf.screen.SetPages(1, 1)) {
    lk.core.activePage = 1;
    lk.core.screenName = "MAP";
    return;
  }
  map::DrawMap(lk);
}

void ToggleTextRows(Lork& lk) {
  auto& c = lk.core;
  // Where the maximum is 25, the else branch runs again and the rows stay at 25.
  if (c.textRows != c.maxTextRows) {
    c.textRows = c.maxTextRows;
    c.charHeight = static_cast<int>(std::lround(8 * c.yScale));
  } else {
    c.textRows = 25;
    c.charHeight = static_cast<int>(std::lround(14 * c.yScale));
  }
  if (c.maxTextRows == 43) {
    tnc::SetTextRows(lk);
    c.mapPageStale = true;
  }
}

void DozeKey(Lork& lk) {
  if (lk.core.dozing) {
    stations::ShowLatestList(lk);
    return;
  }
  lk.core.dozing = true;
  // The plain text screen: the mode set again clears both pages.
  lk.pf.screen.SetMode(lk.core.screenMode);
  lk.core.activePage = 0;
  // Page 1 has lost its map, so waking through ShowMap must redraw.
  lk.core.mapPageStale = true;
}

}  // namespace lork::core
