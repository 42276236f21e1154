#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/fill.h"

namespace lork::platform {
namespace {

// Fills a text picture ('#' walls) from a start and returns it with the
// visited cells as 'o', checking that no cell is visited twice.
std::vector<std::string> Fill(std::vector<std::string> pic, int x, int y, size_t* cells = nullptr) {
  int w = static_cast<int>(pic[0].size()), h = static_cast<int>(pic.size());
  std::vector<int> visits(w * h, 0);
  size_t n = FloodSearch(
      w, h, x, y, [&](int px, int py) { return pic[py][px] != '#'; },
      [&](int x0, int x1, int py) {
        for (int i = x0; i <= x1; ++i) {
          ++visits[py * w + i];
          pic[py][i] = 'o';
        }
      });
  for (int v : visits) EXPECT_LE(v, 1);
  if (cells) *cells = n;
  return pic;
}

TEST(FloodSearch, FillsTheConnectedRegionOnly) {
  std::vector<std::string> pic = {
      "..........",
      ".####.###.",
      ".#..#.#.#.",
      ".#..###.#.",
      ".#......#.",
      ".########.",
  };
  size_t cells = 0;
  auto out = Fill(pic, 2, 2, &cells);
  std::vector<std::string> want = {
      "..........",
      ".####.###.",
      ".#oo#.#o#.",
      ".#oo###o#.",
      ".#oooooo#.",
      ".########.",
  };
  EXPECT_EQ(out, want);
  EXPECT_EQ(cells, 12u);
  // Diagonal gaps do not leak: the search is 4-connected.
  auto outside = Fill({"#.#", ".#.", "#.#"}, 1, 0);
  EXPECT_EQ(outside, (std::vector<std::string>{"#o#", ".#.", "#.#"}));
}

TEST(FloodSearch, StartOnAWallOrOffTheGridVisitsNothing) {
  std::vector<std::string> pic = {"#.", ".."};
  size_t cells = 1;
  EXPECT_EQ(Fill(pic, 0, 0, &cells), pic);
  EXPECT_EQ(cells, 0u);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) EXPECT_EQ(Fill(pic, x, y), pic);
  EXPECT_EQ(FloodSearch(0, 0, 0, 0, [](int, int) { return true; }, [](int, int, int) {}), 0u);
}

TEST(FloodSearch, EndsWhateverThePredicateAnswers) {
  // Always inside, and the visit changes nothing: only the search's own
  // record can end it. Every cell once.
  size_t runs = 0;
  size_t cells = FloodSearch(640, 350, 320, 175, [](int, int) { return true; },
                             [&](int x0, int x1, int) {
                               EXPECT_EQ(x0, 0);
                               EXPECT_EQ(x1, 639);
                               ++runs;
                             });
  EXPECT_EQ(cells, 640u * 350u);
  EXPECT_EQ(runs, 350u);

  // A checkerboard: only the start itself is connected.
  cells = FloodSearch(64, 64, 10, 10, [](int x, int y) { return (x + y) % 2 == 0; }, [](int, int, int) {});
  EXPECT_EQ(cells, 1u);
}

TEST(FloodSearch, ConcaveShapesNeedSeedsBothWays) {
  // A U open at the bottom filled from the bottom-right: the search has to
  // go up, across and down again.
  std::vector<std::string> pic = {
      ".......",
      ".#####.",
      ".#...#.",
      ".#.#.#.",
      ".#.#.#.",
      "...#...",
  };
  auto out = Fill(pic, 6, 5);
  for (const auto& row : out) EXPECT_EQ(row.find('.'), std::string::npos) << row;
}

TEST(FloodSearchNarrow, VisitsTheSameRunsInTheSameOrder) {
  // Random walls of several densities on grids up to the full 64 cells
  // wide: the bit-mask search must give the same runs, in the same order,
  // as the cell-by-cell one (the last run places the pen).
  std::mt19937 rng(7);
  for (int w : {1, 7, 8, 9, 33, 49, 63, 64}) {
    for (int density : {0, 15, 35, 55}) {
      for (int round = 0; round < 4; ++round) {
        const int h = 1 + static_cast<int>(rng() % 40);
        std::vector<std::vector<bool>> wall(h, std::vector<bool>(w));
        for (auto& row : wall)
          for (size_t x = 0; x < row.size(); ++x) row[x] = static_cast<int>(rng() % 100) < density;
        const int x = static_cast<int>(rng() % w), y = static_cast<int>(rng() % h);
        std::vector<std::tuple<int, int, int>> wide, narrow;
        const size_t cells = FloodSearch(
            w, h, x, y, [&](int px, int py) { return !wall[py][px]; },
            [&](int a, int e, int py) { wide.emplace_back(a, e, py); });
        const size_t narrowCells = FloodSearchNarrow(
            w, h, x, y,
            [&](int py) {
              uint64_t m = 0;
              for (int i = 0; i < w; ++i)
                if (!wall[py][i]) m |= uint64_t{1} << i;
              return m | ~uint64_t{0} << (w - 1) << 1;  // bits past the grid are ignored
            },
            [&](int a, int e, int py) { narrow.emplace_back(a, e, py); });
        ASSERT_EQ(narrow, wide) << "w=" << w << " density=" << density << " round=" << round;
        EXPECT_EQ(narrowCells, cells);
      }
    }
  }
  // Too wide, or a start off the grid: nothing.
  auto all = [](int) { return ~uint64_t{0}; };
  auto none = [](int, int, int) { ADD_FAILURE(); };
  EXPECT_EQ(FloodSearchNarrow(65, 4, 0, 0, all, none), 0u);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {8, 0}, {0, 4}}) EXPECT_EQ(FloodSearchNarrow(8, 4, x, y, all, none), 0u);
}

}  // namespace
}  // namespace lork::platform
