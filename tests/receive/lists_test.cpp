// What an accepted packet leaves in the station's reception lists: latest
// text, ALL lines with their sound, heard counts and path lines; and the
// information prefixes that are handled whole.
#include <string>

#include "rx_fixture.h"
#include "special/controls.h"
#include "transmit/cycle.h"

namespace lork::receive::testing {
namespace {

TEST_F(RxTest, FirstTextOfAStationIsNewEverywhere) {
  EXPECT_EQ(Rx("W1AW>LORK,RELAY:hello there"), "New:");
  EXPECT_EQ(Latest("W1AW"), Stamp() + "hello there");
  ASSERT_EQ(lk.stations.allCount, 1);
  // An ALL line is the call padded to nine columns, a blank, and then the same stamped text as in
  // the latest list.
  EXPECT_EQ(RTrim(lk.stations.AllTable[1]), "W1AW      " + Stamp() + "hello there");
  EXPECT_EQ(Heard("W1AW"), 1);
  // The leading "*" marks a station heard direct: RELAY is in the path but carries no "*" of its
  // own, so it has not repeated the packet.
  EXPECT_EQ(PathLine("W1AW"), "*W1AW>LORK,RELAY:");
  EXPECT_EQ(f.speaker.tones, AlertTones(6));
  EXPECT_EQ(lk.stations.positCount, 0);  // no position: no station record
}

TEST_F(RxTest, RepeatedTextIsNotNewAgain) {
  Rx("W1AW>LORK:hello there");
  // The first packet has already sounded; clearing the tones leaves only those of the repeat.
  f.speaker.Clear();
  f.Advance(60);
  // The stamps are rebuilt a minute later, so the repeat carries another stamp. It is still
  // recognised, which shows that the comparison leaves the stamp out.
  stations::MakeStamps(lk);
  EXPECT_EQ(Rx("W1AW>LORK:hello there"), "BCN:");
  EXPECT_TRUE(lk.rx.textRepeated);
  EXPECT_EQ(Latest("W1AW"), Stamp() + "hello there");  // stamped again
  EXPECT_EQ(lk.stations.allCount, 1);
  EXPECT_EQ(Heard("W1AW"), 2);
  EXPECT_TRUE(f.speaker.tones.empty());

  EXPECT_EQ(Rx("W1AW>LORK:something else"), "New:");
  EXPECT_EQ(lk.stations.allCount, 2);
  EXPECT_EQ(AllText(2), Stamp() + "something else");
}

TEST_F(RxTest, HeardCountStopsAt99) {
  // The text alternates, so all 120 packets differ from the one before and the count is not held
  // back by repeats.
  for (int i = 0; i < 120; ++i) Rx("W1AW>LORK:hello " + std::to_string(i % 2));
  EXPECT_EQ(Heard("W1AW"), 99);
}

TEST_F(RxTest, HeardDirectOnceStaysDirect) {
  Rx("W1AW>LORK:hello");
  Rx("W1AW>LORK,RELAY*,WIDE:hello again");
  // The header is replaced by the newer one, but the "*" in front stays from the first packet.
  // K1ABC, heard only through RELAY, gets a blank there.
  EXPECT_EQ(PathLine("W1AW"), "*W1AW>LORK,RELAY*,WIDE:");
  Rx("K1ABC>LORK,RELAY*:first heard through a digipeater");
  EXPECT_EQ(PathLine("K1ABC"), " K1ABC>LORK,RELAY*:");
}

TEST_F(RxTest, ShorterHeaderBlanksTheOldOne) {
  // This header is 80 characters up to its colon, so with the mark in front it is one more than a
  // path record holds. Any of it left behind would show after the short header that follows.
  Rx("W1AW>LORK,RELAY*,WIDE2-2,WIDE3-3,WIDE4-4,WIDE5-5,WIDE6-6,WIDE7-7,ZZZZZZZZ:hello");
  Rx("W1AW>LORK:hello");
  EXPECT_EQ(PathLine("W1AW"), "*W1AW>LORK:");
}

TEST_F(RxTest, DxClusterModeKeepsNoPathsAndNoAllLines) {
  lk.cfg.dxClusterMode = -1;
  // The same packet outside this mode is "New:"; without an ALL line it counts only as a beacon.
  EXPECT_EQ(Rx("W1AW>LORK:hello there"), "BCN:");
  EXPECT_EQ(PathLine("W1AW"), "");
  EXPECT_EQ(lk.stations.allCount, 0);
}

TEST_F(RxTest, AllListNeedsTheTypeFilterOrASpecialMode) {
  lk.cfg.showOthers = 0;
  EXPECT_EQ(Rx("W1AW>LORK:hello there"), "BCN:");
  EXPECT_EQ(lk.stations.allCount, 0);
  // The type filter is still off, so it is grid square mode alone that brings the ALL list back.
  lk.cfg.gridSquareMode = -1;
  EXPECT_EQ(Rx("K1ABC>LORK:hello there"), "New:");
  EXPECT_EQ(lk.stations.allCount, 1);
}

TEST_F(RxTest, MorseAnnouncesANewText) {
  lk.cfg.cwEnabled = -1;
  lk.core.screenName = "MAP";
  Rx("W1AW>LORK:hello there");
  const std::string shown = "W1AW      " + Stamp() + "hello there";
  // The announcement repeats the whole ALL line on the bottom row, from column 6.
  EXPECT_EQ(f.Text(lk.core.textRows, 6, static_cast<int>(shown.size())), shown);
}

TEST_F(RxTest, IdPacketOnlyIntroducesAStation) {
  EXPECT_EQ(Rx("W1AW>ID:W1AW/R RELAY/D"), "New:");
  EXPECT_EQ(Latest("W1AW"), Stamp() + "W1AW/R RELAY/D");
  Rx("W1AW>LORK:my own text");
  // For a station already known, the ID text does not replace its own text, but the packet still
  // counts as heard, which makes three.
  EXPECT_EQ(Rx("W1AW>ID:W1AW/R RELAY/D"), "ID: ");
  EXPECT_EQ(Latest("W1AW"), Stamp() + "my own text");
  EXPECT_EQ(Heard("W1AW"), 3);
}

TEST_F(RxTest, MessagesAreNotLatestTexts) {
  EXPECT_EQ(Rx("W1AW>LORK:K1ABC    :Hello{5"), "Msg:");
  // A message makes an entry for a sender not yet listed, with "NEW" in place of a text.
  EXPECT_EQ(Latest("W1AW"), Stamp() + "NEW");
  Rx("W1AW>LORK:K1ABC-12 :Hi");  // a "-" in the addressee
  EXPECT_EQ(Latest("W1AW"), Stamp() + "NEW");
  Rx("W1AW>LORK:Note this:text");  // ":" at offset 10 without the shape
  EXPECT_EQ(Latest("W1AW"), Stamp() + "Note this:text");
}

TEST_F(RxTest, KillOfAnObjectNotInTheTableChangesNothing) {
  // The "_" after the nine-column name kills the object. The sender gets no entry either.
  EXPECT_EQ(Rx("W1AW>LORK:FLOOD    _092345/3859.11N/07629.22W-gone"), "Kld:");
  EXPECT_EQ(lk.stations.latestCount, 0);
  EXPECT_EQ(lk.stations.positCount, 0);
  EXPECT_FALSE(lk.stations.positReady);
}

TEST_F(RxTest, ObjectReportIsNotTheSendersText) {
  Rx("W1AW>LORK:FLOOD    *092345/3859.11N/07629.22W-high water");
  // With "*" the object is alive. Its text belongs to the object, so the sender gets only "NEW",
  // and fromCall is changed to the object's name, under which the report is then stored.
  EXPECT_EQ(Latest("W1AW"), Stamp() + "NEW");
  EXPECT_TRUE(lk.rx.objectFlag);
  EXPECT_EQ(lk.rx.fromCall, "FLOOD    ");
}

TEST_F(RxTest, FirstPositionGivesItsCommentAsText) {
  EXPECT_EQ(Rx("W1AW>LORK:@092345/3859.11N/07629.22W>Test run"), "New:");
  EXPECT_TRUE(lk.stations.positReady);
  EXPECT_EQ(Cols(out, 1, 9), "W1AW     ");
  // The entry keeps the report's time and comment and leaves out the coordinates, so a moving
  // station does not count as saying something new each time.
  EXPECT_EQ(Latest("W1AW"), Stamp() + "@092345/Test run");
  // A later position with the same comment is no new text.
  EXPECT_EQ(Rx("W1AW>LORK:@092346/3859.12N/07629.22W>Test run"), "Pos:");
}

TEST_F(RxTest, LorkDeBeaconIsConvertedFirst) {
  // The beacon has no header of its own; one is made from the call in the text, with its last
  // digit as the SSID. N0CALL-1 differs from the own call N0CALL, so the packet is not taken for
  // an own one.
  EXPECT_EQ(Rx("LORK DE N0CALL1!3859.11'07629.22("), "New:");
  EXPECT_EQ(cleaned.substr(0, 14), "N0CALL-1>LORK:");
  EXPECT_TRUE(lk.stations.positReady);
}

// An information text after "W1AW>LORK:". With status "LRK" it is used up on the spot and the
// sender is not listed; otherwise it goes on as ordinary text.
struct PrefixCase {
  const char* name;
  std::string info;
  const char* status;
  bool listed;
};

class PrefixTest : public RxTest, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixTest, HandledWholeOrAsText) {
  EXPECT_EQ(Rx("W1AW>LORK:" + GetParam().info), GetParam().status);
  EXPECT_EQ(lk.stations.latestCount, GetParam().listed ? 1 : 0);
}

// Near misses must fall through to text: a weather query when the own station is not a weather
// station, 16 symbols where 17 are needed, and "Ping!" without the blank after it.
INSTANTIATE_TEST_SUITE_P(
    Prefixes, PrefixTest,
    ::testing::Values(PrefixCase{"Query", "?LORK?", "LRK", false},
                      PrefixCase{"QueryLowerCase", "?lork?", "LRK", false},
                      PrefixCase{"WxQueryNotAWeatherStation", "?WX?", "New:", true},
                      PrefixCase{"SymbolsTooShort", "!LORK1<" + std::string(16, 'x'), "New:", true},
                      PrefixCase{"PingWithoutSpace", "Ping!", "New:", true},
                      PrefixCase{"Ping", "Ping! are you there", "LRK", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RxTest, SymbolTableOverTheAir) {
  const std::string symbols = "abcdefghijklmnopq";
  EXPECT_EQ(Rx("W1AW>LORK:!LORK1<" + symbols), "LRK");
  EXPECT_EQ(lk.cfg.ssidSymbols, symbols);
}

TEST_F(RxTest, PingSoundsOnceInTenSeconds) {
  Rx("W1AW>LORK:Ping! hello");
  EXPECT_EQ(f.speaker.tones, AlertTones(5));
  f.speaker.Clear();
  // Five seconds after the first ping the second is refused. At eleven seconds the third is
  // answered, only six after the refused one, so a refused ping does not start the interval again.
  f.Advance(5);
  EXPECT_EQ(Rx("W1AW>LORK:Ping! hello"), "New:");  // just a text now
  f.Advance(6);
  f.speaker.Clear();
  EXPECT_EQ(Rx("K1ABC>LORK:Ping! hello"), "LRK");
  EXPECT_EQ(f.speaker.tones, AlertTones(5));
}

TEST_F(RxTest, WxQueryToAWeatherStationMovesItsReport) {
  // Column 44 of the own record holds the station symbol, and "_" makes it a weather station.
  SetCols(lk.stations.PositsTable[0], 44, "_");
  lk.tx.positNextTime = 99999;
  EXPECT_EQ(Rx("W1AW>LORK:?WX?"), "LRK");
  EXPECT_GE(lk.tx.positNextTime, 12 * 3600);
  // The report moves from far ahead to some time within the next 30 seconds, so the test checks a
  // range and no exact time.
  EXPECT_LE(lk.tx.positNextTime, 12 * 3600 + 30);
}

TEST_F(RxTest, NetworkNoticeHoldsTransmissionsWhenGenuine) {
  // Hour "12" at offsets 19-20, 123 x 457 = the check value, day "14".
  std::string genuine = PadTo("!LORKM>", 40);
  SetCols(genuine, 8, "QRT");
  SetCols(genuine, 12, "123");
  SetCols(genuine, 19, "12");
  SetCols(genuine, 25, "457");
  SetCols(genuine, 32, "14");
  // The fixture supplies this value; if it changed, the notice built above would no longer be
  // genuine, and the test stops here and says so.
  ASSERT_DOUBLE_EQ(lk.rx.netCheckValue, 123 * 457);
  lk.cfg.transmitEnabled = -1;
  EXPECT_EQ(Rx("W1AW>LORK:" + genuine), "LRK");
  EXPECT_EQ(lk.cfg.transmitEnabled, 0);
  EXPECT_DOUBLE_EQ(lk.tx.netMinimizedTime, 12 * 3600);
  EXPECT_EQ(f.Text(12, 20, 10), "!LORKM>QRT");

  lk.cfg.transmitEnabled = -1;
  std::string forged = genuine;
  // Index 11 is column 12, the first digit of 123, which becomes 923. The product is then 421811
  // and not 56211, so the notice is treated as plain text.
  forged[11] = '9';  // 193 x 457
  EXPECT_EQ(Rx("W1AW>LORK:" + forged), "New:");
  EXPECT_EQ(lk.cfg.transmitEnabled, -1);
}

// Only the net-control stations the operator lists may hold us (any, with
// no list); the status line names the station, CONTROLS Xmt lifts it.
TEST_F(RxTest, NetworkHoldComesOnlyFromListedStationsAndIsNamed) {
  std::string genuine = PadTo("!LORKM>", 40);
  SetCols(genuine, 8, "QRT");
  SetCols(genuine, 12, "123");
  SetCols(genuine, 19, "12");
  SetCols(genuine, 25, "457");
  SetCols(genuine, 32, "14");
  // An empty list admits any sender. Calls may be separated by commas or blanks and written in
  // either case, but must match whole, SSID included: W1AW-5 does not admit W1AW, and K1NET does
  // not admit K1NETX.
  const struct {
    const char* list;
    const char* sender;
    bool held;
  } cases[] = {
      {"", "W1AW", true},
      {"K1NET, W1AW-5", "W1AW-5", true},
      {"k1net w1aw", "W1AW", true},
      {"K1NET,W1AW-5", "W1AW", false},
      {"K1NET", "K1NETX", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.sender);
    lk.cfg.netControlCalls = c.list;
    lk.cfg.transmitEnabled = -1;
    // The hold of the case before must be gone, since a time other than 0 is what shows that this
    // case was held.
    lk.tx.netMinimizedTime = 0;
    Rx(std::string(c.sender) + ">LORK:" + genuine);
    EXPECT_EQ(lk.cfg.transmitEnabled, c.held ? 0 : -1);
    EXPECT_EQ(lk.tx.netMinimizedTime != 0, c.held);
    if (c.held) {
      EXPECT_EQ(lk.tx.holdBy, c.sender);
    }
  }
  lk.cfg.netControlCalls.clear();
  // Holds the station once more, because the last case above left it free to transmit.
  Rx("W1AW>LORK:" + genuine);
  lk.core.screenName = "MAP";
  lk.cfg.tncPortUsed = -1;
  transmit::StatusLine(lk);
  EXPECT_NE(f.Row(2).find("XMT held by W1AW"), std::string::npos) << f.Row(2);
  std::string answer;
  // The key has to be waiting before the menu is called, as the menu reads it.
  f.keys.Push("X");
  special::ControlsMenu(lk, answer);
  EXPECT_EQ(lk.cfg.transmitEnabled, -1);
  EXPECT_EQ(lk.tx.netMinimizedTime, 0);
}

TEST_F(RxTest, RawWeatherGoesToTheWeatherDecoder) {
  Rx("W1AW>LORK:*" + std::string(13, '0'));
  EXPECT_TRUE(lk.stations.positReady);
  EXPECT_EQ(lk.stations.latestCount, 0);  // the report is the packet's whole use
}

TEST_F(RxTest, SpaceModeNotesTheSpaceDigipeaterItself) {
  lk.cfg.spaceMode = -1;
  lk.cfg.digiPath = " VIA ARISS/WIDE";
  f.Advance(3);
  Rx("ARISS>LORK:hello from orbit");
  EXPECT_DOUBLE_EQ(lk.tx.spaceDigiHeard, 12 * 3600 + 3);
  lk.tx.spaceDigiHeard = 0;
  Rx("WIDE>LORK:hello from the ground");
  // WIDE stands in the path too, but hearing it does not count as hearing the space digipeater.
  EXPECT_EQ(lk.tx.spaceDigiHeard, 0);
  lk.cfg.digiPath = " VIA RS0ISS";
  // The path names RS0ISS without an SSID, and a packet from RS0ISS-4 still matches it.
  Rx("RS0ISS-4>LORK:hello from orbit");
  EXPECT_DOUBLE_EQ(lk.tx.spaceDigiHeard, 12 * 3600 + 3);
}

TEST_F(RxTest, TableFullDropsTheOldestLatestEntry) {
  // Eighty stations are more than the table holds, so ST100, the first in, has to go.
  for (int i = 0; i < 80; ++i) Rx("ST" + std::to_string(100 + i) + ">LORK:text " + std::to_string(i));
  EXPECT_EQ(lk.stations.latestCount, stations::kMaxLatest);
  EXPECT_EQ(Latest("ST100"), "-");
  EXPECT_EQ(Latest("ST179"), Stamp() + "text 79");
  // The slots are used again, so a count of 1 and a fresh path line show that ST179 took over
  // nothing from the station that had its slot before.
  EXPECT_EQ(Heard("ST179"), 1);
  EXPECT_EQ(PathLine("ST179"), "*ST179>LORK:");
}

}  // namespace
}  // namespace lork::receive::testing
