/*
 * Covers the lists behind the station screens: posits, latest, the list of all lines, and what
 * clearing and sorting do to them. Slot 0 of the posits and latest tables is the own station, and
 * list entries run from slot 1 up to a count. Adding appends at the end and drops the oldest when
 * full; deleting closes the gap. Send schedules, paths and heard counts are kept in separate
 * arrays by slot, so much of the checking is that these, and the indices that point at a slot,
 * move along with their station.
 */
#include <gtest/gtest.h>

#include "stations/stations_fixture.h"

namespace lork::stations::testing {
namespace {

TEST_F(StationsTest, FreshTablesAreBlankRecordsOfTheirWidths) {
  // A state of its own is needed, because the fixture has already written slot 0 of the shared
  // one.
  StationsState st;
  for (const auto& r : st.PositsTable) EXPECT_EQ(r, std::string(80, ' '));
  for (const auto& r : st.LatestTable) EXPECT_EQ(r, std::string(120, ' '));
  for (const auto& r : st.PathTable) EXPECT_EQ(r, std::string(80, ' '));
  for (const auto& r : st.AllTable) EXPECT_EQ(r, std::string(120, ' '));
  for (const auto& r : st.MailLog) EXPECT_EQ(r, std::string(80, ' '));
  for (const auto& r : st.TrackHistory) EXPECT_EQ(r, std::string(80, ' '));
  EXPECT_EQ(st.NewPosit, std::string(80, ' '));
  EXPECT_EQ(st.curPosit, -1);
}

TEST_F(StationsTest, AddPositWritesThePlaceholderRecord) {
  lk.stations.stampRecved = "141230 ";
  AddPosit(lk, "W1AW-9");
  auto& st = lk.stations;
  EXPECT_EQ(st.positCount, 1);
  EXPECT_EQ(st.curPosit, 1);
  EXPECT_EQ(lk.rx.rxStatus, "Add:");
  // The placeholder has stars for the report time and a zero position, by which StorePosit later
  // knows that no report has come in yet.
  EXPECT_EQ(st.PositsTable[1], PadTo("W1AW-9    141230 @******/0000.00N/00000.00W/000/000", 80));
  EXPECT_EQ(st.positNextSend[1], 0);
  EXPECT_EQ(st.positSendPeriod[1], 8);
}

TEST_F(StationsTest, FindPositComparesAllNineCharactersAndFindsTheOwnStation) {
  FillPosits(3);
  AddPosit(lk, "N3ABC-1");
  FindPosit(lk, "N0CALL   ");
  EXPECT_EQ(lk.stations.curPosit, 0);
  FindPosit(lk, "N0CALL");  // padded to 9
  EXPECT_EQ(lk.stations.curPosit, 0);
  FindPosit(lk, "N3ABC-1");
  EXPECT_EQ(lk.stations.curPosit, 4);
  // A shorter call, another case and a longer call: a match on a prefix or without regard to case
  // would confuse different stations.
  for (const char* other : {"N3ABC", "n3abc-1", "N3ABC-10"}) {
    FindPosit(lk, other);
    EXPECT_EQ(lk.stations.curPosit, -1) << other;
  }
}

TEST_F(StationsTest, FullTableDropsTheOldestStation) {
  FillPosits(78);
  EXPECT_EQ(lk.stations.positCount, 78);
  EXPECT_EQ(UnitAt(78), Unit(78));
  AddPosit(lk, "NEWCOMER");
  EXPECT_EQ(lk.stations.positCount, 78);
  EXPECT_EQ(lk.stations.curPosit, 78);
  EXPECT_EQ(UnitAt(1), Unit(2));
  EXPECT_EQ(UnitAt(77), Unit(78));
  EXPECT_EQ(UnitAt(78), "NEWCOMER");
  // 78 stations are the limit. Slot 79 must be blank again afterwards, whether or not it was used
  // during the shift.
  EXPECT_EQ(lk.stations.PositsTable[79], std::string(80, ' '));
  FindPosit(lk, Unit(1));
  EXPECT_EQ(lk.stations.curPosit, -1);
}

TEST_F(StationsTest, FullTableKeepsATrackedStationInSlotTwo) {
  FillPosits(78);
  auto& st = lk.stations;
  // Station 1 is dropped in either case, which would make station 2 the next to go. The 'T' mark
  // has it moved behind station 78 instead, so it lands in slot 77 just before the newcomer,
  // taking its send period and alarm along.
  st.PositsTable[2][9] = 'T';
  st.positSendPeriod[2] = 99;
  st.alarmPosit = 2;
  AddPosit(lk, "NEWCOMER");
  EXPECT_EQ(st.positCount, 78);
  EXPECT_EQ(st.curPosit, 78);
  for (int slot = 1; slot <= 76; ++slot) ASSERT_EQ(UnitAt(slot), Unit(slot + 2)) << slot;
  EXPECT_EQ(UnitAt(77), Unit(2));
  EXPECT_EQ(Mid(st.PositsTable[77], 10, 1), "T");
  EXPECT_EQ(st.positSendPeriod[77], 99);
  EXPECT_EQ(st.alarmPosit, 77);  // the alarm still names the tracked station
  EXPECT_EQ(UnitAt(78), "NEWCOMER");
  EXPECT_EQ(st.PositsTable[79], std::string(80, ' '));
}

TEST_F(StationsTest, DeletePositClosesTheGapWithTheSchedules) {
  FillPosits(5);
  auto& st = lk.stations;
  for (int i = 1; i <= 5; ++i) st.positSendPeriod[i] = static_cast<float>(10 * i);
  st.hookedPosit = 4;
  st.alarmPosit = 5;
  st.curPosit = 5;
  lk.core.gpsHoldIndex = 4;
  EXPECT_TRUE(DeletePosit(lk, 2));
  EXPECT_EQ(st.positCount, 4);
  EXPECT_EQ(UnitAt(2), Unit(3));
  EXPECT_EQ(UnitAt(4), Unit(5));
  EXPECT_EQ(st.positSendPeriod[2], 30);
  EXPECT_EQ(st.positSendPeriod[4], 50);
  EXPECT_EQ(st.PositsTable[5], std::string(80, ' '));
  // The hook is dropped by the deletion of another slot too, while the other indices past the gap
  // go down by one with their stations.
  EXPECT_EQ(st.hookedPosit, -1);
  EXPECT_EQ(lk.core.gpsHoldIndex, 3);  // follows its station
  EXPECT_EQ(st.alarmPosit, 4);
  EXPECT_EQ(st.curPosit, 4);  // still the last station, inside the table
  // Slot 4 is now the last one, so no successor moves into it. Indices that named it must become
  // -1, not point past the count.
  EXPECT_TRUE(DeletePosit(lk, 4));
  EXPECT_EQ(st.curPosit, -1);  // the current station itself is gone
  EXPECT_EQ(st.alarmPosit, -1);

  // A held update for the removed station itself is dropped, not applied
  // to its successor; the own station's hold is untouched.
  lk.core.gpsHoldIndex = 3;
  EXPECT_TRUE(DeletePosit(lk, 3));
  EXPECT_EQ(lk.core.gpsHoldIndex, -1);
  lk.core.gpsHoldIndex = 0;
  EXPECT_TRUE(DeletePosit(lk, 1));
  EXPECT_EQ(lk.core.gpsHoldIndex, 0);

  // Slot 0 and slots past the count are not list entries.
  EXPECT_FALSE(DeletePosit(lk, 0));
  EXPECT_FALSE(DeletePosit(lk, st.positCount + 1));
  EXPECT_FALSE(DeletePosit(lk, -1));
  EXPECT_EQ(UnitAt(0), "N0CALL");
}

TEST_F(StationsTest, DeletePositRefusesALiveOwnObject) {
  FillPosits(4);
  auto& st = lk.stations;
  // Index 17 is column 18, where '+' marks a live object of our own. Deleting it here would leave
  // it on other stations' screens, so it has to be killed first.
  st.PositsTable[3][17] = '+';
  const auto before = st.PositsTable;
  const double t0 = pf.clock.Now();

  EXPECT_FALSE(DeletePosit(lk, 3));
  EXPECT_EQ(st.positCount, 4);
  EXPECT_EQ(st.PositsTable, before);
  const int row = lk.core.textRows - 2;
  EXPECT_NE(pf.screen.TextRow(pf.screen.ActivePage(), row)
                .find("KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!"),
            std::string::npos);
  // The prompt row's frame turns red, top and bottom.
  EXPECT_EQ(pf.screen.Point(0, lk.core.charHeight * (row - 1)), 12);
  EXPECT_EQ(pf.screen.Point(639, lk.core.charHeight * row - 1), 12);
  ASSERT_FALSE(speaker->tones.empty());
  EXPECT_EQ(speaker->tones.front().hz, 700);
  // The message is held for three seconds of the virtual clock, so the test itself does not wait.
  EXPECT_NEAR(pf.clock.Now() - t0, 3, 0.01);

  // In slot 1 too; only a full table drops it unasked, so a full table can
  // never be blocked.
  st.PositsTable[1][17] = '+';
  EXPECT_FALSE(DeletePosit(lk, 1));
  EXPECT_EQ(st.positCount, 4);
  // Four stations are already there, so this overflows the table and drops the four oldest, the
  // one just marked '+' among them.
  FillPosits(78);
  st.PositsTable[1][17] = '+';
  const std::string second = UnitAt(2);
  AddPosit(lk, "NEWCOMER");
  EXPECT_EQ(st.positCount, 78);
  EXPECT_EQ(UnitAt(1), second);
}

TEST_F(StationsTest, AddLatestWritesTheNewEntry) {
  lk.stations.stampRecved = "141230 ";
  AddLatest(lk, "K1ABC");
  auto& st = lk.stations;
  EXPECT_EQ(st.latestCount, 1);
  EXPECT_EQ(st.curLatest, 1);
  EXPECT_EQ(lk.rx.rxStatus, "Add:");
  EXPECT_EQ(st.LatestTable[1], PadTo("K1ABC     141230 NEW", 120));
  EXPECT_EQ(st.PathTable[1], std::string(80, ' '));

  lk.rx.rxStatus = "DX";
  AddLatest(lk, "DL1XYZ");
  // With the status "DX" the entry gets another text, and the status is not overwritten by "Add:".
  EXPECT_EQ(st.LatestTable[2], PadTo("DL1XYZ    141230 DXcluster user", 120));
  EXPECT_EQ(lk.rx.rxStatus, "DX");

  FindLatest(lk, "DL1XYZ");
  EXPECT_EQ(st.curLatest, 2);
  FindLatest(lk, "N0CALL");
  EXPECT_EQ(st.curLatest, 0);
  FindLatest(lk, "DL1XY");
  EXPECT_EQ(st.curLatest, -1);
}

TEST_F(StationsTest, FullLatestListDropsTheOldestWithPathAndCounts) {
  auto& st = lk.stations;
  st.hourCount = 3;
  FillLatest(78);
  for (int i = 1; i <= 78; ++i) {
    st.PathTable[i] = PadTo("*" + Unit(i) + ">APDW16", 80);
    // Path and count carry the station's own number, so after the shift slot 1 must show station 2
    // in all three tables.
    st.HeardCounts[3][i] = static_cast<int16_t>(i);
  }
  AddLatest(lk, "NEWCOMER");
  EXPECT_EQ(st.latestCount, 78);
  EXPECT_EQ(st.curLatest, 78);
  EXPECT_EQ(Left(st.LatestTable[1], 9), PadTo(Unit(2), 9));
  EXPECT_EQ(Left(st.LatestTable[77], 9), PadTo(Unit(78), 9));
  EXPECT_EQ(Left(st.LatestTable[78], 9), "NEWCOMER ");
  EXPECT_EQ(Mid(st.PathTable[1], 2, 6), Unit(2) + ">");
  EXPECT_EQ(st.PathTable[78], std::string(80, ' '));
  EXPECT_EQ(st.HeardCounts[3][1], 2);
  EXPECT_EQ(st.HeardCounts[3][77], 78);
  EXPECT_EQ(st.HeardCounts[3][78], 0);
}

TEST_F(StationsTest, DxClusterModeKeepsNoPathTable) {
  lk.cfg.dxClusterMode = -1;
  FillLatest(3);
  // In this mode the path table is not shifted with the list. The text put in slot 3 has to be
  // there still, although its station moved to slot 2.
  lk.stations.PathTable[3] = PadTo("*ST103>APDW16", 80);
  lk.stations.curLatest = 1;
  DeleteLatest(lk);
  EXPECT_EQ(Left(lk.stations.LatestTable[1], 5), "ST102");
  EXPECT_EQ(Left(lk.stations.PathTable[2], 6), "      ");
  EXPECT_EQ(Left(lk.stations.PathTable[3], 6), "*ST103");
}

TEST_F(StationsTest, DeleteLatestClosesTheGapAndANewcomerStartsUncounted) {
  auto& st = lk.stations;
  st.hourCount = 2;
  FillLatest(4);
  for (int i = 1; i <= 4; ++i) st.HeardCounts[2][i] = static_cast<int16_t>(10 * i);
  st.latestLast = 4;
  st.curLatest = 2;
  DeleteLatest(lk);
  EXPECT_EQ(st.latestCount, 3);
  EXPECT_EQ(st.latestLast, 3);
  EXPECT_EQ(Left(st.LatestTable[2], 5), "ST103");
  EXPECT_EQ(Left(st.LatestTable[3], 5), "ST104");
  EXPECT_EQ(st.HeardCounts[2][2], 30);
  EXPECT_EQ(st.HeardCounts[2][3], 40);
  AddLatest(lk, "NEWCOMER");
  EXPECT_EQ(st.curLatest, 4);
  // Slot 4 held 40 before the deletion moved that count to slot 3. Unless the vacated place is
  // cleared, the newcomer would inherit it.
  EXPECT_EQ(st.HeardCounts[2][4], 0);

  // The own line is not a list entry.
  st.curLatest = 0;
  DeleteLatest(lk);
  EXPECT_EQ(st.latestCount, 4);
  EXPECT_EQ(Left(st.LatestTable[0], 6), "N0CALL");
}

TEST_F(StationsTest, AllListKeepsItsLastLinesAndAsksForALogSave) {
  auto& st = lk.stations;
  auto& f = lk.files;
  auto line = [](int i) { return "ALL" + std::to_string(100 + i); };
  lk.cfg.logEnabled = -1;
  for (int i = 1; i <= 78; ++i) AddAllLine(lk, line(i));
  EXPECT_FALSE(f.logSaveRequest);
  // A full list of lines no log holds asks for a save.
  AddAllLine(lk, line(79));
  // The list keeps 79 lines, and the save is requested as the last free one is filled, before
  // anything is lost.
  EXPECT_EQ(st.allCount, 79);
  EXPECT_EQ(st.AllTable[79], PadTo(line(79), 120));
  EXPECT_TRUE(f.logSaveRequest);

  // Before the save comes, what scrolls off waits for it.
  AddAllLine(lk, line(80));
  AddAllLine(lk, line(81));
  EXPECT_EQ(Trim(st.AllTable[1]), line(3));
  EXPECT_EQ(Trim(st.AllTable[79]), line(81));
  EXPECT_EQ(f.logPending, (std::vector<std::string>{line(1), line(2)}));

  // Logged lines scroll off freely; without logging nothing is kept.
  f.logPending.clear();
  f.unloggedLines = 1;
  f.logSaveRequest = false;
  AddAllLine(lk, line(82));
  EXPECT_TRUE(f.logPending.empty());
  EXPECT_FALSE(f.logSaveRequest);
  lk.cfg.logEnabled = 0;
  for (int i = 83; i <= 200; ++i) AddAllLine(lk, line(i));
  EXPECT_TRUE(f.logPending.empty());
  EXPECT_FALSE(f.logSaveRequest);
}

TEST_F(StationsTest, OrderListsSortsByStampAndIndicesFollowTheirStations) {
  auto& st = lk.stations;
  st.hourCount = 1;
  const char* stamps[] = {"141500", "140930", "131200", "141000"};
  for (int i = 1; i <= 4; ++i) {
    // AddPosit and AddLatest both copy this stamp into the new entry, so it must be set before
    // they are called.
    st.stampRecved = std::string(stamps[i - 1]) + " ";
    AddPosit(lk, Unit(i));
    st.positSendPeriod[i] = static_cast<float>(i);
    AddLatest(lk, Unit(i));
    st.PathTable[i] = PadTo("path" + std::to_string(i), 80);
    st.HeardCounts[1][i] = static_cast<int16_t>(i);
  }
  st.hookedPosit = 1;  // the 141500 station
  st.curLatest = 3;    // the 131200 station
  OrderLists(lk);

  // Each value is the old slot of the station that ends up at that place: 131200, 140930, 141000,
  // 141500. Every array is filled with its old slot number, which lets one table check them all.
  const int order[] = {3, 2, 4, 1};  // oldest first
  for (int k = 0; k < 4; ++k) {
    const int was = order[k], slot = k + 1;
    EXPECT_EQ(UnitAt(slot), Unit(was));
    EXPECT_EQ(st.positSendPeriod[slot], was);
    EXPECT_EQ(Left(st.LatestTable[slot], 5), Unit(was));
    EXPECT_EQ(Trim(st.PathTable[slot]), "path" + std::to_string(was));
    EXPECT_EQ(st.HeardCounts[1][slot], was);
  }
  EXPECT_EQ(UnitAt(0), "N0CALL");
  // Old slot 1 has the latest stamp and ends up fourth, old slot 3 has the earliest and comes
  // first. Hook and current entry must follow them.
  EXPECT_EQ(st.hookedPosit, 4);
  EXPECT_EQ(st.curLatest, 1);
  const int page = pf.screen.ActivePage();
  EXPECT_EQ(pf.screen.TextAt(page, 1, 1, 38), "Ordering LATEST list with latest last.");
  EXPECT_EQ(pf.screen.TextAt(page, 2, 1, 44), "Now ordering POSITS list with latest last...");
}

TEST_F(StationsTest, ZeroMemoryKeepsTheOwnStation) {
  auto& st = lk.stations;
  st.hourCount = 2;
  FillPosits(5);
  FillLatest(5);
  st.HeardCounts[2][3] = 7;
  st.PathTable[3] = PadTo("*ST103>APDW16", 80);
  AddAllLine(lk, "ALL LINE");
  st.MailLog[4] = PadTo("mail", 80);
  st.mailIndex = 4;
  st.hookedPosit = 2;

  ZeroMemory(lk);
  EXPECT_EQ(st.positCount, 0);
  EXPECT_EQ(st.latestCount, 0);
  EXPECT_EQ(st.allCount, 0);
  EXPECT_EQ(st.hourCount, 0);
  EXPECT_EQ(st.mailIndex, 0);
  EXPECT_EQ(lk.core.forceSend, "L");
  EXPECT_EQ(st.PositsTable[3], std::string(80, ' '));
  EXPECT_EQ(st.LatestTable[3], std::string(120, ' '));
  EXPECT_EQ(st.HeardCounts[2][3], 0);
  EXPECT_EQ(st.MailLog[4], std::string(80, ' '));
  EXPECT_EQ(st.hookedPosit, -1);
  // Left as they were.
  EXPECT_EQ(Trim(st.PathTable[3]), "*ST103>APDW16");
  EXPECT_EQ(Trim(st.AllTable[1]), "ALL LINE");
  FindPosit(lk, "N0CALL");
  EXPECT_EQ(st.curPosit, 0);
  FindLatest(lk, "N0CALL");
  EXPECT_EQ(st.curLatest, 0);
}

}  // namespace
}  // namespace lork::stations::testing
