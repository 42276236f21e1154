// Small pieces shared by the files of the receive dispatcher.
#pragma once

#include <string>

#include "core/lork.h"
#include "core/text.h"

namespace lork::receive {

// `len` characters from information offset n of `line` (n = 1 is the
// character after the header's ":"); empty past the end.
inline std::string Info(const Lork& lk, const std::string& line, int n, int len = -1) {
  if (lk.rx.colonPos <= 0) return {};
  return Mid(line, lk.rx.colonPos + n, len);
}

// The same as a view into `line`, for the tests that only look.
inline std::string_view InfoView(const Lork& lk, std::string_view line, int n, int len = -1) {
  if (lk.rx.colonPos <= 0) return {};
  return MidView(line, lk.rx.colonPos + n, len);
}

// Position of the first "*" in the header (before the ":" at colonPos, or
// anywhere when there is none), 0 when absent. Digipeater marks live in the
// header; a "*" in the information field (objects, weather) is no mark.
inline int HeaderStar(const std::string& line, int colonPos) {
  const int p = Instr(line, "*");
  return (colonPos > 0 && p >= colonPos) ? 0 : p;
}

// The destination-type filter is the FILTERS "Other/BCNS" switch: with it
// on only the network's own destination types are taken.
inline bool TypeFilter(const Lork& lk) { return core::On(lk.cfg.showOthers); }

// Row of the echoed line in VIEW mode once it has scrolled into place.
inline int EchoRow(const Lork& lk) { return lk.core.textRows - 2; }

// In VIEW mode: prints the first 78 characters of `line` and scrolls it
// onto the echo row.
void EchoLine(Lork& lk, const std::string& line);

// The station in fromCall (curLatest found): its latest entry, path line
// and count for this hour.
void UpdateLists(Lork& lk, const std::string& line);

// The text in beaconText becomes the station's latest text while
// beaconPending is set.
void LatestText(Lork& lk);

}  // namespace lork::receive
