// Map lists, the choice of map for a view and the slot cache.
#include "map/maplist.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/map_read.h"
#include "map/plot.h"

namespace lork::map {

namespace {

constexpr std::string_view kDefaultList = "MAPLIST.USA";

// Opens a DOS name for reading. On failure `error` holds the number the
// disk raised (the trap has already reported it).
std::unique_ptr<platform::InFile> OpenText(Lork& lk, const std::string& dosName, int& error) {
  error = 0;
  const std::string name = RTrim(dosName);  // names are kept blank-padded; DOS ignores the blanks
  lk.pf.errors.last = 0;
  if (name.empty() || name.back() == '\\') {
    // A blank list entry names no file at all.
    lk.pf.errors.Raise(platform::kErrFileNotFound);
    error = platform::kErrFileNotFound;
    return nullptr;
  }
  // Map lists and map files: a few hundred KiB at most; beyond is damage.
  auto in = lk.pf.disk.OpenRead(name, 4 << 20);
  if (!in) error = lk.pf.errors.last != 0 ? lk.pf.errors.last : platform::kErrFileNotFound;
  return in;
}

// A pause that keeps the window alive and gives way when the run ends.
void Pause(Lork& lk, double seconds) {
  const double start = lk.pf.clock.Now();
  while (!core::RunEnding(lk) && core::SecondsSince(lk, start) < seconds) {
    if (lk.pf.presenter) lk.pf.presenter->Present(lk.pf.screen);
    lk.pf.Idle();
  }
}

// A red-framed line in the middle of the map.
void CentredNotice(Lork& lk, int row, const std::string& text) {
  auto& s = lk.pf.screen;
  const int cols = platform::Screen::kCols;
  const std::string shown = Left(text, cols);
  const int len = static_cast<int>(shown.size());
  const int col = (cols - len) / 2 + 1;
  const int h = lk.core.charHeight;
  s.Locate(row, col);
  s.Print(shown);
  s.Box(std::max(0, (col - 1) * 8 - 3), h * (row - 1) - 1, std::min(platform::Screen::kWidth - 1, (col - 1 + len) * 8 + 2),
        h * row, 12);
}

// Home takes the cursor (on the list's default centre) as the new centre,
// Esc puts the cursor back.
void OfferListDefault(Lork& lk) {
  auto& s = lk.pf.screen;
  core::PlainText(lk);
  s.Locate(lk.core.textRows, 1);
  s.Print(" Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ");
  core::FrameRow(lk, lk.core.textRows, 14);
}

// A list extension the operator may type: no folder, drive or wildcard.
bool GoodExtension(const std::string& ext) {
  if (ext.empty() || ext.size() > 3) return false;
  for (unsigned char ch : ext)
    if (ch <= ' ' || ch == '\\' || ch == '/' || ch == ':' || ch == '*' || ch == '?' || ch == '.' ||
        ch == '"' || ch == 127)
      return false;
  return true;
}

}  // namespace

std::string InDirectoryName(std::string_view dir, std::string_view name) {
  const bool drive = name.size() >= 2 && name[1] == ':';
  const bool rooted = !name.empty() && (name[0] == '\\' || name[0] == '/');
  const bool up = name.substr(0, 2) == "..";
  if (drive || rooted || up) return std::string(name);
  return std::string(dir) + "\\" + std::string(name);
}

void InDirectory(Lork& lk, std::string_view dir) {
  lk.core.errorContext = InDirectoryName(dir, lk.core.errorContext);
}

namespace {

enum class ListOutcome { kRead, kMissing, kNoMaps, kNoFolder };

// Reads one list into the tables; the view and the notices are the
// caller's.
ListOutcome ReadList(Lork& lk, MapListRead& r) {
  auto& c = lk.core;
  c.lastError = 0;
  c.errorContext = "MAPLISTS\\" + lk.cfg.mapListName;
  int error = 0;
  auto in = OpenText(lk, c.errorContext, error);
  // Reported and dealt with: nothing is left for the next step.
  c.lastError = 0;
  c.errorContext = "COMM";
  if (!in) return error == platform::kErrFileNotFound ? ListOutcome::kMissing : ListOutcome::kNoFolder;
  r = ReadMapList(*in, lk.map);
  // Entries past the last kept one may hold a dropped record or the names
  // of an earlier list: none of them is a map of this list.
  for (int i = lk.map.mapCount + 1; i < static_cast<int>(lk.map.MapListNames.size()); ++i) {
    lk.map.MapListNames[i] = PadTo("", 12);
    lk.map.MapListLat[i] = lk.map.MapListLon[i] = lk.map.MapListRange[i] = 0;
  }
  return lk.map.mapCount > 0 ? ListOutcome::kRead : ListOutcome::kNoMaps;
}

}  // namespace

void LoadMapList(Lork& lk) {
  auto& c = lk.core;
  auto& cfg = lk.cfg;
  auto& m = lk.map;
  auto& s = lk.pf.screen;

  // A list that cannot be used gives way to the default one; without any,
  // the run goes on with no map, and the map screen says why.
  MapListRead r;
  ListOutcome got = ReadList(lk, r);
  if (got != ListOutcome::kRead && got != ListOutcome::kNoFolder && cfg.mapListName != kDefaultList) {
    const std::string tried = cfg.mapListName;
    if (got == ListOutcome::kMissing) {
      s.Cls();
      s.Print("FILE NOT FOUND");
    }
    cfg.mapListName = std::string(kDefaultList);
    m.listNotice = tried + (got == ListOutcome::kMissing ? " FILE NOT FOUND" : " holds no maps") +
                   ": using " + cfg.mapListName;
    got = ReadList(lk, r);
  }
  switch (got) {
    case ListOutcome::kRead: break;
    case ListOutcome::kMissing:
      s.Cls();
      s.Print("FILE NOT FOUND");
      m.listNotice = m.centreUnset ? "Can't run without " + cfg.mapListName + " file!"
                                   : cfg.mapListName + " FILE NOT FOUND";
      return;
    case ListOutcome::kNoMaps:
      m.listNotice = cfg.mapListName + " holds no maps";
      return;
    case ListOutcome::kNoFolder:
      core::BottomNotice(lk, "Can't find MAPS or MAPS directory", 12);
      m.listNotice = "Can't find MAPS or MAPS directory";
      return;
  }

  core::SavedView& home = c.savedViews[1];
  home = {r.lat, r.lon, ListRangePower(r.range)};
  if (!r.symbolTable.empty()) cfg.ssidSymbols = r.symbolTable;

  if (r.tooMany) {
    s.Cls();
    s.Locate(static_cast<int>(0.48 * c.textRows), 25);
    s.Print("Too many MAPS in MAPLIST.map file");
    s.Locate(static_cast<int>(0.56 * c.textRows), 16);
    s.Print("Remove mapnames for maps you dont need from the file.");
    Pause(lk, 4);
  }

  m.cursorLat = home.lat;
  m.cursorLon = home.lon;
  PlotCur(lk);
  if (m.centreUnset) {
    cfg.mapCentreLat = home.lat;
    cfg.mapCentreLon = home.lon;
    cfg.viewRange = home.range;
    m.centreUnset = false;
  } else {
    OfferListDefault(lk);
    m.listDefaultOffered = true;
  }
  cfg.viewRange = ListRangePower(cfg.viewRange);
}

void ChooseMapList(Lork& lk) {
  std::string answer;
  core::TextPrompt(lk, "Current MAPLIST is " + lk.cfg.mapListName + ".  Enter another extension", answer);
  if (core::RunEnding(lk)) return;  // cut short by the end of the run: no answer
  answer = Trim(answer);
  if (GoodExtension(answer)) lk.cfg.mapListName = "MAPLIST." + PadTo(answer, 3);
  lk.map.listDefaultOffered = false;
  LoadMapList(lk);
  DrawMap(lk);
  // The redraw wipes the offer and puts the cursor back on the old centre:
  // make it again over the new picture, so Home goes to the new default.
  if (lk.map.listDefaultOffered) {
    lk.map.cursorLat = lk.core.savedViews[1].lat;
    lk.map.cursorLon = lk.core.savedViews[1].lon;
    PlotCur(lk);
    OfferListDefault(lk);
  }
}

void ChooseMap(Lork& lk) {
  auto& m = lk.map;
  if (m.autoMap != -1) return;
  const double lat = lk.cfg.mapCentreLat, lon = lk.cfg.mapCentreLon, range = lk.cfg.viewRange;
  const double cosLat = std::cos(lat / 57.296);
  m.currentMap = 1;
  for (int i = 1; i <= std::min(m.mapCount, kListMaps); ++i) {
    const double mapRange = m.MapListRange[i];
    if (std::fabs(lon - m.MapListLon[i]) * 45 * cosLat + range < mapRange &&
        std::fabs(lat - m.MapListLat[i]) * 60 + range < mapRange) {
      m.previousMap = m.currentMap;
      m.currentMap = i;
    }
  }
}

void FindOrLoadMap(Lork& lk) {
  auto& m = lk.map;
  const int before = m.slotInUse;
  m.slotInUse = -1;
  m.currentMap = std::clamp(m.currentMap, 0, kListMaps);
  const std::string& want = m.MapListNames[m.currentMap];
  // A blank name is no map: it must not match a slot that never held one.
  if (!Trim(want).empty())
    for (int s = 0; s < 4; ++s)
      if (m.MapSlotNames[s] == want) m.slotInUse = s;
  if (m.slotInUse != before && !core::On(m.borderMode)) m.mapSize = lk.cfg.viewRange;
  if (m.slotInUse == -1) LoadMapFile(lk);
}

void MapNotices(Lork& lk) {
  auto& m = lk.map;
  const int rows = lk.core.textRows;
  if (!m.listNotice.empty()) {
    CentredNotice(lk, static_cast<int>(0.48 * rows), m.listNotice);
    m.listNotice.clear();
  }
  // No map is a state the program runs in: every draw says so again.
  if (!m.mapLoadedOnce)
    CentredNotice(lk, static_cast<int>(0.56 * rows),
                  "Can't find MAPS!  Did you use PKUNZIP -d when you installed LORK???");
}

void LoadMapFile(Lork& lk) {
  auto& c = lk.core;
  auto& m = lk.map;
  auto& s = lk.pf.screen;

  int slot = m.nextSlot;
  if (m.nextSlot > 3) {
    double least = 9999;
    slot = 0;
    for (int i = 0; i < 4; ++i)
      if (m.MapSlotUse[i] < least) {
        least = m.MapSlotUse[i];
        slot = i;
      }
    for (auto& use : m.MapSlotUse) use = 1;
  }
  slot = std::clamp(slot, 0, 3);

  const std::string name = PadTo(m.MapListNames[std::clamp(m.currentMap, 0, kListMaps)], 12);
  if (Trim(name).empty()) {
    // No list, or one without maps: no file to look for.
    m.slotInUse = 0;
    m.mapLoadFailed = true;
    return;
  }
  s.Locate(c.textRows, 1);
  s.Print("   ******   LOADING  NEW  MAP  (" + RTrim(name) + ")  INTO  ON-LINE  MEMORY   ******   ");
  core::FrameRow(lk, c.textRows, 12);

  c.lastError = 0;
  c.errorContext = RTrim(name);
  InDirectory(lk, "MAPS");
  int error = 0;
  auto in = OpenText(lk, c.errorContext, error);
  if (!in) {
    // Slot 0 is drawn instead; it may hold nothing, which draws no lines.
    m.slotInUse = 0;
    m.mapLoadFailed = true;
    if (error == platform::kErrFileNotFound) {
      Pause(lk, 1);
    } else {
      core::BottomNotice(lk, "Maps or MAPS directory not found!", 12);
    }
    c.lastError = 0;
    c.errorContext = "COMM";
    return;
  }

  m.mapLoadedOnce = true;
  m.mapLoadFailed = false;
  ReadMapFileCached(*in, m, slot, c.yScale);
  in.reset();
  c.errorContext = "COMM";
  m.MapSlotNames[slot] = name;
  m.slotInUse = slot;
  m.drawSlot = slot;
  // Once all four slots are taken, every later load replaces the least
  // drawn one.
  m.nextSlot = std::max(m.nextSlot, slot + 1);
}

void MapLock(Lork& lk) {
  auto& m = lk.map;
  const int bottom = lk.core.charHeight * (lk.core.textRows - 1);
  if (m.autoMap == -1) {
    if (m.slotInUse < 0 || m.slotInUse > 3) return;  // no map drawn yet: nothing to lock
    m.autoMap = m.slotInUse;
    lk.pf.screen.Box(1, 1, 639, bottom, 15);
  } else {
    m.autoMap = -1;
    lk.pf.screen.Box(1, 1, 639, bottom, 0);
  }
}

void MapWhich(Lork& lk) {
  const int slot = lk.map.slotInUse;
  lk.pf.screen.Locate(1, 54);
  lk.pf.screen.Print("  Drawing  " + (slot >= 0 && slot <= 3 ? lk.map.MapSlotNames[slot] : std::string()));
}

}  // namespace lork::map
