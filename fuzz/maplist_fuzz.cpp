// Map-list files into the map-list reader. Checks what must hold for any
// input: the tables keep their bounds and widths, the view numbers stay
// finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "map/map_read.h"

using namespace lork::map;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto m = std::make_unique<MapState>();
  lork::platform::InFile in(std::string(reinterpret_cast<const char*>(data), size));
  const MapListRead r = ReadMapList(in, *m);
  if (m->mapCount < 0 || m->mapCount > kListMaps) std::abort();
  if (r.taken < 1 || r.taken > kListMaps + 1) std::abort();
  if (!std::isfinite(r.lat) || !std::isfinite(r.lon) || !std::isfinite(r.range)) std::abort();
  if (!r.symbolTable.empty() && r.symbolTable.size() != 17) std::abort();
  const double power = ListRangePower(r.range);
  if (!(power >= 0.03125 && power <= 8192)) std::abort();
  for (int i = 1; i <= m->mapCount; ++i) {
    if (m->MapListNames[i].size() != 12) std::abort();
    if (!std::isfinite(m->MapListLat[i]) || !std::isfinite(m->MapListRange[i])) std::abort();
  }
  return 0;
}
