/*
 * Checks text output on a Screen: glyph pixels, cursor moves, wrapping, scrolling, and the
 * character mirror that TextAt and TextRow read. The code page and font tests come first and need
 * no screen. The screen tests then compare printed cells with the rows of the same fonts through
 * ExpectCell. Pixels and mirror must change together, so several tests check both after one
 * action.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "platform/cp437.h"
#include "platform/font.h"
#include "screen_fixture.h"

namespace lork::platform::testing {
namespace {

// The glyph cell at a text position as it must look: the font's rows in
// fg on bg.
void ExpectCell(const Screen& s, int row, int col, uint8_t ch, int fg, int bg) {
  const Font& font = Font::Standard(s.CharHeight());
  // Text positions count from 1 and pixels from 0: row 2, column 5 with 14-pixel cells starts at
  // (32, 14).
  int x0 = (col - 1) * 8, y0 = (row - 1) * s.CharHeight();
  for (int y = 0; y < s.CharHeight(); ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 is the leftmost pixel, so 0x7E is a blank, six inked pixels and a blank.
      bool ink = (font.Rows(ch)[y] >> (7 - x)) & 1;
      // Point reads the active page, so that is the page checked. A failed ASSERT leaves this
      // helper at the first wrong pixel, but the calling test goes on.
      ASSERT_EQ(s.Point(x0 + x, y0 + y), ink ? fg : bg)
          << "byte " << int(ch) << " at row " << row << " col " << col << " pixel " << x << "," << y;
    }
  }
}

TEST(Cp437, GraphicCharactersAsThePcShowsThem) {
  // Codes that are control characters in ASCII, such as 1, 13 and 127, must come out as pictures.
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(13), U'\u266A');
  EXPECT_EQ(Cp437ToUnicode(65), U'A');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(128), U'\u00C7');
  EXPECT_EQ(Cp437ToUnicode(179), U'\u2502');
  EXPECT_EQ(Cp437ToUnicode(219), U'\u2588');
  EXPECT_EQ(Cp437ToUnicode(225), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode(248), U'\u00B0');
  EXPECT_EQ(Cp437ToUnicode(255), U'\u00A0');
}

TEST(Fonts, SystemFontsGiveTheCodePage) {
  for (int height : {14, 8}) {
    SCOPED_TRACE(height);
    const Font& f = Font::Standard(height);
    ASSERT_TRUE(f.Loaded()) << "console-setup-linux fonts missing?";
    EXPECT_EQ(f.Height(), height);
    int missing = 0;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int ch = 0; ch < 256; ++ch) missing += !f.HasGlyph(static_cast<uint8_t>(ch));
    EXPECT_LE(missing, 5) << "only a few rare signs may lack a glyph";
    // These may not be among the five that are allowed to be missing.
    for (uint8_t ch : {1, 2, 16, 65, 176, 196, 219, 248}) EXPECT_TRUE(f.HasGlyph(ch)) << int(ch);
    for (int y = 0; y < height; ++y) {
      EXPECT_EQ(f.Rows(219)[y], 0xFF) << "full block";
      EXPECT_EQ(f.Rows(' ')[y], 0);
      EXPECT_EQ(f.Rows(0)[y], 0) << "NUL shows blank";
    }
    // Byte 248 is the degree sign; a letter o must not stand in for it.
    EXPECT_FALSE(std::equal(f.Rows(248), f.Rows(248) + height, f.Rows('o')));
    EXPECT_NE(std::count(f.Rows(1), f.Rows(1) + height, 0), height) << "smiling face has ink";
  }
}

TEST(Fonts, FolderCanBeChangedFromTheEnvironment) {
  const char* old = std::getenv("LORK_FONT_DIR");
  // Copied at once, because setenv may invalidate the text that getenv returned. Afterwards the
  // old pointer serves just to tell unset from set.
  std::string saved = old ? old : "";
  setenv("LORK_FONT_DIR", "/opt/fonts", 1);
  EXPECT_EQ(Font::Directory(), "/opt/fonts");
  // An empty value counts as unset and gives the default folder.
  setenv("LORK_FONT_DIR", "", 1);
  EXPECT_EQ(Font::Directory(), Font::kDefaultDir);
  // Put back what was there, since the environment is shared with later tests in this process.
  if (old) {
    setenv("LORK_FONT_DIR", saved.c_str(), 1);
  } else {
    unsetenv("LORK_FONT_DIR");
  }
}

TEST(Fonts, MissingFontDrawsHollowBoxes) {
  Font f = Font::Load("/nonexistent/font.psf.gz", 14);
  EXPECT_FALSE(f.Loaded());
  EXPECT_FALSE(f.HasGlyph('A'));
  // The box has a blank row 0, its top edge in row 1, sides (0x42) between and its bottom edge in
  // row 12. Rows still returns it although HasGlyph says false.
  EXPECT_EQ(f.Rows('A')[0], 0);
  EXPECT_EQ(f.Rows('A')[1], 0x7E);
  EXPECT_EQ(f.Rows('A')[6], 0x42);
  EXPECT_EQ(f.Rows('A')[12], 0x7E);
}

TEST(Fonts, GarbageFileDrawsHollowBoxes) {
  std::string path = ::testing::TempDir() + "lork_font_garbage.psf.gz";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // A PSF1 header claiming 512 glyphs of 14 rows, then almost nothing.
    const unsigned char bytes[] = {0x36, 0x04, 0x03, 0x0E, 0xFF, 0x00, 0x7E};
    // Such a header promises 512 * 14 = 7168 bytes of glyphs, so the loader has to notice that the
    // data ends early. The file is closed before loading, which also flushes it to disk.
    std::fwrite(bytes, 1, sizeof bytes, f);
    std::fclose(f);
  }
  Font f = Font::Load(path, 14);
  EXPECT_FALSE(f.Loaded());
  EXPECT_EQ(f.Rows('Z')[1], 0x7E);
  std::remove(path.c_str());
}

TEST_F(ScreenTest, PrintsGlyphsOpaqueInTheCurrentColours) {
  // A ground of colour 2 shows whether the background colour 1 really is painted behind the
  // glyphs.
  screen.FillBox(0, 0, 639, 349, 2);
  screen.Color(14, 1);
  screen.Locate(2, 5);
  screen.Print("A\x01\xF8");
  ExpectCell(screen, 2, 5, 'A', 14, 1);
  ExpectCell(screen, 2, 6, 1, 14, 1);
  ExpectCell(screen, 2, 7, 248, 14, 1);
  // Columns 5 to 7 cover x 32 to 55, so 31 and 56 are the nearest pixels outside.
  EXPECT_EQ(screen.Point(32 - 1, 14), 2) << "left of the text untouched";
  EXPECT_EQ(screen.Point(56, 14), 2) << "right of the text untouched";
  EXPECT_EQ(screen.Col(), 8);
  EXPECT_EQ(screen.TextAt(0, 2, 5, 3), "A\x01\xF8");

  screen.Color(-1, 4);  // keeps the foreground
  screen.Print("\r\n");  // no control codes: two glyphs
  ExpectCell(screen, 2, 8, '\r', 14, 4);
  ExpectCell(screen, 2, 9, '\n', 14, 4);
  EXPECT_EQ(screen.Row(), 2);
}

TEST_F(ScreenTest, EightPixelRowsInModeEightAndFortyThreeRows) {
  ASSERT_TRUE(screen.SetMode(8));
  // The bottom right cell, ending at pixel (639, 199). Filling it must not scroll the page.
  screen.Locate(25, 80);
  screen.Print("Q");
  ExpectCell(screen, 25, 80, 'Q', 15, 0);

  ASSERT_TRUE(screen.SetMode(9));
  ASSERT_TRUE(screen.SetTextRows(43));
  screen.Locate(43, 1);
  screen.Print("Z");
  EXPECT_EQ(screen.Row(), 43);
  ExpectCell(screen, 43, 1, 'Z', 15, 0);
  EXPECT_EQ(screen.TextRow(0, 43).substr(0, 1), "Z");
  // The limit follows the current row count, so 99 becomes 43 here, not 25.
  screen.Locate(99, 1);
  EXPECT_EQ(screen.Row(), 43);
}

TEST_F(ScreenTest, LocateClampsToTheScreen) {
  struct {
    int row, col, wantRow, wantCol;
  } cases[] = {{0, 0, 1, 1}, {-5, 200, 1, 80}, {26, 81, 25, 80}, {12, 40, 12, 40}};
  for (auto c : cases) {
    screen.Locate(c.row, c.col);
    EXPECT_EQ(screen.Row(), c.wantRow);
    EXPECT_EQ(screen.Col(), c.wantCol);
  }
}

TEST_F(ScreenTest, TextWrapsPastColumnEighty) {
  screen.Locate(3, 78);
  // Columns 78 to 80 take ABC, then D and E open row 4 and leave the cursor in column 3.
  screen.Print("ABCDE");
  EXPECT_EQ(screen.TextAt(0, 3, 78, 3), "ABC");
  EXPECT_EQ(screen.TextAt(0, 4, 1, 3), "DE ");
  ExpectCell(screen, 4, 2, 'E', 15, 0);
  EXPECT_EQ(screen.Row(), 4);
  EXPECT_EQ(screen.Col(), 3);
}

TEST_F(ScreenTest, FullLastRowDoesNotScrollUntilMoreFollows) {
  screen.Locate(1, 1);
  screen.Print("top");
  std::string line(80, '=');
  screen.Locate(25, 1);
  screen.Print(line);
  EXPECT_EQ(screen.TextRow(0, 25), line);
  EXPECT_EQ(screen.TextAt(0, 1, 1, 3), "top");
  EXPECT_EQ(screen.Row(), 25);

  screen.Print("x");  // the pending wrap happens now, and scrolls
  EXPECT_EQ(screen.TextRow(0, 24), line);
  EXPECT_EQ(screen.TextRow(0, 25), "x" + std::string(79, ' '));
  EXPECT_EQ(screen.TextAt(0, 1, 1, 3), std::string(3, ' '));
}

TEST_F(ScreenTest, NewLineScrollsOnlyThePrintRegion) {
  screen.Locate(1, 1);
  screen.Print("status");
  screen.Locate(25, 1);
  screen.Print("prompt");
  // Rows 1 and 25 lie outside the region, and their text must stay put when it scrolls.
  screen.SetPrintRegion(2, 24);
  screen.Locate(23, 1);
  screen.Print("first");
  screen.NewLine();
  screen.Print("second");
  EXPECT_EQ(screen.Row(), 24);
  screen.NewLine();  // on the region's last row: scroll
  EXPECT_EQ(screen.Row(), 24);
  EXPECT_EQ(screen.Col(), 1);

  // The scroll took "first" from row 23 to 22 and "second" from 24 to 23.
  EXPECT_EQ(screen.TextAt(0, 22, 1, 5), "first");
  EXPECT_EQ(screen.TextAt(0, 23, 1, 6), "second");
  EXPECT_EQ(screen.TextRow(0, 24), std::string(80, ' '));
  EXPECT_EQ(screen.TextAt(0, 1, 1, 6), "status");
  EXPECT_EQ(screen.TextAt(0, 25, 1, 6), "prompt");
  // The pixels went up with the mirror.
  ExpectCell(screen, 22, 1, 'f', 15, 0);
  ExpectCell(screen, 23, 1, 's', 15, 0);
  for (int y = 23 * 14; y < 24 * 14; ++y) {
    for (int x = 0; x < 640; ++x) ASSERT_EQ(screen.Point(x, y), 0) << "row 24 cleared";
  }
  ExpectCell(screen, 1, 1, 's', 15, 0);
  ExpectCell(screen, 25, 1, 'p', 15, 0);

  // Refused in turn: a top above row 1, a top below the bottom, and a bottom past row 25.
  screen.SetPrintRegion(0, 24);
  screen.SetPrintRegion(10, 9);
  screen.SetPrintRegion(1, 26);
  EXPECT_EQ(sink.raised, std::vector<int>(3, kErrIllegalFunction));
}

TEST_F(ScreenTest, ClsClearsTheActivePageAndItsMirror) {
  ASSERT_TRUE(screen.SetPages(1, 1));
  screen.Print("kept");
  ASSERT_TRUE(screen.SetPages(0, 0));
  screen.FillBox(0, 0, 100, 100, 5);
  screen.Print("gone");
  // Cls ignores the region when clearing, so row 1 is blanked too, but the cursor goes to the
  // region's top row, 3.
  screen.SetPrintRegion(3, 20);
  screen.Cls();
  EXPECT_EQ(CountColour(screen, 0), Screen::kWidth * 350);
  EXPECT_EQ(screen.TextRow(0, 1), std::string(80, ' '));
  EXPECT_EQ(screen.TextAt(1, 1, 1, 4), "kept");
  EXPECT_EQ(screen.Row(), 3);
  EXPECT_EQ(screen.Col(), 1);
}

TEST_F(ScreenTest, TextMirrorReadsAreBounded) {
  screen.Locate(5, 1);
  screen.Print("hello");
  EXPECT_EQ(screen.TextAt(0, 5, 1, 500), "hello" + std::string(75, ' '));
  // Columns -2 to 2 are asked for, and just 1 and 2 exist.
  EXPECT_EQ(screen.TextAt(0, 5, -2, 5), "he");
  // Adding 80 and INT_MAX would overflow an int, so the end of the range has to be clipped without
  // that sum.
  EXPECT_EQ(screen.TextAt(0, 5, 80, INT_MAX), " ");
  EXPECT_EQ(screen.TextAt(0, 5, INT_MIN, INT_MAX), "");
  EXPECT_EQ(screen.TextAt(0, 5, 81, 1), "");
  EXPECT_EQ(screen.TextAt(0, 5, 3, 0), "");
  // A page or row that does not exist gives an empty string, not 80 spaces.
  EXPECT_EQ(screen.TextRow(2, 1), "");
  EXPECT_EQ(screen.TextRow(0, 44), "");
}

}  // namespace
}  // namespace lork::platform::testing
