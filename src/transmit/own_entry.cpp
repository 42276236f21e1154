// INPUTS "Heading" and "My-pos": the own course and position typed in by
// the operator.
#include <cmath>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "special/df.h"
#include "stations/table.h"
#include "transmit/objects.h"
#include "transmit/own_position.h"

namespace lork::transmit {

namespace {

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

}  // namespace

void OwnHeadingEntry(Lork& lk) {
  std::string answer;
  core::TextPrompt(lk, "Your Vehicle heading (End with M for magnetic)", answer);
  const std::string a = UCase(Trim(answer));
  const std::string number = (!a.empty() && (a.back() == 'R' || a.back() == 'M')) ? RTrim(a.substr(0, a.size() - 1)) : a;
  if (!Numeric(number)) return;  // empty, or not a number
  const std::string b = special::TrueBearing(lk, a);
  if (b.empty()) return;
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
