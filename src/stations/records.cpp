// Storing a new report into the station table: the garble check, the change
// test, the map update, the copy rule and the track history; and the
// conversions between the position text and degrees.
#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>
#include <string>
#include <tuple>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/draw.h"
#include "map/plot.h"
#include "platform/screen.h"
#include "receive/list_line.h"
#include "stations/select.h"
#include "stations/table.h"

namespace lork::stations {

namespace {

// Record positions are written to hundredths of a minute; differences are
// compared with a margin so that a move of exactly the filter distance is
// not counted as more than it.
constexpr double kFilterMargin = 1e-6;

// A record of the table's width: read in place when it is that wide
// already, as nearly every record is, else padded in a buffer of its own.
class FullWidth {
 public:
  explicit FullWidth(std::string_view s) {
    if (s.size() >= static_cast<size_t>(kPositWidth)) {
      view_ = s.substr(0, kPositWidth);
      return;
    }
    std::copy_n(s.data(), s.size(), buf_);
    std::fill(buf_ + s.size(), buf_ + kPositWidth, ' ');
    view_ = std::string_view(buf_, kPositWidth);
  }
  FullWidth(const FullWidth&) = delete;
  FullWidth& operator=(const FullWidth&) = delete;
  operator std::string_view() const { return view_; }
  char operator[](size_t i) const { return view_[i]; }

 private:
  char buf_[kPositWidth];
  std::string_view view_;
};

// "&" or "%" in the type, time or position fields: a garbled report.
bool GarbledPosition(std::string_view rec) {
  const std::string_view f = ColsView(rec, kColEntryMark, 43);
  return f.find('&') != std::string_view::npos || f.find('%') != std::string_view::npos;
}

bool IsFreshPlaceholder(std::string_view rec) {
  static const std::string fresh = PadTo(kFreshPosit, kPositWidth - kColEntryMark + 1);
  return MidView(rec, kColEntryMark) == fresh;
}

// Copies `fresh` over `stored` in place, both of the table's width. The
// mark in column 10 always stays. Past column 10 only the new text up to
// its last non-blank is copied, so a shorter comment leaves the old tail in
// place, except over the placeholder of a station that had no report yet.
void MergeReport(std::string& stored, std::string_view fresh) {
  char* out = stored.data();
  std::memcpy(out, fresh.data(), 9);
  const size_t from = kColRecved - 1;
  if (IsFreshPlaceholder(stored)) {
    std::memcpy(out + from, fresh.data() + from, kPositWidth - from);
    return;
  }
  const size_t end = RTrimView(fresh).size();
  if (end > from) std::memcpy(out + from, fresh.data() + from, end - from);
}

// Own objects are kept from other stations' reports when the table is
// shared between a MASTER and its SLAVEs.
bool ProtectedOwnObject(const Lork& lk, std::string_view stored) {
  if (!core::On(lk.cfg.masterSlaveRole)) return false;
  const char type = stored[kColEntryMark - 1];
  return type == '+' || type == '_';
}

// What the drawing of a plot reads that a hidden map page does not change:
// the view, the map's display options, the text geometry; with the SHOW
// JUST selection and the own station's name (SameTexts).
PlotContext ReadPlotContext(const Lork& lk) {
  const auto& c = lk.cfg;
  const auto& m = lk.map;
  const auto& core = lk.core;
  return {c.mapCentreLat, c.mapCentreLon, c.viewRange, c.fadeGray, c.dxClusterMode,
                           c.deadReckoning, c.wxDisplayMode, c.useWxSymbols, c.groundLevelFeet,
                           c.utcOffsetHours, c.zuluClock, c.wxAlarmRange, c.wxHighTempLimit,
                           c.wxLowTempLimit, c.wxWindLimit, c.wxRainLimit, c.wxMetricEntry,
                           m.showJustOff, m.perspectiveView, m.mapSize, m.pixelsPerDegree, m.lonFactor,
                           m.phgPlotMode, m.showHeadings, m.showCalls, m.dotsOnly, m.tintOn, m.ownCourse,
                           m.perspA, m.perspB, m.perspC, m.perspD, core.yScale,
                           static_cast<double>(core.centreY), static_cast<double>(core.charHeight),
                           static_cast<double>(core.textRows), static_cast<double>(m.drawOverMode)};
}

// Compared as bytes: a setting that is not a number (NaN) still equals
// itself.
bool SameContext(const PlotContext& a, const PlotContext& b) {
  return std::memcmp(a.data(), b.data(), sizeof(PlotContext)) == 0;
}

std::string_view OwnName(const Lork& lk) { return std::string_view(lk.stations.PositsTable[0]).substr(0, 9); }

bool SameTexts(const Lork& lk, const HiddenPlots& h) {
  return lk.map.showJust == h.showJust && OwnName(lk) == h.ownName;
}

template <size_t N>
void CopyInto(std::array<char, N>& to, std::string_view from) {
  const size_t n = std::min(N, from.size());
  std::copy_n(from.data(), n, to.data());
  std::fill(to.begin() + static_cast<std::ptrdiff_t>(n), to.end(), ' ');
}

void DropHiddenPlots(Lork& lk, bool stale) {
  lk.stations.hidden.queue.clear();
  if (stale) lk.core.mapPageStale = true;
}

// Keeps the update for the hidden map page; false when it has to be drawn
// now: the map page is shown, or its drawing changes more than pixels (the
// auto-track rule of a tracked station re-centres the map), or the drawing
// reads what cannot be kept.
bool KeepHiddenPlot(Lork& lk, const std::string& oldRec, const std::string& newRec) {
  auto& h = lk.stations.hidden;
  auto& scr = lk.pf.screen;
  if (h.limit <= 0 || !lk.core.hasSecondPage || scr.VisualPage() == 1) return false;
  if (newRec.size() < static_cast<size_t>(kColMark) || newRec[kColMark - 1] == 'T') return false;
  if (lk.core.forceSend.size() > std::tuple_size_v<decltype(HiddenPlot::command)>) return false;
  // A stale page is drawn afresh when it is shown: nothing to keep.
  if (lk.core.mapPageStale && lk.map.drawOverMode == 0) {
    h.queue.clear();
    return true;
  }
  if (!h.queue.empty()) {
    // Kept updates drawn later with other settings would come out otherwise
    // than at reception: the page is drawn afresh when it is shown.
    if (scr.Generation(1) != h.page) {
      DropHiddenPlots(lk, false);
    } else if (static_cast<int>(h.queue.size()) >= h.limit || !SameContext(ReadPlotContext(lk), h.context) ||
               !SameTexts(lk, h)) {
      DropHiddenPlots(lk, true);
    }
  }
  if (h.queue.empty()) {
    // Cleared, not freed: a list that stays up keeps filling it.
    if (h.queue.capacity() == 0) h.queue.reserve(static_cast<size_t>(std::min(h.limit, 512)));
    h.context = ReadPlotContext(lk);
    h.showJust = lk.map.showJust;
    h.ownName = OwnName(lk);
    h.page = scr.Generation(1);
    const platform::DrawPen& pen = scr.Pen();
    h.penX = pen.x;
    h.penY = pen.y;
    h.penColour = pen.colour;
    h.penAngle = pen.angle;
  }
  HiddenPlot& p = h.queue.emplace_back();
  CopyInto(p.before, oldRec);
  CopyInto(p.after, newRec);
  CopyInto(p.stamp, lk.stations.stampDDHHMM);
  CopyInto(p.command, lk.core.forceSend);
  p.commandLength = static_cast<uint8_t>(lk.core.forceSend.size());
  p.fg = static_cast<int8_t>(scr.Foreground());
  p.bg = static_cast<int8_t>(scr.Background());
  return true;
}

// Erases the station's plot at its old place and draws it at the new one,
// on the map page, following a tracked station out of the window.
void UpdatePlot(Lork& lk, const std::string& oldRec, const std::string& newRec) {
  if (KeepHiddenPlot(lk, oldRec, newRec)) return;
  // Updates kept earlier come first.
  DrawHiddenPlots(lk);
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

char Digit(long v) { return static_cast<char>('0' + v % 10); }

// Degrees and minutes of a magnitude ("ddmm.mm" with two degree digits,
// "dddmm.mm" with three), minutes rounded to hundredths, written at `out`;
// gives the end.
char* DegreesMinutes(double magnitude, int degreeDigits, char* out) {
  if (!std::isfinite(magnitude)) magnitude = 0;
  magnitude = std::fmod(std::fabs(magnitude), 1000.0);
  const long hundredths = std::lround(magnitude * 6000.0);
  const long degrees = (hundredths / 6000) % 1000;
  const long minutes = hundredths % 6000;
  if (degreeDigits >= 3) *out++ = Digit(degrees / 100);
  *out++ = Digit(degrees / 10);
  *out++ = Digit(degrees);
  *out++ = Digit(minutes / 1000);
  *out++ = Digit(minutes / 100);
  *out++ = '.';
  *out++ = Digit(minutes / 10);
  *out++ = Digit(minutes);
  return out;
}

// Appends the digits of `f` to `v`; false when one is not a digit.
bool AddDigits(std::string_view f, long& v) {
  for (const char c : f) {
    const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
    if (d > 9) return false;
    v = v * 10 + static_cast<long>(d);
  }
  return true;
}

// Val of a record's columns; whole degrees and minutes to hundredths
// ("mm.mm", "ddmm.mm", "dddmm.mm"), as nearly every record has them, are
// read digit by digit: the hundredths as a whole number divided by 100 are
// the nearest double to the text, as Val's is.
double ColumnsVal(std::string_view rec, int first, int last) {
  const std::string_view f = ColsView(rec, first, last);
  const size_t n = f.size();
  if (n > 0 && n <= 9 && n == static_cast<size_t>(last - first + 1)) {
    long v = 0;
    if (n < 4 || f[n - 3] != '.') {
      if (AddDigits(f, v)) return static_cast<double>(v);
    } else if (AddDigits(f.substr(0, n - 3), v) && AddDigits(f.substr(n - 2), v)) {
      return static_cast<double>(v) / 100.0;
    }
  }
  return Val(f);
}

char ColumnChar(std::string_view rec, int col) {
  return static_cast<size_t>(col) <= rec.size() ? rec[static_cast<size_t>(col - 1)] : ' ';
}

}  // namespace

void DrawHiddenPlots(Lork& lk) {
  auto& h = lk.stations.hidden;
  if (h.queue.empty()) return;
  auto& scr = lk.pf.screen;
  // A page cleared since, or about to be drawn afresh, has no use for them.
  if (scr.Generation(1) != h.page || (lk.core.mapPageStale && lk.map.drawOverMode == 0)) {
    DropHiddenPlots(lk, false);
    return;
  }
  // Drawn as at reception; whatever the drawing moves that is not the map
  // page's (pen, cursor, colours, pages, stamp, command letter, trace)
  // comes back as it is now.
  const int active = scr.ActivePage(), visual = scr.VisualPage();
  const platform::DrawPen pen = scr.Pen();
  const int row = scr.Row(), col = scr.Col(), fg = scr.Foreground(), bg = scr.Background();
  auto& st = lk.stations;
  auto& c = lk.core;
  const std::string stamp = st.stampDDHHMM, command = c.forceSend, trace = c.traceText;
  scr.SetPages(1, visual);
  platform::DrawPen& p = scr.Pen();
  p.x = h.penX;
  p.y = h.penY;
  p.colour = h.penColour;
  p.angle = h.penAngle;
  std::string before, after;
  for (const HiddenPlot& u : h.queue) {
    before.assign(u.before.data(), u.before.size());
    after.assign(u.after.data(), u.after.size());
    st.stampDDHHMM.assign(u.stamp.data(), u.stamp.size());
    c.forceSend.assign(u.command.data(), u.commandLength);
    scr.Color(u.fg, u.bg);
    double replayPoint = 0;
    map::DrwUnit(lk, replayPoint, before, lk.map.showJust, 0, map::kDrawErase);
    replayPoint = 0;
    map::DrwUnit(lk, replayPoint, after, lk.map.showJust, 0, map::kDrawUpdate);
  }
  h.queue.clear();
  st.stampDDHHMM = stamp;
  c.forceSend = command;
  c.traceText = trace;
  scr.Color(fg, bg);
  scr.Locate(row, col);
  scr.Pen() = pen;
  scr.SetPages(active, visual);
}

double PositChangeTest(Lork& lk, std::string_view newRec) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  if (slot < 0 || slot >= static_cast<int>(st.PositsTable.size())) return 2;
  const FullWidth n(newRec), p(st.PositsTable[slot]);

  const bool fine = core::On(lk.cfg.posFilterFine);
  double d = fine ? 0.005 : 0.04;
  const char sym = n[kColSymCode - 1];
  // Weather and direction-finding reports always count with the fine filter.
  if (fine && (sym == '_' || sym == 'W' || sym == '\\')) d = 2;

  // A station that did not move sends the same text: no numbers to read.
  const std::string_view nv = n, pv = p;
  auto moved = [&](int first, int last) {
    const size_t at = static_cast<size_t>(first - 1), len = static_cast<size_t>(last - first + 1);
    if (nv.substr(at, len) == pv.substr(at, len)) return false;
    return std::fabs(ColumnsVal(nv, first, last) - ColumnsVal(pv, first, last)) > d + kFilterMargin;
  };
  auto commentChanged = [&] {
    const std::string_view a = nv.substr(kColComment - 1), b = pv.substr(kColComment - 1);
    return a != b && RTrimView(a) != RTrimView(b);
  };
  double result = d;
  if (moved(kColLat, 32) || moved(kColLon, 42) || commentChanged()) result = 2;
  if (result > 1 && p[kColMark - 1] == 'A') st.alarmPosit = slot;
  return result;
}

void StorePosit(Lork& lk) {
  auto& st = lk.stations;
  const int slot = st.curPosit;
  if (slot < 0 || slot > std::min(st.positCount, kMaxPosits)) return;
  const FullWidth fresh(st.NewPosit);
  if (GarbledPosition(fresh)) return;

  const double change = PositChangeTest(lk, fresh);
  std::string& rec = st.PositsTable[slot];
  const bool plot = !lk.core.dozing && (lk.core.screenName == "MAP" || lk.core.hasSecondPage);
  // The old report only for erasing its plot.
  if (plot) AssignPadded(st.plotOld, rec, kPositWidth);
  if (rec.size() != static_cast<size_t>(kPositWidth)) AssignPadded(rec, rec, kPositWidth);
  // The table holds the new report before the map is touched, so a redraw
  // forced by the auto-track rule already shows the station where it is.
  if (!ProtectedOwnObject(lk, rec)) MergeReport(rec, fresh);

  // What was stored, whatever the map's redraw may do to the table.
  const std::string* stored = &rec;
  if (plot) {
    st.plotNew.assign(rec);
    stored = &st.plotNew;
    UpdatePlot(lk, st.plotOld, st.plotNew);
  }
  if (change > 1) AppendTrackHistory(lk, *stored);
  if (lk.core.screenName == "POSITS" || lk.core.hasSecondPage) receive::ShowListLine(lk, *stored, " Pos");
}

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
  char text[18];
  char* end = DegreesMinutes(lat, 2, text);
  *end++ = ns;
  *end++ = '/';
  end = DegreesMinutes(lon, 3, end);
  *end++ = ew;
  return std::string(text, static_cast<size_t>(end - text));
}

}  // namespace lork::stations
