// The title screen: LORK in large vector letters, the edition and the
// navigation warning, in framed boxes.
#include "help/title.h"

#include <cmath>
#include <string>
#include <utility>

#include "core/lork.h"
#include "core/prompts.h"

namespace lork::help {

namespace {

constexpr int kLetterWidth = 60, kLetterHeight = 80, kLetterGap = 20;

std::string N(long v) { return std::to_string(v); }

// The drawing string of one letter with its top left corner at (x, y).
std::string Letter(char letter, int x, int y, int w, int h) {
  const std::string at = "BM" + N(x) + "," + N(y);
  const std::string bottom = N(y + h), middle = N(y + h / 2);
  switch (letter) {
    case 'L': return at + "D" + N(h) + "R" + N(w);
    case 'O': return at + "R" + N(w) + "D" + N(h) + "L" + N(w) + "U" + N(h);
    case 'R':
      return at + "D" + N(h) + at + "R" + N(w) + "D" + N(h / 2) + "L" + N(w) + "BM" + N(x + w / 3) + "," +
             middle + "M" + N(x + w) + "," + bottom;
    case 'K':
      return at + "D" + N(h) + "BM" + N(x + w) + "," + N(y) + "M" + N(x) + "," + middle + "M" + N(x + w) + "," +
             bottom;
    default: return {};
  }
}

// A text centred on `row`, framed by a box in `colour` one column wider on
// each side.
void FramedText(Lork& lk, int row, const std::string& text, int colour) {
  auto& scr = lk.pf.screen;
  const int h = lk.core.charHeight;
  const int col = (platform::Screen::kCols - static_cast<int>(text.size())) / 2 + 1;
  scr.Locate(row, col);
  scr.Print(text);
  scr.Box(8 * (col - 2), h * (row - 1) - 3, 8 * (col + static_cast<int>(text.size())) - 1, h * row + 2, colour);
}

}  // namespace

void TitleScreen(Lork& lk) {
  core::TextScreen(lk);
  auto& scr = lk.pf.screen;
  const double ys = lk.core.yScale;
  const auto Y = [ys](double y) { return static_cast<int>(std::lround(y * ys)); };
  scr.Color(15, 0);

  scr.Box(2, Y(2), platform::Screen::kWidth - 3, Y(347), 10);

  const int h = Y(kLetterHeight);
  const int total = 4 * kLetterWidth + 3 * kLetterGap;
  const int left = (platform::Screen::kWidth - total) / 2, top = Y(30);
  scr.Box(left - 30, top - Y(16), left + total + 30, top + h + Y(16), 14);
  int x = left;
  for (char letter : std::string_view("LORK")) {
    // Strokes three pixels wide give the letters their weight, over a
    // shadow in red.
    for (const auto& [colour, shift] : {std::pair{"C12", 4}, std::pair{"C15", 0}})
      for (int d = 0; d < 9; ++d)
        scr.Draw(colour + Letter(letter, x + shift + d % 3, top + shift + d / 3, kLetterWidth, h));
    x += kLetterWidth + kLetterGap;
  }

  FramedText(lk, 11, " HAM Radio Version " + std::string(kEditionLabel), 12);
  FramedText(lk, 13, "*** WARNING!   NOT TO BE USED AS AN AID TO NAVIGATION! ***", 11);
  FramedText(lk, 17, " Station tracking and messaging for packet radio ", 10);
  FramedText(lk, 20, " F1 or ? for HELP ", 14);
}

}  // namespace lork::help
