// Navigation-receiver bursts: one record a line, each naming one quantity
// by its first letter, turned into one time-stamped position report.
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "gps/nmea.h"
#include "receive/position.h"
#include "tnc/ports.h"
#include "tnc/reader.h"

namespace lork::gps {

namespace {

// A burst is a handful of records: a port that keeps talking is not one.
constexpr int kMaxRecords = 32;

// An empty string fails, so a field missing from a short record is refused like a damaged one.
bool Digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// DDMM.hh + hemisphere, or DDDMM.hh + hemisphere, from its parts; "" when a
// part is not what it should be.
std::string Position(const std::string& deg, const std::string& min, const std::string& hun, char hemi,
                     const char* hemis) {
  // The first hemisphere letter selects the format: "NS" wants two degree digits, "EW" three. For
  // example "38", "58", "25" and 'N' give "3858.25N".
  const size_t degDigits = hemis[0] == 'N' ? 2 : 3;
  if (deg.size() != degDigits || !Digits(deg) || min.size() != 2 || !Digits(min) || hun.size() != 2 ||
      !Digits(hun) || (hemi != hemis[0] && hemi != hemis[1]))
    return "";
  if (Val(min) > 59 || Val(deg) > (degDigits == 2 ? 90 : 180)) return "";
  return deg + min + "." + hun + hemi;
}

// Positions count from 1, as with Mid. Beyond the end it gives a blank, which matches no
// hemisphere letter, so Position refuses the record.
char CharAt(const std::string& s, int p) { return p >= 1 && p <= static_cast<int>(s.size()) ? s[p - 1] : ' '; }

// Track or speed: three digits, "000" when damaged.
std::string ThreeChars(const std::string& rec) {
  const std::string v = Mid(rec, 2, 3);
  return Digits(v) && v.size() == 3 ? v : "000";
}

// Counts the bytes already buffered and those still in the port, since the rest of a burst may be
// in either place.
size_t Waiting(Lork& lk) {
  size_t n = lk.tnc.tncBuffer.Size();
  if (auto* port = lk.tnc.tncPort.get(); port != nullptr && port->IsOpen())
    n += static_cast<size_t>(port->BytesWaiting());
  return n;
}

}  // namespace

// The burst's first record is already in `line`, after the colon; the rest is read from the TNC
// here. Good fields replace defaults, the remaining input is thrown away, and `line` is rebuilt as
// a position report behind its old header. A waypoint record becomes a second packet in
// followUpLine, which is left untouched when none is valid.
void ArnavDecode(Lork& lk, std::string& line, int colonPos, std::string& followUpLine) {
  auto& c = lk.core;
  auto& g = lk.gps;
  core::StatusNotice(lk, " PARSING ARNAV DATA", 11);
  char sym = receive::SymbolFromSsid(lk);
  if (sym == '/') sym = '\'';
  c.traceText = "Parsing these ARNAV ID's: ";
  tnc::TncPause(lk, 0.2);

  // Column p of a record is info(p + 1) here, so these offsets are one higher than those of case
  // 'A' below. Only a latitude is taken from the first record.
  auto info = [&](int n, int len) { return Mid(line, colonPos + n, len); };
  std::string lat;
  if (info(2, 1) == "A") {
    const std::string h = info(3, 1);
    lat = Position(info(5, 2), info(8, 2), info(10, 2), h.empty() ? ' ' : h[0], "NS");
  }
  if (lat.empty()) lat = "0000.00N";
  std::string course, speed, altitude;

  for (int n = 0; n < kMaxRecords && Waiting(lk) >= 4; ++n) {
    std::string rec = tnc::ReadTncLine(lk, 1);
    // A line feed left at the head would hide the record's letter from the switch.
    if (!rec.empty() && rec[0] == '\n') rec.erase(0, 1);
    if (rec.empty()) continue;
    c.traceText += rec[0];
    switch (rec[0]) {
      case 'A':
        // "AN 38 5825" gives "3858.25N". A damaged record leaves the latitude found earlier.
        if (auto v = Position(Mid(rec, 4, 2), Mid(rec, 7, 2), Mid(rec, 9, 2), CharAt(rec, 2), "NS"); !v.empty())
          lat = v;
        break;
      // "BW 076 2910" gives "07629.10W". It is kept in lk.gps, so a later burst without a good
      // longitude uses this one.
      case 'B':
        if (auto v = Position(Mid(rec, 4, 3), Mid(rec, 8, 2), Mid(rec, 10, 2), CharAt(rec, 2), "EW"); !v.empty())
          g.arnavLon = v;
        break;
      case 'C': course = ThreeChars(rec); break;
      case 'D': speed = ThreeChars(rec); break;
      case 'W':
        // Only a first check on length: the last field ends at column 27, and Position refuses it
        // if it is cut short.
        if (rec.size() > 25) {
          const std::string wlat = Position(Mid(rec, 10, 2), Mid(rec, 13, 2), Mid(rec, 15, 2), CharAt(rec, 8), "NS");
          const std::string wlon = Position(Mid(rec, 20, 3), Mid(rec, 24, 2), Mid(rec, 26, 2), CharAt(rec, 18), "EW");
          if (!wlat.empty() && !wlon.empty())
            followUpLine = PadTo(Mid(rec, 2, 5), 5) + ">LORK:!" + wlat + "/" + wlon + "oWayPoint";
        }
        break;
      case '@':
        // Five digits from column 4 follow a fixed zero to fill the six-digit altitude field:
        // "01250" becomes "/A=001250".
        if (CharAt(rec, 2) == 'b' && Digits(Mid(rec, 4, 5)) && Mid(rec, 4, 5).size() == 5)
          altitude = "/A=0" + Mid(rec, 4, 5);
        break;
      default: break;
    }
  }
  // What follows the burst is more of the receiver's output, not packets.
  tnc::TncPause(lk, 0.3);
  auto* port = lk.tnc.tncPort.get();
  // The limit of 256 rounds ends the loop even if the port never falls silent.
  for (int n = 0; n < 256 && port != nullptr && port->IsOpen() && port->BytesWaiting() > 0; ++n) port->Read(200);
  lk.tnc.tncBuffer.Clear();

  // Fixed columns: stamp 1-8, latitude 9-16, "/" 17, longitude 18-26, symbol 27, course 28-30, "/"
  // 31, speed 32-34. The text after "/" in column 35 is overlaid when an altitude came.
  std::string report = PadTo(lk.stations.stampEntered, 8) + lat + "/00000.00W/000/000/ARNAV";
  auto layOver = [&report](int col, const std::string& text) {
    const size_t at = static_cast<size_t>(col - 1);
    // An altitude runs from column 35 to 43, past the 40 columns of the template, so the report
    // has to grow first.
    if (report.size() < at + text.size()) report.resize(at + text.size(), ' ');
    report.replace(at, text.size(), text);
  };
  layOver(17, "/" + (g.arnavLon.empty() ? std::string("00000.00W") : g.arnavLon));
  layOver(27, std::string(1, sym) + course + "/" + speed + altitude);
  line = Left(line, colonPos) + report + "/ARNAV data";
}

}  // namespace lork::gps
