/*
 * Checks the commands and waits with which the program sets up a TNC, hands it back and opens its
 * ports. Most tests change the settings, write a command file with SystemFile, call InitTnc or
 * QuitTnc and compare the recorded writes: ExpectTimeline checks bytes and times, Sent the bytes
 * alone. Settings, files and queued keys must be in place before the call, because the whole
 * dialogue runs inside it. The last group replaces the recorder with a simulated TNC-2, so that
 * the shipped command files are judged by the replies and the state they leave.
 */
#include "tnc/init.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/prompts.h"
#include "link/tnc2.h"
#include "tnc/ports.h"
#include "tnc_fixture.h"

namespace lork {
namespace {

using test::TncFixture;

// One expected write and the pause that follows it.
struct Step {
  std::string bytes;
  double pause;
};

// The writes match `steps` byte for byte, each made when the pauses before
// it have passed.
void ExpectTimeline(const std::vector<test::Write>& writes, const std::vector<Step>& steps, double from = 0) {
  // ASSERT_EQ leaves only this helper on a mismatch, which keeps the loop inside both vectors; the
  // calling test still runs on.
  ASSERT_EQ(writes.size(), steps.size());
  // Write i is due at from plus the pauses of the steps before it. With pauses 1.2, 0.04, 0.04 the
  // writes are due at 0, 1.2 and 1.24. The last pause has no write after it, so a test that cares
  // about it checks Elapsed as well.
  double at = from;
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(writes[i].bytes, steps[i].bytes) << "write " << i;
    EXPECT_NEAR(writes[i].at, at, 1e-4) << "write " << i << " " << steps[i].bytes;
    at += steps[i].pause;
  }
}

// --- TncPause --------------------------------------------------------------

struct PauseCase {
  const char* baud;
  // Both in seconds: the length passed to TncPause, and how far the clock should have moved when
  // it returns.
  double asked, waited;
};

class PauseLength : public TncFixture, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseLength, ShortWaitsStretchOnSlowLinks) {
  lk.cfg.tncBaud = GetParam().baud;
  tnc::TncPause(lk, GetParam().asked);
  EXPECT_NEAR(Elapsed(), GetParam().waited, 1e-4);
}

// A wait of 0.02 is doubled at 4800, taken four times at 2400 and eight times at 1200. The factor
// stops at eight, so 300 baud also gives 0.16. Waits of 0.1 and 1.2 keep their length even on slow
// links, and a negative one returns at once.
INSTANTIATE_TEST_SUITE_P(Bauds, PauseLength,
                         ::testing::Values(PauseCase{"9600", 0.02, 0.02}, PauseCase{"4800", 0.02, 0.04},
                                           PauseCase{"2400", 0.02, 0.08}, PauseCase{"1200", 0.02, 0.16},
                                           PauseCase{"300", 0.02, 0.16}, PauseCase{"4800", 0.1, 0.1},
                                           PauseCase{"1200", 1.2, 1.2}, PauseCase{"9600", -1, 0}),
                         [](const auto& info) {
                           // Baud rates repeat in the table, so the index keeps the names unique,
                           // as googletest requires.
                           return "Baud" + std::string(info.param.baud) + "Case" + std::to_string(info.index);
                         });

class PauseAtMidnight : public TncFixture {
 protected:
  // The clock starts 15 ms before midnight, so the 0.05 s wait of the test has to cross it.
  PauseAtMidnight() : TncFixture({.startSeconds = 86400 - 0.015}) {}
};

// A wait counted straight across midnight would end at 0.035. The lower bound of 0.05 shows that
// the count starts afresh at 0, and the upper bound leaves less than 0.02 for overshoot.
TEST_F(PauseAtMidnight, CountsAgainFromMidnight) {
  lk.cfg.tncBaud = "9600";
  tnc::TncPause(lk, 0.05);
  // The clock passed midnight in the wait: the full wait follows it.
  EXPECT_GE(pf.clock.Now(), 0.05 - 1e-9);
  EXPECT_LT(pf.clock.Now(), 0.07);
}

TEST_F(TncFixture, PauseLeavesArrivingBytesInThePort) {
  tnc->Inject("N0CALL>LORK:hello\r");
  // Due halfway through the one-second pause. Both lines must come out of the Read in order, so a
  // pause may neither consume nor drop input.
  tnc->InjectAt(start + 0.5, "more\r");
  tnc::TncPause(lk, 1);
  EXPECT_EQ(tnc->Read(100), "N0CALL>LORK:hello\rmore\r");
}

// --- InitTnc -----------------------------------------------------------------

TEST_F(TncFixture, InitTaprOnVhfSendsFileAndFixedCommandsWithTheirPauses) {
  // The step of 0.02 becomes 0.04 at this speed, while the 1.2 s after the three break characters
  // is too long to be stretched.
  lk.cfg.tncBaud = "4800";  // short pauses doubled
  SystemFile("initTAPR.tnc", "* parameters for the TNC\r\nECHO OFF\r\n*MCOM ON\r\nMCOM OFF\r\n");
  tnc::InitTnc(lk);
  const double p = 0.04;
  // File lines that begin with * are not sent, so neither the heading nor the disabled MCOM ON
  // appears. The file's commands come before the fixed ones, and conv is last.
  ExpectTimeline(writes, {{"\x03\x03\x03", 1.2},
                          {"ECHO OFF\r", p},
                          {"MCOM OFF\r", p},
                          {"UN LORK VIA RELAY\r", p},
                          {"MYCALL N0CALL-9\r", p},
                          {"MYA RELAY\r", p},
                          {"conv\r", p}});
  // Six commands follow the break characters, each with its own pause: 1.2 + 6 * 0.04 = 1.44 s.
  EXPECT_NEAR(Elapsed(), 1.2 + 6 * p, 1e-4);
  // The stored command has no path; VIA RELAY is added only to what is sent.
  EXPECT_EQ(lk.tnc.unprotoCommand, "UN LORK");
  EXPECT_EQ(fx.Text(1, 60, 20), std::string(20, ' '));  // the notice is cleared again
}

// Row 1 of the page each time the program shows it (kept when it changed);
// the operator closes the window at present number `closeAt` (0: never).
struct ShownRows : platform::Presenter {
  std::vector<std::string> rows;
  int presents = 0, closeAt = 0;
  void Present(const platform::Screen& s) override {
    ++presents;
    std::string row = s.TextAt(s.VisualPage(), 1, 1, platform::Screen::kCols);
    if (rows.empty() || rows.back() != row) rows.push_back(std::move(row));
  }
  // Depends on the count of presents alone, so once closeAt is reached the request stays on for
  // all later calls.
  bool CloseRequested() const override { return closeAt > 0 && presents >= closeAt; }
};

// The notice is seen: the window shows the page all through the waits,
// and a close in the middle of them ends them as it ends the run.
TEST_F(TncFixture, InitShowsItsNoticeThroughItsWaits) {
  SystemFile("initTAPR.tnc", "ECHO OFF\r\n");
  auto shown = std::make_unique<ShownRows>();
  // The reference is taken before ownership moves to the platform, and holds as long as this
  // presenter stays installed.
  ShownRows& seen = *shown;
  pf.presenter = std::move(shown);
  tnc::InitTnc(lk);
  // Offset 59 is column 60, where the status field starts. The notice has 21 characters, so the
  // field loses its closing asterisk and Left cuts the expected text in the same way.
  bool notice = false;
  // Cut to the 20 columns of the status field.
  for (const std::string& row : seen.rows) notice |= row.substr(59, 20) == Left(" * Initializing TNC *", 20);
  EXPECT_TRUE(notice);
  EXPECT_GE(seen.presents, 100);  // not once, but as the 1.2 s go by

  // The count goes on from the first run, so the close comes at the fifth present of the second.
  // An uninterrupted set-up would take more than 1.2 s; ending within 0.2 s shows that the
  // remaining waits were given up.
  seen.closeAt = seen.presents + 5;
  const double before = Elapsed();
  tnc::InitTnc(lk);
  EXPECT_LT(Elapsed() - before, 0.2);
  EXPECT_TRUE(core::RunEnding(lk));
}

// A replayed capture has no TNC behind it: on a running clock the set-up
// sends its commands without the waits, which would only hold the replay
// up; a stepped clock still moves on by them, so runs repeat.
TEST_F(TncFixture, ReplayWaitsForTheTncOnlyOnASteppedClock) {
  lk.cfg.tncBaud = "9600";
  SystemFile("initTAPR.tnc", "ECHO OFF\r\n");
  auto replay = std::make_unique<test::ScheduledPort>(pf.clock, "FILE:cap.txt");
  // The replacement port gets the same write handler, so both runs are recorded in writes.
  replay->onWrite = tnc->onWrite;
  lk.tnc.tncPort = std::move(replay);
  tnc::InitTnc(lk);
  // Five commands follow the break characters, one from the file and four fixed: 1.2 + 5 * 0.02 =
  // 1.3 s.
  EXPECT_NEAR(Elapsed(), 1.2 + 5 * 0.02, 1e-4);
  const std::vector<std::string> stepped = Sent();

  writes.clear();
  // The fixture passes 0 as the last argument for its stepped clock; the 1 here makes the clock
  // run by itself. Time and date carry over, and start is set again so that only the second run is
  // measured.
  pf.clock = platform::Clock::Virtual(pf.clock.Now(), pf.clock.Today(), 1);
  start = pf.clock.Now();
  tnc::InitTnc(lk);
  // The limit leaves room for the real time the run takes, yet is well below the 1.2 s of the
  // first wait.
  EXPECT_LT(Elapsed(), 0.5);
  EXPECT_EQ(Sent(), stepped);
}

TEST_F(TncFixture, InitAeaOnHfUsesItsFileAndHfSettings) {
  lk.cfg.tncBaud = "9600";
  // These settings are numbers used as flags, with -1 for on and 0 for off.
  lk.cfg.tncType = -1;
  lk.cfg.hfBand = -1;
  lk.tx.tncPath = "";
  SystemFile("initAEA.tnc", "ALFD OFF\r\n");
  // A decoy: its line would show up among the writes if the TNC type did not choose the file.
  SystemFile("initTAPR.tnc", "NOT THIS ONE\r\n");
  tnc::InitTnc(lk);
  const double p = 0.02;
  ExpectTimeline(writes, {{"\x03\x03\x03", 1.2},
                          {"ALFD OFF\r", p},
                          {"UN LORK\r", p},
                          {"MYCALL N0CALL-9\r", p},
                          {"HBAUD 300\r", p},
                          {"VHF off\r", p},
                          {"MAX 1\r", p},
                          {"AX25 off\r", p},
                          {"TXD 33\r", p},
                          {"MYA ECHO\r", p},
                          {"conv\r", p}});
  EXPECT_EQ(lk.cfg.digiRole, "ECHO");
}

TEST_F(TncFixture, KamOnHfSwitchesPortAndTurnsWideIntoEchoRelay) {
  lk.cfg.tncBaud = "9600";
  // Type 1 selects the band by a port command, ~a here, where the AEA test above has HBAUD 300 and
  // VHF off.
  lk.cfg.dualBandType = 1;
  lk.cfg.hfBand = -1;
  lk.cfg.digiRole = "WIDE";
  SystemFile("initTAPR.tnc", "");
  std::string& own = lk.stations.PositsTable[0];
  // Columns 45-48 and 53-56 of the own record hold the claim to be a WIDE digipeater. Giving up
  // the role overwrites both with dots, in capitals or small letters, and the third WIDE shows
  // that the rest of the record is not searched.
  SetCols(own, 45, "WIDE");
  SetCols(own, 53, "wide");
  SetCols(own, 60, "WIDE");  // outside the two fields: left alone
  tnc::InitTnc(lk);
  const double p = 0.02;
  ExpectTimeline(writes, {{"\x03\x03\x03", 1.2},
                          {"UN LORK VIA RELAY\r", p},
                          {"MYCALL N0CALL-9\r", p},
                          {"~a\r", p},
                          {"MAX 1\r", p},
                          {"AX25 off\r", p},
                          {"TXD 33\r", p},
                          {"MYA ECHO/RELAY\r", p},
                          {"conv\r", p}});
  // On a plain TNC the same change to HF gives ECHO alone, as WithoutATncOnlyTheSettingsChange
  // shows; the dual-band type keeps a RELAY part.
  EXPECT_EQ(lk.cfg.digiRole, "ECHO/RELAY");
  EXPECT_EQ(Cols(own, 45, 48), "....");
  EXPECT_EQ(Cols(own, 53, 56), "....");
  EXPECT_EQ(Cols(own, 60, 63), "WIDE");
}

TEST_F(TncFixture, MeteorScatterAddressesTheFirstMessageAndGoesFullDuplex) {
  lk.cfg.tncBaud = "9600";
  SystemFile("initTAPR.tnc", "");
  lk.tx.meteorScatterMode = -1;
  lk.tx.outCount = 1;
  // Outgoing messages are counted from 1. The addressee is what stands before the colon, without
  // its padding, and takes the place of LORK in the UNPROTO command while the path stays.
  lk.tx.OutMsgs[1] = "   W1AW     :hello{1";
  tnc::InitTnc(lk);
  const double p = 0.02;
  ExpectTimeline(writes, {{"\x03\x03\x03", 1.2},
                          {"UN W1AW VIA RELAY\r", p},
                          {"MYCALL N0CALL-9\r", p},
                          {"FULL ON\r\r\n", 0},
                          {"MYA RELAY\r", p},
                          {"conv\r", p}});
}

TEST_F(TncFixture, MissingInitFileIsReportedAndTheFixedCommandsStillGo) {
  lk.cfg.tncBaud = "9600";
  // Puts a file into SYSTEM so that the folder exists and only the init file is missing.
  SystemFile("RESTORE.TNC", "");
  tnc::InitTnc(lk);
  EXPECT_EQ(pf.errors.last, platform::kErrFileNotFound);
  EXPECT_EQ(fx.Text(1, 52, 28), "SYSTEM\\initTAPR.tnc-NotFound");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"\x03\x03\x03", "UN LORK VIA RELAY\r", "MYCALL N0CALL-9\r",
                                              "MYA RELAY\r", "conv\r"}));
}

// The UNPROTO destination and band commands of the modes and TNC types.
struct ModeCase {
  const char* name;
  // Runs after the test has cleared tncPath, so the UNPROTO commands in the table carry no VIA
  // part.
  std::function<void(Lork&)> set;
  std::vector<std::string> sent;  // after the init file (empty here)
};

class Modes : public TncFixture, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Modes, ChooseDestinationAndBandCommands) {
  lk.tx.tncPath = "";
  // Either TNC type may be chosen by a case, so both files exist, and having only comments they
  // add no writes.
  SystemFile("initTAPR.tnc", "* nothing but comments\r\n");
  SystemFile("initAEA.tnc", "* nothing but comments\r\n");
  GetParam().set(lk);
  tnc::InitTnc(lk);
  // The break characters open every set-up and are therefore left out of the table.
  std::vector<std::string> expected{"\x03\x03\x03"};
  expected.insert(expected.end(), GetParam().sent.begin(), GetParam().sent.end());
  EXPECT_EQ(Sent(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Modes,
    ::testing::Values(
        ModeCase{"Special", [](Lork& l) { l.cfg.specialMode = -1; },
                 {"UN SPCL\r", "MYCALL N0CALL-9\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"AltNet", [](Lork& l) { l.cfg.altNetTo = "NETX"; },
                 {"UN NETX\r", "MYCALL N0CALL-9\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"GridSquareWinsOverAltNet",
                 [](Lork& l) {
                   l.cfg.altNetTo = "NETX";
                   // Both destinations are set to show the order of precedence: the grid square is
                   // taken before the alternate net, and in the next case the game before the grid
                   // square.
                   l.cfg.gridSquareMode = -1;
                 },
                 {"UN QTH\r", "MYCALL N0CALL-9\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"GameWinsOverAll",
                 [](Lork& l) {
                   l.cfg.gridSquareMode = -1;
                   l.cfg.gameMode = -1;
                 },
                 {"UN GAME\r", "MYCALL N0CALL-9\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"AeaOnVhf", [](Lork& l) { l.cfg.tncType = -1; },
                 {"UN LORK\r", "MYCALL N0CALL-9\r", "HBAUD 1200\r", "VHF on\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"KamOnVhf", [](Lork& l) { l.cfg.dualBandType = 1; },
                 {"UN LORK\r", "MYCALL N0CALL-9\r", "|A\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"Pk900OnVhfWithAea",
                 [](Lork& l) {
                   l.cfg.dualBandType = 2;
                   // With a dual-band type set, the port command |A replaces the HBAUD and VHF
                   // pair that AeaOnVhf expects.
                   l.cfg.tncType = -1;
                 },
                 {"UN LORK\r", "MYCALL N0CALL-9\r", "|A\r", "MYA RELAY\r", "conv\r"}},
        ModeCase{"Pk900OnHfKeepsEchoWide",
                 [](Lork& l) {
                   l.cfg.dualBandType = 2;
                   l.cfg.hfBand = -1;
                   // This role already includes ECHO and survives the change to HF, whereas in
                   // TaprOnHf the role RELAY turns into ECHO.
                   l.cfg.digiRole = "ECHO/WIDE";
                 },
                 {"UN LORK\r", "MYCALL N0CALL-9\r", "|0\r", "MAX 1\r", "AX25 off\r", "TXD 33\r",
                  "MYA ECHO/WIDE\r", "conv\r"}},
        ModeCase{"TaprOnHf", [](Lork& l) { l.cfg.hfBand = -1; },
                 {"UN LORK\r", "MYCALL N0CALL-9\r", "MAX 1\r", "AX25 off\r", "TXD 33\r", "MYA ECHO\r",
                  "conv\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TncFixture, WithoutATncOnlyTheSettingsChange) {
  // With no port there is nothing to wait for and no file to read, but role, UNPROTO command and
  // own record must still follow the settings.
  lk.tnc.tncPort.reset();
  lk.cfg.hfBand = -1;
  lk.cfg.digiRole = "WIDE";
  lk.cfg.gridSquareMode = -1;
  SetCols(lk.stations.PositsTable[0], 45, "WIDE");
  tnc::InitTnc(lk);
  EXPECT_NEAR(Elapsed(), 0, 1e-9);
  EXPECT_EQ(pf.errors.last, 0);  // no init file looked for
  EXPECT_EQ(lk.cfg.digiRole, "ECHO");
  EXPECT_EQ(lk.tnc.unprotoCommand, "UN QTH");
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 45, 48), "....");
}

TEST_F(TncFixture, WideDigipeaterKeepsItsClaim) {
  SystemFile("initTAPR.tnc", "");
  lk.cfg.digiRole = "WIDE";
  SetCols(lk.stations.PositsTable[0], 45, "WIDE");
  tnc::InitTnc(lk);
  EXPECT_EQ(Cols(lk.stations.PositsTable[0], 45, 48), "WIDE");
  // conv is the last write and MYA the one before it. If fewer than two writes were made, at
  // throws instead of reading outside the vector.
  EXPECT_EQ(writes.at(writes.size() - 2).bytes, "MYA WIDE\r");
}

// --- QuitTnc -----------------------------------------------------------------

struct BeaconCase {
  const char* name;
  double dualBandType;
  const char* typed;
  const char* sent;
};

class BeaconAnswer : public TncFixture, public ::testing::WithParamInterface<BeaconCase> {};

TEST_P(BeaconAnswer, SetsTheTncBeacon) {
  SystemFile("RESTORE.TNC", "");
  lk.cfg.dualBandType = GetParam().dualBandType;
  // The small q must be accepted and come back as a capital. All keys are queued beforehand
  // because QuitTnc reads them before it returns.
  fx.keys.Push("q");
  fx.keys.Type(GetParam().typed);
  fx.keys.Push("\r");
  EXPECT_EQ(tnc::QuitTnc(lk), "Q");
  ASSERT_GE(writes.size(), 2u);
  // Write 0 is the single break character, so the beacon command is write 1.
  EXPECT_EQ(writes[1].bytes, GetParam().sent);
}

// An empty answer means 20 on type 1 and 120 elsewhere, and on type 1 a typed 120 gives 20 too.
// Zero is passed on as typed, and the blanks around 60 are dropped.
INSTANTIATE_TEST_SUITE_P(Table, BeaconAnswer,
                         ::testing::Values(BeaconCase{"EmptyOnKam", 1, "", "B E 20\r"},
                                           BeaconCase{"EmptyOnOthers", 0, "", "B E 120\r"},
                                           BeaconCase{"TypedOnKam", 1, "120", "B E 20\r"},
                                           BeaconCase{"Silenced", 0, "0", "B E 0\r"},
                                           BeaconCase{"OwnPeriod", 2, " 60 ", "B E 60\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TncFixture, QuitRestoresTheTncInItsOrder) {
  lk.cfg.tncBaud = "9600";
  // The UN command expected below carries VIA RELAY, not the stops given here.
  lk.cfg.digiPath = " VIA GATE,WIDE";
  SystemFile("RESTORE.TNC", "* back to my own settings\r\nECHO ON\r\nMSTAMP ON\r\n");
  fx.keys.Push("Q");
  fx.keys.Push("\r");
  ASSERT_EQ(tnc::QuitTnc(lk), "Q");
  const double p = 0.02;
  // Times count from the first write, so whatever the key prompts take beforehand does not matter.
  // The empty check keeps writes[0] from being read when nothing was sent; ExpectTimeline then
  // reports the size.
  ExpectTimeline(writes,
                 {{"\x03", 0},
                  {"B E 120\r", p},
                  {"UN LORK VIA RELAY\r", 0},
                  {"ECHO ON\r", p},
                  {"MSTAMP ON\r", p},
                  {"AUTOLF ON\r\n", 0}},
                 writes.empty() ? 0 : writes[0].at);
  EXPECT_EQ(fx.Text(12, 3, 20), "LORK has enabled you");
  EXPECT_EQ(fx.Text(17, 1, 20), " LORK  has modified ");
}

TEST_F(TncFixture, QuitOnAnAeaTurnsItsLineFeedsOn) {
  SystemFile("RESTORE.TNC", "");
  lk.cfg.tncType = -1;
  fx.keys.Push("Q");
  fx.keys.Push("\r");
  tnc::QuitTnc(lk);
  EXPECT_EQ(writes.back().bytes, "ALFD ON\r\n");
}

TEST_F(TncFixture, AnyOtherKeyGoesBackWithoutSendingAnything) {
  // The file has a command in it, so a restore started by mistake would show among the writes.
  SystemFile("RESTORE.TNC", "ECHO ON\r\n");
  fx.keys.Push("\r");
  EXPECT_EQ(tnc::QuitTnc(lk), "?");
  EXPECT_TRUE(writes.empty());
  EXPECT_EQ(fx.Text(10, 1, 34), " Hit RETURN to go back to program.");
}

TEST_F(TncFixture, QuitWithoutRestoreFileSaysSoAndStillHandsTheTncBack) {
  SystemFile("initTAPR.tnc", "");
  fx.keys.Push("Q");
  fx.keys.Push("\r");
  EXPECT_EQ(tnc::QuitTnc(lk), "Q");
  EXPECT_EQ(pf.errors.last, platform::kErrFileNotFound);
  EXPECT_EQ(fx.Text(21, 2, 37), "File SYSTEM\\RESTORE.TNC not found!...");
  // Without the file only the break, the beacon and the line feed command remain.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"\x03", "B E 120\r", "AUTOLF ON\r\n"}));
}

// --- OpenPorts and the row geometry -------------------------------------------

class OpenPortsTest : public TncFixture {
 protected:
  OpenPortsTest() {
    // Stands in for real devices. MEM:tnc at 9600 is noted as tnc@9600, so opened shows which
    // ports were asked for, in what order and at what speed. Writes are collected for the TNC port
    // only.
    pf.ports.Register("MEM:", [this](std::string_view rest, const platform::PortSettings& s) {
      opened.push_back(std::string(rest) + "@" + std::to_string(s.baud));
      auto port = std::make_unique<platform::MemoryPort>(std::string(rest));
      if (rest == "tnc") {
        port->onWrite = [this](std::string_view b) { sent += b; };
      }
      return port;
    });
    // Drops the port that the fixture installed, so any port found afterwards was opened by
    // OpenPorts.
    lk.tnc.tncPort.reset();
    lk.cfg.tncPortName = "MEM:tnc";
    lk.cfg.otherPortName = "MEM:gps";
    lk.cfg.tncBaud = "9600";
    SystemFile("initTAPR.tnc", "");
  }
  std::vector<std::string> opened;
  std::string sent;
};

TEST_F(OpenPortsTest, OpensTheTncInitialisesItAndStartsTheTimers) {
  lk.cfg.refreshPeriod = 30;
  lk.cfg.mapCentreLat = 38.9;
  lk.cfg.viewRange = 64;
  tnc::OpenPorts(lk);
  const double now = pf.clock.Now();
  EXPECT_EQ(opened, std::vector<std::string>{"tnc@9600"});  // no device wants the second port
  ASSERT_NE(lk.tnc.tncPort, nullptr);
  EXPECT_EQ(sent.substr(0, 3), "\x03\x03\x03");
  EXPECT_NE(sent.find("conv\r"), std::string::npos);
  // The timers count from the end of the initialisation's waits.
  EXPECT_NEAR(lk.tx.beaconNextTime, now + 8, 2);
  EXPECT_NEAR(lk.tx.positNextTime, now + 2, 2);
  // With a refresh period of 30 the stamp lies 25 s back, 5 s short of a full period.
  EXPECT_NEAR(lk.tnc.deviceRefreshTime, now - 25, 2);
  // The configured map centre and range are copied as the home view.
  EXPECT_DOUBLE_EQ(lk.core.homeView.lat, 38.9);
  EXPECT_DOUBLE_EQ(lk.core.homeView.range, 64);
}

TEST_F(OpenPortsTest, SecondPortOpensForItsDeviceAtItsSpeed) {
  lk.cfg.tncPortUsed = 0;
  lk.cfg.gpsPortEnabled = -1;
  lk.cfg.otherBaud = "4800";
  tnc::OpenPorts(lk);
  EXPECT_EQ(opened, std::vector<std::string>{"gps@4800"});
  EXPECT_EQ(lk.tnc.tncPort, nullptr);
  EXPECT_NE(lk.tnc.port2, nullptr);

  // The second call runs on the same Lork, so the list is emptied to hold its ports only.
  // otherBaud still says 4800, which the slow device must override.
  opened.clear();
  lk.cfg.gpsPortEnabled = 0;
  lk.cfg.lowBaudDevice = -1;  // a slow position device: 600 whatever is set
  tnc::OpenPorts(lk);
  EXPECT_EQ(opened, std::vector<std::string>{"gps@600"});
}

TEST_F(OpenPortsTest, DefaultedMapIsExplainedAtTheBottom) {
  lk.map.defaultMapNotice = true;
  tnc::OpenPorts(lk);
  EXPECT_EQ(fx.Text(23, 1, 17), "** MAP is default");
  EXPECT_EQ(fx.Text(24, 1, 18), "** Non-US stations");
  // Character rows are 14 pixels high here, so y = 14 * 22 = 308 is the top pixel line of text row
  // 23, where the notice begins.
  EXPECT_EQ(fx.Pixel(0, 14 * 22), 12);
}

TEST_F(TncFixture, TextRowsOf43) {
  auto& c = lk.core;
  // Rows and character height are inputs and must be set first. SetTextRows derives the pixel
  // positions from them: 8 * (43 - 2) = 328 and 8 * 43 - 1 = 343.
  c.textRows = 43;
  c.charHeight = 8;
  tnc::SetTextRows(lk);
  EXPECT_EQ(pf.screen.TextRows(), 43);
  EXPECT_EQ(c.rowsFromEnd2, 8 * 41);
  EXPECT_EQ(c.lastPixelRow, 8 * 43 - 1);
  EXPECT_EQ(fx.Text(15, 10, 30), "HIGH RESOLUTION 43 LINE MODE. ");
}

// --- the shipped command files against a TNC-2 ---------------------------------

class ShippedFiles : public TncFixture {
 protected:
  ShippedFiles() : tnc2(pf.clock) {
    std::filesystem::copy(std::filesystem::path(LORK_DATA_DIR) / "SYSTEM", fx.dir.path() / "SYSTEM");
    // Taken and thrown away, so that replies holds only answers to the program's own commands.
    tnc2.TakeToHost();  // the power-up banner
    // Takes the place of the recording handler. Each write goes straight into the simulated TNC
    // and its answer is collected for the test, not passed back to the program.
    tnc->onWrite = [this](std::string_view b) {
      tnc2.FromHost(b);
      replies += tnc2.TakeToHost();
    };
  }
  link::Tnc2 tnc2;
  std::string replies;
};

TEST_F(ShippedFiles, InitialiseATnc2WithoutComplaint) {
  tnc::InitTnc(lk);
  // A question mark in the answers marks a command the TNC refused; the full text is printed if
  // one is found.
  EXPECT_EQ(replies.find('?'), std::string::npos) << replies;
  EXPECT_TRUE(tnc2.Converse());
  EXPECT_EQ(tnc2.MyCall(), "N0CALL-9");
  EXPECT_EQ(tnc2.UnprotoDest(), "LORK");
  EXPECT_EQ(tnc2.UnprotoPath(), std::vector<std::string>{"RELAY"});
  EXPECT_EQ(tnc2.Value("ECHO"), "OFF");
  EXPECT_EQ(tnc2.Value("MRPT"), "ON");
}

TEST_F(ShippedFiles, RestoreATnc2WithoutComplaint) {
  tnc::InitTnc(lk);
  // Forgets the answers to the set-up, so the check below judges the restore alone.
  replies.clear();
  fx.keys.Push("Q");
  fx.keys.Push("\r");
  ASSERT_EQ(tnc::QuitTnc(lk), "Q");
  EXPECT_EQ(replies.find('?'), std::string::npos) << replies;
  // The break character takes the TNC out of converse mode, and unlike the set-up the restore
  // sends no conv at its end.
  EXPECT_FALSE(tnc2.Converse());
  EXPECT_EQ(tnc2.Value("ECHO"), "ON");
  EXPECT_EQ(tnc2.Value("AUTOLF"), "ON");
  EXPECT_EQ(tnc2.Value("BEACON"), "EVERY 120");
}

}  // namespace
}  // namespace lork
