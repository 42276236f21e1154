#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/fill.h"
#include "platform/vector_draw.h"
#include "screen_fixture.h"

namespace lork::platform::testing {
namespace {

constexpr double kPi = std::numbers::pi;

TEST_F(ScreenTest, PointsClipAndMoveThePen) {
  screen.PSet(639, 349, 9);
  EXPECT_EQ(screen.Point(639, 349), 9);
  uint64_t g = screen.Generation(0);
  screen.PSet(-1, 10, 9);
  screen.PSet(640, 10, 9);
  screen.PSet(10, 350, 9);
  EXPECT_EQ(screen.Generation(0), g) << "nothing drawn off the page";
  EXPECT_EQ(screen.Pen().x, 10);
  EXPECT_EQ(screen.Pen().y, 350);
  EXPECT_EQ(screen.Pen().colour, 9);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {640, 0}, {0, 350}, {INT_MIN, INT_MAX}}) {
    EXPECT_EQ(screen.Point(x, y), -1);
  }
}

TEST_F(ScreenTest, LineStylePatternRunsAlongTheLine) {
  screen.Line(10, 20, 41, 20, 15, 0xF0F0);
  EXPECT_EQ(Area(screen, 10, 20, 32, 1)[0], "FFFF....FFFF....FFFF....FFFF....");
  screen.Line(41, 30, 10, 30, 15, 0xC000);  // drawn from its first point
  EXPECT_EQ(Area(screen, 10, 30, 32, 1)[0], "..............FF..............FF");
  EXPECT_EQ(screen.Pen().x, 10);
  EXPECT_EQ(screen.Pen().y, 30);
}

TEST_F(ScreenTest, BoxCarriesTheStyleRoundItsEdge) {
  // 36 edge pixels; a pattern of one dot in 16 lands on steps 0, 16 and 32:
  // the top-left corner, 7 down the right side, 4 down the left side.
  screen.Box(0, 0, 9, 9, 15, 0x8000);
  EXPECT_EQ(CountColour(screen, 15), 3);
  EXPECT_EQ(screen.Point(0, 0), 15);
  EXPECT_EQ(screen.Point(9, 7), 15);
  EXPECT_EQ(screen.Point(0, 4), 15);

  screen.Box(30, 9, 20, 0, 4);
  auto a = Area(screen, 20, 0, 11, 10);
  EXPECT_EQ(a[0], "44444444444");
  EXPECT_EQ(a[5], "4.........4");
  EXPECT_EQ(a[9], "44444444444");
  EXPECT_EQ(CountColour(screen, 4), 2 * 11 + 2 * 8);
}

TEST_F(ScreenTest, FillBoxClipsToThePage) {
  screen.FillBox(630, 340, 700, 400, 3);
  EXPECT_EQ(CountColour(screen, 3), 10 * 10);
  screen.FillBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1);
  EXPECT_EQ(CountColour(screen, 1), 640 * 350);
}

TEST_F(ScreenTest, ClippedLinesKeepTheirSlopeAndStyle) {
  // Slope exactly 1/2 from far off the page: one pixel per column, halves
  // rounded down the screen, the style counted from the off-page start.
  screen.Line(-100, -50, 1180, 590, 14);
  for (int x = 0; x < 640; ++x) {
    int y = (x + 1) / 2;
    ASSERT_EQ(screen.Point(x, y), 14) << x;
  }
  EXPECT_EQ(CountColour(screen, 14), 640);

  ASSERT_TRUE(screen.SetMode(9));
  screen.Line(-16, 100, 700, 100, 2, 0x8000);
  EXPECT_EQ(CountColour(screen, 2), 40);
  EXPECT_EQ(screen.Point(0, 100), 2);
  EXPECT_EQ(screen.Point(16, 100), 2);

  // Extreme end points neither hang nor stray.
  screen.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 5);
  screen.Line(INT_MAX, 0, INT_MIN, 349, 6);
  screen.Line(INT_MIN, 175, INT_MAX, 175, 7);
  EXPECT_EQ(CountColour(screen, 7), 640);
  screen.Line(5000, 5000, 6000, 7000, 8);
  EXPECT_EQ(CountColour(screen, 8), 0);
}

TEST_F(ScreenTest, CirclesUseTheModeAspectUnlessGiven) {
  struct {
    int mode;
    double aspect;
    int rx, ry;
  } cases[] = {
      {9, 0, 100, 73},    // 100 x 0.7292
      {8, 0, 100, 42},    // 100 x 0.4167
      {9, 1, 100, 100},
      {9, 2, 50, 100},    // above 1 the radius is the y radius
      {9, 0.5, 100, 50},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.aspect * 10);
    ASSERT_TRUE(screen.SetMode(c.mode));
    int cy = screen.Height() / 2;
    screen.Circle(320, cy, 100, 15, Screen::kFull, Screen::kFull, c.aspect);
    EXPECT_EQ(screen.Point(320 + c.rx, cy), 15);
    EXPECT_EQ(screen.Point(320 - c.rx, cy), 15);
    EXPECT_EQ(screen.Point(320, cy - c.ry), 15);
    EXPECT_EQ(screen.Point(320, cy + c.ry), 15);
    // Nothing outside the bounding box, and the box's edges are touched
    // only at the four extremes' columns and rows.
    int minX = 640, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < 640; ++x) {
        if (screen.Point(x, y) != 15) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    EXPECT_EQ(minX, 320 - c.rx);
    EXPECT_EQ(maxX, 320 + c.rx);
    EXPECT_EQ(minY, cy - c.ry);
    EXPECT_EQ(maxY, cy + c.ry);
    EXPECT_EQ(screen.Pen().x, 320);
    EXPECT_EQ(screen.Pen().y, cy);
  }
}

TEST_F(ScreenTest, FloodFillInsideACircleStaysInsideAndFillsIt) {
  screen.Circle(320, 175, 120, 15);
  screen.PSet(300, 170, 4);  // a stray pixel of the fill colour inside
  screen.Paint(320, 175, 4, 15);
  for (int y = 0; y < 350; ++y) {
    int left = -1, right = -1;
    for (int x = 0; x < 640; ++x) {
      if (screen.Point(x, y) == 15) {
        if (left < 0) left = x;
        right = x;
      }
    }
    for (int x = 0; x < 640; ++x) {
      int c = screen.Point(x, y);
      if (left < 0 || x < left || x > right) {
        ASSERT_EQ(c, 0) << "leaked at " << x << "," << y;
      } else if (c != 15) {
        ASSERT_EQ(c, 4) << "missed at " << x << "," << y;
      }
    }
  }
}

TEST_F(ScreenTest, FloodFillFollowsAWindingCorridor) {
  // A box split by walls hanging alternately from the top and the bottom:
  // one corridor that winds back and forth.
  screen.Box(10, 10, 90, 50, 15);
  for (int x = 20; x < 90; x += 10) {
    bool fromTop = (x / 10) % 2 == 0;
    screen.Line(x, fromTop ? 11 : 20, x, fromTop ? 40 : 49, 15);
  }
  int walls = CountColour(screen, 15);
  screen.Paint(15, 30, 15, 15);  // border colour = fill colour, as the symbols do
  EXPECT_EQ(CountColour(screen, 15), 81 * 41);
  EXPECT_GT(81 * 41, walls);
  EXPECT_EQ(screen.Point(9, 30), 0);
  EXPECT_EQ(screen.Point(91, 30), 0);

  uint64_t g = screen.Generation(0);
  screen.Paint(10, 10, 3, 15);  // on the border
  screen.Paint(-1, 5, 3, 15);   // off the page
  EXPECT_EQ(screen.Generation(0), g);
  EXPECT_EQ(CountColour(screen, 3), 0);
}

TEST_F(ScreenTest, WindowedFillMatchesTheSearchOverThePage) {
  // Random speckle near the page's corners, filled inside windows narrow
  // and wide, cut by the page edge or not: the page and the pen as the
  // plain search over a copy of the page would leave them.
  std::mt19937 rng(11);
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case windows[] = {{100, 100, 148, 148}, {0, 0, 63, 20},  {-24, -10, 24, 30}, {600, 320, 663, 373},
                          {100, 100, 164, 130}, {50, 40, 250, 90}, {37, 5, 38, 60}};
  for (const Case& win : windows) {
    for (int round = 0; round < 3; ++round) {
      screen.Cls();
      for (int i = 0; i < 9000; ++i) {
        const int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 350);
        screen.PSet(x, y, static_cast<int>(rng() % 3) * 7);  // 0, 7 and 14
      }
      const int cx0 = std::max(win.x0, 0), cy0 = std::max(win.y0, 0);
      const int cx1 = std::min(win.x1, 639), cy1 = std::min(win.y1, 349);
      const int sx = cx0 + static_cast<int>(rng() % (cx1 - cx0 + 1));
      const int sy = cy0 + static_cast<int>(rng() % (cy1 - cy0 + 1));
      const int border = round == 2 ? 0 : 7, fill = round == 1 ? 7 : 9;
      std::vector<uint8_t> want(screen.Pixels(0), screen.Pixels(0) + 640 * 350);
      int penX = -1, penY = -1;
      const size_t cells = FloodSearch(
          cx1 - cx0 + 1, cy1 - cy0 + 1, sx - cx0, sy - cy0,
          [&](int px, int py) { return want[(py + cy0) * 640 + px + cx0] != border; },
          [&](int a, int e, int py) {
            for (int i = a; i <= e; ++i) want[(py + cy0) * 640 + i + cx0] = static_cast<uint8_t>(fill);
            penX = e + cx0;
            penY = py + cy0;
          });
      const double keepX = screen.Pen().x, keepY = screen.Pen().y;
      EXPECT_EQ(screen.PaintWithin(sx, sy, fill, border, win.x0, win.y0, win.x1, win.y1), cells > 0);
      ASSERT_TRUE(std::equal(want.begin(), want.end(), screen.Pixels(0)))
          << win.x0 << "," << win.y0 << " round " << round;
      EXPECT_EQ(screen.Pen().x, cells ? penX : keepX);
      EXPECT_EQ(screen.Pen().y, cells ? penY : keepY);
    }
  }
}

TEST_F(ScreenTest, SmallCirclesAreTheSameWholeOrCutByTheEdge) {
  // A whole circle and the same circle cut by the left edge are drawn by
  // different ways; on the columns both show, they must agree.
  for (double aspect : {0.0, 1.0, 0.4, 2.5}) {
    for (double r = 0; r <= 40; r += 1.5) {
      screen.Cls();
      screen.Circle(320, 175, r, 14, Screen::kFull, Screen::kFull, aspect);
      const int shift = 320 - 3;
      screen.Circle(3, 175, r, 14, Screen::kFull, Screen::kFull, aspect);
      for (int y = 100; y < 250; ++y)
        for (int x = 0; x < 60; ++x)
          ASSERT_EQ(screen.Point(x, y), screen.Point(x + shift, y)) << "r=" << r << " aspect=" << aspect << " at " << x << "," << y;
    }
  }
}

TEST_F(ScreenTest, DrawingTextsMakesTheLanguagesSegments) {
  // Random texts from odd pen places, turned or not, some cut by the page
  // edge or ending in a bad command: the page shows the segments the
  // language gives, and the pen ends where the language leaves it.
  struct Recorder : DrawTarget {
    std::vector<std::array<int, 5>> segments;
    void Segment(int x1, int y1, int x2, int y2, int colour) override {
      segments.push_back({x1, y1, x2, y2, colour});
    }
  };
  RecordingSink otherSink;
  ErrorHub otherHub;
  otherHub.Install(&otherSink);
  Screen other(Adapter::Ega(), otherHub);
  std::mt19937 rng(5);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static constexpr std::string_view kMoves = "UDLREFGH";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = pick(12) + 1; i > 0; --i) {
      const int kind = pick(10);
      if (kind < 5) {
        if (pick(3) == 0) text += pick(2) ? "B" : "N";
        text += kMoves[static_cast<size_t>(pick(8))];
        if (pick(4)) text += std::to_string(pick(12));
      } else if (kind == 5) {
        text += "M" + std::string(pick(2) ? "+" : "-") + std::to_string(pick(20)) + "," + std::to_string(pick(20) - 10);
      } else if (kind == 6) {
        text += "M" + std::to_string(pick(700) - 30) + "," + std::to_string(pick(400) - 25);
      } else if (kind == 7) {
        text += "C" + std::to_string(pick(16));
      } else if (kind == 8) {
        text += "TA" + std::to_string(pick(4) == 0 ? pick(721) - 360 : 360 * (pick(3) - 1));
      } else {
        text += pick(6) == 0 ? "Q" : "u2";
      }
    }
    DrawPen start;
    start.x = pick(660) - 10 + pick(4) * 0.25;
    start.y = pick(370) - 10 + pick(4) * 0.25;
    start.colour = pick(16);
    start.angle = pick(3) == 0 ? 90 : 0;
    screen.Cls();
    other.Cls();
    screen.Pen() = start;
    const bool ok = screen.Draw(text);
    DrawPen pen = start;
    Recorder rec;
    EXPECT_EQ(RunDrawCommands(text, pen, rec), ok) << text;
    for (const auto& [x1, y1, x2, y2, c] : rec.segments) other.Line(x1, y1, x2, y2, c);
    ASSERT_TRUE(std::equal(other.Pixels(0), other.Pixels(0) + 640 * 350, screen.Pixels(0))) << text;
    EXPECT_EQ(screen.Pen().x, pen.x) << text;
    EXPECT_EQ(screen.Pen().y, pen.y) << text;
    EXPECT_EQ(screen.Pen().colour, pen.colour) << text;
    EXPECT_EQ(screen.Pen().angle, pen.angle) << text;
  }
}

TEST_F(ScreenTest, ArcsAndRadiusLines) {
  screen.Circle(320, 175, 50, 15, 0, kPi / 2, 1);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (screen.Point(x, y) == 15) {
        ASSERT_TRUE(x >= 320 && y <= 175) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(screen.Point(370, 175), 15);
  EXPECT_EQ(screen.Point(320, 125), 15);

  ASSERT_TRUE(screen.SetMode(9));
  // From 3.1 round through 0: the lower half and a bit.
  screen.Circle(320, 175, 50, 15, 3.1, 0, 1);
  EXPECT_EQ(screen.Point(320, 225), 15);
  EXPECT_EQ(screen.Point(320, 125), 0);
  EXPECT_EQ(screen.Point(370, 175), 15);

  ASSERT_TRUE(screen.SetMode(9));
  // Negative angles add the radius lines: here to the top and to the left.
  screen.Circle(320, 175, 50, 15, -kPi / 2, -kPi, 1);
  for (int y = 125; y <= 175; ++y) EXPECT_EQ(screen.Point(320, y), 15) << y;
  for (int x = 270; x <= 320; ++x) EXPECT_EQ(screen.Point(x, 175), 15) << x;
  EXPECT_EQ(screen.Point(335, 175), 0);
  EXPECT_EQ(screen.Point(370, 175), 0) << "outside the arc";
}

TEST_F(ScreenTest, OddCirclesAreSafe) {
  screen.Circle(320, 175, 0, 9);
  EXPECT_EQ(CountColour(screen, 9), 1);
  screen.Circle(320, 175, 10, 8, Screen::kFull, Screen::kFull, 1e9);  // x radius 0
  EXPECT_EQ(screen.Point(320, 165), 8);
  screen.Circle(100, 100, -5, 7);
  screen.Circle(NAN, 100, 5, 7);
  screen.Circle(100, 100, NAN, 7);
  screen.Circle(100, 100, 1e300, 7);
  screen.Circle(100, 100, 5, 7, NAN, INFINITY, NAN);
  screen.Circle(1e12, -1e12, 30, 7);
  screen.Circle(320, 175, 400000, 7);  // huge, entirely around the page
  screen.Circle(200, 200, 5, 6);       // the NaN-angle one as a full circle
  EXPECT_EQ(CountColour(screen, 7), CountColour(screen, 6)) << "only the one with NaN angles shows";
}

TEST_F(ScreenTest, CircleFarLargerThanThePageStillDrawsItsArcAcrossIt) {
  // So large that the arcs over the page are straight: the top of a circle
  // below the page along row 175, the left side of one right of the page
  // down column 320 (drawn second, so it has the crossing).
  constexpr double kR = 200000;
  screen.Circle(320, 175 + kR, kR, 9, Screen::kFull, Screen::kFull, 1);
  screen.Circle(320 + kR, 175, kR, 10, Screen::kFull, Screen::kFull, 1);
  EXPECT_EQ(Area(screen, 0, 175, 640, 1)[0], std::string(320, '9') + "A" + std::string(319, '9'));
  for (int y = 0; y < 350; ++y) EXPECT_EQ(screen.Point(320, y), 10) << y;
  EXPECT_EQ(CountColour(screen, 9) + CountColour(screen, 10), 640 + 350 - 1);
}

TEST_F(ScreenTest, PutXorTwiceRestoresThePicture) {
  screen.Circle(4, 3, 4, 14);  // the cursor marker
  Sprite cursor = screen.Get(0, 0, 8, 6);
  EXPECT_EQ(cursor.w, 9);
  EXPECT_EQ(cursor.h, 7);
  EXPECT_EQ(cursor.pixels[3 * 9 + 0], 14);

  screen.FillBox(100, 100, 300, 200, 9);
  screen.Line(0, 0, 639, 349, 6);
  std::vector<uint8_t> before(screen.Pixels(0), screen.Pixels(0) + 640 * 350);
  for (auto [x, y] : {std::pair{150, 150}, {-4, -3}, {635, 346}, {-100, 10}}) {
    screen.PutXor(x, y, cursor);
    if (x == 150) {
      EXPECT_EQ(screen.Point(150, 153), 14 ^ 9);
    }
    screen.PutXor(x, y, cursor);
    ASSERT_TRUE(std::equal(before.begin(), before.end(), screen.Pixels(0))) << x << "," << y;
  }

  Sprite edge = screen.Get(630, 340, 700, 400);  // only the part on the page
  EXPECT_EQ(edge.w, 10);
  EXPECT_EQ(edge.h, 10);
  EXPECT_EQ(screen.Get(700, 0, 800, 10).pixels.size(), 0u);

  Sprite broken{50, 50, std::vector<uint8_t>(10, 15)};  // fewer pixels than it claims
  screen.PutXor(0, 0, broken);
  EXPECT_EQ(CountColour(screen, 15), 0);
}

}  // namespace
}  // namespace lork::platform::testing
