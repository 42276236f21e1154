// Station selection: hooking at the cursor, the bottom-row details, the
// search, auto-track and the list menus.
#include "stations/select.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/text.h"
#include "stations/lists.h"
#include "stations/state.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork::stations {
namespace {

// Fills the tables directly, without the receive path, and checks results in the state, in the
// screen text and in single pixels. The own station lies in slot 0 at the map centre, 39 north 77
// west, so it too can be found at the cursor.
class SelectTest : public ::testing::Test {
 protected:
  SelectTest() {
    st.PositsTable[0] = Rec("N0CALL", 39, 77, '-');
    st.LatestTable[0] = PadTo("N0CALL    141200 own beacon", kLatestWidth);
    lk.core.screenName = "MAP";
    lk.cfg.viewRange = 64;
    lk.cfg.mapCentreLat = 39;
    lk.cfg.mapCentreLon = 77;
  }

  // A record at (lat, lon) degrees, north and west positive.
  static std::string Rec(const std::string& unit, double lat, double lon, char sym = '>') {
    return PadTo(PadTo(unit, 9) + " 141200 @141200z" + LatLonFromDegrees(lat, lon) + sym, kPositWidth);
  }
  int Add(const std::string& unit, double lat, double lon, char sym = '>') {
    // Raising the count here instead of calling AddPosit leaves curPosit untouched. A test that
    // needs a current station assigns the returned slot itself.
    st.PositsTable[++st.positCount] = Rec(unit, lat, lon, sym);
    return st.positCount;
  }
  void AddLatestEntry(const std::string& unit, const std::string& text) {
    // The text starts in column 18, after ten columns of call and a seven-character stamp. No path
    // is stored; tests that need one write PathTable.
    st.LatestTable[++st.latestCount] = PadTo(PadTo(unit, 10) + "141200 " + text, kLatestWidth);
  }
  void CursorAt(double lat, double lon) {
    lk.map.cursorLat = lat;
    lk.map.cursorLon = lon;
  }
  std::string Row(int row) const { return RTrim(f.Row(row)); }
  int H() const { return lk.core.charHeight; }

  // The order matters: lk refers into f and st into lk, and members are initialised in the order
  // they are declared.
  test::Fixture f;
  Lork& lk = f.lk;
  StationsState& st = lk.stations;
};

TEST_F(SelectTest, HookToleranceIsEightPixelsAndTheHigherSlotWins) {
  // viewRange 64: 0.0512 degrees either way.
  Add("LOWER", 39.05, 77.0);
  // The cursor has four candidates around it. The own station lies right under it, LOWER is 0.05
  // off and UPPER 0.051, all within 0.0512, while OUTSIDE at 0.052 is not. Slot 2 wins as the
  // highest match, not as the nearest.
  Add("UPPER", 39.0, 77.051);
  Add("OUTSIDE", 39.0, 77.052);
  CursorAt(39.0, 77.0);
  HookAtCursor(lk);
  EXPECT_EQ(st.hookedPosit, 2);
  EXPECT_EQ(st.curPosit, 2);

  st.hookedPosit = -1;
  CursorAt(39.0, 77.0 + 0.052 + 0.0513);  // just beyond OUTSIDE's reach
  HookAtCursor(lk);
  EXPECT_EQ(st.curPosit, -1);
}

TEST_F(SelectTest, EnterTwiceHooksThenUnhooksAndClearsTheAlarm) {
  const int slot = Add("K1ABC-9", 38.5, 76.25);
  AddLatestEntry("K1ABC-9", "on the road");
  st.PathTable[1] = PadTo("*K1ABC-9>APDW16,WIDE2-2", kPathWidth);
  // Three hour columns are open, with 7 in the newest, 112 in the one before and 0 in the oldest.
  // The details line lists the newest first, cuts 112 to its last two digits and shows 0 as a dot.
  st.hourCount = 3;
  st.HeardCounts[3][1] = 7;
  st.HeardCounts[2][1] = 112;
  CursorAt(38.5, 76.25);

  HookAtCursor(lk);
  ASSERT_EQ(st.hookedPosit, slot);
  // Column 8 takes the path's first character (heard direct or not).
  EXPECT_EQ(Row(22).substr(0, 17), " Hooked*K1ABC-9  ");
  EXPECT_EQ(Row(22).substr(17, 16), ">APDW16,WIDE2-2 ");
  EXPECT_EQ(Row(22).substr(53), " Heard:  7 12  .");
  EXPECT_EQ(Row(23), " Pos:@141200z3830.00N/07615.00W>");
  EXPECT_EQ(Row(24), " Bcn:on the road");
  EXPECT_EQ(Row(25).rfind(" HOOKED CMDS:  All-bcns,", 0), 0u) << Row(25);
  EXPECT_EQ(f.Pixel(300, 24 * H()), 14);                           // menu frame
  EXPECT_EQ(f.Pixel(300, 21 * H()), 14);                           // details frame
  EXPECT_EQ(f.Pixel(lk.map.cursorPixelX + 20, lk.map.cursorPixelY), 14);  // the ring

  st.alarmPosit = slot;
  st.alarmShown = true;
  // The same key on the station already hooked releases it. That also takes back its alarm,
  // empties the menu row and returns the frame from colour 14 to 10.
  HookAtCursor(lk);
  EXPECT_EQ(st.hookedPosit, -1);
  EXPECT_EQ(st.alarmPosit, -1);
  EXPECT_FALSE(st.alarmShown);
  EXPECT_EQ(Row(22).substr(0, 7), " Cursr@");
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(f.Pixel(300, 21 * H()), 10);
}

TEST_F(SelectTest, WeatherStationIsShownInBlue) {
  const int slot = Add("WX3XYZ", 38.5, 76.25, '_');
  st.hookedPosit = slot;
  ShowHooked(lk, slot);
  // There is no list entry and so no path character, which leaves column 8 blank.
  EXPECT_EQ(Row(22).substr(0, 8), " Hooked ");
  EXPECT_EQ(f.Pixel(300, 21 * H()), 9);
}

TEST_F(SelectTest, NothingAtTheCursorSaysSoAndDropsTheHook) {
  Add("K1ABC", 38.5, 76.25);
  st.hookedPosit = 1;
  CursorAt(10, 10);
  HookAtCursor(lk);
  EXPECT_EQ(st.hookedPosit, -1);
  EXPECT_EQ(Row(22).substr(0, 16), "Nothing found...");
  // Sixteen characters of 8 pixels end at x = 128, so the frame's right edge stands directly
  // behind the text. At x = 200 the row must still be empty.
  EXPECT_EQ(f.Pixel(128, 21 * H() + 5), 10);
  EXPECT_EQ(f.Pixel(0, 21 * H()), 10);
  EXPECT_EQ(f.Pixel(200, 21 * H() + 5), 0);
  EXPECT_EQ(Row(25), "");
}

TEST_F(SelectTest, ZoomForSymbolKeepsTheRangeInItsBand) {
  struct Case { char sym; double before, after; };
  // A range inside the symbol's band is left alone, one outside goes to the nearer limit. For 'q'
  // the band is 128 to 512, so 64 becomes 128, 4096 becomes 512 and 256 stays.
  const Case cases[] = {
      {'q', 64, 128}, {'q', 4096, 512}, {'q', 256, 256}, {'?', 256, 64}, {'>', 2, 8},
      {'>', 32, 32},  {'c', 8, 1024},   {'i', 2048, 1024}, {'i', 16, 512},
  };
  for (const Case& c : cases) {
    lk.cfg.viewRange = c.before;
    ZoomForSymbol(lk, c.sym);
    EXPECT_EQ(lk.cfg.viewRange, c.after) << c.sym << " from " << c.before;
  }
}

TEST_F(SelectTest, FindOnPositsTakesTheLastMatchFramesItsLineAndOpensTheMenu) {
  // Only slots 3 and 20 begin with KB3, so the result shows which end of the table wins. The
  // search is typed in lower case and must match regardless.
  for (int i = 1; i <= 25; ++i) Add(i == 3 || i == 20 ? "KB3Q" + std::to_string(i) : "N" + std::to_string(i), 38, 76);
  ShowPositsList(lk);
  f.keys.Type("kb3");
  f.keys.Push("\r");
  // The result tells the caller what to do next: 4 for a hit on the posits list, 5 for a station
  // on the map, 7 for one known just from the latest list, 0 for no hit.
  ASSERT_EQ(FindStation(lk), 4);
  EXPECT_EQ(st.curPosit, 20);
  // Four lines are kept above the match, 20 - 4 = 16, so that it comes fifth.
  EXPECT_EQ(st.positsFirst, 16);
  EXPECT_EQ(st.findRow, 9);

  // The caller draws the list: the fifth line is framed, the marker is on
  // it and its menu acts on slot 20.
  f.keys.Push("S");
  ShowPositsList(lk);
  EXPECT_EQ(Row(10).substr(0, 9), "KB3Q20   ");
  EXPECT_EQ(f.Pixel(639, 9 * H()), 14);
  EXPECT_EQ(f.Pixel(639, 10 * H()), 14);
  EXPECT_EQ(st.PositsTable[20][kColMark - 1], 'S');
  EXPECT_EQ(st.PositsTable[3][kColMark - 1], ' ');
  EXPECT_EQ(st.findAction, 0);
  EXPECT_EQ(st.markerRow, 11);  // moved on to the next line
}

TEST_F(SelectTest, FindOnTheMap) {
  Add("W3ABC", 38, 76);
  AddLatestEntry("W3ABC", "beacon");
  AddLatestEntry("K9NOPOS", "heard without a position");
  f.keys.Type("W3A\r");
  EXPECT_EQ(FindStation(lk), 5);
  EXPECT_EQ(st.curPosit, 1);

  f.keys.Type("K9N\r");
  // With no record to show on the map, the search falls back to the latest list and prints the
  // entry's details itself.
  EXPECT_EQ(FindStation(lk), 7);
  EXPECT_EQ(st.curLatest, 2);
  EXPECT_EQ(Row(22).substr(0, 17), " CALL:  K9NOPOS  ");
  EXPECT_EQ(Row(24), " Bcn:heard without a position");
}

TEST_F(SelectTest, FindWithoutMatchRingsAndSaysNotFound) {
  Add("W3ABC", 38, 76);
  f.keys.Type("ZZ9\r");
  EXPECT_EQ(FindStation(lk), 0);
  EXPECT_EQ(Row(23), " STATION ZZ9 NOT FOUND!");
  EXPECT_EQ(f.Pixel(0, 22 * H() + 5), 12);
  EXPECT_FALSE(f.speaker.tones.empty());

  // Enter alone is no search, not a match of everything.
  st.curPosit = 0;
  f.keys.Push("\r");
  EXPECT_EQ(FindStation(lk), 0);
  EXPECT_EQ(st.curPosit, 0);
}

TEST_F(SelectTest, AutoTrackMovesTheCentreBeyondAStationLeavingTheView) {
  lk.cfg.mapCentreLat = 0;
  lk.cfg.mapCentreLon = 0;
  // A cosine of 1, as at the equator, leaves the longitude window unscaled.
  lk.map.cosCentreLat = 1;
  st.curPosit = Add("TRK", 0, 0);
  st.PositsTable[1][kColMark - 1] = 'T';
  // About 0.853 degrees of longitude and 0.597 of latitude either side of the centre. Thus -0.85
  // is still inside and -0.86 is not.
  const double lonWindow = 64.0 / 75, latWindow = 0.7 * 64 / 75;

  EXPECT_FALSE(AutoTrack(lk, false, 0, -0.85));
  EXPECT_EQ(lk.cfg.mapCentreLon, 0);
  ASSERT_TRUE(AutoTrack(lk, false, 0.1, -0.86));  // east is negative
  // The centre goes past the station by 0.8 of the window, to about -1.543, which leaves the
  // station near the edge with the view ahead of it. The other axis is centred on the station.
  EXPECT_NEAR(lk.cfg.mapCentreLon, -0.86 - 0.8 * lonWindow, 1e-9);
  EXPECT_NEAR(lk.cfg.mapCentreLat, 0.1, 1e-9);

  // Latitude is tested only when longitude stays inside.
  lk.cfg.mapCentreLat = 0;
  lk.cfg.mapCentreLon = 0;
  ASSERT_TRUE(AutoTrack(lk, false, 0.6, 0.2));
  EXPECT_NEAR(lk.cfg.mapCentreLat, 0.6 + 0.8 * latWindow, 1e-9);
  EXPECT_NEAR(lk.cfg.mapCentreLon, 0.2, 1e-9);

  // Untracked: only the replay's force follows it.
  st.PositsTable[1][kColMark - 1] = ' ';
  lk.cfg.mapCentreLat = 0;
  lk.cfg.mapCentreLon = 0;
  EXPECT_FALSE(AutoTrack(lk, false, 5, 5));
  EXPECT_EQ(lk.cfg.mapCentreLat, 0);
  EXPECT_TRUE(AutoTrack(lk, true, 5, 5));
  // A position that is not a number is refused even when forced, since it would spoil the map
  // centre.
  EXPECT_FALSE(AutoTrack(lk, true, NAN, 5));
}

TEST_F(SelectTest, PositsMenuTogglesTheMarks) {
  Add("K1ABC", 38, 76);
  ShowPositsList(lk);
  struct Step { const char* key; char mark; };
  // The column holds one mark at a time. The same key again clears it, another key replaces it, as
  // T does after S.
  const Step steps[] = {{"A", 'A'}, {"A", ' '}, {"S", 'S'}, {"T", 'T'}, {"T", ' '}, {"S", 'S'}, {"S", ' '}};
  for (const Step& s : steps) {
    // Set anew for each step, because a command moves the marker on to the next line.
    lk.stations.markerY = 6.5 * H();  // slot 1
    f.keys.Push(s.key);
    st.alarmPosit = 1;
    PositsCommands(lk);
    EXPECT_EQ(st.PositsTable[1][kColMark - 1], s.mark) << s.key;
    EXPECT_EQ(f.Row(7)[kColMark - 1], s.mark) << "list line";
    if (std::string(s.key) == "A" && s.mark == ' ') {
      EXPECT_EQ(st.alarmPosit, -1);
    }
  }
}

TEST_F(SelectTest, MarkerPagesAtTheBottomOfTheList) {
  for (int i = 1; i <= 40; ++i) Add("N" + std::to_string(i), 38, 76);
  ShowPositsList(lk);
  ListMarker(lk, 1);
  EXPECT_EQ(ListLineUnderPointer(lk), 0);
  EXPECT_EQ(f.Pixel(135, static_cast<int>(5.5 * H())), 14);
  for (int i = 0; i < 16; ++i) ListMarker(lk, 1);
  EXPECT_EQ(ListLineUnderPointer(lk), 16);
  EXPECT_EQ(st.positsFirst, 0);
  ListMarker(lk, 1);
  EXPECT_EQ(st.positsFirst, 16);
  EXPECT_EQ(ListLineUnderPointer(lk), -2);  // starts over at the top
  ListMarker(lk, 1);
  EXPECT_EQ(ListLineUnderPointer(lk), 16);

  // A mouse click picks its row.
  lk.core.selectedListRow = static_cast<int>(9.5 * H());
  // 9.5 character heights lie in row 10, four below the first list row 6: 16 + 4 = 20.
  EXPECT_EQ(ListLineUnderPointer(lk), 20);
}

TEST_F(SelectTest, LatestMenuDeletesAndCreates) {
  Add("W3ABC", 38, 76);
  AddLatestEntry("W3ABC", "first");
  AddLatestEntry("K9NEW", "second");
  AddLatestEntry("N0THIRD", "third");
  ShowLatestList(lk);

  // D on K9NEW: the entry goes, the marker stays on its row.
  st.markerY = 6.5 * H() + H();
  f.keys.Push("D");
  LatestCommands(lk);
  EXPECT_EQ(st.latestCount, 2);
  EXPECT_EQ(Left(st.LatestTable[2], 7), "N0THIRD");
  EXPECT_EQ(Row(8).substr(0, 7), "N0THIRD");
  EXPECT_EQ(st.markerRow, 8);

  // C on N0THIRD, which has no record: one is created and hooked.
  f.UseShippedData();
  f.keys.Push("C");
  LatestCommands(lk);
  ASSERT_EQ(st.positCount, 2);
  EXPECT_EQ(Left(st.PositsTable[2], 7), "N0THIRD");
  EXPECT_EQ(st.hookedPosit, 2);
  EXPECT_EQ(lk.core.screenName, "MAP");
}

TEST_F(SelectTest, NextWeatherStationStepsRoundTheWeatherStations) {
  Add("K1CAR", 38, 76, '>');
  Add("WX1", 38.1, 76, '_');
  Add("K1FIX", 38.2, 76, '-');
  Add("WX2", 38.3, 76, 'W');
  // Both '_' and 'W' count as weather. After slot 4 the search starts over from the front and
  // reaches slot 2 again.
  const int expected[] = {2, 4, 2};
  for (int slot : expected) {
    NextWxStation(lk);
    EXPECT_EQ(lk.rx.wxShownPosit, slot);
    EXPECT_EQ(st.hookedPosit, slot);
    EXPECT_EQ(Row(22).substr(0, 8), " Hooked ");
  }
}

TEST_F(SelectTest, InsEditsCourseAndSpeedAndPutsAnOwnObjectBackOnTheAir) {
  const int slot = Add("OBJ1", 38, 76, '>');
  st.PositsTable[slot][kColEntryMark - 1] = '_';  // killed
  st.hookedPosit = slot;
  f.keys.Type("7\r42\r");
  EditCourseSpeed(lk);
  // Each number is padded to three digits so that the field keeps its eight columns. The edit also
  // turns the killed mark '_' into the live mark '+' and sets a short sending period.
  EXPECT_EQ(Cols(st.PositsTable[slot], 45, 52), "007/042/");
  EXPECT_EQ(st.PositsTable[slot][kColEntryMark - 1], '+');
  EXPECT_EQ(st.positSendPeriod[slot], 5);

  // An out-of-range or empty answer keeps the value.
  f.keys.Type("725\r\r");
  EditCourseSpeed(lk);
  EXPECT_EQ(Cols(st.PositsTable[slot], 45, 52), "007/042/");
  // "1x" is no number, so the course stays 007, while the valid speed behind it is still taken.
  // The two answers are judged separately.
  f.keys.Type("1x\r9\r");
  EditCourseSpeed(lk);
  EXPECT_EQ(Cols(st.PositsTable[slot], 45, 52), "007/009/");
}

}  // namespace
}  // namespace lork::stations
