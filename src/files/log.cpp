// The packet log: the lines of the ALL list that no log holds yet, written
// to a new file, so that every line heard is in exactly one log.
#include <algorithm>
#include <string>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "files/backup.h"
#include "map/maplist.h"
#include "platform/errors.h"
#include "stations/state.h"

namespace lork::files {

namespace {

// Names tried after a taken one before giving up (a full day of minutes).
constexpr int kMaxNameTries = 1440;

// "DDHHMM" one minute on; the day runs 01..31 and then starts over.
std::string NextMinute(const std::string& stamp) {
  int day = static_cast<int>(Val(Left(stamp, 2)));
  int hour = static_cast<int>(Val(Mid(stamp, 3, 2)));
  int minute = static_cast<int>(Val(Mid(stamp, 5, 2))) + 1;
  if (minute > 59) {
    minute = 0;
    if (++hour > 23) {
      hour = 0;
      if (++day > 31) day = 1;
    }
  }
  auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
  return two(std::clamp(day, 0, 99)) + two(hour) + two(minute);
}

}  // namespace

std::string LogFileName(Lork& lk) {
  return (core::On(lk.cfg.dxClusterMode) ? "DX" : "BL") + lk.stations.stampDDHHMM + ".LOG";
}

std::string FreeLogName(Lork& lk) {
  const std::string prefix = core::On(lk.cfg.dxClusterMode) ? "DX" : "BL";
  std::string stamp = lk.stations.stampDDHHMM;
  std::string name = map::InDirectoryName("LOGS", prefix + stamp + ".LOG");
  // A log saved earlier in the same minute keeps its lines: the next
  // minute's name is taken instead.
  for (int i = 0; i < kMaxNameTries && stamp.size() == 6 && lk.pf.disk.Exists(name); ++i) {
    stamp = NextMinute(stamp);
    name = map::InDirectoryName("LOGS", prefix + stamp + ".LOG");
  }
  return name;
}

void SaveLog(Lork& lk) {
  auto& c = lk.core;
  auto& s = lk.stations;
  auto& f = lk.files;
  const int count = std::clamp(s.allCount, 0, stations::kMaxAll);
  const int unlogged = std::clamp(f.unloggedLines, 0, count);
  if (count < 1 && f.logPending.empty()) return;
  c.errorContext = LogFileName(lk);
  if (core::On(lk.cfg.logEnabled) || f.specialSave) {
    std::string out;
    for (const std::string& line : f.logPending) out += line + "\r\n";
    for (int i = count - unlogged + 1; i <= count; ++i) out += RTrim(s.AllTable[i]) + "\r\n";
    if (out.empty()) return;
    c.errorContext = FreeLogName(lk);
    auto& scr = lk.pf.screen;
    scr.Locate(c.textRows - 2, 50);
    scr.Print(" Saving " + Mid(c.errorContext, 6));
    // A full or missing LOGS folder is no fault to stop the station for:
    // logging goes off, the status line says so, the lines stay for a
    // later log.
    bool written = false;
    {
      platform::QuietErrors quiet(lk.pf.errors);
      written = lk.pf.disk.WriteAll(c.errorContext, out);
    }
    if (!written) {
      lk.cfg.logEnabled = 0;
      f.logFailed = true;
      core::StatusNotice(lk, " LOG FAILED: log off", 12);
      return;
    }
    f.logPending.clear();
    f.unloggedLines = 0;
    f.logFailed = false;
  }
  core::AlertSound(lk, 2);
}

}  // namespace lork::files
