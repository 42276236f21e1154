// NMEA out: the tracked station as a GPS for a moving-map program.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "gps/nmea.h"
#include "tnc/ports.h"

namespace lork::gps {

namespace {

constexpr double kFeetPerMetre = 3.2804;

bool Digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// DDMM.hh / DDDMM.hh as the record holds it.
bool AngleText(const std::string& s, size_t whole) {
  return s.size() == whole + 3 && Digits(s.substr(0, whole)) && s[whole] == '.' && Digits(s.substr(whole + 1));
}

// "*hh" and the line ends: readers such as gpsd drop sentences without a
// checksum.
std::string Finish(const std::string& body) {
  unsigned sum = 0;
  for (size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char buf[32];
  std::snprintf(buf, sizeof buf, "*%02X", sum & 0xFF);
  return body + buf + "\r\n\n";
}

}  // namespace

void NmeaOut(Lork& lk, int slot) {
  if (!core::On(lk.cfg.delormeLink)) return;
  auto* port = lk.tnc.port2.get();
  const auto& table = lk.stations.PositsTable;
  if (port == nullptr || !port->IsOpen() || slot < 0 || slot >= static_cast<int>(table.size())) return;
  const std::string rec = PadTo(table[static_cast<size_t>(slot)], 80);
  const std::string lat = Cols(rec, 26, 32), lon = Cols(rec, 35, 42);
  const char ns = rec[32], ew = rec[42];
  // A station without a position yet would send the map program to 0,0.
  if (!AngleText(lat, 4) || !AngleText(lon, 5) || (ns != 'N' && ns != 'S') || (ew != 'E' && ew != 'W')) return;
  if (Val(lat) == 0 && Val(lon) == 0) return;

  // GGA carries UTC: a PC clock on local time is moved back by the zone.
  const double now = lk.pf.clock.Now();
  const int secs = static_cast<int>(std::floor(now));
  int hour = secs / 3600;
  if (!core::On(lk.cfg.zuluClock)) hour -= static_cast<int>(std::lround(lk.cfg.utcOffsetHours));
  hour = ((hour % 24) + 24) % 24;
  char hms[32];
  std::snprintf(hms, sizeof hms, "%02d%02d%02d", hour, secs / 60 % 60, secs % 60);

  // The record keeps feet; GGA readers take the altitude in metres whatever
  // its unit field says.
  std::string altitude;
  if (const size_t a = rec.find("/A=", 44); a != std::string::npos) {
    const std::string feet = rec.substr(a + 3, 6);
    if (feet.size() == 6 && (Digits(feet) || (feet[0] == '-' && Digits(feet.substr(1))))) {
      char m[32];
      std::snprintf(m, sizeof m, "%.1f", std::stod(feet) / kFeetPerMetre);
      altitude = m;
    }
  }
  lk.core.errorContext = port->Name();
  // A satellite count: without one a reader such as gpsd takes the fix for none.
  port->Write(Finish("$GPGGA," + std::string(hms) + "," + lat + "," + ns + "," + lon + "," + ew + ",1,04,," +
                     altitude + ",M,,,,"));

  const std::string course = Cols(rec, 45, 47), speed = Cols(rec, 49, 51);
  if (rec[47] != '/' || rec[51] != '/' || !Digits(course) || !Digits(speed)) return;
  tnc::TncPause(lk, 0.2);
  port->Write(Finish("$GPVTG," + course + ",T,,M," + speed + ",N,,K"));
}

}  // namespace lork::gps
