// Storing a new report into the station table: the garble check, the change
// test, the map update, the copy rule and the track history; and the
// conversions between the position text and degrees.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/draw.h"
#include "map/plot.h"
#include "receive/list_line.h"
#include "stations/select.h"
#include "stations/table.h"

namespace lork::stations {

namespace {

// Record positions are written to hundredths of a minute; differences are
// compared with a margin so that a move of exactly the filter distance is
// not counted as more than it.
constexpr double kFilterMargin = 1e-6;

// "&" or "%" in the type, time or position fields: a garbled report.
bool GarbledPosition(std::string_view rec) {
  return ColsView(rec, kColEntryMark, 43).find_first_of("&%") != std::string_view::npos;
}

bool IsFreshPlaceholder(std::string_view rec) {
  static const std::string fresh = PadTo(kFreshPosit, kPositWidth - kColEntryMark + 1);
  return MidView(rec, kColEntryMark) == fresh;
}

// Copies `fresh` over the full-width record `stored` in place. The mark in
// column 10 always stays. Past column 10 only the new text up to its last
// non-blank is copied, so a shorter comment leaves the old tail in place,
// except over the placeholder of a station that had no report yet.
void MergeReport(std::string& stored, std::string_view fresh) {
  stored.replace(0, 9, fresh.substr(0, 9));
  const size_t from = kColRecved - 1;
  if (IsFreshPlaceholder(stored)) {
    stored.replace(from, std::string::npos, fresh.substr(from));
    return;
  }
  const size_t last = fresh.find_last_not_of(' ');
  if (last != std::string_view::npos && last >= from) stored.replace(from, last - from + 1, fresh.substr(from, last - from + 1));
}

// Own objects are kept from other stations' reports when the table is
// shared between a MASTER and its SLAVEs.
bool ProtectedOwnObject(const Lork& lk, std::string_view stored) {
  if (!core::On(lk.cfg.masterSlaveRole)) return false;
  const char type = stored[kColEntryMark - 1];
  return type == '+' || type == '_';
}

// Erases the station's plot at its old place and draws it at the new one,
// on the map page, following a tracked station out of the window.
void UpdatePlot(Lork& lk, const std::string& oldRec, const std::string& newRec) {
  auto& scr = lk.pf.screen;
  const int active = scr.ActivePage(), visual = scr.VisualPage();
  scr.SetPages(lk.core.hasSecondPage ? 1 : 0, visual);
  double replayPoint = 0;
  map::DrwUnit(lk, replayPoint, oldRec, lk.map.showJust, 0, map::kDrawErase);
  const RecordPosition pos = RecordToLatLon(newRec);
  if (AutoTrack(lk, false, pos.lat, pos.lon)) {
    map::DrawMap(lk);
    core::TopNotice(lk, "   AUTO-TRACK MODE IS ON", 14);
  }
  replayPoint = 0;
  map::DrwUnit(lk, replayPoint, newRec, lk.map.showJust, 0, map::kDrawUpdate);
  scr.SetPages(active, visual);
}

void AppendTrackHistory(Lork& lk, const std::string& rec) {
  auto& st = lk.stations;
  if (st.trackCount >= kTrackLimit) files::SaveTrackHistory(lk);
  st.trackCount = std::max(0, std::min(st.trackCount, kTrackLimit));
  if (st.trackCount >= kTrackLimit) {
    // The history could not be written out: its oldest entry goes rather
    // than the table overflowing.
    for (int i = 1; i < kTrackLimit; ++i) st.TrackHistory[i] = st.TrackHistory[i + 1];
    --st.trackCount;
  }
  AssignPadded(st.TrackHistory[++st.trackCount], rec, kTrackWidth);
}

std::string TwoDigits(long v) {
  std::string s = std::to_string(v % 100);
  return s.size() < 2 ? "0" + s : s;
}

// Degrees and minutes of a magnitude, minutes rounded to hundredths.
std::string DegreesMinutes(double magnitude, int degreeDigits) {
  if (!std::isfinite(magnitude)) magnitude = 0;
  magnitude = std::fmod(std::fabs(magnitude), 1000.0);
  const long hundredths = std::lround(magnitude * 6000.0);
  const long degrees = (hundredths / 6000) % 1000;
  const long minutes = hundredths % 6000;
  std::string deg = std::to_string(degrees);
  while (static_cast<int>(deg.size()) < 3) deg = "0" + deg;
  return Right(deg, degreeDigits) + TwoDigits(minutes / 100) + "." + TwoDigits(minutes % 100);
}

}  // namespace

double PositChangeTest(Lork& lk, std::string_view newRec) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  if (slot < 0 || slot >= static_cast<int>(st.PositsTable.size())) return 2;
  const Padded<kPositWidth> n(newRec), p(st.PositsTable[slot]);

  const bool fine = core::On(lk.cfg.posFilterFine);
  double d = fine ? 0.005 : 0.04;
  const char sym = n[kColSymCode - 1];
  // Weather and direction-finding reports always count with the fine filter.
  if (fine && (sym == '_' || sym == 'W' || sym == '\\')) d = 2;

  auto moved = [&](int first, int last) {
    return std::fabs(Val(ColsView(n, first, last)) - Val(ColsView(p, first, last))) > d + kFilterMargin;
  };
  double result = d;
  if (moved(kColLat, 32) || moved(kColLon, 42) ||
      RTrimView(MidView(n, kColComment)) != RTrimView(MidView(p, kColComment)))
    result = 2;
  if (result > 1 && p[kColMark - 1] == 'A') st.alarmPosit = slot;
  return result;
}

void StorePosit(Lork& lk) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  if (slot < 0 || slot > std::min(st.positCount, kMaxPosits)) return;
  const Padded<kPositWidth> fresh(st.NewPosit);
  if (GarbledPosition(fresh)) return;

  const double change = PositChangeTest(lk, fresh);
  std::string& rec = st.PositsTable[slot];
  const bool plot = !lk.core.dozing && (lk.core.screenName == "MAP" || lk.core.hasSecondPage);
  // The old report only for erasing its plot.
  std::string old;
  if (plot) old = PadTo(rec, kPositWidth);
  AssignPadded(rec, rec, kPositWidth);
  // The table holds the new report before the map is touched, so a redraw
  // forced by the auto-track rule already shows the station where it is.
  if (!ProtectedOwnObject(lk, rec)) MergeReport(rec, fresh);

  // What was stored, whatever the map's redraw may do to the table.
  std::string copy;
  const std::string* stored = &rec;
  if (plot) {
    copy = rec;
    stored = &copy;
    UpdatePlot(lk, old, copy);
  }
  if (change > 1) AppendTrackHistory(lk, *stored);
  if (lk.core.screenName == "POSITS" || lk.core.hasSecondPage) receive::ShowListLine(lk, *stored, " Pos");
}

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Val of a record's columns; whole degrees and "mm.mm" minutes, as nearly
// every record has them, are read digit by digit to the same value.
double ColumnsVal(std::string_view rec, int first, int last) {
  const std::string_view f = ColsView(rec, first, last);
  const size_t n = f.size();
  if (n == static_cast<size_t>(last - first + 1)) {
    if (n == 5 && f[2] == '.' && Digit(f[0]) && Digit(f[1]) && Digit(f[3]) && Digit(f[4]))
      return ((f[0] - '0') * 1000 + (f[1] - '0') * 100 + (f[3] - '0') * 10 + (f[4] - '0')) / 100.0;
    if (n <= 3 && std::all_of(f.begin(), f.end(), Digit)) {
      int v = 0;
      for (char c : f) v = v * 10 + (c - '0');
      return v;
    }
  }
  return Val(f);
}

char ColumnChar(std::string_view rec, int col) {
  return static_cast<size_t>(col) <= rec.size() ? rec[static_cast<size_t>(col - 1)] : ' ';
}

}  // namespace

RecordPosition RecordToLatLon(std::string_view rec) {
  RecordPosition r;
  r.entryMark = ColumnChar(rec, kColEntryMark);
  r.symCode = ColumnChar(rec, kColSymCode);
  r.lat = ColumnsVal(rec, 26, 27) + ColumnsVal(rec, 28, 32) / 60.0;
  const char ns = ColumnChar(rec, 33);
  if (ns == 'S' || ns == 's') r.lat = -r.lat;
  r.lon = ColumnsVal(rec, 35, 37) + ColumnsVal(rec, 38, 42) / 60.0;
  const char ew = ColumnChar(rec, 43);
  if (ew == 'E' || ew == 'e') r.lon = -r.lon;
  return r;
}

std::string LatLonFromDegrees(double lat, double lon) {
  const char ns = lat >= 0 ? 'N' : 'S';
  char ew = lon >= 0 ? 'W' : 'E';
  // Past 180 (a report of "18500.00W") is the same meridian as 360 minus it
  // in the other hemisphere: the text gives that place, 175 E, on purpose.
  if (lon > 180) {
    lon = 360 - lon;
    ew = 'E';
  } else if (lon < -180) {
    lon = 360 + lon;
    ew = 'W';
  }
  return DegreesMinutes(lat, 2) + ns + "/" + DegreesMinutes(lon, 3) + ew;
}

}  // namespace lork::stations
