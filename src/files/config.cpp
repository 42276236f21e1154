// The configuration file: defaults, its line layout, reading and writing.
//
// One table describes the field lines, and both the reader and the writer
// walk it, so a setting cannot be written in one place and read in another.
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <optional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "files/config_ask.h"
#include "files/settings.h"
#include "map/symbols.h"
#include "help/title.h"
#include "map/draw.h"
#include "platform/disk.h"
#include "stations/table.h"

namespace lork::files {

namespace {

using core::Settings;

constexpr std::string_view kMaxPeriodComment = ", Maximum time period between packets";
// The line after the 48 field lines; readers of the older layout stop
// before it, and a file without it keeps the older forms.
constexpr std::string_view kModernComment = ", Modern formats (today's packet forms)";
constexpr std::string_view kDefaultMapList = "MAPLIST.USA";
constexpr int kPathEntryWidth = 64;
constexpr int kFirstPathLine = 30, kLastPathLine = 41;
constexpr int kFirstViewLine = 42;  // slots 3..9 on lines 42..48
constexpr int kFirstViewSlot = 3;


// One value of a field line.
struct Field {
  enum Kind { kNum, kText, kWhole, kReserved, kMaxRows } kind;
  double Settings::*num = nullptr;
  std::string Settings::*text = nullptr;
  int width = 0;  // longest text kept
};

Field Num(double Settings::*m) { return {Field::kNum, m, nullptr, 0}; }
Field Whole(double Settings::*m) { return {Field::kWhole, m, nullptr, 0}; }
Field Text(std::string Settings::*m, int width) { return {Field::kText, nullptr, m, width}; }
Field Reserved() { return {Field::kReserved}; }
Field MaxRows() { return {Field::kMaxRows}; }

struct FieldLine {
  int line;
  std::vector<Field> fields;
};

// Port names hold device paths and host names as well as "COMn:".
constexpr int kPortWidth = 128;

const std::vector<FieldLine>& Layout() {
  using S = Settings;
  static const std::vector<FieldLine> layout = {
      {3, {Text(&S::mapListName, 64)}},
      {4, {Text(&S::tncPortName, kPortWidth), Text(&S::portDevice, 8)}},
      {5, {Num(&S::tncType), Num(&S::dualBandType)}},
      {6, {Num(&S::tncPortUsed), Text(&S::tncBaud, 8), Num(&S::lowBaudDevice)}},
      {7, {Num(&S::mapCentreLat), Num(&S::mapCentreLon), Num(&S::viewRange)}},
      {10, {Num(&S::hfBand)}},
      {11, {Num(&S::gpsPortEnabled), Text(&S::otherPortName, kPortWidth)}},
      {12, {Num(&S::singlePortGps), Num(&S::hspMode), Text(&S::otherBaud, 8)}},
      {13, {Num(&S::wxStationDevice), Num(&S::wxRainCal), Num(&S::useWxSymbols)}},
      {14, {Num(&S::acarsDevice), Num(&S::dfspEnabled)}},
      {15, {Num(&S::streetAtlasLink), Num(&S::delormeLink)}},
      {16, {Num(&S::gridSquareMode), Num(&S::spaceMode)}},
      {17, {Num(&S::refreshPeriod), Num(&S::sensorPeriod)}},
      {18, {Num(&S::dgpsEnabled), Num(&S::arnavEnabled)}},
      {19, {Num(&S::utcOffsetHours), Num(&S::zuluClock), Num(&S::showOthers)}},
      {20, {Num(&S::quietAlerts), Num(&S::screenSaver)}},
      {21, {Num(&S::dxClusterMode), Num(&S::cwSpeed), Num(&S::logEnabled)}},
      {22, {Num(&S::cwFreqDx), Num(&S::dxBandFilter)}},
      {23, {Num(&S::amtorMode), Num(&S::magVariation), Num(&S::groundLevelFeet)}},
      {24, {Num(&S::wxHighTempLimit), Num(&S::wxLowTempLimit), Num(&S::wxRainLimit),
            Num(&S::wxWindLimit), Num(&S::wxMetricEntry), Num(&S::wxAlarmRange)}},
      {25, {Text(&S::digiRole, 16), MaxRows(), Text(&S::altNetTo, 9)}},
      {26, {Reserved(), Num(&S::redrawAfterBeacon), Num(&S::wxDisplayMode), Num(&S::justWx)}},
      {27, {Num(&S::masterSlaveRole), Whole(&S::netPeriod), Text(&S::netDataPath, 64)}},
      {28, {Num(&S::refLat), Num(&S::refLon), Text(&S::netControlCalls, 64)}},
      {29, {Text(&S::altPathName, 64), Num(&S::altPathPercent), Num(&S::deadReckoning),
            Num(&S::junkFilter), Num(&S::twoPortMode), Num(&S::gateFilter)}},
  };
  return layout;
}

const FieldLine* LayoutLine(int line) {
  for (const FieldLine& fl : Layout())
    if (fl.line == line) return &fl;
  return nullptr;
}

// Characters that would end a line or the text early are written as blanks.
std::string Clean(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
  return out;
}

std::string Quoted(std::string_view s) {
  std::string out = Clean(s);
  for (char& c : out)
    if (c == '"') c = '\'';
  return "\"" + out + "\"";
}

// The values of a field line: a quoted value ends at its closing quote
// (anything before the next comma is ignored), an unquoted one at the next
// comma; leading blanks are skipped, trailing ones of an unquoted value too.
std::vector<std::string> SplitFields(std::string_view line) {
  constexpr size_t kMaxFields = 16;
  std::vector<std::string> out;
  size_t i = 0;
  const size_t n = line.size();
  while (out.size() < kMaxFields) {
    while (i < n && line[i] == ' ') ++i;
    if (i < n && line[i] == '"') {
      const size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        out.emplace_back(line.substr(i + 1));
        i = n;
      } else {
        out.emplace_back(line.substr(i + 1, close - i - 1));
        i = close + 1;
      }
      const size_t comma = line.find(',', i);
      i = comma == std::string_view::npos ? n : comma;
    } else {
      const size_t comma = line.find(',', i);
      const size_t end = comma == std::string_view::npos ? n : comma;
      out.push_back(RTrim(line.substr(i, end - i)));
      i = end;
    }
    if (i >= n) break;
    ++i;  // past the comma
  }
  return out;
}

bool DisplayHas43Rows(Lork& lk) {
  return lk.pf.screen.adapter().rows43 && lk.core.screenMode == 9;
}

// Too small for single precision, a number is written as 0: it is 0 from
// the start, so the checks below see what a re-read would.
double HeldAsWritten(double d) { return static_cast<float>(d) == 0.0f ? 0.0 : d; }

// A number of the file, or `old` when it is none a setting can hold (past
// the single-precision range it would be written back as "inf").
double Number(const std::string& v, double old) {
  const double d = Val(v);
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max() ? HeldAsWritten(d) : old;
}
// Single precision is what the file holds: a value beyond it is no number.
bool Writable(double v) { return std::fabs(v) <= FLT_MAX; }
double WritableOr(double v, double fallback) { return Writable(v) ? v : fallback; }

void ReadFieldLine(Lork& lk, const FieldLine& fl, std::string_view line) {
  const std::vector<std::string> values = SplitFields(line);
  // A line with fewer values leaves the rest at their defaults.
  for (size_t k = 0; k < fl.fields.size() && k < values.size(); ++k) {
    const Field& f = fl.fields[k];
    const std::string& v = values[k];
    switch (f.kind) {
      case Field::kNum:
        lk.cfg.*f.num = Number(v, lk.cfg.*f.num);
        break;
      case Field::kWhole:
        lk.cfg.*f.num = std::round(Number(v, lk.cfg.*f.num));
        break;
      case Field::kText:
        lk.cfg.*f.text = Left(v, f.width);
        break;
      case Field::kMaxRows: {
        const double rows = Val(v);
        // 43 only where the display gives 43 rows; anything else keeps what
        // start-up found.
        if (rows == 25) lk.core.maxTextRows = 25;
        if (rows == 43 && DisplayHas43Rows(lk)) lk.core.maxTextRows = 43;
        break;
      }
      case Field::kReserved:
        break;
    }
  }
}

std::string WriteFieldLine(Lork& lk, const FieldLine& fl) {
  static const Settings defaults;
  std::string out;
  for (size_t k = 0; k < fl.fields.size(); ++k) {
    const Field& f = fl.fields[k];
    if (k > 0) out += ",";
    switch (f.kind) {
      case Field::kNum:
        out += NumTextTrim(WritableOr(lk.cfg.*f.num, defaults.*f.num));
        break;
      case Field::kWhole:
        out += NumTextTrim(std::round(WritableOr(lk.cfg.*f.num, defaults.*f.num)));
        break;
      case Field::kText:
        out += Quoted(Left(lk.cfg.*f.text, f.width));
        break;
      case Field::kMaxRows:
        out += NumTextTrim(lk.core.maxTextRows);
        break;
      case Field::kReserved:
        out += "0";
        break;
    }
  }
  return out;
}

// A map list is a plain name in MAPLISTS beginning "MAPLIST".
bool GoodMapListName(std::string_view name) {
  if (UCase(Left(name, 7)) != "MAPLIST") return false;
  for (char c : name)
    if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// Values that the rest of the program cannot work with (a junk or
// hand-edited file) fall back to their defaults.
void KeepSane(Lork& lk) {
  Settings& c = lk.cfg;
  const Settings d;
  if (!(c.viewRange > 0)) c.viewRange = d.viewRange;
  if (std::fabs(c.mapCentreLat) > 90 || std::fabs(c.mapCentreLon) > 180)
    c.mapCentreLat = c.mapCentreLon = 0;
  if (!(c.maxPeriod > 0)) c.maxPeriod = d.maxPeriod;
  if (!(c.cwSpeed > 0)) c.cwSpeed = d.cwSpeed;
  if (c.sensorPeriod < 10) c.sensorPeriod = 10;
  if (c.netPeriod < 0) c.netPeriod = 0;
  if (std::fabs(c.utcOffsetHours) > 24) c.utcOffsetHours = d.utcOffsetHours;
  if (c.altPathPercent < 0) c.altPathPercent = 0;
  if (c.altPathPercent > 100) c.altPathPercent = 100;
}

void ReadLine(Lork& lk, int n, std::string_view line) {
  auto& st = lk.stations;
  if (n == 1) {
    st.PositsTable[0] = PadTo(RTrim(line), stations::kPositWidth);
    // A blank record is no station yet: it gets no stamp.
    if (!Trim(Left(st.PositsTable[0], 9)).empty())
      SetCols(st.PositsTable[0], stations::kColRecved, Left(st.stampRecved, 6));
  } else if (n == 2) {
    st.LatestTable[0] = PadTo(RTrim(line), stations::kLatestWidth);
  } else if (n == 3) {
    ReadFieldLine(lk, *LayoutLine(3), line);
    if (!GoodMapListName(lk.cfg.mapListName)) lk.cfg.mapListName = std::string(kDefaultMapList);
  } else if (n == 8) {
    lk.cfg.maxPeriod = Number(SplitFields(line).front(), lk.cfg.maxPeriod);
  } else if (n == 9) {
    lk.cfg.digiPath = Left(RTrim(line), kPathEntryWidth);
  } else if (n >= kFirstPathLine && n <= kLastPathLine) {
    lk.tx.DigiPathTable[n - kFirstPathLine + 1] = PadTo(RTrim(line), kPathEntryWidth);
  } else if (n >= kFirstViewLine && n <= kConfigLines) {
    const std::vector<std::string> v = SplitFields(line);
    core::SavedView& view = lk.core.savedViews[n - kFirstViewLine + kFirstViewSlot];
    if (v.size() > 0) view.lat = HeldAsWritten(Val(v[0]));
    if (v.size() > 1) view.lon = HeldAsWritten(Val(v[1]));
    if (v.size() > 2) view.range = HeldAsWritten(Val(v[2]));
    // Checked as the default view is: a view off the globe is no view.
    const bool good = std::fabs(view.lat) <= 90 && std::fabs(view.lon) <= 180 && view.range > 0 &&
                      view.range <= FLT_MAX;
    if (!good) view = core::SavedView{};
  } else if (const FieldLine* fl = LayoutLine(n)) {
    ReadFieldLine(lk, *fl, line);
  }
}

}  // namespace

void RememberDxReturnView(Lork& lk) {
  lk.files.dxReturnLat = lk.cfg.mapCentreLat;
  lk.files.dxReturnLon = lk.cfg.mapCentreLon;
  lk.files.dxReturnRange = lk.cfg.viewRange;
}

std::string ConfigFileName(std::string_view ext) {
  std::string e = RTrim(ext);
  if (e.empty()) e = "LRK";
  return "\\CFIGacar." + e;
}

void ApplyDefaults(Lork& lk) {
  lk.cfg = Settings{};
  auto& st = lk.stations;
  st.hookedPosit = -1;
  st.alarmPosit = -1;
  st.positSendPeriod[0] = 8;
  lk.tx.msgSendPeriod[0] = 8;
  lk.tx.DigiPathTable[0] = PadTo("", kPathEntryWidth);
  for (int i = 1; i <= 12; ++i) lk.tx.DigiPathTable[i] = PadTo("*", kPathEntryWidth);
  lk.tx.tncPath = lk.cfg.digiPath;
  map::SetSymbolDefaults(lk);
}

void SetDefaults(Lork& lk) {
  if (lk.pf.keyboard) lk.pf.keyboard->Flush();
  ApplyDefaults(lk);
  stations::MakeStamps(lk);
  help::TitleScreen(lk);
  const int row = lk.core.textRows;
  lk.pf.screen.Locate(row, 1);
  lk.pf.screen.Print(" **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**");
  core::FrameRow(lk, row, 12);
}

bool ReadSettingsText(Lork& lk, std::string_view text) {
  platform::InFile in{std::string(text)};
  std::string line;
  int n = 0;
  while (n < kConfigLines && in.ReadLine(line)) {
    if (line.size() > kMaxConfigLine) line.resize(kMaxConfigLine);
    ReadLine(lk, ++n, line);
  }
  while (n >= kConfigLines && in.ReadLine(line)) {
    if (line.find(", Modern formats") != std::string::npos) lk.cfg.modernFormats = core::On(Val(line)) ? -1 : 0;
  }
  KeepSane(lk);
  if (n < kConfigLines) {
    lk.core.lastError = platform::kErrPastEnd;
    return false;
  }
  return true;
}

void LoadSettings(Lork& lk) {
  ApplyDefaults(lk);
  // The own record is stamped with the current time as it is read.
  stations::MakeStamps(lk);
  const std::string name = ConfigFileName(lk.core.configExt);
  lk.core.errorContext = name;
  lk.pf.errors.last = 0;
  // 48 lines of at most kMaxConfigLine: anything much larger is damaged.
  std::optional<std::string> content = lk.pf.disk.ReadAll(name, 64 << 10);
  if (!content) {
    // The trap has recorded the number when it is installed.
    if (lk.core.lastError == 0)
      lk.core.lastError = lk.pf.errors.last != 0 ? lk.pf.errors.last : platform::kErrFileNotFound;
    RememberDxReturnView(lk);
    return;
  }
  ReadSettingsText(lk, *content);
  RememberDxReturnView(lk);
}

namespace {

// Meteor-scatter mode stands in for the own beacon record and the paths
// while it is on; the file keeps what the operator had.
void SwapMeteorScatterStandIns(Lork& lk) {
  auto& tx = lk.tx;
  if (!tx.msSaved) return;
  std::swap(lk.stations.LatestTable[0], tx.msSavedBeacon);
  std::swap(lk.cfg.digiPath, tx.msSavedPath);
  std::swap(lk.cfg.altPathName, tx.msSavedAltPath);
  std::swap(lk.cfg.altPathPercent, tx.msSavedAltPercent);
}

std::string SettingsLines(Lork& lk) {
  const auto& st = lk.stations;
  std::string out;
  auto put = [&out](std::string_view line) {
    out += line;
    out += "\r\n";
  };
  for (int n = 1; n <= kConfigLines; ++n) {
    if (n == 1) {
      put(RTrim(Clean(Left(st.PositsTable[0], stations::kPositWidth))));
    } else if (n == 2) {
      put(RTrim(Clean(Left(st.LatestTable[0], stations::kLatestWidth))));
    } else if (n == 8) {
      put(NumText(WritableOr(lk.cfg.maxPeriod, Settings{}.maxPeriod)) + " " + std::string(kMaxPeriodComment));
    } else if (n == 9) {
      put(RTrim(Clean(Left(lk.cfg.digiPath, kPathEntryWidth))));
    } else if (n >= kFirstPathLine && n <= kLastPathLine) {
      put(RTrim(Clean(Left(lk.tx.DigiPathTable[n - kFirstPathLine + 1], kPathEntryWidth))));
    } else if (n >= kFirstViewLine) {
      const core::SavedView& v = lk.core.savedViews[n - kFirstViewLine + kFirstViewSlot];
      put(NumTextTrim(WritableOr(v.lat, 0)) + "," + NumTextTrim(WritableOr(v.lon, 0)) + "," +
          NumTextTrim(WritableOr(v.range, 0)));
    } else {
      put(WriteFieldLine(lk, *LayoutLine(n)));
    }
  }
  // Written only when on: a station that keeps the older forms keeps its file as it was.
  if (core::On(lk.cfg.modernFormats)) put(NumText(lk.cfg.modernFormats) + " " + std::string(kModernComment));
  return out;
}

}  // namespace

std::string SettingsText(Lork& lk) {
  SwapMeteorScatterStandIns(lk);
  const std::string text = SettingsLines(lk);
  SwapMeteorScatterStandIns(lk);
  return text;
}

bool WriteSettingsFile(Lork& lk, std::string_view dosName) {
  lk.core.errorContext = std::string(dosName);
  return lk.pf.disk.WriteAll(dosName, SettingsText(lk));
}

std::string ExtensionFromAnswer(std::string_view answer) {
  std::string a = Trim(answer);
  if (!a.empty() && a[0] == '/') a.erase(0, 1);
  std::string ext;
  for (char c : Left(a, 3)) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Only what a DOS extension may hold; never a folder separator.
    if (std::isalnum(u) || c == '_' || c == '-' || c == '$' || c == '~' || c == '!' || c == '#')
      ext += c;
  }
  return ext.empty() ? std::string("LRK") : ext;
}

void SaveSettings(Lork& lk) {
  platform::Screen& s = lk.pf.screen;
  const int rows = lk.core.textRows;
  s.Locate(rows - 1, 1);
  s.Print(PadTo(" You may specify a 3 char extension to your CFIG filename so that when you", 80));
  s.Locate(rows, 1);
  s.Print(PadTo(" invoke LORK from DOS, you can use a /XXX switch to choose your CFIG file.", 80));
  s.Box(0, lk.core.charHeight * (rows - 2), platform::Screen::kWidth - 1,
        lk.core.charHeight * rows - 1, 14);
  core::PromptRow(lk);
  s.Print("Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (LRK)");
  const std::string answer = core::InputLine(lk, 80 - s.Col());
  lk.core.configExt = ExtensionFromAnswer(answer);
  const std::string name = ConfigFileName(lk.core.configExt);

  core::BlankRow(lk, rows - 1);
  core::BlankRow(lk, rows);
  core::BlankRow(lk, rows - 2);
  s.Locate(rows - 2, 1);
  s.Print(" Saving Config to " + name + "...");
  WriteSettingsFile(lk, name);
  if (lk.core.screenName == "MAP") map::DrawMap(lk);
  RememberDxReturnView(lk);
}

void UseModernFormats(Lork& lk) {
  auto& c = lk.cfg;
  c.modernFormats = -1;
  c.showOthers = 0;
  if (!core::On(c.hfBand)) c.digiPath = " VIA WIDE1-1,WIDE2-1";
  lk.tx.tncPath = c.digiPath;
}

void ApplyDemoSettings(Lork& lk) {
  Settings& c = lk.cfg;
  c.tncPortName = "SIM:";
  c.tncPortUsed = -1;
  c.otherPortName = "NONE";
  c.mapCentreLat = 38.9;
  c.mapCentreLon = 76.5;
  c.viewRange = 64;
  UseModernFormats(lk);
  stations::MakeStamps(lk);
  const std::string head = PadTo("N0CALL", 9) + " " + lk.stations.stampRecved + lk.stations.stampEntered;
  lk.stations.PositsTable[0] =
      PadTo(head + "3854.00N/07630.00W-LORK demo station", stations::kPositWidth);
  lk.stations.LatestTable[0] =
      PadTo(head + "LORK demo station on the simulated TNC", stations::kLatestWidth);
}

bool WriteDemoConfig(Lork& lk) {
  ApplyDemoSettings(lk);
  return WriteSettingsFile(lk, ConfigFileName(lk.core.configExt));
}

bool WriteDemoConfig(const std::filesystem::path& stationDir) {
  // A scratch station over that directory: only its disk is used.
  platform::Platform pf(platform::Adapter::Ega(), stationDir, platform::Clock());
  Lork scratch(pf);
  ApplyDefaults(scratch);
  return WriteDemoConfig(scratch);
}

bool WriteDemoConfig(platform::Disk& disk) { return WriteDemoConfig(disk.Root()); }

}  // namespace lork::files
