// What the operator sees around own transmissions, driven by keys: the
// flags bar after a manual send and a network hold, the messages page after
// an abandoned line, a received object under Ins, meteor-scatter mode on
// and off.
#include <gtest/gtest.h>

#include <string>

#include "core/text.h"
#include "files/settings.h"
#include "receive/dispatch.h"
#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"
#include "transmit/modes.h"
#include "tx_fixture.h"

namespace lork {
namespace {

// Types keys or feeds received lines into one program state and then reads the screen rows back as
// text. The constructor sets up stamps, the map screen, transmitting on and a path, and each test
// changes only what it needs beyond that. Keys queues the typing and runs main loop passes until
// it is used up, while Rx hands a line straight to the receive code without any loop pass. Tests
// that call a transmit function directly must queue its answers first.
class TxScreen : public test::TxFixture {
 protected:
  TxScreen() {
    stations::MakeStamps(lk);
    lk.core.screenName = "MAP";
    lk.cfg.transmitEnabled = -1;
    lk.cfg.digiPath = " VIA WIDE2-2";
  }
  void Keys(const std::string& typed) {
    fx.keys.Type(typed);
    Run();
  }
  // Ends only when the key queue is empty, so a pass has to take waiting keys sooner or later or
  // the test hangs.
  void Run() {
    while (fx.keys.Waiting() > 0) core::MainLoopPass(lk);
  }
  std::string Flags() const { return fx.Row(lk.core.textRows - 1); }
  // Counts rows, not occurrences: a text found twice in one row adds 1. Rows are numbered from 1.
  int RowsWith(const std::string& text) const {
    int n = 0;
    for (int r = 1; r <= lk.core.textRows; ++r) n += fx.Row(r).find(text) != std::string::npos;
    return n;
  }
  void Rx(std::string line) {
    std::string out = PadTo("", 80);
    receive::DoRcvPkt(lk, line, out);
  }
};

TEST_F(TxScreen, ManualSendLeavesTheFlagsBarAsItWas) {
  transmit::FlagsLine(lk);
  const std::string before = Flags();
  // Without this check two blank rows would also compare as equal below.
  ASSERT_EQ(Left(before, 5), " XMT ");
  Keys("XP");
  EXPECT_EQ(Flags(), before);
}

TEST_F(TxScreen, NetMinimizeShowsOnTheFlagsBarAndEndsCleanly) {
  transmit::FlagsLine(lk);
  lk.cfg.netCheckValue = 15;
  // Hour 12 of day 14 with the numbers 3 and 5.
  Rx("N0NET>LORK:!LORKM>xxxx003xxxx12xxxx005xxxx14");
  EXPECT_EQ(lk.cfg.transmitEnabled, 0);
  EXPECT_EQ(Left(Flags(), 5), " xmt ");
  fx.Advance(5);
  Keys(" ");  // a pass of the keyboard loop shows the hold
  ASSERT_NE(fx.Row(1).find("NET MINIMIZED!"), std::string::npos);
  fx.Advance(2000);
  // Called directly, so the end of the hold is tested without a key or a loop pass playing a part.
  transmit::NetMinimizeHold(lk);
  EXPECT_EQ(lk.cfg.transmitEnabled, -1);
  EXPECT_EQ(Left(Flags(), 5), " XMT ");
  EXPECT_EQ(fx.Row(1).find("NET MINIMIZED!"), std::string::npos);
}

TEST_F(TxScreen, ViewModeRawLinesShowNothingOfTheFlagsBar) {
  Keys("V");
  ASSERT_EQ(lk.core.screenName, "VIEW");
  transmit::FlagsLine(lk);  // as a path change between two lines does
  Rx("K1ABC>LORK:>on");
  EXPECT_EQ(RowsWith("VHF"), 0);
  EXPECT_EQ(RowsWith("VIA WIDE2-2"), 0);
  // The 15 characters are padded with 65 blanks, so a match also proves that nothing else stands
  // on that row.
  EXPECT_EQ(RowsWith(PadTo(" K1ABC>LORK:>on", 80)), 1);
}

TEST_F(TxScreen, AbandonedLineLeavesOneCopyOfEachOutgoingLine) {
  lk.tx.OutMsgs[1] = "To W1AW     :first line{1";
  lk.tx.outCount = 1;
  lk.tx.msgNextSend[1] = 1e9;
  // An empty text, and a note for the log.
  for (const char* typed : {"W1AW\r\r", "LOG\ra note\r"}) {
    const std::string text = typed;
    fx.keys.Type(text);
    lk.core.forceSend = "S";
    transmit::ComposeMessage(lk);
    EXPECT_EQ(lk.tx.outCount, 1) << text;
    EXPECT_EQ(RowsWith("To W1AW     :first line"), 1) << text;
    EXPECT_EQ(RowsWith("Entr MsgText"), 0) << text;
  }
}

TEST_F(TxScreen, InsOnAReceivedObjectNeedsAChangeAndConsent) {
  stations::AddPosit(lk, "STORM");
  const int slot = lk.stations.curPosit;
  // Counting from 0, the mark '*' before the second time is character 17, the one the cases check.
  lk.stations.PositsTable[slot] = PadTo("STORM     141130 *141130z3858.00N/07634.00W@090/010 storm", 80);
  lk.stations.hookedPosit = slot;
  lk.cfg.uplinksEnabled = -1;
  const std::string ins = platform::PcCode(platform::Key::kIns);
  struct Case {
    const char* what;
    std::string course, speed, consent;
    char mark;
  };
  const Case cases[] = {
      {"nothing edited", "", "", "", '*'},
      {"edited, not taken", "180", "", "N", '*'},
      {"edited and taken", "270", "", "Y", '+'},
  };
  for (const Case& c : cases) {
    fx.keys.Push(ins);
    // The second case types 180, Enter, Enter, N: a new course, the speed left empty, consent
    // refused. The case that is taken comes last because it changes the mark for good.
    fx.keys.Type(c.course + "\r" + c.speed + "\r" + c.consent);
    Run();
    EXPECT_EQ(lk.stations.PositsTable[slot][17], c.mark) << c.what;
    fx.Advance(10);
    transmit::ObjectPass(lk);
    // Compares two truths: the object, its name padded to nine characters, must go out when the
    // mark is '+' and must stay unsent when it is '*'.
    EXPECT_EQ(Take().find("STORM    *") != std::string::npos, c.mark == '+') << c.what;
    lk.stations.hookedPosit = slot;
  }
}

TEST_F(TxScreen, MeteorScatterOnAndOffLeavesTheOwnRecordsAndPaths) {
  lk.cfg.altPathName = "ALT";
  lk.cfg.altPathPercent = 25;
  // A copy, since the toggle rewrites this record and the end of the test needs the old text.
  const std::string beacon = lk.stations.LatestTable[0];
  // heading, power, duty cycle, sector
  fx.keys.Type("90\r100\r\r\r");
  transmit::MeteorScatterToggle(lk);
  const std::string& on = lk.stations.LatestTable[0];
  EXPECT_EQ(Left(on, 10), "N0CALL-9  ");
  EXPECT_EQ(Mid(on, 26, 3), "^93");
  EXPECT_EQ(lk.cfg.digiPath, "");

  // Taken while the mode is on: the settings must hold the normal record, path and alternate path,
  // not the temporary ones.
  const std::string saved = files::SettingsText(lk);
  EXPECT_NE(saved.find("\r\n" + RTrim(beacon) + "\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\n VIA WIDE2-2\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\"ALT\",25"), std::string::npos);

  transmit::MeteorScatterToggle(lk);
  EXPECT_EQ(lk.stations.LatestTable[0], beacon);
  EXPECT_EQ(lk.cfg.digiPath, " VIA WIDE2-2");
  EXPECT_EQ(lk.cfg.altPathName, "ALT");
  EXPECT_EQ(lk.cfg.altPathPercent, 25);
}

}  // namespace
}  // namespace lork
