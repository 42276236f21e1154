// Direction finding: the bearing arithmetic, the entries as the operator
// answers them and the records they leave, fade points and the plot keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/menus.h"
#include "core/prompts.h"
#include "core/text.h"
#include "map/plot.h"
#include "special/df.h"
#include "stations/table.h"
#include "map/map_fixture.h"
#include "map/maplist.h"
#include "support/fixture.h"

namespace lork::special {
namespace {

// Checks direction finding from the bottom up: first the functions that turn numbers and answers
// into bearings, offsets and digit groups, then the dialogues that write them into station
// records. The function tests run tables of inputs against fixed results. The dialogue tests queue
// the operator's answers in the order the questions come, call the entry, and then compare record
// columns, timers and the prompt row. Longitudes count west as positive, and a record is 80
// columns wide with the symbol in column 44.
TEST(ThreeDigits, WholeDegreesAsThreeCharacters) {
  // Halves go to the even neighbour, so 2.5 gives 002 and 3.5 gives 004. The sign is dropped, and
  // of a longer number the last three digits stay: 1234 gives 234.
  const std::pair<double, const char*> cases[] = {
      {7, "007"}, {360, "360"}, {0, "000"}, {2.5, "002"}, {3.5, "004"}, {359.6, "360"}, {-12, "012"}, {1234, "234"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(ThreeDigits(x), text) << x;
}

TEST(ReadBearing, RelativeMagneticTrueAndNonsense) {
  struct Case {
    const char* answer;
    double course, variation;
    double bearing;
    bool noCourse, outOfRange;
  };
  // R adds the vehicle's course and M the magnetic variation, and then at most one turn is added
  // or taken off. So 045R on course 350 is 395, hence 35; 5M with -10 is -5, hence 355. 720 still
  // ends at 360, but -400 only reaches -40 and is refused. A relative bearing on course 0 counts
  // as having no course. Refused answers carry bearing 0, so callers need the flags to tell them
  // from a real 0.
  const Case cases[] = {
      {"045R", 350, 0, 35, false, false},
      {"350M", 0, 15, 5, false, false},
      {"5M", 0, -10, 355, false, false},
      {"360", 0, 0, 360, false, false},
      {"-5", 0, 0, 355, false, false},
      {"365", 0, 0, 5, false, false},
      {"720", 0, 0, 360, false, false},
      {"045R", 0, 0, 0, true, false},
      {"ABC", 0, 0, 0, false, false},   // no number reads 0
      {"999", 0, 0, 0, false, true},    // 639 after one turn: no bearing
      {"-400", 0, 0, 0, false, true},
      {"1E30M", 0, 10, 0, false, true},
  };
  for (const Case& c : cases) {
    const BearingAnswer a = ReadBearing(c.answer, c.course, c.variation);
    EXPECT_DOUBLE_EQ(a.bearing, c.bearing) << c.answer;
    EXPECT_EQ(a.noCourse, c.noCourse) << c.answer;
    EXPECT_EQ(a.outOfRange, c.outOfRange) << c.answer;
  }
}

TEST(LOBcal, OffsetsUseTheMapCentresLatitude) {
  test::Fixture f;
  double dLat = 0, dLon = 0;
  f.lk.cfg.mapCentreLat = 0;
  // Sixty miles make one degree, so these are nautical miles.
  map::LOBcal(f.lk, 0, 60, dLat, dLon);  // one degree north
  EXPECT_NEAR(dLat, 1, 1e-6);
  EXPECT_NEAR(dLon, 0, 1e-3);
  // A bearing of 90 gives a positive dLon: the offset counts east as positive, unlike the
  // longitudes elsewhere in these tests.
  map::LOBcal(f.lk, 90, 60, dLat, dLon);
  EXPECT_NEAR(dLat, 0, 1e-3);
  EXPECT_NEAR(dLon, 1, 1e-6);
  // At 60 degrees a degree of longitude is half as long: twice the offset.
  f.lk.cfg.mapCentreLat = 60;
  map::LOBcal(f.lk, 270, 30, dLat, dLon);
  EXPECT_NEAR(dLat, 0, 1e-3);
  EXPECT_NEAR(dLon, -1, 1e-3);
  // Sixty times the root of two at 225 degrees is 60 miles south and 60 west: one degree of
  // latitude, but two of longitude, because the cosine of 60 degrees is one half.
  map::LOBcal(f.lk, 225, 60 * std::sqrt(2.0), dLat, dLon);
  EXPECT_NEAR(dLat, -1, 1e-3);
  EXPECT_NEAR(dLon, -2, 2e-3);
}

TEST(BearingRange, FromTheCentreToThePoint) {
  struct Case {
    double lat2, lon2, bearing, distance;
  };
  // Due north, 1.1 degrees times 60 gives 66 miles. Along the parallel one degree is 60 times the
  // cosine of 38.9, about 46.7. Longitude 75.5 lies east of 76.5, since west is positive.
  const Case cases[] = {
      {38, 76.5, 180, 54},      // due south on the meridian
      {40, 76.5, 0, 66},        // due north
      // East along the parallel: the great circle sets out a little north.
      {38.9, 75.5, 89.7, 46.7},
      {38.9, 77.5, 270.3, 46.7},
  };
  for (const Case& c : cases) {
    double b = 0, d = 0;
    BearingRange(38.9, 76.5, c.lat2, c.lon2, b, d);
    EXPECT_NEAR(b, c.bearing, 0.1) << c.lat2 << " " << c.lon2;
    EXPECT_NEAR(d, c.distance, 0.1) << c.lat2 << " " << c.lon2;
  }
  // Starting from 1 shows that both results are really set to 0 for identical points, where no
  // bearing exists.
  double b = 1, d = 1;
  BearingRange(38.9, 76.5, 38.9, 76.5, b, d);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(d, 0);
}

TEST(PhgDigits, AnswersDefaultsAndGuards) {
  struct Case {
    int mode;
    std::array<std::string, 4> answers;
    const char* digits;
  };
  // In mode 1 the answers are power, height, gain and direction. 50 gives 7 by its square root, 40
  // is 10 doubled twice and gives 2, gain 6 stays, and 90 degrees is two steps of 45. In mode 0
  // the first answer is the signal strength itself. An empty answer takes the default, while
  // unreadable text such as ABC counts as 0. Digits stop at 9 and the direction at 8; a gain of
  // 6.9 is cut to 6, but 359 degrees rounds up to 8.
  const Case cases[] = {
      {1, {"50", "40", "6", "90"}, "7262"},
      {1, {"", "", "", ""}, "3130"},
      {0, {"4", "", "", ""}, "4130"},
      {0, {"", "", "", ""}, "0130"},      // no default strength
      {0, {"12", "", "", ""}, "9130"},
      {1, {"1000", "100000", "40", "9999"}, "9998"},
      {1, {"-5", "5", "0.5", "10"}, "0000"},  // low heights and gains count 0
      {1, {"ABC", "X", "6.9", "359"}, "0068"},
      {1, {"1E300", "1E300", "-1E300", "-1E300"}, "9900"},
  };
  for (const Case& c : cases) EXPECT_EQ(PhgDigits(c.mode, c.answers), c.digits) << c.answers[0];
}

// The fixed part fills columns 1 to 43 and the symbol column 44, so the given text starts in
// column 45 and has 36 columns before the record ends.
std::string Record(const std::string& from45, char sym = '-') {
  return PadTo("N0CALL-9  141200 @141200z3859.11N/07629.22W" + std::string(1, sym) + from45, 80);
}

TEST(WritePhgGroup, ReplacesACourseShiftsAComment) {
  struct Case {
    std::string before, after;
    int mode;
  };
  // A course and speed, or an existing PHG group, is overwritten in place together with the
  // separator after it. Plain text moves eight columns right instead. With the symbol 'l' the
  // record stays as it is.
  const Case cases[] = {
      {Record("090/035/on the road"), Record("PHG7262/on the road"), 1},
      {Record("Home station"), Record("PHG7262/Home station"), 1},
      {Record("PHG5132 home"), Record("DFS7262/home"), 0},
      {Record("015/415", 'l'), Record("015/415", 'l'), 1},
      // The last eight characters fall off the end.
      {Record(std::string(36, 'x')), Record("PHG7262/" + std::string(28, 'x')), 1},
  };
  for (const Case& c : cases) {
    std::string rec = c.before;
    WritePhgGroup(rec, c.mode, "7262");
    EXPECT_EQ(rec, c.after) << c.before;
  }
}

// The three characters are the last ones before the SSID, so W1AW-12 gives 1AW. Pass 0 is A and
// pass 25 is Z, and the name is padded to nine columns, the width of a callsign field.
TEST(FadePointName, ThreeCallsignCharactersPassAndPoint) {
  EXPECT_EQ(FadePointName("XX1ABC-9", 0, 1), "(ABC)A1  ");
  EXPECT_EQ(FadePointName("W1AW-12", 25, 0), "(1AW)Z0  ");
  EXPECT_EQ(FadePointName("KB2XYZ", 1, 3), "(XYZ)B3  ");
  EXPECT_EQ(FadePointName("N0CALL123", 2, 9), "(123)C9  ");
}

// Gives the dialogue tests a station of their own in row 0, with a PHG group already in its
// comment. Typed answers end with Enter, while single-key questions get a bare key, so a test must
// know which kind each question is: a surplus Enter would answer the next one.
class DfEntry : public ::testing::Test {
 protected:
  DfEntry() {
    stations::MakeStamps(lk);
    lk.stations.PositsTable[0] = Record("PHG5132 Home station");
  }
  void Answer(const std::string& text) {
    f.keys.Type(text);
    f.keys.Push("\r");
  }
  std::string PromptRow() const { return RTrim(f.Text(lk.core.textRows - 2, 2, 78)); }

  test::MapFixture f;
  Lork& lk = f.lk;
};

TEST_F(DfEntry, BearingQualityHoldAndFrequency) {
  struct Case {
    const char* bearing;
    const char* quality;  // key, "" for Enter
    const char* hold;
    const char* freq;
    const char* written;  // columns 44-80
  };
  // 045R on course 350 becomes 035, and 350M with variation 15 becomes 005. Quality 3 with a hold
  // of P gives 903, and Enter for the quality stands for 8. Key 9 with Enter for the hold gives
  // 000. The old PHG group stays in front, and a blank frequency adds no "on" text.
  const Case cases[] = {
      {"045R", "3", "P", "146.52", "\\PHG5132/035/903/BRG/QAL/  on 146.52"},
      {"350M", "", "T", "", "\\PHG5132/005/908/BRG/QAL/"},
      {"90", "9", "", "", "\\PHG5132/090/000/BRG/QAL/"},
  };
  lk.map.ownCourse = 350;
  lk.cfg.magVariation = 15;
  for (const Case& c : cases) {
    std::string rec = lk.stations.PositsTable[0];
    Answer(c.bearing);
    f.keys.Push(*c.quality ? c.quality : "\r");
    f.keys.Push(*c.hold ? c.hold : "\r");
    Answer(c.freq);
    // Both values are spoiled before each case, so results of the previous round cannot pass for
    // new ones.
    lk.cfg.positPeriod = 600;
    lk.special.beamHeadingTime = 1;
    DfBearingEntry(lk, rec);
    EXPECT_EQ(Mid(rec, 44), PadTo(c.written, 37)) << c.bearing;
    // A hold of P stores 0 rather than a start time; the other answers store the present time.
    EXPECT_EQ(lk.special.beamHeadingTime, *c.hold == 'P' ? 0 : f.pf.clock.Now()) << c.bearing;
    EXPECT_EQ(lk.cfg.positPeriod, 5);
    EXPECT_EQ(lk.tx.positNextTime, f.pf.clock.Now());
    EXPECT_EQ(PromptRow(), "");
  }
}

TEST_F(DfEntry, OmniReportWritesTheSignalGroup) {
  std::string rec = lk.stations.PositsTable[0];
  // Bearing 0 means an omni antenna, so the questions turn to signal strength and the three
  // antenna values, whose defaults give 130.
  Answer("0");
  Answer("4");
  for (int i = 0; i < 3; ++i) Answer("");
  DfBearingEntry(lk, rec);
  // The group and the blank bearing field cover columns 45 to 60, so of "Home station" only "tion"
  // remains.
  EXPECT_EQ(rec, Record("DFS4130/       /tion"));
  EXPECT_EQ(Cols(rec, 45, 52), "DFS4130/");
  EXPECT_EQ(Cols(rec, 52, 60), "/       /");
}

TEST_F(DfEntry, BadBearingsLeaveTheRecord) {
  const std::string before = lk.stations.PositsTable[0];
  struct Case {
    const char* answer;
    const char* notice;
  };
  const Case cases[] = {
      {"", "DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)"},
      {"ABC", "DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)ABC"},
      {"999", "Bearing must lie between 0 and 360 degrees"},
      {"45R", "Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!"},
  };
  for (const Case& c : cases) {
    std::string rec = before;
    // A refused entry leaves its notice standing, so the row is cleared before the next case.
    core::BlankRow(lk, lk.core.textRows - 2);
    Answer(c.answer);
    // ABC reads as the number 0, yet it must not be taken for the omni answer "0": the record
    // stays and the prompt is still there with the typed text.
    DfBearingEntry(lk, rec);
    EXPECT_EQ(rec, before) << c.answer;
    EXPECT_EQ(PromptRow(), c.notice) << c.answer;
    EXPECT_EQ(f.keys.Waiting(), 0u) << c.answer;  // nothing more was asked
  }
}

TEST_F(DfEntry, ABearingTurnsWeatherReportingOff) {
  lk.cfg.wxStationDevice = -1;
  std::string rec = lk.stations.PositsTable[0];
  // An unusable bearing is enough: weather reporting goes off before the answer counts, and the
  // record need not change.
  Answer("ABC");
  DfBearingEntry(lk, rec);
  EXPECT_EQ(lk.cfg.wxStationDevice, 0);
  EXPECT_EQ(PromptRow(), "Your WX reporting is NOW OFF.  You must ReSTART LORK to resume WX reporting...");
  EXPECT_EQ(f.speaker.tones.empty(), false);
}

TEST_F(DfEntry, InputsMenuStoresTheOwnBearingAndGroup) {
  f.keys.Push("D");
  Answer("120");
  f.keys.Push("5");
  f.keys.Push("P");
  Answer("");
  core::InputsMenu(lk);
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 44, 68), "\\PHG5132/120/905/BRG/QAL/");
  f.keys.Push("P");
  for (const char* a : {"50", "40", "6", "90"}) Answer(a);
  core::InputsMenu(lk);
  // The second command replaces the PHG group in columns 45 to 51 alone; the bearing 120 and the
  // 905 written before it stay.
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 44, 68), "\\PHG7262/120/905/BRG/QAL/");
}

TEST_F(DfEntry, FadePointsNumberedByPass) {
  lk.stations.PositsTable[0] = Record("Home");
  SetCols(lk.stations.PositsTable[0], 1, "XX1ABC-9 ");
  lk.map.cursorLat = 38.9;
  lk.map.cursorLon = 76.5;
  // Each answer says whether a new pass starts. Y or YES moves to the next letter and restarts at
  // point 1, while Enter or N counts on within the pass.
  for (const char* answer : {"", "N", "", "Y", "", "YES"}) {
    Answer(answer);
    AddFadePoint(lk);
  }
  std::vector<std::string> names;
  for (int i = 1; i <= lk.stations.positCount; ++i) names.push_back(Left(lk.stations.PositsTable[i], 10));
  EXPECT_EQ(names, (std::vector<std::string>{"(ABC)A1   ", "(ABC)A2   ", "(ABC)A3   ", "(ABC)B1   ",
                                             "(ABC)B2   ", "(ABC)C1   "}));
  const std::string& first = lk.stations.PositsTable[1];
  // The position comes from the map cursor: 38.9 degrees is 38 degrees 54 minutes. The 63
  // characters run from column 18 to the end of the record.
  EXPECT_EQ(Mid(first, 18), PadTo("+" + Mid(lk.stations.stampEntered, 2, 7) + "3854.00N/07630.00Wo" + "Fade point", 63));
  // Ten points wrap to 0; after Z comes A.
  lk.special.fadePass = 25;
  lk.special.fadePointNo = 9;
  Answer("");
  AddFadePoint(lk);
  EXPECT_EQ(Left(lk.stations.PositsTable[lk.stations.positCount], 9), "(ABC)Z0  ");
  Answer("Y");
  AddFadePoint(lk);
  EXPECT_EQ(Left(lk.stations.PositsTable[lk.stations.positCount], 9), "(ABC)A1  ");
}

TEST_F(DfEntry, PlotKeysSetTheModes) {
  struct Case {
    char key;
    double on;
    int select;
    double phg;
  };
  const Case cases[] = {
      {'D', -1, kDfAll, 3}, {'H', -1, kDfHeard, 3}, {'N', -1, kDfNotHeard, 3}, {'P', 0, kDfAll, -1}};
  map::LoadMapList(lk);
  for (const Case& c : cases) {
    // Cleared each time, because the mode left by the previous key would otherwise satisfy the
    // check for this one.
    lk.map.phgPlotMode = 0;
    DfPlotCommand(lk, c.key);
    EXPECT_EQ(lk.map.dfPlotOn, c.on) << c.key;
    // With P the signal plot is off and the selection does not matter, so the value in the table
    // is not compared.
    if (c.on != 0) {
      EXPECT_EQ(lk.map.dfPlotSelect, c.select) << c.key;
    }
    // The redraw ran the signal plot, which leaves PHG circles on after it.
    EXPECT_EQ(lk.map.phgPlotMode, c.phg) << c.key;
    EXPECT_EQ(lk.core.screenName, "MAP");
  }
}

}  // namespace
}  // namespace lork::special
