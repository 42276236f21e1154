/*
 * Drives the routines that talk with the operator or the TNC (named paths, reading the path back,
 * the rate and query prompts) and two timed passes, meteor scatter and net minimize. Operator
 * answers are queued before the call, because the routine reads them before it returns. TNC
 * answers are injected from the port's onWrite hook the moment the question is written. A test
 * that replaces this hook and still wants Take must record the writes itself.
 */
#include <gtest/gtest.h>

#include "transmit/cycle.h"
#include "transmit/modes.h"
#include "transmit/paths.h"
#include "tx_fixture.h"

namespace lork {
namespace {

using test::TncReply;
using test::TxFixture;

class Paths : public TxFixture {
 protected:
  // A "*" marks a free entry. The table is used from index 1 to 12, each entry padded to 64
  // columns.
  Paths() {
    for (int i = 1; i <= 12; ++i) lk.tx.DigiPathTable[i] = PadTo("*", 64);
  }
  void Answer(const std::string& text) {
    fx.keys.Type(text);
    fx.keys.Push("\r");
  }
};

// With all entries free the search ends at 12; the second NY then replaces the first in place.
// When the table is full, a new name overwrites entry 12.
TEST_F(Paths, SavingReplacesTheSameNameElseTheLastFreeElseEntryTwelve) {
  Answer("S");
  Answer("NY VIA W2XYZ,WIDE");
  transmit::NamedPathsMenu(lk);
  EXPECT_EQ(RTrim(lk.tx.DigiPathTable[12]), "NY VIA W2XYZ,WIDE");
  Answer("S");
  Answer("NY VIA K2ABC");
  transmit::NamedPathsMenu(lk);
  EXPECT_EQ(RTrim(lk.tx.DigiPathTable[12]), "NY VIA K2ABC");
  // i % 10 keeps the names at two characters, P1 to P9, P0, P1, P2; none of them is ZZ, so the
  // table is full and has no match.
  for (int i = 1; i <= 12; ++i) lk.tx.DigiPathTable[i] = PadTo("P" + std::to_string(i % 10) + " VIA X", 64);
  Answer("S");
  Answer("ZZ VIA NEW");
  transmit::NamedPathsMenu(lk);
  EXPECT_EQ(RTrim(lk.tx.DigiPathTable[12]), "ZZ VIA NEW");
  Answer("S");
  Answer("QQ V");  // four characters: nothing stored
  transmit::NamedPathsMenu(lk);
  EXPECT_EQ(RTrim(lk.tx.DigiPathTable[12]), "ZZ VIA NEW");
  EXPECT_EQ(lk.core.screenName, "DIGipath");
}

TEST_F(Paths, UsingANameReaddressesTheTncAndAnUnknownOneChangesNothing) {
  lk.tx.DigiPathTable[3] = PadTo("NY VIA W2XYZ", 64);
  Answer("NY");
  transmit::NamedPathsMenu(lk);
  EXPECT_EQ(lk.tx.tncPath, " VIA W2XYZ");
  EXPECT_EQ(lk.cfg.digiPath, " VIA W2XYZ");
  EXPECT_NE(Take().find("UN LORK VIA W2XYZ\r"), std::string::npos);
  Answer("QQ");
  transmit::NamedPathsMenu(lk);
  EXPECT_EQ(lk.cfg.digiPath, " VIA W2XYZ");
  // The earlier Take emptied the record, so this shows that the unknown name wrote nothing at all.
  EXPECT_EQ(Take(), "");
  EXPECT_EQ(fx.Text(lk.core.textRows - 2, 2, 34), "NO Digipath saved under that name.");
}

// reply is injected just in Prompt mode; path is the digiPath expected afterwards.
struct ReplyCase {
  const char* name;
  TncReply mode;
  const char* reply;
  const char* path;
};

class TncPathReply : public Paths, public ::testing::WithParamInterface<ReplyCase> {};

// The hook answers nothing but the "UN \r" question, so the path can come from no other exchange.
TEST_P(TncPathReply, TakesThePathFromTheAnswer) {
  reply = TncReply::Silent;
  lk.cfg.digiPath = " VIA OLD";
  tnc->onWrite = [this](std::string_view bytes) {
    if (bytes == "UN \r" && GetParam().mode == TncReply::Prompt) tnc->Inject(GetParam().reply);
    if (bytes == "UN \r" && GetParam().mode == TncReply::Garbage) tnc->Inject("\x01\xfe garbage\x03 garbage\r");
  };
  transmit::ReadTncPath(lk);
  EXPECT_EQ(lk.cfg.digiPath, GetParam().path);
}

// Silence keeps the old path, while an answer without a VIA part, even garbage, clears it.
INSTANTIATE_TEST_SUITE_P(
    Answers, TncPathReply,
    ::testing::Values(ReplyCase{"Tapr", TncReply::Prompt, "UNPROTO LORK VIA RELAY,WIDE\r", " VIA RELAY,WIDE"},
                      ReplyCase{"NoVia", TncReply::Prompt, "UNPROTO LORK\r", ""},
                      ReplyCase{"Garbage", TncReply::Garbage, "", ""},
                      ReplyCase{"Silent", TncReply::Silent, "", " VIA OLD"}),
    [](const auto& info) { return std::string(info.param.name); });

// The operator types just WIDE and the command adds " VIA ". The ETX typed after it must not reach
// the TNC, where it would break off the command.
TEST_F(Paths, PathCommandAnswerGoesToTheTncWithoutControlBytes) {
  tnc->onWrite = [this](std::string_view bytes) {
    writes.push_back({Elapsed(), std::string(bytes)});
    if (bytes == "UN \r") tnc->Inject("UNPROTO LORK VIA WIDE\r");
  };
  fx.keys.Type("WIDE");
  fx.keys.Push("\x03");
  fx.keys.Push("\r");
  transmit::DigiPathCommand(lk);
  const std::string sent = Take();
  EXPECT_NE(sent.find("UN LORK VIA WIDE\r"), std::string::npos);
  // The search starts at index 1 to skip the program's own leading ETX.
  EXPECT_EQ(sent.find("\x03", 1), std::string::npos);
  EXPECT_EQ(lk.cfg.digiPath, " VIA WIDE");
}

struct WarnCase {
  const char* name;
  const char* path;
  bool hf;
  double dual;
  bool boxed;
};

class PathWarning : public TxFixture, public ::testing::WithParamInterface<WarnCase> {};

// The box is recognised by its first words at row 7, column 17. Comparing with == also fails the
// test when a harmless path brings up the box.
TEST_P(PathWarning, OnlyHarmfulPathsWarn) {
  lk.cfg.digiPath = GetParam().path;
  lk.cfg.hfBand = GetParam().hf ? -1 : 0;
  lk.cfg.dualBandType = GetParam().dual;
  transmit::SendToTnc(lk, 2, "x");
  EXPECT_EQ(fx.Text(7, 17, 9) == " You have", GetParam().boxed);
  EXPECT_EQ(Take(), "x\r");  // sent in every case
}

// ECHO warns on HF, GATE on VHF. With dualBandType 1 the place of GATE decides, counted in
// characters and not in hops: it is the fourth hop in both dual-port rows, but starts at character
// 22 in the early one and 25 in the late one.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathWarning,
    ::testing::Values(WarnCase{"EchoOnHf", " VIA ECHO", true, 0, true}, WarnCase{"EchoOnVhf", " VIA ECHO", false, 0, false},
                      WarnCase{"GateOnVhf", " VIA RELAY,GATE,WIDE", false, 0, true},
                      WarnCase{"GateDualPortEarly", " VIA RELAY,WIDE,W1AW,GATE,X", false, 1, false},
                      WarnCase{"GateDualPortLate", " VIA RELAY,WIDE,W1AW-15,GATE,X", false, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Prompts -------------------------------------------------------------------

struct PeriodCase {
  const char* name;
  const char* answer;
  double sensor;
};

class PosRate : public Paths, public ::testing::WithParamInterface<PeriodCase> {};

// Starting from 540, an empty or non-numeric answer changes nothing; 5 is raised to the minimum of
// 10, and 90 is taken as typed.
TEST_P(PosRate, KeepsOrRaisesTheSensorPeriod) {
  lk.cfg.sensorPeriod = 540;
  Answer(GetParam().answer);
  transmit::PosRatePrompts(lk);
  EXPECT_EQ(lk.cfg.sensorPeriod, GetParam().sensor);
}

INSTANTIATE_TEST_SUITE_P(Answers, PosRate,
                         ::testing::Values(PeriodCase{"Empty", "", 540}, PeriodCase{"Text", "abc", 540},
                                           PeriodCase{"Small", "5", 10}, PeriodCase{"Normal", "90", 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// The value shows that at least seven digits were accepted, and the blank row that the other keys
// were not echoed outside the field.
TEST_F(Paths, LongAnswerStaysInItsField) {
  Answer(std::string(200, '7'));
  transmit::PosRatePrompts(lk);
  EXPECT_GE(lk.cfg.sensorPeriod, 7777777);
  EXPECT_EQ(fx.Text(lk.core.textRows - 1, 1, 4), std::string(4, ' '));  // nothing spilled over
}

struct QueryCase {
  const char* name;
  const char* answer;
  const char* query;
};

class Query : public Paths, public ::testing::WithParamInterface<QueryCase> {};

// Longitude is held positive to the west and written negative. An empty answer means radius 64,
// and "0" is a valid radius, but "007" is taken as a callsign because of its leading zeros.
// Callsigns are upper-cased and cut or padded to nine characters, so "n0call-15xyz" becomes
// N0CALL-15.
TEST_P(Query, RadiusOrCallsign) {
  lk.map.cursorLat = 38.98;
  lk.map.cursorLon = 76.5;
  Answer(GetParam().answer);
  transmit::QueryCommand(lk);
  EXPECT_EQ(lk.cfg.queryText, GetParam().query);
  EXPECT_EQ(lk.tx.queryRepeats, 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, Query,
                         ::testing::Values(QueryCase{"Empty", "", "?LORK? 38.98,-76.5  , 64"},
                                           QueryCase{"Radius", "100", "?LORK? 38.98,-76.5  , 100"},
                                           QueryCase{"Zero", "0", "?LORK? 38.98,-76.5  , 0"},
                                           QueryCase{"LeadingZeros", "007", "007      :?LORK?"},
                                           QueryCase{"Call", "n0call-15xyz", "N0CALL-15:?LORK?"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TxFixture, MeteorScatterBurstsOnlyInTheOwnSector) {
  lk.tx.msSector = 2;
  lk.tx.msDutyCycle = 100;  // every pass in the window
  // The padding fills the record's text field; the trailing blanks are not part of the burst.
  SetCols(lk.stations.LatestTable[0], 26, PadTo("^A4", 95));
  pf.clock.Advance(35 - std::fmod(pf.clock.Now(), 60));  // second 35: sector 3
  transmit::MeteorScatterPass(lk);
  EXPECT_EQ(Take(), "");
  // 35 + 40 = 75, which is second 15 of the next minute.
  pf.clock.Advance(40);  // second 15: sector 2
  transmit::MeteorScatterPass(lk);
  std::string want;
  for (int i = 0; i < 20; ++i) want += "^A4\r";
  EXPECT_EQ(Take(), want);
}

// The configured hold of 10 is below the floor of 400 seconds, so 399 still holds and 401
// releases. Clearing netMinimizedTime marks that no hold is running.
TEST_F(TxFixture, NetMinimizeHoldsAtLeastFourHundredSeconds) {
  lk.cfg.netMinimizeHold = 10;
  lk.cfg.transmitEnabled = 0;
  lk.tx.netMinimizedTime = start;
  pf.clock.Advance(399);
  transmit::NetMinimizeHold(lk);
  EXPECT_EQ(lk.cfg.transmitEnabled, 0);
  pf.clock.Advance(2);
  transmit::NetMinimizeHold(lk);
  EXPECT_EQ(lk.cfg.transmitEnabled, -1);
  EXPECT_EQ(lk.tx.netMinimizedTime, 0);
}

}  // namespace
}  // namespace lork
