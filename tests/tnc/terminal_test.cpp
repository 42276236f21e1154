/*
 * Tests the terminal sessions between the operator and the TNC, along with the shared serial line,
 * the link notices and the end of a run. A session sends its settings, passes keys and output back
 * and forth, then restores the TNC, and tests compare the complete list of writes with that order.
 * A session returns only when it ends, so keys are queued beforehand or pushed from a hook while
 * it runs. The port's onWrite hook records writes and also times the replies; a test that sets its
 * own hook must fill writes itself if it checks them.
 */
#include "tnc/init.h"
#include "tnc/terminal.h"

#include <gtest/gtest.h>

#include <csignal>

#include "core/alerts.h"
#include "core/menus.h"
#include "platform/keys.h"
#include "tnc/ports.h"
#include "tnc/reader.h"
#include "tnc_fixture.h"

namespace lork {
namespace {

using platform::Key;
using platform::PcCode;
using test::TncFixture;

// Four writes, at indexes 0 to 3. Tests rely on this count: the first key typed is write 4, and a
// \x03 seen with more than four writes is the one that opens the restore.
const std::vector<std::string> kTerminalSettings{"\x03", "FLOW on\r", "BK off\r", "Echo ON\r"};
const std::vector<std::string> kRestore{"\x03", "Echo OFF\r", "FLOW off\r", "MCON off\r", "D\r", "CONV\r"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Plays the alert on a separate fixture and returns its first tone, so the expected sound is not
// spelled out here and the speaker under test stays untouched.
platform::headless::ToneRecord FirstToneOf(int alert) {
  test::Fixture other;
  core::AlertSound(other.lk, alert);
  return other.speaker.tones.at(0);
}

TEST_F(TncFixture, EscapeRestoresTheTncAndResumes) {
  lk.cfg.tncBaud = "9600";
  std::string screen;
  tnc->onWrite = [&](std::string_view b) {
    writes.push_back({Elapsed(), std::string(b)});
    // Injected at the last of the settings, so the text is waiting just when the session proper
    // begins.
    if (b == "Echo ON\r") tnc->Inject("stale reply\r");  // thrown away on entry
    // The screen is read at the first write of the restore, while the terminal is still displayed.
    if (b == "\x03" && writes.size() > 4) screen = fx.Row(1) + fx.Row(2) + fx.Row(3);
  };
  fx.keys.Push("M");
  fx.keys.Push(PcCode(Key::kEsc));
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  EXPECT_EQ(Sent(), Join({kTerminalSettings, {"M"}, kRestore}));
  EXPECT_EQ(screen.find("stale"), std::string::npos);
  EXPECT_EQ(fx.Text(23, 2, 30), "LORK HAS RESUMED PROCESSING...");
  EXPECT_EQ(pf.screen.Foreground(), 15);
  EXPECT_EQ(pf.screen.Background(), 0);
}

TEST_F(TncFixture, TerminalShowsWhatTheTncSays) {
  tnc->InjectAt(start + 1, "cmd:MYCALL N0CALL\r\ncmd:");
  // Escape only once the output has been shown.
  bool shown = false;
  OnEachPresent([&] {
    // The output arrives at 1 s and is looked at after 1.5 s. The flag makes the check and the
    // Escape happen once, although the hook runs again on later presents.
    if (!shown && Elapsed() > 1.5) {
      shown = true;
      fx.keys.Push(PcCode(Key::kEsc));
      EXPECT_EQ(fx.Text(1, 1, 17), "cmd:MYCALL N0CALL");
      EXPECT_EQ(fx.Text(2, 1, 5), "cmd: ");
    }
  });
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  EXPECT_TRUE(shown);
}

// The limit is in seconds without a key. It does not grow in proportion to bandFactor: the factor
// doubles from 1 to 2, but 240 becomes 360.
struct IdleCase {
  double hfBand;
  double limit;
};

class Inactivity : public TncFixture, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(Inactivity, ConnectionReportConversesThenTimesOut) {
  lk.cfg.tncBaud = "9600";
  lk.cfg.hfBand = GetParam().hfBand;
  lk.core.bandFactor = GetParam().hfBand != 0 ? 2 : 1;
  // The text decides how the session starts: a connect report adds the "K\r" and the sound of
  // alert 9, which the plain "Entering CMD: mode..." does not.
  tnc::TNCcomms(lk, "T", "*** CONNECTED to W1AW");
  EXPECT_EQ(Sent(), Join({kTerminalSettings, {"K\r"}, kRestore}));
  EXPECT_EQ(fx.speaker.tones.at(0), FirstToneOf(9));
  const int k = IndexOf("K\r");
  // Stops the test here if "K\r" is missing, because the next lines use k - 1 as an index.
  ASSERT_GT(k, 0);
  EXPECT_NEAR(writes[k].at - writes[k - 1].at, 0.02 + 0.2, 1e-3);  // after Echo ON's own pause
  // No key in the limit: closed with the normal restore.
  EXPECT_NEAR(writes[k + 1].at - writes[k].at, GetParam().limit, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Bands, Inactivity, ::testing::Values(IdleCase{0, 240}, IdleCase{-1, 360}),
                         [](const auto& info) { return info.param.hfBand != 0 ? "Hf" : "Vhf"; });

// The caller hanging up ends the wait at once, with the normal restore.
TEST_F(TncFixture, AReportedDisconnectEndsTheConnectedTerminal) {
  lk.cfg.tncBaud = "9600";
  tnc->InjectAt(start + 5, "hello\r\n*** DISCONNECTED\r\n");
  tnc::TNCcomms(lk, "T", "*** CONNECTED to W1AW");
  const int k = IndexOf("K\r");
  ASSERT_GT(k, 0);
  // The write after "K\r" is the start of the restore. It must follow the report at 5 s, long
  // before the limit of 240 s.
  EXPECT_LT(writes[k + 1].at, 6);
  EXPECT_EQ(Sent(), Join({kTerminalSettings, {"K\r"}, kRestore}));
}

// The end of the run cuts every TNC wait short: a long command file cannot
// hold a signal up.
TEST_F(TncFixture, PausesEndWithTheRun) {
  // Stands for the flag a signal handler would set. The run only reads it through endSignal, so
  // the test can end the run by assignment, without raising a signal.
  volatile std::sig_atomic_t signalled = 0;
  lk.core.endSignal = &signalled;
  std::string file;
  for (int i = 0; i < 3000; ++i) file += "MYCALL N0CALL\r\n";
  SystemFile("initTAPR.tnc", file);
  OnEachPresent([] {});
  tnc->onWrite = [&](std::string_view bytes) {
    writes.push_back({Elapsed(), std::string(bytes)});
    // The run ends in the middle of the file. Fewer than 40 writes out of 3000 commands shows that
    // the sending stops as well as the pauses.
    if (writes.size() == 20) signalled = SIGTERM;
  };
  tnc::InitTnc(lk);
  EXPECT_LT(Elapsed(), 3);
  EXPECT_LT(writes.size(), 40u);
  const double before = Elapsed();
  tnc::TncPause(lk, 5);
  // The signal is still set, so a pause of 5 s must return without moving the clock at all.
  EXPECT_EQ(Elapsed(), before);
}

// The key comes just after 200 s, and the session must then last another 240 s from that key, to
// about 440 s, instead of closing at 240 s.
TEST_F(TncFixture, KeysPostponeTheInactivityLimit) {
  lk.cfg.tncBaud = "9600";
  bool typed = false;
  OnEachPresent([&] {
    if (!typed && Elapsed() > 200) {
      typed = true;
      fx.keys.Push("x");
    }
  });
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  const int x = IndexOf("x");
  ASSERT_GT(x, 0);
  EXPECT_NEAR(writes[x + 1].at - writes[x].at, 240, 0.1);
}

// The "a" shows that keys before Alt-X are still sent. After it there is no restore, unlike with
// Escape.
TEST_F(TncFixture, AltXLeavesWithoutSendingAnything) {
  fx.keys.Push("a");
  fx.keys.Push(PcCode(Key::kAltX));
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  EXPECT_EQ(Sent(), Join({kTerminalSettings, {"a"}}));
}

TEST_F(TncFixture, NothingWithoutATncPort) {
  lk.cfg.tncPortUsed = 0;
  fx.keys.Push(PcCode(Key::kEsc));
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  EXPECT_TRUE(writes.empty());
  // The Escape is still queued, so the call returned before reading any key.
  EXPECT_EQ(fx.keys.Waiting(), 1u);
}

// DTR is high while the TNC has the line. The first F8 goes out with it high and then drops it,
// the second goes out with it low and raises it again.
TEST_F(TncFixture, F8SwitchesTheSharedLineBackAndForth) {
  std::vector<bool> dtr;
  tnc->onWrite = [&](std::string_view b) {
    if (b == PcCode(Key::kF8)) dtr.push_back(tnc->Dtr());
  };
  fx.keys.Push(PcCode(Key::kF8));
  fx.keys.Push(PcCode(Key::kF8));
  fx.keys.Push(PcCode(Key::kEsc));
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  // The key goes to the TNC first, then the line switches.
  EXPECT_EQ(dtr, (std::vector<bool>{true, false}));
  EXPECT_TRUE(tnc->Dtr());
}

// With "G" the line is switched before the settings go out, so DTR is already low at "FLOW on".
TEST_F(TncFixture, GpsTerminalStartsWithTheLineAtTheGps) {
  std::vector<bool> dtr;
  tnc->onWrite = [&](std::string_view b) {
    if (b == "FLOW on\r" || b == PcCode(Key::kF8)) dtr.push_back(tnc->Dtr());
  };
  fx.keys.Push(PcCode(Key::kF8));
  fx.keys.Push(PcCode(Key::kEsc));
  tnc::TNCcomms(lk, "G", "Entering HSP: mode...");
  EXPECT_EQ(dtr, (std::vector<bool>{false, false}));
  EXPECT_TRUE(tnc->Dtr());  // given back at the end
}

TEST_F(TncFixture, SharedLineDrivesDtrAndRtsWithNotices) {
  // RTS starts low to show that switching to the GPS leaves it alone, while the return to the TNC
  // raises it.
  tnc->SetRts(false);
  tnc::SwitchSharedLine(lk, true);
  EXPECT_FALSE(tnc->Dtr());
  EXPECT_FALSE(tnc->Rts());  // kept as it was
  EXPECT_EQ(fx.Text(1, 60, 20), " Toggling for NMEA..");
  EXPECT_EQ(fx.Pixel(404, 0), 10);
  // For this TNC type the control lines do the whole switch and no bytes are sent. Type 9 below is
  // sent a byte.
  EXPECT_TRUE(writes.empty());
  tnc::SwitchSharedLine(lk, false);
  EXPECT_TRUE(tnc->Dtr());
  EXPECT_TRUE(tnc->Rts());
  EXPECT_EQ(fx.Text(1, 60, 20), " HSP returned to TNC");
  EXPECT_EQ(fx.Pixel(404, 0), 12);
  lk.cfg.tncType = 9;  // a PICO is told by Ctrl-E
  tnc::SwitchSharedLine(lk, true);
  EXPECT_EQ(Sent(), std::vector<std::string>{"\x05"});
}

// The same character arrives twice with different meanings: the backslash after "x" is shown as
// text, and only the one that answers the backspace is hidden.
TEST_F(TncFixture, BackspaceHidesTheTncsBackslashEcho) {
  std::string shown;
  tnc->onWrite = [&](std::string_view b) {
    writes.push_back({Elapsed(), std::string(b)});
    if (b == "x") tnc->Inject("x\\");  // its echo, and a lone "\" that is text
    if (b == "\b") tnc->Inject("\\");  // the TNC's mark of a deleted character
    if (b == "\x03" && writes.size() > 4) shown = fx.Row(1);  // the terminal, before it closes
  };
  fx.keys.Push("x");
  fx.keys.Push("\b");
  fx.keys.Push(PcCode(Key::kEsc));
  tnc::TNCcomms(lk, "T", "Entering CMD: mode...");
  EXPECT_EQ(IndexOf("\b"), 5);
  // "x\" echoed; the backspace rubs out the "\" with glyph 22 and hides the
  // echo that follows it.
  EXPECT_EQ(shown.substr(0, 2), "x\x16");
}

TEST_F(TncFixture, ConnectReportFromReceptionOpensTheTerminal) {
  // Queued first because the terminal runs inside ReceiveLoop, which does not return until the
  // session is closed.
  fx.keys.Push(PcCode(Key::kEsc));
  tnc->Inject("*** CONNECTED to W1AW\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(Sent(), Join({kTerminalSettings, {"K\r"}, kRestore}));
  EXPECT_EQ(fx.speaker.tones.at(0), FirstToneOf(9));
}

TEST_F(TncFixture, ConnectReportWhileDozingIsIgnored) {
  lk.core.dozing = true;
  tnc->Inject("*** CONNECTED to W1AW\r");
  tnc::ReceiveLoop(lk);
  EXPECT_TRUE(writes.empty());
}

TEST_F(TncFixture, CommMenuOpensTheTncTerminal) {
  fx.keys.Push("C");
  fx.keys.Push("T");
  fx.keys.Push(PcCode(Key::kEsc));
  core::OperationsMenu(lk);
  // Opened from the menu there is no caller, so no "K\r" stands between the settings and the
  // restore.
  EXPECT_EQ(Sent(), Join({kTerminalSettings, kRestore}));
}

TEST_F(TncFixture, CommForAnUnconfiguredDeviceSaysSo) {
  fx.keys.Push("C");
  fx.keys.Push("W");
  core::OperationsMenu(lk);
  EXPECT_EQ(fx.Text(23, 2, 42), "COMM port not activated for that device...");
  EXPECT_TRUE(writes.empty());
}

TEST_F(TncFixture, SecondPortTerminalSendsTypedLinesAndShowsTheDevice) {
  lk.cfg.wxStationDevice = -1;
  auto port = std::make_unique<test::ScheduledPort>(pf.clock, "COM2:");
  auto* p = port.get();
  lk.tnc.port2 = std::move(port);
  std::string sent, screenAfterReply;
  p->onWrite = [&](std::string_view b) {
    sent += b;
    // Enter goes out as CR and then LF in a write of its own, so the device answers once the whole
    // line has been sent.
    if (b == "\n") p->Inject("WX 72F\r\n");
  };
  OnEachPresent([&] {
    // Four bytes sent and nothing waiting means the reply has been read, so the screen can be
    // captured and the session closed.
    if (screenAfterReply.empty() && p->BytesWaiting() == 0 && sent.size() == 4) {
      screenAfterReply = fx.Row(23).substr(0, 6) + "|" + fx.Row(25).substr(0, 3);
      fx.keys.Push(PcCode(Key::kEsc));
    }
  });
  fx.keys.Type("AB\r");
  tnc::Port2Terminal(lk);
  EXPECT_EQ(sent, "AB\r\n");
  // The reply scrolls up above the typed line, which keeps the bottom row.
  EXPECT_EQ(screenAfterReply, "WX 72F|AB ");
  EXPECT_EQ(fx.Text(1, 1, 26), "Enter next LORK command...");
}

// An outage shows its reason on the status line and holds the flags bar's
// TNC field in light red until the link is back; the countdowns give the
// line back a few seconds later.
TEST_F(TncFixture, OutageShowsItsReasonAndHoldsTheFlagsBar) {
  lk.cfg.tncPortName = "COM2:";
  tnc->trouble = "no such device, retrying every 1 s";
  tnc::WatchTncLink(lk);
  EXPECT_EQ(fx.Text(1, 17, 60), PadTo("COM2: COM1: no such device, retrying every 1 s", 60));
  const int flags = lk.core.textRows - 1;
  EXPECT_EQ(fx.Text(flags, 51, 7), "|noTNC|");
  // Text columns count from 1 and pixels from 0. The five letters of "noTNC" are in columns 52 to
  // 56, which are pixels 408 to 447, sampled at half the height of the row.
  const int charWidth = 8, y = (flags - 1) * lk.core.charHeight + lk.core.charHeight / 2;
  bool red = false;
  // One light red pixel is enough, so the test does not depend on the shapes of the letters.
  for (int x = 51 * charWidth; x < 56 * charWidth; ++x) red |= fx.Pixel(x, y) == 12;
  EXPECT_TRUE(red);

  tnc->trouble = "no such device, retrying every 2 s";  // a new attempt failed
  tnc::WatchTncLink(lk);
  EXPECT_EQ(fx.Text(flags, 51, 7), "|noTNC|");
  // An empty reason means the link works again: the field goes back to its normal text and the
  // stored copy is cleared.
  tnc->trouble.clear();
  tnc::WatchTncLink(lk);
  EXPECT_EQ(fx.Text(flags, 51, 6), "|VIA R");
  EXPECT_EQ(lk.tnc.tncTrouble, "");
}

// A link change is reported by its sign, -1 for lost and +1 for back, and the pixel at (404, 0)
// takes the notice's colour, 12 or 10.
TEST_F(TncFixture, LinkChangesShowInTheStatusField) {
  tnc->linkChange = -1;
  tnc::WatchTncLink(lk);
  EXPECT_EQ(fx.Text(1, 60, 15), " TNC link lost ");
  EXPECT_EQ(fx.Pixel(404, 0), 12);
  tnc->linkChange = +1;
  tnc::WatchTncLink(lk);
  EXPECT_EQ(fx.Text(1, 60, 15), " TNC link back ");
  EXPECT_EQ(fx.Pixel(404, 0), 10);
}

}  // namespace
}  // namespace lork
