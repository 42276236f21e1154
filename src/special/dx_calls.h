// DX call areas: the callsign prefixes of the world written over the map.
//
// The prefix file "SYSTEM\DXcalls.dat" is a run of items separated by
// commas or line ends, read three at a time: prefix, latitude (north
// positive), longitude (west positive). The prefix "END" ends it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lork {
struct Lork;
}

namespace lork::platform {
class InFile;
}

namespace lork::special {

struct DxCall {
  std::string prefix;
  double lat = 0, lon = 0;
};

// The records of a prefix file up to "END" or the end of the text; a
// number that does not read is 0, a record cut short by the end is dropped.
std::vector<DxCall> ReadDxCalls(platform::InFile& in);

// Where a prefix projected to pixel (x, y) is written: text row and column
// and the text, cut so that it stays left of pixel 616; nothing when the
// point is off the map.
struct DxLabel {
  int row = 0, col = 0;
  std::string text;
};
std::optional<DxLabel> DxLabelAt(const Lork& lk, double x, double y, const std::string& prefix);

// Alt-A: the prefixes over the map screen, over whatever it shows.
void DxCallAreas(Lork& lk);

}  // namespace lork::special
