// The shape every table must keep, whatever came in from the air, a file or
// the keyboard: shared by the tests and the fuzz targets.
#pragma once

#include <cmath>
#include <string>

#include "core/lork.h"
#include "stations/state.h"

namespace lork::test {

// The first rule the station breaks, or "" when it keeps them all: counts
// within their tables, current indices inside them, every record at its
// width, heard counts of two digits, a finite map view.
inline std::string TableFault(const Lork& lk) {
  const auto& st = lk.stations;
  auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  if (!within(st.positCount, 0, stations::kMaxPosits)) return "positCount";
  if (!within(st.latestCount, 0, stations::kMaxLatest)) return "latestCount";
  if (!within(st.allCount, 0, stations::kMaxAll)) return "allCount";
  if (!within(st.mailIndex, 0, stations::kMailSlots)) return "mailIndex";
  if (!within(st.hourCount, 0, stations::kMaxHourColumns - 1)) return "hourCount";
  if (!within(st.curPosit, -1, st.positCount)) return "curPosit";
  if (!within(st.hookedPosit, -1, st.positCount)) return "hookedPosit";
  if (!within(st.curLatest, -1, st.latestCount)) return "curLatest";
  if (!within(lk.rx.inCount, 0, 22)) return "inCount";
  if (!within(lk.tx.outCount, 0, 10)) return "outCount";
  if (!within(lk.rx.bulletinCount, 0, 23)) return "bulletinCount";
  auto widths = [](const auto& table, size_t width) {
    for (const auto& r : table)
      if (r.size() != width) return false;
    return true;
  };
  if (!widths(st.PositsTable, stations::kPositWidth)) return "PositsTable width";
  if (!widths(st.LatestTable, stations::kLatestWidth)) return "LatestTable width";
  if (!widths(st.PathTable, stations::kPathWidth)) return "PathTable width";
  if (!widths(st.AllTable, stations::kAllWidth)) return "AllTable width";
  if (!widths(st.MailLog, stations::kMailWidth)) return "MailLog width";
  for (const auto& r : lk.rx.MsgInText)
    if (r.size() > 120) return "MsgInText width";
  for (const auto& r : lk.tx.OutMsgs)
    if (r.size() > 120) return "OutMsgs width";
  for (const auto& col : st.HeardCounts)
    for (auto n : col)
      if (n < 0 || n > 99) return "HeardCounts";
  if (!std::isfinite(lk.cfg.mapCentreLat) || !std::isfinite(lk.cfg.mapCentreLon)) return "map centre";
  if (!std::isfinite(lk.cfg.viewRange) || lk.cfg.viewRange <= 0) return "viewRange";
  return {};
}

}  // namespace lork::test
