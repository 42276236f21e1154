// Telemetry, direction finding, weather entry, weather data, call areas,
// grids, controls, Morse.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lork::special {

struct SpecialState {
  std::array<std::string, 38> GridTable;  // 24 characters each
  std::array<int16_t, 8> RainSlotCounts{0, 0, 0, 0, 0, 0, 0, 9};
  std::array<int16_t, 27> RainHourCounts{};
  // Time of day a temporary beam heading was entered; 0 = none pending.
  double beamHeadingTime = 0;
  // Fade points: the pass (0..25, shown "A".."Z") and its last point 0..9.
  int fadePass = 0, fadePointNo = 0;
};

}  // namespace lork::special
