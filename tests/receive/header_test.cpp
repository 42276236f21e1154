// Cleaning a monitored line and judging its header.
#include <functional>
#include <string>

#include "rx_fixture.h"

namespace lork::receive::testing {
namespace {

// A raw line and what must be left of it once Rx has stripped it.
struct CleanCase {
  const char* in;
  const char* cleaned;
};

class CleanTest : public RxTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(CleanTest, PromptsAndPortPrefixesGo) {
  Rx(GetParam().in);
  EXPECT_EQ(cleaned, GetParam().cleaned);
}

// Prefixes go repeatedly and in combination, as in "pms:p1 ". A prompt takes everything before it
// along, but only when it begins in the first eight columns, so that "cmd:" inside a message text
// survives.
INSTANTIATE_TEST_SUITE_P(
    Lines, CleanTest,
    ::testing::Values(CleanCase{"cmd:cmd:N0CALL-5>LORK:!hello", "N0CALL-5>LORK:!hello"},
                      CleanCase{"xyzcmd:W1AW>LORK:hi there", "W1AW>LORK:hi there"},
                      CleanCase{"W1AW>LOcmd:hi there", "hi there"},  // "cmd:" at 8: a prompt
                      CleanCase{"W1AW>LORcmd:hi there", "W1AW>LORcmd:hi there"},  // at 9: text
                      CleanCase{"p1 W1AW>LORK:hello", "W1AW>LORK:hello"},
                      CleanCase{"p2 W1AW>LORK:hello", "W1AW>LORK:hello"},
                      CleanCase{"pms:W1AW>LORK:hello", "W1AW>LORK:hello"},
                      CleanCase{"pms:p1 W1AW>LORK:hello", "W1AW>LORK:hello"},
                      CleanCase{"p3 W1AW>LORK:hello", "p3 W1AW>LORK:hello"},
                      CleanCase{"cmd:", ""}));

TEST_F(RxTest, PortPrefixNotKnownStaysInTheSource) {
  // "p3 W1AW" is seven characters, within the ten allowed for a source, so the line is accepted
  // with the prefix as part of the call.
  EXPECT_EQ(Rx("p3 W1AW>LORK:hello"), "New:");
  EXPECT_EQ(lk.rx.fromCall, "p3 W1AW  ");
}

// Line, settings, status, whether the station got a LatestTable entry.
struct HeaderCase {
  const char* name;
  std::string line;
  // Changes the settings before the line is received; None leaves them as the fixture made them.
  std::function<void(Lork&)> set;
  const char* status;
  bool listed;
};

void None(Lork&) {}

class HeaderTest : public RxTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderTest, StatusAndListing) {
  const auto& c = GetParam();
  c.set(lk);
  EXPECT_EQ(Rx(c.line), c.status);
  // Every case starts with empty tables, so the count is 1 just when this line listed its station.
  EXPECT_EQ(lk.stations.latestCount, c.listed ? 1 : 0);
}

// Fills a line to an exact length: "W1AW>LORK:" is 10 characters, so Of(118, 'x') makes 128, the
// longest line taken, and Of(119, 'x') makes 129.
std::string Of(int n, char c) { return std::string(static_cast<size_t>(n), c); }

// Most cases come in pairs on either side of a limit: sources of 3 to 10 characters pass, 2 and 11
// do not; three information characters are needed, except in grid square mode. Settings are on at
// -1 and off at 0. The names become test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderTest,
    ::testing::Values(
        HeaderCase{"SourceTwoLong", "AB>LORK:hello there", None, "No>:", false},
        HeaderCase{"SourceThree", "ABC>LORK:hello there", None, "New:", true},
        HeaderCase{"SourceTen", "N0CALLABCD>LORK:hello", None, "New:", true},
        HeaderCase{"SourceEleven", "N0CALLABCDE>LORK:hello", None, "No>:", false},
        HeaderCase{"NoGreaterThan", "N0CALL LORK:hello there", None, "No>:", false},
        HeaderCase{"NoColon", "W1AW>LORK hello there", None, "Hdr?", false},
        HeaderCase{"ColonTooEarly", "W1AW>:hello there", None, "Hdr?", false},
        HeaderCase{"TwoInfoCharacters", "W1AW>LORK:ab", None, "Hdr?", false},
        HeaderCase{"TwoInfoCharactersInGridMode", "W1AW>LORK:ab", [](Lork& l) { l.cfg.gridSquareMode = -1; },
                   "New:", true},
        HeaderCase{"ThreeInfoCharacters", "W1AW>LORK:abc", None, "New:", true},
        HeaderCase{"DirectOnlyDigipeated", "W1AW>LORK,WIDE*:hello", [](Lork& l) { l.cfg.directOnly = -1; },
                   "Via?", false},
        HeaderCase{"DirectOnlyNotYetRepeated", "W1AW>LORK,WIDE:hello", [](Lork& l) { l.cfg.directOnly = -1; },
                   "New:", true},
        HeaderCase{"DirectOnlyStarInText", "W1AW>LORK:hello *star*", [](Lork& l) { l.cfg.directOnly = -1; },
                   "New:", true},
        HeaderCase{"TypeBeacon", "W1AW>BEACON:hello", None, "New:", true},
        HeaderCase{"TypeUnknown", "W1AW>XYZ:hello", None, "To?", false},
        HeaderCase{"TypeFilterOff", "W1AW>XYZ:hello", [](Lork& l) { l.cfg.showOthers = 0; }, "BCN:", true},
        HeaderCase{"GateInPath", "W1AW>LORK,GATE:hello", [](Lork& l) { l.cfg.gateFilter = -1; }, "GFL*", false},
        HeaderCase{"GateInComment", "W1AW>LORK:via GATE here", [](Lork& l) { l.cfg.gateFilter = -1; }, "GFL*",
                   false},
        HeaderCase{"GateFilterOff", "W1AW>LORK,GATE:hello", None, "New:", true},
        HeaderCase{"OwnPacket", "N0CALL>LORK,RELAY*:hello", None, "My:", false},
        HeaderCase{"OwnPacketAsMaster", "N0CALL>LORK:hello", [](Lork& l) { l.cfg.masterSlaveRole = 1; },
                   "LRK:", false},  // taken, under the own slot 0
        HeaderCase{"SpecialModeOther", "W1AW>LORK:hello", [](Lork& l) { l.cfg.specialMode = -1; }, "To?", false},
        HeaderCase{"SpecialModeSpcl", "W1AW>SPCL:hello", [](Lork& l) { l.cfg.specialMode = -1; }, "New:", true},
        HeaderCase{"SpecialModeAck", "W1AW>XYZ:K1ABC    :ACK3", [](Lork& l) { l.cfg.specialMode = -1; }, "Msg:",
                   true},
        HeaderCase{"AltNetOther", "W1AW>LORK:hello", [](Lork& l) { l.cfg.altNetTo = "NET"; }, "To?", false},
        HeaderCase{"AltNetOwn", "W1AW>NETX:hello", [](Lork& l) { l.cfg.altNetTo = "NET"; }, "New:", true},
        HeaderCase{"GameOther", "W1AW>LORK:hello", [](Lork& l) { l.cfg.gameMode = -1; }, "To?", false},
        HeaderCase{"TypeFilterOffOverridesSpecial", "W1AW>XYZ:hello",
                   [](Lork& l) {
                     // Special mode alone would refuse this destination with "To?"; with the type
                     // filter off as well, the packet is taken.
                     l.cfg.specialMode = -1;
                     l.cfg.showOthers = 0;
                   },
                   "BCN:", true},
        HeaderCase{"Length128", "W1AW>LORK:" + Of(118, 'x'), None, "New:", true},
        HeaderCase{"Length129", "W1AW>LORK:" + Of(119, 'x'), None, "Long", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RxTest, HeaderTermsOfACommaLayout) {
  std::string line = "W1AW-9*>LORK,RELAY,WIDE*:hello";
  // MyCall is called directly here, without Rx, so the length that goes with the line has to be
  // set by hand.
  lk.rx.lineLen = static_cast<int>(line.size());
  EXPECT_EQ(MyCall(lk, line), kAccept);
  // The source length counts the "*" after the call, and the colon position counts from 1: 7 for
  // the source, 8 for ">", and so on to 25.
  EXPECT_EQ(lk.rx.sourceLen, 7);
  EXPECT_EQ(lk.rx.colonPos, 25);
  EXPECT_EQ(lk.rx.fromCall, "W1AW-9   ");  // the source's own "*" dropped
  EXPECT_EQ(lk.rx.destType, "LO");
  EXPECT_EQ(lk.core.traceText, "In MyCall:j= 7 and TL= 6");
}

TEST_F(RxTest, AeaLayoutTakesTheLastElementAsDestination) {
  // In this layout ">" also separates the digipeaters, so the destination is what follows the last
  // one, LORK and not RELAY.
  lk.cfg.tncType = -1;
  EXPECT_EQ(Rx("W1AW>RELAY*>LORK:hello"), "New:");
  EXPECT_EQ(lk.rx.destType, "LO");
  EXPECT_EQ(lk.rx.fromCall, "W1AW     ");
  EXPECT_EQ(PathLine("W1AW"), " W1AW>RELAY*>LORK:");  // repeated: not heard direct
}

TEST_F(RxTest, CompactReportShape) {
  // A compact report is the 0x1C byte and six characters, followed by the end of the line or a
  // "*"; a seventh letter makes it an ordinary packet. The literals are split because the hex
  // escape would otherwise run on into "ABCDEF".
  for (const auto& [info, code] : {std::pair<std::string, int>{"\x1c" "ABCDEF", kCompactReport},
                                   {"\x1c" "ABCDEF*rest", kCompactReport},
                                   {"\x1c" "ABCDEFG", kAccept},
                                   {"x" "ABCDEF", kAccept}}) {
    std::string line = "W1AW>S32UVT:" + info;
    lk.rx.lineLen = static_cast<int>(line.size());
    // The destination here carries data and is no known type, so the type filter has to be off for
    // the last two lines to be accepted.
    lk.cfg.showOthers = 0;
    EXPECT_EQ(MyCall(lk, line), code) << info;
  }
}

TEST_F(RxTest, OwnPacketHeardBackIsNotedOnly) {
  f.Advance(5);
  EXPECT_EQ(Rx("N0CALL>LORK,RELAY*:hello"), "My:");
  // The fixture's clock starts at noon, and times are seconds since midnight.
  EXPECT_DOUBLE_EQ(lk.tx.lastOwnHeard, 12 * 3600 + 5);
  // The packet was repeated, but space mode is off, so that counts for nothing here.
  EXPECT_FALSE(lk.tx.spaceSuccess);
  EXPECT_EQ(lk.stations.positCount, 0);
}

TEST_F(RxTest, SpaceDigipeatOfTheOwnPacketIsASuccess) {
  lk.cfg.spaceMode = -1;
  // After a success both periods go to this maximum, and both next times to now plus 900 seconds,
  // which is 44100.
  lk.cfg.maxPeriod = 900;
  EXPECT_EQ(Rx("N0CALL>LORK,ARISS*:hello"), "My:");
  EXPECT_TRUE(lk.tx.spaceSuccess);
  EXPECT_DOUBLE_EQ(lk.tx.spaceSuccessTime, 12 * 3600);
  EXPECT_DOUBLE_EQ(lk.cfg.positPeriod, 900);
  EXPECT_DOUBLE_EQ(lk.cfg.beaconPeriod, 900);
  EXPECT_DOUBLE_EQ(lk.tx.positNextTime, 12 * 3600 + 900);
  EXPECT_DOUBLE_EQ(lk.tx.beaconNextTime, 12 * 3600 + 900);
  EXPECT_EQ(f.Text(lk.core.textRows - 2, 1, 13), " CONGRATS!!! ");
  EXPECT_EQ(f.speaker.tones, AlertTones(10));
}

TEST_F(RxTest, SpaceModeOwnPacketNotYetRepeated) {
  lk.cfg.spaceMode = -1;
  // The "*" stands in the text after the colon, so it does not mark ARISS as having repeated the
  // packet.
  EXPECT_EQ(Rx("N0CALL>LORK,ARISS:hello *"), "My:");
  EXPECT_FALSE(lk.tx.spaceSuccess);
}

TEST_F(RxTest, GameModeReadsTheOpponentsMove) {
  lk.cfg.gameMode = -1;
  // The move is read from behind 33 filler characters, and the text after the number is ignored.
  EXPECT_EQ(Rx("W1AW>GAME:" + Of(33, '.') + "  42 rest"), "New:");
  EXPECT_DOUBLE_EQ(lk.rx.gameHisMove, 42);
  EXPECT_EQ(f.Text(2, 35, 8), "His # 42");
}

TEST_F(RxTest, DgpsCorrectionsAreForwardedToTheGps) {
  lk.cfg.dgpsEnabled = -1;
  lk.cfg.gpsPortEnabled = -1;
  auto port = std::make_unique<platform::MemoryPort>("GPS");
  // The raw pointer stays good after the move, since lk then owns the same port object; the test
  // needs it to see what was sent.
  auto* gps = port.get();
  lk.tnc.port2 = std::move(port);
  const std::string info = "correction 01234567.9";  // "." at offset 20
  EXPECT_EQ(Rx("W1AW>DGPS:" + info), "New:");
  EXPECT_EQ(gps->Sent(), info + "\r\n");
  EXPECT_EQ(f.Text(1, 17, 21), " DGPS ACTIVE ON FREQ ");
  // With no "." at offset 20 the text is not taken as a correction, and DGPS alone is not an
  // accepted destination.
  EXPECT_EQ(Rx("K1ABC>DGPS:no point here at all"), "To?");
}

}  // namespace
}  // namespace lork::receive::testing
