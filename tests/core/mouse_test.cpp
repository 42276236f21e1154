/*
 * Checks how mouse polls become key strings such as Enter, P or Home, left in currentKey. Most
 * tests call MouseService through Poll; one goes through a whole main-loop pass. The zoom menu
 * takes two clicks: a right click opens it and remembers the map cursor, then a left click on an
 * entry sets the range and puts the cursor back.
 */
#include <gtest/gtest.h>

#include "core/run.h"
#include "support/fixture.h"

namespace lork {
namespace {

using test::Fixture;

// The length is given because the key starts with a zero byte, at which a plain literal would end.
const std::string kHome("\0G", 2);

struct MouseFixture : Fixture {
  MouseFixture() {
    core::StartDisplay(lk);
    lk.core.screenName = "MAP";
    lk.cfg.viewRange = 64;
  }
  // One mouse poll, a little later than the last so the debounce lets it by.
  std::string Poll(int buttons, int x, int y) {
    Advance(0.25);
    lk.core.currentKey.clear();
    core::MouseService(lk, buttons, x, y);
    return lk.core.currentKey;
  }
};

TEST(Mouse, RightClickOpensTheZoomMenuOnTheMap) {
  MouseFixture f;
  f.Poll(0, 100, 100);  // the pointer arrives; the cursor follows it
  // Set after the pointer's move, which would have changed the cursor. The click at the same spot
  // then remembers these values.
  f.lk.map.cursorLat = 39.1;
  f.lk.map.cursorLon = 76.6;
  EXPECT_EQ(f.Poll(2, 100, 100), "c");
  EXPECT_TRUE(f.lk.core.zoomMenuOpen);
  EXPECT_EQ(f.Text(13, 26, 29), "ZOOM .1 .2 .5  1  2  4  8  16");
  EXPECT_EQ(f.Pixel(186, 168), 14);
  EXPECT_EQ(f.Pixel(440, 182), 14);
  EXPECT_TRUE(f.lk.core.zoomPosRemembered);
  EXPECT_DOUBLE_EQ(f.lk.core.zoomLat, 39.1);
}

TEST(Mouse, MainLoopPutsThePointerOnTheOneEntry) {
  MouseFixture f;
  f.mouse.Click(100, 100, 2);
  core::MainLoopPass(f.lk);
  EXPECT_TRUE(f.lk.core.zoomMenuOpen);
  const auto at = f.mouse.State();
  // Pixel 320 begins text column 41. The menu starts at column 26, so this is the entry 1, which
  // leaves the range as it is.
  EXPECT_EQ(at.x, 320);
  EXPECT_EQ(at.y, f.lk.core.centreY);
  EXPECT_EQ(f.lk.core.currentKey, "");
}

// x is a pixel in the menu's row: 248 / 8 = 31, so column 32, the digit of .1. The ranges start
// from the fixture's 64, giving 8 for .1 and 1024 for 16.
struct ZoomCase {
  int x;
  double range;
};

class Zoom : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(Zoom, LeftClickOnAnEntryScalesTheRangeAroundTheRememberedCursor) {
  MouseFixture f;
  f.Poll(0, 320, 175);
  f.lk.map.cursorLat = 39.1;
  f.lk.map.cursorLon = 76.6;
  f.Poll(2, 320, 175);
  // The pointer moves on to the entry (and the cursor with it) before the click.
  EXPECT_EQ(f.Poll(1, GetParam().x, 175), kHome);
  EXPECT_DOUBLE_EQ(f.lk.cfg.viewRange, GetParam().range);
  EXPECT_FALSE(f.lk.core.zoomMenuOpen);
  EXPECT_FALSE(f.lk.core.zoomPosRemembered);
  EXPECT_DOUBLE_EQ(f.lk.map.cursorLat, 39.1);
  EXPECT_DOUBLE_EQ(f.lk.map.cursorLon, 76.6);
}

INSTANTIATE_TEST_SUITE_P(Entries, Zoom,
                         ::testing::Values(ZoomCase{248, 8},      // ".1": 1/8
                                           ZoomCase{296, 32},     // ".5"
                                           ZoomCase{324, 64},     // "1"
                                           ZoomCase{368, 256},    // "4"
                                           ZoomCase{424, 1024}),  // "16"
                         [](const auto& info) { return "X" + std::to_string(info.param.x); });

TEST(Mouse, LeftClickGivesEnterOrTheCornerCommand) {
  MouseFixture f;
  EXPECT_EQ(f.Poll(1, 300, 200), "\r");
  EXPECT_EQ(f.Poll(1, 50, 30), "P");
  f.lk.core.screenName = "POSITS";
  EXPECT_EQ(f.Poll(1, 50, 30), "\r");
  // On a list the pointer's pixel row is kept, not a text row number.
  EXPECT_EQ(f.lk.core.selectedListRow, 30);
}

TEST(Mouse, RightClickOffTheMapOrDozingGivesHome) {
  MouseFixture f;
  f.lk.core.screenName = "LSL";
  EXPECT_EQ(f.Poll(2, 10, 120), kHome);
  EXPECT_EQ(f.lk.core.selectedListRow, 120);
  f.lk.core.screenName = "MAP";
  f.lk.core.dozing = true;
  EXPECT_EQ(f.Poll(2, 10, 130), kHome);
  EXPECT_FALSE(f.lk.core.zoomMenuOpen);
}

TEST(Mouse, HeldButtonRepeatsAtMostEveryFifthOfASecond) {
  MouseFixture f;
  EXPECT_EQ(f.Poll(1, 300, 200), "\r");
  f.Advance(0.1);  // 0.1 s after the accepted click
  f.lk.core.currentKey.clear();
  core::MouseService(f.lk, 1, 300, 200);
  EXPECT_EQ(f.lk.core.currentKey, "");
  // This makes 0.25 s since the accepted click but only 0.15 s since the refused one, so a refused
  // poll must not restart the wait.
  f.Advance(0.15);
  core::MouseService(f.lk, 1, 300, 200);
  EXPECT_EQ(f.lk.core.currentKey, "\r");
}

}  // namespace
}  // namespace lork
