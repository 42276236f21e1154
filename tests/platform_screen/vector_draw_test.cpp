/*
 * Checks the small drawing language that Draw reads, along with the rounding helpers. A test sets
 * the pen with PSet, runs a command text and compares the pixels or the pen left behind. Position,
 * colour and angle last from one text to the next, and the position keeps its fractions when moves
 * are rotated. A bad command stops the text there but keeps what was already drawn. The last test
 * feeds in random bytes to look for strays beyond these rules.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "platform/rounding.h"
#include "platform/vector_draw.h"
#include "screen_fixture.h"

namespace lork::platform::testing {
namespace {

// Puts the pen at (x, y) in `colour` the way the symbol drawing does.
void Anchor(Screen& s, int x, int y, int colour) {
  // PSet colours the pixel and also leaves the pen there in that colour, which is where Draw
  // starts.
  s.PSet(x, y, colour);
}

TEST_F(ScreenTest, OverlayDigitZeroAroundItsPoint) {
  screen.FillBox(90, 90, 110, 110, 4);
  Anchor(screen, 100, 100, 4);
  // From (100, 100) the B move goes to (97, 98) without drawing. Then e reaches (98, 97), r3 (101,
  // 97), f (102, 98), d3 (102, 101), g (101, 102), l3 (98, 102), h (97, 101) and u2 (97, 99).
  // Colour 0 shows up because the ground was filled with 4.
  ASSERT_TRUE(screen.Draw("c0bm-3,-2er3fd3gl3hu2"));
  std::vector<std::string> want = {
      "44444444",  // y 96, from x 96
      "44....44",
      "4.4444.4",
      "4.4444.4",
      "4.4444.4",
      "4.4444.4",
      "44....44",
      "44444444",
  };
  EXPECT_EQ(Area(screen, 96, 96, 8, 8), want);
  EXPECT_EQ(screen.Pen().x, 97);
  EXPECT_EQ(screen.Pen().y, 99);
  EXPECT_EQ(screen.Pen().colour, 0);
}

TEST_F(ScreenTest, PrefixesNAndB) {
  Anchor(screen, 50, 50, 15);
  // N brings the pen back after its move, so all four arms start from the centre.
  ASSERT_TRUE(screen.Draw("nl4nr4nu4nd4"));  // the cross glyph
  EXPECT_EQ(screen.Pen().x, 50);
  EXPECT_EQ(screen.Pen().y, 50);
  std::vector<std::string> cross = {
      "....F....", "....F....", "....F....", "....F....", "FFFFFFFFF",
      "....F....", "....F....", "....F....", "....F....",
  };
  EXPECT_EQ(Area(screen, 46, 46, 9, 9), cross);

  ASSERT_TRUE(screen.SetMode(9));
  Anchor(screen, 50, 50, 12);
  ASSERT_TRUE(screen.Draw("br3 d2 BU6 C9 L"));  // a prefix survives a colour change too
  // The pen goes to (53, 50) undrawn, draws down to (53, 52) in 12, rises undrawn to (53, 46) and
  // draws to (52, 46) in 9. The C at the left of the third row is the anchor dot.
  EXPECT_EQ(Area(screen, 49, 48, 6, 5),
            (std::vector<std::string>{"......", "......", ".C..C.", "....C.", "....C."}));
  EXPECT_EQ(screen.Pen().x, 52);
  EXPECT_EQ(screen.Pen().y, 46);
  EXPECT_EQ(Area(screen, 52, 46, 2, 2), (std::vector<std::string>{"99", ".."}))
      << "the BU6 move drew nothing, the L drew from where it ended";
}

TEST_F(ScreenTest, EveryDirectionAndDefaultCounts) {
  struct {
    const char* cmd;
    // A missing count means 1, and a diagonal moves by its count on both axes. For M a sign before
    // the first number makes the move relative; without one the target is absolute, hence 30 -
    // 100.
    int dx, dy;
  } cases[] = {{"U", 0, -1}, {"d", 0, 1}, {"L5", -5, 0}, {"r12", 12, 0}, {"E2", 2, -2},
               {"f3", 3, 3}, {"G", -1, 1}, {"h4", -4, -4}, {"m+3,-2", 3, -2}, {"M-3,2", -3, 2},
               {"m30,40", 30 - 100, 40 - 100}, {"U0", 0, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.cmd);
    ASSERT_TRUE(screen.SetMode(9));
    Anchor(screen, 100, 100, 15);
    ASSERT_TRUE(screen.Draw(c.cmd));
    EXPECT_EQ(screen.Pen().x, 100 + c.dx);
    EXPECT_EQ(screen.Pen().y, 100 + c.dy);
    EXPECT_EQ(screen.Point(100 + c.dx, 100 + c.dy), 15);
  }
}

TEST_F(ScreenTest, RotationTurnsMovesAnticlockwise) {
  // Angles are absolute, not added up: the last case goes left to (97, 100), then ta0 makes u1 go
  // straight up again. Relative M moves turn too, so +3,0 at 90 degrees goes up, but the absolute
  // m5,5 ignores the angle.
  struct {
    const char* cmd;
    int x, y;  // end pixel from (100, 100)
  } cases[] = {
      {"ta90u3", 97, 100},   {"TA90r3", 100, 97},  {"ta-90u3", 103, 100},  {"ta180u3", 100, 103},
      {"ta90m+3,0", 100, 97}, {"ta270e2", 102, 102}, {"ta360u3", 100, 97},   {"ta90m5,5", 5, 5},
      {"ta90u3ta0u1", 97, 99},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.cmd);
    ASSERT_TRUE(screen.SetMode(9));
    Anchor(screen, 100, 100, 15);
    ASSERT_TRUE(screen.Draw(c.cmd));
    // Sines and cosines can leave the pen a hair off a whole number, so its pixel is compared
    // instead.
    EXPECT_EQ(PenPixel(screen.Pen().x), c.x);
    EXPECT_EQ(PenPixel(screen.Pen().y), c.y);
    EXPECT_EQ(screen.Point(c.x, c.y), 15);
  }
}

TEST_F(ScreenTest, RotatedMovesKeepTheExactPoint) {
  Anchor(screen, 100, 100, 15);
  ASSERT_TRUE(screen.Draw("ta45u1u1u1u1"));
  // Four steps of 0.707 make 2.828, so the pen ends at 97.172 and its pixel is 97.
  double d = 4 * std::sin(std::numbers::pi / 4);
  EXPECT_NEAR(screen.Pen().x, 100 - d, 1e-9);
  EXPECT_NEAR(screen.Pen().y, 100 - d, 1e-9);
  // Each step is drawn between the rounded exact points, not from a pen
  // that snapped to pixels (which would stop at 96,96).
  EXPECT_EQ(screen.Point(97, 97), 15);
  EXPECT_EQ(screen.Point(96, 96), 0);
  EXPECT_EQ(screen.Pen().angle, 45);
}

TEST_F(ScreenTest, AircraftOnCourseNinetyIsTheOutlineTurnedClockwise) {
  const char* shape = "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6";
  Anchor(screen, 100, 100, 15);
  ASSERT_TRUE(screen.Draw(shape));
  std::set<std::pair<int, int>> north;
  for (int y = 60; y < 140; ++y)
    for (int x = 60; x < 140; ++x)
      if (screen.Point(x, y) == 15) north.insert({x - 100, y - 100});
  // Without this, two empty drawings would pass as equal.
  ASSERT_GT(north.size(), 20u);

  ASSERT_TRUE(screen.SetMode(9));
  Anchor(screen, 100, 100, 15);
  // The angle outlasts the text, so TA0 at the end sets it back for whatever is drawn next.
  ASSERT_TRUE(screen.Draw(std::string("TA-90") + shape + "TA0"));
  std::set<std::pair<int, int>> east;
  for (int y = 60; y < 140; ++y)
    for (int x = 60; x < 140; ++x)
      if (screen.Point(x, y) == 15) east.insert({x - 100, y - 100});
  std::set<std::pair<int, int>> turned;
  // With y growing downwards, (dx, dy) becomes (-dy, dx) in a clockwise quarter turn: (0, -3), up,
  // becomes (3, 0), right.
  for (auto [dx, dy] : north) turned.insert({-dy, dx});
  EXPECT_EQ(east, turned);
  EXPECT_EQ(screen.Pen().angle, 0);
}

TEST_F(ScreenTest, BadCommandsStopDrawingThere) {
  struct {
    const char* cmd;
    int drawnUpTo;  // pixels drawn to the left of the anchor before the stop
  } cases[] = {
      {"l2z", 2},   {"l2m3", 2},   {"l2m+3", 2},  {"l2m,3", 2},     {"l2c16", 2},
      {"l2c", 2},   {"l2ta400", 2}, {"l2t", 2},   {"l2tb", 2},      {"l2u99999999999", 2},
      {"l2u-3", 2}, {"l2x", 2},     {"l2s4", 2},  {"l2a1", 2},      {"l2p1,2", 2},
      {"\xffl2", 0}, {"l1\0l1", 1},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.cmd);
    ASSERT_TRUE(screen.SetMode(9));
    Anchor(screen, 100, 100, 15);
    std::string_view cmd = c.cmd;
    // A view made from a char pointer ends at the first NUL, so this case arrives as "l1". It is
    // replaced by a view of all five bytes to put the NUL inside the command.
    if (cmd == "l1") cmd = std::string_view("l1\0l1", 5);
    EXPECT_FALSE(screen.Draw(cmd));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(screen.Point(100 - i, 100), i <= c.drawnUpTo ? 15 : 0) << i;
  }
  // Empty text, bare separators, a prefix with no move after it and a space before a count are all
  // accepted.
  EXPECT_TRUE(screen.Draw(""));
  EXPECT_TRUE(screen.Draw("  ;; "));
  EXPECT_TRUE(screen.Draw("b"));
  EXPECT_TRUE(screen.Draw("ta-360 c15 u 3"));
}

// Texts are read once and kept: a text drawn again, from another place
// and with the rotation a text before it left, draws as the first time.
TEST_F(ScreenTest, TextDrawnAgainDrawsFromItsNewPlace) {
  // The second pass repeats a text already read, which must fail at the same command and still
  // draw its valid part.
  for (int x : {100, 200}) {
    SCOPED_TRACE(x);
    Anchor(screen, x, 100, 15);
    EXPECT_FALSE(screen.Draw("l2z"));
    EXPECT_EQ(screen.Point(x - 2, 100), 15);
    EXPECT_EQ(screen.Point(x - 3, 100), 0);
  }
  Anchor(screen, 300, 100, 14);
  ASSERT_TRUE(screen.Draw("ta90"));
  ASSERT_TRUE(screen.Draw("u2"));  // turned left
  EXPECT_EQ(screen.Point(298, 100), 14);
  Anchor(screen, 400, 100, 14);
  ASSERT_TRUE(screen.Draw("ta0"));
  // The same "u2" now goes up instead of left, so what is kept of a text must not include the
  // angle it was first drawn with.
  ASSERT_TRUE(screen.Draw("u2"));
  EXPECT_EQ(screen.Point(400, 98), 14);
  EXPECT_EQ(screen.Point(398, 100), 0);
}

TEST(Rounding, SameAsTheLibrary) {
  // 0.49999999999999994 is the largest double below 0.5: adding 0.5 rounds to 1.0, so rounding by
  // flooring that sum would give 1 instead of 0.
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 0.49999999999999994, -0.49999999999999994,
                                7.999999999999999, -3.0000000000000004, 319.5, -8000.5, 1e15 + 0.5, 4.5e18,
                                -9.3e18, 1e300, std::nan(""), INFINITY, -INFINITY};
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> near(-1e4, 1e4);
  for (int i = 0; i < 2000; ++i) values.push_back(near(rng));
  for (double v : values) {
    SCOPED_TRACE(v);
    // The result of llround is unspecified when it does not fit a long long, whose limit is near
    // 9.22e18.
    if (std::isfinite(v) && std::fabs(v) < 9e18) {
      EXPECT_EQ(RoundHalfAway(v), std::llround(v));
    }
    const double f = FloorOf(v), want = std::floor(v);
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(f));
    } else {
      EXPECT_EQ(f, want);
      // 0.0 and -0.0 compare equal, and the sign bit tells them apart.
      EXPECT_EQ(std::signbit(f), std::signbit(want));
    }
  }
}

TEST_F(ScreenTest, RandomBytesNeverHangOrStray) {
  // The fixed seed gives the same strings on each run, so a failure can be repeated.
  std::mt19937 rng(4242);
  const std::string letters = "UDLREFGHMBNCTAudlrefghmbncta0123456789+-,; ";
  int accepted = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string s(rng() % 40, '\0');
    for (char& ch : s) {
      // About a quarter of the bytes can be anything, NUL included. The rest come from the command
      // letters and digits, so that many texts get past their first command.
      ch = (rng() % 4 == 0) ? static_cast<char>(rng() % 256) : letters[rng() % letters.size()];
    }
    accepted += screen.Draw(s);
    // The pen carries over between texts, so moves add up over many rounds and must still leave
    // finite numbers.
    ASSERT_TRUE(std::isfinite(screen.Pen().x) && std::isfinite(screen.Pen().y)) << s;
    if (i % 1000 == 0) screen.PSet(320, 175, 15);  // keep the pen near the page
  }
  EXPECT_GT(accepted, 0);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_LE(screen.Point(x, y), 15);
}

}  // namespace
}  // namespace lork::platform::testing
