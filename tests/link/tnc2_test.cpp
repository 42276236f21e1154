#include "link/tnc2.h"

#include <gtest/gtest.h>

#include "link/kiss.h"
#include "platform/clock.h"

namespace lork::link {
namespace {

class Tnc2Test : public ::testing::Test {
 protected:
  platform::Clock clock = platform::Clock::Virtual(12 * 3600, {2024, 5, 1}, 0);
  Tnc2 tnc{clock, "BANNER\r\n"};

  void SetUp() override { EXPECT_EQ(tnc.TakeToHost(), "BANNER\r\ncmd:"); }
  // The reply to one command line.
  std::string Say(std::string_view line) {
    tnc.FromHost(std::string(line) + "\r");
    return tnc.TakeToHost();
  }
  void Quiet() { Say("ECHO OFF"); }
};

TEST_F(Tnc2Test, QueriesSettingsAndErrorsAsATnc2Answers) {
  Quiet();
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"MYCALL", "MYCALL   N0CALL\r\ncmd:"},
      {"my k0abc-7", "MYCALL   was N0CALL\r\ncmd:"},
      {"MYCALL", "MYCALL   K0ABC-7\r\ncmd:"},
      {"MYCALL K0ABC-0", "MYCALL   was K0ABC-7\r\ncmd:"},
      {"MY", "MYCALL   K0ABC\r\ncmd:"},
      {"UNPROTO", "UNPROTO  CQ\r\ncmd:"},
      {"UN LORK VIA RELAY", "UNPROTO  was CQ\r\ncmd:"},
      {"u lork v relay wide2-2", "UNPROTO  was LORK VIA RELAY\r\ncmd:"},
      {"UN ", "UNPROTO  LORK VIA RELAY,WIDE2-2\r\ncmd:"},
      {"UN LORK", "UNPROTO  was LORK VIA RELAY,WIDE2-2\r\ncmd:"},
      {"BEACON", "BEACON   EVERY 0\r\ncmd:"},
      {"B E 120", "BEACON   was EVERY 0\r\ncmd:"},
      {"b a 3", "BEACON   was EVERY 120\r\ncmd:"},
      {"B E 0", "BEACON   was AFTER 3\r\ncmd:"},
      {"BT hello there", "BTEXT    was \r\ncmd:"},
      {"BT", "BTEXT    hello there\r\ncmd:"},
      {"MYA ECHO", "MYALIAS  was \r\ncmd:"},
      {"M off", "MONITOR  was ON\r\ncmd:"},
      {"txd 33", "TXDELAY  was 30\r\ncmd:"},
      {"MAX 1", "MAXFRAME was 4\r\ncmd:"},
      {"AX25 off", "AX25L2V2 was ON\r\ncmd:"},
      {"FULL ON", "FULLDUP  was OFF\r\ncmd:"},
      {"hea", "HEADERLN OFF\r\ncmd:"},
      {"PACLEN $40", "PACLEN   was 128\r\ncmd:"},
      {"P", "PACLEN   64\r\ncmd:"},
      // Errors.
      {"~a", "?EH\r\ncmd:"},
      {"|0", "?EH\r\ncmd:"},
      {"X", "?EH\r\ncmd:"},
      {"NOSUCH", "?EH\r\ncmd:"},
      {"MYCALL TOOLONGCALL", "?bad parameter\r\ncmd:"},
      {"MYCALL K0ABC-16", "?bad parameter\r\ncmd:"},
      {"ECHO MAYBE", "?bad parameter\r\ncmd:"},
      {"PACLEN 300", "?bad parameter\r\ncmd:"},
      {"MAXFRAME 0", "?bad parameter\r\ncmd:"},
      {"UN LORK VIA A,B,C,D,E,F,G,H,I", "?bad parameter\r\ncmd:"},
      {"UN LORK TO RELAY", "?bad parameter\r\ncmd:"},
      {"B SOMETIMES 3", "?bad parameter\r\ncmd:"},
      {"B E 251", "?bad parameter\r\ncmd:"},
      // Other dialects' commands are kept, not refused.
      {"VHF on", "VHF      was \r\ncmd:"},
      {"VHF off", "VHF      was on\r\ncmd:"},
      {"vhf", "VHF      off\r\ncmd:"},
      {"HBAUD 1200", "HBAUD    was 1200\r\ncmd:"},
      {"", "cmd:"},
      // Immediate commands print no "was".
      {"CONNECT", "Link state is: DISCONNECTED\r\ncmd:"},
      {"C K0XYZ", "*** retry count exceeded\r\n*** DISCONNECTED\r\ncmd:"},
      {"C ,", "?bad parameter\r\ncmd:"},
      {"D", "cmd:"},
      {"DISCONNECT", "cmd:"},
      {"RESTART", "BANNER\r\ncmd:"},
  };
  for (const auto& c : cases) EXPECT_EQ(Say(c.in), c.out) << c.in;
  // A BTEXT past 120 characters and a line past 255 are refused whole.
  EXPECT_EQ(Say("BT " + std::string(121, 'x')), "?too long\r\ncmd:");
  EXPECT_EQ(Say("BT " + std::string(300, 'x')), "?too long\r\ncmd:");
  EXPECT_EQ(tnc.Value("BTEXT"), "hello there");
  EXPECT_EQ(tnc.MyCall(), "K0ABC");
  EXPECT_EQ(tnc.UnprotoDest(), "LORK");
  EXPECT_TRUE(tnc.UnprotoPath().empty());
}

TEST_F(Tnc2Test, EchoPromptsAndCtrlC) {
  // Echo on: the typed line, CR LF, the answer, the prompt.
  tnc.FromHost("MYC");
  EXPECT_EQ(tnc.TakeToHost(), "MYC");
  tnc.FromHost("AL\x7f" "L\r");
  EXPECT_EQ(tnc.TakeToHost(), "AL\b \bL\r\nMYCALL   N0CALL\r\ncmd:");
  // Ctrl-C in command mode drops the partial line and says nothing.
  tnc.FromHost("GARB\x03\x03\x03");
  EXPECT_EQ(tnc.TakeToHost(), "GARB");
  EXPECT_EQ(Say("BK OFF"), "BK OFF\r\nBKONDEL  was ON\r\ncmd:");
  tnc.FromHost("AB\b");
  EXPECT_EQ(tnc.TakeToHost(), "AB\\");
  tnc.FromHost("\x03");
  // The CR is echoed before the command takes effect.
  EXPECT_EQ(Say("AUTOLF OFF"), "AUTOLF OFF\r\nAUTOLF   was ON\rcmd:");
  EXPECT_EQ(Say("K"), "K\r");
  EXPECT_TRUE(tnc.Converse());
  tnc.FromHost("\x03");
  EXPECT_EQ(tnc.TakeToHost(), "\rcmd:");
  EXPECT_FALSE(tnc.Converse());
}

TEST_F(Tnc2Test, InitSequenceOfTheProgram) {
  // What the program sends after three Ctrl-Cs; the lines of a typical
  // init file first. Every line gets a sensible answer and a prompt.
  tnc.FromHost("\x03\x03\x03");
  const char* lines[] = {"ECHO OFF",  "MCOM OFF",  "BK OFF",   "MSTAMP OFF", "FLOW OFF", "AUTOLF OFF",
                         "HEADERLN OFF", "LFADD OFF", "SCRN 0",  "* comment lines are not sent but harmless",
                         "UN LORK VIA RELAY", "MYCALL K0ABC-9", "HBAUD 1200", "VHF on", "MAX 1",
                         "AX25 off", "TXD 33",    "~a",       "|A",         "MYA ECHO",  "conv"};
  std::string all;
  for (const char* l : lines) all += std::string(l) + "\r";
  tnc.FromHost(all + "FULL ON\r\r\n");
  std::string out = tnc.TakeToHost();
  EXPECT_EQ(out.find("?bad parameter"), std::string::npos) << out;
  EXPECT_TRUE(tnc.Converse());
  EXPECT_EQ(tnc.MyCall(), "K0ABC-9");
  EXPECT_EQ(tnc.Value("MYALIAS"), "ECHO");
  EXPECT_EQ(tnc.Value("TXDELAY"), "33");
  EXPECT_TRUE(tnc.Monitor());
  // ReadTncPath's view: "UN " answered with the path where it looks for it.
  tnc.FromHost("\x03UN \r");
  std::string reply = tnc.TakeToHost();
  EXPECT_EQ(reply, "\rcmd:UNPROTO  LORK VIA RELAY\rcmd:");
}

TEST_F(Tnc2Test, ConverseLinesBecomeUiFrames) {
  Quiet();
  Say("MYCALL K0ABC-9");
  Say("UN LORK VIA RELAY,WIDE2-2");
  Say("PACLEN 10");
  Say("K");
  tnc.FromHost("\n!3855.00N/07630.00W>\r\r" "0123456789ABC\r");
  auto frames = tnc.TakeFrames();
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(MonitorHeader(frames[0]), "K0ABC-9>LORK,RELAY,WIDE2-2");
  EXPECT_FALSE(frames[0].digis[0].h);
  // PACLEN cuts as the characters come.
  EXPECT_EQ(frames[0].info, "!3855.00N/");
  EXPECT_EQ(frames[1].info, "07630.00W>");
  EXPECT_EQ(frames[2].info, "0123456789");
  EXPECT_EQ(frames[3].info, "ABC");
  // With CR on the CR travels in the information field.
  tnc.FromHost("\x03" "CR ON\rK\rhi\r");
  frames = tnc.TakeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].info, "hi\r");
  EXPECT_EQ(tnc.counts().framesSent, 5u);
}

TEST_F(Tnc2Test, HeardFramesShownWhileMonitorIsOn) {
  Quiet();
  ASSERT_TRUE(tnc.HeardLine("W9XYZ>APDW16,RELAY*,WIDE:>hello"));
  EXPECT_EQ(tnc.TakeToHost(), "W9XYZ>APDW16,RELAY*,WIDE:>hello\r\n");
  Say("HEADERLN ON");
  tnc.HeardLine("W9XYZ>APDW16:>x");
  EXPECT_EQ(tnc.TakeToHost(), "W9XYZ>APDW16:\r\n>x\r\n");
  Say("MONITOR OFF");
  tnc.HeardLine("W9XYZ>APDW16:>x");
  EXPECT_EQ(tnc.TakeToHost(), "");
  EXPECT_FALSE(tnc.HeardLine("not a frame"));
  EXPECT_EQ(tnc.counts().framesHeard, 3u);
}

TEST_F(Tnc2Test, HostThatStopsReadingLosesLinesNotMemory) {
  Quiet();
  std::string info(200, 'x');
  for (int i = 0; i < 5000; ++i) tnc.HeardLine("W9XYZ>APDW16:" + info);
  EXPECT_LE(tnc.ToHostSize(), Tnc2::kMaxToHost);
  EXPECT_GT(tnc.counts().monitorDropped, 0u);
  // Whole lines only: what is kept ends a line.
  std::string out = tnc.TakeToHost();
  EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

TEST_F(Tnc2Test, DigipeatsForMyCallAndAlias) {
  Quiet();
  Say("MYCALL K0ABC");
  Say("MYA RELAY");
  tnc.HeardLine("W9XYZ>APDW16,WIDE*,RELAY,WIDE2-2:>x");  // next unrepeated: RELAY
  tnc.HeardLine("W9XYZ>APDW16,RELAY*:>done");            // nothing left to repeat
  tnc.HeardLine("W9XYZ>APDW16,K0ABC-1:>other ssid");
  auto frames = tnc.TakeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(MonitorHeader(frames[0]), "W9XYZ>APDW16,WIDE,RELAY*,WIDE2-2");
  Say("DIGIPEAT OFF");
  tnc.HeardLine("W9XYZ>APDW16,K0ABC:>x");
  EXPECT_TRUE(tnc.TakeFrames().empty());
}

TEST_F(Tnc2Test, BeaconEveryOnASteppedClock) {
  Quiet();
  Say("BT >beacon text");
  Say("B E 6");  // every 60 s
  clock.Advance(59);
  EXPECT_TRUE(tnc.TakeFrames().empty()) << "early";
  tnc.Poll();
  EXPECT_TRUE(tnc.TakeFrames().empty());
  clock.Advance(1);
  tnc.Poll();
  auto frames = tnc.TakeFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].info, ">beacon text");
  EXPECT_EQ(MonitorHeader(frames[0]), "N0CALL>CQ");
  // A long pause gives one beacon, not a burst; then the rhythm goes on.
  clock.Advance(600);
  tnc.Poll();
  EXPECT_EQ(tnc.TakeFrames().size(), 1u);
  clock.Advance(60);
  tnc.Poll();
  EXPECT_EQ(tnc.TakeFrames().size(), 1u);
  // Across midnight the program epoch keeps counting.
  clock.Advance(12 * 3600 - 30);
  tnc.Poll();
  tnc.TakeFrames();
  clock.Advance(60);
  tnc.Poll();
  EXPECT_EQ(tnc.TakeFrames().size(), 1u);
  Say("B E 0");
  clock.Advance(3600);
  tnc.Poll();
  EXPECT_TRUE(tnc.TakeFrames().empty());
}

TEST_F(Tnc2Test, BeaconAfterWaitsForAQuietChannel) {
  Quiet();
  Say("BT quiet");
  Say("B A 3");  // 30 s after the last activity
  clock.Advance(20);
  tnc.HeardLine("W9XYZ>APDW16:>x");
  clock.Advance(20);
  tnc.Poll();
  EXPECT_TRUE(tnc.TakeFrames().empty());
  clock.Advance(10);
  tnc.Poll();
  EXPECT_EQ(tnc.TakeFrames().size(), 1u);
  clock.Advance(300);  // no activity since: no second one
  tnc.Poll();
  EXPECT_TRUE(tnc.TakeFrames().empty());
}

TEST_F(Tnc2Test, KissParametersFollowTheirCommands) {
  Quiet();
  Say("TXD 25");
  Say("PERSIST 200");
  Say("SLOT 5");
  Say("DWAIT 3");  // no KISS command of its own
  std::vector<KissParam> expect = {{kKissTxDelay, 25}, {kKissPersist, 200}, {kKissSlotTime, 5}};
  EXPECT_EQ(tnc.TakeKissParams(), expect);
  EXPECT_TRUE(tnc.TakeKissParams().empty());
  EXPECT_EQ(tnc.KissParamsSet(), expect);
  // RESET puts the modem back to the defaults it was moved from.
  Say("RESET");
  std::vector<KissParam> defaults = {{kKissTxDelay, 30}, {kKissPersist, 63}, {kKissSlotTime, 10}};
  EXPECT_EQ(tnc.TakeKissParams(), defaults);
  EXPECT_TRUE(tnc.KissParamsSet().empty());
}

}  // namespace
}  // namespace lork::link
