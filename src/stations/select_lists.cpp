// Selection on the list screens: the marker, the line under it, and the
// one-letter menus of the LATEST family and of POSITS.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/draw.h"
#include "stations/lists.h"
#include "stations/select.h"
#include "stations/table.h"
#include "transmit/objects.h"

namespace lork::stations {

namespace {

constexpr int kMarkerRadius = 4;
// The string is two characters long, a zero byte and "G". It is built from a count and a character
// because a plain literal would end at the zero byte and come out empty.
const std::string kHomeKey = std::string(1, '\0') + "G";

platform::Screen& Scr(Lork& lk) { return lk.pf.screen; }

bool IsPosits(const Lork& lk) { return lk.core.screenName == "POSITS"; }
bool IsLatestFamily(const Lork& lk) {
  const std::string& s = lk.core.screenName;
  return s == "LSL" || s == "LSH" || s == "LSD";
}

double MarkerTop(const Lork& lk) { return 4.5 * lk.core.charHeight; }

// Erases by drawing the same circle in colour 0 at the stored position, so it has to run before
// markerX or markerY changes.
void EraseMarker(Lork& lk) {
  auto& st = lk.stations;
  if (st.markerDrawn) Scr(lk).Circle(st.markerX, st.markerY, kMarkerRadius, 0);
  st.markerDrawn = false;
}

void DrawMarker(Lork& lk) {
  auto& st = lk.stations;
  Scr(lk).Circle(st.markerX, st.markerY, kMarkerRadius, 14);
  st.markerDrawn = true;
}

// The marker onto list line `row` (a text row), without paging.
void MarkerToRow(Lork& lk, int row) {
  EraseMarker(lk);
  lk.stations.markerY = MarkerTop(lk) + (row - 5) * lk.core.charHeight;
  DrawMarker(lk);
}

// Gives the table index of the line at markerY and notes its text row in markerRow; off the entry
// rows it gives -2 and sets markerRow to 0.
int LineUnderMarker(Lork& lk) {
  auto& st = lk.stations;
  const int h = std::max(lk.core.charHeight, 1);
  const int first = IsPosits(lk) ? st.positsFirst : st.latestFirst;
  // The 2 pixels of slack keep a slightly high position on its line. With charHeight 16 the top is
  // 72, so y = 86 gives (86 - 72 + 2) / 16 = 1.
  const double offset = std::floor((st.markerY - MarkerTop(lk) + 2) / h);
  // Checked before the cast, since converting a double that does not fit an int is undefined.
  if (!std::isfinite(offset) || offset < -100 || offset > 100) {
    st.markerRow = 0;
    return -2;
  }
  // Offset 1 is the first slot shown. Offset 0, where ListDrawn puts the marker, falls one row
  // above the entries and so names no line.
  const int index = first - 1 + static_cast<int>(offset);
  const int row = index - first + kFirstEntryRow;
  if (row < kFirstEntryRow || row > kLastEntryRow) {
    st.markerRow = 0;
    return -2;
  }
  st.markerRow = row;
  return index;
}

// The LATEST, HEARD or DIGIPEATERS list that is up, drawn again.
void RedrawLatestFamily(Lork& lk) { ScrollLatestList(lk, 0); }

// The column holds one mark at a time: setting 'A' over 'T' replaces it and gives true, a second
// 'A' blanks it and gives false. The record must reach kColMark.
bool Toggle(std::string& rec, char mark) {
  const bool set = rec[kColMark - 1] != mark;
  rec[kColMark - 1] = set ? mark : ' ';
  return set;
}

}  // namespace

int ListLineUnderPointer(Lork& lk) {
  auto& c = lk.core;
  if (c.selectedListRow > 0) {
    EraseMarker(lk);
    lk.stations.markerY = c.selectedListRow;
    // Cleared once used, or the same click would pull the marker back on the next call.
    c.selectedListRow = 0;
    DrawMarker(lk);
  }
  return LineUnderMarker(lk);
}

void ListMarker(Lork& lk, int step) {
  auto& st = lk.stations;
  if (!IsPosits(lk) && !IsLatestFamily(lk)) return;
  const int h = lk.core.charHeight;
  st.markerStep = step;
  EraseMarker(lk);
  st.markerY += step * h;
  // With charHeight 16 the limit is 352: text row 22 has its middle at 344 and stays, row 23 at
  // 360 turns the page. The marker is not drawn here, as the list drawn next places it through
  // ListDrawn.
  if (st.markerY > 22 * h) {
    if (IsPosits(lk)) {
      ScrollPositsList(lk, kPageStep);
    } else {
      ScrollLatestList(lk, kPageStep);
    }
    return;
  }
  if (st.markerY < MarkerTop(lk)) {
    if (IsPosits(lk)) {
      ScrollPositsList(lk, -kPageStep);
    } else {
      ScrollLatestList(lk, -kPageStep);
    }
    return;
  }
  DrawMarker(lk);
  LineUnderMarker(lk);
}

void ListDrawn(Lork& lk) {
  auto& st = lk.stations;
  const bool posits = IsPosits(lk);
  st.markerX = posits || lk.core.screenName == "LSL" ? 131 : 76;
  st.markerY = MarkerTop(lk);
  st.markerStep = 0;
  st.markerRow = 0;
  DrawMarker(lk);

  const int action = st.findAction;
  if (action < 1 || action > 4) return;
  // Taken once: the menus below draw lists again themselves.
  st.findAction = 0;
  const int h = lk.core.charHeight;
  Scr(lk).Box(0, st.findRow * h, platform::Screen::kWidth - 1, (st.findRow + 1) * h, 14);
  // Text row findRow + 1 is the framed one. For findRow 9 the frame spans 9 to 10 character
  // heights, and 5 steps down from 4.5 put the marker at 9.5, its middle.
  ListMarker(lk, st.findRow - 4);
  if (action == 4) {
    PositsCommands(lk);
  } else {
    LatestCommands(lk);
  }
}

void LatestCommands(Lork& lk) {
  auto& st = lk.stations;
  const int rows = lk.core.textRows;
  core::BlankRow(lk, rows);
  const int line = ListLineUnderPointer(lk);
  if (line < 0 || line > std::min(st.latestCount, kMaxLatest)) return;
  st.curLatest = line;
  // A copy, because after DeleteLatest the slot holds the next entry and the call is still needed
  // below.
  const std::string unit = Left(st.LatestTable[line], 9);

  FindPosit(lk, Left(st.LatestTable[line], 10));
  if (st.curPosit >= 0) ShowHooked(lk, st.curPosit);
  st.curLatest = line;  // ShowHooked looks the call up again
  const std::string key = core::MenuPrompt(
      lk, "L-LIST HOOKED COMMANDS:   All beacons,  Create posit,  Delete,  HOMEmap");

  if (key == "D" && line > 0) {
    // Drawing the list puts the marker back at the top, so its place is kept here and restored
    // afterwards.
    const double markerY = st.markerY;
    DeleteLatest(lk);
    RedrawLatestFamily(lk);
    EraseMarker(lk);
    st.markerY = markerY;
    DrawMarker(lk);
    LineUnderMarker(lk);
  }
  FindPosit(lk, unit);
  if ((key == "H" || key == kHomeKey) && st.curPosit >= 0) {
    CentreOnStation(lk);
  } else if (key == "A") {
    // The ALL list shows only the hooked station's lines.
    st.hookedPosit = st.curPosit;
    ShowAllList(lk, true);
  } else if (key == "C") {
    if (st.curPosit >= 0) {
      CentreOnStation(lk);
    } else {
      // On a full table AddPosit first drops an old station, which resets hookedPosit; the new
      // slot is therefore hooked only afterwards.
      AddPosit(lk, unit);
      const int slot = st.curPosit;
      map::DrawMap(lk);
      st.curPosit = slot;
      st.hookedPosit = slot;
      ShowHooked(lk, slot);
    }
  }
  // Cleared only now, because CentreOnStation reads it to decide whether the map moves.
  lk.core.forceSend.clear();
  core::BlankRow(lk, rows);
}

void PositsCommands(Lork& lk) {
  auto& st = lk.stations;
  const int line = ListLineUnderPointer(lk);
  if (line < 0 || line > std::min(st.positCount, kMaxPosits)) return;
  st.curPosit = line;
  ShowHooked(lk, line);
  const std::string key =
      core::MenuPrompt(lk, "CMDS: Alarm, Delete, Edit, HOME, Kill, Move, Spcl, Track, UPlink");
  st.markerStep = 1;
  std::string& rec = st.PositsTable[line];
  // Toggle and the symbol lookup index fixed columns, so a short record is widened first.
  rec = PadTo(rec, kPositWidth);
  bool deleted = false;

  if (key == "M") {
    map::DrawMap(lk);
    st.curPosit = line;
    st.hookedPosit = line;
    ShowHooked(lk, line);
    return;
  }
  if (key == "H" || key == kHomeKey) {
    ZoomForSymbol(lk, rec[kColSymCode - 1]);
    CentreOnStation(lk);
  } else if (key == "A") {
    // Only switching the mark off ends the alarm; switching it on leaves alarmPosit alone.
    if (!Toggle(rec, 'A')) {
      st.alarmPosit = -1;
      st.alarmShown = false;
    }
  } else if (key == "S") {
    Toggle(rec, 'S');
  } else if (key == "T") {
    Toggle(rec, 'T');
  } else if (key == "D") {
    // DeletePosit refuses an own live object (entry mark "+"). Then deleted stays false and only
    // the line is refreshed below.
    if (line > 0) deleted = DeletePosit(lk, line);
  } else if (key == "E") {
    transmit::EditHooked(lk, line);
  } else if (key == "K") {
    transmit::KillObject(lk);
  } else if (key == "U") {
    transmit::UplinkToggle(lk);
  }
  lk.core.forceSend.clear();
  core::BlankRow(lk, lk.core.textRows);

  // HOME left for the map; nothing of the list is to be refreshed then.
  if (!IsPosits(lk)) return;
  if (deleted) {
    // The gap closed under the marker: the whole page and its legend are
    // drawn again, the marker one row above where it was.
    const int row = st.markerRow;
    ShowPositsList(lk);
    if (row > 0) {
      MarkerToRow(lk, row - 1);
      LineUnderMarker(lk);
    }
    return;
  }
  // Only this line can have changed, so it alone is printed again and the marker moves on by
  // markerStep, turning the page after the last row. Without a row under the marker the whole list
  // is drawn.
  if (st.markerRow != 0) {
    Scr(lk).Locate(st.markerRow, 1);
    Scr(lk).Print(Left(st.PositsTable[line], 78));
    ListMarker(lk, st.markerStep);
  } else {
    ShowPositsList(lk);
  }
}

}  // namespace lork::stations
