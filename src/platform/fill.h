// Flood fill as a search over a w x h grid: from a start cell, every cell
// 4-connected to it through cells for which `inside` holds is visited once,
// as horizontal runs (scan-line order). The search keeps its own record of
// visited cells, so it ends on any picture whatever `inside` answers or
// `visit` paints, and its memory is bounded by the grid: one bit per cell
// and at most two waiting seeds per cell.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace lork::platform {

// inside(x, y) -> bool for a cell of the grid; visit(x0, x1, y) receives
// each run x0..x1 (inclusive) of row y. Returns the number of cells visited.
template <class Inside, class Visit>
size_t FloodSearch(int w, int h, int x, int y, Inside&& inside, Visit&& visit) {
  if (w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return 0;
  const size_t width = static_cast<size_t>(w);
  // Kept between searches: a symbol's small fill runs on every report.
  static thread_local std::vector<uint64_t> seen;
  static thread_local std::vector<std::pair<int, int>> seeds;
  seen.assign((width * static_cast<size_t>(h) + 63) / 64, 0);
  seeds.clear();
  auto isSeen = [&](int px, int py) {
    size_t i = static_cast<size_t>(py) * width + static_cast<size_t>(px);
    return (seen[i >> 6] >> (i & 63)) & 1;
  };
  auto open = [&](int px, int py) { return !isSeen(px, py) && inside(px, py); };
  if (!open(x, y)) return 0;

  seeds.emplace_back(x, y);
  size_t cells = 0;
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < w - 1 && open(right + 1, sy)) ++right;
    for (int i = left; i <= right; ++i) {
      size_t k = static_cast<size_t>(sy) * width + static_cast<size_t>(i);
      seen[k >> 6] |= uint64_t{1} << (k & 63);
    }
    cells += static_cast<size_t>(right - left + 1);
    visit(left, right, sy);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      for (int i = left; i <= right;) {
        if (!open(i, ny)) {
          ++i;
          continue;
        }
        seeds.emplace_back(i, ny);  // one seed per run of the next row
        while (i <= right && open(i, ny)) ++i;
      }
    }
  }
  // A whole-page fill's seeds are not kept for the small fills after it.
  if (seeds.capacity() > 4096) std::vector<std::pair<int, int>>().swap(seeds);
  return cells;
}

// The same search over a grid at most 64 cells wide (a symbol's fill),
// with each row's inside cells as one bit mask: insideRow(y) -> uint64_t,
// bit x set where cell (x, y) is inside; it is asked at most once a row,
// and only for rows the search reaches. Visits the same runs in the same
// order as FloodSearch, at a cost that follows the runs, not the cells.
template <class InsideRow, class Visit>
size_t FloodSearchNarrow(int w, int h, int x, int y, InsideRow&& insideRow, Visit&& visit) {
  if (w <= 0 || w > 64 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return 0;
  const uint64_t all = w == 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1;
  // Per row: the inside cells not yet visited, and the search that read
  // the row (so nothing needs clearing between searches).
  static thread_local std::vector<uint64_t> open;
  static thread_local std::vector<uint32_t> readBy;
  static thread_local uint32_t search = 0;
  static thread_local std::vector<std::pair<int, int>> seeds;
  if (open.size() < static_cast<size_t>(h)) {
    open.resize(static_cast<size_t>(h));
    readBy.resize(static_cast<size_t>(h), search);
  }
  if (++search == 0) {
    std::fill(readBy.begin(), readBy.end(), 0);
    search = 1;
  }
  seeds.clear();
  auto row = [&](int r) -> uint64_t& {
    const size_t i = static_cast<size_t>(r);
    if (readBy[i] != search) {
      readBy[i] = search;
      open[i] = insideRow(r) & all;
    }
    return open[i];
  };
  if (!((row(y) >> x) & 1)) return 0;

  seeds.emplace_back(x, y);
  size_t cells = 0;
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    uint64_t& m = row(sy);
    if (!((m >> sx) & 1)) continue;
    const int right = sx + std::countr_one(m >> sx) - 1;
    const int left = sx - std::countl_one(m << (63 - sx)) + 1;
    const int n = right - left + 1;
    const uint64_t span = (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1) << left;
    m &= ~span;
    cells += static_cast<size_t>(n);
    visit(left, right, sy);
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      // One seed per run of the next row, at the run's first cell.
      for (uint64_t runs = row(ny) & span; runs != 0; runs &= runs + (runs & -runs))
        seeds.emplace_back(std::countr_zero(runs), ny);
    }
  }
  return cells;
}

}  // namespace lork::platform
