// The outgoing queue: retries, one line in flight per station, the
// acknowledgement that releases the next, composition and the erase keys.
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/prompts.h"
#include "receive/dispatch.h"
#include "stations/table.h"
#include "transmit/cycle.h"
#include "transmit/messages.h"
#include "tx_fixture.h"

namespace lork::transmit {
namespace {

// Works directly on the outgoing queue, which is a set of parallel arrays (text, next send time,
// period) used from index 1 up to outCount. An entry must be filled in all three, as Queue does.
class MsgQueueTest : public test::TxFixture {
 protected:
  MsgQueueTest() {
    stations::MakeStamps(lk);
    stations::HourTick(lk);
    // The ceiling for the retry period, low enough for the tests to reach it in a few sends.
    lk.cfg.maxPeriod = 60;
  }
  // Queues a line as composition leaves it: due at once, first period 8 s.
  void Queue(const std::string& to, const std::string& text, char n) {
    auto& tx = lk.tx;
    const int j = ++tx.outCount;
    // Column layout: "To " in 1 to 3, the callsign in 4 to 12, the colon in 13, then the text and
    // "{" with the message number. An acknowledgement overwrites six columns from 13 on.
    tx.OutMsgs[j] = "To " + PadTo(to, 9) + ":" + text + "{" + n;
    tx.msgNextSend[j] = static_cast<float>(pf.clock.Now() - 1);
    tx.msgSendPeriod[j] = 8;
  }
  // On the air the line loses its "To " and ends with a CR.
  static std::string Air(const std::string& to, const std::string& text, char n) {
    return PadTo(to, 9) + ":" + text + "{" + n + "\r";
  }
  void Rx(std::string line) {
    std::string out = PadTo("", 80);
    receive::DoRcvPkt(lk, line, out);
  }
  // Starting at 1 makes an empty or one-element list give no gaps.
  static std::vector<double> Gaps(const std::vector<double>& t) {
    std::vector<double> g;
    for (size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
    return g;
  }
  std::string Out(int j) const { return lk.tx.OutMsgs[j]; }
};

TEST_F(MsgQueueTest, UnansweredLineIsRepeatedAtGrowingIntervalsUpToTheMaximum) {
  Queue("W1AW", "Hello there", '1');
  // The period goes 8, 14, 23, 36.5, ...: each send waits the period it
  // grows to.
  std::vector<float> periods{lk.tx.msgSendPeriod[1]};
  // Each send grows the period by half plus 2, so 8 becomes 14 and 56.75 would become 87.125 but
  // is cut to 60. That last step comes about 130 seconds in, within the 150 seconds of 600 passes.
  for (int pass = 0; pass < 600 && periods.size() < 8; ++pass) {
    RunCycles(0.25, 0.25);
    if (lk.tx.msgSendPeriod[1] != periods.back()) periods.push_back(lk.tx.msgSendPeriod[1]);
  }
  // Exact comparison works because these values are halves and quarters, which a float holds
  // without rounding.
  EXPECT_EQ(periods, (std::vector<float>{8, 14, 23, 36.5, 56.75, 60}));
  RunCycles(200, 0.25);
  const auto gaps = Gaps(TimesOf(Air("W1AW", "Hello there", '1')));
  const std::vector<double> want{14, 23, 36.5, 56.75, 60, 60, 60};
  ASSERT_GE(gaps.size(), want.size());
  // A send itself takes a moment at the TNC, and passes come every 0.25 s.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(gaps[i], want[i], 0.75) << "gap " << i;
}

// A letter after BLN makes the bulletin permanent. Growing by half plus 2 from 8, its period
// passes 300 at the eighth send, well within 1200 seconds.
TEST_F(MsgQueueTest, OnlyPermanentBulletinsOutgrowTheMaximum) {
  Queue("BLN1", "Net tonight", '1');
  Queue("BLNA", "Hamfest in May", '2');
  RunCycles(1200, 1);
  EXPECT_FLOAT_EQ(lk.tx.msgSendPeriod[1], 60);
  EXPECT_GT(lk.tx.msgSendPeriod[2], 300);
  // Both are on the own board as well.
  EXPECT_EQ(lk.rx.bulletinCount, 2);
}

TEST_F(MsgQueueTest, OneLineInFlightPerStationEachReleasedByTheAckBeforeIt) {
  Queue("W1AW", "first", '1');
  Queue("W1AW", "second", '2');
  Queue("K1ABC", "to another", '3');
  Queue("W1AW", "third", '4');
  RunCycles(30, 1);
  EXPECT_GE(Count(Air("W1AW", "first", '1')), 2);
  EXPECT_GE(Count(Air("K1ABC", "to another", '3')), 2);
  EXPECT_EQ(Count(Air("W1AW", "second", '2')), 0);

  Rx("W1AW>LORK:N0CALL-9 :ack1");
  EXPECT_EQ(Out(1), "To W1AW     *ACK* {1");
  EXPECT_EQ(Count(Air("W1AW", "second", '2')), 1);  // at once, not at the next pass
  EXPECT_EQ(Count(Air("W1AW", "third", '4')), 0);
  // Counted after the acknowledgement, so an unchanged count a minute later proves that the
  // retries stopped.
  const int firstSends = Count(Air("W1AW", "first", '1'));
  RunCycles(60, 1);
  EXPECT_EQ(Count(Air("W1AW", "first", '1')), firstSends);
  EXPECT_EQ(Count(Air("W1AW", "third", '4')), 0);

  Rx("W1AW>LORK:N0CALL-9 :ack7");  // no such line
  Rx("K1ABC>LORK:N0CALL-9 :ack2");  // not its line
  EXPECT_EQ(Out(2), "To W1AW     :second{2");
  EXPECT_EQ(Out(4), "To W1AW     :third{4");
  // The acknowledgement needs both the right sender and the right number; this is the first since
  // ack1 to have both.
  Rx("W1AW>LORK:N0CALL-9 :ack2");
  EXPECT_EQ(Count(Air("W1AW", "third", '4')), 1);
}

class ComposeTest : public MsgQueueTest {
 protected:
  // Runs the command with its key in forceSend and the operator's typing.
  void Compose(const std::string& key, const std::vector<std::string>& answers) {
    // The answers are queued before the command runs. An empty one is a bare Enter, which accepts
    // the proposed callsign or leaves the text empty.
    for (const auto& a : answers) fx.keys.Type(a + "\r");
    lk.core.forceSend = key;
    ComposeMessage(lk);
  }
  std::string Notice() { return fx.Row(lk.core.textRows - 1); }
};

// A short text gets four blanks added. Without them "*ACK* ", written over six columns from the
// colon on, would wipe out the brace and number of ":hi{1".
TEST_F(ComposeTest, TypedLineIsNumberedPaddedListedAndSentAtOnce) {
  Compose("S", {"w1aw", "hi"});
  EXPECT_EQ(Out(1), "To W1AW     :hi    {1");
  EXPECT_EQ(Count(Air("W1AW", "hi    ", '1')), 1);
  EXPECT_EQ(RTrim(Mid(lk.stations.AllTable[lk.stations.allCount], 1)), ">W1AW     :hi    {1");
  EXPECT_EQ(lk.core.screenName, "MSGS");
  EXPECT_EQ(RTrim(fx.Row(lk.core.textRows - 2)), "To W1AW     :hi");
}

// After 9 the number goes back to 1, not 0. The empty callsign in the second call takes W1AW
// again.
TEST_F(ComposeTest, NumbersRunOneToNineAndStartAgain) {
  lk.tx.msgNumber = 8;
  Compose("S", {"W1AW", "nine is next"});
  Compose("S", {"", "then one"});
  EXPECT_EQ(Right(Out(1), 1), "9");
  EXPECT_EQ(Out(2), "To W1AW     :then one{1");
}

// The path code XY takes the place of "To", so the callsign still starts in column 4.
TEST_F(ComposeTest, SlashCodeNamesThePathAndControlBytesNeverGetIn) {
  Compose("S", {"k1abc/xy", "via \x03the\x01 named path"});
  EXPECT_EQ(Out(1), "XY K1ABC    :via the named path{1");
}

// An empty key means reply: the callsign comes from the incoming line, so the one typed answer is
// the text.
TEST_F(ComposeTest, ReplyGoesToTheLastSenderWithoutAsking) {
  lk.rx.inCount = 1;
  lk.rx.MsgInText[1] = "K1ABC    :are you there?{3";
  Compose("", {"yes I am"});
  EXPECT_EQ(Out(1), "To K1ABC    :yes I am{1");
}

TEST_F(ComposeTest, HookedStationIsProposedAndReleased) {
  lk.stations.positCount = 1;
  lk.stations.PositsTable[1] = PadTo("W3XYZ-7  ", 80);
  lk.stations.hookedPosit = 1;
  Compose("S", {"", "hello hooked"});
  EXPECT_EQ(Out(1), "To W3XYZ-7  :hello hooked{1");
  // Released after use, so the next message does not propose this station again.
  EXPECT_EQ(lk.stations.hookedPosit, -1);
}

// A digit moves up by one and wraps from 9 to 0; a letter starts again at 0. The queue is emptied
// for each case but the message number runs on, so just the callsign columns are compared.
TEST_F(ComposeTest, BulletinNameMovesOnWhenProposedAgain) {
  struct Case {
    const char* before;
    const char* after;
  };
  for (const Case c : {Case{"BLN3", "BLN4"}, Case{"BLN9", "BLN0"}, Case{"BLNA", "BLN0"}}) {
    SCOPED_TRACE(c.before);
    lk.tx.outCount = 0;
    Queue(c.before, "first bulletin", '1');
    Compose("S", {"", "next bulletin"});
    EXPECT_EQ(Cols(Out(2), 4, 12), PadTo(c.after, 9));
  }
}

TEST_F(ComposeTest, SingleDigitCopiesAnUnacknowledgedLine) {
  Queue("W1AW", "the long text to copy", '1');
  Queue("W1AW", "acknowledged one", '2');
  SetCols(lk.tx.OutMsgs[2], 13, "*ACK* ");
  Compose("S", {"K1ABC", "1"});
  EXPECT_EQ(Out(3), "To K1ABC    :the long text to copy{1");
  Compose("S", {"K1ABC", "2"});
  EXPECT_EQ(Out(4), "To K1ABC    :2    {2");
}

// A log note goes to AllTable instead of the queue, and a slave may send bulletins but no
// messages.
TEST_F(ComposeTest, LineIsAbandonedForLogNotesEmptyTextsAndASlavesMessages) {
  Compose("S", {"LOG", "worked W1AW on 40m"});
  EXPECT_EQ(lk.tx.outCount, 0);
  EXPECT_EQ(RTrim(lk.stations.AllTable[lk.stations.allCount]), "LOG NOTE: worked W1AW on 40m");
  Compose("S", {"W1AW", ""});
  EXPECT_EQ(lk.tx.outCount, 0);
  lk.cfg.masterSlaveRole = -1;
  Compose("S", {"W1AW", "not from a slave"});
  EXPECT_EQ(lk.tx.outCount, 0);
  Compose("S", {"BLN1", "but bulletins are fine"});
  EXPECT_EQ(lk.tx.outCount, 1);
  // The abandoned lines used up no numbers: the bulletin is the first to get one.
  EXPECT_EQ(lk.tx.msgNumber, 1);
}

TEST_F(ComposeTest, FullQueueRefusesSButF2DropsTheOldestMessageLine) {
  for (int j = 1; j <= 9; ++j) Queue(j % 2 ? "BLN" + std::to_string(j) : "W1AW", "line " + std::to_string(j), '0' + j);
  // No answers are queued, as a full queue has to refuse before the first prompt.
  Compose("S", {});
  EXPECT_EQ(lk.tx.outCount, 9);
  EXPECT_NE(Instr(Notice(), "*** Outgoing MSG buffer full!"), 0);

  lk.rx.inCount = 1;
  lk.rx.MsgInText[1] = "K1ABC    :hello{3";
  MessagesPage(lk);
  Compose("", {"reply to you"});
  EXPECT_EQ(lk.tx.outCount, 9);
  EXPECT_EQ(Out(1), "To BLN1     :line 1{1");
  EXPECT_EQ(Out(2), "To BLN3     :line 3{3");  // line 2, the first message line, went
  EXPECT_EQ(Out(9), "To K1ABC    :reply to you{1");
}

// The limit here is 22 lines for both directions together: 14 incoming and 7 queued leave room for
// one more, although the queue alone could hold nine.
TEST_F(ComposeTest, IncomingAndOutgoingLinesShareTheScreen) {
  lk.rx.inCount = 14;
  for (int i = 1; i <= 14; ++i) lk.rx.MsgInText[i] = "K1ABC    :line " + std::to_string(i);
  for (int j = 1; j <= 7; ++j) Queue("W1AW", "queued " + std::to_string(j), static_cast<char>('0' + j));
  Compose("S", {"W1AW", "the 22nd line"});
  EXPECT_EQ(lk.tx.outCount, 8);
  Compose("S", {});
  EXPECT_EQ(lk.tx.outCount, 8);
  EXPECT_NE(Instr(Notice(), "*** Outgoing MSG buffer full!"), 0);
}

// In meteor scatter mode a line already in the queue is kept and the new one is not added.
TEST_F(ComposeTest, MeteorScatterKeepsOnlyTheFirstLine) {
  lk.tx.meteorScatterMode = -1;
  Queue("W1AW", "the one burst line", '1');
  Compose("S", {"K1ABC", "a second line"});
  EXPECT_EQ(lk.tx.outCount, 1);
  EXPECT_EQ(Out(1), "To W1AW     :the one burst line{1");
}

TEST_F(ComposeTest, EraseTakesAcknowledgedLinesFirstThenMessagesThenTheFirst) {
  Queue("BLN1", "bulletin", '1');
  Queue("W1AW", "message", '2');
  Queue("K1ABC", "answered", '3');
  SetCols(lk.tx.OutMsgs[3], 13, "*ACK* ");
  EraseOutgoing(lk);  // not on the messages page: nothing happens
  EXPECT_EQ(lk.tx.outCount, 3);
  MessagesPage(lk);
  lk.core.forceSend = "E";
  EraseOutgoing(lk);
  ASSERT_EQ(lk.tx.outCount, 2);
  EXPECT_EQ(Cols(Out(2), 4, 12), "W1AW     ");
  EraseOutgoing(lk);
  ASSERT_EQ(lk.tx.outCount, 1);
  EXPECT_EQ(Cols(Out(1), 4, 12), "BLN1     ");
  Queue("BLN2", "second bulletin", '4');
  // Set far in the future so that a send right after the erase can only come from the erase
  // itself; Take then clears the earlier bytes.
  lk.tx.msgNextSend[2] = 1e9;
  Take();
  EraseOutgoing(lk);
  ASSERT_EQ(lk.tx.outCount, 1);
  EXPECT_EQ(Cols(Out(1), 4, 12), "BLN2     ");
  EXPECT_NE(Take().find(Air("BLN2", "second bulletin", '4')), std::string::npos);  // due at once
  // The line has moved to index 1, and its period has grown once from 8, which means a single
  // send.
  EXPECT_EQ(lk.tx.msgSendPeriod[1], 8 * 1.5 + 2);
}

// The duplicate count must move down together with its text, or it would end up beside another
// message.
TEST_F(ComposeTest, KillDropsTheOldestIncomingLine) {
  lk.rx.inCount = 2;
  lk.rx.MsgInText[1] = "K1ABC    :old{1";
  lk.rx.MsgInText[2] = "W1AW     :new{2";
  lk.rx.MsgInDupes[2] = 3;
  KillIncoming(lk);
  EXPECT_EQ(lk.rx.inCount, 2);  // only on the messages page
  MessagesPage(lk);
  KillIncoming(lk);
  ASSERT_EQ(lk.rx.inCount, 1);
  EXPECT_EQ(lk.rx.MsgInText[1], "W1AW     :new{2");
  EXPECT_EQ(lk.rx.MsgInDupes[1], 3);
  EXPECT_EQ(RTrim(fx.Row(lk.core.textRows - 2)), "Fm W1AW     :new");
  EXPECT_EQ(RTrim(fx.Row(lk.core.textRows - 3)), "");  // the freed row
  // The second of these calls finds the list empty and must leave the count at 0.
  KillIncoming(lk);
  KillIncoming(lk);
  EXPECT_EQ(lk.rx.inCount, 0);
}

// The list is built up from the bottom, with the newest incoming line last. The page leaves out
// the brace and number, and a line without a number is shown whole.
TEST_F(ComposeTest, MessagesPageListsOutgoingAboveIncoming) {
  Queue("W1AW", "going out", '1');
  lk.rx.inCount = 2;
  lk.rx.MsgInText[1] = "K1ABC    :first in{1";
  lk.rx.MsgInText[2] = "K1ABC    :no number";
  MessagesPage(lk);
  const int rows = lk.core.textRows;
  EXPECT_EQ(RTrim(fx.Row(2)), "    ALL MESSAGES TO/FROM YOU");
  // The list ends above the notice row.
  EXPECT_EQ(RTrim(fx.Row(rows - 4)), "To W1AW     :going out");
  EXPECT_EQ(RTrim(fx.Row(rows - 3)), "Fm K1ABC    :first in");
  EXPECT_EQ(RTrim(fx.Row(rows - 2)), "Fm K1ABC    :no number");
  EXPECT_EQ(RTrim(fx.Row(rows - 1)), "");
}

TEST_F(ComposeTest, CommandKeysReachTheMessageRoutines) {
  // The code is pushed as one key and the typing as single characters. DispatchCommand takes the
  // first, and the message routine reads the rest within the same call.
  auto key = [&](const std::string& code, const std::string& typed = "") {
    fx.keys.Push(code);
    fx.keys.Type(typed);
    core::DispatchCommand(lk);
  };
  key("R");
  EXPECT_EQ(lk.core.screenName, "MSGS");
  key("S", "W1AW\rfrom the S key\r");
  EXPECT_EQ(Out(1), "To W1AW     :from the S key{1");
  lk.rx.inCount = 1;
  lk.rx.MsgInText[1] = "K1ABC    :hello{3";
  // The function key code starts with a NUL byte, so the length is given; without it the string
  // would come out empty.
  key(std::string("\0<", 2), "from F2\r");  // F2
  EXPECT_EQ(Out(2), "To K1ABC    :from F2{2");
  SetCols(lk.tx.OutMsgs[1], 13, "*ACK* ");
  key("E");
  EXPECT_EQ(lk.tx.outCount, 1);
  key("K");
  EXPECT_EQ(lk.rx.inCount, 0);
}

}  // namespace
}  // namespace lork::transmit
