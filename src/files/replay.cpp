// Track replay: reports from memory or a file, drawn one by one.
#include "files/replay.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/dispatch.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "gps/nmea.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "map/plot.h"
#include "platform/disk.h"
#include "special/grids.h"
#include "stations/select.h"
#include "stations/state.h"
#include "stations/table.h"
#include "tnc/reader.h"

namespace lork::files {

namespace {

// A replayed report is drawn as a station record of this width, whatever
// the file held.
constexpr int kRecordWidth = 80;

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool On(double flag) { return flag != 0; }

// The next report of the source into `rec`; false when the source has ended.
bool NextReport(Lork& lk, platform::InFile* file, int kind, int& memoryIndex, std::string& rec) {
  if (!file) {
    auto& s = lk.stations;
    const int count = std::clamp(s.trackCount, 0, static_cast<int>(s.TrackHistory.size()) - 1);
    if (++memoryIndex > count) return false;
    rec = RTrim(s.TrackHistory[memoryIndex]);
    return true;
  }
  std::string line;
  if (!file->ReadLine(line)) return false;
  if (kind == kReplayBackup) {
    // The positions section ends the replay where it ends.
    if (line.compare(0, 2, "p,") != 0) return false;
    rec = line.substr(2);
  } else if (kind == kReplayNmea) {
    rec = gps::NmeaToRecord(lk, line);
  } else {
    rec = line;
  }
  return true;
}

// The banner and the pause notice share row 1 from column 51 to its end,
// each covering what the other (or the status line) left there.
constexpr int kBannerWidth = 30;

void ReplayBanners(Lork& lk) {
  auto& scr = lk.pf.screen;
  core::PlainText(lk);
  scr.Locate(1, 51);
  scr.Print(PadTo(" **** REPLAYING TRACKS *** ", kBannerWidth));
  scr.Box(404, 0, platform::Screen::kWidth - 1, lk.core.charHeight - 1, 11);
  core::BottomNotice(lk, " REPLAY CMDS: PgUp/Dn, HOME, Dots, Calls, Grid, Fast, Med, Slow, Pause, Quit ", 14);
}

void WaitDelay(Lork& lk, double seconds) {
  const double start = lk.pf.clock.Now();
  while (core::SecondsSince(lk, start) < seconds && !core::RunEnding(lk)) {
    // The replay holds reception up; what the TNC hears meanwhile is kept.
    tnc::PollTncPort(lk);
    lk.pf.Idle();
  }
}

// The map on screen: page 1 when it still holds it, else drawn afresh. The
// SHOW JUST selection stays, as the replay draws with it.
void ReplayShowMap(Lork& lk) {
  stations::DrawHiddenPlots(lk);
  auto& c = lk.core;
  if (!c.mapPageStale && c.hasSecondPage && c.activePage == 0 && lk.pf.screen.SetPages(1, 1)) {
    c.activePage = 1;
  } else {
    map::DrawMap(lk);
  }
  c.screenName = "MAP";
}

}  // namespace

ReplayTarget ReplayPath(const std::string& typed) {
  ReplayTarget t;
  std::string name = typed;
  if (Instr(name, ".", 2) == 0) name += ".HST";
  std::string dir;
  if (EndsWith(name, "BK")) {
    t.kind = kReplayBackup;
    dir = "BAKS";
  } else if (EndsWith(name, "DOS")) {
    t.kind = kReplayNmea;
  } else {
    t.kind = kReplayHistory;
    dir = "HSTS";
  }
  t.path = map::InDirectoryName(dir, name);
  return t;
}

ReplayTarget ChooseReplayFile(Lork& lk) {
  auto& c = lk.core;
  auto& scr = lk.pf.screen;
  core::TextScreen(lk);
  for (const char* line :
       {"History files are saved when ever a FILES-SAVE is performed, or automatically",
        "whenever 100 position reports have been logged AND  LOG is ON.   History file",
        "names include the day, hour and minute that the file was saved. Several files",
        "can be joined together using any editor and renamed for easy recall.  You may",
        "also REPLAY backup files from the  BAKS directory by using the .BK  extension",
        "or raw NMEA text files with the .DOS  extension.   Otherwise .HST is assumed.", "",
        "The following TRACK HISTORY files are in this directory:", ""}) {
    scr.Print(line);
    scr.NewLine();
  }
  c.errorContext = "HSTS";
  std::string names;
  for (const std::string& n : lk.pf.disk.List("HSTS", "*.*")) names += PadTo(n, 16);
  // The listing keeps to the rows above the question.
  const int room = std::max(0, c.textRows - 4 - scr.Row()) * platform::Screen::kCols;
  for (size_t i = 0; i < names.size() && static_cast<int>(i) < room; i += platform::Screen::kCols) {
    scr.Print(names.substr(i, platform::Screen::kCols));
    if (scr.Col() != 1) scr.NewLine();
  }
  std::string answer;
  core::TextPrompt(lk, "Enter Track File, or .BK or .DOS (" + lk.files.lastReplayName + ")", answer);
  answer = Trim(answer);
  if (!answer.empty()) lk.files.lastReplayName = answer;
  return ReplayPath(lk.files.lastReplayName);
}

void ReplayFile(Lork& lk, const ReplayDraw& draw) {
  auto& c = lk.core;
  c.lastError = 0;
  lk.map.phgPlotMode = 0;
  lk.map.dfPlotOn = 0;
  const ReplayTarget target = ChooseReplayFile(lk);
  c.errorContext = target.path;
  // A missing or refused file is reported by the error trap as it fails.
  std::unique_ptr<platform::InFile> in = lk.pf.disk.OpenRead(target.path);
  c.screenName = "none";
  if (!in) {
    core::PromptRow(lk);
    lk.pf.screen.Print("FILE ERROR!");
    return;
  }
  if (target.kind == kReplayBackup) {
    // The positions section alone goes to the loop; a backup without one
    // replays nothing.
    std::string line, positions;
    bool inSection = false;
    while (in->ReadLine(line)) {
      const bool posit = line.compare(0, 2, "p,") == 0;
      if (inSection && !posit) break;
      inSection = inSection || posit;
      if (inSection) positions += line + "\n";
    }
    in = std::make_unique<platform::InFile>(std::move(positions), &lk.pf.errors);
  }
  ReplayLoop(lk, in.get(), target.kind, draw);
}

void ReplayMemory(Lork& lk, const ReplayDraw& draw) { ReplayLoop(lk, nullptr, kReplayHistory, draw); }

void ReplayLoop(Lork& lk, platform::InFile* file, int kind, const ReplayDraw& draw) {
  auto& c = lk.core;
  auto& m = lk.map;
  auto& f = lk.files;
  auto& scr = lk.pf.screen;
  const double savedDeadReckoning = lk.cfg.deadReckoning;

  std::string call;
  core::TextPrompt(lk, "Enter one callsign to AUTOTRACK, or hit ENTER to see all", call);
  call = UCase(Trim(call));
  c.lastError = 0;
  m.mapLoadFailed = false;
  ReplayShowMap(lk);
  core::BlankRow(lk, c.textRows - 2);

  f.replayPaused = false;
  f.replayDelay = kReplayMed;
  ReplayKeys(lk, "");
  int memoryIndex = 0;
  bool running = true, haveReport = false;
  // The map loader clears the error it reported and falls back to slot 0;
  // what it leaves is its own flag. Once a map was missing, the notice
  // stays to the end of the replay.
  bool mapMissing = false;
  std::string rec;
  while (running && !core::RunEnding(lk)) {
    mapMissing = mapMissing || m.mapLoadFailed;
    if (mapMissing) {
      core::PlainText(lk);
      scr.Locate(c.textRows - 10, 40);
      scr.Print("MAP not FOUND!");
    }
    if (f.replayPaused) {
      core::PlainText(lk);
      scr.Locate(1, 51);
      scr.Print(PadTo(" PAUSE!  Hit (P) to continue ", kBannerWidth));
    } else {
      haveReport = NextReport(lk, file, kind, memoryIndex, rec);
      if (!haveReport) break;
    }
    std::string key;
    if (haveReport && !rec.empty() && UCase(Left(rec, call.size())) == call) {
      core::PlainText(lk);
      scr.Locate(c.textRows, 1);
      scr.Print(Left(rec + Spaces(24), 79));
      const stations::RecordPosition pos = stations::RecordToLatLon(rec);
      // A report without a readable position reads as 0,0: following it
      // would throw the map to the Gulf of Guinea.
      const bool placed = pos.lat != 0 || pos.lon != 0;
      if (call.size() >= 2 && placed && stations::AutoTrack(lk, true, pos.lat, pos.lon)) {
        map::DrawMap(lk);
        ReplayBanners(lk);
      }
      lk.cfg.deadReckoning = 0;
      const std::string unit = PadTo(Left(rec, kRecordWidth), kRecordWidth);
      if (draw) {
        draw(lk, unit);
      } else {
        double replayPoint = 1;
        map::DrwUnit(lk, replayPoint, unit, m.showJust, 0, map::kDrawFull);
      }
      key = lk.pf.keyboard ? lk.pf.keyboard->Poll() : std::string();
      // Extended keys keep their scan codes as they are.
      if (key.size() == 1) key = UCase(key);
      if (!key.empty()) {
        m.cursorLat = pos.lat;
        m.cursorLon = pos.lon;
        core::PagingRule(lk, key);
        ReplayKeys(lk, key);
        if (key == " ") map::DrawMap(lk);
        if (key == "D") m.dotsOnly = On(m.dotsOnly) ? 0 : -1;
      }
      WaitDelay(lk, f.replayDelay);
    } else if (f.replayPaused) {
      // Paused on a report of another station: the keys still count.
      key = lk.pf.keyboard ? lk.pf.keyboard->Poll() : std::string();
      if (key.size() == 1) key = UCase(key);
      if (!key.empty()) ReplayKeys(lk, key);
      lk.pf.Idle();
    }
    if (file && !f.replayPaused) running = !file->AtEnd();
    if (key == "Q") running = false;
  }

  core::BottomNotice(lk, "", scr.Background());
  m.cursorLat = lk.cfg.mapCentreLat;
  m.cursorLon = lk.cfg.mapCentreLon;
  lk.cfg.deadReckoning = savedDeadReckoning;
  m.dotsOnly = 0;
  f.replayPaused = false;
  core::PeriodicPass(lk);
}

void ReplayKeys(Lork& lk, const std::string& key) {
  auto& f = lk.files;
  if (key == "C") lk.map.showCalls = On(lk.map.showCalls) ? 0 : -1;
  else if (key == "F") f.replayDelay = kReplayFast;
  else if (key == "M") f.replayDelay = kReplayMed;
  else if (key == "S") f.replayDelay = kReplaySlow;
  else if (key == "P") f.replayPaused = !f.replayPaused;
  else if (key == "G") special::CapGridPlot(lk);
  ReplayBanners(lk);
}

}  // namespace lork::files
