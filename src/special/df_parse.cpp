// Direction-finding record arithmetic: pure text and number work.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "core/text.h"
#include "special/df.h"

namespace lork::special {

namespace {

constexpr double kRadian = 57.2958;

// Exactly one character whatever the input, which keeps the groups built from it at a fixed width.
std::string Digit(int d) { return std::to_string(std::clamp(d, 0, 9)); }

// A whole number from a typed value, kept in range before the cast.
int Whole(double v, int lo, int hi) { return static_cast<int>(std::clamp(std::floor(v), double(lo), double(hi))); }

}  // namespace

std::string ThreeDigits(double x) {
  if (!std::isfinite(x)) x = 0;
  // The clamp keeps the cast within long long. Halves go to even in the default rounding mode:
  // 44.5 gives 044 and 45.5 gives 046.
  const double r = std::fabs(std::nearbyint(std::clamp(x, -1e15, 1e15)));
  return Right("000" + std::to_string(static_cast<long long>(r)), 3);
}

BearingAnswer ReadBearing(std::string_view answer, double ownCourse, double magVariation) {
  BearingAnswer a;
  const std::string t = Trim(answer);
  const char last = t.empty() ? ' ' : t.back();
  const bool relative = last == 'R' || last == 'r';
  const bool magnetic = last == 'M' || last == 'm';
  // The view points into `t`, so `t` has to stay a named local.
  const double v = Val(relative || magnetic ? std::string_view(t).substr(0, t.size() - 1) : std::string_view(t));
  double b = v;
  if (relative) {
    // A course of 0 stands for none, so a vehicle heading north needs 360 here.
    if (ownCourse != 0) {
      b = ownCourse + v;
    } else {
      b = 0;
      a.noCourse = true;
    }
  } else if (magnetic) {
    b = v + magVariation;
  }
  // Course 270 with 120R makes 390 and becomes 30; 5M with a variation of -10 makes -5 and becomes
  // 355. Exactly 360 is left as it is.
  if (b > 360) b -= 360;
  if (b < 0) b += 360;
  // One turn taken off or added brings every sensible answer into range;
  // what is still outside (999 would give 639) is no bearing.
  if (b > 360 || b < 0) {
    a.outOfRange = true;
    b = 0;
  }
  a.bearing = b;
  return a;
}

std::string PhgDigits(int mode, const std::array<std::string, 4>& answers) {
  // Codes for the defaults: 10 watts, 20 feet, 3 dB and omni.
  int p = 3, h = 1, gain = 3, d = 0;
  const auto given = [&](int i) { return !Trim(answers[static_cast<size_t>(i)]).empty(); };
  const auto value = [&](int i) { return Val(answers[static_cast<size_t>(i)]); };
  if (mode == 1) {
    // The power code is the whole part of the square root: 25 watts give 5, and 81 or more give 9.
    if (given(0)) p = Whole(std::sqrt(std::max(value(0), 0.0)), 0, 9);
  } else {
    p = Whole(value(0), 0, 9);
  }
  if (given(1)) {
    // Each doubling of the height adds one to the code: 20 feet give 1, 40 give 2, 80 give 3.
    const double feet = value(1);
    // Heights below about 7 feet would give a negative code: they count as 0.
    h = feet > 0 ? Whole(std::log2(feet / 10) + 0.5, 0, 9) : 0;
  }
  if (given(2)) gain = Whole(value(2), 0, 9);
  // Beyond north (360) there is no further direction digit.
  if (given(3)) d = Whole(value(3) / 45 + 0.5, 0, 8);
  // Direction counts in steps of 45 degrees: 90 gives 2 and 360 gives 8, which keeps north apart
  // from 0 for omni.
  return Digit(p) + Digit(h) + Digit(gain) + Digit(d);
}

void WritePhgGroup(std::string& rec, int mode, std::string_view digits) {
  rec = PadTo(rec, 80);
  if (rec[43] == 'l') return;
  const std::string head = Cols(rec, 45, 47);
  // Text has to move before the group is written over it. An existing group, or a field with a
  // slash in column 48, is replaced instead.
  if (!(head == "PHG" || head == "DFS" || rec[47] == '/')) SetCols(rec, 53, Mid(rec, 45));
  SetCols(rec, 45, Left(std::string(mode == 1 ? "PHG" : "DFS") + std::string(digits) + "/", 8));
}

void WriteDfBearing(std::string& rec, std::string_view bearing, std::string_view quality) {
  rec = PadTo(rec, 80);
  rec[43] = '\\';
  // Bearing and quality need three characters each, or the later fields shift: /045/908/BRG/QAL/
  // fills columns 52 to 68.
  SetCols(rec, 52, "/" + std::string(bearing) + "/" + std::string(quality) + "/BRG/QAL/");
}

std::string FadePointName(std::string_view ownRecord, int pass, int point) {
  const std::string own = PadTo(ownRecord, 80);
  std::string three;
  const int dash = Instr(Left(own, 9), "-");
  if (dash >= 5 && dash <= 7) {
    three = Mid(own, dash - 3, 3);
  } else {
    // Searching from position 4 leaves three characters before the blank: AB1CD gives 1CD. The
    // maximum covers a search that finds none.
    const int space = std::max(Instr(own, " ", 4), 4);
    three = Mid(own, space - 3, 3);
  }
  return "(" + three + ")" + std::string(1, static_cast<char>('A' + std::clamp(pass, 0, 25))) +
         Digit(point) + "  ";
}

void BearingRange(double lat1, double lon1, double lat2, double lon2, double& bearing, double& distance) {
  bearing = distance = 0;
  // On one meridian a degree is 60 nautical miles; identical points give 0 for both results.
  if (lon1 == lon2) {
    distance = std::fabs(lat1 - lat2) * 60;
    bearing = lat2 >= lat1 ? 0 : 180;
    return;
  }
  const double p1 = lat1 / kRadian, p2 = lat2 / kRadian;
  // Rounding can push the cosine just past 1, which would make the square root below undefined.
  const double cosD = std::clamp(std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos((lon2 - lon1) / kRadian), -1.0, 1.0);
  const double sinD = std::sqrt(1 - cosD * cosD);
  if (sinD == 0 || std::cos(p1) == 0) return;
  // An arc cosine written with the arc tangent, giving 0 to 180 degrees.
  const double d = 90 - std::atan(cosD / sinD) * kRadian;
  distance = d * 60;
  const double cosB = std::clamp((std::sin(p2) - std::sin(p1) * cosD) / (std::cos(p1) * sinD), -1.0, 1.0);
  const double sinB = std::sqrt(1 - cosB * cosB);
  const double b = sinB == 0 ? (cosB > 0 ? 0 : 180) : 90 - std::atan(cosB / sinB) * kRadian;
  // The angle from north does not tell east from west. A larger longitude lies west, so 90 becomes
  // 270.
  bearing = lon2 > lon1 ? 360 - b : b;
}

}  // namespace lork::special
