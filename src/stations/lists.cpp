/*
 * Draws the text pages of stations, messages and bulletins and moves through the long ones. A
 * fresh paged list clears the screen and sets screenName through OpenList, prints headings, lets
 * PageWindow correct the first slot and place the cursor, then prints its lines downwards. The
 * Scroll functions only change the stored first slot and redraw; PageWindow brings a value out of
 * range back to 0. screenName links the parts: ScrollLatestList picks the page to redraw by it,
 * and ShowListLineOnList decides by it whether a changed record is on show.
 */
#include "stations/lists.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/alerts.h"
#include "core/lork.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/plot.h"
#include "platform/screen.h"
#include "stations/select.h"
#include "stations/state.h"
#include "transmit/cycle.h"

namespace lork {

namespace stations {

namespace {

constexpr int kCols = platform::Screen::kCols;

// Title band colours.
constexpr int kAllColour = 12, kLatestColour = 2, kHeardColour = 4, kDigiColour = 6;
constexpr int kBulletinColour = 5, kBulletinInner = 2, kMailFrame = 13;

platform::Screen& Scr(Lork& lk) { return lk.pf.screen; }

void At(Lork& lk, int row, int col, std::string_view text) {
  Scr(lk).Locate(row, col);
  Scr(lk).Print(text);
}

// One list line: the text, then a line end.
void Line(Lork& lk, std::string_view text = {}) {
  // Prints at the cursor, so a list needs its cursor placed by PageWindow or Locate after the last
  // heading written with At.
  Scr(lk).Print(text);
  Scr(lk).NewLine();
}

int Px(double v) { return static_cast<int>(v); }

// The cleared text page, the list's name and its title band.
void OpenList(Lork& lk, const char* name, int colour) {
  core::TextScreen(lk);
  lk.core.screenName = name;
  Scr(lk).FillBox(0, 0, platform::Screen::kWidth - 1, Px(2.3 * lk.core.charHeight), colour);
}

// On the 43-row screen the list is framed in its title colour.
void Frame43(Lork& lk, int colour) {
  if (lk.core.textRows != 43) return;
  Scr(lk).Box(0, 0, platform::Screen::kWidth - 1, Px(22.5 * lk.core.charHeight), colour);
}

std::string Unit(std::string_view rec) { return PadTo(Left(rec, 9), 9); }

// Slot `i` of a table, or a blank record when a count has run past it.
template <typename Table>
std::string Slot(const Table& table, int i, int width) {
  if (i < 0 || i >= static_cast<int>(table.size())) return BlankRecord(width);
  // Padding matters as much as the bounds test: callers index fixed columns, such as rec[43],
  // without checking the length.
  return PadTo(table[static_cast<size_t>(i)], width);
}

// Counts are whole numbers kept by other code paths (backups, the air);
// a list never reads outside its table.
int Bounded(int count, int most) { return std::clamp(count, 0, most); }

int PositsColour(Lork& lk) { return core::On(lk.cfg.posFilterFine) ? 1 : 3; }

// Steps 1-4 of the POSITS list: title, grid-square title, headings, frame.
void PositsHeadings(Lork& lk, const char* name) {
  const int colour = PositsColour(lk);
  OpenList(lk, name, colour);
  const std::string title = core::On(lk.cfg.posFilterFine)
                                ? " P-Filter=30 ft and all WX/DF data will be saved "
                                : " POSITIONS  (80 yard Pos filter is on)  ";
  At(lk, 2, 3, title);
  if (core::On(lk.cfg.gridSquareMode)) {
    const int h = lk.core.charHeight;
    Scr(lk).FillBox(1, Px(8 * lk.core.yScale), platform::Screen::kWidth - 1, Px(2.3 * h), 12);
    static constexpr std::string_view kGrid = "  POSIT VIA GRIDSQUARE  (";
    // The rest of the plain title is blanked and closed over in red, so
    // the grid title stands alone.
    const int end = 3 + static_cast<int>(title.size());  // first column after the plain title
    // With the plain title of 40 characters, end is 43 and the grid title of 25 covers columns
    // 2-26; 16 blanks then wipe 27-42.
    const int tail = std::max(0, end - 2 - static_cast<int>(kGrid.size()));
    At(lk, 2, 2, std::string(kGrid) + Spaces(tail));
    if (tail > 0) {
      // Columns are 8 pixels wide: column 27 begins at 208, and the fill stops at 335, the last
      // pixel of column 42.
      const int x1 = 8 * (1 + static_cast<int>(kGrid.size()));
      Scr(lk).FillBox(x1, h, 8 * (end - 1) - 1, 2 * h - 1, 12);
    }
  }
  At(lk, 2, 54, " Hook with cursr & Enter ");
  At(lk, 4, 1, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  At(lk, 5, 1, "--------- ------ ------- ------------------$--- --- ----------------------------");
  Frame43(lk, colour);
}

// The hour columns of the HEARD log, newest first, at most 23.
int OldestHourColumn(int hourCount) { return std::max(hourCount - 22, 1); }

std::string TwoDigits(int n) { return Right(NumText(n), 2); }

}  // namespace

// Corrects first in the caller's state, which lets the scroll functions add or subtract without a
// test; moving past either end shows the list from slot 0 again. Returns the last slot to print
// and leaves the cursor on the first entry row, so a caller that prints headings afterwards must
// put it back.
int PageWindow(Lork& lk, int& first, int count) {
  count = std::max(count, 0);
  if (first > count || first < 0) first = 0;
  const int last = std::min(first + kPageStep, count);
  if (count > kPageStep) {
    // Integer division: first 0 gives 14 / 16 + 1, page 1, and first 16 gives 30 / 16 + 1, page 2;
    // a count of 40 is shown as 3 pages.
    At(lk, 5, 71,
       "Pg" + NumText((first + 14) / 16 + 1) + " of" + NumText(count / 16 + 1) + " ");
  }
  Scr(lk).Locate(kFirstEntryRow, 1);
  return last;
}

// With headings false the title and column heads stay and the entry rows are replaced. While a
// station is hooked the page shows that station's lines from the whole table and ignores the page
// window, which is still computed for allLast.
void ShowAllList(Lork& lk, bool headings) {
  auto& st = lk.stations;
  lk.core.traceText = "Inside AllList";
  const int count = Bounded(st.allCount, kMaxAll);
  if (headings) {
    OpenList(lk, "ALL", kAllColour);
    if (core::On(lk.cfg.dxClusterMode)) {
      At(lk, 2, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ");
      At(lk, 4, 1, "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ");
      At(lk, 5, 1, "---------------  -------  ------------ ------------------------------ -----      ");
      const int band = static_cast<int>(lk.cfg.dxBandFilter);
      if (band != 0) {
        At(lk, 2, 60, std::string(band == 1 ? " HF " : band == 2 ? " VHF" : "") + " spots only! ");
      }
    } else {
      At(lk, 2, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
      At(lk, 4, 1, "STATION   RECVED BEACON TEXT                      ");
      At(lk, 5, 1, "--------  ------ ---------------------------------------------------------------");
      if (!core::On(lk.cfg.logEnabled)) {
        core::AlertSound(lk, 1);
        At(lk, 4, 33, "[ LOG is off.  This will NOT be saved to disk ]");
      }
    }
    Frame43(lk, kAllColour);
  } else {
    // Paging redraws only the entries: rows of the previous page go first,
    // so a short last page shows nothing stale.
    for (int row = kFirstEntryRow; row <= kLastEntryRow + 1; ++row) core::BlankRow(lk, row);
  }
  st.allLast = PageWindow(lk, st.allFirst, count);

  const int hooked = st.hookedPosit;
  // Both ends are inclusive because slot 0, the own record, can be hooked too.
  if (hooked >= 0 && hooked <= Bounded(st.positCount, kMaxPosits)) {
    const double y = 28 * lk.core.yScale;
    Scr(lk).FillBox(136, Px(y), 384, Px(y + 4), 10);
    const std::string unit = Unit(Slot(st.PositsTable, hooked, kPositWidth));
    // The title names the current latest entry, the hooked station's own
    // when there is none.
    const bool latest = st.curLatest >= 0 && st.curLatest <= Bounded(st.latestCount, kMaxLatest);
    const std::string named = latest ? Unit(Slot(st.LatestTable, st.curLatest, kLatestWidth)) : unit;
    At(lk, 2, 18, "ONLY FROM THE STATION " + named);
    // The title above moved the cursor to row 2, so it has to be placed again.
    Scr(lk).Locate(kFirstEntryRow, 1);
    for (int i = 1; i <= count; ++i) {
      const std::string line = Slot(st.AllTable, i, kAllWidth);
      if (Unit(line) == unit) Line(lk, RTrim(line));
    }
    Line(lk);
  } else {
    for (int i = st.allFirst; i <= st.allLast; ++i) Line(lk, Left(Slot(st.AllTable, i, kAllWidth), kCols));
    Line(lk, Spaces(kCols));
  }
  lk.core.traceText = "Finished AllList";
}

void ShowHeardLog(Lork& lk) {
  auto& st = lk.stations;
  OpenList(lk, "LSH", kHeardColour);
  At(lk, 2, 5, " HEARD LOG (per hour for last 24 hrs) ");
  At(lk, 2, 60, " Use F1 for HELP ");
  At(lk, 5, 1, "--------- ----------------------------------------------------------------------");
  const int count = Bounded(st.latestCount, kMaxLatest);
  st.latestLast = PageWindow(lk, st.latestFirst, count);

  const int newest = Bounded(st.hourCount, static_cast<int>(st.HeardCounts.size()) - 1);
  // With newest at 30 the columns run from 30 down to 8: 23 columns of 3 characters behind 10 for
  // the unit make 79.
  const int oldest = OldestHourColumn(newest);
  std::string hours = "Time(Hrs) ";
  for (int c = newest; c >= oldest; --c) hours += TwoDigits(st.HeardCounts[c][0]) + " ";
  At(lk, 4, 1, hours);
  // The hours were printed on row 4 after PageWindow had placed the cursor; two line ends lead
  // past the rule on row 5 to the entries.
  Scr(lk).NewLine();
  Scr(lk).NewLine();

  int from = st.latestFirst;
  // Element 0 of an hour's counts is the hour itself, not a station's count, so slot 0 gets an
  // empty line and the stations start at 1.
  if (from == 0) {
    Line(lk);
    from = 1;
  }
  const int rows = static_cast<int>(st.HeardCounts[0].size());
  for (int i = from; i <= st.latestLast; ++i) {
    std::string line = Left(Slot(st.LatestTable, i, kLatestWidth), 10);
    for (int c = newest; c >= oldest; --c) {
      // A slot beyond the end of the count table is taken as 0 instead of being read.
      const int n = i < rows ? st.HeardCounts[c][i] : 0;
      line += n == 0 ? " . " : TwoDigits(n) + " ";
    }
    Line(lk, line);
  }
  Line(lk);
  Frame43(lk, kHeardColour);
  ListDrawn(lk);
}

void ShowLatestList(Lork& lk) {
  auto& st = lk.stations;
  OpenList(lk, "LSL", kLatestColour);
  At(lk, 2, 5,
     core::On(lk.cfg.dxClusterMode) ? " LATEST  packet  from  each  station  "
                                    : " LATEST BCNS time of latest receipt ");
  At(lk, 2, 54, " Hook with cursr & Enter ");
  At(lk, 4, 1, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  At(lk, 5, 1, "--------  ------ ---------------------------------------------------------------");
  const int count = Bounded(st.latestCount, kMaxLatest);
  st.latestLast = PageWindow(lk, st.latestFirst, count);
  // With ">" in forceSend the records are printed whole and may run past the screen width;
  // otherwise each is cut to it.
  const bool full = lk.core.forceSend == ">";
  for (int i = st.latestFirst; i <= st.latestLast; ++i) {
    const std::string rec = Slot(st.LatestTable, i, kLatestWidth);
    Line(lk, full ? RTrim(rec) : Left(rec, kCols));
  }
  if (st.latestLast == count) Line(lk, Spaces(kCols));
  Frame43(lk, kLatestColour);
  ListDrawn(lk);
}

void ShowPositsList(Lork& lk) {
  auto& st = lk.stations;
  PositsHeadings(lk, "POSITS");
  const int count = Bounded(st.positCount, kMaxPosits);
  st.positsLast = PageWindow(lk, st.positsFirst, count);
  for (int i = st.positsFirst; i <= st.positsLast; ++i) Line(lk, Left(Slot(st.PositsTable, i, kPositWidth), kCols));
  if (st.positsLast == count) Line(lk, Spaces(kCols));

  const int rows = lk.core.textRows, h = lk.core.charHeight;
  // Half the bounded count is the percentage, rounded down: 51 gives 25.
  const std::string memory =
      "Track Memory is" + NumText(Bounded(st.trackCount, kTrackLimit + 1) / 2) + "% full.";
  At(lk, rows, 54, memory);
  Scr(lk).Box(8 * 53, h * (rows - 1), 8 * (53 + static_cast<int>(memory.size())) - 1, h * rows - 1, 4);

  At(lk, rows - 2, 1, " ! fixed site    @   LORK on line        S SPECIALs for display  |  T Tracking ");
  At(lk, rows - 1, 1, " * objs(violet)  +   Your UPLINKs(yel)   / TNC only    - Killed  |  A Alarm set");
  Scr(lk).Box(0, h * (rows - 3), platform::Screen::kWidth - 1, h * (rows - 1) - 1, 11);
  ListDrawn(lk);
}

void ShowJustList(Lork& lk) {
  auto& st = lk.stations;
  const std::string& selection = lk.map.showJust;
  if (selection == "DoL") {
    // Kept clear of the legend and of the track memory note.
    At(lk, lk.core.textRows, 1, "Feature not yet implemented");
    return;
  }
  // Rows here do not follow slot numbers. ShowListLineOnList counts rows by slot and looks for the
  // name "POSITS", so this different name keeps it from writing into the filtered page.
  PositsHeadings(lk, "POSITS-J");
  Scr(lk).Locate(kFirstEntryRow, 1);
  const int count = Bounded(st.positCount, kMaxPosits);
  for (int i = 0; i <= count; ++i) {
    // rec[43] below is column 44, where WxEntry writes the "_" of a weather station; Slot pads the
    // record, so the index exists.
    const std::string rec = Slot(st.PositsTable, i, kPositWidth);
    // No selection shows every station, as on the map.
    if (!selection.empty() && !map::ShowJustTest(rec[43], selection, 0)) continue;
    Line(lk, Cols(rec, 1, 9) + Cols(rec, 11, 80));
  }
  core::BottomNotice(lk, " Just the selected station or object types are shown...", 14);
}

void ShowDigiList(Lork& lk) {
  auto& st = lk.stations;
  OpenList(lk, "LSD", kDigiColour);
  At(lk, 2, 5, " DIGIPEATERS USED (***  OR ACARS packet headers  ***) ");
  At(lk, 4, 1, "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)");
  At(lk, 5, 1, std::string(kCols, '-'));
  const int count = Bounded(st.latestCount, kMaxLatest);
  st.latestLast = PageWindow(lk, st.latestFirst, count);
  const bool dx = core::On(lk.cfg.dxClusterMode);
  for (int i = st.latestFirst; i <= st.latestLast; ++i) {
    // PathTable is read with the slot numbers of LatestTable, so the window over latestCount
    // serves both.
    const std::string entry = Slot(st.PathTable, i, kPathWidth);
    if (dx) {
      Line(lk, RTrim(Left(entry, kCols)));
      continue;
    }
    const int k = Instr(entry, ">");
    // For "ABC>DEF,XY" k is 4: "ABC" is padded to 10 columns and ">DEF,XY" follows, 70 characters
    // at most. Without a ">" the slot still takes a line, so rows keep step with slots.
    Line(lk, k == 0 ? std::string() : PadTo(Left(entry, k - 1), 10) + RTrim(Mid(entry, k, 70)));
  }
  if (!dx) transmit::FlagsLine(lk);
  Frame43(lk, kDigiColour);
  ListDrawn(lk);
}

void ShowBulletins(Lork& lk) {
  auto& rx = lk.rx;
  const int count = Bounded(rx.bulletinCount, 23);
  const int rows = lk.core.textRows;
  auto sender = [&](int i) { return Left(PadTo(rx.Bulletins[static_cast<size_t>(i)], kCols), 4); };
  // Empty lines between senders only while the whole board still fits on
  // the rows below the title (rows 4..textRows).
  int gaps = 0;
  // The same comparison as in the printing loop below, slot 0 included, so gaps is the number of
  // blank lines that loop adds when spacing is on.
  for (int i = 1; i <= count; ++i) gaps += sender(i) != sender(i - 1) ? 1 : 0;
  // On 25 rows, 18 lines with 4 gaps fill the 22 rows from 4 to 25; one more line drops the gaps.
  const bool spacing = count + gaps <= rows - 3;

  core::TopNotice(lk, "", 0);
  core::TextScreen(lk);
  lk.core.screenName = "BLTNS";
  const int h = Px(2.3 * lk.core.charHeight);
  Scr(lk).FillBox(0, 0, platform::Screen::kWidth - 1, h, kBulletinColour);
  Scr(lk).FillBox(5, 5, 638, h - 5, kBulletinInner);
  At(lk, 2, 3, " BULLETINS OF GENERAL INTEREST  ");
  At(lk, 2, 52, " alt-E to ERASE Bltns ");
  // A full board on 25 rows starts a row higher rather than scroll the
  // title away; nothing prints past the last row.
  int row = std::max(3, std::min(4, rows + 1 - (spacing ? count + gaps : count)));
  for (int i = 1; i <= count && row <= rows; ++i) {
    if (spacing && sender(i) != sender(i - 1)) ++row;
    if (row > rows) break;
    At(lk, row++, 1, PadTo(rx.Bulletins[static_cast<size_t>(i)], kCols));
  }
  rx.newBulletin = false;
}

void ShowMail(Lork& lk) {
  auto& st = lk.stations;
  core::TextScreen(lk);
  lk.core.screenName = "MAIL";
  // An index outside the ring counts as 0, so reading starts at slot 1.
  int slot = st.mailIndex >= 0 && st.mailIndex <= kMailSlots ? st.mailIndex : 0;
  for (int n = 0; n < kMailSlots; ++n) {
    // Starting behind mailIndex and wrapping puts that slot last: with 23 slots and index 5 the
    // order is 6 to 23, then 1 to 5.
    slot = slot >= kMailSlots ? 1 : slot + 1;
    Line(lk, RTrim(Left(Slot(st.MailLog, slot, kMailWidth), kCols)));
  }
  core::BottomNotice(lk, "          READING THE MAIL ...    (LORK processing continues)", kMailFrame);
  if (lk.core.textRows == 43) {
    Scr(lk).Box(0, 0, platform::Screen::kWidth - 1, Px(23.5 * lk.core.charHeight), kMailFrame);
  }
}

// Three pages share latestFirst, so paging one also moves the others; the screen name tells which
// to redraw.
void ScrollLatestList(Lork& lk, int lines) {
  lk.stations.latestFirst += lines;
  const std::string& screen = lk.core.screenName;
  if (screen == "LSH") {
    ShowHeardLog(lk);
  } else if (screen == "LSD") {
    ShowDigiList(lk);
  } else {
    ShowLatestList(lk);
  }
}

void ScrollPositsList(Lork& lk, int lines) {
  lk.stations.positsFirst += lines;
  ShowPositsList(lk);
}

void ScrollAllList(Lork& lk, int lines) {
  lk.stations.allFirst += lines;
  ShowAllList(lk, false);
}

// Refreshes one entry in place without redrawing the list. True means that the matching list is on
// screen, even if the slot lies on another page or under the message lines and nothing is printed;
// false means that the record's list is not the one shown.
bool ShowListLineOnList(Lork& lk, int slot, const std::string& record, const std::string& tag) {
  auto& st = lk.stations;
  int first;
  if (tag == " Bcn" && lk.core.screenName == "LSL") {
    first = st.latestFirst;
  } else if (tag == " Pos" && lk.core.screenName == "POSITS") {
    first = st.positsFirst;
  } else {
    return false;
  }
  const int row = slot - first + kFirstEntryRow;
  // The message lines sit at the bottom, above the notice row.
  const int messageTop = lk.core.textRows - 1 - std::max(lk.rx.inCount, 0) - std::max(lk.tx.outCount, 0);
  // With 25 rows, 2 lines in and 1 out, messageTop is 21, and rows from 21 on are left to the
  // messages.
  if (row < kFirstEntryRow || row > kLastEntryRow || row >= messageTop) return true;
  // Padded to the full width so that a shorter record wipes the old text.
  Scr(lk).PrintRow(row, Padded<kCols>(record).view());
  return true;
}

}  // namespace stations

}  // namespace lork
