/*
 * Turns drawing text into a list of operations and plays that list against a pen and a target.
 * Compiling does all the syntax checking, so running only handles well-formed operations and
 * passes on whether the text was complete. Rotation is applied at run time, because the angle
 * lives in the caller's pen and may carry over from an earlier run. The pen position stays
 * fractional between moves and is rounded only for the end points handed to the target.
 */
#include "platform/vector_draw.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/rounding.h"

namespace lork::platform {

namespace {

// Same bound as the integers of the original language.
constexpr int64_t kMaxNumber = 32767;

// A cursor over the text, which must outlive it since only a view is held. Next does no bounds
// check: call it only after AtEnd returned false or Peek returned true.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  bool AtEnd() {
    SkipBlanks();
    return i_ >= s_.size();
  }
  char Next() { return Upper(s_[i_++]); }
  bool Peek(char upper) {
    SkipBlanks();
    return i_ < s_.size() && Upper(s_[i_]) == upper;
  }

  // Optional unsigned number; `fallback` when none follows.
  bool Count(int& out, int fallback) {
    SkipBlanks();
    if (i_ >= s_.size() || !IsDigit(s_[i_])) {
      // A missing count is no error: "UR5" is up 1, right 5. A sign is not taken here, so "U-5"
      // moves up 1 and then fails on the "-" as an unknown command.
      out = fallback;
      return true;
    }
    return Digits(out);
  }
  // A number that must be there, with an optional sign; says whether the
  // sign was written.
  bool Signed(int& out, bool* hadSign = nullptr) {
    SkipBlanks();
    bool negative = false, sign = false;
    if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
      negative = s_[i_] == '-';
      sign = true;
      ++i_;
      // Blanks may stand between sign and digits: "- 5" reads as -5.
      SkipBlanks();
    }
    if (hadSign) *hadSign = sign;
    if (!Digits(out)) return false;
    if (negative) out = -out;
    return true;
  }

 private:
  static char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  void SkipBlanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == ';')) ++i_;
  }
  bool Digits(int& out) {
    if (i_ >= s_.size() || !IsDigit(s_[i_])) return false;
    int64_t v = 0;
    while (i_ < s_.size() && IsDigit(s_[i_])) {
      v = v * 10 + (s_[i_++] - '0');
      // Checked after each digit, so a long run of digits cannot overflow: 32767 passes, 32768
      // fails. `out` is left alone on failure.
      if (v > kMaxNumber) return false;
    }
    out = static_cast<int>(v);
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Screen-space rotation anticlockwise by the pen's angle (y grows down),
// worked out once per angle. Quarter turns are exact so that the pen never
// drifts off its pixels.
class Turn {
 public:
  void Apply(int angle, double& dx, double& dy) {
    // The starting members already describe angle 0, so an unturned drawing never calls Set.
    if (angle != angle_) Set(angle);
    if (identity_) return;
    // At 90 degrees c_ is 0 and s_ is 1, so up 5, (0, -5), becomes (-5, 0): left 5.
    double x = dx * c_ + dy * s_;
    double y = -dx * s_ + dy * c_;
    dx = x;
    dy = y;
  }

 private:
  void Set(int angle) {
    angle_ = angle;
    // The remainder keeps the sign in C++, so 360 is added before the second one: -90 becomes 270
    // and meets the exact case.
    int a = ((angle % 360) + 360) % 360;
    identity_ = a == 0;
    switch (a) {
      case 0: c_ = 1; s_ = 0; break;
      case 90: c_ = 0; s_ = 1; break;
      case 180: c_ = -1; s_ = 0; break;
      case 270: c_ = 0; s_ = -1; break;
      default: {
        double r = a * std::numbers::pi / 180.0;
        c_ = std::cos(r);
        s_ = std::sin(r);
      }
    }
  }

  int angle_ = 0;
  bool identity_ = true;
  double c_ = 1, s_ = 0;
};

}  // namespace

int PenPixel(double v) {
  double r = FloorOf(v + 0.5);
  // Clamped before the cast, since converting an out-of-range double to int is undefined.
  if (!(r > -2147483648.0)) return INT32_MIN;  // also NaN
  if (r > 2147483647.0) return INT32_MAX;
  return static_cast<int>(r);
}

DrawProgram CompileDrawCommands(std::string_view commands) {
  using Op = DrawProgram::Op;
  DrawProgram prog;
  Parser p(commands);
  // B and N wait for the next movement, across colour and angle commands.
  bool noDraw = false, returnAfter = false;
  // Returns the operations read so far, marked incomplete, so a run still draws everything before
  // the bad command.
  auto fail = [&prog] {
    prog.complete = false;
    return prog;
  };
  while (!p.AtEnd()) {
    char c = p.Next();
    Op op;
    int n = 0;
    switch (c) {
      // The continue skips the push and the reset at the loop's end, so in "BC4U5" the colour goes
      // in plain and U5 is the move not drawn.
      case 'B': noDraw = true; continue;
      case 'N': returnAfter = true; continue;
      case 'C':
        if (!p.Signed(n) || n < 0 || n > 15) return fail();
        op.kind = Op::kColour;
        op.a = n;
        prog.ops.push_back(op);
        continue;
      case 'T':
        if (!p.Peek('A')) return fail();
        p.Next();
        if (!p.Signed(n) || n < -360 || n > 360) return fail();
        op.kind = Op::kAngle;
        op.a = n;
        prog.ops.push_back(op);
        continue;
      case 'U': case 'D': case 'L': case 'R': case 'E': case 'F': case 'G': case 'H': {
        if (!p.Count(n, 1)) return fail();
        static constexpr std::string_view kDirs = "UDLREFGH";
        static constexpr int kDx[] = {0, 0, -1, 1, 1, 1, -1, -1};
        static constexpr int kDy[] = {-1, 1, 0, 0, -1, 1, 1, -1};
        size_t d = kDirs.find(c);
        // Diagonals go n pixels along both axes: "F3" is (3, 3).
        op.a = kDx[d] * n;
        op.b = kDy[d] * n;
        break;
      }
      case 'M': {
        int x = 0, y = 0;
        bool relative = false;
        if (!p.Signed(x, &relative)) return fail();
        if (!p.Peek(',')) return fail();
        p.Next();
        if (!p.Signed(y)) return fail();
        op.a = x;
        op.b = y;
        // The sign on x alone decides: "M+3,-2" is relative, "M3,-2" goes to the point (3, -2).
        op.absolute = !relative;
        break;
      }
      default:
        return fail();
    }
    op.noDraw = noDraw;
    op.returnAfter = returnAfter;
    prog.ops.push_back(op);
    // The prefixes hold for one movement only.
    noDraw = returnAfter = false;
  }
  return prog;
}

bool RunDrawProgram(const DrawProgram& program, DrawPen& pen, DrawTarget& target) {
  using Op = DrawProgram::Op;
  Turn turn;
  for (const Op& op : program.ops) {
    if (op.kind == Op::kColour) {
      // Colour and angle are kept in the caller's pen and outlast this run.
      pen.colour = op.a;
      continue;
    }
    if (op.kind == Op::kAngle) {
      pen.angle = op.a;
      continue;
    }
    double dx = op.a, dy = op.b;
    // Kept for the segment's start and for the return after an N move.
    double fromX = pen.x, fromY = pen.y;
    if (op.absolute) {
      pen.x = dx;
      pen.y = dy;
    } else {
      // Only relative moves are turned; an absolute point is taken as written.
      turn.Apply(pen.angle, dx, dy);
      pen.x += dx;
      pen.y += dy;
    }
    if (!op.noDraw) {
      target.Segment(PenPixel(fromX), PenPixel(fromY), PenPixel(pen.x), PenPixel(pen.y), pen.colour);
    }
    if (op.returnAfter) {
      pen.x = fromX;
      pen.y = fromY;
    }
  }
  return program.complete;
}

bool RunDrawCommands(std::string_view commands, DrawPen& pen, DrawTarget& target) {
  return RunDrawProgram(CompileDrawCommands(commands), pen, target);
}

}  // namespace lork::platform
