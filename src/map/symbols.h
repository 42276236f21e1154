// Station symbols: the vector pictures drawn for each symbol code, the
// families built from parameters (overlay letters and digits, weather,
// rotated aircraft, area objects), the symbol menus and the chart screen.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lork {
struct Lork;
}
namespace lork::platform {
struct DrawProgram;
}

namespace lork::map {

// The symbol menus on the prompt line; the chosen symbol code, or "" when
// the operator left them with Enter (or did not answer).
std::string PickSymbol(Lork& lk);

// Draws symbol `symbol` at pixel (x, y) in `colour`, turned to `course`;
// area objects take their corner in course/speed and `corridor`.
// Non-finite or far-off coordinates draw nothing; whatever is drawn stays
// on the page and within the picture's own neighbourhood.
void DrawSymbol(Lork& lk, char symbol, double course, double speed, double x, double y, double colour,
                double corridor);

// The full-screen chart of every symbol code from 33 to 125.
void SymbolChart(Lork& lk);

// The overlay glyph strings as the program ships them, and their place in
// the settings (start-up defaults).
const std::array<std::string_view, 22>& DefaultOverlayGlyphs();
void SetSymbolDefaults(Lork& lk);

// "TA" + the rotation for a course: the whole part of -course, 0 when
// that lies outside -360..0.
std::string RotationText(double course);

// --- picture data -------------------------------------------------------
// A picture is a list of steps worked from the anchor pixel (dx, dy are
// offsets from it). Colours: a colour index, or one of the markers below.
inline constexpr int kStationColour = -1;  // the colour the symbol is drawn in
inline constexpr int kSecondColour = -2;   // 4, or the station colour with plain text colours
inline constexpr int kPenColour = -3;      // whatever the pen holds

struct PictureStep {
  enum Kind { kDraw, kPen, kFill, kCircle, kDisc, kArc, kLine, kBox, kFillBox, kGlyph };
  Kind kind = kDraw;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // offsets; radius in x2 for circles
  int colour = kPenColour;
  int border = kPenColour;  // fills: the outline colour (kPenColour: the fill colour)
  const char* text = nullptr;
  std::shared_ptr<const platform::DrawProgram> program = nullptr;  // `text` read once
  double start = 0, end = 0;  // arcs, radians
};

struct Picture {
  char code = 0;
  std::vector<PictureStep> steps;
};

// Ordinary pictures and the weather family; nullptr when the code has none.
const Picture* FindPicture(char code);
const Picture* FindWeatherPicture(char code);
// The codes of the weather family (with the weather symbols switched on).
inline constexpr std::string_view kWeatherFamily = "\"TD*IGJHESBF";

}  // namespace lork::map
