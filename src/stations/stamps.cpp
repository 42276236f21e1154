// Report time stamps, rebuilt on every periodic pass, and the hourly tick.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "stations/table.h"

namespace lork::stations {

namespace {

constexpr double kDaySeconds = 86400;
constexpr double kBeamHeadingLife = 10800;  // a temporary beam heading lasts 3 hours

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", std::max(0, v) % 100);
  return buf;
}

}  // namespace

void MakeStamps(Lork& lk) {
  auto& st = lk.stations;
  const platform::Date date = lk.pf.clock.Today();
  const int seconds = static_cast<int>(std::floor(lk.pf.clock.Now()));
  int day = date.day;
  int minuteOfDay = seconds / 60;
  // HF works in UTC whatever the PC clock holds.
  if (!core::On(lk.cfg.zuluClock) && core::On(lk.cfg.hfBand)) {
    const double zone = std::clamp(lk.cfg.utcOffsetHours, -24.0, 24.0);
    minuteOfDay -= static_cast<int>(std::lround(zone * 60));
    // The day number is not wrapped at month ends.
    while (minuteOfDay < 0) {
      minuteOfDay += 24 * 60;
      --day;
    }
    while (minuteOfDay >= 24 * 60) {
      minuteOfDay -= 24 * 60;
      ++day;
    }
  }
  const int hour = minuteOfDay / 60;
  st.stampDDHHMM = TwoDigits(day) + TwoDigits(hour) + TwoDigits(minuteOfDay % 60);
  st.stampRecved = st.stampDDHHMM + " ";
  const bool utc = core::On(lk.cfg.zuluClock) || core::On(lk.cfg.hfBand);
  st.stampEntered = "@" + st.stampDDHHMM + (utc ? "z" : "/");
  st.stampHour = hour;
}

void HourTick(Lork& lk) {
  auto& st = lk.stations;
  auto& heard = st.HeardCounts;
  st.hourCount = std::clamp(st.hourCount, 0, kMaxHourColumns) + 1;
  heard[st.hourCount][0] = static_cast<int16_t>(Val(Mid(st.stampDDHHMM, 3, 2)));
  if (st.hourCount > kMaxHourColumns) {
    const int lastRow = std::clamp(st.latestCount, 0, kMaxLatest);
    for (int row = 0; row <= lastRow; ++row)
      for (int c = 1; c <= st.hourCount; ++c) heard[c][row] = heard[c + 1][row];
    st.hourCount = kMaxHourColumns;
  }
  // A new hour starts from nothing, whatever an earlier use of the column
  // (a reload, a cleared list) left in it.
  for (size_t row = 1; row < heard[st.hourCount].size(); ++row) heard[st.hourCount][row] = 0;

  const double now = lk.pf.clock.Now();
  double& beamTime = lk.special.beamHeadingTime;
  if (beamTime != 0) {
    // Elapsed time on the midnight clock, so a heading entered before
    // midnight still lasts its full three hours.
    double elapsed = now - beamTime;
    if (elapsed < 0) elapsed += kDaySeconds;
    if (elapsed > kBeamHeadingLife) {
      std::string& own = st.PositsTable[0];
      own = PadTo(Left(PadTo(own, kPositWidth), kColExt - 1) + "Beam heading canceled after 3 hours",
                  kPositWidth);
      beamTime = 0;
    }
  }

  // Consecutive idle hours overwrite the newer of two tick lines.
  int& mi = st.mailIndex;
  mi = std::clamp(mi, 0, kMailSlots);
  auto isTick = [&](int slot) { return Mid(st.MailLog[slot], 6, 1) == "*"; };
  if (mi > 0 && !(isTick(mi) && isTick(mi > 1 ? mi - 1 : kMailSlots))) ++mi;
  if (mi == 0 || mi > kMailSlots) mi = 1;
  const platform::Date date = lk.pf.clock.Today();
  const int secs = static_cast<int>(std::floor(now));
  char line[64];
  std::snprintf(line, sizeof line, "TIME * TICK:%02d-%02d-%04d %02d:%02d:%02d", date.month % 100,
                date.day % 100, date.year % 10000, secs / 3600 % 24, secs / 60 % 60, secs % 60);
  st.MailLog[mi] = PadTo(line, kMailWidth);
}

}  // namespace lork::stations
