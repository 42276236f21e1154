// Map files into the map-file reader, in a slot and a row scale the first
// byte chooses. Checks what must hold for any input: the slot keeps its
// bounds, label names their width, header numbers stay finite, every line
// runs between breaks with all its points in its box, and a read through
// the cache fills a slot as the plain read does.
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
  const auto& px = m->MapPointX[slot];
  const auto& py = m->MapPointY[slot];
  if (!m->MapSlotLines[slot]) std::abort();
  int after = 0;
  for (const MapLine& l : *m->MapSlotLines[slot]) {
    if (l.start <= after || l.start >= points || l.end < l.start || l.end > points || px[l.start] != 0) std::abort();
    for (int k = l.start + 1; k <= l.end; ++k)
      if (px[k] == 0 || px[k] < l.minX || px[k] > l.maxX || py[k] < l.minY || py[k] > l.maxY) std::abort();
    if (l.end < points && px[l.end + 1] != 0) std::abort();
    after = l.end;
  }
  // Twice through the cache: a parse, then a copy.
  static auto cached = std::make_unique<MapState>();
  for (int pass = 0; pass < 2; ++pass) {
    lork::platform::InFile again(in.Content());
    const MapFileRead c = ReadMapFileCached(again, *cached, slot, yScale);
    if (c.points != r.points || c.labels != r.labels || c.tooLarge != r.tooLarge) std::abort();
    for (int k = 1; k <= points; ++k)
      if (cached->MapPointX[slot][k] != px[k] || cached->MapPointY[slot][k] != py[k]) std::abort();
    for (int k = 1; k <= labels; ++k)
      if (cached->MapLabelName[slot][k] != m->MapLabelName[slot][k]) std::abort();
  }
  return 0;
}
