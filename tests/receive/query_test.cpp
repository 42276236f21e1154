// Answering "?LORK?" queries by moving the own schedules forward.
#include <string>

#include "rx_fixture.h"

namespace lork::receive::testing {
namespace {

// Sends "?LORK?" queries through the receive code and reads the send times they leave behind. The
// fixture parks the own position and beacon far ahead, Rx handles one line, and the tests compare
// the new times with kNoon, the second of the day at which the test clock stands. An answer sends
// the position first and the beacon 8 seconds later, with own objects and messages behind both.
constexpr double kNoon = 12 * 3600;

class QueryTest : public RxTest {
 protected:
  QueryTest() {
    // The own station at 39N 77W, the map centred there.
    lk.cfg.mapCentreLat = 39;
    lk.cfg.mapCentreLon = 77;
    // 99999 lies beyond the 86400 seconds of a day, so an answer shows as a smaller value and an
    // ignored query leaves it as it is.
    lk.tx.positNextTime = lk.tx.beaconNextTime = 99999;
  }
  // An area query: latitude (6), longitude east-positive (7), radius (4).
  static std::string Area(const char* lat, const char* lon, const char* radius) {
    std::string q = PadTo("?LORK?", 25);
    SetCols(q, 7, lat);
    SetCols(q, 14, lon);
    SetCols(q, 22, radius);
    return q;
  }
};

TEST_F(QueryTest, PlainQueryIsAnsweredWithinTheSpread) {
  Rx("W1AW>LORK:?LORK?");
  // With a spread of 10 the position goes at kNoon + 10 and the beacon at kNoon + 18, so d is 14.
  const double d = lk.tx.beaconNextTime - kNoon - 4;  // 4 + spread
  EXPECT_GE(d, 4);
  EXPECT_LT(d, 4 + 60);
  EXPECT_DOUBLE_EQ(lk.tx.positNextTime, kNoon + d - 4);
}

TEST_F(QueryTest, SpreadIsTwiceAsLongOnHf) {
  lk.cfg.hfBand = -1;
  double longest = 0;
  for (int i = 0; i < 40; ++i) {
    lk.core.rng.seed(static_cast<unsigned>(i));
    Rx("W1AW>LORK:?LORK?");
    longest = std::max(longest, lk.tx.beaconNextTime - kNoon - 4);
  }
  // 68 is more than the 64 that bounds the normal spread, so this passes only if the spread really
  // grew.
  EXPECT_GE(longest, 8 + 60);
  EXPECT_LT(longest, 8 + 120);
}

TEST_F(QueryTest, AreaQueryAnsweredOnlyInsideIt) {
  // 60 miles around 39.1N 77.1W: the own station is inside.
  Rx("W1AW>LORK:" + Area("39.1", "-77.1", "60"));
  EXPECT_LT(lk.tx.positNextTime, 99999);

  // The answer above moved both times, so they are parked again before the queries that must be
  // ignored.
  lk.tx.positNextTime = lk.tx.beaconNextTime = 99999;
  Rx("W1AW>LORK:" + Area("45.0", "-77.0", "60"));  // 6 degrees north
  EXPECT_EQ(lk.tx.positNextTime, 99999);
  Rx("W1AW>LORK:" + Area("39.0", "77.0", "60"));  // east, not west
  EXPECT_EQ(lk.tx.positNextTime, 99999);
}

TEST_F(QueryTest, SmallAreaAnswersWithoutSpread) {
  Rx("W1AW>LORK:" + Area("39.0", "-77.0", "7"));  // 8 to the first power > 7
  EXPECT_DOUBLE_EQ(lk.tx.positNextTime, kNoon);
  EXPECT_DOUBLE_EQ(lk.tx.beaconNextTime, kNoon + 8);
}

TEST_F(QueryTest, OwnObjectsAndMessagesFollowTheAnswer) {
  auto& st = lk.stations;
  st.positCount = 3;
  st.positNextSend[1] = static_cast<float>(kNoon + 1000);
  st.positNextSend[2] = static_cast<float>(kNoon + 5);  // sooner already
  st.positNextSend[3] = static_cast<float>(kNoon + 1000);
  lk.tx.outCount = 2;
  lk.tx.msgNextSend[1] = static_cast<float>(kNoon + 1000);
  lk.tx.msgNextSend[2] = static_cast<float>(kNoon + 1000);
  Rx("W1AW>LORK:" + Area("39.0", "-77.0", "7"));  // d = 4, then 12
  EXPECT_FLOAT_EQ(st.positNextSend[1], kNoon + 12 + 1);
  EXPECT_FLOAT_EQ(st.positNextSend[2], kNoon + 5);
  // The offset is the slot number itself: slot 3 gets 15 seconds even though slot 2 kept its
  // earlier time. Messages use twice their number, giving 14 and 16.
  EXPECT_FLOAT_EQ(st.positNextSend[3], kNoon + 12 + 3);
  EXPECT_FLOAT_EQ(lk.tx.msgNextSend[1], kNoon + 12 + 2);
  EXPECT_FLOAT_EQ(lk.tx.msgNextSend[2], kNoon + 12 + 4);
}

TEST_F(QueryTest, ViewModeFramesTheQueryInRed) {
  lk.core.screenName = "VIEW";
  Rx("W1AW>LORK:?LORK?");
  EXPECT_EQ(f.Pixel(0, lk.core.charHeight * (lk.core.textRows - 3)), 4);
}

}  // namespace
}  // namespace lork::receive::testing
