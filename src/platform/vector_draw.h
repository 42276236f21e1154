// The vector drawing command language of the symbol pictures:
//   U D L R n    n pixels up, down, left, right (n defaults to 1)
//   E F G H n    diagonals: up-right, down-right, down-left, up-left
//   M x,y        to (x, y); relative when x carries a sign ("M+3,-2")
//   B, N         prefixes of the next movement: move without drawing /
//                draw, then return to where it started
//   C n          pen colour 0..15
//   TA n         rotation -360..360 degrees anticlockwise for every later
//                relative movement
// Letters in either case; blanks and semicolons are ignored. Screen y grows
// downwards, so "up" turned by TA 90 points left.
#pragma once

#include <string_view>

#include "platform/screen.h"

namespace lork::platform {

// Where the drawn segments go (end points in pixels, both included).
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  virtual void Segment(int x1, int y1, int x2, int y2, int colour) = 0;
};

// Runs `commands` with `pen`, moving it as the commands say. Stops before
// the first unknown command or malformed number and returns false then;
// whatever was drawn up to there stays.
bool RunDrawCommands(std::string_view commands, DrawPen& pen, DrawTarget& target);

// The pixel a pen coordinate falls on: the nearest one.
int PenPixel(double v);

}  // namespace lork::platform
