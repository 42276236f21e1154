// What the fuzz targets over a whole Lork share: a headless platform made
// once per process, and the shape every table must keep whatever came in.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/lork.h"
#include "platform/headless/headless.h"
#include "stations/state.h"

namespace lork::fuzz {

inline platform::Platform& SharedPlatform(const std::string& folder, double secondsOfDay, platform::Date date) {
  static std::unique_ptr<platform::Platform> pc = [&] {
    const auto dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    platform::headless::Options o{platform::Adapter::Ega(), dir,
                                  platform::Clock::Virtual(secondsOfDay, date, 0), "", false};
    return platform::headless::MakePlatform(o);
  }();
  return *pc;
}

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Counts within their tables, every record at its width.
inline void CheckTables(const Lork& lk) {
  const auto& st = lk.stations;
  Check(st.positCount >= 0 && st.positCount <= stations::kMaxPosits);
  Check(st.latestCount >= 0 && st.latestCount <= stations::kMaxLatest);
  Check(st.allCount >= 0 && st.allCount <= stations::kMaxAll);
  Check(st.mailIndex >= 0 && st.mailIndex <= stations::kMailSlots);
  Check(st.hourCount >= 0 && st.hourCount < stations::kMaxHourColumns);
  Check(st.curPosit >= -1 && st.curPosit <= st.positCount);
  Check(st.curLatest >= -1 && st.curLatest <= st.latestCount);
  Check(lk.rx.inCount >= 0 && lk.rx.inCount <= 22);
  Check(lk.tx.outCount >= 0 && lk.tx.outCount <= 10);
  Check(lk.rx.bulletinCount >= 0 && lk.rx.bulletinCount <= 23);
  for (const auto& r : st.PositsTable) Check(r.size() == 80);
  for (const auto& r : st.LatestTable) Check(r.size() == 120);
  for (const auto& r : st.PathTable) Check(r.size() == 80);
  for (const auto& r : st.AllTable) Check(r.size() == 120);
  for (const auto& r : st.MailLog) Check(r.size() == 80);
  for (const auto& r : lk.rx.MsgInText) Check(r.size() <= 120);
  for (const auto& r : lk.tx.OutMsgs) Check(r.size() <= 120);
  for (const auto& col : st.HeardCounts)
    for (auto n : col) Check(n >= 0 && n <= 99);
  Check(std::isfinite(lk.cfg.mapCentreLat) && std::isfinite(lk.cfg.viewRange));
}

}  // namespace lork::fuzz
