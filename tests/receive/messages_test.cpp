// Messages, acknowledgements, bulletins and heard traffic as they arrive.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/prompts.h"
#include "platform/serial.h"
#include "receive/bulletins.h"
#include "receive/messages.h"
#include "rx_fixture.h"
#include "transmit/messages.h"

namespace lork::receive::testing {
namespace {

// Puts a port that records its writes in place of the TNC, so that the tests can see each
// acknowledgement or reject as it would go on the air.
class MsgTest : public RxTest {
 protected:
  MsgTest() {
    auto port = std::make_unique<platform::MemoryPort>("COM1:");
    tnc = port.get();
    // Collects the written bytes in the order they come; Sent hands them out and empties the
    // store.
    tnc->onWrite = [this](std::string_view bytes) { sent += bytes; };
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
  }
  // What went to the TNC since the last call.
  std::string Sent() { return std::exchange(sent, {}); }
  // Queues an outgoing line to `to` numbered `n`.
  void Outgoing(const std::string& to, const std::string& text, char n) {
    auto& tx = lk.tx;
    // The count is raised first because the lines are numbered from 1.
    ++tx.outCount;
    tx.OutMsgs[tx.outCount] = "To " + PadTo(to, 9) + ":" + text + "{" + n;
    // A send time this far ahead keeps the queued lines from going out, so Sent holds nothing but
    // answers.
    tx.msgNextSend[tx.outCount] = 1e9;
    tx.msgSendPeriod[tx.outCount] = 8;
  }
  std::string In(int i) const { return lk.rx.MsgInText[i]; }

  platform::MemoryPort* tnc = nullptr;
  std::string sent;
};

// Checks the stored form, which is the sender in nine columns and the text without its number,
// along with the acknowledgement. A line without a number is answered with a bare "ack".
TEST_F(MsgTest, LinesToTheOperatorAreStoredAndAnswered) {
  struct Case {
    const char* own;
    const char* line;
    const char* stored;
    const char* reply;
  };
  const Case cases[] = {
      {"N0CALL", "W1AW>LORK:N0CALL   :Hello{5", "W1AW     :Hello{5", "W1AW     :ack5\r"},
      {"N0CALL", "W1AW>LORK:N0CALL   :no number", "W1AW     :no number", "W1AW     :ack\r"},
      {"N0CALL", "W1AW>LORK:n0call   :lower case{1", "W1AW     :lower case{1", "W1AW     :ack1\r"},
      {"N0CALL-15", "W1AW>LORK:N0CALL-15:Hi{2", "W1AW     :Hi{2", "W1AW     :ack2\r"},
      // A query word starts a message only when more text follows.
      {"N0CALL", "W1AW>LORK:N0CALL   :?LORK? and more text{3", "W1AW     :?LORK? and more text{3",
       "W1AW     :ack3\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    lk.rx.inCount = 0;
    // The trimmed own call is emptied because the next line puts another call into the own record.
    lk.rx.myCallTrim.clear();
    SetCols(lk.stations.PositsTable[0], 1, PadTo(c.own, 9));
    // Throws away what an earlier case sent.
    Sent();
    EXPECT_EQ(Rx(c.line), "Msg:");
    ASSERT_EQ(lk.rx.inCount, 1);
    EXPECT_EQ(In(1), c.stored);
    EXPECT_EQ(lk.rx.MsgInDupes[1], 0);
    EXPECT_EQ(Sent(), c.reply);
  }
}

TEST_F(MsgTest, NewLineGoesOnTheAllListAndSounds) {
  Rx("W1AW>LORK:N0CALL   :Hello there{5");
  EXPECT_EQ(RTrim(lk.stations.AllTable[lk.stations.allCount]), "W1AW      Hello there");
  EXPECT_EQ(lk.core.screenName, "MSGS");
  // Other tones may come first, for instance those for a new station, so only the end of the
  // recording is compared.
  const auto tail = std::vector(f.speaker.tones.end() - static_cast<long>(AlertTones(7).size()), f.speaker.tones.end());
  EXPECT_EQ(tail, AlertTones(7));
}

TEST_F(MsgTest, DuplicatesAreCountedAnsweredAndWarnedAboutFromTheFourth) {
  const std::string line = "W1AW>LORK:N0CALL   :Hello{5";
  Rx(line);
  Sent();
  for (int repeat = 1; repeat <= 4; ++repeat) {
    SCOPED_TRACE(repeat);
    f.speaker.tones.clear();
    // A warning left from an earlier repeat would look like one from this repeat.
    core::BlankRow(lk, lk.core.textRows - 1);
    const std::string status = Rx(line);
    EXPECT_EQ(status, "DUPE[" + std::to_string(repeat) + "] " + line);
    // Each repeat is acknowledged again although it is not stored: the sender repeats because it
    // has not heard an answer.
    EXPECT_EQ(Sent(), "W1AW     :ack5\r");
    EXPECT_EQ(lk.rx.inCount, 1);
    const bool warned = Instr(f.Row(lk.core.textRows - 1), "may not be routed correctly") > 0;
    EXPECT_EQ(warned, repeat == 4);
    // The fourth repeat sounds the alert twice, the earlier ones not at all.
    auto twice = AlertTones(4);
    const auto four = AlertTones(4);
    twice.insert(twice.end(), four.begin(), four.end());
    EXPECT_EQ(f.speaker.tones, repeat == 4 ? twice : std::vector<platform::headless::ToneRecord>{});
  }
  EXPECT_EQ(lk.rx.MsgInDupes[1], 4);
}

TEST_F(MsgTest, FullStoreRejectsTheThirteenthLineWithTenOutgoing) {
  for (int j = 0; j < 10; ++j) Outgoing("K1ABC", "queued line", static_cast<char>('0' + j % 9 + 1));
  // The lines share the number 1 but differ in text, so none of them counts as a duplicate.
  for (int i = 1; i <= 11; ++i) Rx("W1AW>LORK:N0CALL   :line " + std::to_string(i) + "{1");
  ASSERT_EQ(lk.rx.inCount, 11);
  Sent();
  Rx("W1AW>LORK:N0CALL   :line 12{7");
  EXPECT_EQ(lk.rx.inCount, 12);
  EXPECT_EQ(Sent(), "W1AW     :ack7\r");
  // The thirteenth would pass 22 - 10 lines.
  f.speaker.tones.clear();
  Rx("W1AW>LORK:N0CALL   :line 13{8");
  EXPECT_EQ(lk.rx.inCount, 12);
  // The reject carries the line's own number, as an acknowledgement would, so the sender can tell
  // which line was refused.
  EXPECT_EQ(Sent(), "W1AW     :rej8\r");
  EXPECT_EQ(f.speaker.tones, AlertTones(7));
  // Room made on the outgoing side is room for incoming lines.
  lk.tx.outCount = 9;
  // The refused line was not stored, so sending it again makes it a new line and not a duplicate.
  Rx("W1AW>LORK:N0CALL   :line 13{8");
  EXPECT_EQ(lk.rx.inCount, 13);
}

TEST_F(MsgTest, SlaveStoresButNeverAnswers) {
  lk.cfg.masterSlaveRole = -1;
  Rx("W1AW>LORK:N0CALL   :Hello{5");
  EXPECT_EQ(lk.rx.inCount, 1);
  EXPECT_EQ(Sent(), "");
}

// The cases build on each other, since marks made by one line stay for the next. Number 5 is in
// use for two stations, so the sender has to match as well as the number. Case does not matter,
// and an answer without a number marks nothing.
TEST_F(MsgTest, AcknowledgementMarksOnlyTheLineWithItsNumber) {
  Outgoing("W1AW", "first line", '4');
  Outgoing("W1AW", "second line", '5');
  Outgoing("K1ABC", "other station", '5');
  struct Case {
    const char* line;
    const char* want1;
    const char* want2;
    const char* want3;
  };
  const Case cases[] = {
      {"W1AW>LORK:N0CALL   :ack9", "To W1AW     :first line{4", "To W1AW     :second line{5",
       "To K1ABC    :other station{5"},
      {"W1AW>LORK:N0CALL   :ack", "To W1AW     :first line{4", "To W1AW     :second line{5",
       "To K1ABC    :other station{5"},
      {"W1AW>LORK:N0CALL   :ACK5", "To W1AW     :first line{4", "To W1AW     *ACK* d line{5",
       "To K1ABC    :other station{5"},
      {"K1ABC>LORK:N0CALL   :rej5", "To W1AW     :first line{4", "To W1AW     *ACK* d line{5",
       "To K1ABC    *REJ*  station{5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Rx(c.line);
    EXPECT_EQ(lk.tx.OutMsgs[1], c.want1);
    EXPECT_EQ(lk.tx.OutMsgs[2], c.want2);
    EXPECT_EQ(lk.tx.OutMsgs[3], c.want3);
  }
  EXPECT_EQ(lk.rx.inCount, 0);  // answers are never stored as messages
}

TEST(BulletinKeyTest, KeepsAsMuchOfTheNameAsTheCallsignLeavesRoomFor) {
  // The keys are 12 characters. N0CALL and its ">" leave five, enough for a blank and BLN1;
  // N0CALL-12 leaves two, which take the first and last character, B1.
  EXPECT_EQ(BulletinKey("N0CALL   ", "BLN1"), "N0CALL> BLN1");
  EXPECT_EQ(BulletinKey("N0CALL1  ", "BLN1"), "N0CALL1>BLN1");
  EXPECT_EQ(BulletinKey("N0CALL-12", "BLN1"), "N0CALL-12>B1");
  EXPECT_EQ(BulletinKey("W1AW     ", "BLNQST"), "W1AW> BLNQST");
}

TEST_F(MsgTest, LaterBulletinReplacesTheEarlierUnderItsKey) {
  Rx("K0XYZ>LORK:BLN1     :Net tonight");
  Rx("K0XYZ>LORK:BLN2     :Bring coffee{3");
  // Cleared so that the flag can only come from the next bulletin.
  lk.rx.newBulletin = false;
  Rx("K0XYZ>LORK:BLN1     :Net cancelled");
  EXPECT_TRUE(lk.rx.newBulletin);
  ASSERT_EQ(lk.rx.bulletinCount, 2);
  EXPECT_EQ(RTrim(lk.rx.Bulletins[1]), "K0XYZ> BLN1 :Net cancelled");
  EXPECT_EQ(RTrim(lk.rx.Bulletins[2]), "K0XYZ> BLN2 :Bring coffee");
  lk.rx.newBulletin = false;
  // Only the line number differs from the stored bulletin, and that is not part of the text
  // compared.
  Rx("K0XYZ>LORK:BLN2     :Bring coffee{4");
  EXPECT_FALSE(lk.rx.newBulletin);  // the same text again changes nothing
  EXPECT_EQ(lk.rx.bulletinCount, 2);
  EXPECT_EQ(lk.rx.inCount, 0);
}

TEST_F(MsgTest, FullBoardStaysSortedAndDropsItsLastLine) {
  // Fills all 23 lines with W10B to W32B, which already come in sorted order.
  for (int i = 0; i < 23; ++i) Rx("W" + std::to_string(10 + i) + "B>LORK:BLN1     :text");
  ASSERT_EQ(lk.rx.bulletinCount, 23);
  Rx("A1AA>LORK:BLN1     :first in order");
  EXPECT_EQ(lk.rx.bulletinCount, 23);
  EXPECT_EQ(RTrim(lk.rx.Bulletins[1]), "A1AA> BLN1  :first in order");
  EXPECT_EQ(Left(lk.rx.Bulletins[23], 5), "W31B>");  // W32B dropped out
  // Strictly rising order also shows that no line stands on the board twice.
  for (int i = 2; i <= 23; ++i) EXPECT_LT(lk.rx.Bulletins[i - 1], lk.rx.Bulletins[i]);
  Rx("Z9ZZ>LORK:BLN1     :sorts last");
  // A line that sorts after the last one finds no room on a full board and pushes nothing out.
  EXPECT_EQ(Left(lk.rx.Bulletins[23], 5), "W31B>");
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(lk.rx.Bulletins[i].size(), 80u);
}

TEST_F(MsgTest, AltEErasesTheBoard) {
  Rx("K0XYZ>LORK:BLN1     :Net tonight");
  EraseBulletins(lk);
  EXPECT_EQ(lk.rx.bulletinCount, 0);
  EXPECT_EQ(Trim(lk.rx.Bulletins[1]), "");
}

TEST_F(MsgTest, TrafficBetweenOthersIsLoggedOnceUnderItsKey) {
  auto& st = lk.stations;
  const int before = st.mailIndex;
  Rx("K0CALL>LORK:W1XYZ    :Hi");
  ASSERT_EQ(st.mailIndex, before + 1);
  // The key has 11 columns: the sender whole, ">", and as much of the end of the addressee as
  // fits. K0CALL leaves four for W1XYZ, so "1XYZ" is kept.
  EXPECT_EQ(RTrim(st.MailLog[st.mailIndex]), "K0CALL>1XYZ:Hi");
  Rx("K0CALL>LORK:W1XYZ    :Hi");
  Rx("W1XYZ>LORK:K0CALL   :ack4");
  Rx("W1XYZ>LORK:K0CALL   :ACK5");
  // Neither the repeated text nor the acknowledgements, in either case, add a line.
  EXPECT_EQ(st.mailIndex, before + 1);
  Rx("W1XYZ>LORK:K0CALL   :Hello back{7");
  ASSERT_EQ(st.mailIndex, before + 2);
  EXPECT_EQ(RTrim(st.MailLog[st.mailIndex]), "W1XYZ>0CALL:Hello back{7");
  EXPECT_EQ(lk.rx.inCount, 0);
  EXPECT_EQ(Sent(), "");  // nothing answered for others
}

TEST_F(MsgTest, MailLogTellsATextFromOneItBeginsOrEndsLike) {
  auto& st = lk.stations;
  const int before = st.mailIndex;
  Rx("K0CALL>LORK:W1XYZ    :Hi there");
  Rx("K0CALL>LORK:W1XYZ    :Hi");
  Rx("K0CALL>LORK:W1XYZ    :Hi there again");
  Rx("K0CALL>LORK:W1XYZ    :Hi   ");  // the same as "Hi" but for its blanks
  // Three of the four lines are new, because texts are compared whole and only trailing blanks are
  // ignored.
  EXPECT_EQ(st.mailIndex, before + 3);
  EXPECT_EQ(RTrim(st.MailLog[st.mailIndex]), "K0CALL>1XYZ:Hi there again");
}

TEST_F(MsgTest, MailLogIsARingOfTwentyThree) {
  auto& st = lk.stations;
  st.mailIndex = 0;
  for (int i = 1; i <= 30; ++i) transmit::MailLogAdd(lk, "W1AW     ", "K1ABC", ":line " + std::to_string(i));
  EXPECT_EQ(st.mailIndex, 7);
  EXPECT_EQ(RTrim(st.MailLog[7]), "W1AW>K1ABC :line 30");
  EXPECT_EQ(RTrim(st.MailLog[8]), "W1AW>K1ABC :line 8");
}

TEST_F(MsgTest, DirectedPacketIsStoredButNotAnswered) {
  EXPECT_EQ(Rx("W1AW>N0CALL:just a note"), "To?");  // stored, yet no packet the dispatcher takes
  ASSERT_EQ(lk.rx.inCount, 1);
  // The own call is the packet's destination here and there is no addressee field, so the text is
  // stored without a ":" and there is no number to answer.
  EXPECT_EQ(In(1), "W1AW     just a note");
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(Rx("W1AW>N0CALL:just a note"), "DUPE[1] W1AW>N0CALL:just a note");
  EXPECT_EQ(lk.rx.inCount, 1);
}

// The ALL list's copy of a line for the operator: the whole text, without
// the message's ":" and line number.
TEST_F(MsgTest, AllListCopyKeepsTheWholeText) {
  const struct {
    const char* line;
    const char* all;
  } cases[] = {
      {"W1AW>N0CALL:Hello there", "W1AW      Hello there"},
      {"K1ABC>LORK:N0CALL   :Hello there{3", "K1ABC     Hello there"},
      {"W2XYZ>LORK:N0CALL   :no number", "W2XYZ     no number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Rx(c.line);
    EXPECT_EQ(RTrim(lk.stations.AllTable[lk.stations.allCount]), c.all);
  }
}

// Whether `part` is played, tone for tone, within `all`.
bool Plays(const std::vector<platform::headless::ToneRecord>& all,
           const std::vector<platform::headless::ToneRecord>& part) {
  // The tones of part have to stand together and in order; tones before or after them do not
  // matter.
  return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

TEST_F(MsgTest, ARejectMarksTheLineWithTheRejectsSoundAlone) {
  Outgoing("W1AW", "first line", '4');
  Outgoing("W1AW", "second line", '5');
  f.speaker.tones.clear();
  Rx("W1AW>LORK:N0CALL   :rej4");
  EXPECT_EQ(Left(lk.tx.OutMsgs[1], 18), "To W1AW     *REJ* ");
  EXPECT_TRUE(Plays(f.speaker.tones, AlertTones(12)));
  // A reject goes through the same marking as an acknowledgement, so the sound of the latter must
  // be shown to be absent.
  EXPECT_FALSE(Plays(f.speaker.tones, AlertTones(4)));
  f.speaker.tones.clear();
  Rx("W1AW>LORK:N0CALL   :ack5");
  EXPECT_TRUE(Plays(f.speaker.tones, AlertTones(4)));
  EXPECT_FALSE(Plays(f.speaker.tones, AlertTones(12)));
}

// Nothing from the air may overrun a store, or reach the TNC as a command
// or an extra line.
TEST_F(MsgTest, HostileLinesStayInsideTheStoresAndOutOfTheTnc) {
  std::mt19937 rng(7);
  // Any byte but NUL; the fixed seed above gives the same lines on each run.
  auto byte = [&] { return static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng)); };
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back("W1AW>LORK:N0CALL   :flood " + std::to_string(i) + "{" + byte());
  for (int i = 0; i < 300; ++i) {
    std::string tail;
    // The longest tails push the line past 128 characters, so the length check is met as well as
    // the message code.
    const int n = std::uniform_int_distribution<int>(0, 120)(rng);
    for (int k = 0; k < n; ++k) tail += byte();
    lines.push_back("W1AW>LORK:N0CALL   :" + tail);
    lines.push_back("W" + std::to_string(i) + ">LORK:BLN" + std::string(1, byte()) + "     :" + tail);
    lines.push_back("W1AW>LORK:N0C\x01LL\x03  :" + tail);
    lines.push_back("W1AW>LORK:N0CALL   :ack" + tail);
    lines.push_back("W1AW>LORK:" + tail);
  }
  // The edges of the numbering: a mark with nothing before or after it, several marks, no text at
  // all, and a CR where the number should be.
  lines.push_back("W1AW>LORK:N0CALL   :{");
  lines.push_back("W1AW>LORK:N0CALL   :{{{{");
  lines.push_back("W1AW>LORK:N0CALL   :");
  lines.push_back("W1AW>LORK:N0CALL   :x{\r");
  for (const auto& l : lines) {
    Rx(l);
    ASSERT_LE(lk.rx.inCount, 22);
    ASSERT_LE(lk.rx.bulletinCount, 23);
    ASSERT_GE(lk.stations.mailIndex, 0);
    ASSERT_LE(lk.stations.mailIndex, 23);
  }
  // A stored line is the nine-column sender and at most 67 characters more.
  for (int i = 1; i <= 22; ++i) EXPECT_LE(lk.rx.MsgInText[i].size(), 9u + 67u);
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(lk.rx.Bulletins[i].size(), 80u);
  for (int i = 1; i <= 23; ++i) EXPECT_EQ(lk.stations.MailLog[i].size(), 80u);
  // Every write is one packet line: printable bytes and its single CR.
  const std::string all = Sent();
  // With nothing sent the loop below would pass without checking anything.
  ASSERT_FALSE(all.empty());
  size_t start = 0;
  for (size_t cr = all.find('\r'); cr != std::string::npos; cr = all.find('\r', start)) {
    const std::string one = all.substr(start, cr - start);
    for (const char ch : one) {
      const auto c = static_cast<unsigned char>(ch);
      ASSERT_TRUE(c >= 32 && c != 127) << "control byte " << static_cast<int>(c) << " in " << one;
    }
    // Whatever came in, the only lines that may go out are acknowledgements and rejects addressed
    // to the sender.
    ASSERT_TRUE(one.rfind("W1AW     :ack", 0) == 0 || one.rfind("W1AW     :rej", 0) == 0) << one;
    start = cr + 1;
  }
  // The last write also ended with its CR, so no part of a line is left over.
  EXPECT_EQ(start, all.size());
}

}  // namespace
}  // namespace lork::receive::testing
