// NMEA sentences in: the own GPS, other stations' packets, replayed logs.
#include "gps/nmea.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "receive/position.h"
#include "stations/table.h"
#include "tnc/ports.h"
#include "tnc/terminal.h"
#include "transmit/paths.h"

namespace lork::gps {

namespace {

using core::On;

// Fields are searched only this far: past it a sentence is not NMEA.
constexpr int kMaxFieldPos = 99;
// A course sentence completes a held position only this soon after it.
constexpr double kVtgWindow = 2.2;
constexpr double kFeetPerMetre = 3.2804;
constexpr const char* kNoTime = "*******/";

char At(std::string_view s, int p) {
  return p >= 1 && p <= static_cast<int>(s.size()) ? s[static_cast<size_t>(p - 1)] : '\0';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of the field starting at `p`, up to its comma or checksum.
std::string_view FieldAt(std::string_view s, int p) {
  if (p < 1 || p > static_cast<int>(s.size())) return {};
  const std::string_view rest = s.substr(static_cast<size_t>(p - 1));
  size_t n = 0;
  while (n < rest.size() && rest[n] != ',' && rest[n] != '*') ++n;
  return rest.substr(0, n);
}

// The value of `n` digits at `at` (all known to be digits).
int Digits(std::string_view s, size_t at, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[at + static_cast<size_t>(i)] - '0');
  return v;
}

// `v` (0-99) as two digits.
void AppendTwoDigits(std::string& out, int v) {
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
}

// NextComma without the screen: false when `p` was out of range.
bool StepComma(std::string_view s, int& p, bool& error) {
  if (p < 1 || p > kMaxFieldPos) {
    error = true;
    p = 1;
    return false;
  }
  const size_t c = s.find(',', static_cast<size_t>(p - 1));
  if (c == std::string_view::npos) {
    error = true;
    return true;
  }
  p = static_cast<int>(c) + 2;
  // An empty field, also the last one before the checksum or the end.
  const char next = At(s, p);
  if (next == ',' || next == '*' || next == '\0') error = true;
  return true;
}

// A field read as a whole number with at most `digits` digits before an
// optional fraction; -1 when it is none.
int WholeNumber(std::string_view field) {
  if (field.empty() || !IsDigit(field[0])) return -1;
  size_t i = 0;
  long v = 0;
  while (i < field.size() && IsDigit(field[i])) {
    v = v * 10 + (field[i] - '0');
    if (v > 99999) return -1;
    ++i;
  }
  if (i < field.size() && field[i] != '.') return -1;
  for (++i; i < field.size(); ++i)
    if (!IsDigit(field[i])) return -1;
  return static_cast<int>(v);
}

// Course or speed as three digits, truncated ("5.5" gives "005").
void AppendThreeDigits(std::string& out, int v) {
  if (v > 999) v = 999;
  out += static_cast<char>('0' + v / 100);
  AppendTwoDigits(out, v % 100);
}

// "DDMM.mmmm" (latitude, 2 degree digits) or "DDDMM.mmmm" as DDMM.hh with
// the hundredths truncated; "" when the field is not such an angle.
bool AppendAngle(std::string& out, std::string_view field, int degDigits) {
  const size_t whole = static_cast<size_t>(degDigits) + 2;
  if (field.size() < whole) return false;
  for (size_t i = 0; i < whole; ++i)
    if (!IsDigit(field[i])) return false;
  char hundredths[2] = {'0', '0'};
  if (field.size() > whole) {
    if (field[whole] != '.') return false;
    for (size_t i = whole + 1; i < field.size(); ++i) {
      if (!IsDigit(field[i])) return false;
      if (i - whole - 1 < 2) hundredths[i - whole - 1] = field[i];
    }
  }
  const int deg = Digits(field, 0, degDigits);
  const int min = Digits(field, static_cast<size_t>(degDigits), 2);
  if (min > 59 || deg > (degDigits == 2 ? 90 : 180)) return false;
  out.append(field.substr(0, whole)).append(1, '.').append(hundredths, 2);
  return true;
}

// The position text of four fields; `built` holds as much as was read
// before the first fault.
bool ReadLatLon(std::string_view s, int& p, std::string& built) {
  built.clear();
  bool ok = true;
  auto step = [&](int degDigits, const char* hemis) {
    bool error = false;
    StepComma(s, p, error);
    if (!ok) return;
    const std::string_view field = FieldAt(s, p);
    if (error) {
      ok = false;
      return;
    }
    if (degDigits > 0) {
      ok = AppendAngle(built, field, degDigits);
    } else if (field.size() == 1 && (field[0] == hemis[0] || field[0] == hemis[1])) {
      built += field[0];
    } else {
      ok = false;
    }
  };
  step(2, "");
  step(0, "NS");
  if (ok) built += '/';
  step(3, "");
  step(0, "EW");
  return ok;
}

// The day of month for a GPS hour: the PC clock's day, moved when the clock
// keeps local time and UTC is already in the next (or still in the last) day.
int GpsDay(Lork& lk, int gpsHour) {
  platform::Date d = lk.pf.clock.Today();
  if (!On(lk.cfg.zuluClock)) {
    const double local = gpsHour + lk.cfg.utcOffsetHours;
    int64_t n = platform::DayNumber(d);
    if (local < 0) ++n;
    if (local >= 24) --n;
    d = platform::DateOfDay(n);
  }
  return d.day % 100;
}

// The time stamp of a time field into `stamp`; false when the field is no
// time.
bool TimeStamp(Lork& lk, std::string_view field, std::string& stamp) {
  if (field.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (!IsDigit(field[i])) return false;
  const int hour = Digits(field, 0, 2);
  if (hour > 23 || Digits(field, 2, 2) > 59 || Digits(field, 4, 2) > 60) return false;
  stamp.assign(1, '@');
  AppendTwoDigits(stamp, GpsDay(lk, hour));
  stamp.append(field.substr(0, 4)).append(1, 'z');
  return true;
}

// The time field after `p`: its stamp (kNoTime when missing) and the field.
void ReadTime(Lork& lk, std::string_view s, int& p, std::string_view& field, std::string& stamp) {
  bool error = false;
  const int before = p;
  if (!StepComma(s, p, error) || Instr(s, ",", before) == 0) {
    field = {};
    stamp = kNoTime;
    return;
  }
  field = FieldAt(s, p);
  if (!TimeStamp(lk, field, stamp)) stamp = kNoTime;
}

// Two hex digits after the "*" must match the sentence; a sentence without
// them (old receivers, TNC GPS ports) passes.
bool ChecksumOk(std::string_view s) {
  const size_t star = s.rfind('*');
  if (star == std::string_view::npos || star + 3 > s.size()) return true;
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  const int hi = hex(s[star + 1]), lo = hex(s[star + 2]);
  if (hi < 0 || lo < 0) return true;  // a "*" in a field, not a checksum
  unsigned sum = 0;
  for (size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(s[i]);
  return static_cast<int>(sum) == hi * 16 + lo;
}

// Metres (unit "M") or feet as six digits of whole feet; "" when no number.
std::string AltitudeText(std::string_view value, std::string_view unit) {
  if (value.empty()) return "";
  const bool negative = value[0] == '-';
  const std::string mag(negative ? value.substr(1) : value);
  if (WholeNumber(mag) < 0) return "";
  double v = std::stod(mag);
  if (unit == "M") v *= kFeetPerMetre;
  long feet = static_cast<long>(v);
  char buf[32];
  if (negative) {
    std::snprintf(buf, sizeof buf, "-%05ld", feet > 99999 ? 99999 : feet);
  } else {
    std::snprintf(buf, sizeof buf, "%06ld", feet > 999999 ? 999999 : feet);
  }
  return buf;
}

// Field `n` (1 the first after the type) of a sentence: counted, so an
// odd width elsewhere cannot shift it.
std::string_view NthField(std::string_view s, int n, bool& present) {
  size_t p = 6, field = 0;
  present = false;
  while (field < static_cast<size_t>(n)) {
    const size_t c = p <= s.size() ? s.find(',', p) : std::string_view::npos;
    if (c == std::string_view::npos) return {};
    p = c + 1;
    ++field;
  }
  present = true;
  return FieldAt(s, static_cast<int>(p) + 1);
}

// Course and speed fields as "CCC/SSS"; false when either is not a number.
bool CourseText(std::string_view course, std::string_view speed, std::string& text, int& knots) {
  const int c = WholeNumber(course), v = WholeNumber(speed);
  if (c < 0 || v < 0) return false;
  text.clear();
  AppendThreeDigits(text, c);
  text += '/';
  AppendThreeDigits(text, v);
  knots = v;
  return true;
}

void LogSentence(Lork& lk, std::string_view unit, std::string_view sentence) {
  auto& f = lk.files;
  if (!f.nmeaLogOpen) return;
  lk.core.errorContext = f.nmeaLogName;
  lk.pf.disk.Append(f.nmeaLogName, PadTo(unit, 9) + std::string(sentence) + "\r\n");
}

// The course line comes right behind a position in the TNC stream; a GPS
// on its own port needs no wait, its next line is read on the next pass.
void PauseForCourse(Lork& lk) {
  if (lk.gps.fromPort2 || !lk.tnc.tncPort || !lk.tnc.tncPort->IsOpen()) return;
  tnc::TncPause(lk, 0.2);
}

void BadLatLonNotice(Lork& lk, const std::string& built) {
  if (lk.stations.curPosit != 0) return;
  core::TopNotice(lk, Left("BAD NMEA L/L: " + built + "    ", 19), 11);
}

}  // namespace

void NextComma(Lork& lk, std::string_view sentence, int& p, bool& error) {
  if (!StepComma(sentence, p, error)) lk.pf.screen.Print(" Can't find comma ");
}

void GpsTime(Lork& lk, std::string_view sentence, int& p, std::string& stamp) {
  if (p < 1 || p > kMaxFieldPos) lk.pf.screen.Print(" Can't find comma ");
  std::string_view field;
  ReadTime(lk, sentence, p, field, stamp);
  if (stamp == kNoTime || !On(lk.cfg.gpsTimeSync)) return;
  lk.cfg.gpsTimeSync = 0;
  // The hour stays the PC's: only minutes and seconds follow the GPS.
  auto& clock = lk.pf.clock;
  const double hour = std::floor(clock.Now() / 3600);
  clock.SetTimeOfDay(hour * 3600 + Digits(field, 2, 2) * 60 + Digits(field, 4, 2));
  core::TopNotice(lk, "* PC now locked to GPS mins *", 14);
  core::AlertSound(lk, 1);
}

void GpsLatLon(Lork& lk, std::string_view sentence, int& p, std::string& latLon, bool& error) {
  if (p < 1 || p > kMaxFieldPos) lk.pf.screen.Print(" Can't find comma ");
  if (!ReadLatLon(sentence, p, latLon)) {
    error = true;
    BadLatLonNotice(lk, latLon);
  }
}

void NmeaDecode(Lork& lk, std::string& line, int colonPos, const std::string& unit, std::string& outRecord) {
  auto& c = lk.core;
  auto& st = lk.stations;
  auto& g = lk.gps;
  auto& rx = lk.rx;
  c.traceText = "In NMEA";
  const std::string s = Mid(line, colonPos + 1);
  const std::string type = Mid(s, 4, 3);
  const bool own = colonPos <= 4;
  const std::string tag = own ? "/LORK" : "/raw*";
  if (rx.rxStatus != "LN2:") rx.rxStatus = type + ":";
  const Padded<9> unit9(unit);
  stations::FindPosit(lk, unit9);
  auto finish = [&] {
    receive::FrameEchoRow(lk, 3);
    c.traceText = "Finished NMEA";
  };
  // A sentence garbled on the way gives nothing at all.
  if (!ChecksumOk(s) || At(s, 1) != '$' || At(s, 7) != ',') {
    finish();
    return;
  }

  std::string stamp = kNoTime, latLon, course, fix, altitude;
  bool fixFound = false, courseFound = false, posGood = false, held = false;
  int knots = -1, courseDeg = 0;

  if (type == "RMZ" || type == "GLB") {
    int p = type == "GLB" ? 10 : 7;
    bool error = false;
    StepComma(s, p, error);
    const std::string_view value = FieldAt(s, p);
    StepComma(s, p, error);
    const std::string alt = AltitudeText(value, FieldAt(s, p));
    if (!error && !alt.empty() && st.curPosit >= 0)
      SetCols(st.PositsTable[static_cast<size_t>(st.curPosit)], 70, "/A=" + alt);
  } else if (type == "GGA" && (On(lk.cfg.ggaEnabled) || !g.gpsPosTaken)) {
    g.gpsPosTaken = true;
    fixFound = true;
    held = true;
    // The course line comes right behind it in the TNC stream.
    PauseForCourse(lk);
    course = "GGA/NUL";
    if (On(lk.cfg.ggaEnabled)) core::BottomNotice(lk, " GGA DATA:  " + Mid(s, 8), 15);
    int p = 7;
    GpsTime(lk, s, p, stamp);
    bool error = false;
    GpsLatLon(lk, s, p, latLon, error);
    if (error) {
      g.gpsPosTaken = false;
      fix = "/Bad Lat/Long";
    } else {
      posGood = true;
      bool present = false;
      fix = NthField(s, 6, present) == "1" ? "/good GGA FIX" : "/Last gps fix";
      bool more = false;
      NthField(s, 7, more);
      if (!more) {
        fix = "/PACCOMM  3.1";
      } else {
        bool hasAlt = false, hasUnit = false;
        const std::string_view value = NthField(s, 9, hasAlt);
        altitude = AltitudeText(value, NthField(s, 10, hasUnit));
      }
    }
  } else if (type == "GLL" && !g.gpsPosTaken && !On(lk.cfg.ggaEnabled)) {
    g.gpsPosTaken = true;
    fixFound = true;
    held = true;
    PauseForCourse(lk);
    stamp = st.stampEntered;
    course = "GLL/NUL";
    int p = 7;
    bool error = false;
    GpsLatLon(lk, s, p, latLon, error);
    bool present = false;
    // Receivers that know their fix is void say so in the status field.
    if (!error && NthField(s, 6, present) == "V") error = true;
    if (error) {
      g.gpsPosTaken = false;
    } else {
      posGood = true;
      const bool loran = Mid(s, 2, 2) == "LC";
      fix = loran ? "/Last LOR fix" : "/Last GLL fix";
      if (loran) rx.rxStatus = "LOR:";
    }
  } else if (type == "VTG" && g.gpsPosTaken) {
    if (c.gpsHoldIndex >= 0 && st.curPosit == c.gpsHoldIndex && c.gpsHoldTime != 0 &&
        core::SecondsSince(lk, c.gpsHoldTime) < kVtgWindow) {
      courseFound = true;
      g.gpsFlushRequest = true;
      bool present = false;
      const std::string_view courseField = NthField(s, 1, present);
      const std::string_view speedField = NthField(s, 5, present);
      if (!CourseText(courseField, speedField, course, knots)) {
        course = "VTG/ERR";
        knots = -1;
      } else {
        courseDeg = WholeNumber(courseField);
      }
      if (st.curPosit == 0 && On(lk.tx.qrtMode)) course = Left(course, 4) + "QRT";
      c.gpsHoldRecord = PadTo(c.gpsHoldRecord, stations::kPositWidth);
      SetCols(c.gpsHoldRecord, stations::kColExt, course);
    }
  } else if (type == "RMC" && !On(lk.cfg.ggaEnabled)) {
    fixFound = true;
    g.gpsFlushRequest = true;
    int p = 7;
    GpsTime(lk, s, p, stamp);
    bool error = false;
    StepComma(s, p, error);
    const bool valid = !error && FieldAt(s, p) == "A";
    GpsLatLon(lk, s, p, latLon, error);
    bool present = false;
    const std::string_view speedField = NthField(s, 7, present);
    const std::string_view courseField = NthField(s, 8, present);
    if (CourseText(courseField, speedField, course, knots)) {
      courseDeg = WholeNumber(courseField);
    } else {
      course = "NUL/NUL";
    }
    posGood = valid && !error;
    fix = "/good RMC Fix";
  }

  if (own && st.curPosit == 0 && knots >= 4 && (type == "RMC" || type == "VTG")) lk.map.ownCourse = courseDeg;
  if ((fixFound && posGood) || courseFound) LogSentence(lk, unit9, s);

  if (fixFound && posGood) {
    if (st.curPosit < 0) stations::AddPosit(lk, unit9);
    if (st.curPosit >= 0) {
      if (st.curPosit == 0) lk.map.qthUnset = 0;  // the GPS has told us where we are
      if (st.curPosit == 0 && On(lk.tx.qrtMode)) course = Left(course, 4) + "QRT";
      const char sym = receive::SymbolFromSsid(lk);
      // Written straight into the record's own buffer, held or handed on.
      const auto build = [&](std::string& record) {
        record.assign(unit9).append(1, ' ');
        record.append(Padded<7>(st.stampRecved)).append(Padded<8>(stamp));
        record.append(latLon).append(1, sym).append(course).append(tag).append(fix);
        if (!altitude.empty()) record.append("/A=").append(altitude);
        AssignPadded(record, record, stations::kPositWidth);
      };
      const double now = lk.pf.clock.Now();
      if (held) {
        if (c.gpsHoldIndex >= 0 && c.gpsHoldTime != 0) {
          lk.tnc.displacedGpsRecord = c.gpsHoldRecord;
          lk.tnc.displacedGpsIndex = c.gpsHoldIndex;
        }
        build(c.gpsHoldRecord);
        // 0 means "nothing held": a fix at midnight must still count.
        c.gpsHoldTime = now != 0 ? now : 1e-3;
        c.gpsHoldIndex = st.curPosit;
      } else {
        build(outRecord);
        st.positReady = true;
      }
      g.lastGpsFixTime = now;
      if (!c.dozing) core::StatusNotice(lk, " Got good " + type + " fix...", 10);
    }
  }

  if (own && On(lk.cfg.hspMode) && g.gpsFlushRequest) {
    tnc::SwitchSharedLine(lk, false);
    core::StatusNotice(lk, " Got complete " + type + " fix...", 10);
    transmit::FlushTncInput(lk);
  }
  finish();
}

bool OwnGpsOnPort2(const Lork& lk) {
  return On(lk.cfg.gpsPortEnabled) && !On(lk.cfg.singlePortGps) && lk.tnc.port2 != nullptr;
}

void OwnGpsLine(Lork& lk, std::string line) {
  auto& c = lk.core;
  auto& st = lk.stations;
  auto& g = lk.gps;
  // Bytes at the wrong speed, or a receiver's own chatter, are no sentence.
  const size_t dollar = line.find('$');
  if (dollar == std::string::npos || line.size() - dollar > 120) return;
  line.erase(0, dollar);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (Mid(line, 7, 1) != ",") return;

  std::string outRecord;
  st.positReady = false;
  g.gpsFlushRequest = false;
  lk.tnc.displacedGpsIndex = -1;
  lk.rx.rxStatus = "Hrd:";
  const std::string ownUnit = Cols(st.PositsTable[0], 1, 9);
  g.fromPort2 = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{g.fromPort2};
  if (c.gpsHoldTime == 0) {
    st.curPosit = 0;
    g.gpsPosTaken = false;
    NmeaDecode(lk, line, 0, ownUnit, outRecord);
  } else if (Mid(line, 4, 4) == "VTG," && c.gpsHoldIndex >= 0 &&
             c.gpsHoldIndex < static_cast<int>(st.PositsTable.size())) {
    lk.rx.rxStatus = "LN2:";
    NmeaDecode(lk, line, 0, Cols(st.PositsTable[static_cast<size_t>(c.gpsHoldIndex)], 1, 9), outRecord);
  } else {
    // The rest of a burst whose position is already held.
    return;
  }
  const int decoded = st.curPosit;
  auto store = [&](int slot, const std::string& record) {
    if (slot < 0 || slot >= static_cast<int>(st.PositsTable.size())) return;
    st.curPosit = slot;
    st.NewPosit = record;
    stations::StorePosit(lk);
  };
  if (lk.tnc.displacedGpsIndex > -1) {
    const int slot = std::exchange(lk.tnc.displacedGpsIndex, -1);
    store(slot, lk.tnc.displacedGpsRecord);
  }
  if (g.gpsFlushRequest) {
    g.gpsFlushRequest = false;
    const int slot = std::exchange(c.gpsHoldIndex, -1);
    g.gpsPosTaken = false;
    c.gpsHoldTime = 0;
    store(slot, c.gpsHoldRecord);
  }
  if (st.positReady) store(decoded, outRecord);
  st.positReady = false;
}

bool PollOwnGps(Lork& lk) {
  auto* port = lk.tnc.port2.get();
  if (port == nullptr) return false;
  const int change = port->TakeLinkChange();
  if (change < 0) core::StatusNotice(lk, " GPS link lost ", 12);
  if (change > 0) core::StatusNotice(lk, " GPS link back ", 10);
  if (!port->IsOpen() || port->BytesWaiting() <= 0) return change != 0;
  auto& buffer = lk.gps.port2Lines;
  buffer.Append(port->Read(4096));
  std::string line;
  // A few lines a pass: a flood waits for the next one.
  for (int n = 0; n < 20 && buffer.TakeLine(line); ++n) {
    // GPS OPTNS Off-GPS: the receiver goes on talking, its lines are dropped.
    if (!On(lk.cfg.gpsOffFlag)) OwnGpsLine(lk, line);
  }
  return true;
}

void ForceGpsFix(Lork& lk) { lk.tnc.deviceRefreshTime = lk.pf.clock.Now() - lk.cfg.refreshPeriod - 1; }

std::string NmeaToRecord(Lork& lk, const std::string& sentence) {
  auto& g = lk.gps;
  const int dollar = Instr(sentence, "$");
  if (dollar == 0) return "";
  const std::string head = dollar == 10 ? Left(sentence, 9) + " " : Spaces(10);
  std::string s = Mid(sentence, dollar);
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  if (!ChecksumOk(s) || Mid(s, 7, 1) != ",") return "";
  const std::string type = Mid(s, 4, 3);
  bool present = false;
  if (type == "GGA" || type == "RMC") {
    int p = 7;
    std::string_view field;
    std::string latLon, stamp;
    ReadTime(lk, s, p, field, stamp);
    bool error = false;
    if (type == "RMC") {
      StepComma(s, p, error);
      if (error || FieldAt(s, p) != "A") return "";
    }
    if (!ReadLatLon(s, p, latLon)) return "";
    g.replayStamp = stamp;
    g.replayLatLon = latLon;
    if (type == "RMC") {
      std::string course;
      int knots = 0;
      g.replayCourse = CourseText(NthField(s, 8, present), NthField(s, 7, present), course, knots) ? course
                                                                                                  : "NUL/NUL";
    }
  } else if (type == "VTG") {
    std::string course;
    int knots = 0;
    g.replayCourse = CourseText(NthField(s, 1, present), NthField(s, 5, present), course, knots) ? course
                                                                                                : "VTG/ERR";
  } else {
    return "";
  }
  if (g.replayLatLon.empty()) return "";
  return head + Left(PadTo(lk.stations.stampRecved, 7), 7) + g.replayStamp + g.replayLatLon + "/" + g.replayCourse;
}

}  // namespace lork::gps
