#include "platform/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace lork::platform::sdl {
namespace {

TEST(Letterbox, LargestCentredFourByThree) {
  const std::pair<std::pair<int, int>, ViewRect> cases[] = {
      {{960, 720}, {0, 0, 960, 720}},
      {{1280, 720}, {160, 0, 960, 720}},  // bars left and right
      {{800, 1000}, {0, 200, 800, 600}},  // bars above and below
      {{641, 481}, {0, 0, 641, 480}},
      {{0, 100}, {0, 0, 0, 0}},
  };
  for (const auto& [size, rect] : cases) {
    EXPECT_EQ(Letterbox(size.first, size.second), rect) << size.first << "x" << size.second;
  }
}

// The mouse must report the pixel it was put on, at any window size that
// does not shrink the page, in both page heights.
TEST(Letterbox, WarpedPositionsComeBackExactly) {
  for (auto [w, h] : {std::pair{960, 720}, {1280, 720}, {641, 481}, {700, 900}, {1920, 1080}, {777, 555}}) {
    ViewRect r = Letterbox(w, h);
    for (int pageH : {350, 200}) {
      if (r.h < pageH) continue;
      for (int x = 0; x < 640; ++x) {
        int y = x * (pageH - 1) / 639;
        int wx, wy, px, py;
        PageToWindow(r, 640, pageH, x, y, wx, wy);
        WindowToPage(r, 640, pageH, wx, wy, px, py);
        ASSERT_EQ(px, x) << w << "x" << h << " page " << pageH;
        ASSERT_EQ(py, y) << w << "x" << h << " page " << pageH;
      }
    }
  }
}

TEST(Letterbox, PositionsOnTheBarsClampToTheEdge) {
  ViewRect r = Letterbox(1280, 720);  // x 160..1119
  int px, py;
  WindowToPage(r, 640, 350, 10, -5, px, py);
  EXPECT_EQ(px, 0);
  EXPECT_EQ(py, 0);
  WindowToPage(r, 640, 350, 1270, 719, px, py);
  EXPECT_EQ(px, 639);
  EXPECT_EQ(py, 349);
  WindowToPage(r, 640, 350, 160 + 480, 360, px, py);
  EXPECT_EQ(px, 320);
  EXPECT_EQ(py, 175);
}

}  // namespace
}  // namespace lork::platform::sdl
