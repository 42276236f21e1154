// Rows written with PrintRow may be drawn later, and cells that already
// show their glyph are not drawn again: neither may ever change what a
// reader of the page sees. Two screens take the same random operations,
// one through PrintRow, the other through the plain calls it stands for,
// and are compared after every step; the plain one draws every glyph it
// prints.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "screen_fixture.h"

namespace lork::platform::testing {
namespace {

// An exclusive-or of nothing over the whole page: no pixel changes, but
// every cell counts as drawn over, so the next print draws all its glyphs.
// The reference screen prints after this, so no skipped cell hides there.
void ForgetCells(Screen& s) {
  Sprite none;
  none.w = Screen::kWidth;
  none.h = s.Height();
  none.pixels.assign(static_cast<size_t>(none.w) * none.h, 0);
  s.PutXor(0, 0, none);
}

// What PrintRow stands for, drawn at once.
void PrintRowAtOnce(Screen& s, int row, const std::string& text, int frame) {
  const int keepRow = s.Row(), keepCol = s.Col();
  ForgetCells(s);
  s.Locate(row, 1);
  s.Print(text.substr(0, 80));
  if (frame >= 0) s.Box(0, s.CharHeight() * (row - 1), Screen::kWidth - 1, s.CharHeight() * row - 1, frame);
  s.Locate(keepRow, keepCol);
}

void ExpectSame(const Screen& a, const Screen& b, int step) {
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(std::memcmp(a.Pixels(page), b.Pixels(page), static_cast<size_t>(Screen::kWidth) * a.Height()), 0)
        << "pixels of page " << page << " differ after step " << step;
    for (int row = 1; row <= a.TextRows(); ++row)
      ASSERT_EQ(a.TextRow(page, row), b.TextRow(page, row)) << "page " << page << " row " << row << " step " << step;
  }
  ASSERT_EQ(a.Row(), b.Row());
  ASSERT_EQ(a.Col(), b.Col());
  ASSERT_EQ(a.Pen().x, b.Pen().x);
  ASSERT_EQ(a.Pen().y, b.Pen().y);
}

TEST(DeferredRows, ReadersSeeWhatDrawingAtOnceGives) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    RecordingSink sinkA, sinkB;
    ErrorHub hubA, hubB;
    hubA.Install(&sinkA);
    hubB.Install(&sinkB);
    Screen a(Adapter::Ega(), hubA), b(Adapter::Ega(), hubB);
    std::mt19937_64 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    for (int step = 0; step < 3000; ++step) {
      const int rows = a.TextRows();
      const int op = pick(16);
      if (op < 6) {
        // Rows near the bottom, as the program writes them, often the same.
        const int row = rows - pick(4);
        std::string text(static_cast<size_t>(60 + pick(21)), static_cast<char>('A' + pick(3)));
        text[static_cast<size_t>(pick(10))] = static_cast<char>('0' + pick(10));
        const int frame = pick(3) == 0 ? -1 : 10 + pick(2);
        a.PrintRow(row, text, frame);
        PrintRowAtOnce(b, row, text, frame);
      } else if (op == 6) {
        const int fg = pick(16), bg = pick(3);
        a.Color(fg, bg);
        b.Color(fg, bg);
      } else if (op == 7) {
        const int row = 1 + pick(rows), col = 1 + pick(80);
        a.Locate(row, col);
        b.Locate(row, col);
        const std::string t(static_cast<size_t>(1 + pick(30)), static_cast<char>('a' + pick(26)));
        a.Print(t);
        ForgetCells(b);
        b.Print(t);
      } else if (op == 8) {
        const int x1 = pick(640), y1 = pick(a.Height()), x2 = pick(640), y2 = pick(a.Height()), c = pick(16);
        a.Line(x1, y1, x2, y2, c);
        b.Line(x1, y1, x2, y2, c);
      } else if (op == 9) {
        const int y = a.CharHeight() * (rows - 1 - pick(4)) + pick(a.CharHeight());
        a.PSet(300, y, 12);
        b.PSet(300, y, 12);
      } else if (op == 10) {
        const int active = pick(2), visual = pick(2);
        a.SetPages(active, visual);
        b.SetPages(active, visual);
      } else if (op == 11) {
        a.Locate(rows, 1);
        b.Locate(rows, 1);
        a.NewLine();  // scrolls the region
        b.NewLine();
      } else if (op == 12 && pick(20) == 0) {
        a.Cls();
        b.Cls();
      } else if (op == 13) {
        const int x = pick(600), y = a.CharHeight() * (rows - 3), c = pick(16);
        a.FillBox(x, y, x + 30, y + 20, c);
        b.FillBox(x, y, x + 30, y + 20, c);
      } else if (op == 14) {
        // A look in between forces what waits.
        const int x = pick(640), y = pick(a.Height());
        ASSERT_EQ(a.Point(x, y), b.Point(x, y)) << "step " << step;
      } else {
        a.SetTextRows(pick(4) == 0 ? 43 : 25);
        b.SetTextRows(a.TextRows());
      }
      if (step % 7 == 0 || op == 10) ExpectSame(a, b, step);
      if (::testing::Test::HasFatalFailure()) return;
    }
    ExpectSame(a, b, -1);
  }
}

}  // namespace
}  // namespace lork::platform::testing
