// Map files into the map-file reader, in a slot and a row scale the first
// byte chooses. Checks what must hold for any input: the slot keeps its
// bounds, label names their width, header numbers stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "map/map_read.h"

using namespace lork::map;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto m = std::make_unique<MapState>();
  const int slot = size ? data[0] % 4 : 0;
  const double yScale = size && (data[0] & 4) ? 0.5714286 : 1;
  lork::platform::InFile in(std::string(reinterpret_cast<const char*>(data), size));
  const MapFileRead r = ReadMapFile(in, *m, slot, yScale);
  const int points = m->MapSlotPointCount[slot];
  const int labels = static_cast<int>(m->MapSlotLabelCount[slot]);
  if (points != r.points || labels != r.labels) std::abort();
  if (points < 0 || points > kSlotPoints || labels < 0 || labels > kSlotLabels) std::abort();
  if (r.tooLarge != m->MapSlotTooLarge[slot]) std::abort();
  if (!std::isfinite(m->MapSlotOriginLat[slot]) || !std::isfinite(m->MapSlotOriginLon[slot]) ||
      !std::isfinite(m->MapSlotScale[slot]))
    std::abort();
  for (int k = 1; k <= labels; ++k) {
    if (m->MapLabelName[slot][k].size() != 12) std::abort();
    if (!std::isfinite(m->MapLabelLat[slot][k]) || !std::isfinite(m->MapLabelMinRange[slot][k])) std::abort();
  }
  return 0;
}
