// What reception shows: the bottom-row echo and status, VIEW mode with its
// scrolling raw lines and coloured frames, and the updated record on
// whatever screen is up.
#include <algorithm>
#include <string>

#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "receive/dispatch.h"
#include "receive/dispatch_detail.h"
#include "receive/list_line.h"
#include "receive/view_mode.h"
#include "stations/lists.h"

namespace lork::receive {

namespace {

constexpr int kRingSize = 13;

bool HasControlCharacters(const std::string& text) {
  for (unsigned char c : text)
    if (c < ' ') return true;
  return false;
}

// Scrolls the rows above the bottom notice up by one.
void ScrollUp(Lork& lk) {
  auto& s = lk.pf.screen;
  const int rows = std::min(lk.core.textRows, s.TextRows());
  if (rows < 2) return;
  s.SetPrintRegion(1, rows - 1);
  s.Locate(rows - 1, 1);
  s.NewLine();
  s.SetPrintRegion(1, rows);
}

// Prints `text` at column `col` of the VIEW scroll row (the row above the
// bottom notice) and scrolls it up onto the echo row.
void ScrollIn(Lork& lk, int col, const std::string& text) {
  lk.pf.screen.Locate(lk.core.textRows - 1, col);
  // The whole row: nothing written there before shows behind the line.
  lk.pf.screen.Print(PadTo(text, platform::Screen::kCols + 1 - col));
  ScrollUp(lk);
}

// Slot of `record`'s station in a table of `count` entries, preferring
// `current` when it holds that station; -1 when not found.
template <typename Table>
int SlotOf(const Table& table, int count, int current, const std::string& record) {
  const Padded<9> unit(record);
  const auto holds = [&](int i) { return table[i].compare(0, 9, unit.view()) == 0; };
  const int last = std::min(count, static_cast<int>(table.size()) - 1);
  if (current >= 0 && current <= last && holds(current)) return current;
  for (int i = 0; i <= last; ++i)
    if (holds(i)) return i;
  return -1;
}

}  // namespace

void EchoLine(Lork& lk, const std::string& line) {
  if (lk.core.screenName != "VIEW") return;
  ScrollIn(lk, 2, Left(line, 78));
}

void FrameEchoRow(Lork& lk, int colour, int x1, int x2, int grow) {
  if (lk.core.screenName != "VIEW") return;
  const int h = lk.core.charHeight;
  const int row = EchoRow(lk);
  lk.pf.screen.Box(x1, h * (row - 1) - grow, x2, h * row - 1 + grow, colour);
}

void BottomLine(Lork& lk, int col, const std::string& text) {
  const auto& c = lk.core;
  if (c.screenName != "MAP" || c.dozing || core::On(lk.map.borderMode) || c.zoomMenuOpen) return;
  auto& s = lk.pf.screen;
  auto& rx = lk.rx;
  const int row = c.textRows;
  constexpr size_t kCols = platform::Screen::kCols;
  const bool junk = core::On(lk.cfg.junkFilter) && HasControlCharacters(text);
  std::string_view shown = junk ? "Embedded Ctrl-Chars.  Packet not displayed" : std::string_view(text);
  shown = shown.substr(0, std::min<size_t>(shown.size(), kCols - static_cast<size_t>(std::clamp(col, 1, 80))));
  // Every line rewrites this row, and only the last of a burst is ever
  // seen: it is queued whole (PrintRow) and drawn once. A shorter text over
  // the queued row joins it while nothing has drawn there since, in the
  // same page and colours; else it is printed over what the row shows.
  std::string& queued = rx.bottomRow;
  const auto queue = [&] {
    s.PrintRow(row, queued);
    rx.bottomPage = s.ActivePage();
    rx.bottomFg = s.Foreground();
    rx.bottomBg = s.Background();
  };
  if (col > 2) {
    queued.assign(static_cast<size_t>(col - 1), ' ').append(shown).resize(kCols, ' ');
    queue();
    return;
  }
  const size_t at = static_cast<size_t>(std::max(col, 1) - 1);
  if (s.RowWaiting(row) && rx.bottomPage == s.ActivePage() && rx.bottomFg == s.Foreground() &&
      rx.bottomBg == s.Background() && queued.size() == kCols) {
    queued.replace(at, shown.size(), shown);
    queue();
    return;
  }
  const int keepRow = s.Row(), keepCol = s.Col();
  s.Locate(row, col);
  s.Print(shown);
  s.Locate(keepRow, keepCol);
}

void ShowListLine(Lork& lk, const std::string& record, const std::string& kind) {
  if (lk.core.dozing) return;
  const auto& st = lk.stations;
  const bool beacon = kind == " Bcn";
  const int slot = beacon ? SlotOf(st.LatestTable, st.latestCount, st.curLatest, record)
                          : SlotOf(st.PositsTable, st.positCount, st.curPosit, record);
  const std::string& screen = lk.core.screenName;
  if (screen == (beacon ? "LSL" : "POSITS")) {
    if (slot >= 0) stations::ShowListLineOnList(lk, slot, record, kind);
    return;
  }
  if (screen == "VIEW") {
    if (beacon) {
      FrameEchoRow(lk, 10, 4, 635);
    } else {
      FrameEchoRow(lk, 11, 0, 639, 1);
    }
    return;
  }
  // Printed as one row: a burst of packets draws only the last of them.
  constexpr size_t kCols = platform::Screen::kCols;
  char text[kCols];
  const std::string_view head = std::string_view(kind).substr(0, std::min<size_t>(kind.size(), kCols - 1));
  std::copy(head.begin(), head.end(), text);
  text[head.size()] = ':';
  const size_t at = head.size() + 1;
  const size_t n = std::min({record.size(), size_t{74}, kCols - at});
  std::copy_n(record.data(), n, text + at);
  std::fill(text + at + n, text + kCols, ' ');
  lk.pf.screen.PrintRow(lk.core.textRows - 1, std::string_view(text, kCols), beacon ? 10 : 11);
}

void ViewMode(Lork& lk, bool listing) {
  auto& c = lk.core;
  auto& s = lk.pf.screen;
  core::TextScreen(lk);
  c.screenName = "VIEW";
  const int rows = c.textRows;
  const int h = c.charHeight;
  s.Locate(rows, 1);
  s.Print(" VIEW MODE!  Colors show results of LORK parsing.  CANCEL WITH ANY OTHER SCREEN.");
  core::FrameRow(lk, rows, 12);
  if (!listing) return;
  // The heading and the ring drawn where scrolling each in from the echo
  // row would leave them on the page just cleared: one pass, not a scroll
  // of the whole page a row.
  const int heading = rows - 2 - kRingSize;
  const auto& ring = lk.tnc.TncLineRing;
  int next = lk.tnc.ringIndex;
  if (next < 0 || next >= kRingSize) next = 0;
  for (int i = -1; i < kRingSize; ++i) {
    const int row = heading + 1 + i;
    if (row < 1) continue;
    s.Locate(row, 1);
    if (i < 0) {
      s.Print(" *** LAST 12 packets in VIEW BUFFER:");
      s.Box(0, h * (row - 1), 296, h * row - 1, 12);
    } else {
      s.Print(PadTo(" " + Left(ring[(next + i) % kRingSize], 79), platform::Screen::kCols));
    }
  }
  s.Pen().x = 296;
  s.Pen().y = h * (rows - 1) - 1;
  s.Locate(rows - 1, 1);
}

}  // namespace lork::receive
