// Small pieces shared by the files of the receive dispatcher.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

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

// 1-based position of `c` in `s` at or after `start` and before `end` (a
// 1-based position, 0 for the end of `s`); 0 when absent. The header scans
// look for single characters over a few bytes: memchr, not a substring search.
inline int FindChar(std::string_view s, char c, int start = 1, int end = 0) {
  if (start < 1) start = 1;
  const size_t from = static_cast<size_t>(start - 1);
  size_t to = s.size();
  if (end > 0) to = std::min(to, static_cast<size_t>(end - 1));
  if (from >= to) return 0;
  const void* p = std::memchr(s.data() + from, c, to - from);
  return p == nullptr ? 0 : static_cast<int>(static_cast<const char*>(p) - s.data()) + 1;
}

// Position of the first "*" in the header (before the ":" at colonPos, or
// anywhere when there is none), 0 when absent. Digipeater marks live in the
// header; a "*" in the information field (objects, weather) is no mark.
inline int HeaderStar(std::string_view line, int colonPos) {
  return FindChar(line, '*', 1, colonPos > 0 ? colonPos : 0);
}

// Character n of the information field, 0 past its end.
inline char InfoChar(const Lork& lk, std::string_view line, int n) {
  const int at = lk.rx.colonPos + n;
  return lk.rx.colonPos > 0 && at >= 1 && at <= static_cast<int>(line.size()) ? line[static_cast<size_t>(at - 1)]
                                                                               : '\0';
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
