// The compact mobile report: latitude, longitude and hemispheres packed into
// the 6 characters of the destination field, hundredths, course and speed
// into the 6 information bytes after the code-28 character.
#include <algorithm>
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
void AppendThreeDigits(std::string& out, int v) {
  if (v < 0) v = 0;
  out += static_cast<char>('0' + v / 100 % 10);
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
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

  // The report replaces the 7 information bytes; what follows them is the
  // comment, blank-padded so the old-fix mark has its columns.
  std::string head;
  head.reserve(48);
  AppendPadded(head, lk.stations.stampEntered, 8);
  head += stations::LatLonFromDegrees(lat, lon);
  head += sym;
  AppendThreeDigits(head, course);
  head += '/';
  AppendThreeDigits(head, speed);
  head += "/LORKc ";
  const size_t size = line.size();
  const size_t keep = std::clamp<long>(colon, 0, static_cast<long>(size));
  const size_t restFrom = std::clamp<long>(static_cast<long>(colon) + 7, 0, static_cast<long>(size));
  line.replace(keep, restFrom - keep, head);
  line.append(21, ' ');
  if (!freshFix) line.replace(keep + head.size() + 10, 10, " (old fix)");
  rx.lineLen = static_cast<int>(line.size());
}

}  // namespace lork::receive
