// Own packets under "modern formats": the MODES switch, the software
// destination, and messages, objects and the beacon in today's forms, each
// read as valid by direwolf's frame decoder.
#include <gtest/gtest.h>

#include <string>

#include "../receive/modern_reference.h"
#include "files/settings.h"
#include "receive/modern.h"
#include "special/controls.h"
#include "transmit/cycle.h"
#include "transmit/objects.h"
#include "tx_fixture.h"

namespace lork {
namespace {

using receive::testing::HaveReferenceDecoder;
using receive::testing::ReferenceDecode;
using test::TxFixture;

// The packet text in what went to the TNC: after the converse command, or
// all of it when the TNC was left conversing.
std::string Packet(const std::string& sent) {
  // The last converse command is the one that counts when several commands came before it; 5 is
  // the length of "conv" with its carriage return.
  const size_t conv = sent.rfind("conv\r");
  std::string p = conv == std::string::npos ? sent : sent.substr(conv + 5);
  return p.substr(0, p.find('\r'));
}

TEST_F(TxFixture, ModesSwitchSendsTodaysFormsToTheSoftwareDestination) {
  fx.keys.Push("E");
  files::ModesMenu(lk);
  EXPECT_EQ(lk.cfg.modernFormats, -1);
  EXPECT_NE(Take().find("UN APLORK"), std::string::npos);
  lk.cfg.digiPath = " VIA WIDE1-1,WIDE2-1";

  // Padding to 40 columns wipes the fixture's text too: the 16 characters of "Net tonight at 8"
  // alone would leave the final "e" of ">Beacon text here".
  SetCols(lk.stations.LatestTable[0], 18, PadTo("Net tonight at 8", 40));
  lk.tx.beaconNextTime = start - 1;
  transmit::BeaconPass(lk);
  const std::string sent = Take();
  EXPECT_NE(sent.find("UN APLORK VIA WIDE1-1,WIDE2-1\r"), std::string::npos);
  const std::string status = Packet(sent);
  // The record was given no ">", so the modern form has put it in front.
  EXPECT_EQ(status, ">Net tonight at 8");

  auto& tx = lk.tx;
  tx.outCount = 1;
  tx.OutMsgs[1] = "To " + PadTo("W1AW", 9) + ":Meet at the club{3";
  tx.msgNextSend[1] = 0;
  tx.msgSendPeriod[1] = 8;
  fx.Advance(10);
  transmit::MessagePass(lk, "");
  const std::string msgSent = Take();
  const std::string message = Packet(msgSent);
  EXPECT_EQ(message, ":W1AW     :Meet at the club{3") << msgSent;

  // Name in columns 1 to 10, a receive stamp from 11, the state mark in 18, then day-time,
  // position, symbol and text from 19 on.
  std::string rec = PadTo("FLOOD     141130 +141130z3859.11N\\07629.22Wa090/030 water over road", 80);
  const std::string object = transmit::ModernObjectPacket(rec, '+');
  EXPECT_EQ(object, ";FLOOD    *141130z3859.11N\\07629.22Wa090/030 water over road");
  // Index 10 follows ";" and the nine-column name. A "+" record shows "*" there, a killed one "_".
  EXPECT_EQ(transmit::ModernObjectPacket(rec, '_').substr(10, 1), "_");

  // The checks above need no decoder, so they have already run when this skips.
  if (!HaveReferenceDecoder()) GTEST_SKIP() << "direwolf's decode_aprs is not installed";
  const auto read = [](const std::string& info) { return ReferenceDecode("N0CALL-9>APLORK:" + info); };
  EXPECT_EQ(read(status).lines.at(1).rfind("Status Report", 0), 0u);
  const auto m = read(message);
  EXPECT_EQ(m.msgTo, "W1AW");
  EXPECT_EQ(m.msgNumber, "3");
  EXPECT_EQ(m.msgText, "Meet at the club{3");
  const auto o = read(object);
  EXPECT_EQ(o.name, "FLOOD");
  // Both values are optional, so they must be present before they are dereferenced below.
  ASSERT_TRUE(o.lat && o.course);
  EXPECT_NEAR(*o.lat, 38 + 59.11 / 60, 1e-6);
  EXPECT_EQ(*o.course, 90);
}

TEST_F(TxFixture, BandSwitchesGiveThePathOfTheForms) {
  const auto band = [&](const char* key) {
    fx.keys.Push("B");
    fx.keys.Push(key);
    std::string answer;
    special::ControlsMenu(lk, answer);
    return lk.cfg.digiPath;
  };
  lk.cfg.digiPath = " VIA WIDE1-1,WIDE2-1";
  lk.cfg.modernFormats = -1;
  EXPECT_EQ(band("H"), "");
  EXPECT_EQ(band("V"), " VIA WIDE1-1,WIDE2-1");
  lk.cfg.modernFormats = 0;
  // H empties the path first, so the value checked next can only come from the V key.
  band("H");
  EXPECT_EQ(band("V"), " VIA RELAY");
}

TEST_F(TxFixture, WithoutTheSettingOwnPacketsKeepTheOlderForms) {
  lk.tx.beaconNextTime = start - 1;
  SetCols(lk.stations.LatestTable[0], 18, PadTo("Net tonight", 40));
  transmit::BeaconPass(lk);
  const std::string sent = Take();
  EXPECT_NE(sent.find("UN LORK"), std::string::npos);
  // Unlike the modern status text, the older form goes out without a ">" in front.
  EXPECT_EQ(Packet(sent), "Net tonight");
}

}  // namespace
}  // namespace lork
