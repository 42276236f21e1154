// Rounding for the drawing code without a call into the maths library:
// the baseline x86-64 target has no rounding instruction, and pictures
// round a few coordinates for every pixel run they draw. Same results as
// std::llround and std::floor.
#pragma once

#include <cmath>
#include <cstdint>

namespace lork::platform {

inline constexpr double kExactRange = 4.0e18;  // |v| below this truncates exactly into int64_t

// std::llround: halves away from zero.
inline int64_t RoundHalfAway(double v) {
  if (!(std::fabs(v) < kExactRange)) return std::llround(v);
  const double a = std::fabs(v);
  int64_t i = static_cast<int64_t>(a);
  if (a - static_cast<double>(i) >= 0.5) ++i;  // the difference is exact
  return v < 0 ? -i : i;
}

// std::floor.
inline double FloorOf(double v) {
  if (!(std::fabs(v) < kExactRange)) return std::floor(v);
  const int64_t i = static_cast<int64_t>(v);
  const double t = static_cast<double>(i);
  return t > v ? t - 1 : (t == 0 && std::signbit(v) ? -0.0 : t);
}

}  // namespace lork::platform
