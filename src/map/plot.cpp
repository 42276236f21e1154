// Station plotting: one record onto the map page.
#include "map/plot.h"

#include <algorithm>
#include <cmath>

#include "core/lork.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/pixel.h"
#include "map/symbols.h"
#include "receive/weather.h"
#include "special/weather.h"
#include "stations/table.h"

namespace lork::map {

namespace {

// Degrees per radian, rounded; angles in degrees are divided by it before sin and cos.
constexpr double kRad = 57.3;
// Anything this far out (or not a number) is no drawable position.
constexpr double kFar = 8000;

bool Near(double v) { return std::isfinite(v) && std::fabs(v) < kFar; }

// A value read from air text, kept finite and of sane size.
double Bounded(double v, double limit) {
  // std::clamp would hand a NaN straight back, so values that are not finite become 0 first.
  if (!std::isfinite(v)) return 0;
  return std::clamp(v, -limit, limit);
}

// Nothing is clipped here: one far or NaN end drops the whole line.
void Line(Lork& lk, double x1, double y1, double x2, double y2, int colour, uint16_t style = 0xFFFF) {
  if (!Near(x1) || !Near(y1) || !Near(x2) || !Near(y2)) return;
  lk.pf.screen.Line(ToPixel(x1), ToPixel(y1), ToPixel(x2), ToPixel(y2), colour, style);
}

// A radius of 0 draws nothing, so callers can pass the radius of a ring the record does not
// mention.
void Circle(Lork& lk, double x, double y, double r, int colour) {
  if (!Near(x) || !Near(y) || !std::isfinite(r) || r <= 0 || r >= 6000) return;
  lk.pf.screen.Circle(x, y, r, colour);
}

// Val of the two characters at 1-based `pos`: stamps are plain digits
// nearly always, and the plain case needs no number parser.
double TwoDigits(std::string_view s, int pos) {
  // Both characters must exist and be digits for the short path; blanks, signs and short texts go
  // through Val.
  if (pos >= 1 && static_cast<size_t>(pos) + 1 <= s.size()) {
    const char a = s[pos - 1], b = s[pos];
    if (a >= '0' && a <= '9' && b >= '0' && b <= '9') return (a - '0') * 10 + (b - '0');
  }
  return Val(Mid(s, pos, 2));
}

// Row 0 of PositsTable serves as our own record; the nine call columns decide.
bool OwnStation(const Lork& lk, std::string_view rec) {
  return Cols(rec, 1, 9) == Cols(lk.stations.PositsTable[0], 1, 9);
}

// "PHG"/"DFS" + p h g d: the range in miles, and the directivity bearing
// the circle's centre moves towards (0: none).
double PhgRange(const Lork& lk, std::string_view head, std::string_view digits, bool ownStation, double& bearing) {
  // Columns 4 to 7 map to digits[0] to digits[3]. A missing or non-digit character counts as 0.
  auto digit = [&](int col) {
    const size_t i = static_cast<size_t>(col - 4);
    const char c = i < digits.size() ? digits[i] : '0';
    return c >= '0' && c <= '9' ? c - '0' : 0;
  };
  const bool dfs = head == "DFS";
  // The first digit squared is the power, with 0 standing for 0.8. The order of the next tests
  // matters: the one for other stations comes last and sets 10 whatever the digit was.
  double power = digit(4) * digit(4);
  if (power < 1) power = 0.8;
  if (dfs) power = lk.map.phgPlotMode == 2 ? 10 / power : 10;
  if (!ownStation) power = 10;
  const double height = 10 * std::pow(2.0, digit(5));
  const double gain = std::pow(10.0, digit(6) / 10.0);
  bearing = std::min(digit(7) * 45.0, 360.0);
  // For "3130" the height is 10 * 2 = 20 and the gain 10^0.3, about 2. Our own station, with power
  // 9, gets about 6.2 miles; another, with power 10, gets about 6.3.
  return std::sqrt(2 * height * std::sqrt(power * gain / 20));
}

}  // namespace

// The order of kSymbols is part of the logic: the quote character to '^' answer to DoM, '$' to the
// final W answer to DoW. So '>' at index 2 passes DoM and '_' at 36 passes DoW. The double quote
// is not in the list and is tested by itself. A one-character filter names a symbol, and an
// unknown longer filter matches nothing.
bool ShowJustTest(char symCode, const std::string& showJust, int colour) {
  static constexpr std::string_view kSymbols = "'=>abvfjksuABCDEFGHIJOPSUXY^$(*:<@QT_egptw{W";
  const size_t at = kSymbols.find(symCode);  // 0-based: positions 1-28 are 0..27
  if (showJust == "DoW" && (symCode == '"' || (at != std::string_view::npos && at >= 28))) return true;
  if (showJust == "DoM" && at != std::string_view::npos && at < 28) return true;
  if (showJust.size() == 1 && showJust[0] == symCode) return true;
  if (showJust == "spcl") return true;
  return showJust == "DoL" && colour != 8;
}

namespace {

// Extension, read in place: views into the record (80 columns at least)
// or into fixed texts. The group is phgHead ("PHG" or "DFS") + phgDigits.
struct ExtensionFields {
  // The views do not own their text, so the record, or its padded copy, must outlive this struct.
  // The defaults stand for a record without an extension.
  double course = 0, speed = 0;
  std::string_view courseText = "000", speedText = "000";
  std::string_view dfBearing, dfQuality;
  int commentCol = 45;
  std::string_view phgHead = "PHG", phgDigits = "3130";
};

// Reads up to column 59 without length checks, so the caller must pass a padded record. Later
// steps override earlier ones: the course and speed form sets digits that the symbol or a power
// group may then replace.
ExtensionFields ReadFields(std::string_view rec, char symCode) {
  ExtensionFields e;
  // A field holding a percent sign counts as 0.
  auto value = [](std::string_view t) { return t.find('%') != std::string_view::npos ? 0.0 : Bounded(Val(t), 1e6); };
  const char sep = rec[47];
  if (sep == '/' || sep == '@' || sep == '1') {
    e.courseText = ColsView(rec, 45, 47);
    e.speedText = ColsView(rec, 49, 51);
    e.course = value(e.courseText);
    e.speed = value(e.speedText);
    // A '1' between the two fields is a thousands digit of the speed: "0901050" is course 090 and
    // speed 1050.
    if (sep == '1') e.speed += 1000;
    e.commentCol = 53;
    e.phgDigits = "3020";
  }
  const std::string_view head = ColsView(rec, 45, 47);
  if (symCode != '\\') {
    if (symCode == '_' || symCode == 'W') e.phgDigits = "3130";
    if (head == "Pwr" || head == "PHG") {
      e.phgDigits = ColsView(rec, 48, 51);
      e.commentCol = 53;
    }
  } else {
    e.dfBearing = ColsView(rec, 53, 55);
    e.dfQuality = ColsView(rec, 57, 59);
    e.commentCol = 53;
    if (head == "DFS") {
      e.phgHead = "DFS";
      e.phgDigits = ColsView(rec, 48, 51);
    } else {
      e.phgDigits = "5230";
    }
  }
  // Blank or unreadable fields come out as 0, and their text is evened out to match.
  if (e.course == 0) e.courseText = "000";
  if (e.speed == 0) e.speedText = "000";
  return e;
}

}  // namespace

Extension ReadExtension(std::string_view record, char symCode) {
  std::string padded;
  // When the record is short, rec and the views in f point into the local padded, which ends with
  // this call. The results therefore leave in an Extension and not as f.
  const std::string_view rec = record.size() >= 80 ? record.substr(0, 80) : (padded = PadTo(record, 80));
  const ExtensionFields f = ReadFields(rec, symCode);
  Extension e;
  e.course = f.course;
  e.speed = f.speed;
  e.courseText = f.courseText;
  e.speedText = f.speedText;
  e.dfBearing = f.dfBearing;
  e.dfQuality = f.dfQuality;
  e.commentCol = f.commentCol;
  e.phg.assign(f.phgHead).append(f.phgDigits);
  return e;
}

// Returns hours, from 0 (also for a stamp ahead of the clock) to 48. Both times count as day * 24
// + hour + minute / 60: with the clock at "121800" (306) and a stamp of day 12, 15:30 (303.5) the
// age is 2.5.
double StationAge(const Lork& lk, std::string_view stamp) {
  // The stamp blank-padded to 8, in place: this runs twice per station drawn.
  char buf[8];
  const size_t n = std::min<size_t>(stamp.size(), 8);
  std::copy_n(stamp.data(), n, buf);
  std::fill(buf + n, buf + 8, ' ');
  const std::string& today = lk.stations.stampDDHHMM;
  const double now = TwoDigits(today, 1) * 24 + TwoDigits(today, 3) + TwoDigits(today, 5) / 60;
  const char zone = buf[7];
  std::string hStamp;
  std::string_view s(buf, 8);
  // An "h" stamp holds hour, minute and second but no day. It is rebuilt as today's day plus hour
  // and minute, which puts the digits where the code below expects them. hStamp must stay alive
  // while s views it.
  if (zone == 'h') s = hStamp = std::string(1, buf[0]) + Mid(today, 1, 2) + Mid(s, 2, 4) + "h";
  double then = TwoDigits(s, 2) * 24 + TwoDigits(s, 4) + TwoDigits(s, 6) / 60;
  const double tz = std::clamp(lk.cfg.utcOffsetHours, -24.0, 24.0);
  const bool utcClock = core::On(lk.cfg.zuluClock);
  // The offset is what is added to UTC to get local time. With -5, a '/' stamp of 10:00 becomes
  // 15:00 on a UTC clock, and a 'z' stamp of 15:00 becomes 10:00 on a local one.
  if (utcClock && zone == '/') then -= tz;
  if (!utcClock && zone == 'z') then += tz;
  if (!utcClock && zone == 'h') {
    // An "h" stamp is UTC of today; only a change of day is corrected.
    const double utcHour = TwoDigits(today, 3) - tz;
    // With an offset of -5 and a local time of 20:00, utcHour is 25. A stamp of 01:00 was given
    // today's day, so adding -5 + 24 turns it into 20:00 today and the age is 0.
    if (utcHour > 24) then += tz + 24;
    else if (utcHour < 0) then += tz - 24;
  }
  double age = now - then;
  // An age that cannot be worked out counts as the oldest.
  if (!std::isfinite(age)) return 48;
  if (age < -59) {
    // Stamps carry only the day of the month: a stamp far ahead is from the
    // month before, as long as that month really was.
    const platform::Date today = lk.pf.clock.Today();
    // The day before the 1st gives the length of last month. At 00:00 on the 1st, a stamp of the
    // 30th at 22:00 is 24 - 742 = -718; after a month of 30 days, adding 720 makes it 2 hours. A
    // lead of up to 59 hours is not corrected and ends as 0.
    const auto last = platform::DateOfDay(platform::DayNumber({today.year, today.month, 1}) - 1);
    age += last.day * 24;
  }
  return std::clamp(age, 0.0, 48.0);
}

// Turns a bearing, clockwise from north, and a distance into degree offsets, scaled by the
// latitude of the map centre and not of the station. dLon is positive eastwards, and callers
// subtract it because longitudes here grow to the west. Bearing 90 and distance 60 with the centre
// at latitude 60 give dLat 0 and dLon 2.
void LOBcal(const Lork& lk, double bearing, double distance, double& dLat, double& dLon) {
  const double a = (90 - bearing) / kRad;
  double c = std::cos(lk.cfg.mapCentreLat / kRad);
  if (std::fabs(c) < 1e-3) c = c < 0 ? -1e-3 : 1e-3;  // at a pole the east-west offset stays finite
  dLat = std::sin(a) * distance / 60;
  dLon = std::cos(a) / (c * 60) * distance;
}

void DrawCallLabel(Lork& lk, double x, double y, char symCode, double ageHours, char mark,
                   std::string_view label, int colour) {
  const int ch = lk.core.charHeight;
  if (!(y > ch && y < ch * (lk.core.textRows - 1) && x > 8 && x < 616)) return;
  const double range = lk.cfg.viewRange;
  // Some symbols get no label when the view is closer in than their limit; a blank symbol never
  // gets one.
  if ((symCode == '?' && range < 8) || (symCode == 'q' && range < 128) ||
      ((symCode == 'i' || symCode == 'c') && range < 512) || symCode == ' ')
    return;
  const std::string& fs = lk.core.forceSend;
  if (fs == "J" && ageHours > 2) return;
  // While forceSend is "*", just stations marked 'S' are labelled.
  if (!(mark == 'S' || fs != "*")) return;
  const int row = static_cast<int>(platform::RoundHalfAway((y + 1) / ch));
  const int col = static_cast<int>(platform::RoundHalfAway(x / 8 + 3));
  // The label starts about three columns right of the symbol and is cut before pixel 616: at x =
  // 600 there is room for 2 characters.
  const int room = static_cast<int>((616 - x) / 8);
  std::string_view text = RTrimView(label);
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<size_t>(std::max(room, 0)));
  // Past the last column the text would wrap onto the next row.
  const int fit = platform::Screen::kCols - col + 1;
  if (static_cast<int>(text.size()) > fit) text = text.substr(0, static_cast<size_t>(std::max(fit, 0)));
  if (text.empty() || row < 1 || row > lk.core.textRows) return;
  auto& s = lk.pf.screen;
  // The caller's colours are put back after the label. A negative colour prints in whatever is
  // current.
  const int fg = s.Foreground(), bg = s.Background();
  s.Locate(row, col);
  if (colour >= 0) s.Color(colour);
  s.Print(text);
  s.Color(fg, bg);
}

// Erasing wins over everything. Otherwise a "raw" record comes before the entry mark, and an
// update in DX cluster mode replaces either result with 12.
int ReportColour(const Lork& lk, std::string_view record, int mode) {
  if (mode == kDrawErase) return 1;
  std::string padded;
  const std::string_view rec = record.size() >= 80 ? record : (padded = PadTo(record, 80));
  int colour = 12;
  if (ColsView(rec, 53, 55) == "raw") {
    colour = 7;
  } else {
    switch (rec[stations::kColEntryMark - 1]) {
      case '@': case '!': colour = 15; break;
      case '*': colour = 13; break;
      case '[': case '/': colour = 7; break;
      case '_': case '-': colour = 8; break;
      case '+': colour = 14; break;
      default: break;
    }
  }
  if (mode == kDrawUpdate && core::On(lk.cfg.dxClusterMode)) colour = 12;
  return colour;
}

// Draws one record in a fixed order: colour, filter, position, dead reckoning, 3-D view, symbol,
// heading line, bearing line, label and range circle. Each step may move plotX and plotY for those
// after it. A nonzero replayPoint on entry means a replay step; with a range mode on, the range is
// written back through it.
void DrwUnit(Lork& lk, double& replayPoint, const std::string& record, const std::string& showJust,
             double colourIndex, int mode) {
  auto& m = lk.map;
  auto& trace = lk.core.traceText;
  // Table records have the full width already and need no copy.
  std::string padded;
  const std::string& rec = record.size() == 80 ? record : (padded = PadTo(record, 80));
  const auto pos = stations::RecordToLatLon(rec);
  const char sym = pos.symCode;
  const double lat = pos.lat, lon = pos.lon;
  trace.assign("In DrwUnit. Sym=");
  trace += sym;
  const char mark = rec[stations::kColMark - 1];
  // The label is the call unless a weather summary or an object's name
  // takes its place.
  std::string_view label = ColsView(rec, 1, 9);
  // Owns the text that label may view, so it has to live until the label is drawn.
  std::string labelText;
  const std::string_view stampText = ColsView(rec, 18, 25), recvText = ColsView(rec, 10, 17);

  int colour = ReportColour(lk, rec, mode);
  if (sym == '_' || sym == 'W') {
    colour = 9;
    // The relay mark of the record drawn, whichever station was heard last.
    if (rec[79] == 'w') colour = 10;
    special::WxLimitTest(lk, rec, colour);
    if (lk.cfg.wxDisplayMode != 0) {
      const std::string wx = receive::WxSummary(lk, Cols(rec, 44, 80));
      // Outside mode 9 the time comes from the stamp: "1530z" becomes "1530z/", while "1530/"
      // already ends in a slash and is kept.
      std::string t = lk.cfg.wxDisplayMode == 9 ? Mid(wx, 12, 5) : Cols(rec, 21, 25);
      if (t.empty() || t.back() != '/') t += "/";
      labelText = t + Mid(wx, 27, 3) + "/" + Mid(wx, 5, 2);
      label = labelText;
    }
  }
  const int wide = Instr(rec, "WIDE-R", 44);
  // The word counts just at columns 45 and 53, where the comment begins without or with an
  // extension before it. CZAR is tested second and so wins.
  if (wide == 45 || wide == 53) colour = 10;
  const int czar = Instr(rec, "CZAR", 44);
  if (czar == 45 || czar == 53) colour = 12;
  // The receive age serves the fade and the label.
  const double recvAge = StationAge(lk, recvText);
  // Colour 8 is more than a shade: it switches off dead reckoning, storm rings, the heading line
  // and the label below.
  if (core::On(lk.cfg.fadeGray) && recvAge > 2) colour = 8;

  if (lat == 0 && lon == 0) return;
  // The filter hides a station only if it carries no mark and neither showJustOff nor forceSend
  // overrides the filter.
  if (!showJust.empty() && !ShowJustTest(sym, showJust, colour) && mark == ' ' &&
      !core::On(m.showJustOff) && lk.core.forceSend != "*")
    return;

  auto& s = lk.pf.screen;
  if (replayPoint != 0) {
    colour = 11;
    // Blanks the heading line of the previous call. This has to come before plotX and plotY are
    // replaced, as they still hold its start.
    Line(lk, m.plotX, m.plotY, m.leaderX, m.leaderY, 0);
  }
  m.plotX = Xval(lk, lon);
  m.plotY = Yval(lk, lat);
  const ExtensionFields ext = ReadFields(rec, sym);
  // For symbol 'l' these two later hold the pixel position of the shape's corner, y in course and
  // x in speed. Later steps therefore exclude 'l' or check them with Near.
  double course = ext.course, speed = ext.speed;
  double lift = 0, corridor = 0;
  int symColour = colour;

  if (sym != 'l') {
    trace = "in DR";
    if (speed != 0 && course != 0 && core::On(lk.cfg.deadReckoning) && sym != '_' && sym != 'W' &&
        sym != '?' && colour != 8) {
      const double age = StationAge(lk, stampText);
      const double distance = std::min(speed * age, 512.0);
      trace = "2nd DR";
      // An advance of twice the view or more leaves the station at its reported place. Speed 60
      // and 1.5 hours make 90 miles: applied at a view of 64, not at 32.
      if (2 * lk.cfg.viewRange > distance) {
        double dLat = 0, dLon = 0;
        LOBcal(lk, course, distance, dLat, dLon);
        const double x = Xval(lk, lon - dLon), y = Yval(lk, lat + dLat);
        if (!core::On(m.perspectiveView)) {
          Circle(lk, m.plotX, m.plotY, 3, 15);
          Line(lk, m.plotX, m.plotY, x, y, 7);
        }
        m.plotX = x;
        m.plotY = y;
        if (colour != 1 && colour != 6 && colour != 8 && sym != '@') colour = 11;
        symColour = colour;
      }
      trace = "end DR";
    }
  } else {
    // Area objects carry their shape in the course and speed fields.
    const double t = std::floor(course / 100), c = std::floor(speed / 100);
    // Course 612 and speed 320 give t = 6 and c = 3, so 36 goes to DrawSymbol. The remainders 12
    // and 20 are squared: the corner is 144 / 1500 = 0.096 degrees up in latitude and, for type 6,
    // 400 / 1500 = 0.267 down in longitude.
    symColour = static_cast<int>(Bounded(t + 10 * c, 1e6));
    const double yy = course - 100 * t, xx = speed - 100 * c;
    const double cornerLat = lat + yy * yy / 1500;
    const double cornerLon = t == 6 ? lon - xx * xx / 1500 : lon + xx * xx / 1500;
    course = Yval(lk, cornerLat);
    speed = Xval(lk, cornerLon);
    const int brace = Instr(rec, "{", 53);
    if (brace > 0 && lk.cfg.viewRange > 0) corridor = Bounded(Val(Mid(rec, brace + 1, 3)) / lk.cfg.viewRange * 182, 1e6);
  }

  if (core::On(m.perspectiveView)) {
    Perspective(lk, m.plotX, m.plotY);
    // An area's corner goes into the same view, or the shape would join a
    // flat corner to a tilted centre.
    if (sym == 'l' && Near(course) && Near(speed)) Perspective(lk, speed, course);
    const int at = Instr(rec, "/A=", 45);
    // Leaves room for all six digits: at column 72 they fill columns 75 to 80.
    if (at > 0 && at < static_cast<int>(rec.size()) - 7) {
      const double altitude = std::max(0.0, Bounded(Val(Mid(rec, at + 3, 6)), 1e7) - lk.cfg.groundLevelFeet);
      // At a mapSize of 8 and a yScale of 1, 16000 feet above ground level lift the symbol 0.2 *
      // 584 = 116.8 pixels. The lift counts from the fixed base line at 292, not from the
      // station's own spot.
      if (m.mapSize > 0) lift = altitude / (10000 * m.mapSize) * 292 * lk.core.yScale * 2;
      if (lift != 0) {
        const double top = 292 * lk.core.yScale - lift;
        Line(lk, m.plotX, m.plotY, m.plotX, top, 7);
        Circle(lk, m.plotX, m.plotY, 3, 15);
        m.plotY = top;
      }
    }
    // A raised symbol may stand above the horizon; one without lift is not drawn there.
    if (lift == 0 && m.plotY < 238 * lk.core.yScale) return;
  }

  if (sym == '@' && colour != 8) {
    trace = "IN hcane";
    const std::string kind = Cols(rec, 53, 54);
    if (kind == "TD") colour = 9;
    else if (kind == "TS") colour = 14;
    else if (kind == "HC") colour = 12;
    symColour = colour;
    double r1 = 0, r2 = 0;
    if (const int gt = Instr(rec, ">", 55); gt > 0) r1 = Val(Mid(rec, gt + 1, 3));
    // A radius after "out" replaces the one after '>', so the order of these two matters.
    if (const int out = Instr(rec, "out", 56); out > 0) r1 = Val(Mid(rec, out + 3, 2));
    if (const int amp = Instr(rec, "&", 55); amp > 0) r2 = Val(Mid(rec, amp + 1, 3));
    const double k = m.pixelsPerDegree / 51;
    Circle(lk, m.plotX, m.plotY, r1 * k, 12);
    Circle(lk, m.plotX, m.plotY, r2 * k, 14);
  }

  if (m.phgPlotMode != 2 && Near(course) && Near(speed) && Near(m.plotX) && Near(m.plotY))
    DrawSymbol(lk, core::On(m.dotsOnly) ? '/' : sym, course, speed, m.plotX, m.plotY, symColour, corridor);

  const bool own = OwnStation(lk, rec);
  // Set after the symbol is drawn, so it changes the heading line alone.
  if (sym == '\\' && own) course = m.ownCourse;

  trace = "in leaders";
  if (sym != 'l' && course != 0 && speed >= 0 && core::On(m.showHeadings) && colour != 8) {
    // The logarithm keeps fast stations from drawing huge lines: speed 0 gives about 6 pixels, 60
    // about 37. The 2 keeps the length positive at speed 0.
    const double len = 9 * std::log(std::min(speed, 1e6) + 2);
    const double a = (90 - course) / kRad;
    double c = std::cos(lk.cfg.mapCentreLat / kRad);
    if (std::fabs(c) < 1e-3) c = 1e-3;
    m.leaderX = m.plotX + std::cos(a) * len / c;
    m.leaderY = m.plotY - std::sin(a) * len * lk.core.yScale;
    if (sym != ' ') Line(lk, m.plotX, m.plotY, m.leaderX, m.leaderY, colour == 1 ? 8 : 15);
  } else {
    // With no heading line its end is put on the symbol, so the next replay step does not blank a
    // stale line.
    m.leaderX = m.plotX;
    m.leaderY = m.plotY;
  }

  if (sym == '\\') {
    const double bearing = Bounded(Val(ext.dfBearing), 1e6);
    const double quality = Bounded(Val(ext.dfQuality), 1e6);
    if (bearing > 0 && quality >= 1 && core::On(m.showHeadings)) {
      const int rq = static_cast<int>(quality - 100 * std::floor(quality / 100));
      // The last two digits of the quality set how solid the line is: 803 gives 3, so 6 of the 16
      // pattern bits are set. From 8 up the line is unbroken.
      const uint16_t style = rq >= 8 ? 0xFFFF : static_cast<uint16_t>((1u << (2 * rq)) - 1);
      const double len = std::min(8 * lk.cfg.viewRange, 512.0);
      double dLat = 0, dLon = 0;
      LOBcal(lk, bearing, len, dLat, dLon);
      // From the pixel offsets: an end point beyond the view would come back
      // as the off-map sentinel and lose the line's direction.
      const double ex = m.plotX + dLon * m.pixelsPerDegree * m.lonFactor;
      const double ey = m.plotY - dLat * m.pixelsPerDegree * lk.core.yScale;
      Line(lk, m.plotX, m.plotY, ex, ey, 14, style);
    }
  }

  trace = "going to do calls";
  if (core::On(m.showCalls) && colour != 6 && colour != 8) {
    bool show = true;
    double labelX = m.plotX;
    if (sym == 'm') {
      const int open = Instr(rec, "{");
      // Without a closing brace the label stays as it was.
      const int close = open > 0 ? Instr(rec, "}", open + 1) : 0;
      if (close > 0) {
        label = MidView(rec, open + 1, close - open - 1);
        labelX -= 16;
      }
      if (lk.cfg.viewRange > 32) show = false;
    }
    if (show) DrawCallLabel(lk, labelX, m.plotY, sym, recvAge, mark, label, colour);
  }

  if (m.phgPlotMode != 0) {
    double bearing = 0;
    const double range = PhgRange(lk, ext.phgHead, ext.phgDigits, own, bearing);
    replayPoint = range;
    if (bearing != 0) {
      double dLat = 0, dLon = 0;
      // The circle's centre moves a third of the range along the bearing, starting from the
      // reported position even if dead reckoning moved the symbol.
      LOBcal(lk, bearing, range / 3, dLat, dLon);
      m.plotX = Xval(lk, lon - dLon);
      m.plotY = Yval(lk, lat + dLat);
      // The moved centre belongs in the same view as the symbol.
      if (core::On(m.perspectiveView)) Perspective(lk, m.plotX, m.plotY);
    }
    const bool dfs = ext.phgHead == "DFS";
    const double r = range * m.pixelsPerDegree / 51;
    if (m.phgPlotMode == -1 || (m.phgPlotMode == 3 && !dfs)) {
      Circle(lk, m.plotX, m.plotY, r, colour);
    } else if (m.phgPlotMode == 2) {
      static constexpr std::string_view kList = " 8  1  9  7  3 11  5 13  4 12";
      const int entry = std::clamp(static_cast<int>(colourIndex), 0, 9);
      // Entries are two characters wide, three apart: index 5 reads characters 16 and 17, "11".
      const int c = static_cast<int>(Val(Mid(kList, entry * 3 + 1, 2)));
      Circle(lk, m.plotX, m.plotY, r, c);
      // The fill stops at the circle's own colour, so it repeats the conditions of Circle; without
      // an outline it would spread over the map.
      if (Near(m.plotX) && Near(m.plotY) && r > 0 && r < 6000) s.Paint(ToPixel(m.plotX), ToPixel(m.plotY), c, c);
    }
  }
  trace = "Finished DrwUnit";
}

}  // namespace lork::map
