// Weather decoding: raw short and long forms into the report text, the
// running wind average, the early own report, storing into the station's
// record, and the summary.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/lork.h"
#include "core/text.h"
#include "receive/weather.h"
#include "stations/table.h"
#include "support/fixture.h"

namespace lork::receive {
namespace {

// Raw short form as handed over: ":" + "*" or "#" + 13 characters.
std::string Short(char kind, const std::string& dir, const std::string& speed, const std::string& temp,
                  const std::string& rain) {
  // Direction takes 1 character, speed 2, temperature 2, the fixed zeros 4 and rain 4, which gives
  // the 13 after the kind.
  return std::string(":") + kind + dir + speed + temp + "0000" + rain;
}

// The 36 data characters the long forms share, by field.
std::string LongData(const std::string& speed, const std::string& dir, const std::string& temp,
                     const std::string& rain, const std::string& pressure, const std::string& c,
                     const std::string& humidity) {
  return speed + "00" + dir + temp + rain + pressure + "0000" + c + "0000" + humidity;
}

// The data of the long examples: speed 320/16 = 20, direction 64 x 1.40625
// = 90, temperature FFCE (-4 F), rain 16, pressure 10132 tenths, the "/C"
// field 5, humidity 100.0 %.
const std::string kLongData = LongData("0140", "40", "FFCE", "0010", "2794", "0005", "03E8");

// Calls the weather code directly, without the dispatcher, so the fixture supplies what would be
// in place by then: the own record in slot 0, the time stamps and, in Store, the sender and the
// colon column.
class WeatherTest : public ::testing::Test {
 protected:
  WeatherTest() {
    auto& st = lk.stations;
    st.PositsTable[0] = PadTo("N0OWN     141200 @141200z3900.00N/07700.00W-own", 80);
    st.stampDDHHMM = "141205";
    // Received stamp (7 characters) and entered stamp (8) together fill columns 11 to 25 of a
    // record, so their widths matter.
    st.stampRecved = "141205 ";
    st.stampEntered = "@141205z";
    lk.tx.positNextTime = Now() + 60;  // the own report is due soon anyway
  }

  double Now() const { return lk.pf.clock.Now(); }

  // A weather packet of `call` with information field `info`, handed over
  // from `start` as the dispatcher does; gives the output record.
  std::string Store(const std::string& call, const std::string& info) {
    const std::string line = call + ">LORK:" + info;
    lk.rx.fromCall = PadTo(call, 9);
    // ">LORK:" is 6 characters, so this is the colon's column counted from 1: column 9 for
    // "WX1>LORK:".
    lk.rx.colonPos = static_cast<int>(call.size()) + 6;
    lk.rx.lineLen = static_cast<int>(line.size());
    stations::FindPosit(lk, lk.rx.fromCall);
    lk.stations.positReady = false;
    // The short and "!!" forms are handed over from the colon on. "$ULT" starts two characters
    // after it, at the "L", which is why the decoder sees "LTW" there.
    const int start = info.starts_with("$ULT") ? lk.rx.colonPos + 3 : lk.rx.colonPos;
    std::string out;
    // Starts at 1 so that the 0 expected below must come from StoreWxReport.
    int ok = 1;
    StoreWxReport(lk, line, start, out, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(lk.stations.positReady);
    EXPECT_EQ(out.size(), 80u);
    return out;
  }

  // Must stay declared before lk, which is bound to a member of it.
  test::Fixture f;
  Lork& lk = f.lk;
};

// Columns count from 1. A character that is no upper-case hex digit, or a column outside the text,
// counts as 0 but keeps its place: "1-" gives 1 * 16 + 0 = 16, and "12" read from column 2 for
// three digits gives 2 * 256.
TEST(HexField, ReadsUpperCaseHexDigitsAndNothingElse) {
  struct {
    const char* text;
    int first, digits, value;
  } cases[] = {
      {"0123", 1, 4, 291}, {"FFCE", 1, 4, 65486}, {"x7Ay", 2, 2, 122}, {"ab", 1, 2, 0},
      {"--", 1, 2, 0},     {"1-", 1, 2, 16},      {"12", 2, 3, 2 * 256}, {"7", 0, 2, 7},
      {"", 1, 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HexField(c.text, c.first, c.digits), c.value) << c.text << " from " << c.first;
}

struct RawCase {
  const char* name;
  std::string raw;
  const char* report;
};
// GoogleTest finds this by argument type and prints the case name instead of the struct's bytes,
// so it must stay in the namespace of RawCase.
void PrintTo(const RawCase& c, std::ostream* os) { *os << c.name; }

class WeatherForms : public WeatherTest, public ::testing::WithParamInterface<RawCase> {};

// Each case starts from a wind average of 0.
TEST_P(WeatherForms, DecodeToTheReportText) {
  const std::string report = WxDecode(lk, GetParam().raw, kWxReceived);
  EXPECT_EQ(report, GetParam().report);
  EXPECT_EQ(lk.rx.wxLastReport, report);
}

// In the short form a direction step is 22.5 degrees (4 gives 090, and 0 is written 360) and the
// temperature is the byte less 56: 7A is 122, so 66 F. The wind shown is a quarter of the reading,
// as the average starts from 0: hex 21 is 33, giving 008 in mph, while the "#" form takes it as
// km/h, about 20.5 mph, giving 005. Zero rain is written "R...", and the dashes of the damaged
// case decode like zeros.
INSTANTIATE_TEST_SUITE_P(
    Weather, WeatherForms,
    ::testing::Values(
        RawCase{"Short", Short('*', "4", "14", "7A", "0123"), "_090/005/T066#0291/P.../U-II(remote)"},
        RawCase{"ShortNorthAndFrost", Short('*', "0", "00", "00", "0000"), "_360/000/T-56/R.../P.../U-II(remote)"},
        RawCase{"ShortKmh", Short('#', "8", "21", "3C", "0000"), "_180/005/T004/R.../P.../U-II(remote)"},
        RawCase{"ShortMph", Short('*', "8", "21", "3C", "0000"), "_180/008/T004/R.../P.../U-II(remote)"},
        RawCase{"ShortDamaged", ":*-------------", "_360/000/T-56/R.../P.../U-II(remote)"},
        RawCase{"Long", ":!!" + kLongData + "0000", "_090/005/T-04/C005/P016/B013/H100/U2r"},
        RawCase{"LongUlt", "LTW" + kLongData + "00000000", "_090/005/T-04/C005/P016/B013/H100/U2r"},
        RawCase{"LongWarm", ":!!" + LongData("0000", "00", "02A3", "0000", "2710", "0000", "0000") + "0000",
                "_360/000/T068/C000/P000/B000/H000/U2r"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeatherTest, LongFormsGiveReportsOfTheirFixedWidths) {
  // From column 44 on, 36 characters end at column 79 and leave column 80 of the record alone; the
  // 37 of the long form fill it too.
  EXPECT_EQ(WxDecode(lk, Short('*', "4", "14", "7A", "0123"), kWxReceived).size(), 36u);
  EXPECT_EQ(WxDecode(lk, ":!!" + kLongData + "0000", kWxReceived).size(), 37u);
}

TEST_F(WeatherTest, TheWindAverageRunsOverEveryReport) {
  const std::string raw = Short('*', "4", "14", "7A", "0000");  // 20 mph
  EXPECT_EQ(Mid(WxDecode(lk, raw, kWxReceived), 6, 3), "005");
  // The new average is three quarters of the old one plus a quarter of the reading: 0.75 * 5 +
  // 0.25 * 20 = 8.75.
  EXPECT_EQ(Mid(WxDecode(lk, raw, kWxReceived), 6, 3), "009");  // 8.75
  // The fraction is kept between reports; rounding happens in the text alone.
  EXPECT_FLOAT_EQ(lk.rx.wxWindAverage, 8.75f);
}

TEST_F(WeatherTest, TheTraceNamesTheStagesOfALongForm) {
  lk.core.traceText = "In DoRcvPkt";
  WxDecode(lk, ":!!" + kLongData + "0000", kWxReceived);
  const std::string& t = lk.core.traceText;
  const int w = Instr(t, ".W"), temp = Instr(t, ".T"), rb = Instr(t, ".R&B"), h = Instr(t, ".H"),
            end = Instr(t, ".t");
  // Instr gives 0 for a missing mark, so w > 0 together with the rising order proves that all five
  // are there. The last mark, ".t", differs from ".T" in case only.
  EXPECT_TRUE(w > 0 && w < temp && temp < rb && rb < h && h < end) << t;
  EXPECT_GT(Instr(t, "lz 1013.2"), 0) << t;
}

TEST_F(WeatherTest, NewWeatherBringsTheOwnReportForward) {
  const std::string raw = Short('*', "4", "04", "7A", "0000");
  lk.tx.positNextTime = Now() + 1000;
  WxDecode(lk, raw, kWxReceived);
  // A time one second in the past makes the own report due at once.
  EXPECT_DOUBLE_EQ(lk.tx.positNextTime, Now() - 1);

  // The same weather again: nothing to tell.
  lk.tx.positNextTime = Now() + 1000;
  WxDecode(lk, raw, kWxReceived);
  // The averaged wind has gone from 1 to 1.75 in between, so a drifting average alone does not
  // count as new weather.
  EXPECT_DOUBLE_EQ(lk.tx.positNextTime, Now() + 1000);

  // Wind above the alarm threshold always does.
  lk.cfg.wxWindLimit = 1;
  WxDecode(lk, raw, kWxReceived);
  EXPECT_DOUBLE_EQ(lk.tx.positNextTime, Now() - 1);

  // Unless the report is due within the sensor period either way.
  for (double due : {Now() + 500, Now() - 500}) {
    lk.tx.positNextTime = due;
    WxDecode(lk, Short('*', "4", "04", "50", "0000"), kWxReceived);
    EXPECT_DOUBLE_EQ(lk.tx.positNextTime, due);
  }
}

TEST_F(WeatherTest, AStationFirstHeardByItsWeatherGetsASlotWithTheZeroPosition) {
  // The literal is split by field: kind, direction and speed, then temperature, fixed zeros and
  // rain.
  const std::string out = Store("WX1", "*414" "7A" "0000" "0123");
  EXPECT_EQ(lk.rx.rxStatus, "Add:");
  ASSERT_EQ(lk.stations.curPosit, 1);
  EXPECT_EQ(Cols(lk.stations.PositsTable[1], 44, 44), "_");
  EXPECT_EQ(Left(out, 25), "WX1       141205 @141205z");
  EXPECT_EQ(Cols(out, 26, 43), "0000.00N/00000.00W");
  // The report is 36 characters, so the blank at the end is column 80 of the record.
  EXPECT_EQ(Mid(out, 44), "_090/005/T066#0291/P.../U-II(remote) ");

  // StoreWxReport hands back the finished record; the full report reaches the table by way of
  // NewPosit and StorePosit.
  lk.stations.NewPosit = out;
  stations::StorePosit(lk);
  EXPECT_EQ(Mid(lk.stations.PositsTable[1], 44, 36), "_090/005/T066#0291/P.../U-II(remote)");
}

TEST_F(WeatherTest, AKnownStationKeepsItsPositionAndColumn80OnlyForTheShortForm) {
  stations::AddPosit(lk, "WX1");
  // The "w" in column 80 is the marker that shows whether a report reaches that far.
  lk.stations.PositsTable[1] =
      PadTo("WX1       140900 @140900z3859.11N/07629.22W_old weather", 79) + "w";

  std::string out = Store("WX1", "*414" "7A" "0000" "0000");
  EXPECT_EQ(lk.rx.rxStatus, "WX:");
  EXPECT_EQ(lk.stations.positCount, 1);
  EXPECT_EQ(Cols(out, 11, 43), "141205 @141205z3859.11N/07629.22W");
  EXPECT_EQ(Mid(out, 80), "w");

  out = Store("WX1", "!!" + kLongData + "0000");
  // The wind average carries on across the forms: 5 after the short report, then 8.75 here.
  EXPECT_EQ(Mid(out, 44), "_090/009/T-04/C005/P016/B013/H100/U2r");

  out = Store("WX1", "$ULTW" + kLongData + "00000000");
  // 0.75 * 8.75 + 0.25 * 20 = 11.56, shown as 012.
  EXPECT_EQ(Mid(out, 44), "_090/012/T-04/C005/P016/B013/H100/U2r");
}

struct SummaryCase {
  const char* report;
  const char* imperial;
  const char* metric;
};

TEST_F(WeatherTest, SummariesInImperialAndMetricUnits) {
  // "\xF8" is the degree sign of code page 437. The literals are split after it because F and C
  // are hex digits and would otherwise be read as part of the escape. Metric values are rounded
  // and lose their leading zeros: 66 F is 18.9, shown as 19. Rain stays in inches in both units,
  // R125 giving 1.2, and an empty report counts as 0 F, hence -18.
  const SummaryCase cases[] = {
      {"_090/005/T066#0291/P.../U-II(remote)", "090:05 MPH 066\xF8" "F        ",
       "090:8 KPH 19\xF8" "C        "},
      {"_360/000/T-56/R.../P.../U-II(remote)", "360:00 MPH -56\xF8" "F ... in ",
       "360:0 KPH -49\xF8" "C ... in "},
      {"_090/005/T-04/C005/P016/B013/H100/U2r", "090:05 MPH -04\xF8" "F         B013",
       "090:8 KPH -20\xF8" "C         B013"},
      {"_270/010/T072/D055/B013/R005/WX rept", "270:10 MPH 072\xF8" "F Dp 055\xF8 B013",
       "270:16 KPH 22\xF8" "C Dp 13\xF8 B013"},
      {"_180/012/T 50/R125/WX rept", "180:12 MPH  50\xF8" "F 1.2 in ", "180:19 KPH 10\xF8" "C 1.2 in "},
      {"", "   :   MPH    \xF8" "F        ", "   :0 KPH -18\xF8" "C        "},
  };
  for (const auto& c : cases) {
    lk.cfg.wxMetricEntry = 0;
    EXPECT_EQ(WxSummary(lk, c.report), c.imperial) << c.report;
    lk.cfg.wxMetricEntry = -1;
    EXPECT_EQ(WxSummary(lk, c.report), c.metric) << c.report;
  }
}

TEST_F(WeatherTest, TheNoticeShowsCallsignWindTemperatureAndThirdField) {
  stations::AddPosit(lk, "WX1");
  SetCols(lk.stations.PositsTable[1], 44, "_270/010/T072/D055/B013/R005/WX rept");
  ShowWxNotice(lk, 1);
  // The 34 columns end after the dew point, so the pressure that WxSummary adds behind it is not
  // expected here.
  EXPECT_EQ(f.Text(1, 17, 34), " WX1      270:10 MPH 072\xF8" "F Dp 055\xF8");
  EXPECT_EQ(f.Pixel(132, 0), 9);

  ShowWxNotice(lk, -1);
  ShowWxNotice(lk, 500);  // no such slot: nothing happens
  // The earlier notice must still stand unchanged after both calls.
  EXPECT_EQ(f.Text(1, 17, 34), " WX1      270:10 MPH 072\xF8" "F Dp 055\xF8");
}

TEST_F(WeatherTest, GarbageNeverBreaksTheRecord) {
  // A fixed seed makes each run produce the same bytes, so a failure can be repeated; the unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 777;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  const char* starts[] = {"*", "#", "!!", "$ULT"};
  // Full lengths of the forms, mark included: 1 + 13 for the short ones, 2 + 36 + 4 for "!!", and
  // 49 for "$ULT", whose data follow a "W" and end in 8 more characters.
  const size_t lengths[] = {14, 14, 42, 49};
  for (int i = 0; i < 2000; ++i) {
    const int k = next() % 4;
    std::string info = starts[k];
    while (info.size() < lengths[k]) info += static_cast<char>(next() % 256);
    // A hundred callsigns take turns, so the first rounds add stations and the later ones update
    // them.
    const std::string out = Store("WX" + std::to_string(i % 100), info);
    ASSERT_EQ(Cols(out, 44, 44), "_");
    ASSERT_TRUE(lk.rx.rxStatus == "WX:" || lk.rx.rxStatus == "Add:") << lk.rx.rxStatus;
    std::string report(next() % 60, ' ');
    for (char& c : report) c = static_cast<char>(next() % 256);
    // The result is not compared; the call just has to cope with any bytes and with lengths from 0
    // to 59.
    WxSummary(lk, report);
  }
  // Slot 0, the own station, is included: it must keep its 80 columns as well.
  for (int s = 0; s <= lk.stations.positCount; ++s) EXPECT_EQ(lk.stations.PositsTable[s].size(), 80u);
}

}  // namespace
}  // namespace lork::receive
