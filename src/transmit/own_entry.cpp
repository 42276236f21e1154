// INPUTS "Heading" and "My-pos": the own course and position typed in by
// the operator.
#include <cmath>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "stations/table.h"
#include "transmit/objects.h"
#include "transmit/own_position.h"

namespace lork::transmit {

namespace {

// Three digits of a whole number of degrees, halves to even.
std::string ThreeDigits(double x) {
  const double r = std::fabs(std::nearbyint(x));
  return Right("000" + std::to_string(static_cast<long>(r)), 3);
}

bool Numeric(const std::string& s) {
  if (s.empty()) return false;
  bool digit = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (!(c == '.' || (i == 0 && (c == '-' || c == '+')))) {
      return false;
    }
  }
  return digit;
}

// The answer as a true bearing: "R" relative to the own course, "M"
// magnetic. False for an empty or non-numeric answer.
bool TrueBearing(Lork& lk, const std::string& answer, std::string& bearing) {
  const std::string a = UCase(Trim(answer));
  if (a.empty()) return false;
  const char last = a.back();
  const std::string number = (last == 'R' || last == 'M') ? RTrim(a.substr(0, a.size() - 1)) : a;
  if (!Numeric(number)) return false;
  const double v = Val(number);
  if (!std::isfinite(v) || std::fabs(v) > 1e6) return false;
  double b = v;
  if (last == 'R') {
    if (lk.map.ownCourse != 0) {
      b = lk.map.ownCourse + v;
    } else {
      b = 0;
      core::PromptRow(lk);
      core::AlertSound(lk, 1);
      lk.pf.screen.Print("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!");
    }
  } else if (last == 'M') {
    b = v + lk.cfg.magVariation;
  }
  b = std::fmod(b, 360.0);
  if (b < 0) b += 360;
  if (b == 0 && std::fabs(v) > 0 && last != 'R') b = 360;  // due north stays 360
  bearing = ThreeDigits(b);
  return true;
}

}  // namespace

void OwnHeadingEntry(Lork& lk) {
  std::string answer;
  core::TextPrompt(lk, "Your Vehicle heading (End with M for magnetic)", answer);
  std::string b;
  if (!TrueBearing(lk, answer, b)) return;  // empty, or not a number
  std::string& own = lk.stations.PositsTable[0];
  own = PadTo(own, stations::kPositWidth);
  if (Cols(own, 48, 48) != "/") {
    // No course field yet: one is made in front of the comment.
    const std::string rest = Mid(own, 45);
    SetCols(own, 53, rest);
    SetCols(own, 45, "000/000/");
  }
  SetCols(own, 45, b);
  lk.map.ownCourse = Val(b);
}

void OwnPositionEntry(Lork& lk) {
  std::string& own = lk.stations.PositsTable[0];
  own = PadTo(own, stations::kPositWidth);
  std::string pos = Cols(own, stations::kColLat, 43);
  LatLonEntry(lk, pos);
  EditStation(lk, 0, pos);
}

}  // namespace lork::transmit
