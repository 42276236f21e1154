// Pixel coordinates for the screen calls.
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace lork::map {

// Far-off values stay far off without overflowing the int the screen takes;
// NaN goes far off too.
inline int ToPixel(double v) {
  if (!(v == v)) return -1000000000;
  return static_cast<int>(platform::RoundHalfAway(std::clamp(v, -1e9, 1e9)));
}

}  // namespace lork::map
