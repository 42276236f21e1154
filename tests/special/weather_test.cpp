// Weather entry and alarms: the own observation as it is written and goes
// on the air, the answers refused, the alarm limits and their menu, the
// alarm test on records and on received packets.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "receive/rx_fixture.h"
#include "special/weather.h"
#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/tx_fixture.h"

namespace lork::special {
namespace {

// Runs weather entry and the weather alarms through tables of inputs and scripted keystrokes.
// WxObservation and WxAnswerFits are called directly, while the menus read keys that each test has
// queued beforehand, because a menu call consumes its input before it returns. Their results are
// then read from the station tables, the configuration, the screen and the transmitter output. The
// alarm tests put limits into lk.cfg and judge a fixed-column record, either passed straight to
// WxAlarmTest or built by reception from a packet.
TEST(WxObservation, AnswersBecomeTheWeatherColumns) {
  struct Case {
    WxAnswers a;
    bool metricBefore;
    // Thirteen characters, columns 44 to 56: symbol, direction, wind and temperature. The optional
    // groups of from57 follow directly.
    const char* from44;
    const char* from57;  // without the 26 trailing blanks
    bool metricAfter;
  };
  // Row three traced: 20 C gives T068, 15 C gives D059, and 10132 keeps its last three digits as
  // B132. The record puts pressure before rain although rain is answered first. A dew point that
  // is not below the temperature is left out, as with 25 against 20 and -15 against -15.
  const Case cases[] = {
      {{"90", "5", "72", "", "", ""}, false, "_090/005/T072", "/WX rept", false},
      {{"400", "", "", "", "", ""}, false, "_000/000/T000", "/WX rept", false},
      // 20 km/h is 12 mph; from then on temperatures are Celsius.
      {{"270", "20K", "20", "15", "5", "10132"}, false, "_270/012/T068", "/D059/B132/R005/WX rept", true},
      {{"", "", "20", "25", "3S", ""}, true, "_000/000/T068", "/S003/WX rept", true},
      {{"", "", "20C", "", "", ""}, false, "_000/000/T068", "/WX rept", true},
      {{"", "", "-5", "-9", "", ""}, false, "_000/000/T -5", "/D -9/WX rept", false},
      {{"", "", "-15", "-15", "", ""}, false, "_000/000/T-15", "/WX rept", false},
      // Non-numbers read 0 and never reach the record as letters.
      {{"NE", "FAST", "HOT", "X", "MUCH", "HIGH"}, false, "_000/000/T000", "/B000/R000/WX rept", false},
      {{"45.9", "7.5", "71.6", "", "", ""}, false, "_045/007/T071", "/WX rept", false},
  };
  for (const Case& c : cases) {
    const WxObservationResult r = WxObservation(c.a, c.metricBefore);
    EXPECT_EQ(r.from44, c.from44) << c.a.temperature;
    EXPECT_EQ(r.from57, std::string(c.from57) + Spaces(26)) << c.a.temperature;
    EXPECT_EQ(r.metric, c.metricAfter) << c.a.temperature;
  }
}

// The question number is the position of the answer in WxAnswers. The limit applies to the
// converted value, which has to fit three columns: 1600K is about 994 mph and fits, 2000K is about
// 1242 and does not. For temperatures, -73 C becomes -99 F and fits, while -74 C becomes -101 F.
TEST(WxAnswerFits, FieldsRefuseWhatTheyCannotHold) {
  struct Case {
    int question;
    const char* answer;
    bool metric, fits;
  };
  const Case cases[] = {
      {0, "999", false, true},  // a direction above 360 is dropped, not refused
      {1, "999", false, true},   {1, "1000", false, false}, {1, "1600K", false, true},
      {1, "2000K", false, false}, {1, "-3", false, false},
      {2, "999", false, true},   {2, "1000", false, false}, {2, "-99", false, true},
      {2, "-100", false, false}, {2, "-40C", false, true},  {2, "600C", false, false},
      {2, "600", true, false},   {3, "-73", true, true},    {3, "-74", true, false},
      {4, "999", false, true},   {4, "1000", false, false}, {4, "-1S", false, false},
      {5, "10132", false, true}, {5, "-5", false, false},   {5, "ABC", false, true},
      {2, "", false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WxAnswerFits(c.question, c.answer, c.metric), c.fits) << c.question << " " << c.answer;
}

class WxEntryTest : public test::TxFixture {
 protected:
  // The stamps are made before any entry, since the on-air test builds its expected record and
  // packets from them.
  WxEntryTest() { stations::MakeStamps(lk); }
  // Only queues the keys; nothing reads them until the entry or menu call, so answers must be
  // queued in the order of the questions, refused ones included.
  void Answer(const std::string& text) {
    fx.keys.Type(text);
    fx.keys.Push("\r");
  }
};

TEST_F(WxEntryTest, TheObservationGoesOnTheAirAtTheNextCycle) {
  lk.stations.LatestTable[0] = PadTo("N0CALL-9  141100 >Beacon text here", 120);
  fx.keys.Push("E");
  // Direction, wind, temperature, dew point, rain, pressure, then the beacon text. The empty dew
  // point leaves no D group in the record.
  for (const char* a : {"225", "10", "-5", "", "12", "132", "Light snow, 2 in"}) Answer(a);
  WeatherMenu(lk);
  const std::string& own = lk.stations.PositsTable[0];
  const std::string entered = lk.stations.stampEntered;
  // Columns 1 to 9 hold the call, 11 to 16 the six digits of the stamp, 18 to 25 the whole stamp
  // and 26 to 43 the position, which puts the weather symbol in column 44.
  EXPECT_EQ(own, PadTo("N0CALL-9  " + Mid(entered, 2, 6) + " " + entered + "3859.11N/07629.22W" +
                           "_225/010/T -5/B132/R012/WX rept",
                       80));
  EXPECT_EQ(RTrim(lk.stations.LatestTable[0]),
            "N0CALL-9  " + lk.stations.stampRecved + "@" + lk.stations.stampDDHHMM + "/Light snow, 2 in");
  EXPECT_EQ(lk.cfg.positPeriod, 15);
  EXPECT_EQ(lk.cfg.beaconPeriod, 15);
  EXPECT_EQ(lk.cfg.wxMetricEntry, 0);

  // Empties the output so far, so that the text searched below comes from the transmit cycle
  // alone.
  Take();
  pf.clock.Advance(1);
  transmit::TransmitCycle(lk);
  const std::string sent = Take();
  // On the air the record loses its first 17 columns, call and receipt time, and its trailing
  // blanks.
  const std::string posit = "\r" + Mid(entered, 1, 8) + "3859.11N/07629.22W_225/010/T -5/B132/R012/WX rept\r";
  const std::string beacon = "\r@" + lk.stations.stampDDHHMM + "/Light snow, 2 in\r";
  EXPECT_NE(sent.find(posit), std::string::npos) << sent;
  EXPECT_NE(sent.find(beacon), std::string::npos) << sent;
}

TEST_F(WxEntryTest, OutOfRangeAnswersAreAskedAgain) {
  // 1000 and 2000K are refused for the wind, then 20K is taken and turns metric entry on. That is
  // why 600 is refused next, as 1112 F, and 20 becomes 68 F. The four empty answers finish the
  // remaining questions.
  for (const char* a : {"90", "1000", "2000K", "20K", "600", "20", "", "", "", ""}) Answer(a);
  WxEntry(lk);
  // An empty queue shows that each refusal asked the same question again; otherwise the number of
  // answers used would differ.
  EXPECT_EQ(fx.keys.Waiting(), 0u);
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 44, 56), "_090/012/T068");
  EXPECT_EQ(lk.cfg.wxMetricEntry, -1);
  EXPECT_EQ(Trim(fx.Text(lk.core.textRows - 1, 1, 80)), "Out of range: 600");
  // Set once, metric entry stays: 20 is taken as Celsius next time too.
  for (const char* a : {"", "", "20", "", "", "", ""}) Answer(a);
  WxEntry(lk);
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 52, 56), "/T068");
}

TEST_F(WxEntryTest, MenuTogglesAndTheQuery) {
  auto& cfg = lk.cfg;
  const auto press = [&](const char* key) {
    fx.keys.Push(key);
    WeatherMenu(lk);
  };
  press("D");
  EXPECT_EQ(cfg.wxDisplayMode, 1);
  // T goes from 1 to 9 and then to 0, so the mode that D had set does not come back.
  press("T");
  EXPECT_EQ(cfg.wxDisplayMode, 9);
  press("T");
  EXPECT_EQ(cfg.wxDisplayMode, 0);
  press("J");
  EXPECT_EQ(cfg.justWx, -1);
  press("U");
  EXPECT_EQ(cfg.useWxSymbols, -1);
  press("U");
  EXPECT_EQ(cfg.useWxSymbols, 0);
  Take();
  press("Q");
  EXPECT_NE(Take().find("?WX?\r"), std::string::npos);
}

class WxAlarm : public receive::testing::RxTest {
 protected:
  // Distances are measured from the map centre. West longitude is positive here, so 76.5 is
  // 07630.00W.
  WxAlarm() {
    lk.cfg.mapCentreLat = 38.9;
    lk.cfg.mapCentreLon = 76.5;
  }
  // A weather record at (lat, lon) with columns 44 on.
  static std::string Report(double lat, double lon, const std::string& from44) {
    // The text before the position is 25 characters and the position 18, so from44 starts at
    // column 44.
    return PadTo("W1WX      141200 @141200z" + stations::LatLonFromDegrees(lat, lon) + from44, 80);
  }
  // WxAlarmTest changes code in place: 9 coming back unchanged means no alarm, 12 means a limit
  // was met.
  int Test(const std::string& text, int code = 9) {
    WxAlarmTest(lk, text, code);
    return code;
  }
};

// High temperature, wind and rain alarm at the limit itself, low temperature only below it: T 10
// passes with a limit of 10, T  9 does not. The record at longitude 96.0 lies 19.5 degrees off and
// counts as outside, although scaling by the cosine of the latitude would bring it to about 15.2.
TEST_F(WxAlarm, EachLimitInsideTheRangeOnly) {
  auto& cfg = lk.cfg;
  cfg.wxHighTempLimit = 100;
  cfg.wxLowTempLimit = 10;
  cfg.wxWindLimit = 40;
  cfg.wxRainLimit = 5;
  struct Case {
    double lat, lon;
    const char* from44;
    int code;
  };
  const Case cases[] = {
      {38.9, 76.5, "_090/010/T105/WX rept", 12},
      {38.9, 76.5, "_090/010/T100/WX rept", 12},  // at the limit
      {38.9, 76.5, "_090/010/T099/WX rept", 9},
      {38.9, 76.5, "_090/010/T  9/WX rept", 12},  // below the low limit
      {38.9, 76.5, "_090/010/T -5/WX rept", 12},
      {38.9, 76.5, "_090/010/T 10/WX rept", 9},
      {38.9, 76.5, "_090/040/T050/WX rept", 12},
      {38.9, 76.5, "_090/039/T050/WX rept", 9},
      {38.9, 76.5, "_090/000/T050/R050/WX rept", 12},  // 0.50 inch: 5 tenths
      {38.9, 76.5, "_090/000/T050/R049/WX rept", 9},
      {38.9, 76.5, "_090/000/T050/D040/B132/R050/WX rept", 9},  // R beyond column 63
      {58.9, 76.5, "_090/010/T105/WX rept", 9},  // 20 degrees away, range 17
      {38.9, 96.0, "_090/099/T105/R099", 9},
      {55.0, 76.5, "_090/010/T105/WX rept", 12},  // 16.1 degrees: inside
  };
  for (const Case& c : cases) EXPECT_EQ(Test(Report(c.lat, c.lon, c.from44)), c.code) << c.from44 << " " << c.lat;
  // A wind limit of 0 switches that check off; compared as a number, 999 would raise the alarm.
  cfg.wxWindLimit = 0;
  EXPECT_EQ(Test(Report(38.9, 76.5, "_090/999/T050/WX rept")), 9);
  // A range of 60 reaches one degree of latitude: 39.95 is 1.05 degrees from the centre and
  // outside, 39.85 is 0.95 and inside.
  cfg.wxAlarmRange = 60;
  EXPECT_EQ(Test(Report(39.95, 76.5, "_090/000/T105")), 9);
  EXPECT_EQ(Test(Report(39.85, 76.5, "_090/000/T105")), 12);
}

TEST_F(WxAlarm, AWideAreaRelayIsMarked) {
  stations::AddPosit(lk, "W1WX");
  // The mark sits in the stored record; the text handed to the test has a blank in column 80.
  SetCols(lk.stations.PositsTable[lk.stations.curPosit], 80, "w");
  EXPECT_EQ(Test(Report(10, 10, "_090/000/T050")), 10);
}

TEST_F(WxAlarm, AReceivedReportRaisesTheAlarmAndTheMenuClearsIt) {
  lk.cfg.wxHighTempLimit = 100;
  // 3854.00N/07630.00W is exactly the map centre, 38.9 and 76.5.
  Rx("W1WX>LORK:@141200z3854.00N/07630.00W_090/010/T105/R000");
  ASSERT_GE(lk.stations.alarmPosit, 1);
  EXPECT_EQ(Left(lk.stations.PositsTable[lk.stations.alarmPosit], 4), "W1WX");
  // Far off: no alarm for the second station.
  lk.stations.alarmPosit = -1;
  Rx("K2WX>LORK:@141200z5854.00N/07630.00W_090/010/T105/R000");
  EXPECT_EQ(lk.stations.alarmPosit, -1);
  // Gives C an alarm to clear; -1 stands for none.
  lk.stations.alarmPosit = 1;
  f.keys.Push("C");
  WxAlarmsMenu(lk);
  EXPECT_EQ(lk.stations.alarmPosit, -1);
}

TEST_F(WxAlarm, MenuShowsAndChangesTheLimits) {
  core::StartDisplay(lk);
  auto& cfg = lk.cfg;
  const int row = lk.core.textRows - 1;
  const auto change = [&](const char* key, const char* answer) {
    f.keys.Push(key);
    f.keys.Type(answer);
    f.keys.Push("\r");
    WxAlarmsMenu(lk);
  };
  change("H", "100");
  change("L", "-20");
  change("R", "");  // kept
  change("W", "45");
  change("A", "256");
  EXPECT_EQ(cfg.wxHighTempLimit, 100);
  EXPECT_EQ(cfg.wxLowTempLimit, -20);
  EXPECT_EQ(cfg.wxRainLimit, 99);
  EXPECT_EQ(cfg.wxWindLimit, 45);
  EXPECT_EQ(cfg.wxAlarmRange, 256);
  EXPECT_EQ(f.Row(row), PadTo(" WEATHER ALARMS:  100      -20       99    45    256 ", 80));
  // A value other than 9 is needed first, to show that Z writes the slot.
  lk.special.RainSlotCounts[7] = 3;
  f.keys.Push("Z");
  WxAlarmsMenu(lk);
  EXPECT_EQ(lk.special.RainSlotCounts[7], 9);
}

}  // namespace
}  // namespace lork::special
