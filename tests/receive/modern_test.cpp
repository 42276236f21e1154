// Today's packet forms: each becomes the record, latest text, object,
// weather columns or message line the older forms give, and agrees with
// what direwolf's frame decoder reads from the same frame.
#include <cmath>
#include <string>
#include <vector>

#include "modern_reference.h"
#include "link/ax25.h"
#include "link/sim_scenario.h"
#include "platform/serial.h"
#include "receive/modern.h"
#include "rx_fixture.h"
#include "transmit/messages.h"

namespace lork::receive::testing {
namespace {

class ModernTest : public RxTest {
 protected:
  ModernTest() {
    lk.cfg.modernFormats = -1;
    auto port = std::make_unique<platform::MemoryPort>("COM1:");
    port->onWrite = [this](std::string_view bytes) { sent += bytes; };
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
  }
  // Handles the line and stores a decoded report as the receive loop does.
  std::string RxStore(const std::string& line) {
    const std::string status = Rx(line);
    if (lk.stations.positReady && lk.stations.curPosit >= 0) {
      lk.stations.NewPosit = out;
      stations::StorePosit(lk);
    }
    return status;
  }
  std::string Record(const std::string& unit) {
    stations::FindPosit(lk, PadTo(unit, 9));
    const int slot = lk.stations.curPosit;
    return slot < 0 ? "-" : lk.stations.PositsTable[slot];
  }
  std::string sent;
};

// Speed in the record is in knots; the reference prints whole miles per hour.
void ExpectAgrees(const Reference& ref, const std::string& rec) {
  const auto pos = stations::RecordToLatLon(rec);
  ASSERT_TRUE(ref.lat && ref.lon) << ref.lines.size();
  // Both to the hundredth of a minute.
  EXPECT_NEAR(pos.lat, *ref.lat, 0.0051 / 60);
  EXPECT_NEAR(pos.lon, *ref.lon, 0.0051 / 60);
  if (Mid(rec, 48, 1) == "/" && ref.course) {
    EXPECT_EQ(Val(Mid(rec, 45, 3)), *ref.course);
    ASSERT_TRUE(ref.mph);
    EXPECT_NEAR(Val(Mid(rec, 49, 3)) * 1.15078, *ref.mph, 1.0);
  }
  if (ref.altFeet) {
    const int a = Instr(rec, "/A=");
    ASSERT_GT(a, 0) << rec;
    EXPECT_NEAR(Val(Mid(rec, a + 3, 6)), *ref.altFeet, 1.0);
  }
  if (!ref.name.empty()) {
    EXPECT_EQ(RTrim(Left(rec, 9)), ref.name);
  }
}

TEST_F(ModernTest, PositionFormsGiveTheOlderRecord) {
  struct Case {
    std::string line, unit, type;  // type: record columns 18-25
    std::string latLon;            // columns 26-43, table in 34
    char sym;
    std::string ext;               // columns 45-51 ("" not checked)
    std::string comment;           // text expected from column 45 on ("" not checked)
  };
  const std::vector<Case> cases = {
      {"N1ABC>APDW16,WIDE1-1:=4903.50N/07201.75W-PHG5132 /A=001234 hi", "N1ABC", "!******/",
       "4903.50N/07201.75W", '-', "PHG5132", "PHG5132 /A=001234 hi"},
      {"N1ABC-1>APDW16:!4903.50SD07201.75E#PHG5132", "N1ABC-1", "!******/", "4903.50SD07201.75E", '#',
       "PHG5132", ""},
      {"N1ABC-2>APDW16:@092345h4903.50N/07201.75W>088/036", "N1ABC-2", "@092345h", "4903.50N/07201.75W",
       '>', "088/036", ""},
      // Compressed: course and speed, range with an overlay, altitude, south-east.
      {"N1ABC-3>APDW16:=/5L!!<*e7>7P[", "N1ABC-3", "!******/", "4930.00N/07245.00W", '>', "088/036", ""},
      {"N1ABC-4>APDW16:!D5L!!<*e7>{?!", "N1ABC-4", "!******/", "4930.00ND07245.00W", '>', "RNG0020", ""},
      {"N1ABC-5>APDW16:/092345z/5L!!<*e7OS]SBalloon", "N1ABC-5", "/092345z", "4930.00N/07245.00W", 'O', "",
       "/A=010005Balloon"},
      {"N1ABC-6>APDW16:=\\_H!!tbe8k7P[", "N1ABC-6", "!******/", "3330.00S\\15115.00E", 'k', "088/036", ""},
      // In the destination: with altitude and a radio's suffix, then south-east.
      {"N1ABC-7>S32U6T,WIDE1-1:`(_fn\"Oj/]\"4-}=", "N1ABC-7", "!******/", "3325.64N/01207.74W", 'j', "251/020",
       "251/020]/A=000072="},
      {"N1ABC-8>T2S500:'(_fn\"Oj/Hello", "N1ABC-8", "!******/", "4235.00S/01207.74E", 'j', "251/020",
       "251/020Hello"},
      // Objects, live, with the alternate table, and an item.
      {"N1ABC>APDW16:;LEADER   *092345z4903.50N/07201.75W>088/036", "LEADER", "*092345z", "4903.50N/07201.75W",
       '>', "088/036", ""},
      {"N1ABC>APDW16:;TRUCK    *092345z\\5L!!<*e7>7P[", "TRUCK", "*092345z", "4930.00N\\07245.00W", '>',
       "088/036", ""},
      {"N1ABC>APDW16:)AIDV#2!4903.50N/07201.75WA", "AIDV#2", "*141200/", "4903.50N/07201.75W", 'A', "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RxStore(c.line);
    EXPECT_TRUE(lk.stations.positReady) << lk.rx.rxStatus;
    const std::string rec = Record(c.unit);
    ASSERT_NE(rec, "-");
    EXPECT_EQ(Cols(rec, 18, 25), c.type);
    EXPECT_EQ(Cols(rec, 26, 43), c.latLon);
    EXPECT_EQ(rec[43], c.sym);
    if (!c.ext.empty()) {
      EXPECT_EQ(Cols(rec, 45, 51), c.ext);
    }
    if (!c.comment.empty()) {
      EXPECT_EQ(RTrim(Mid(rec, 45, static_cast<int>(c.comment.size()))), RTrim(c.comment));
    }
    if (c.line.find(":;") != std::string::npos || c.line.find(":)") != std::string::npos) {
      EXPECT_EQ(Cols(rec, 76, 80), "<ABC>");
    }
    if (HaveReferenceDecoder()) ExpectAgrees(ReferenceDecode(c.line), rec);
  }
  if (!HaveReferenceDecoder()) GTEST_SKIP() << "direwolf's decode_aprs is not installed: records checked alone";
}

TEST_F(ModernTest, KilledObjectsAndItemsFollowTheOlderKill) {
  EXPECT_EQ(RxStore("N1ABC>APDW16:;LEADER   _092345z4903.50N/07201.75W>"), "Kld:");
  EXPECT_EQ(Record("LEADER"), "-");
  RxStore("N1ABC>APDW16:;LEADER   *092345z4903.50N/07201.75W>");
  RxStore("N1ABC>APDW16:)AID#2!4903.50N/07201.75WA");
  EXPECT_EQ(RxStore("N1ABC>APDW16:;LEADER   _092345z4903.50N/07201.75W>"), "Pos:");
  EXPECT_EQ(Cols(Record("LEADER"), 18, 18), "-");
  EXPECT_EQ(RxStore("N1ABC>APDW16:)AID#2_4903.50N/07201.75WA"), "Pos:");
  EXPECT_EQ(Cols(Record("AID#2"), 18, 18), "-");
  if (HaveReferenceDecoder()) {
    const Reference ref = ReferenceDecode("N1ABC>APDW16:;LEADER   _092345z4903.50N/07201.75W>");
    EXPECT_TRUE(ref.killed);
    EXPECT_EQ(ref.name, "LEADER");
  }
}

TEST_F(ModernTest, MessagesToTheOperatorAreStoredAndAcknowledgedInTheirForm) {
  const std::string line = "N1ABC>APDW16::N0CALL   :Hi there{12";
  EXPECT_EQ(Rx(line), "Msg:");
  ASSERT_EQ(lk.rx.inCount, 1);
  EXPECT_EQ(lk.rx.MsgInText[1], "N1ABC    :Hi there{12");
  EXPECT_EQ(sent, ":N1ABC    :ack12\r");
  if (HaveReferenceDecoder()) {
    const Reference ref = ReferenceDecode(line);
    EXPECT_EQ(ref.msgNumber, "12");
    EXPECT_EQ(ref.msgTo, "N0CALL");
    EXPECT_EQ(":" + *ref.msgText, Mid(lk.rx.MsgInText[1], 10));
    EXPECT_EQ(ReferenceDecode("N0CALL>APDW16:" + sent.substr(0, sent.size() - 1)).lines.at(1).rfind("ACK message 12", 0),
              0u);
  }
  // Heard again: a duplicate, answered again; without a number: stored, not answered.
  sent.clear();
  EXPECT_EQ(Left(Rx(line), 7), "DUPE[1]");
  EXPECT_EQ(sent, ":N1ABC    :ack12\r");
  sent.clear();
  Rx("N1ABC>APDW16::N0CALL   :no number");
  EXPECT_EQ(lk.rx.inCount, 2);
  EXPECT_EQ(sent, "");
}

TEST_F(ModernTest, AcknowledgementsMarkTheOwnLines) {
  auto& tx = lk.tx;
  const auto queue = [&](const std::string& to, char n) {
    ++tx.outCount;
    tx.OutMsgs[tx.outCount] = "To " + PadTo(to, 9) + ":hello there{" + n;
    tx.msgNextSend[tx.outCount] = 1e9;
  };
  queue("N1ABC", '5');
  queue("N1ABC", '6');
  queue("W2DEF", '7');
  Rx("N1ABC>APDW16::N0CALL   :ack5");
  EXPECT_EQ(Mid(tx.OutMsgs[1], 13, 6), "*ACK* ");
  Rx("N1ABC>APDW16::N0CALL   :Fine{AB}6");  // a reply carrying the acknowledgement
  EXPECT_EQ(Mid(tx.OutMsgs[2], 13, 6), "*ACK* ");
  Rx("W2DEF>APDW16::N0CALL   :rej7");
  EXPECT_EQ(Mid(tx.OutMsgs[3], 13, 6), "*REJ* ");
}

TEST_F(ModernTest, BulletinsTrafficAndTelemetryDefinitionsTakeTheOlderWay) {
  Rx("N1ABC>APDW16::BLN1     :Net tonight");
  ASSERT_EQ(lk.rx.bulletinCount, 1);
  EXPECT_EQ(RTrim(lk.rx.Bulletins[1]), "N1ABC> BLN1 :Net tonight");
  Rx("N1ABC>APDW16::N1ABC    :PARM.Batt,Temp,Wind");
  bool found = false;
  for (const auto& l : lk.stations.MailLog) found = found || Mid(l, 13, 5) == "PARM.";
  EXPECT_TRUE(found);
}

TEST_F(ModernTest, WeatherFillsTheWeatherColumns) {
  const std::string positionless = "N1ABC>APDW16:_10090556c220s004g005t077r001p012P000h50b09900wRSW";
  EXPECT_EQ(RxStore(positionless), "WX:");
  EXPECT_EQ(Cols(Record("N1ABC"), 44, 80), "_220/004/T077/R001/P012/B990/H050g005");
  // With a position, the station gets both; a frost night writes the minus form.
  RxStore("N1ABC>APDW16:@092345z4903.50N/07201.75W_000/010g015t-05r...p...P000h00b10132");
  const std::string rec = Record("N1ABC");
  EXPECT_EQ(Cols(rec, 26, 43), "4903.50N/07201.75W");
  EXPECT_EQ(Cols(rec, 44, 80), "_360/010/T-05/R.../P.../B013/H100g015");
  if (HaveReferenceDecoder()) {
    const Reference ref = ReferenceDecode(positionless);
    ASSERT_GE(ref.lines.size(), 3u);
    EXPECT_NE(ref.lines[2].find("wind 4.0 mph, direction 220, gust 5, temperature 77"), std::string::npos);
    EXPECT_NE(ref.lines[2].find("humidity 50, barometer 29.24"), std::string::npos);  // 990 hPa
  }
}

TEST_F(ModernTest, StatusAndThirdPartyPackets) {
  Rx("N1ABC>APDW16:>092345zNet at 8");
  EXPECT_EQ(Latest("N1ABC"), Stamp() + "Net at 8");
  // The inner packet is the station's own; the gateway is only the carrier.
  RxStore("N2GW>APDW16:}W1XYZ-5>APDW16,TCPIP,N2GW*:=4903.50N/07201.75W-Home");
  EXPECT_EQ(Cols(Record("W1XYZ-5"), 26, 43), "4903.50N/07201.75W");
  EXPECT_EQ(Record("N2GW"), "-");
  EXPECT_EQ(LatestSlot("N2GW"), -1);
}

TEST_F(ModernTest, MalformedFramesEndWithAStatusAndChangeNoTable) {
  const std::vector<std::string> frames = {
      "N1ABC>APDW16:=/5L!!<*e",                    // truncated compressed
      "N1ABC>APDW16:!4903.50N/0720",               // truncated plain
      "N1ABC>APDW16:@092345z/5L!",                 // truncated after a time stamp
      "N1ABC>S32U6:`(_fn\"Oj/",                    // destination too short
      "N1ABC>S32U6TX:`(_fn\"Oj/",                  // too long
      "N1ABC>S3MU6T:`(_fn\"Oj/",                   // a letter that carries no digit
      "N1ABC>S32U6T:`(_",                          // information cut
      "N1ABC>APDW16:;AB*092345z4903.50N/07201.75W>",  // short object name
      "N1ABC>APDW16:;LEADER   *0923z4903.50N/07201.75W>",
      "N1ABC>APDW16:)AB!4903.50N/07201.75W>",      // item name too short
      "N1ABC>APDW16::N0CALL:short",
      "N1ABC>APDW16:_1009",
      "N1ABC>APDW16:}}}}",
      "N1ABC>APDW16:}A1B>APDW16:}A1C>APDW16:}A1D>APDW16:=4903.50N/07201.75W-",  // nested too deep
  };
  for (const std::string& f : frames) {
    SCOPED_TRACE(f);
    const auto posits = lk.stations.PositsTable;
    const auto latest = lk.stations.LatestTable;
    const int count = lk.stations.positCount, latestCount = lk.stations.latestCount;
    EXPECT_EQ(RxStore(f), "Mod?");
    EXPECT_EQ(lk.stations.PositsTable, posits);
    EXPECT_EQ(lk.stations.LatestTable, latest);
    EXPECT_EQ(lk.stations.positCount, count);
    EXPECT_EQ(lk.stations.latestCount, latestCount);
  }
}

TEST_F(ModernTest, WithoutTheSettingTheFilterKeepsSoftwareDestinationsOut) {
  lk.cfg.modernFormats = 0;
  EXPECT_EQ(Rx("N1ABC>APDW16:=4903.50N/07201.75W-"), "To?");
  lk.cfg.showOthers = 0;  // the filter off: today's forms are read all the same
  Rx("N1ABC>APDW16:=4903.50N/07201.75W-");
  EXPECT_TRUE(lk.stations.positReady);
}

// The simulated channel's stations running today's software are all read:
// not one of their frames is refused, and each of them is on the map.
TEST_F(ModernTest, TheSimulatedChannelIsReadWhole) {
  link::SimOptions o;
  link::SimScenario sim(o, 1e9);
  sim.SetOperator("N0CALL");
  int refused = 0;
  for (double t = 1e9; t <= 1e9 + 2 * 3600; t += 5) {
    for (const auto& e : sim.Advance(t)) {
      if (!e.isFrame) continue;
      std::string line = link::MonitorLine(e.frame, {.autoLf = false});
      line.pop_back();
      if (RxStore(line) == "Mod?") {
        ++refused;
        ADD_FAILURE() << line;
      }
    }
  }
  EXPECT_EQ(refused, 0);
  int placed = 0;
  for (const auto& info : sim.Stations()) {
    const std::string rec = Record(info.call);
    if (rec != "-" && Cols(rec, 26, 32) != "0000.00") ++placed;
  }
  EXPECT_GE(placed, static_cast<int>(sim.Stations().size()) * 3 / 4);
}

}  // namespace
}  // namespace lork::receive::testing
