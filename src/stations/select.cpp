// The hooked station: hooking at the map cursor, the bottom-row details,
// centring, the station search, auto-track and the weather-station step.
#include "stations/select.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "gps/nmea.h"
#include "map/draw.h"
#include "map/plot.h"
#include "receive/routes.h"
#include "receive/weather.h"
#include "special/grids.h"
#include "stations/table.h"
#include "transmit/objects.h"

namespace lork::stations {

namespace {

// Picks a station by map cursor, typed call or stepping through weather stations, and shows it on
// the rows at the bottom of the screen. The choice passes through shared fields in StationsState:
// curPosit is the slot being worked on, hookedPosit the one that commands act on, and curLatest
// the matching LATEST entry, with -1 for none. ShowHooked is the common end of most paths; it
// moves the cursor, finds the LATEST entry and lets HookedInfo draw the beacon, path and hourly
// counts. The callers set hookedPosit first, because its label and command row depend on it.
constexpr int kCols = platform::Screen::kCols;
constexpr int kRingRadius = 20;

platform::Screen& Scr(Lork& lk) { return lk.pf.screen; }

void At(Lork& lk, int row, int col, const std::string& text) {
  Scr(lk).Locate(row, col);
  Scr(lk).Print(text);
}

// Both ends count: slot 0 is a real entry and so is slot positCount. -1, the mark for no station,
// fails the test.
bool InTable(const Lork& lk, int slot) {
  return slot >= 0 && slot <= std::min(lk.stations.positCount, kMaxPosits);
}

bool WxSymbol(char sym) { return sym == '_' || sym == 'W'; }

// Padded to the full table width, so callers can index a fixed column even when the stored text is
// short.
std::string Record(const Lork& lk, int slot) { return PadTo(lk.stations.PositsTable[slot], kPositWidth); }

// Keeps the end of the number, so a count of 112 shows as 12.
std::string TwoDigits(int n) { return Right(NumText(n), 2); }

// The decoded position of a locator answer ("[FM18lv"): nothing when it is
// not a valid locator. The call given to the decoder spreads stations
// inside a square; these characters add no spread, so the square's own
// middle comes back.
bool GridCentre(Lork& lk, const std::string& answer, double& lat, double& lon) {
  std::string line = Left(answer, 8);
  const bool sixCharacters = line.size() >= 7;
  // The six-character form is closed with a bracket in the eighth place, so "[FM18LV" becomes
  // "[FM18LV]". A four-character answer such as "[FM18" is passed on as typed.
  if (sixCharacters) line = PadTo(line, 8).replace(7, 1, "]");
  int start = 0;
  std::string posText, symText;
  special::parseGdSq(lk, line, start, sixCharacters ? "7777" : "7700", posText, symText);
  if (Trim(posText).empty()) return false;
  // The decoder answers in position text, so it is laid into a blank record and read back by the
  // same conversion as a received report.
  std::string rec = BlankRecord(kPositWidth);
  SetCols(rec, kColLat, posText);
  const RecordPosition pos = RecordToLatLon(rec);
  lat = pos.lat;
  lon = pos.lon;
  return std::isfinite(lat) && std::isfinite(lon);
}

// The LATEST or POSITS index of the last entry 1..count starting with
// `answer`, -1 when none.
template <typename Table>
int LastStartingWith(const Table& table, int count, const std::string& answer) {
  // Only the table side is put in upper case here, so the answer must already be. The scan does
  // not stop at a match: with matches at 3 and 9 it gives 9. Entry 0 is not searched.
  int found = -1;
  for (int i = 1; i <= count; ++i)
    if (UCase(Left(table[static_cast<size_t>(i)], static_cast<int>(answer.size()))) == answer) found = i;
  return found;
}

}  // namespace

void HookAtCursor(Lork& lk) {
  auto& st = lk.stations;
  // Half the side of the search square, in degrees, growing with the view range: at a range of 64
  // a station must lie within 0.0512 degrees of the cursor both ways.
  const double m = lk.cfg.viewRange * 0.0008;
  st.curPosit = -1;
  // Runs from the highest slot down and stops at the first hit, so where stations overlap the
  // highest slot wins. Slot 0 is tried last.
  for (int i = std::min(st.positCount, kMaxPosits); i >= 0; --i) {
    const RecordPosition pos = RecordToLatLon(st.PositsTable[i]);
    if (std::fabs(pos.lat - lk.map.cursorLat) < m && std::fabs(pos.lon - lk.map.cursorLon) < m) {
      st.curPosit = i;
      break;
    }
  }
  if (st.curPosit >= 0) {
    // Works as a toggle: choosing the station already hooked unhooks it and ends its alarm as
    // well. curPosit still holds the slot, so ShowHooked then draws it as merely under the cursor.
    if (st.curPosit != st.hookedPosit) {
      st.hookedPosit = st.curPosit;
    } else {
      st.hookedPosit = -1;
      st.alarmPosit = -1;
      st.alarmShown = false;
    }
    ShowHooked(lk, st.curPosit);
    return;
  }
  const int rows = lk.core.textRows, h = lk.core.charHeight;
  At(lk, rows - 3, 1, "Nothing found...");
  // Text rows count from 1, so row r covers pixels h*(r-1) to h*r: with 25 rows of height 8, row
  // 22 lies between 168 and 176. The message has 16 characters, which fills the 128 pixels.
  Scr(lk).Box(0, h * (rows - 4), 128, h * (rows - 3), 10);
  st.hookedPosit = -1;
  core::BlankRow(lk, rows);
}

void ShowHooked(Lork& lk, int slot) {
  auto& st = lk.stations;
  if (!InTable(lk, slot)) return;
  auto& s = Scr(lk);
  const std::string rec = Record(lk, slot);
  const RecordPosition pos = RecordToLatLon(rec);
  const bool onMap = lk.core.screenName == "MAP";

  // A record at exactly 0, 0 counts as having no position, and the cursor goes to the map centre
  // instead.
  if (pos.lat != 0 || pos.lon != 0) {
    lk.map.cursorLat = pos.lat;
    lk.map.cursorLon = pos.lon;
  } else {
    lk.map.cursorLat = lk.cfg.mapCentreLat;
    lk.map.cursorLon = lk.cfg.mapCentreLon;
  }
  // On a list the cursor only moves: its sprite and the ring belong to the
  // map page.
  if (onMap) map::PlotCur(lk);

  const bool hooked = slot == st.hookedPosit;
  int colour = hooked ? 14 : 10;
  // Weather symbols take colour 9 whether hooked or not; only the label and the command row then
  // tell the two apart.
  if (WxSymbol(pos.symCode)) colour = 9;
  const int rows = lk.core.textRows, h = lk.core.charHeight;
  const int fg = s.Foreground(), bg = s.Background();
  s.Color(colour, -1);
  At(lk, rows - 3, 1, hooked ? " Hooked " : " Cursr@ ");
  s.Color(fg, bg);

  if (onMap) {
    // The ring is wiped by drawing it again in colour 0 at its remembered place, so ringX and
    // ringY must not change before this.
    if (st.ringDrawn) s.Circle(st.ringX, st.ringY, kRingRadius, 0);
    st.ringX = lk.map.cursorPixelX;
    st.ringY = lk.map.cursorPixelY;
    s.Circle(st.ringX, st.ringY, kRingRadius, colour);
    st.ringDrawn = true;
  }

  // The 24 blanks clear what an earlier station left after the call. This has to come before
  // HookedInfo, which writes the path from column 18 on the same row.
  At(lk, rows - 3, 9, Cols(rec, 1, 9) + Spaces(24));
  At(lk, rows - 2, 1, " Pos:" + PadTo(Mid(rec, kColEntryMark), 75));
  // HookedInfo takes its entry from curLatest, not from the slot, so the lookup for this call
  // comes first.
  FindLatest(lk, Cols(rec, 1, 9));
  HookedInfo(lk, colour);

  if (hooked) {
    At(lk, rows, 1, PadTo(" HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook ", kCols));
    s.Box(0, h * (rows - 1), platform::Screen::kWidth - 1, h * rows - 1, 14);
  } else {
    core::BlankRow(lk, rows);
  }
}

void HookedInfo(Lork& lk, int colour) {
  auto& st = lk.stations;
  auto& s = Scr(lk);
  const int rows = lk.core.textRows, h = lk.core.charHeight;
  const int latest = st.curLatest;
  const bool known = latest >= 0 && latest <= std::min(st.latestCount, kMaxLatest);
  // Entry 0 can show its beacon text but has no path or hourly counts drawn; those need an entry
  // above 0.
  const bool heard = known && latest > 0;

  At(lk, rows - 1, 1, known ? " Bcn:" + PadTo(Left(Mid(st.LatestTable[latest], 18), 74), 75) : Spaces(kCols));

  if (heard && !core::On(lk.cfg.dxClusterMode)) {
    const std::string& path = st.PathTable[latest];
    const int k = Instr(path, ">");
    // The call fills columns 9 to 17, the path from its ">" onward columns 18 to 53, and the
    // counts columns 54 to 79. The first character of the path goes in column 8, over the blank
    // that ends the label.
    At(lk, rows - 3, 18, k == 0 ? Spaces(36) : PadTo(Mid(path, k, 36), 36));
    At(lk, rows - 3, 8, Left(PadTo(path, 1), 1));
  } else {
    At(lk, rows - 3, 18, Spaces(36));
  }
  s.Box(0, h * (rows - 3), platform::Screen::kWidth - 1, h * (rows - 1) - 1, colour);

  if (heard) {
    std::string counts = " Heard: ";
    const int newest = std::clamp(st.hourCount, 0, static_cast<int>(st.HeardCounts.size()) - 1);
    // Newest hour first, six at most, never index 0: with hourCount 9 it shows 9 down to 4, with 3
    // it shows 3, 2, 1, and with 0 none. Six counts of three characters after the eight-character
    // heading fill the 26 columns.
    for (int c = newest; c >= std::max(newest - 5, 1); --c) {
      const int n = st.HeardCounts[c][latest];
      counts += n == 0 ? " . " : TwoDigits(n) + " ";
    }
    At(lk, rows - 3, 54, PadTo(counts, 26));
  } else {
    At(lk, rows - 3, 54, Spaces(26));
  }
  s.Box(0, h * (rows - 4), platform::Screen::kWidth - 1, h * (rows - 3), colour);
  s.Line(428, h * (rows - 4), 428, h * (rows - 3), colour);
}

void CentreOnStation(Lork& lk) {
  auto& st = lk.stations;
  if (!InTable(lk, st.curPosit)) return;
  const RecordPosition pos = RecordToLatLon(st.PositsTable[st.curPosit]);
  if (pos.lat != 0 && pos.lon != 0) {
    lk.map.cursorLat = pos.lat;
    lk.map.cursorLon = pos.lon;
  }
  // With the command letter "G" the map stays where it is and only the cursor and details change.
  if (lk.core.forceSend != "G") {
    lk.cfg.mapCentreLat = lk.map.cursorLat;
    lk.cfg.mapCentreLon = lk.map.cursorLon;
    const int slot = st.curPosit;
    map::DrawMap(lk);
    st.curPosit = slot;  // the redraw's hook search may have moved it
  }
  ShowHooked(lk, st.curPosit);
}

void ZoomForSymbol(Lork& lk, char symbol) {
  double least = 8, most = 64;
  switch (symbol) {
    case 'c': least = 1024, most = 1024; break;
    case 'i': least = 512, most = 1024; break;
    case 'q': least = 128, most = 512; break;
    default: break;
  }
  // Moves the range only as far as the nearer limit. From 256, 'q' leaves it alone, 'i' raises it
  // to 512, 'c' sets 1024 and any other symbol lowers it to 64.
  lk.cfg.viewRange = std::max(std::min(lk.cfg.viewRange, most), least);
}

void ClearFindResult(Lork& lk) {
  lk.stations.findAction = 0;
  lk.stations.findRow = 4;
}

int FindStation(Lork& lk) {
  auto& st = lk.stations;
  std::string answer;
  core::TextPrompt(lk, "Enter CALLSIGN or [GridSquare", answer);
  answer = UCase(Trim(answer));
  st.findAction = 0;
  // No answer (Enter alone, the wait ran out) asks for nothing: it would
  // otherwise match every entry.
  if (answer.empty() || core::RunEnding(lk)) {
    core::BlankRow(lk, lk.core.textRows - 2);
    return 0;
  }
  const int rows = lk.core.textRows;
  const std::string& screen = lk.core.screenName;

  double lat = 0, lon = 0;
  if (answer[0] == '[') {
    if (GridCentre(lk, answer, lat, lon)) {
      lk.cfg.mapCentreLat = lat;
      lk.cfg.mapCentreLon = lon;
      if (lk.cfg.viewRange < 128) lk.cfg.viewRange = 64;
      if (lk.cfg.viewRange > 512) lk.cfg.viewRange = 512;
      st.findAction = 6;
    }
  } else {
    const int latestCount = std::clamp(st.latestCount, 0, kMaxLatest);
    const int positCount = std::clamp(st.positCount, 0, kMaxPosits);
    st.curLatest = LastStartingWith(st.LatestTable, latestCount, answer);
    st.curPosit = LastStartingWith(st.PositsTable, positCount, answer);
    if (screen != "MAP") {
      // On a list screen the POSITS match is used when that list is up or LATEST has no match;
      // otherwise the LATEST match decides, even if both were found.
      if (st.curPosit >= 0 && (screen == "POSITS" || st.curLatest < 0)) {
        // Rounds down to a multiple of 16 so the page starts at a fixed step: slot 37 gives a
        // first entry of 32.
        st.positsFirst = 16 * (st.curPosit / 16);
        st.findAction = 4;
        st.findRow = st.curPosit - st.positsFirst + 5;
      } else if (st.curLatest >= 0) {
        st.findAction = screen == "LSH" ? 2 : screen == "LSD" ? 3 : 1;
        st.latestFirst = 16 * (st.curLatest / 16);
        st.findRow = st.curLatest - st.latestFirst + 5;
      }
    } else if (st.curPosit >= 0) {
      st.findAction = 5;
    } else if (st.curLatest >= 0) {
      // Heard but without a POSITS entry: there is nowhere to centre the map, so only the bottom
      // rows are filled.
      st.findAction = 7;
      At(lk, rows - 3, 1, " CALL:  " + Cols(st.LatestTable[st.curLatest], 1, 9) + Spaces(24));
      HookedInfo(lk, 10);
    }
  }
  if (st.findRow < 4 || st.findRow > 24) st.findRow = 4;

  if (st.findAction == 0) {
    core::PromptRow(lk);
    At(lk, rows - 2, 2, "STATION " + answer + " NOT FOUND!");
    core::AlertSound(lk, 1);
    core::FrameRow(lk, rows - 2, 12);
  }
  return st.findAction;
}

bool AutoTrack(Lork& lk, bool force, double lat, double lon) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  const bool tracked = InTable(lk, slot) && Record(lk, slot)[kColMark - 1] == 'T';
  // `force` skips the need for a "T" mark, but the map still moves only when the position is
  // outside the window.
  if (!force && !tracked) return false;
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;

  auto& cfg = lk.cfg;
  // Near a pole the window would grow without end; a floor keeps it finite.
  const double cosLat = std::max(std::fabs(lk.map.cosCentreLat), 0.01);
  const double dLon = cfg.mapCentreLon - lon, lonWindow = cfg.viewRange / (75 * cosLat);
  const double dLat = cfg.mapCentreLat - lat, latWindow = 0.7 * cfg.viewRange / 75;
  bool moved = false;
  if (std::fabs(dLon) > lonWindow) {
    moved = true;
    // The new centre lies beyond the station, leaving room ahead of it. With a window of 1 degree,
    // centre 100 and station 98.5, the centre becomes 97.7 and the station sits 0.8 inside the
    // other edge. Only the settings change here; the caller redraws on true.
    cfg.mapCentreLon = lon - 0.8 * lonWindow * (dLon > 0 ? 1 : -1);
    cfg.mapCentreLat = lat;
  } else if (std::fabs(dLat) > latWindow) {
    moved = true;
    cfg.mapCentreLat = lat - 0.8 * latWindow * (dLat > 0 ? 1 : -1);
    cfg.mapCentreLon = lon;
  }
  if (slot >= 0) gps::NmeaOut(lk, slot);
  return moved;
}

void NextWxStation(Lork& lk) {
  auto& st = lk.stations;
  const int count = std::clamp(st.positCount, 0, kMaxPosits);
  const int last = std::clamp(lk.rx.wxShownPosit, 0, count);
  // Goes once round slots 0 to count, starting after the last one shown: with count 4 and last 3
  // the order is 4, 0, 1, 2, 3. The last one comes up again if it is the only weather station;
  // with none, nothing changes.
  for (int n = 1; n <= count + 1; ++n) {
    const int slot = (last + n) % (count + 1);
    if (!WxSymbol(Record(lk, slot)[kColSymCode - 1])) continue;
    lk.rx.wxShownPosit = slot;
    st.curPosit = slot;
    st.hookedPosit = slot;
    ShowHooked(lk, slot);
    receive::ShowWxNotice(lk, slot);
    return;
  }
}

void EditCourseSpeed(Lork& lk) {
  auto& st = lk.stations;
  const int slot = st.hookedPosit;
  if (!InTable(lk, slot)) return;
  std::string rec = Record(lk, slot);
  const std::string before = rec;
  transmit::CourseSpeedQuestions(lk, rec);
  // Leaving here drops the answers, since `rec` is only a copy until it is stored below.
  if (core::RunEnding(lk)) return;
  core::BlankRow(lk, lk.core.textRows - 2);

  // An own object that was killed goes back on the air. A "*" object may
  // be another station's: it becomes ours only when changed and the
  // operator says so.
  const char entry = rec[kColEntryMark - 1];
  bool live = slot > 0 && (entry == '+' || entry == '_');
  if (slot > 0 && entry == '*' && rec != before) {
    core::PromptRow(lk);
    lk.pf.screen.Print("Transmit this object as your own (y/n) ? _");
    live = core::WaitKey(lk) == "Y";
    core::BlankRow(lk, lk.core.textRows - 2);
  }
  if (live) {
    rec[kColEntryMark - 1] = '+';
    st.positSendPeriod[slot] = 5;
    st.positNextSend[slot] = static_cast<float>(lk.pf.clock.Now());
  }
  // Comes after the send times are set, so an unchanged "+" object is still scheduled to go out
  // now, though nothing is stored or redrawn.
  if (rec == before) return;
  st.PositsTable[slot] = rec;
  if (lk.core.screenName == "MAP") {
    double replayPoint = 0;
    // The erase needs the old text, as the edited record may draw differently.
    map::DrwUnit(lk, replayPoint, before, lk.map.showJust, 0, map::kDrawErase);
    replayPoint = 0;
    map::DrwUnit(lk, replayPoint, rec, lk.map.showJust, 0, map::kDrawFull);
  }
  ShowHooked(lk, slot);
}

}  // namespace lork::stations
