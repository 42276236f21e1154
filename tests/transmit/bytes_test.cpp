/*
 * Runs single transmit steps (beacon and position passes, path changes, the XMT command, the
 * status bars) and compares the exact bytes written to the TNC, or the screen text left behind. A
 * test sets fields of lk, often a due time one second before start, calls the step and reads the
 * result through Take or fx. Take empties what it returns, so a second call in the same test sees
 * just the newer bytes. Station records are fixed-column text filled with SetCols, so the column
 * numbers must match the record layout.
 */
#include <gtest/gtest.h>

#include "core/prompts.h"
#include "transmit/cycle.h"
#include "transmit/modes.h"
#include "transmit/own_position.h"
#include "transmit/paths.h"
#include "tx_fixture.h"

namespace lork {
namespace {

using test::TxFixture;

// ETX brings the TNC to command mode and "conv" takes it back to converse mode, so the beacon text
// has to come last. The pending command goes out between them, before the path is set.
TEST_F(TxFixture, BeaconPassAddressesTheTncThenSendsTheText) {
  lk.cfg.digiPath = " VIA RELAY,WIDE";
  lk.tx.pendingTncCommand = "BT /141200z3859.11N/07629.22W-";
  lk.tx.beaconNextTime = start - 1;
  transmit::BeaconPass(lk);
  EXPECT_EQ(Take(),
            "\x03"
            "MYCALL N0CALL-9\r"
            "D\r"
            "BT /141200z3859.11N/07629.22W-\r"
            "UN LORK VIA RELAY,WIDE\r"
            "conv\r"
            ">Beacon text here\r");
  // tncPath remembers the path the TNC was last given; a later pass compares it with the wanted
  // path to see whether a change must be written.
  EXPECT_EQ(lk.tx.tncPath, " VIA RELAY,WIDE");
  EXPECT_TRUE(lk.tx.pendingTncCommand.empty());
}

class SilentTnc : public TxFixture, public ::testing::WithParamInterface<test::TncReply> {};

TEST_P(SilentTnc, BeaconGoesOutAnywayWithTheNotice) {
  reply = GetParam();
  lk.core.screenName = "POSITS";  // no sending notice over it
  lk.tx.beaconNextTime = start - 1;
  transmit::BeaconPass(lk);
  EXPECT_LT(Elapsed(), 8);  // every reply wait is bounded
  EXPECT_EQ(fx.Text(1, 60, 20), " TNC not responding ");
  // Taken once into a variable because two checks need it. Garbage counts as an answer, so the M
  // of MYCALL follows the ETX directly.
  const std::string sent = Take();
  // Silence gets a second try with a CR.
  EXPECT_EQ(sent.substr(0, 2), reply == test::TncReply::Silent ? "\x03\r" : "\x03M");
  EXPECT_NE(sent.find("conv\r>Beacon text here\r"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Replies, SilentTnc, ::testing::Values(test::TncReply::Silent, test::TncReply::Garbage));

// A CR inside the text would end the packet early, and an ETX would drop the TNC into command mode
// with the rest read as commands.
TEST_F(TxFixture, ControlBytesNeverReachAPacketBody) {
  SetCols(lk.stations.LatestTable[0], 18, ">Hi\r\x03K there\n");
  lk.tx.beaconNextTime = start - 1;
  transmit::BeaconPass(lk);
  const std::string sent = Take();
  EXPECT_NE(sent.find("conv\r>HiK there"), std::string::npos);
  EXPECT_EQ(sent.find("\n"), std::string::npos);
  // The literal is split before the c because "\x03c" would be read as one hex escape.
  EXPECT_EQ(transmit::PacketSafe("a\rb\x03" "c\x7f"), "abc");
}

// The first pass finds tncPath different from digiPath and writes the change; the second finds
// them equal and sends just its packet.
TEST_F(TxFixture, PathChangeIsWrittenOnceForTwoPacketsOnThatPath) {
  lk.cfg.digiPath = " VIA WIDE2-2";
  lk.tx.tncPath = " VIA RELAY";
  lk.core.forceSend = "X";
  transmit::PositPass(lk);
  transmit::PositPass(lk);
  const std::string sent = Take();
  const std::string change = "\x03UN LORK VIA WIDE2-2\rconv\r";
  const auto at = sent.find(change);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(sent.find(change, at + 1), std::string::npos);
  // The eight characters between the change and the position are the time stamp: a lead character,
  // six digits and z.
  EXPECT_EQ(sent.find("3859.11N/07629.22W-Home"), at + change.size() + 8);
}

// The last send is at second 0, so the first byte of the change may not appear before second 5.
TEST_F(TxFixture, PathChangeWaitsFiveSecondsAfterTheLastSend) {
  lk.tx.lastSendTime = start;
  lk.tx.chosenPath = " VIA WIDE";
  transmit::PathSelect(lk, 0);
  EXPECT_GT(writes.at(0).at, 5);
  EXPECT_EQ(lk.tx.tncPath, " VIA WIDE");
}

// ETX T ETX E, spelled byte by byte: "\x03E" would be one character.
const std::string kAmtorEnd = {'\x03', 'T', '\x03', 'E'};

// The frame drops the hyphen of the callsign, and "3859.11N/07629.22W" becomes
// "3859.11'07629.22(".
TEST_F(TxFixture, AmtorPositionIsOneFrameEndedByTheTransmitSequences) {
  lk.cfg.amtorMode = -1;
  auto& own = lk.stations.PositsTable[0];
  own = PadTo("N0CALL-1", 80);
  SetCols(own, 18, "@092345z3859.11N/07629.22W>");
  SetCols(own, 45, "090/030");  // moving: the stamp is kept
  // With the TNC already on the configured path, no path change precedes the frame.
  lk.tx.tncPath = lk.cfg.digiPath;
  lk.core.forceSend = "X";
  transmit::PositPass(lk);
  EXPECT_EQ(Take(), "\rLORK DE N0CALL1/092345/3859.11'07629.22(>090/030" + kAmtorEnd);
}

// The stamp is read from column 19 and the text from column 26; the text's trailing blanks are not
// sent.
TEST_F(TxFixture, AmtorBeaconFrame) {
  lk.cfg.amtorMode = -1;
  auto& latest = lk.stations.LatestTable[0];
  latest = PadTo("N0CALL-1 141200", 120);
  SetCols(latest, 19, "141200");
  SetCols(latest, 26, "On the air  ");
  lk.tx.beaconNextTime = start - 1;
  transmit::BeaconPass(lk);
  EXPECT_EQ(Take(), "\rLORK DE N0CALL1\r/141200 On the air\r" + kAmtorEnd);
}

// A position of 0000.00 counts as not set. The period of 8 afterwards shows that the pass still
// did its scheduling.
TEST_F(TxFixture, UnsetPositionIsNeverSentButTheScheduleRuns) {
  SetCols(lk.stations.PositsTable[0], 26, "0000.00N");
  lk.tx.positNextTime = start - 1;
  transmit::PositPass(lk);
  EXPECT_EQ(Take().find("0000.00"), std::string::npos);
  EXPECT_EQ(lk.cfg.positPeriod, 8);
}

// One own-position record and whether its time stamp should be renewed.
struct StampCase {
  const char* name;
  const char* ext;   // columns 45-51
  char symbol;       // column 44
  const char* tail;  // comment
  bool gps;
  bool restamped;
};

class Restamp : public TxFixture, public ::testing::WithParamInterface<StampCase> {};

// The stamp stands in the record twice, as bare digits from column 11 and as "@...z" from column
// 18. Both must change together or both stay, so columns 11 to 25 are compared in one piece.
TEST_P(Restamp, StationaryOwnRecordsGetAFreshStamp) {
  const auto& p = GetParam();
  auto& own = lk.stations.PositsTable[0];
  SetCols(own, 11, "010101");
  SetCols(own, 18, "@010101z");
  SetCols(own, 44, std::string(1, p.symbol));
  SetCols(own, 45, PadTo(p.ext, 7));
  SetCols(own, 52, PadTo(p.tail, 29));
  lk.cfg.gpsPortEnabled = p.gps ? -1 : 0;
  lk.stations.stampEntered = "@141210z";
  transmit::OwnPacketStep(lk);
  EXPECT_EQ(Cols(own, 11, 25), p.restamped ? "141210 @141210z" : "010101 @010101z");
}

// A nonzero speed, as in 090/030, keeps the old stamp, while 000, PHG data or a percent sign in
// the speed does not. The '_' symbol keeps it unless the comment holds "(auto)", and an enabled
// GPS port keeps it even for a parked station. The names become test names, so they must be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Records, Restamp,
    ::testing::Values(StampCase{"Parked", "090/000", '-', "", false, true},
                      StampCase{"Moving", "090/030", '>', "", false, false},
                      StampCase{"Phg", "PHG5130", '-', "", false, true},
                      StampCase{"SpeedWithPercent", "090/%30", '-', "", false, true},
                      StampCase{"WeatherStation", "", '_', "", false, false},
                      StampCase{"AutomaticWeather", "", '_', "wx (auto)", false, true},
                      StampCase{"WithGps", "090/000", '-', "", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The eight characters of the grid form fill columns 18 to 25; columns 26 to 44 are skipped and
// the comment follows from column 45.
TEST_F(TxFixture, GridSquareFormLeavesThePositionOut) {
  lk.cfg.gridSquareMode = -1;
  auto& own = lk.stations.PositsTable[0];
  SetCols(own, 18, "@FM18lv]");
  SetCols(own, 45, PadTo("Beacon", 36));
  EXPECT_EQ(transmit::OwnPacketText(lk), "@FM18lv]Beacon");
}

// A send of kind 3 is repeated between two port-switch strings that depend on the band settings;
// kind 1 goes out once.
TEST_F(TxFixture, TwoPortModeRepeatsOnTheOtherPort) {
  lk.cfg.twoPortMode = -1;
  lk.cfg.dualBandType = 1;
  transmit::SendToTnc(lk, 3, "ack");
  EXPECT_EQ(Take(), "ack\r~aack\r|A");
  lk.cfg.hfBand = -1;
  lk.cfg.dualBandType = 2;
  transmit::SendToTnc(lk, 3, "ack");
  EXPECT_EQ(Take(), "ack\r|Aack\r|0");
  transmit::SendToTnc(lk, 1, "q");
  EXPECT_EQ(Take(), "q\r");
}

// --- XMT ---------------------------------------------------------------------

TEST_F(TxFixture, XmtWithinEightSecondsIsRefused) {
  // Exactly eight seconds is still refused, although the notice shows a wait of 0. The refusal
  // leaves lastManualXmtTime alone, so a refused try does not lengthen the wait.
  lk.tx.lastManualXmtTime = start - 8;
  fx.keys.Push("P");
  transmit::XmtCommand(lk);
  EXPECT_EQ(RTrim(fx.Row(lk.core.textRows - 1)),
            " XMT aborted.  You are transmitting too rapidly.  (Wait 0 secs)...");
  EXPECT_EQ(Take(), "");
  EXPECT_EQ(lk.tx.lastManualXmtTime, start - 8);

  lk.tx.lastManualXmtTime = pf.clock.Now() - 9;
  const double period = lk.cfg.positPeriod;
  fx.keys.Push("P");
  transmit::XmtCommand(lk);
  EXPECT_NE(Take().find("3859.11N/07629.22W-Home"), std::string::npos);
  // A manual send pulls a longer position period down to 8 and leaves a shorter one as it is.
  EXPECT_EQ(lk.cfg.positPeriod, std::min(period, 8.0));
  EXPECT_NEAR(lk.tx.lastManualXmtTime, pf.clock.Now(), 1e-6);
}

// --- Status bars ---------------------------------------------------------------

TEST(Countdown, Forms) {
  // Offsets are in seconds from now. The sign is dropped and seconds are cut to two characters, so
  // -125 gives "12"; from 60 on whole minutes are shown, so 599 gives "9m", and 600 no longer
  // fits.
  struct {
    double in;
    const char* out;
  } cases[] = {{5.5, "5"}, {59.9, "59"}, {-5, "5"}, {-125, "12"}, {60, "1m"}, {599, "9m"}, {600, ">9"}, {0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(transmit::Countdown(1000 + c.in, 1000), c.out) << c.in;
}

// 75 seconds ahead shows as B1m, and a position 5 seconds overdue as P5.
TEST_F(TxFixture, StatusLineShowsCountdownsClockAndMode) {
  lk.core.screenName = "MAP";
  lk.stations.stampDDHHMM = "141234";
  lk.cfg.zuluClock = -1;
  lk.cfg.masterSlaveRole = 1;
  lk.tx.beaconNextTime = start + 75;
  lk.tx.positNextTime = start - 5;
  transmit::StatusLine(lk);
  EXPECT_EQ(fx.Text(1, 52, 20), "At 1234z ToGo:B1m P5");
  EXPECT_EQ(fx.Text(2, 54, 25), " Mode is set to  MASTER  ");
  lk.cfg.transmitEnabled = 0;
  transmit::StatusLine(lk);
  EXPECT_EQ(fx.Text(1, 60, 6), " OFF! ");
}

// Drawing this line also changes state: with the port unused and QRT on, transmitEnabled is 0
// afterwards.
TEST_F(TxFixture, FlagsLineColumns) {
  lk.cfg.digiPath = " VIA RELAY,WIDE";
  transmit::FlagsLine(lk);
  EXPECT_EQ(fx.Text(lk.core.textRows - 1, 1, 79),
            " XMT | log | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY,WIDE              ");
  lk.cfg.tncPortUsed = 0;
  lk.tx.qrtMode = -1;
  lk.cfg.hfBand = -1;
  lk.cfg.twoPortMode = -1;
  lk.cfg.showOthers = 0;
  transmit::FlagsLine(lk);
  EXPECT_EQ(fx.Text(lk.core.textRows - 1, 1, 51), " xmt | QRT | UP | DR | cw |PFL| OTHR | 2*HF  |FADE|");
  EXPECT_EQ(lk.cfg.transmitEnabled, 0);
}

// The warning sets lastSendNoticeTime 900 seconds ahead of the clock, which keeps the next status
// line from repeating it.
TEST_F(TxFixture, DigipeatCheckWarnsOnceWhenNothingCameBack) {
  lk.core.screenName = "MAP";
  lk.tx.tncPath = " VIA RELAY";
  lk.tx.lastSendNoticeTime = start;
  pf.clock.Advance(13);
  transmit::StatusLine(lk);
  EXPECT_EQ(fx.Text(lk.core.textRows, 1, 50), " LORK did not see a DIGIpeat of your last packet..");
  EXPECT_NEAR(lk.tx.lastSendNoticeTime, pf.clock.Now() + 900, 1e-6);
}

}  // namespace
}  // namespace lork
