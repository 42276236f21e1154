/*
 * Tests how bytes from the modem port are cut into lines, and how those lines are sorted into
 * packets to handle and replies to commands. Bytes are injected at once or at a set moment, and
 * the time a call used is compared with the wait expected of it. The TNC readers share
 * lk.tnc.tncBuffer, so what one call leaves unfinished is the start of what the next returns.
 * Packets met while a reply is being read go to lk.tnc.heldLines, and ReceiveLoop takes them
 * before new input. Floods check that the buffer stays bounded.
 */
#include "tnc/reader.h"

#include <gtest/gtest.h>

#include "stations/table.h"
#include "tnc/line_buffer.h"
#include "tnc_fixture.h"

namespace lork {
namespace {

using test::TncFixture;
using tnc::LineBuffer;

// --- the buffer ---------------------------------------------------------------

TEST(LineBuffer, CutsLinesHoweverTheBytesArrive) {
  LineBuffer b('\r', 64);
  std::string line;
  b.Append("ab");
  EXPECT_FALSE(b.TakeLine(line));
  // This completes "abc" and "de", and the two CRs in a row make an empty line. An empty string is
  // therefore a valid result, and only TakeLine's return value tells whether there was a line.
  b.Append("c\rde\r\rf");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "abc");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "de");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(b.TakeLine(line));
  EXPECT_EQ(b.TakeAll(), "f");
  EXPECT_TRUE(b.Empty());
}

// With a limit of 8, the 13 bytes before the first CR keep "01234567" and drop "8", "9", "a", "b"
// and "c", which gives the count of 5. Dropping must stop at the CR, or "next" would be lost too.
TEST(LineBuffer, OverlongLineKeepsItsStartAndTheLinesAfterIt) {
  LineBuffer b('\r', 8);
  std::string line;
  b.Append("0123456789");
  b.Append("abc\rnext\r");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "01234567");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "next");
  EXPECT_EQ(b.Dropped(), 5u);
}

TEST(LineBuffer, TrimmedLinesStartAfterTheirControlBytes) {
  // The third argument turns on the trimming of leading control bytes, which is off in the tests
  // above.
  LineBuffer b('\r', 64, true);
  std::string line;
  b.Append(std::string("\n\0", 2));
  EXPECT_TRUE(b.Empty());  // a line end on its own leaves nothing
  // The length is given because the NUL would otherwise end the string early. The literal is split
  // before "B" because B is a hex digit and would be read as part of the \x02 escape.
  b.Append(std::string("A\r\n\0\x02" "B\r\r", 8));
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "A");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "\x02" "B");
  ASSERT_TRUE(b.TakeLine(line));
  EXPECT_EQ(line, "");  // a CR is a line end, never trimmed
}

TEST(LineBuffer, AFloodOfLinesStaysSmallWhileTaken) {
  LineBuffer b('\r', 128);
  std::string line;
  size_t taken = 0;
  for (int chunk = 0; chunk < 2000; ++chunk) {
    // Each chunk ends one line and starts another, so there is a tail left at every append. From
    // the second chunk on a line is 30 + 50 = 80 characters, within the limit of 128.
    b.Append(std::string(50, 'x') + "\r" + std::string(30, 'y'));
    while (b.TakeLine(line)) ++taken;
  }
  EXPECT_EQ(taken, 2000u);
  // About 162,000 bytes pass through in total, so the bound holds only if the space of taken lines
  // is used again.
  EXPECT_LT(b.Capacity(), 64u * 1024);
}

// --- ReadTncLine ----------------------------------------------------------------

TEST_F(TncFixture, PromptWithoutCrComesAfterTheTimeOut) {
  // A prompt has no line end, so only the time-out can show that it is complete.
  tnc->Inject("cmd:");
  EXPECT_EQ(tnc::ReadTncLine(lk, 1), "cmd:");
  EXPECT_NEAR(Elapsed(), 1, 0.02);
  EXPECT_EQ(tnc::ReadTncLine(lk, 1), "");  // nothing more: empty after the time-out
  // Elapsed() counts from the start of the test, so the two waits of 1 s add up to 2.
  EXPECT_NEAR(Elapsed(), 2, 0.02);
}

// The CR comes with the third piece at 0.6 s, and the call must return then instead of using up
// its full second.
TEST_F(TncFixture, LineSplitAcrossReadsIsJoined) {
  tnc->Inject("N0CALL>LO");
  tnc->InjectAt(start + 0.3, "RK:hel");
  tnc->InjectAt(start + 0.6, "lo\r\nW1AW");
  EXPECT_EQ(tnc::ReadTncLine(lk, 1), "N0CALL>LORK:hello");
  EXPECT_NEAR(Elapsed(), 0.6, 0.02);
  // The next line's start waits in the buffer, the LF of the pair gone.
  EXPECT_EQ(lk.tnc.tncBuffer.Size(), 4u);
}

TEST_F(TncFixture, LeadingControlCharactersGoButStxStays) {
  // Trimming stops at the STX, so the \x01 behind it survives although it is a control character
  // as well.
  tnc->Inject(std::string("\n\0\0A>B:x\r\n\x02\x01nav\r", 17));
  EXPECT_EQ(tnc::ReadTncLine(lk, 1), "A>B:x");
  EXPECT_EQ(tnc::ReadTncLine(lk, 1), "\x02\x01nav");
  EXPECT_NEAR(Elapsed(), 0, 1e-9);  // complete lines need no wait
}

TEST_F(TncFixture, MegabyteWithoutCrIsDeliveredByTheTimeOutInBoundedMemory) {
  tnc->Inject(std::string(1 << 20, 'Z'));
  const std::string line = tnc::ReadTncLine(lk, 1);
  // Of the 1,048,576 bytes only the first kMaxTncLine are returned. The others must still be read
  // from the port, or they would be taken for the start of the next line.
  EXPECT_EQ(line, std::string(tnc::kMaxTncLine, 'Z'));
  EXPECT_NEAR(Elapsed(), 1, 0.02);
  EXPECT_EQ(tnc->BytesWaiting(), 0);
  EXPECT_LT(lk.tnc.tncBuffer.Capacity(), 64u * 1024);
  // The stream goes on normally after it.
  tnc->Inject("A>B:ok\r");
  EXPECT_EQ(tnc::ReadTncLine(lk, 1), "A>B:ok");
}

// --- ReceiveLoop ------------------------------------------------------------------

class ReceiveLoopTest : public TncFixture {
 protected:
  // Puts a recorder in place of the line handler. The line is copied before onLine runs, so
  // handled shows what the loop passed in even if the hook changes it.
  ReceiveLoopTest() {
    lk.tnc.lineHandler = [this](Lork& l, std::string& line, std::string& out) {
      handled.push_back(line);
      if (onLine) onLine(l, line, out);
    };
  }
  std::vector<std::string> handled;
  // Optional hook that lets a test play the decoder: it may set state in Lork and leave a position
  // record in the last argument. It is empty by default and so is tested before the call.
  std::function<void(Lork&, std::string&, std::string&)> onLine;
};

// The ring has slots 0 to 12 and ringIndex is the next one to write. L1 to L13 fill it, L14
// replaces L1 in slot 0, and the index moves on to 1. The count goes from 3 to 17 because
// overwritten lines still count.
TEST_F(ReceiveLoopTest, RingWrapsAfterThirteenLinesAndEveryLineIsCounted) {
  std::string in;
  for (int i = 1; i <= 14; ++i) in += "L" + std::to_string(i) + "\r";
  tnc->Inject(in);
  lk.core.packetsHeard = 3;
  // Moves the clock away from its starting value, so that the time stamp checked below must come
  // from this pass.
  fx.Advance(5);
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(handled.size(), 14u);
  EXPECT_EQ(lk.tnc.TncLineRing[0], "L14");
  EXPECT_EQ(lk.tnc.TncLineRing[1], "L2");
  EXPECT_EQ(lk.tnc.TncLineRing[12], "L13");
  EXPECT_EQ(lk.tnc.ringIndex, 1);
  EXPECT_EQ(lk.core.packetsHeard, 17);
  EXPECT_DOUBLE_EQ(lk.core.lastTncLineTime, pf.clock.Now());
}

TEST_F(ReceiveLoopTest, LinesThatArriveTogetherAreAllHandledAtOnce) {
  tnc->Inject("A>B:one\r\nC>D:two\r\n");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(handled, (std::vector<std::string>{"A>B:one", "C>D:two"}));
  EXPECT_TRUE(lk.tnc.tncBuffer.Empty());
  EXPECT_NEAR(Elapsed(), 0, 1e-9);  // the last LF is no line to wait for
}

// Once a line has begun, the loop stays for its end: "C>D:t" is held until "wo" and the CR arrive
// at 0.2 s.
TEST_F(ReceiveLoopTest, UnfinishedLineAfterTheLastWaitsForItsEnd) {
  tnc->Inject("A>B:one\rC>D:t");
  tnc->InjectAt(start + 0.2, "wo\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(handled, (std::vector<std::string>{"A>B:one", "C>D:two"}));
  EXPECT_NEAR(Elapsed(), 0.2, 0.02);
}

TEST_F(ReceiveLoopTest, FloodGivesTheMainLoopItsTurnInBoundedMemory) {
  std::string flood;
  for (int i = 0; i < 20000; ++i) flood += "A>B:" + std::to_string(i) + "\r";
  tnc->Inject(flood);
  tnc::ReceiveLoop(lk);
  // One pass stops after 100 lines, here numbers 0 to 99. The flood is about 189,000 bytes, so the
  // capacity bound below also shows that the loop does not copy the whole port into the buffer
  // first.
  EXPECT_EQ(handled.size(), 100u);
  EXPECT_EQ(handled.back(), "A>B:99");
  EXPECT_LT(lk.tnc.tncBuffer.Capacity(), 16u * 1024);
  EXPECT_GT(tnc->BytesWaiting(), 0);  // the rest waits in the port for the next pass
}

// A line the handler leaves in followUpLine is treated like a received one: it takes ring slot 1
// after its source in slot 0, and it raises the count to 2.
TEST_F(ReceiveLoopTest, FollowUpLineIsRingedCountedAndHandled) {
  onLine = [](Lork& l, std::string& line, std::string&) {
    if (line == "A>B:wpt") l.rx.followUpLine = "A>B:made";
  };
  tnc->Inject("A>B:wpt\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(handled, (std::vector<std::string>{"A>B:wpt", "A>B:made"}));
  EXPECT_EQ(lk.tnc.TncLineRing[1], "A>B:made");
  EXPECT_EQ(lk.core.packetsHeard, 2);
}

TEST_F(ReceiveLoopTest, DecoderThatAlwaysAnswersCannotHoldTheLoop) {
  // Every handled line asks for another, so without a limit the loop would not end. The request
  // must also be cleared when the limit is reached, or it would carry over into the next pass.
  onLine = [](Lork& l, std::string&, std::string&) { l.rx.followUpLine = "again"; };
  tnc->Inject("A>B:x\r");
  tnc::ReceiveLoop(lk);
  EXPECT_LE(handled.size(), 10u);
  EXPECT_TRUE(lk.rx.followUpLine.empty());
}

// Builds an 80-column station record. The call must be padded to nine characters: with the 16 that
// follow it, the latitude then fills columns 26 to 33, which the tests below read back.
std::string Record(const char* call, const char* lat) {
  return PadTo(std::string(call) + " 000000 @000000/" + lat + "/07630.00W>", 80);
}

// Three updates aimed at three different rows, each with its own latitude, so a mixed-up index or
// record shows at once. The rows start at 3800 and must end at 3810, 3820 and 3830.
TEST_F(ReceiveLoopTest, StoresRunDisplacedThenHeldThenDecoded) {
  auto& st = lk.stations;
  st.positCount = 3;
  st.PositsTable[1] = Record("GPS1     ", "3800.00N");
  st.PositsTable[2] = Record("GPS2     ", "3800.00N");
  st.PositsTable[3] = Record("W1AW     ", "3800.00N");
  lk.core.gpsHoldIndex = 2;
  lk.core.gpsHoldTime = pf.clock.Now();
  lk.core.gpsHoldRecord = Record("GPS2     ", "3820.00N");
  lk.gps.gpsPosTaken = true;
  std::vector<std::string> order;
  onLine = [&](Lork& l, std::string&, std::string& out) {
    l.tnc.displacedGpsIndex = 1;
    l.tnc.displacedGpsRecord = Record("GPS1     ", "3810.00N");
    // Asks the loop to store the held record for row 2. The checks below expect the hold to be
    // released with it: index -1, time 0 and both GPS flags down.
    l.gps.gpsFlushRequest = true;
    l.stations.curPosit = 3;
    l.stations.positReady = true;
    out = Record("W1AW     ", "3830.00N");
  };
  tnc->Inject("W1AW>LORK:!3830.00N/07630.00W>\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(Cols(st.PositsTable[1], 26, 33), "3810.00N");
  EXPECT_EQ(Cols(st.PositsTable[2], 26, 33), "3820.00N");
  EXPECT_EQ(Cols(st.PositsTable[3], 26, 33), "3830.00N");
  EXPECT_EQ(st.curPosit, 3);  // the decoded station is stored last
  EXPECT_FALSE(st.positReady);
  EXPECT_EQ(lk.core.gpsHoldIndex, -1);
  EXPECT_EQ(lk.core.gpsHoldTime, 0);
  EXPECT_FALSE(lk.gps.gpsPosTaken);
  EXPECT_FALSE(lk.gps.gpsFlushRequest);
}

// Both updates go to row 1, so only their order decides the result. Stored the other way round,
// the older 3810 would replace the 3820 just decoded.
TEST_F(ReceiveLoopTest, HeldUpdateIsStoredBeforeTheStationDecodedFromTheLine) {
  auto& st = lk.stations;
  st.positCount = 1;
  st.PositsTable[1] = Record("N0CALL-9 ", "3800.00N");
  lk.core.gpsHoldIndex = 1;
  lk.core.gpsHoldRecord = Record("N0CALL-9 ", "3810.00N");
  onLine = [&](Lork& l, std::string&, std::string& out) {
    l.gps.gpsFlushRequest = true;
    l.stations.curPosit = 1;
    l.stations.positReady = true;
    out = Record("N0CALL-9 ", "3820.00N");
  };
  tnc->Inject("N0CALL-9>LORK:$GPRMC\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(Cols(st.PositsTable[1], 26, 33), "3820.00N");
}

TEST_F(ReceiveLoopTest, NoPositionIsStoredWithoutAStation) {
  auto& st = lk.stations;
  // A full copy, so that a write to any row shows in the comparison.
  const auto before = st.PositsTable;
  onLine = [](Lork& l, std::string&, std::string& out) {
    // A ready position with index -1 means no row was found. The loop has to check the index as
    // well as the flag before it stores.
    l.stations.curPosit = -1;
    l.stations.positReady = true;
    out = Record("W1AW     ", "3830.00N");
  };
  tnc->Inject("W1AW>LORK:junk\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(st.PositsTable, before);
}

// Built on TncFixture, not ReceiveLoopTest, so no recorder stands between the loop and reception.
TEST_F(TncFixture, ReceivedLinesGoThroughTheDispatcher) {
  tnc->Inject("W1AW>LORK,RELAY*:>status text\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(lk.tnc.TncLineRing[0], "W1AW>LORK,RELAY*:>status text");
  EXPECT_EQ(lk.core.packetsHeard, 1);
  EXPECT_NE(lk.rx.rxStatus, "Hrd:");  // reception judged the line
}

// --- ReadPort2Frame -----------------------------------------------------------------

TEST_F(TncFixture, SecondPortFrameStartsAtItsSoh) {
  auto port = std::make_unique<test::ScheduledPort>(pf.clock, "COM2:");
  // The raw pointer is taken before the move, since lk owns the port afterwards.
  auto* p = port.get();
  lk.tnc.port2 = std::move(port);
  // "xy" comes before the SOH and is skipped, and the ETX ends the first frame without being part
  // of it. The second frame stays for the next call. The literals are split because "2" would
  // extend the \x01 escape.
  p->Inject("xy\x01" "2.ABC\x03" "\x01" "2.D");
  EXPECT_EQ(tnc::ReadPort2Frame(lk), "\x01" "2.ABC");
  EXPECT_NEAR(Elapsed(), 0, 1e-9);
  // No ETX: whatever came is the frame after 2 s.
  EXPECT_EQ(tnc::ReadPort2Frame(lk), "\x01" "2.D");
  EXPECT_NEAR(Elapsed(), 2, 0.02);
}


// --- replies and packets ------------------------------------------------------------

struct FormCase {
  const char* line;
  bool packet;
};

class MonitorForm : public ::testing::TestWithParam<FormCase> {};

// A packet needs a source call, ">", a destination and ":" in its header, whatever the text after
// it says.
TEST_P(MonitorForm, PacketsAreKnownByTheirHeaderAlone) {
  EXPECT_EQ(tnc::MonitorLineForm(GetParam().line), GetParam().packet) << GetParam().line;
}

// The false cases each break one part of the header: no colon, no source, a source of 12
// characters, no destination. The BTEXT line has both ">" and ":", so finding the two signs is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    Lines, MonitorForm,
    ::testing::Values(FormCase{"N0CALL-9>LORK,WIDE2-1*:!3859.11N/07629.22W>", true},
                      FormCase{"cmd:W1AW>LORK:hello", true},         // right after a prompt
                      FormCase{"cmd:cmd:W1AW>LORK:x", true},
                      FormCase{"[0.2] W1AW>APDW16:>status", true},   // soft modem channel tag
                      FormCase{"W1AW*>RELAY>LORK [UI]:text", true},  // AEA order
                      FormCase{"W1AW>LORK:cmd:", true},              // a packet whose text is a prompt
                      FormCase{"W1AW>LORK:UNPROTO  was LORK", true},
                      FormCase{"cmd:", false}, FormCase{"EH?", false}, FormCase{"?EH", false},
                      FormCase{"MYCALL   was N0CALL", false}, FormCase{"UNPROTO  was LORK VIA RELAY", false},
                      FormCase{"cmd:UN LORK VIA WIDE2-1", false},     // the echo of a command
                      FormCase{"BTEXT    was />hello:x", false}, FormCase{"*** CONNECTED to W1AW", false},
                      FormCase{"W1AW>LORK", false}, FormCase{">LORK:x", false}, FormCase{"", false},
                      FormCase{"TOOLONGCALL1>LORK:x", false}, FormCase{"W1AW>:x", false}));

// The first packet is held and the MYCALL line becomes the reply. At 0.2 s the prompt is cut off
// the front of the K1ABC line, which is held as a packet although its own text is "cmd:".
TEST_F(TncFixture, ReplyIsReadUpToThePromptAndPacketsOnTheWayAreHeld) {
  tnc->Inject("W1AW>LORK:!3859.11N/07629.22W-\r\nMYCALL   was N0CALL\r\n");
  tnc->InjectAt(start + 0.2, "cmd:K1ABC>LORK:cmd:\r\nW2XYZ>LO");
  const tnc::TncReply reply = tnc::ReadTncReply(lk, 1);
  EXPECT_EQ(reply.text, "MYCALL   was N0CALL");
  EXPECT_TRUE(reply.prompt);
  EXPECT_NEAR(Elapsed(), 0.2, 0.02);  // the prompt ends the wait
  EXPECT_EQ(lk.tnc.heldLines,
            (std::deque<std::string>{"W1AW>LORK:!3859.11N/07629.22W-", "K1ABC>LORK:cmd:"}));
  // A packet still arriving is left whole for the receive loop.
  EXPECT_EQ(lk.tnc.tncBuffer.Pending(), "W2XYZ>LO");
}

TEST_F(TncFixture, BarePromptAndSilenceAndAnUnfinishedReply) {
  tnc->Inject("\r\ncmd:");
  tnc::TncReply reply = tnc::ReadTncReply(lk, 1);
  EXPECT_TRUE(reply.prompt);
  EXPECT_EQ(reply.text, "");
  EXPECT_TRUE(lk.tnc.tncBuffer.Empty());

  reply = tnc::ReadTncReply(lk, 1);
  EXPECT_FALSE(reply.prompt);
  EXPECT_EQ(reply.text, "");
  // The first call used no time, because the prompt ended it. The whole second belongs to the
  // silent call.
  EXPECT_NEAR(Elapsed(), 1, 0.02);

  // With neither a line end nor a prompt, the text is returned at the time-out and must leave the
  // buffer, or it would show up again in the next reply.
  tnc->Inject("?EH");
  reply = tnc::ReadTncReply(lk, 1);
  EXPECT_EQ(reply.text, "?EH");
  EXPECT_TRUE(lk.tnc.tncBuffer.Empty());
}

TEST_F(TncFixture, FlushDropsRepliesAndKeepsPackets) {
  // One stale reply is already in the buffer and the others are still in the port, so the flush
  // has to go through both.
  lk.tnc.tncBuffer.Append("UNPROTO  was LORK\r");
  tnc->Inject("W1AW>LORK:one\r\ncmd:K1ABC>LORK:two\r\nEH?\r\ncmd:");
  tnc::DropTncReplies(lk);
  EXPECT_EQ(lk.tnc.heldLines, (std::deque<std::string>{"W1AW>LORK:one", "K1ABC>LORK:two"}));
  EXPECT_TRUE(lk.tnc.tncBuffer.Empty());
  EXPECT_EQ(tnc->BytesWaiting(), 0);
}

// Held packets were read before anything now in the port, so taking them first keeps the order of
// arrival.
TEST_F(ReceiveLoopTest, HeldPacketsComeFirstAndInOrder) {
  lk.tnc.heldLines = {"A>B:held1", "A>B:held2"};
  tnc->Inject("A>B:later\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(handled, (std::vector<std::string>{"A>B:held1", "A>B:held2", "A>B:later"}));
  EXPECT_TRUE(lk.tnc.heldLines.empty());
}

// A capture replayed through FILE: is no TNC: nothing is a reply, nothing
// is flushed, and a connect report in it is not obeyed.
class ReplayPortTest : public ReceiveLoopTest {
 protected:
  // Replaces the port set up by the base fixture, so tests of this class inject through replay
  // instead of tnc.
  ReplayPortTest() {
    auto port = std::make_unique<platform::MemoryPort>("FILE:cap.txt");
    replay = port.get();
    lk.tnc.tncPort = std::move(port);
  }
  platform::MemoryPort* replay = nullptr;
};

TEST_F(ReplayPortTest, NothingIsAReplyAndNothingIsFlushed) {
  ASSERT_TRUE(tnc::ReplayPort(lk));
  replay->Inject("MYCALL   was N0CALL\rcmd:");
  EXPECT_EQ(tnc::ReadTncReply(lk, 1).text, "");
  tnc::DropTncReplies(lk);
  // Removes the recorder, so that the lines reach reception and the W1AW position can be stored.
  lk.tnc.lineHandler = nullptr;
  // The leading CR completes the "cmd:" left from before. It takes ring slot 1 as an ordinary
  // line, which puts the connect report in slot 2.
  replay->Inject("\r*** CONNECTED to W1AW\rW1AW>LORK:!3859.11N/07629.22W-after\r");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(replay->Sent(), "");  // no terminal: nothing sent to a TNC
  EXPECT_EQ(lk.tnc.TncLineRing[0], "MYCALL   was N0CALL");
  EXPECT_EQ(lk.tnc.TncLineRing[2], "*** CONNECTED to W1AW");
  stations::FindPosit(lk, "W1AW");
  EXPECT_GE(lk.stations.curPosit, 1);
}

}  // namespace
}  // namespace lork
