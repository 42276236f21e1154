// The list screens: what each shows where, paging, and the single-line
// rewrite reception uses.
#include "stations/lists.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "map/plot.h"
#include "stations/state.h"
#include "support/fixture.h"

namespace lork::stations {
namespace {

// Fills the station tables with numbered entries, calls a list screen and reads the result back as
// text rows and pixels. Slot 0 is the own station and the others are named ST101 onwards, so a row
// tells which slot it came from. Entries start at row 6, and a page moves on by 16 while showing
// up to 17 slots, so the last slot of one page opens the next. The latest, heard and digipeater
// lists share one first entry, and both scrolling and the single-line rewrite depend on the screen
// name the last list left behind.
std::string UnitOf(int i) { return PadTo("ST" + std::to_string(100 + i), 9); }

class ListsTest : public ::testing::Test {
 protected:
  // LatestTable slots 0..n: slot 0 the own station, then ST101.. with a
  // text that names the slot.
  void FillLatest(int n) {
    auto& st = lk.stations;
    st.LatestTable[0] = PadTo("N0CALL    141200 own beacon", kLatestWidth);
    for (int i = 1; i <= n; ++i) st.LatestTable[i] = PadTo(UnitOf(i) + " 141200 text of " + std::to_string(i), kLatestWidth);
    // The count leaves out slot 0, so the valid slots are 0 to latestCount.
    st.latestCount = n;
  }
  void FillPosits(int n) {
    auto& st = lk.stations;
    st.PositsTable[0] = PadTo("N0CALL    141200 @141200z3900.00N/07700.00W-", kPositWidth);
    // The symbol falls in column 44: "-" for the own station and ">" for the others, which the
    // symbol filter test relies on.
    for (int i = 1; i <= n; ++i) st.PositsTable[i] = PadTo(UnitOf(i) + " 141200 @141200z3830.00N/07615.00W>", kPositWidth);
    st.positCount = n;
  }
  void Use43Rows() {
    // Row count, character height and the screen's own mode have to change together: the lists lay
    // out by the first two, and the pixel checks scale by H().
    lk.core.textRows = 43;
    lk.core.charHeight = 8;
    ASSERT_TRUE(f.pf.screen.SetTextRows(43));
  }
  std::string Row(int row) const { return f.Row(row); }
  std::string Trimmed(int row) const { return RTrim(f.Row(row)); }
  int H() const { return lk.core.charHeight; }

  test::Fixture f;
  // Bound to a member of f, so f has to stay declared before it.
  Lork& lk = f.lk;
};

// The last slot is first + 16, cut to the count: 32 of 40 gives 32 to 40. A first entry that is
// negative or beyond the count goes back to 0. The counter appears only when the count exceeds 16.
TEST_F(ListsTest, PageWindowClampsAndCounts) {
  struct Case {
    int first, count, wantFirst, wantLast;
    const char* counter;  // at row 5 column 71, "" when none is printed
  };
  const Case cases[] = {
      {0, 40, 0, 16, "Pg 1 of 3 "},  {16, 40, 16, 32, "Pg 2 of 3 "}, {32, 40, 32, 40, "Pg 3 of 3 "},
      {41, 40, 0, 16, "Pg 1 of 3 "}, {-16, 40, 0, 16, "Pg 1 of 3 "}, {0, 16, 0, 16, ""},
      {0, 0, 0, 0, ""},              {5, 3, 0, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " of " + std::to_string(c.count));
    f.pf.screen.Cls();
    // A copy, because PageWindow corrects the first entry in place.
    int first = c.first;
    EXPECT_EQ(PageWindow(lk, first, c.count), c.wantLast);
    EXPECT_EQ(first, c.wantFirst);
    EXPECT_EQ(RTrim(f.Text(5, 71, 10)), RTrim(c.counter));
    // The cursor is left where the first entry is to be printed.
    EXPECT_EQ(f.pf.screen.Row(), 6);
    EXPECT_EQ(f.pf.screen.Col(), 1);
  }
}

TEST_F(ListsTest, LatestPagesThroughFortyStations) {
  FillLatest(40);
  ShowLatestList(lk);
  EXPECT_EQ(lk.core.screenName, "LSL");
  EXPECT_EQ(f.Text(2, 5, 36), " LATEST BCNS time of latest receipt ");
  EXPECT_EQ(f.Text(2, 54, 25), " Hook with cursr & Enter ");
  EXPECT_EQ(Row(4), "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 1 of 3 ");
  EXPECT_EQ(Trimmed(6), "N0CALL    141200 own beacon");
  // Slot n of the first page stands on row 6 + n, so slots 0 to 16 fill rows 6 to 22 and row 23
  // stays empty.
  for (int slot = 1; slot <= 16; ++slot) EXPECT_EQ(Left(Row(6 + slot), 9), UnitOf(slot)) << slot;
  EXPECT_EQ(Trimmed(23), "");
  EXPECT_EQ(lk.stations.latestLast, 16);

  lk.stations.latestFirst = 16;
  ShowLatestList(lk);
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 2 of 3 ");
  // Slot 16 was the last line of page 1 and is now the first of page 2, on row 16 - 10 = 6.
  for (int slot = 16; slot <= 32; ++slot) EXPECT_EQ(Left(Row(slot - 10), 9), UnitOf(slot)) << slot;
  EXPECT_EQ(lk.stations.latestLast, 32);
}

TEST_F(ListsTest, LatestLastPageEndsWithBlankLineAndAFirstBeyondCountRestarts) {
  FillLatest(40);
  // Slots 32 to 40 take rows 6 to 14. Row 15 is blanked after them.
  lk.stations.latestFirst = 32;
  ShowLatestList(lk);
  EXPECT_EQ(Left(Row(14), 9), UnitOf(40));
  EXPECT_EQ(Row(15), Spaces(80));

  // Entries were deleted meanwhile: the list starts again at its beginning.
  lk.stations.latestCount = 20;
  // The first entry is still 32, now beyond the count of 20, so the list resets it to 0 and saves
  // that back.
  ShowLatestList(lk);
  EXPECT_EQ(lk.stations.latestFirst, 0);
  EXPECT_EQ(Trimmed(6), "N0CALL    141200 own beacon");
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 1 of 2 ");
}

TEST_F(ListsTest, FullLengthLinesWrapOntoTheNextRow) {
  FillLatest(2);
  // 17 characters of call and time, 70 of x and 3 of END. Row 7 takes the first 80, with 63 of the
  // x, which leaves seven x and END for row 8.
  const std::string longText = "ST101     141200 " + std::string(70, 'x') + "END";  // 90 characters
  lk.stations.LatestTable[1] = PadTo(longText, kLatestWidth);

  // The pending key decides the form: ">" prints whole lines and pushes later entries down, while
  // "L" below cuts each at 80 columns.
  lk.core.forceSend = ">";
  ShowLatestList(lk);
  EXPECT_EQ(Row(7), Left(longText, 80));
  EXPECT_EQ(Trimmed(8), "xxxxxxxEND");
  EXPECT_EQ(Left(Row(9), 9), UnitOf(2));

  lk.core.forceSend = "L";
  ShowLatestList(lk);
  EXPECT_EQ(Row(7), Left(longText, 80));
  EXPECT_EQ(Left(Row(8), 9), UnitOf(2));
}

TEST_F(ListsTest, HeardLogShowsCountsNewestHourFirstAndDotsElsewhere) {
  FillLatest(3);
  auto& st = lk.stations;
  st.hourCount = 23;
  // Index 0 of each hour column holds the hour itself, the other indexes the count for that slot.
  // Column 23 gets (23 + 13) % 24 = 12 and column 22 gets 11, and printing runs from hourCount
  // downwards.
  for (int c = 1; c <= 23; ++c) st.HeardCounts[c][0] = static_cast<int16_t>((c + 13) % 24);  // hour 12 newest
  st.HeardCounts[23][2] = 12;
  st.HeardCounts[22][3] = 5;

  ShowHeardLog(lk);
  EXPECT_EQ(lk.core.screenName, "LSH");
  EXPECT_EQ(f.Text(2, 5, 38), " HEARD LOG (per hour for last 24 hrs) ");
  EXPECT_EQ(f.Text(2, 60, 17), " Use F1 for HELP ");
  EXPECT_EQ(Left(Row(4), 22), "Time(Hrs) 12 11 10  9 ");
  // Ten characters of heading and 23 columns of three, less the last trailing blank: 78.
  EXPECT_EQ(Trimmed(4).size(), 10u + 23 * 3 - 1);
  EXPECT_EQ(Trimmed(6), "");  // first page: the own station's row is left out
  EXPECT_EQ(Left(Row(7), 10), UnitOf(1) + " ");
  const std::string dots = [] {
    std::string d;
    for (int i = 0; i < 22; ++i) d += " . ";
    return d;
  }();
  // The newest column carries the count of 12 and the 22 older ones are dots, because a count of 0
  // prints as a dot.
  EXPECT_EQ(Mid(Row(8), 11, 69), "12 " + dots);
  EXPECT_EQ(Mid(Row(9), 11, 6), " .  5 ");
  EXPECT_EQ(Trimmed(10), "");
}

TEST_F(ListsTest, HeardLogWithFewHoursShowsOnlyThoseColumns) {
  FillLatest(1);
  auto& st = lk.stations;
  st.hourCount = 2;
  st.HeardCounts[1][0] = 9;
  st.HeardCounts[2][0] = 10;
  st.HeardCounts[2][1] = 99;
  ShowHeardLog(lk);
  EXPECT_EQ(Trimmed(4), "Time(Hrs) 10  9");
  // The count of 99 belongs to hour 10, the newer column, so it comes first.
  EXPECT_EQ(Trimmed(7), UnitOf(1) + " 99  .");
}

// The sender is padded to ten columns, its leading mark included, so that the \">\" signs line up:
// \"*N0ABCD\" gets three blanks, \" K1XYZ-12\" one. A blank path still takes its row, and in DX
// cluster mode the entry is printed as stored.
TEST_F(ListsTest, DigipeaterEntriesSplitAtTheDestination) {
  FillLatest(3);
  auto& st = lk.stations;
  st.PathTable[1] = PadTo("*N0ABCD>APDW16,WIDE1-1*,WIDE2-1:", kPathWidth);
  st.PathTable[2] = PadTo(" K1XYZ-12>LORK,RELAY*:", kPathWidth);
  st.PathTable[3] = BlankRecord(kPathWidth);  // nothing heard yet

  ShowDigiList(lk);
  EXPECT_EQ(lk.core.screenName, "LSD");
  EXPECT_EQ(Trimmed(4), "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)");
  EXPECT_EQ(Row(5), std::string(80, '-'));
  EXPECT_EQ(Trimmed(7), "*N0ABCD   >APDW16,WIDE1-1*,WIDE2-1:");
  EXPECT_EQ(Trimmed(8), " K1XYZ-12 >LORK,RELAY*:");
  EXPECT_EQ(Trimmed(9), "");

  lk.cfg.dxClusterMode = -1;
  ShowDigiList(lk);
  EXPECT_EQ(Trimmed(7), "*N0ABCD>APDW16,WIDE1-1*,WIDE2-1:");
}

TEST_F(ListsTest, PositsListHasLegendAndTrackMemory) {
  FillPosits(3);
  // 200 points count as full, so 150 gives 75%. The percentage is cut, not rounded: the 43-row
  // test has 3 points, 1.5%, and shows 1%.
  lk.stations.trackCount = 150;
  ShowPositsList(lk);
  EXPECT_EQ(lk.core.screenName, "POSITS");
  EXPECT_EQ(f.Text(2, 3, 40), " POSITIONS  (80 yard Pos filter is on)  ");
  // The "$" marks column 44, where the record keeps its symbol.
  EXPECT_EQ(Row(5), "--------- ------ ------- ------------------$--- --- ----------------------------");
  EXPECT_EQ(Left(Row(6), 6), "N0CALL");
  EXPECT_EQ(Left(Row(9), 9), UnitOf(3));
  EXPECT_EQ(Row(10), Spaces(80));
  EXPECT_EQ(f.Text(25, 54, 25), "Track Memory is 75% full.");
  EXPECT_EQ(Trimmed(23), " ! fixed site    @   LORK on line        S SPECIALs for display  |  T Tracking");
  EXPECT_EQ(Trimmed(24), " * objs(violet)  +   Your UPLINKs(yel)   / TNC only    - Killed  |  A Alarm set");
  // Text columns count from 1 and are 8 pixels wide, so column 54, where the note starts, begins
  // at x = 424.
  EXPECT_EQ(f.Pixel(8 * 53, 24 * H() + 5), 4);   // track memory box, left side
  EXPECT_EQ(f.Pixel(300, 22 * H()), 11);          // legend box, top edge
  EXPECT_EQ(f.Pixel(620, 2), 3);
}

TEST_F(ListsTest, FinePositionFilterChangesTitleAndColour) {
  FillPosits(1);
  lk.cfg.posFilterFine = -1;
  ShowPositsList(lk);
  EXPECT_EQ(f.Text(2, 3, 49), " P-Filter=30 ft and all WX/DF data will be saved ");
  EXPECT_EQ(f.Pixel(620, 2), 1);
}

TEST_F(ListsTest, GridSquareTitleStandsAloneInRed) {
  FillPosits(1);
  lk.cfg.gridSquareMode = -1;
  ShowPositsList(lk);
  EXPECT_EQ(Left(Row(2), 53), " " + PadTo("  POSIT VIA GRIDSQUARE  (", 52));
  // x = 300 lies in column 38. The new title's text ends at column 26, so this point falls in its
  // padding and shows the band.
  EXPECT_EQ(f.Pixel(300, H() + 5), 12);  // over the blanked rest of the plain title
  EXPECT_EQ(f.Pixel(2, 10), 12);
}

TEST_F(ListsTest, TitleBandColours) {
  FillLatest(1);
  FillPosits(1);
  struct Case {
    const char* name;
    // A plain function pointer, so lists that take only lk go in directly, while ShowAllList needs
    // a lambda to supply its second argument.
    void (*show)(Lork&);
    int colour;
  };
  const Case cases[] = {
      {"ALL", [](Lork& l) { ShowAllList(l, true); }, 12},
      {"LSL", ShowLatestList, 2},
      {"LSH", ShowHeardLog, 4},
      {"POSITS", ShowPositsList, 3},
      {"LSD", ShowDigiList, 6},
      {"BLTNS", ShowBulletins, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show(lk);
    EXPECT_EQ(lk.core.screenName, c.name);
    EXPECT_EQ(f.Pixel(639, 0), c.colour);
    EXPECT_EQ(f.Pixel(639, static_cast<int>(2.3 * H())), c.colour);  // band bottom
    EXPECT_EQ(f.Pixel(639, static_cast<int>(2.3 * H()) + 1), 0);
    EXPECT_EQ(f.pf.screen.VisualPage(), 0);
  }
  // The bulletin band has an inner band in green.
  EXPECT_EQ(f.Pixel(5, 5), 2);
  // Both pixels are read from the screen the loop left up, so BLTNS has to stay the last case.
  EXPECT_EQ(f.Pixel(4, 5), 5);
}

TEST_F(ListsTest, FortyThreeRowScreenFramesTheListInItsColour) {
  Use43Rows();
  FillLatest(1);
  const int bottom = static_cast<int>(22.5 * H());  // 180
  using Show = void (*)(Lork&);
  // Only the first element names its type; the braced pairs after it are converted to that type.
  for (auto [show, colour] : {std::pair<Show, int>{ShowLatestList, 2}, {ShowDigiList, 6}, {ShowHeardLog, 4}}) {
    show(lk);
    EXPECT_EQ(f.Pixel(0, 100), colour);
    EXPECT_EQ(f.Pixel(639, 100), colour);
    EXPECT_EQ(f.Pixel(320, bottom), colour);
    EXPECT_EQ(f.Pixel(320, bottom + 1), 0);
  }
  ShowAllList(lk, true);
  EXPECT_EQ(f.Pixel(320, bottom), 12);

  // Without the 43-row screen there is no frame.
  lk.core.textRows = 25;
  // The height goes back to 14 together with the 25 rows; left at 8, the layout would not match
  // the screen.
  lk.core.charHeight = 14;
  ASSERT_TRUE(f.pf.screen.SetTextRows(25));
  ShowLatestList(lk);
  EXPECT_EQ(f.Pixel(0, 100), 0);
}

TEST_F(ListsTest, PositsOn43RowsPutsLegendAtTheBottom) {
  Use43Rows();
  FillPosits(1);
  lk.stations.trackCount = 3;
  ShowPositsList(lk);
  EXPECT_EQ(f.Text(43, 54, 24), "Track Memory is 1% full.");
  EXPECT_EQ(Left(Row(41), 14), " ! fixed site ");
  EXPECT_EQ(f.Pixel(320, static_cast<int>(22.5 * H())), 3);
}

TEST_F(ListsTest, EmptyListsShowHeadingsAndOneEmptyLine) {
  // With the log on, the warning stays off row 4 and the heading can be compared whole.
  lk.cfg.logEnabled = -1;
  ShowAllList(lk, true);
  EXPECT_EQ(f.Text(2, 4, 45), " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  EXPECT_EQ(Trimmed(4), "STATION   RECVED BEACON TEXT");
  EXPECT_EQ(f.Text(5, 71, 10), "----------");  // no page counter
  EXPECT_EQ(Trimmed(6), "");
  EXPECT_EQ(Trimmed(7), "");
  // Slot 0 takes row 6 even when nothing is in it and the cleared line takes row 7, which leaves
  // the cursor on row 8.
  EXPECT_EQ(f.pf.screen.Row(), 8);

  ShowDigiList(lk);  // ends with the flags line, which moves the cursor
  EXPECT_EQ(Trimmed(6), "");
  EXPECT_EQ(Trimmed(7), "");
}

TEST_F(ListsTest, AllListWarnsWhenTheLogIsOff) {
  ShowAllList(lk, true);
  EXPECT_EQ(f.Text(4, 33, 47), "[ LOG is off.  This will NOT be saved to disk ]");
  EXPECT_FALSE(f.speaker.tones.empty());
  EXPECT_EQ(lk.core.traceText, "Finished AllList");
}

TEST_F(ListsTest, DxClusterAllListNamesTheBandFilter) {
  lk.cfg.dxClusterMode = -1;
  lk.cfg.dxBandFilter = 2;
  ShowAllList(lk, true);
  EXPECT_EQ(f.Text(2, 3, 40), " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ");
  EXPECT_EQ(f.Text(2, 60, 17), " VHF spots only! ");
  EXPECT_EQ(Left(Row(4), 16), "DX de SPOTTER   ");
  EXPECT_TRUE(f.speaker.tones.empty());  // the log warning belongs to the beacon list
}

TEST_F(ListsTest, HookedStationShowsOnlyItsAllLinesInFull) {
  FillPosits(2);
  FillLatest(2);
  auto& st = lk.stations;
  const std::string longLine = UnitOf(2) + " 141200 " + std::string(90, 'b');
  st.AllTable[1] = PadTo(UnitOf(1) + " 141200 first text", kAllWidth);
  st.AllTable[2] = PadTo(longLine, kAllWidth);
  st.AllTable[3] = PadTo(UnitOf(2) + " 141205 second text", kAllWidth);
  st.allCount = 3;
  // The hook is an index into PositsTable, whose call selects the lines of AllTable to show; entry
  // 1, from another station, is skipped.
  st.hookedPosit = 2;
  st.curLatest = 2;

  ShowAllList(lk, true);
  EXPECT_EQ(f.Text(2, 18, 31), "ONLY FROM THE STATION " + UnitOf(2));
  EXPECT_EQ(f.Pixel(200, 30), 10);
  EXPECT_EQ(Row(6), Left(longLine, 80));
  // The line is 17 + 90 = 107 characters, so 27 of the b wrap. No \">\" key is needed for that
  // while a station is hooked.
  EXPECT_EQ(Trimmed(7), std::string(27, 'b'));
  EXPECT_EQ(Trimmed(8), UnitOf(2) + " 141205 second text");
  EXPECT_EQ(Trimmed(9), "");
}

TEST_F(ListsTest, ScrollingMovesTheSharedFirstEntryAndRedrawsTheListUp) {
  FillLatest(40);
  ShowHeardLog(lk);
  // Scrolling redraws whichever list the screen name says is up, here the HEARD log and further
  // down the digipeater list.
  ScrollLatestList(lk, 16);
  EXPECT_EQ(lk.core.screenName, "LSH");
  EXPECT_EQ(Left(Row(6), 9), UnitOf(16));  // not the first page: no empty row
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 2 of 3 ");

  ShowDigiList(lk);  // opens at the page the HEARD log left
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 2 of 3 ");
  // From 16 this goes to 32. The next step would give 48, beyond the count of 40, and so restarts
  // at 0.
  ScrollLatestList(lk, 16);
  ScrollLatestList(lk, 16);  // past the end: back to the start
  EXPECT_EQ(lk.core.screenName, "LSD");
  EXPECT_EQ(lk.stations.latestFirst, 0);
  ScrollLatestList(lk, -16);  // before the start stays at the start
  EXPECT_EQ(lk.stations.latestFirst, 0);
}

TEST_F(ListsTest, AllListPagingLeavesNoStaleRows) {
  auto& st = lk.stations;
  for (int i = 1; i <= 20; ++i) st.AllTable[i] = PadTo(UnitOf(i) + " 141200 beacon", kAllWidth);
  st.allCount = 20;
  lk.cfg.logEnabled = -1;
  ShowAllList(lk, true);
  EXPECT_EQ(Left(Row(22), 9), UnitOf(16));
  ScrollAllList(lk, 16);
  EXPECT_EQ(f.Text(2, 4, 45), " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ");
  EXPECT_EQ(Left(Row(6), 9), UnitOf(16));
  EXPECT_EQ(Left(Row(10), 9), UnitOf(20));
  // These rows held slots 5 to 16 of the first page; the shorter second page has to blank them.
  for (int row = 11; row <= 22; ++row) EXPECT_EQ(Trimmed(row), "") << row;
  EXPECT_EQ(f.Text(5, 71, 10), "Pg 2 of 2 ");

  FillPosits(30);
  ShowPositsList(lk);
  ScrollPositsList(lk, 16);
  EXPECT_EQ(Left(Row(6), 9), UnitOf(16));
}

TEST_F(ListsTest, MailShowsTheRingOldestFirst) {
  auto& st = lk.stations;
  for (int i = 1; i <= kMailSlots; ++i) st.MailLog[i] = PadTo("MAIL " + std::to_string(i), kMailWidth);
  // The index names the slot written last, so the oldest line is the one after it. With 23 slots
  // and an index of 5, rows 1 to 18 show slots 6 to 23, and rows 19 to 23 show slots 1 to 5.
  st.mailIndex = 5;
  ShowMail(lk);
  EXPECT_EQ(lk.core.screenName, "MAIL");
  for (int row = 1; row <= 18; ++row) EXPECT_EQ(Trimmed(row), "MAIL " + std::to_string(row + 5)) << row;
  for (int row = 19; row <= 23; ++row) EXPECT_EQ(Trimmed(row), "MAIL " + std::to_string(row - 18)) << row;
  EXPECT_EQ(Trimmed(24), "          READING THE MAIL ...    (LORK processing continues)");
  EXPECT_EQ(f.Pixel(320, 23 * H()), 13);

  st.mailIndex = 99;  // out of its ring: read from the start
  ShowMail(lk);
  EXPECT_EQ(Trimmed(1), "MAIL 1");

  Use43Rows();
  // An index of 0 also starts the reading at slot 1, and the note moves down to row 42.
  st.mailIndex = 0;
  ShowMail(lk);
  EXPECT_EQ(Trimmed(42), "          READING THE MAIL ...    (LORK processing continues)");
  EXPECT_EQ(f.Pixel(320, static_cast<int>(23.5 * H())), 13);
}

// The sender is the text before \">\". A blank row goes before each change of sender, the first
// included, so the first bulletin is on row 5 and the third on row 8. Showing the board also
// clears the new-bulletin flag.
TEST_F(ListsTest, BulletinsAreSpacedBetweenSendersWhileTheyFit) {
  auto& rx = lk.rx;
  rx.Bulletins[1] = "N0AB> BLN1:Net tonight";
  rx.Bulletins[2] = "N0AB> BLN2:at 8 pm";
  rx.Bulletins[3] = "W1XY> BLNA:Hamfest";
  rx.bulletinCount = 3;
  rx.newBulletin = true;
  ShowBulletins(lk);
  EXPECT_EQ(lk.core.screenName, "BLTNS");
  EXPECT_EQ(f.Text(2, 3, 32), " BULLETINS OF GENERAL INTEREST  ");
  EXPECT_EQ(f.Text(2, 52, 22), " alt-E to ERASE Bltns ");
  EXPECT_EQ(Trimmed(4), "");
  EXPECT_EQ(Trimmed(5), "N0AB> BLN1:Net tonight");
  EXPECT_EQ(Trimmed(6), "N0AB> BLN2:at 8 pm");
  EXPECT_EQ(Trimmed(7), "");
  EXPECT_EQ(Trimmed(8), "W1XY> BLNA:Hamfest");
  EXPECT_FALSE(rx.newBulletin);

  // A full board of different senders fits only without spacing, and only
  // from row 3; the title stays where it is.
  for (int i = 1; i <= 23; ++i) rx.Bulletins[i] = "S" + std::to_string(100 + i) + "> BLN1:text";
  rx.bulletinCount = 23;
  ShowBulletins(lk);
  EXPECT_EQ(Trimmed(3), "S101> BLN1:text");
  EXPECT_EQ(Trimmed(4), "S102> BLN1:text");
  // 23 lines from row 3 end exactly on row 25; starting at row 4 would need a row 26.
  EXPECT_EQ(Trimmed(25), "S123> BLN1:text");
  EXPECT_EQ(f.Text(2, 3, 32), " BULLETINS OF GENERAL INTEREST  ");

  // Fifteen senders need 30 rows spaced: too many for 25 rows, not for 43.
  rx.bulletinCount = 15;
  ShowBulletins(lk);
  EXPECT_EQ(Trimmed(4), "S101> BLN1:text");
  EXPECT_EQ(Trimmed(5), "S102> BLN1:text");
  Use43Rows();
  ShowBulletins(lk);
  EXPECT_EQ(Trimmed(4), "");
  EXPECT_EQ(Trimmed(5), "S101> BLN1:text");
  EXPECT_EQ(Trimmed(6), "");
  // Spaced by two from row 5, the fifteenth sender lands on 5 + 14 * 2 = 33.
  EXPECT_EQ(Trimmed(33), "S115> BLN1:text");
}

TEST_F(ListsTest, ShowJustListFiltersBySymbolAndDropsTheMark) {
  FillPosits(3);
  auto& st = lk.stations;
  SetCols(st.PositsTable[2], 44, "_");  // a weather station
  // Column 10 holds the mark. The filtered list leaves that column out, which moves the rest one
  // place left and adds a blank at the end.
  SetCols(st.PositsTable[2], 10, "T");
  lk.map.showJust = "DoW";
  ShowJustList(lk);
  EXPECT_EQ(lk.core.screenName, "POSITS-J");
  EXPECT_EQ(Row(6), Cols(st.PositsTable[2], 1, 9) + Cols(st.PositsTable[2], 11, 80) + " ");
  EXPECT_EQ(Trimmed(7), "");
  EXPECT_EQ(Trimmed(24), " Just the selected station or object types are shown...");
  EXPECT_EQ(f.Text(25, 54, 12), Spaces(12));  // no track memory note

  lk.map.showJust = "DoM";  // ">" is a mobile, "-" (own house) is not
  ShowJustList(lk);
  EXPECT_EQ(Left(Row(6), 9), UnitOf(1));
  // Slot 2 is still the weather station, so slot 3 closes up to row 7 without a gap.
  EXPECT_EQ(Left(Row(7), 9), UnitOf(3));

  lk.map.showJust.clear();  // no selection: every station
  ShowJustList(lk);
  EXPECT_EQ(Left(Row(6), 6), "N0CALL");
  EXPECT_EQ(Left(Row(9), 9), UnitOf(3));

  // Puts the name back to POSITS, so the check below can tell that the refused selection did not
  // change the screen.
  ShowPositsList(lk);
  lk.map.showJust = "DoL";
  ShowJustList(lk);
  EXPECT_EQ(lk.core.screenName, "POSITS");
  EXPECT_EQ(f.Text(25, 1, 27), "Feature not yet implemented");
}

TEST(ShowJustTestRule, Selections) {
  struct Case {
    char sym;
    const char* selection;
    // Decides the DoL rows: the same symbol passes with colour 15 and fails with 8.
    int colour;
    bool pass;
  };
  const Case cases[] = {
      {'_', "DoW", 15, true},  {'"', "DoW", 15, true},  {'$', "DoW", 15, true},  {'>', "DoW", 15, false},
      {'>', "DoM", 15, true},  {'\'', "DoM", 15, true}, {'^', "DoM", 15, true},  {'$', "DoM", 15, false},
      {'_', "DoM", 15, false}, {'-', "-", 15, true},    {'-', ">", 15, false},   {'x', "spcl", 15, true},
      {'x', "DoL", 15, true},  {'x', "DoL", 8, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(map::ShowJustTest(c.sym, c.selection, c.colour), c.pass) << c.sym << " " << c.selection;
  }
}

// The row is 6 + slot - first entry, so slot 20 on a page starting at 16 is row 10. Slot 12 would
// give row 2 and slot 39 row 29; neither is written, yet the result is true because the list on
// screen has dealt with the update.
TEST_F(ListsTest, ListLineRewritesOnlyVisibleEntryRows) {
  FillLatest(40);
  auto& st = lk.stations;
  st.latestFirst = 16;
  ShowLatestList(lk);
  const std::string updated = PadTo(UnitOf(20) + " 141210 fresh text", kLatestWidth);

  EXPECT_TRUE(ShowListLineOnList(lk, 20, updated, " Bcn"));
  EXPECT_EQ(Row(10), Left(updated, 80));

  const std::string before = Row(2);
  EXPECT_TRUE(ShowListLineOnList(lk, 12, updated, " Bcn"));  // above the page: not over the title
  EXPECT_EQ(Row(2), before);
  EXPECT_TRUE(ShowListLineOnList(lk, 39, updated, " Bcn"));  // row 29: off the list
  EXPECT_EQ(Trimmed(23), "");

  // Another kind, or another screen: the caller shows it elsewhere.
  EXPECT_FALSE(ShowListLineOnList(lk, 20, updated, " Pos"));
  ShowHeardLog(lk);
  // The HEARD log shares the first entry with the latest list, but its rows hold counts, so beacon
  // text is turned away by the screen name.
  EXPECT_FALSE(ShowListLineOnList(lk, 20, updated, " Bcn"));
}

TEST_F(ListsTest, ListLineKeepsClearOfTheMessageLines) {
  FillPosits(20);
  ShowPositsList(lk);
  const std::string rec = PadTo(UnitOf(14) + " 141210 @141210z3831.00N/07615.00W>", kPositWidth);
  lk.rx.inCount = 3;
  lk.tx.outCount = 2;  // message lines from row 25 - 1 - 5 = 19
  // Slot 14 belongs on row 20, inside the message lines, so it keeps its old text, though the call
  // still answers true. Slot 12 belongs on row 18, the last row above them, and is written.
  EXPECT_TRUE(ShowListLineOnList(lk, 14, rec, " Pos"));
  EXPECT_EQ(Left(Row(20), 9), UnitOf(14));
  EXPECT_NE(Row(20), rec);
  EXPECT_TRUE(ShowListLineOnList(lk, 12, rec, " Pos"));
  // The text is printed as handed over: it names ST114 although the slot is 12.
  EXPECT_EQ(Row(18), rec);
}

}  // namespace
}  // namespace lork::stations
