// A small encoder of compact mobile reports, the inverse of the receiver's
// arithmetic, so tests can name a fix in degrees and get the destination
// field and information bytes a mobile would send.
//
//   auto c = lork::test::EncodeCompact({38.98517, 76.487, 90, 35}, "*comment");
//   std::string line = "N0CALL>" + c.dest + ":" + c.info;
#pragma once

#include <cmath>
#include <string>

namespace lork::test {

struct CompactFix {
  double lat = 0, lon = 0;  // degrees, north and west positive
  int course = 0;           // 0..399
  int speed = 0;            // 0..127, or a multiple of 10 up to 1270 with timesTen
  bool fresh = true;        // false: an old fix
  bool timesTen = false;    // speed sent in tens
};

struct CompactReport {
  std::string dest;  // 6 characters
  std::string info;  // code 28, six bytes, then the tail
};

// Destination character of a value 0..31: the receiver takes code - 48 and
// lowers values above 8 by 8, so 9.. come from "A" on.
inline char CompactDestChar(int v) { return static_cast<char>(v <= 8 ? 48 + v : 56 + v); }
inline char CompactInfoChar(int v) { return static_cast<char>(64 + v); }

// `tail`: the text after the six bytes ("*..." or empty).
inline CompactReport EncodeCompact(const CompactFix& f, const std::string& tail = "") {
  const long latH = std::lround(std::fabs(f.lat) * 6000);  // hundredths of a minute
  const long lonH = std::lround(std::fabs(f.lon) * 6000);
  const int latDeg = static_cast<int>(latH / 6000), lonDeg = static_cast<int>(lonH / 6000);
  const int latMin = static_cast<int>(latH % 6000 / 100), lonMin = static_cast<int>(lonH % 6000 / 100);
  const int latHun = static_cast<int>(latH % 100), lonHun = static_cast<int>(lonH % 100);

  const int tens = (latDeg / 10) * 10 + (lonDeg / 10) % 10;  // both tens digits, 0..99
  const int d1 = (f.lat >= 0 ? 16 : 0) + (f.lon >= 0 ? 8 : 0) + 4 * (lonDeg / 100) + tens / 32;
  CompactReport r;
  r.dest += CompactDestChar(d1);
  r.dest += CompactDestChar(tens % 32);
  r.dest += CompactDestChar(latDeg % 10 + 16 * (latMin / 32));
  r.dest += CompactDestChar(latMin % 32);
  r.dest += CompactDestChar(lonDeg % 10 + 16 * (lonMin / 32));
  r.dest += CompactDestChar(lonMin % 32);

  const int speed = f.timesTen ? f.speed / 10 : f.speed;
  const int rem = f.course % 100;
  r.info += static_cast<char>(28);
  r.info += CompactInfoChar((f.fresh ? 32 : 0) + 2 * (latHun / 64) + lonHun / 64);
  r.info += CompactInfoChar(latHun % 64);
  r.info += CompactInfoChar(lonHun % 64);
  r.info += CompactInfoChar(8 * (f.course / 100) + 4 * (rem / 64) + (f.timesTen ? 2 : 0) + speed / 64);
  r.info += CompactInfoChar(rem % 64);
  r.info += CompactInfoChar(speed % 64);
  r.info += tail;
  return r;
}

}  // namespace lork::test
