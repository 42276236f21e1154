// Symbol pictures, their families, the menus and the chart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/lork.h"
#include "core/run.h"
#include "files/settings.h"
#include "map/symbols.h"
#include "support/fixture.h"
#include "support/golden.h"

namespace lork::map {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct SymbolFixture : test::Fixture {
  SymbolFixture() {
    core::StartDisplay(lk);
    SetSymbolDefaults(lk);
  }
  platform::Screen& scr() { return pf.screen; }
  void Clear() { scr().Cls(); }
  // Lit pixels (colour != 0) in a window around (x, y), as offsets.
  std::map<std::pair<int, int>, int> Lit(int x, int y, int reach = 40) {
    std::map<std::pair<int, int>, int> out;
    for (int py = y - reach; py <= y + reach; ++py)
      for (int px = x - reach; px <= x + reach; ++px) {
        const int c = Pixel(px, py);
        if (c > 0) out[{px - x, py - y}] = c;
      }
    return out;
  }
  int CountAll(int colour) {
    int n = 0;
    for (int py = 0; py < scr().Height(); ++py)
      for (int px = 0; px < 640; ++px) n += Pixel(px, py) == colour;
    return n;
  }
  // Everything lit lies within `reach` of (x, y).
  bool AllNear(int x, int y, int reach) {
    const uint8_t* page = scr().Pixels(scr().ActivePage());
    for (int py = 0; py < scr().Height(); ++py)
      for (int px = 0; px < 640; ++px)
        if (page[py * 640 + px] != 0 && (std::abs(px - x) > reach || std::abs(py - y) > reach)) return false;
    return true;
  }
};

TEST(OverlayGlyphs, DefaultsAreTheShippedStringsAndAllDraw) {
  SymbolFixture f;
  files::ApplyDefaults(f.lk);  // the settings defaults carry the same strings
  for (size_t i = 0; i < 22; ++i) {
    EXPECT_EQ(f.lk.map.OverlayGlyphs[i], DefaultOverlayGlyphs()[i]) << i;
    f.scr().Pen().x = 100;
    f.scr().Pen().y = 100;
    EXPECT_TRUE(f.scr().Draw(DefaultOverlayGlyphs()[i])) << i;
  }
  EXPECT_EQ(DefaultOverlayGlyphs()[11], "c0bm-3,+2u3e2f2d3bm-4,-2c0r3");
  EXPECT_EQ(DefaultOverlayGlyphs()[19], "c0bm-1,0u3rl2rd5rl2r");
}

// The black pixels of an overlay are the glyph drawn twice, at (x+1, y)
// and (x, y), over a filled shape.
TEST(Overlay, LettersAndDigitsCarryTheirBoldGlyph) {
  for (char s : std::string("0123456789ABCDEFGHIJ&")) {
    SymbolFixture f;
    const int glyph = s == '&' ? 17 : (s <= '9' ? s - '0' : s - 54);
    // Expected glyph pixels, drawn alone in white.
    f.scr().Pen().colour = 15;
    for (int dx : {1, 0}) {
      f.scr().Pen().x = 200 + dx;
      f.scr().Pen().y = 100;
      std::string g(DefaultOverlayGlyphs()[glyph]);
      for (size_t at; (at = g.find("c0")) != std::string::npos;) g.replace(at, 2, "c15");
      f.scr().Draw(g);
    }
    std::set<std::pair<int, int>> expected;
    for (auto& [p, c] : f.Lit(200, 100)) expected.insert(p);

    f.Clear();
    DrawSymbol(f.lk, s, 0, 0, 200, 100, 14, 0);
    std::set<std::pair<int, int>> black;
    auto lit = f.Lit(200, 100);
    for (int dy = -2; dy <= 2; ++dy)  // inside the ellipse as well as the box
      for (int dx = -3; dx <= 3; ++dx)
        if (f.Pixel(200 + dx, 100 + dy) == 0) black.insert({dx, dy});
    for (auto& p : expected) EXPECT_EQ(f.Pixel(200 + p.first, 100 + p.second), 0) << s << " glyph pixel lit";
    // The shape around the glyph is filled: every unlit pixel near the
    // centre is a glyph pixel.
    for (auto& p : black) EXPECT_TRUE(expected.count(p)) << s << " hole at " << p.first << "," << p.second;
    for (auto& [p, c] : lit) EXPECT_EQ(c, 14) << s;
  }
}

TEST(Overlay, NumberedObjectIsATenByEightBox) {
  SymbolFixture f;
  DrawSymbol(f.lk, '7', 0, 0, 300, 150, 12, 0);
  int red = 0, black = 0;
  for (int y = 146; y <= 153; ++y)
    for (int x = 296; x <= 305; ++x) (f.Pixel(x, y) == 12 ? red : black) += 1;
  EXPECT_EQ(red + black, 80);
  EXPECT_GT(black, 6);
  EXPECT_EQ(f.CountAll(12), red);  // nothing outside the box
}

TEST(Overlay, WeatherSwitchTakesLettersThatAreWeatherCodes) {
  SymbolFixture f;
  DrawSymbol(f.lk, 'B', 0, 0, 200, 100, 14, 0);
  const auto letter = f.Lit(200, 100);
  f.Clear();
  f.lk.cfg.useWxSymbols = -1;
  DrawSymbol(f.lk, 'B', 0, 0, 200, 100, 14, 0);
  EXPECT_NE(f.Lit(200, 100), letter);
  EXPECT_EQ(f.Pixel(200, 99), 0);  // blowing snow is not filled at the anchor

  // "C" is no weather code: the table's picture, not the lettered ellipse.
  f.Clear();
  f.lk.cfg.useWxSymbols = 0;
  DrawSymbol(f.lk, 'C', 0, 0, 200, 100, 14, 0);
  const auto lettered = f.Lit(200, 100);
  f.Clear();
  f.lk.cfg.useWxSymbols = -1;
  DrawSymbol(f.lk, 'C', 0, 0, 200, 100, 14, 0);
  EXPECT_NE(f.Lit(200, 100), lettered);
  EXPECT_FALSE(f.Lit(200, 100).empty());
}

TEST(Weather, RainDrizzleAndFreezingRainAreTwoDrops) {
  for (char s : std::string("\"DF")) {
    SymbolFixture f;
    f.lk.cfg.useWxSymbols = -1;
    DrawSymbol(f.lk, s, 0, 0, 200, 100, 9, 0);
    EXPECT_EQ(f.Pixel(194, 100), 9) << s;  // filled drop centres
    EXPECT_EQ(f.Pixel(206, 100), 9) << s;
    EXPECT_EQ(f.Pixel(194, 98), 9) << s;
    EXPECT_EQ(f.Pixel(200, 100), 9) << s;  // the anchor
    if (s == 'F') {
      EXPECT_EQ(f.Pixel(194, 100 - 4), 9) << "half circle above the left drop";
    }
    if (s == 'D') {
      EXPECT_EQ(f.Pixel(211, 102), 9) << "drizzle tail";
    }
  }
  SymbolFixture f;
  f.lk.cfg.useWxSymbols = -1;
  DrawSymbol(f.lk, 'T', 0, 0, 200, 100, 14, 0);
  EXPECT_EQ(f.Pixel(200, 106), 14);  // "d6" of the thunderstorm
}

TEST(Pictures, GivenOnesAsWritten) {
  SymbolFixture f;
  // House: its outline string from the anchor, then filled.
  DrawSymbol(f.lk, '-', 0, 0, 200, 100, 13, 0);
  auto house = f.Lit(200, 100);
  f.Clear();
  f.scr().PSet(200, 100, 13);
  f.scr().Draw("be2d3l6u4g2e5f5h2u7d2ngf");
  auto outline = f.Lit(200, 100);
  for (auto& [p, c] : outline) EXPECT_TRUE(house.count(p));
  EXPECT_GT(house.size(), outline.size());
  EXPECT_EQ(house.count({0, -1}), 1u);

  // Digipeater: green outline, filled in the station colour.
  f.Clear();
  DrawSymbol(f.lk, '#', 0, 0, 200, 100, 12, 0);
  EXPECT_EQ(f.Pixel(200, 101), 10);
  EXPECT_EQ(f.Pixel(200, 99), 12);
  EXPECT_EQ(f.Pixel(198, 98), 12);

  // Weather station: a filled circle of radius 5.
  f.Clear();
  DrawSymbol(f.lk, '_', 0, 0, 200, 100, 9, 0);
  EXPECT_EQ(f.Pixel(196, 100), 9);
  EXPECT_EQ(f.Pixel(205, 100), 9);
  EXPECT_EQ(f.Pixel(206, 100), 0);

  // NWS station: a ring of radius 6 around a filled circle of radius 3.
  f.Clear();
  DrawSymbol(f.lk, 'W', 0, 0, 200, 100, 9, 0);
  EXPECT_EQ(f.Pixel(206, 100), 9);
  EXPECT_EQ(f.Pixel(205, 100), 0);
  EXPECT_EQ(f.Pixel(202, 100), 9);

  // X: glyph 21 alone.
  f.Clear();
  DrawSymbol(f.lk, '.', 0, 0, 200, 100, 15, 0);
  EXPECT_EQ(f.Pixel(204, 96), 15);
  EXPECT_EQ(f.Pixel(196, 104), 15);
  EXPECT_EQ(f.Lit(200, 100).size(), 17u);
}

// Every code the symbol names cover has a picture; unnamed codes draw the
// anchor alone.
TEST(Pictures, EveryNamedCodeIsDrawn) {
  const std::string named = "\\:LW_dh-KyrNimV0123456789l!o/),+Qu.z'OX^bSs=YaU>fjPRkvABCDEFGHIJ[#&]x;}%BDeF\"*IG({HEp$<wg@JtT";
  for (int wx : {0, -1}) {
    for (char s : named) {
      SymbolFixture f;
      f.lk.cfg.useWxSymbols = wx;
      if (s == 'l') {
        DrawSymbol(f.lk, s, 90, 210, 200, 100, 4 + 10 * 14, 0);
      } else {
        DrawSymbol(f.lk, s, 0, 0, 200, 100, 14, 0);
      }
      EXPECT_GT(f.Lit(200, 100).size(), 8u) << "code " << s << " wx " << wx;
    }
  }
  for (char s : std::string("?`|MZcnq")) {
    SymbolFixture f;
    DrawSymbol(f.lk, s, 0, 0, 200, 100, 14, 0);
    EXPECT_EQ(f.Lit(200, 100).size(), 1u) << s;
  }
}

TEST(Pictures, SecondColourFollowsTheTextColours) {
  SymbolFixture f;
  DrawSymbol(f.lk, 'U', 0, 0, 200, 100, 14, 0);  // bus windows
  EXPECT_EQ(f.Pixel(193, 97), 14);
  f.Clear();
  f.lk.map.tintOn = -1;
  DrawSymbol(f.lk, 'U', 0, 0, 200, 100, 14, 0);
  EXPECT_EQ(f.Pixel(193, 97), 4);
}

TEST(Rotation, TextOfTheCourse) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "TA0"},    {90, "TA-90"}, {359.7, "TA-359"}, {360, "TA-360"}, {370, "TA0"},
      {-10, "TA0"},  {0.4, "TA0"},  {kNaN, "TA0"},     {kInf, "TA0"},   {1e30, "TA0"},
  };
  for (auto& [course, text] : cases) EXPECT_EQ(RotationText(course), text) << course;
}

TEST(Rotation, AircraftTurnsWithItsCourse) {
  for (char s : std::string("'^")) {
    SymbolFixture f;
    DrawSymbol(f.lk, s, 0, 0, 200, 100, 14, 0);
    const auto north = f.Lit(200, 100);
    f.Clear();
    DrawSymbol(f.lk, s, 90, 0, 200, 100, 14, 0);
    EXPECT_EQ(f.lk.core.traceText, "Finished Draw Symbol");
    const auto east = f.Lit(200, 100);
    // A quarter turn clockwise on screen: (dx, dy) -> (-dy, dx).
    std::map<std::pair<int, int>, int> turned;
    for (auto& [p, c] : north) turned[{-p.second, p.first}] = c;
    EXPECT_EQ(east, turned) << s;
    EXPECT_GT(north.size(), 20u) << s;  // outline and fill
    EXPECT_EQ(f.scr().Pen().angle, 0);  // the rotation does not outlive the symbol
  }
  // Any other course stays near the anchor and filled.
  SymbolFixture f;
  DrawSymbol(f.lk, '\'', 33.3, 0, 200, 100, 14, 0);
  EXPECT_TRUE(f.AllNear(200, 100, 16));
}

TEST(Area, EachTypeDrawsItsShape) {
  struct Case {
    int type;
    std::vector<std::pair<int, int>> lit, dark;  // pixels in colour 2 / left 0
  };
  // Anchor (300, 150), corner (cx, cy) = (340, 120).
  const std::vector<Case> cases = {
      {0, {{340, 150}, {260, 150}}, {{300, 149}}},
      {5, {{340, 150}, {300, 149}, {320, 150}}, {}},
      {1, {{340, 120}, {320, 135}}, {{300, 120}}},
      {6, {{340, 120}, {320, 135}}, {{300, 120}}},
      {3, {{340, 120}, {380, 150}, {340, 150}}, {{340, 140}}},
      {8, {{340, 120}, {380, 150}, {340, 140}}, {{300, 120}}},
      {4, {{340, 120}, {300, 120}, {340, 150}}, {{320, 135}}},
      {9, {{340, 120}, {320, 135}, {300, 150}}, {{341, 135}}},
      {2, {}, {{300, 150}, {340, 120}}},
      {7, {}, {{300, 150}, {340, 120}}},
  };
  for (const Case& c : cases) {
    SymbolFixture f;
    DrawSymbol(f.lk, 'l', 120, 340, 300, 150, c.type + 10 * 2, 0);
    for (auto [x, y] : c.lit) EXPECT_EQ(f.Pixel(x, y), 2) << "type " << c.type << " at " << x << "," << y;
    for (auto [x, y] : c.dark) EXPECT_EQ(f.Pixel(x, y), 0) << "type " << c.type << " at " << x << "," << y;
    if (c.type == 2 || c.type == 7) {
      EXPECT_EQ(f.CountAll(2), 0);
    }
  }
  // Colour argument 19: a filled box in colour 1.
  SymbolFixture f;
  DrawSymbol(f.lk, 'l', 120, 340, 300, 150, 19, 0);
  EXPECT_EQ(f.CountAll(1), 41 * 31);
}

TEST(Area, CorridorIsTwoDashedParallels) {
  SymbolFixture f;
  // A level line from (300, 150) to (400, 150): the sides lie w / 1.219 above and below.
  DrawSymbol(f.lk, 'l', 150, 400, 300, 150, 1 + 10 * 3, 12.19);
  int above = 0, below = 0;
  for (int x = 300; x <= 400; ++x) {
    above += f.Pixel(x, 140) == 3;
    below += f.Pixel(x, 160) == 3;
  }
  EXPECT_GT(above, 30);
  EXPECT_LT(above, 101);  // dashed, not solid
  EXPECT_EQ(above, below);
  EXPECT_EQ(f.Pixel(350, 150), 3);  // the centre line itself
}

TEST(Picker, MenusLeadToTheirCodes) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"D"}, "\\"},
      {{"F"}, ":"},
      {{"B", "H"}, "h"},
      {{"B", "Q"}, "-"},
      {{"S", "V"}, "V"},
      {{"O", "7"}, "7"},
      {{"O", "A"}, "l"},
      {{"O", "X"}, "."},
      {{"M", "A"}, "'"},
      {{"M", "J"}, "^"},
      {{"M", "V", "C"}, ">"},
      {{"M", "V", "L", "C"}, "C"},
      {{"P", "D"}, "#"},
      {{"P", "X"}, "%"},
      {{"W", "N"}, "W"},
      {{"W", "W"}, "_"},
      {{"W", "P", "R"}, "\""},
      {{"W", "P", "'"}, "I"},
      {{"W", "P", "*"}, "G"},
      {{"W", "V", "D"}, "S"},
      {{"W", "S", "N"}, "t"},
      {{"Z"}, ""},
      {{"B", "A"}, ""},
      {{"M", "V", "L", "K"}, ""},
      {{"\r"}, ""},
  };
  for (auto& [keys, code] : cases) {
    SymbolFixture f;
    for (auto& k : keys) f.keys.Push(k);
    EXPECT_EQ(PickSymbol(f.lk), code) << keys.front() << " ... " << keys.back();
  }
  SymbolFixture f;  // no answer at all
  EXPECT_EQ(PickSymbol(f.lk), "");
}

TEST(Chart, MatchesItsGolden) {
  SymbolFixture f;
  SymbolChart(f.lk);
  EXPECT_EQ(f.Text(1, 1, 15), "ASCII ORDER OF ");
  EXPECT_EQ(f.Text(2, 1, 15), "LORK  SYMBOLS: ");
  // Code 33 at (185, 23), code 125 at (585, 299).
  EXPECT_EQ(f.Pixel(185, 23), 14);
  EXPECT_EQ(f.Pixel(585, 299), 14);
  EXPECT_EQ(f.Pixel(639, 334), 15);
  ASSERT_EQ(f.scr().VisualPage(), 0);
  test::ExpectGolden(f.scr(), "symbols/golden/chart.png");
}

TEST(BadInput, NeverCrashesNorSpreads) {
  const std::vector<double> nasty = {kNaN, kInf, -kInf, 1e30, -1e30, 7999.5, -7999.5, 40000, 359.99, -720};
  SymbolFixture f;
  for (int code = 0; code < 256; ++code) {
    const char s = static_cast<char>(code);
    for (double v : nasty) {
      DrawSymbol(f.lk, s, v, v, 320, 175, 14, v);
      DrawSymbol(f.lk, s, 0, 0, v, 175, 14, 0);
      DrawSymbol(f.lk, s, 0, 0, 320, v, v, 0);
      DrawSymbol(f.lk, s, v, 0, 320, 175, 14, 0);
    }
  }
  // Area fields out of range draw nothing.
  f.Clear();
  for (double c : {-5.0, 160.0, 1e9, kNaN, -kInf})
    DrawSymbol(f.lk, 'l', 120, 340, 300, 150, c, 0);
  for (double v : {kNaN, kInf, 1e30}) {
    DrawSymbol(f.lk, 'l', v, 340, 300, 150, 29, 0);
    DrawSymbol(f.lk, 'l', 120, v, 300, 150, 25, v);
  }
  EXPECT_EQ(f.CountAll(0), 640 * f.scr().Height());

  // Every picture stays close to its anchor, also against the page edges,
  // where outlines are cut and fills could leak.
  SymbolFixture g;
  for (int wx : {0, -1}) {
    for (int code = 33; code <= 125; ++code) {
      if (code == 'l') continue;
      for (auto [x, y] : std::vector<std::pair<int, int>>{{320, 175}, {0, 0}, {639, 349}, {2, 348}, {637, 1}}) {
        g.Clear();
        g.lk.cfg.useWxSymbols = wx;
        DrawSymbol(g.lk, static_cast<char>(code), 33, 0, x, y, 14, 0);
        EXPECT_LT(g.Lit(x, y).size(), 300u) << "code " << static_cast<char>(code) << " filled too much";
        EXPECT_TRUE(g.AllNear(x, y, 24)) << "code " << static_cast<char>(code) << " at " << x << "," << y;
        EXPECT_EQ(g.lk.core.traceText, "Finished Draw Symbol");
      }
    }
  }
}

}  // namespace
}  // namespace lork::map
