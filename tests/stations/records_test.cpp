/*
 * Checks how an 80-column station record is compared, merged and decoded when a new report
 * arrives. The change tests put an old record in slot 1 and ask PositChangeTest for a verdict. The
 * store tests run the whole step: old record in slot 1, new report in NewPosit, then StorePosit,
 * after which the slot and the track history are read back. StorePosit works on the slot in
 * curPosit, so that has to be set before the call. The LatLon tests convert degrees to the
 * position columns and back, north and west being positive.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

#include "stations/stations_fixture.h"

namespace lork::stations::testing {
namespace {

// One stored report against one new report. Both share the symbol, because the weather and DF
// cases depend on which symbol it is, not on a change of symbol.
struct ChangeCase {
  const char* what;
  bool fine;
  const char* oldPos;
  const char* newPos;
  char sym;
  const char* oldTail;
  const char* newTail;
  bool changed;
};

class ChangeTest : public StationsTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangeTest, DecidesWhetherTheStationMoved) {
  const ChangeCase& c = GetParam();
  lk.cfg.posFilterFine = c.fine ? -1 : 0;
  AddPosit(lk, "W1AW");
  lk.stations.PositsTable[1] = Report("W1AW", c.oldPos, c.sym, c.oldTail);
  const double r = PositChangeTest(lk, Report("W1AW", c.newPos, c.sym, c.newTail));
  if (c.changed) {
    // 2 means changed. Otherwise the result is the limit of the filter in use, 0.04 coarse or
    // 0.005 fine, so comparing with 1 separates the two outcomes.
    EXPECT_EQ(r, 2) << c.what;
  } else {
    EXPECT_LT(r, 1) << c.what;
    EXPECT_EQ(r, c.fine ? 0.005 : 0.04) << c.what;
  }
  // The stored record has a blank in column 10, so even a real change leaves the alarm alone.
  EXPECT_EQ(lk.stations.alarmPosit, -1) << c.what;
}

// Positions are compared as the numbers they read as, not as text: "3830.0 N" equals "3830.00N",
// while "076x5.00W" stops at 76 and differs from 7615. A difference of exactly 0.04 is still no
// move in coarse mode. The degree crossing counts as one, since 4900.00 less 4859.99 is 40.01,
// although the station went 0.01 minute. In the text, the seven course and speed characters are
// skipped, so "090/010Hi" and "180/010Hi" match. Weather and DF symbols count as changed in fine
// mode even without a move.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTest,
    ::testing::Values(
        ChangeCase{"same report", false, "3830.00N/07615.00W", "3830.00N/07615.00W", '>', "", "", false},
        ChangeCase{"coarse: 0.03 lat", false, "3830.00N/07615.00W", "3830.03N/07615.00W", '>', "", "", false},
        ChangeCase{"coarse: exactly 0.04", false, "3830.00N/07615.00W", "3830.04N/07615.04W", '>', "", "", false},
        ChangeCase{"coarse: 0.05 lat", false, "3830.00N/07615.00W", "3830.05N/07615.00W", '>', "", "", true},
        ChangeCase{"coarse: 0.05 lon", false, "3830.00N/07615.00W", "3830.00N/07614.95W", '>', "", "", true},
        ChangeCase{"coarse: weather still filtered", false, "3830.00N/07615.00W", "3830.00N/07615.00W", '_', "", "", false},
        ChangeCase{"fine: 0.01 lat", true, "3830.00N/07615.00W", "3830.01N/07615.00W", '>', "", "", true},
        ChangeCase{"fine: no move", true, "3830.00N/07615.00W", "3830.00N/07615.00W", '>', "", "", false},
        ChangeCase{"fine: weather _", true, "3830.00N/07615.00W", "3830.00N/07615.00W", '_', "", "", true},
        ChangeCase{"fine: weather W", true, "3830.00N/07615.00W", "3830.00N/07615.00W", 'W', "", "", true},
        ChangeCase{"fine: DF", true, "3830.00N/07615.00W", "3830.00N/07615.00W", '\\', "", "", true},
        ChangeCase{"degree crossing", false, "4859.99N/07615.00W", "4900.00N/07615.00W", '>', "", "", true},
        ChangeCase{"other text, same number", false, "3830.00N/07615.00W", "3830.0 N/07615.00W", '>', "", "", false},
        ChangeCase{"letter cuts the number short", false, "3830.00N/07615.00W", "3830.00N/076x5.00W", '>', "", "", true},
        ChangeCase{"comment changed", false, "3830.00N/07615.00W", "3830.00N/07615.00W", '>', "000/000Hello", "000/000Hellp", true},
        ChangeCase{"course changed, same comment", false, "3830.00N/07615.00W", "3830.00N/07615.00W", '>', "090/010Hi", "180/010Hi", false},
        ChangeCase{"trailing blanks only", false, "3830.00N/07615.00W", "3830.00N/07615.00W", '>', "000/000Hi", "000/000Hi   ", false}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      // Test names may hold just letters, digits and underscores and must be unique. The index
      // keeps apart texts that become alike: "coarse: 0.05 lat" turns into "coarse__0_05_lat_3".
      return name + "_" + std::to_string(info.index);
    });

TEST_F(StationsTest, ChangeOfAnAlarmStationRaisesTheAlarm) {
  AddPosit(lk, "W1AW");
  AddPosit(lk, "K1ABC");
  auto& st = lk.stations;
  st.PositsTable[2] = Report("K1ABC");
  // Index 9 is column 10, the mark column. An 'A' there arms the alarm, but an unchanged report
  // must not raise it; the move of a full minute further down does, and alarmPosit then names slot
  // 2.
  st.PositsTable[2][9] = 'A';
  PositChangeTest(lk, Report("K1ABC"));
  EXPECT_EQ(st.alarmPosit, -1);
  PositChangeTest(lk, Report("K1ABC", "3831.00N/07615.00W"));
  EXPECT_EQ(st.alarmPosit, 2);
}

class StoreTest : public StationsTest {
 protected:
  // Station W1AW in slot 1 with record `rec` (as if stored earlier).
  void Stored(const std::string& rec) {
    // AddPosit appends, so slot 1 is filled only while the table is empty. Loops that call this
    // again first set positCount back to 0.
    AddPosit(lk, "W1AW");
    lk.stations.PositsTable[1] = rec;
  }
  void Store(const std::string& rec) {
    lk.stations.curPosit = 1;
    lk.stations.NewPosit = rec;
    StorePosit(lk);
  }
  const std::string& Slot1() const { return lk.stations.PositsTable[1]; }
};

// The new text is laid over the old one up to its last nonblank character. "Short" covers "Long "
// and the rest stays, giving "Shortcomment here". Column 10 belongs to the local user, so the
// stored 'T' survives the 'X' in the report.
TEST_F(StoreTest, ShorterCommentKeepsTheOldTailAndColumnTenStays) {
  Stored(Report("W1AW", "3830.00N/07615.00W", '>', "090/010Long comment here"));
  lk.stations.PositsTable[1][9] = 'T';
  std::string fresh = Report("W1AW", "3830.50N/07615.00W", '>', "180/020Short");
  fresh[9] = 'X';
  Store(fresh);
  EXPECT_EQ(Slot1(), PadTo("W1AW     T141200 @141200z3830.50N/07615.00W>180/020Shortcomment here", 80));
}

// Over a placeholder the text must not be merged: "Test" laid on "000/000" would leave "Test000".
// The mark in column 10 is kept all the same.
TEST_F(StoreTest, FirstReportReplacesThePlaceholderWhole) {
  AddPosit(lk, "W1AW");
  lk.stations.PositsTable[1][9] = 'A';
  Store(Report("W1AW", "3830.00N/07615.00W", '>', "Test"));
  EXPECT_EQ(Slot1(), PadTo("W1AW     A141200 @141200z3830.00N/07615.00W>Test", 80));
}

// The starred time and zero position identify a placeholder. Here too a merge would show, as
// "Hi0/000" in the text.
TEST_F(StoreTest, PlaceholderIsRecognisedByItsContent) {
  // As a backup reload leaves it: no AddPosit for this record.
  Stored(PadTo("W1AW      131005 @******/0000.00N/00000.00W/000/000", 80));
  Store(Report("W1AW", "3830.00N/07615.00W", '-', "Hi"));
  EXPECT_EQ(Slot1(), Report("W1AW", "3830.00N/07615.00W", '-', "Hi"));
}

TEST_F(StoreTest, GarbledPositionIsIgnoredButAPercentInTheCommentIsNot) {
  const std::string before = Report("W1AW", "3830.00N/07615.00W", '>', "000/000Hi");
  // Type mark, time suffix, a latitude digit and the longitude's hemisphere letter: the first and
  // last columns of the checked stretch, 18 to 43, and two inside it. The symbol in column 44 and
  // the text behind it may contain the same characters.
  for (int col : {18, 25, 30, 43}) {
    Stored(before);
    std::string fresh = Report("W1AW", "3835.00N/07615.00W", '>', "000/000Moved");
    for (char bad : {'%', '&'}) {
      fresh[col - 1] = bad;
      Store(fresh);
      EXPECT_EQ(Slot1(), before) << bad << " at " << col;
    }
    lk.stations.positCount = 0;
  }
  EXPECT_EQ(lk.stations.trackCount, 0);

  Stored(before);
  Store(Report("W1AW", "3835.00N/07615.00W", '%', "000/000 50% & more"));
  EXPECT_EQ(Slot1(), Report("W1AW", "3835.00N/07615.00W", '%', "000/000 50% & more"));
}

TEST_F(StoreTest, HistoryEntryOnlyWhenTheStationChanged) {
  Stored(Report("W1AW", "3830.00N/07615.00W", '>', "000/000Hi"));
  // A small move: the record is rewritten with the new text, no history.
  Store(Report("W1AW", "3830.02N/07615.00W", '>', "000/000Hi"));
  EXPECT_EQ(Cols(Slot1(), 26, 33), "3830.02N");
  EXPECT_EQ(lk.stations.trackCount, 0);
  Store(Report("W1AW", "3831.00N/07615.00W", '>', "000/000Hi"));
  ASSERT_EQ(lk.stations.trackCount, 1);
  EXPECT_EQ(lk.stations.TrackHistory[1], Slot1());
}

TEST_F(StoreTest, FullHistoryIsWrittenOutBeforeTheNextEntry) {
  Stored(Report("W1AW"));
  // 198 entries are a full history. The count starts over and the new record becomes entry 1,
  // instead of being written past the end.
  lk.stations.trackCount = 198;
  Store(Report("W1AW", "3840.00N/07615.00W"));
  EXPECT_EQ(lk.stations.trackCount, 1);
  EXPECT_EQ(lk.stations.TrackHistory[1], Slot1());
}

TEST_F(StoreTest, OwnObjectsAreProtectedWhenTheTableIsShared) {
  // The '+' in column 18, where other reports have '@', marks the object as our own. With role 0 a
  // foreign report may still replace it; with role 1 the record has to stay as it was.
  const std::string own = PadTo("OBJ1     ", 9) + " 141200 +141200z3830.00N/07615.00W;own object";
  for (double role : {0.0, 1.0}) {
    lk.stations.positCount = 0;
    lk.cfg.masterSlaveRole = role;
    Stored(PadTo(own, 80));
    Store(Report("OBJ1", "3900.00N/07700.00W", ';', "someone else"));
    if (role == 0)
      EXPECT_EQ(Cols(Slot1(), 26, 43), "3900.00N/07700.00W");
    else
      EXPECT_EQ(Slot1(), PadTo(own, 80));
  }
}

TEST_F(StoreTest, NoCurrentStationStoresNothing) {
  Stored(Report("W1AW"));
  const auto before = lk.stations.PositsTable;
  lk.stations.NewPosit = Report("W1AW", "3900.00N/07700.00W");
  // No station, the first slot past the count of 1, and an index far beyond it. The whole table is
  // compared, so a write to a wrong slot would show as well.
  for (int cur : {-1, 2, 80}) {
    lk.stations.curPosit = cur;
    StorePosit(lk);
    EXPECT_EQ(lk.stations.PositsTable, before) << cur;
  }
}

TEST_F(StoreTest, OwnStationInSlotZeroIsUpdated) {
  lk.stations.curPosit = 0;
  lk.stations.NewPosit = Report("N0CALL", "3901.00N/07700.00W", '-');
  StorePosit(lk);
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 26, 43), "3901.00N/07700.00W");
}

// The degrees read back are listed separately because longitude is normalised: 200 west is written
// as 160 east and returns as -160.
struct DegreeCase {
  double lat, lon;
  const char* text;
  double backLat, backLon;  // what the text reads as
};

TEST(LatLon, DegreesToTextAndBack) {
  const DegreeCase cases[] = {
      {38.5, 76.25, "3830.00N/07615.00W", 38.5, 76.25},
      {-33.9, -151.2, "3354.00S/15112.00E", -33.9, -151.2},
      {10, 200, "1000.00N/16000.00E", 10, -160},
      {38 + 29.22 / 60, 76 + 0.01 / 60, "3829.22N/07600.01W", 38 + 29.22 / 60, 76 + 0.01 / 60},
      {0.9999999, 179.9999999, "0100.00N/18000.00W", 1, 180},  // 59.999994' carries
      {0, 0, "0000.00N/00000.00W", 0, 0},
  };
  // Minutes are rounded to hundredths before the text is built, so 59.999994 carries into the next
  // degree and gives "0100.00N", not "0060.00N".
  for (const auto& c : cases) {
    const std::string text = LatLonFromDegrees(c.lat, c.lon);
    EXPECT_EQ(text, c.text) << c.lat << "," << c.lon;
    const RecordPosition p = RecordToLatLon(Report("X", text, '_'));
    EXPECT_NEAR(p.lat, c.backLat, 1e-9) << c.text;
    EXPECT_NEAR(p.lon, c.backLon, 1e-9) << c.text;
    EXPECT_EQ(p.entryMark, '@');
    EXPECT_EQ(p.symCode, '_');
  }
  // Even senseless input must give 8 + 1 + 9 characters, or the symbol and text behind the
  // position would shift to other columns.
  EXPECT_EQ(LatLonFromDegrees(std::nan(""), 1e300).size(), 18u);
}

TEST(LatLon, RecordHemispheresAnyCaseAndMissingPosition) {
  EXPECT_NEAR(RecordToLatLon(Report("X", "3830.00s/07615.00e")).lat, -38.5, 1e-9);
  EXPECT_NEAR(RecordToLatLon(Report("X", "3830.00s/07615.00e")).lon, -76.25, 1e-9);
  // A blank position reads as 0, 0, and a record too short to have those columns does so too.
  const RecordPosition none = RecordToLatLon(PadTo("X", 80));
  EXPECT_EQ(none.lat, 0);
  EXPECT_EQ(none.lon, 0);
  EXPECT_EQ(RecordToLatLon("").lat, 0);
}

}  // namespace
}  // namespace lork::stations::testing
