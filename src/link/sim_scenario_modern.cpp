#include "link/sim_scenario_modern.h"

#include <algorithm>
#include <cmath>

namespace lork::link::sim {

namespace {

std::string Base91(long v, int width) {
  std::string s(static_cast<size_t>(width), '!');
  for (int i = width - 1; i >= 0; --i) {
    s[static_cast<size_t>(i)] = static_cast<char>(33 + v % 91);
    v /= 91;
  }
  return s;
}

}  // namespace

std::string CompressedPosition(double lat, double lon, char table, char sym, int course, int speed) {
  const long y = std::lround((90 - std::clamp(lat, -90.0, 90.0)) * 380926);
  const long x = std::lround((180 - std::clamp(lon, -180.0, 180.0)) * 190463);
  std::string out = std::string(1, table) + Base91(std::min(y, 91L * 91 * 91 * 91 - 1), 4) +
                    Base91(std::min(x, 91L * 91 * 91 * 91 - 1), 4) + sym;
  if (speed < 0) return out + "  !";
  const int c = static_cast<int>(std::lround(((course % 360) + 360) % 360 / 4.0)) % 90;
  const int s = std::clamp(static_cast<int>(std::lround(std::log(speed + 1.0) / std::log(1.08))), 0, 89);
  // Type byte: a current fix from an RMC sentence, so course and speed.
  return out + static_cast<char>(33 + c) + static_cast<char>(33 + s) + static_cast<char>(33 + 0x20 + 0x18);
}

std::pair<std::string, std::string> DestinationEncoded(double lat, double lon, int course, int speed, char sym,
                                                       char table) {
  const long latH = std::lround(std::fabs(lat) * 6000), lonH = std::lround(std::fabs(lon) * 6000);
  const int latDeg = static_cast<int>(latH / 6000), latMin = static_cast<int>(latH % 6000 / 100),
            latHun = static_cast<int>(latH % 100);
  const int lonDeg = static_cast<int>(lonH / 6000 % 360), lonMin = static_cast<int>(lonH % 6000 / 100),
            lonHun = static_cast<int>(lonH % 100);
  const int digits[6] = {latDeg / 10, latDeg % 10, latMin / 10, latMin % 10, latHun / 10, latHun % 10};
  const bool offset = lonDeg < 10 || lonDeg >= 100;
  // Characters 1-2 carry message bits 1 ("P"-"Y"), 3 a 0 bit: en route.
  // 4 north, 5 the longitude offset, 6 west, each as "P"-"Y".
  const bool high[6] = {true, true, false, lat >= 0, offset, lon >= 0};
  std::string dest;
  for (int i = 0; i < 6; ++i) dest += static_cast<char>((high[i] ? 'P' : '0') + digits[i]);

  int d = lonDeg;
  if (d < 10) d += 90;
  else if (d >= 110) d -= 100;
  else if (d >= 100) d -= 20;  // 100-109 come back as 180-189 less 80
  std::string info = "`";
  info += static_cast<char>(d + 28);
  info += static_cast<char>(lonMin < 10 ? lonMin + 88 : lonMin + 28);
  info += static_cast<char>(lonHun + 28);
  int sp = std::clamp(speed, 0, 189), c = ((course % 360) + 360) % 360;
  // Bytes below 32 would be control characters on a monitor line: the
  // speed tens go with 80 added, and a knot or a few degrees more keep the
  // other two above them.
  if (sp % 10 == 0) ++sp;
  if (c % 100 < 4) c += 4;
  info += static_cast<char>(sp / 10 + 108);
  info += static_cast<char>((sp % 10) * 10 + c / 100 + 28);
  info += static_cast<char>(c % 100 + 28);
  info += sym;
  info += table;
  return {dest, info};
}

}  // namespace lork::link::sim
