// ACARS frames from the second port: the decoded fields, and the aircraft
// in the LATEST, DIGIPEATERS and ALL lists.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/run.h"
#include "platform/serial.h"
#include "receive/acars.h"
#include "rx_fixture.h"
#include "stations/lists.h"

namespace lork::receive::testing {
namespace {

// SOH, mode 2, registration, NAK, label H1, block 3, STX, message number,
// flight, text with a line break, ETX and the check bytes.
const std::string kDownlink =
    "\x01" "2.N123AB\x15" "H13\x02" "M01AUA0123POS N3853W07629\r\nFUEL 12\x03" "ab";

// Each case gives a whole frame and the fields it must yield. The registration loses its leading
// fill dots, so ".N123AB" gives "N123AB", and the line break inside the downlink text comes back
// as one space.
TEST(ParseAcars, Fields) {
  struct Case {
    const char* what;
    std::string frame;
    std::string reg, label, block, msgNo, flight, text;
  };
  std::string parity = kDownlink;
  // Sets the top bit of each byte, so SOH arrives as 0x81 and "N" as 0xCE. The expected fields
  // stay those of the plain frame.
  for (char& c : parity) c = static_cast<char>(static_cast<unsigned char>(c) | 0x80);
  // Only a downlink text with room for them gives up its first ten characters: "M01A" as message
  // number and "UA0123" as flight. The uplink keeps "HELLO THERE" whole, and so does the downlink
  // whose text is just "M01".
  const Case cases[] = {
      {"downlink", kDownlink, "N123AB", "H1", "3", "M01A", "UA0123", "POS N3853W07629 FUEL 12"},
      {"parity bits set", parity, "N123AB", "H1", "3", "M01A", "UA0123", "POS N3853W07629 FUEL 12"},
      {"uplink", "\x01" "2.G-ABCDA_dA\x02" "HELLO THERE\x17", "G-ABCD", "_d", "A", "", "", "HELLO THERE"},
      {"header only", "\x01" "2..N512X\x15" "Q0" "2", "N512X", "Q0", "2", "", "", ""},
      {"no registration, NUL block", std::string("\x01" "2.......\x15SQ") + '\0' + "\x02" "02XS", "", "SQ", "", "",
       "", "02XS"},
      {"short downlink text", "\x01" "2.....N1\x15Q05\x02" "M01", "N1", "Q0", "5", "", "", "M01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto f = ParseAcars(c.frame);
    // Stops here when nothing was parsed, because the checks below dereference the result.
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mode, '2');
    EXPECT_EQ(f->registration, c.reg);
    EXPECT_EQ(f->label, c.label);
    EXPECT_EQ(f->block, c.block);
    EXPECT_EQ(f->msgNo, c.msgNo);
    EXPECT_EQ(f->flight, c.flight);
    EXPECT_EQ(f->text, c.text);
  }
  // Rejected in turn: a frame cut off inside the registration, one without SOH, one of mode 1, and
  // an empty one.
  for (const std::string& bad : {std::string("\x01" "2.N123"), std::string("2.N123AB\x15H13\x02text"),
                                std::string("\x01" "1.N123AB\x15H13"), std::string()})
    EXPECT_FALSE(ParseAcars(bad)) << bad;
}

class AcarsTest : public RxTest {};

TEST_F(AcarsTest, AircraftInTheLatestPathAndAllLists) {
  AcarsMessage(lk, kDownlink);
  EXPECT_EQ(Latest("N123AB"), "141200 ACARS H1 UA0123: POS N3853W07629 FUEL 12");
  const int slot = LatestSlot("N123AB");
  // The slot indexes PathTable below, so it has to be a real one first.
  ASSERT_GT(slot, 0);
  // An ACARS frame has no packet header, so a path line in the same form is made up from the
  // flight, mode, label, block and message number.
  EXPECT_EQ(RTrim(lk.stations.PathTable[slot]), "*N123AB>UA0123,MODE-2,LBL-H1,BLK-3,MSG-M01A:");
  EXPECT_EQ(Heard("N123AB"), 1);
  ASSERT_EQ(lk.stations.allCount, 1);
  EXPECT_EQ(RTrim(lk.stations.AllTable[1]), RTrim(lk.stations.LatestTable[slot]));

  stations::ShowDigiList(lk);
  EXPECT_EQ(RTrim(f.Row(6 + slot)), "*N123AB   >UA0123,MODE-2,LBL-H1,BLK-3,MSG-M01A:");

  // The same frame again (receivers often give it twice): counted, not listed twice.
  AcarsMessage(lk, kDownlink);
  EXPECT_EQ(Heard("N123AB"), 2);
  EXPECT_EQ(lk.stations.allCount, 1);
}

TEST_F(AcarsTest, FramesOfAnyBytesLeaveTheTablesWhole) {
  std::string frame = "\x01" "2.";
  // 37 is odd, so any 256 steps in a row give each byte value once; 600 steps go through them all
  // more than twice.
  for (int i = 0; i < 600; ++i) frame += static_cast<char>(i * 37 % 256);
  // Prefixes of 3, 9, 15 and so on up to 597 bytes cut the frame inside each header field and at
  // many places in the text.
  for (int n = 0; n < 100; ++n) AcarsMessage(lk, frame.substr(0, 3 + n * 6));
  for (const auto& rec : lk.stations.LatestTable) EXPECT_EQ(rec.size(), 120u);
  for (const auto& rec : lk.stations.PathTable) EXPECT_EQ(rec.size(), 80u);
  for (const auto& rec : lk.stations.AllTable) EXPECT_EQ(rec.size(), 120u);
  for (const auto& rec : lk.stations.LatestTable)
    for (unsigned char c : rec) EXPECT_TRUE(c >= 32 && c < 127);
}

TEST_F(AcarsTest, SecondPortFrameReachesTheHandler) {
  auto port = std::make_unique<platform::MemoryPort>("COM2");
  port->Inject(kDownlink + "\r");
  lk.tnc.port2 = std::move(port);
  // One pass is enough to read the port and leave the same entry as the direct call above.
  core::MainLoopPass(lk);
  EXPECT_EQ(Latest("N123AB"), "141200 ACARS H1 UA0123: POS N3853W07629 FUEL 12");
}

}  // namespace
}  // namespace lork::receive::testing
