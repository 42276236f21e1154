// The compact mobile report: latitude, longitude and hemispheres packed into
// the 6 characters of the destination field, hundredths, course and speed
// into the 6 information bytes after the code-28 character.
#include <array>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "receive/position.h"
#include "stations/table.h"

namespace lork::receive {

namespace {

// Whole-number text of `v`, zero-padded to 3; a larger value keeps its last
// three digits so the record keeps its columns.
std::string ThreeDigits(int v) {
  if (v < 0) v = 0;
  std::string s = std::to_string(v % 1000);
  while (s.size() < 3) s = "0" + s;
  return s;
}

}  // namespace

void CompactDecode(Lork& lk, std::string_view dest, std::string& line) {
  auto& rx = lk.rx;
  const int colon = rx.colonPos;
  // d[1..6] from the destination, d[8..13] from information offsets 2..7.
  std::array<int, 14> d{};
  for (int i = 1; i <= 6; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    int v = k < dest.size() ? static_cast<unsigned char>(dest[k]) - 48 : 0;
    if (v > 8) v -= 8;
    d[static_cast<size_t>(i)] = v < 0 ? 0 : v;
  }
  for (int i = 8; i <= 13; ++i) {
    const int pos = colon + i - 6;
    int v = pos >= 1 && pos <= static_cast<int>(line.size())
                ? static_cast<unsigned char>(line[static_cast<size_t>(pos - 1)]) - 64
                : 0;
    d[static_cast<size_t>(i)] = v < 0 ? 0 : v;
  }

  int ns = d[1] / 16;
  if (ns == 0) ns = -1;
  d[1] %= 16;
  int ew = d[1] / 8;
  if (ew == 0) ew = -1;
  d[1] %= 8;
  const int lonHundreds = d[1] / 4;
  d[2] += 32 * (d[1] % 4);
  const int latTens = d[2] / 10, lonTens = d[2] % 10;
  const int latUnits = d[3] % 16, latMinutes = d[4] + 32 * (d[3] / 16);
  const int lonUnits = d[5] % 16, lonMinutes = d[6] + 32 * (d[5] / 16);

  const bool freshFix = d[8] / 32 != 0;
  const int latHundredths = d[9] + 64 * ((d[8] % 4) / 2);
  const int lonHundredths = d[10] + 64 * (d[8] % 2);
  const int course = d[12] + 100 * (d[11] / 8) + 64 * ((d[11] % 8) / 4);
  int speed = d[13] + 64 * (d[11] % 2);
  if ((d[11] % 4) / 2 == 1) speed *= 10;

  const double lat = ns * (latTens * 10 + latUnits + (latHundredths / 100.0 + latMinutes) / 60.0);
  const double lon =
      ew * (lonHundreds * 100 + lonTens * 10 + lonUnits + (lonHundredths / 100.0 + lonMinutes) / 60.0);
  const char sym = lk.stations.curPosit > 0 ? SymbolFromSsid(lk) : '.';

  std::string rest = Mid(line, colon + 8) + Spaces(21);
  if (!freshFix) SetCols(rest, 11, " (old fix)");

  line = Left(line, colon) + PadTo(lk.stations.stampEntered, 8) + stations::LatLonFromDegrees(lat, lon) + sym +
         ThreeDigits(course) + "/" + ThreeDigits(speed) + "/LORKc " + rest;
  rx.lineLen = static_cast<int>(line.size());
}

}  // namespace lork::receive
