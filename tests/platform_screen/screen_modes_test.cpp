/*
 * Checks how a Screen takes requests for modes, text rows, pages and palette entries, and what a
 * refused request leaves behind. The adapter test builds its own sink, hub and screen for each
 * table row, while the others share the ScreenTest fixture and count on it starting with a page
 * 350 lines high. A refusal shows up twice, as a false result and as an error code pushed to
 * sink.raised, so tests read both.
 */
#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace lork::platform::testing {
namespace {

// The flags give the expected answer to four requests. The 43-row request is made right after the
// one for mode 9, so rows43 also depends on mode 9 having been accepted.
struct AdapterCase {
  const char* name;
  Adapter adapter;
  bool mode9, mode8, rows43, page1;
};

const AdapterCase kAdapters[] = {
    {"ega", Adapter::Ega(), true, true, true, true},
    {"cga", Adapter::Cga(), false, true, false, true},
    {"mono", Adapter::Mono(), false, false, false, false},
};

// Each request the start-up probe makes, on each adapter: accepted ones
// change the state, refused ones raise error 5 and change nothing.
TEST(ScreenModes, ProbeRequestsOnEachAdapter) {
  for (const AdapterCase& c : kAdapters) {
    SCOPED_TRACE(c.name);
    // The hub is handed a pointer to the sink, so the sink is declared first and outlives it.
    RecordingSink sink;
    ErrorHub hub;
    hub.Install(&sink);
    Screen screen(c.adapter, hub);
    ASSERT_TRUE(screen.SetMode(2));
    // A marker dot: if the coming mode 9 request is refused, it must still be there.
    screen.PSet(5, 5, 1);

    // The request runs while the arguments are evaluated, before this body, so the sink already
    // holds its error. The list is emptied afterwards to keep one request's error out of the next
    // check.
    auto expect = [&](bool accepted, bool result) {
      EXPECT_EQ(result, accepted);
      if (accepted) {
        EXPECT_TRUE(sink.raised.empty());
      } else {
        EXPECT_EQ(sink.raised, std::vector<int>{kErrIllegalFunction});
        EXPECT_EQ(hub.last, kErrIllegalFunction);
      }
      sink.raised.clear();
    };

    expect(c.mode9, screen.SetMode(9));
    EXPECT_EQ(screen.Mode(), c.mode9 ? 9 : 2);
    EXPECT_EQ(screen.Height(), c.mode9 ? 350 : 200);
    if (!c.mode9) {
      EXPECT_EQ(screen.Point(5, 5), 1) << "a refused mode must not clear the screen";
    }

    expect(c.rows43, screen.SetTextRows(43));
    EXPECT_EQ(screen.TextRows(), c.rows43 ? 43 : 25);
    // The cell height follows from the rows: 25 rows of 14 fill 350 lines and 25 of 8 fill 200,
    // while 43 rows of 8 need 344 of the 350.
    EXPECT_EQ(screen.CharHeight(), c.rows43 ? 8 : c.mode9 ? 14 : 8);
    expect(true, screen.SetTextRows(25));

    expect(c.mode8, screen.SetMode(8));
    // From here the page requests are made in mode 2 on all three adapters.
    expect(true, screen.SetMode(2));

    expect(c.page1, screen.SetPages(1, 1));
    EXPECT_EQ(screen.ActivePage(), c.page1 ? 1 : 0);
    EXPECT_EQ(screen.VisualPage(), c.page1 ? 1 : 0);
    // Back to page 0 first, or a visual page of 1 could be left over from the request above.
    expect(true, screen.SetPages(0, 0));
    expect(c.page1, screen.SetPages(0, 1));
    EXPECT_EQ(screen.VisualPage(), c.page1 ? 1 : 0);
  }
}

TEST_F(ScreenTest, RefusesWhatNoAdapterHas) {
  ASSERT_TRUE(screen.SetMode(8));
  EXPECT_FALSE(screen.SetTextRows(43));  // 43 rows only in mode 9
  EXPECT_FALSE(screen.SetTextRows(50));
  EXPECT_FALSE(screen.SetMode(12));
  EXPECT_FALSE(screen.SetPages(2, 0));
  EXPECT_FALSE(screen.SetPages(0, -1));
  // One error per refused call. The parentheses ask for five copies; braces would make a list of
  // two numbers.
  EXPECT_EQ(sink.raised, std::vector<int>(5, kErrIllegalFunction));
  EXPECT_EQ(screen.Mode(), 8);
  EXPECT_EQ(screen.TextRows(), 25);
}

TEST_F(ScreenTest, ModeGeometry) {
  struct {
    int mode, height, charHeight;
    // The aspect figures equal 4 * height / (3 * 640): 1400 / 1920 = 0.72917 and 800 / 1920 =
    // 0.41667. The tolerance below covers their rounding to four places.
    double aspect;
  } cases[] = {{9, 350, 14, 0.7292}, {8, 200, 8, 0.4167}, {2, 200, 8, 0.4167}};
  for (auto c : cases) {
    ASSERT_TRUE(screen.SetMode(c.mode));
    EXPECT_EQ(screen.Height(), c.height);
    EXPECT_EQ(screen.CharHeight(), c.charHeight);
    EXPECT_EQ(screen.TextRows(), 25);
    EXPECT_NEAR(screen.StandardAspect(), c.aspect, 5e-5);
  }
}

TEST_F(ScreenTest, SettingAModeClearsBothPagesAndResetsState) {
  ASSERT_TRUE(screen.SetPages(1, 1));
  screen.PSet(1, 1, 4);
  screen.Print("hi");
  screen.SetPalette(3, 40);
  // Page 1 stays visible while page 0 is drawn on, so the mode change has a visual page to reset.
  ASSERT_TRUE(screen.SetPages(0, 1));
  screen.PSet(2, 2, 4);
  ASSERT_TRUE(screen.SetMode(9));
  EXPECT_EQ(screen.ActivePage(), 0);
  EXPECT_EQ(screen.VisualPage(), 0);
  for (int page = 0; page < 2; ++page) {
    const uint8_t* px = screen.Pixels(page);
    EXPECT_EQ(std::count(px, px + Screen::kWidth * 350, 0), Screen::kWidth * 350);
    EXPECT_EQ(screen.TextRow(page, 1), std::string(80, ' '));
  }
  EXPECT_EQ(screen.Rgb(3), 0x00AAAAu);
  EXPECT_EQ(screen.Row(), 1);
  EXPECT_EQ(screen.Col(), 1);
}

TEST_F(ScreenTest, DefaultPaletteIsTheStandardSixteen) {
  // Bits 1, 2 and 4 add AA to blue, green and red, and bit 8 adds 55 to all three: 9 gives
  // 0x5555FF. Entry 6 breaks the pattern, with 55 for green instead of AA.
  const uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(screen.Rgb(i), expected[i]) << i;
}

TEST_F(ScreenTest, PaletteEntriesTakeEgaColours) {
  // The palette serves both pages, so a change to it must raise both counters.
  uint64_t g0 = screen.Generation(0), g1 = screen.Generation(1);
  screen.SetPalette(6, 6);  // what the probe does: brown becomes dark yellow
  EXPECT_EQ(screen.Rgb(6), 0xAAAA00u);
  EXPECT_GT(screen.Generation(0), g0) << "presenters must redraw on a palette change";
  EXPECT_GT(screen.Generation(1), g1);
  screen.SetPalette(0, 63);
  EXPECT_EQ(screen.Rgb(0), 0xFFFFFFu);
  screen.SetPalette(0, -1);  // keeps the entry
  EXPECT_EQ(screen.Rgb(0), 0xFFFFFFu);
  EXPECT_TRUE(sink.raised.empty());

  // Just past each limit: entries run from 0 to 15 and colours from 0 to 63.
  screen.SetPalette(16, 1);
  screen.SetPalette(1, 64);
  EXPECT_EQ(sink.raised, (std::vector<int>{kErrIllegalFunction, kErrIllegalFunction}));
  EXPECT_EQ(screen.Rgb(1), 0x0000AAu);

  screen.ResetPalette();
  EXPECT_EQ(screen.Rgb(0), 0u);
  EXPECT_EQ(screen.Rgb(6), 0xAA5500u);
}

TEST_F(ScreenTest, TwoColourModeShowsEveryColourButZeroAsWhite) {
  ASSERT_TRUE(screen.SetMode(2));
  screen.PSet(10, 10, 12);
  screen.FillBox(20, 20, 21, 21, 4);
  screen.Line(0, 5, 3, 5, 9);
  EXPECT_EQ(screen.Point(10, 10), 1);
  EXPECT_EQ(screen.Point(21, 21), 1);
  EXPECT_EQ(screen.Point(3, 5), 1);
  screen.PSet(10, 10, 0);
  EXPECT_EQ(screen.Point(10, 10), 0);
  EXPECT_EQ(screen.Rgb(0), 0u);
  EXPECT_EQ(screen.Rgb(1), 0xFFFFFFu);
}

TEST_F(ScreenTest, DrawingOnPageOneLeavesPageZeroAlone) {
  screen.PSet(3, 3, 2);
  ASSERT_TRUE(screen.SetPages(1, 0));
  // Read after the page switch, so that the checks below measure drawing alone.
  uint64_t shown = screen.Generation(0), drawn = screen.Generation(1);
  std::vector<uint8_t> before(screen.Pixels(0), screen.Pixels(0) + Screen::kWidth * 350);

  screen.FillBox(0, 0, 639, 349, 7);
  EXPECT_EQ(screen.Point(3, 3), 7) << "Point reads the active page";
  screen.Locate(1, 1);
  screen.Print("page one");

  EXPECT_TRUE(std::equal(before.begin(), before.end(), screen.Pixels(0)));
  EXPECT_EQ(screen.Generation(0), shown);
  EXPECT_GT(screen.Generation(1), drawn);
  EXPECT_EQ(screen.TextAt(1, 1, 1, 8), "page one");
  EXPECT_EQ(screen.TextAt(0, 1, 1, 8), std::string(8, ' '));
  EXPECT_EQ(screen.Pixels(2), nullptr);

  ASSERT_TRUE(screen.SetPages(0, 1));
  EXPECT_EQ(screen.Point(3, 3), 2);
}

}  // namespace
}  // namespace lork::platform::testing
