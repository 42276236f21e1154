// The backup file: writer, reader, the load and save commands, and the
// way out of the program that saves it.
#include "files/backup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/dispatch.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/run.h"
#include "core/text.h"
#include "map/draw.h"
#include "map/maplist.h"
#include "platform/disk.h"
#include "stations/lists.h"
#include "stations/state.h"
#include "stations/table.h"
#include "tnc/commands.h"
#include "tnc/init.h"
#include "tnc/terminal.h"

namespace lork::files {

namespace {

namespace st = stations;

// Message lines have no fixed width; this bounds what a damaged file can
// put into one.
constexpr int kMsgWidth = 120;
constexpr int kBulletinWidth = 80;
constexpr int kMaxOut = 10;       // OutMsgs slots 1..10
constexpr int kMaxIn = 22;        // MsgInText slots 1..22
constexpr int kMaxBulletins = 23; // Bulletins slots 1..23
constexpr int kHourFields = 25;
constexpr int kHourEnd = 990;     // a count this high ends a heard row

// Number in display form: sign or blank, digits, blank.
std::string Num(double x) { return NumText(x) + " "; }

void Line(std::string& out, char type, std::string_view rest) {
  out += type;
  out += ',';
  out += rest;
  out += "\r\n";
}

// Cut or padded to the slot's width.
std::string Fit(std::string_view text, int width) { return PadTo(Left(text, width), width); }

std::vector<std::string> SplitCommas(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = s.find(',', start);
    out.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Heard counts stop at 99 (the list shows two digits) and the hour labels
// are below 24, so whatever the file holds is kept to 0..99.
constexpr double kMaxHeard = 99;

int16_t HeardValue(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int16_t>(std::clamp(v, 0.0, kMaxHeard));
}

// The reloaded log keeps one hour column fewer than it may hold, so the
// next hour opens beside it: the oldest hours go, and nothing is left in
// the columns past the newest (the next hour would show it as its own).
void KeepNewestHours(st::StationsState& s) {
  auto& heard = s.HeardCounts;
  const int columns = static_cast<int>(heard.size());
  s.hourCount = std::clamp(s.hourCount, 0, columns - 1);
  const int keep = st::kMaxHourColumns - 1;
  if (s.hourCount > keep) {
    const int drop = s.hourCount - keep;
    for (int c = 1; c <= keep; ++c) heard[c] = heard[c + drop];
    s.hourCount = keep;
  }
  for (int c = s.hourCount + 1; c < columns; ++c) heard[c].fill(0);
}

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string BackupText(Lork& lk) {
  const auto& s = lk.stations;
  std::string out;
  Line(out, 'c', Num(lk.cfg.mapCentreLat) + "," + Num(lk.cfg.mapCentreLon) + "," + Num(lk.cfg.viewRange));
  const int latest = std::clamp(s.latestCount, 0, st::kMaxLatest);
  for (int i = 0; i <= latest; ++i) Line(out, 'l', RTrim(s.LatestTable[i]));
  for (int i = 1; i <= std::clamp(lk.tx.outCount, 0, kMaxOut); ++i) Line(out, 's', lk.tx.OutMsgs[i]);
  for (int i = 1; i <= std::clamp(lk.rx.inCount, 0, kMaxIn); ++i) Line(out, 't', lk.rx.MsgInText[i]);
  for (int i = 1; i <= std::clamp(s.positCount, 0, st::kMaxPosits); ++i) Line(out, 'p', RTrim(s.PositsTable[i]));
  for (int i = 1; i <= std::clamp(s.allCount, 0, st::kMaxAll); ++i) Line(out, 'a', RTrim(s.AllTable[i]));
  const int mi = std::clamp(s.mailIndex, 0, st::kMailSlots);
  for (int i = mi + 1; i <= st::kMailSlots; ++i) Line(out, 'r', RTrim(s.MailLog[i]));
  for (int i = 1; i <= mi; ++i) Line(out, 'r', RTrim(s.MailLog[i]));
  const int hours = std::clamp(s.hourCount, 0, kHourFields - 1);
  auto heardRow = [&](std::string head, int row) {
    head += ",";
    for (int k = 1; k <= hours; ++k) head += Num(s.HeardCounts[k][row]) + ",";
    Line(out, 'h', head + " 999");
  };
  heardRow("TIME      ", 0);
  for (int i = 1; i <= latest; ++i) heardRow(Left(s.LatestTable[i], 10), i);
  for (int i = 1; i <= std::clamp(lk.rx.bulletinCount, 0, kMaxBulletins); ++i)
    Line(out, 'b', RTrim(lk.rx.Bulletins[i]));
  for (int i = 1; i <= latest; ++i) Line(out, 'd', RTrim(s.PathTable[i]));
  return out;
}

std::string WriteBackup(Lork& lk) {
  std::string out = BackupText(lk);
  core::AlertSound(lk, 2);
  const int h = lk.core.charHeight, r = lk.core.textRows;
  lk.pf.screen.Box(0, h * (r - 3), platform::Screen::kWidth - 1, h * (r - 1), 14);
  return out;
}

void ReadBackup(Lork& lk, platform::InFile& in) {
  auto& s = lk.stations;
  auto& c = lk.core;
  if (s.positCount < 1 || s.latestCount < 1) c.forceSend = "L";
  const bool replace = c.forceSend == "L";
  // Damaged counts from elsewhere must not carry the reader off the tables.
  s.latestCount = std::clamp(s.latestCount, 0, st::kMaxLatest);
  s.positCount = std::clamp(s.positCount, 0, st::kMaxPosits);
  s.allCount = std::clamp(s.allCount, 0, st::kMaxAll);
  if (replace) {
    for (int i = 1; i <= s.latestCount; ++i) s.PathTable[i] = st::BlankRecord(st::kPathWidth);
    s.latestCount = s.positCount = s.allCount = s.hourCount = 0;
    lk.rx.inCount = lk.tx.outCount = 0;
    lk.rx.bulletinCount = 0;
    // What pointed into the old tables would point past the new ones or
    // at another station.
    s.hookedPosit = s.alarmPosit = -1;
    if (s.curPosit > 0) s.curPosit = -1;
    if (s.curLatest > 0) s.curLatest = -1;
    if (c.gpsHoldIndex > 0) c.gpsHoldIndex = -1;
  }
  bool ownLineMatched = false;
  int mailRead = 0, heardRow = 0, pathLines = 0;
  // The slot each LATEST line of the file went to (-1 dropped): heard rows
  // and paths follow their station even when the own line was dropped.
  std::vector<int> latestSlot;

  std::string line;
  while (in.ReadLine(line)) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string type = line.substr(0, comma);
    const std::string rest = line.substr(comma + 1);
    if (type.size() != 1) continue;
    switch (type[0]) {
      case 'c': {
        const auto f = SplitCommas(rest);
        auto num = [&](size_t i) { return i < f.size() ? Val(f[i]) : 0.0; };
        const double lat = num(0), lon = num(1), range = num(2);
        if (std::isfinite(lat) && std::isfinite(lon) && std::isfinite(range)) {
          lk.cfg.mapCentreLat = lat;
          lk.cfg.mapCentreLon = lon;
          // A range the map cannot draw (0 divides its scale) is held to
          // the ranges the zoom keys reach.
          lk.cfg.viewRange = std::clamp(range, map::kMinRange, map::kMaxRange);
        }
        break;
      }
      case 'l': {
        // The file's first LATEST line is the station that made it: this
        // one's own line is not taken, in either mode.
        if (latestSlot.empty() && Left(Fit(rest, 9), 9) == Left(s.LatestTable[0], 9)) {
          ownLineMatched = true;
          latestSlot.push_back(-1);
          break;
        }
        ++s.latestCount;
        if (s.latestCount > st::kMaxLatest) s.latestCount = st::kMaxLatest;
        s.LatestTable[s.latestCount] = Fit(rest, st::kLatestWidth);
        // Counts come only from this file's own heard rows.
        for (auto& column : s.HeardCounts) column[s.latestCount] = 0;
        latestSlot.push_back(s.latestCount);
        break;
      }
      case 'p': {
        ++s.positCount;
        if (s.positCount > st::kMaxPosits) s.positCount = st::kMaxPosits;
        std::string rec = Fit(rest, st::kPositWidth);
        // A reloaded own object stays, but is not sent again.
        if (rec[17] == '+') rec[17] = '*';
        s.PositsTable[s.positCount] = rec;
        break;
      }
      case 'a':
        ++s.allCount;
        if (s.allCount > st::kMaxAll) s.allCount = st::kMaxAll;
        s.AllTable[s.allCount] = Fit(rest, st::kAllWidth);
        break;
      case 'r':
        if (!replace) break;
        mailRead = std::min(mailRead + 1, st::kMailSlots);
        s.MailLog[mailRead] = Fit(rest, st::kMailWidth);
        break;
      case 's':
        if (!replace || !ownLineMatched) break;
        lk.tx.outCount = std::min(lk.tx.outCount + 1, kMaxOut);
        lk.tx.OutMsgs[lk.tx.outCount] = Left(rest, kMsgWidth);
        break;
      case 't':
        if (!replace || !ownLineMatched) break;
        lk.rx.inCount = std::min(lk.rx.inCount + 1, kMaxIn);
        lk.rx.MsgInText[lk.rx.inCount] = Left(rest, kMsgWidth);
        lk.rx.MsgInDupes[lk.rx.inCount] = 0;
        break;
      case 'h': {
        if (!replace) break;
        // Row 0 holds the hour labels; row i the counts of the file's
        // LATEST line i, wherever that went.
        int row = -1;
        if (heardRow == 0) {
          row = 0;
        } else if (heardRow < static_cast<int>(latestSlot.size())) {
          row = latestSlot[heardRow];
        }
        ++heardRow;
        if (row < 0 || row >= static_cast<int>(s.HeardCounts[0].size())) break;
        const auto f = SplitCommas(rest);
        for (int k = 1; k <= kHourFields && k < static_cast<int>(f.size()); ++k) {
          const double v = Val(f[k]);
          if (v >= kHourEnd) {
            s.hourCount = k - 1;
            break;
          }
          s.HeardCounts[k][row] = HeardValue(v);
        }
        break;
      }
      case 'b':
        if (!replace) break;
        lk.rx.bulletinCount = std::min(lk.rx.bulletinCount + 1, kMaxBulletins);
        lk.rx.Bulletins[lk.rx.bulletinCount] = Fit(rest, kBulletinWidth);
        break;
      case 'd': {
        ++pathLines;  // path j belongs to the file's LATEST line j
        if (pathLines >= static_cast<int>(latestSlot.size())) break;
        const int slot = latestSlot[pathLines];
        if (slot >= 1) s.PathTable[slot] = Fit(rest, st::kPathWidth);
        break;
      }
      default: break;  // a later kind of record
    }
  }
  // Appending takes no MAIL lines: the ring keeps its place.
  if (replace) {
    s.mailIndex = mailRead;
    KeepNewestHours(s);
  }
}

void LoadBackup(Lork& lk, platform::Reach reach) {
  auto& c = lk.core;
  map::InDirectory(lk, "BAKS");
  if (!lk.cfg.netDataPath.empty()) core::StatusNotice(lk, " Getting " + c.errorContext, 10);
  c.lastError = 0;
  auto in = lk.pf.disk.OpenRead(c.errorContext, kMaxBackupBytes, reach);
  if (!in) return;  // reported by the trap; the tables stay as they were
  if (UCase(c.errorContext) != "BAKS\\BACKUP.BK") {
    lk.cfg.fadeGray = 0;
    lk.tx.fadeStartTime = lk.pf.clock.Now();
  }
  ReadBackup(lk, *in);
  auto& scr = lk.pf.screen;
  if (c.hasSecondPage) {
    scr.SetPages(1, scr.VisualPage());
    scr.Cls();
    scr.SetPages(0, 0);
    c.activePage = 0;
    c.mapPageStale = true;
  }
  if (!lk.cfg.netDataPath.empty()) {
    map::DrawMap(lk);
  } else {
    stations::ShowLatestList(lk);
  }
  c.lastError = 0;
}

std::string ReloadName(const std::string& answer, bool hfBand) {
  std::string name = UCase(Trim(answer));
  if (name.empty()) return name;
  if (name == "B") return "BACKUP.BK";
  if (AllDigits(name)) {
    if (!hfBand && name.size() <= 4) name = "FREQ" + name;
    if (hfBand && name.size() <= 6) name = "HF" + name;
  }
  if (Instr(name, ".", 2) == 0) name += ".BK";
  return name;
}

void AskReloadName(Lork& lk) {
  auto& c = lk.core;
  auto& scr = lk.pf.screen;
  core::TextScreen(lk);
  c.screenName = "OTHR";
  scr.NewLine();
  scr.Print("The following backup files are available....");
  scr.NewLine();
  scr.NewLine();
  c.errorContext = "BAKS";
  std::string names;
  for (const std::string& n : lk.pf.disk.List("BAKS", "*.*")) names += PadTo(n, 16);
  // The names fill the rows above the question, as a directory listing does.
  const int room = std::max(0, c.textRows - 6 - scr.Row()) * platform::Screen::kCols;
  for (size_t i = 0; i < names.size() && static_cast<int>(i) < room; i += platform::Screen::kCols) {
    scr.Print(names.substr(i, platform::Screen::kCols));
    scr.NewLine();
  }
  scr.NewLine();
  scr.Print("Enter file for reload (B for BACKUP or CR for none):");
  const std::string answer = core::InputLine(lk, platform::Screen::kCols);
  c.errorContext = ReloadName(answer, core::On(lk.cfg.hfBand));
  if (c.errorContext.empty()) {
    tnc::ResumeNotice(lk);
    scr.Print("load aborted... ");
    return;
  }
  if (c.errorContext.rfind("FREQ", 0) == 0 || c.errorContext.rfind("HF", 0) == 0)
    lk.files.freqBackupName = c.errorContext;
}

std::string SaveName(const std::string& answer, const std::string& defaultName) {
  std::string name = Trim(answer).empty() ? defaultName : UCase(Trim(answer));
  if (name == "N") name = "NONE";
  if (Instr(name, ".", 3) == 0) name += ".BK";
  return map::InDirectoryName("BAKS", name);
}

void AskBackupName(Lork& lk) {
  auto& c = lk.core;
  core::BottomNotice(lk, " Consider using FREQ-xxx.xx or HF-xxxxx.xx for saving stations on this freq.", 14);
  std::string answer;
  core::TextPrompt(lk, "Enter (N)ONE or filename if other than (" + c.errorContext + ")", answer);
  c.errorContext = SaveName(answer, c.errorContext);
  core::BottomNotice(lk, "", 0);
  lk.pf.screen.Locate(c.textRows - 1, 2);
}

void SaveBackupAsk(Lork& lk, const std::string& defaultName) {
  core::BlankRow(lk, lk.core.textRows);
  lk.core.errorContext = defaultName;
  AskBackupName(lk);
  SaveBackup(lk);
}

void SaveBackupAsk(Lork& lk) {
  std::string name = lk.files.freqBackupName;
  if (name.empty()) {
    stations::MakeStamps(lk);
    name = "BK" + lk.stations.stampDDHHMM + ".BK";
  }
  SaveBackupAsk(lk, name);
}

bool HoldsStations(std::string_view backup) {
  return backup.substr(0, 2) == "p," || backup.find("\np,") != std::string_view::npos;
}

std::string OldBackupName(const std::string& name) { return name.substr(0, name.size() - 2) + "OLD"; }

namespace {

// Before BACKUP.BK is replaced, a copy of it that holds stations becomes
// BACKUP.OLD (written whole), so a short run cannot cost a good picture. A
// backup without stations is not worth keeping over the one kept already.
void KeepOldBackup(Lork& lk, const std::string& name, platform::Reach reach) {
  auto& disk = lk.pf.disk;
  if (!EndsWith(UCase(name), "BACKUP.BK") || !disk.Exists(name, reach)) return;
  const auto old = disk.ReadAll(name, kMaxBackupBytes, reach);
  if (old && HoldsStations(*old)) disk.WriteAll(OldBackupName(name), *old, reach);
}

}  // namespace

void OfferOldBackup(Lork& lk, platform::Reach reach) {
  auto& c = lk.core;
  auto& disk = lk.pf.disk;
  const std::string name = map::InDirectoryName("BAKS", c.errorContext);
  if (!EndsWith(UCase(name), "BACKUP.BK")) return;
  const std::string old = OldBackupName(name);
  if (!disk.Exists(old, reach)) return;
  if (disk.Exists(name, reach)) {
    const auto text = disk.ReadAll(name, kMaxBackupBytes, reach);
    if (text && HoldsStations(*text)) return;
  }
  const auto kept = disk.ReadAll(old, kMaxBackupBytes, reach);
  if (!kept || !HoldsStations(*kept)) return;
  core::PromptRow(lk);
  lk.pf.screen.Print("BACKUP.BK holds no station.  Reload the one before it, BACKUP.OLD (Y/N)? ");
  if (core::WaitKey(lk) == "Y") c.errorContext = OldBackupName(c.errorContext);
  core::BlankRow(lk, c.textRows - 2);
}

std::string SharedDataName(const std::string& path, std::string_view file) {
  std::string name = Trim(path);  // a padded answer or field
  if (!name.empty() && name.back() != '\\' && name.back() != '/' && name.back() != ':')
    name += name.find('\\') == std::string::npos && name.find('/') != std::string::npos ? '/' : '\\';
  return name + std::string(file);
}

bool SaveBackup(Lork& lk, platform::Reach reach) {
  auto& c = lk.core;
  auto& f = lk.files;
  const std::string name = c.errorContext;
  if (UCase(name) != "BAKS\\NONE.BK") {
    auto& scr = lk.pf.screen;
    const int row = c.textRows - 2, col = scr.Col();
    scr.Locate(row, col);
    scr.Print(" SAVING " + name);
    KeepOldBackup(lk, name, reach);
    // Written whole or not at all: a failing disk keeps the last backup.
    if (!lk.pf.disk.WriteAll(name, WriteBackup(lk), reach)) {
      // The refusal stays on screen, not the SAVING that never happened.
      scr.Locate(row, col);
      scr.Print(Spaces(static_cast<int>(name.size()) + 8));
      core::BottomNotice(lk, " NOT SAVED: " + name + " (error" + NumText(lk.pf.errors.last) + ")", 12);
      return false;
    }
    const std::string upper = UCase(name);
    f.specialSave = !EndsWith(upper, "BACKUP.BK") && !EndsWith(upper, "DAT");
    SaveTrackHistory(lk);
    SaveLog(lk);
    f.specialSave = false;
  }
  f.nmeaLogOpen = false;
  return true;
}

}  // namespace lork::files

namespace lork::core {

namespace {

// The quit dialogue's "Q" for an end that nobody is there to answer (a
// signal, the window closed): the beacon question is answered "no", so the
// TNC's own beacon stays as it was and never goes on the air unattended
// after LORK has gone; then the operator's RESTORE.TNC and automatic line
// feeds on.
void HandBackTnc(Lork& lk) {
  tnc::WriteTnc(lk, "\x03");
  if (Instr(lk.cfg.digiPath, "GATE") > 0) tnc::TncCommand(lk, "UN LORK VIA RELAY", 0);
  lk.core.errorContext = "SYSTEM\\RESTORE.TNC";
  if (lk.pf.disk.Exists(lk.core.errorContext)) {
    if (const auto restore = tnc::ReadCommandFile(lk, "RESTORE.TNC")) {
      for (const std::string& line : *restore) tnc::TncCommand(lk, line);
    }
  }
  tnc::WriteTnc(lk, lk.cfg.tncType == -1 ? "ALFD ON\r\n" : "AUTOLF ON\r\n");
}

}  // namespace

void QuitProgram(Lork& lk) {
  if (RunEnding(lk)) {
    // Nobody to ask: the default backup, the TNC handed back, the end.
    if (!lk.core.endProgram) {
      lk.core.errorContext = map::InDirectoryName("BAKS", "BACKUP.BK");
      // Nobody is there to answer a red panel: a failure is said on
      // standard error, and the TNC is handed back all the same.
      bool saved = false;
      {
        platform::QuietErrors quiet(lk.pf.errors);
        saved = files::SaveBackup(lk);
        if (!saved) {
          EndNote("backup not written to " + lk.core.errorContext + " (error " +
                  std::to_string(lk.pf.errors.last) + (lk.pf.errors.last == platform::kErrDiskFull ? ", disk full)" : ")"));
        }
        HandBackTnc(lk);
      }
    }
    lk.core.endProgram = true;
    return;
  }
  if (tnc::QuitTnc(lk) != "Q") {
    // The dialogue may have been cut short by the end of the run.
    if (RunEnding(lk)) return QuitProgram(lk);
    PromptRow(lk);
    lk.pf.screen.Print("LORK HAS RESUMED PROCESSING... Enter next LORK command...");
    return;
  }
  files::SaveBackupAsk(lk, "BACKUP.BK");
  lk.core.endProgram = true;
}

}  // namespace lork::core
