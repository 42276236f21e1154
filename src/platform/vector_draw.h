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

#include <cstdint>
#include <string_view>
#include <vector>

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

// Commands read once and run many times: a station's picture is drawn
// again on every report it sends. Running a program does what running its
// text does, the stop at a bad command included.
struct DrawProgram {
  struct Op {
    enum Kind : uint8_t { kMove, kColour, kAngle };
    Kind kind = kMove;
    bool absolute = false, noDraw = false, returnAfter = false;
    int a = 0, b = 0;  // the move's dx, dy (or x, y); the colour; the angle
  };
  std::vector<Op> ops;
  bool complete = true;  // false: a bad command follows the ops
};
DrawProgram CompileDrawCommands(std::string_view commands);
bool RunDrawProgram(const DrawProgram& program, DrawPen& pen, DrawTarget& target);

// The pixel a pen coordinate falls on: the nearest one.
int PenPixel(double v);

}  // namespace lork::platform
