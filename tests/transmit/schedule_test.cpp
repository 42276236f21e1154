/*
 * Steps a simulated clock through the transmit cycle and reads the schedule back from the recorded
 * times of what reached the TNC. The first tests let intervals grow undisturbed, the later ones
 * disturb them with a changed position, a forced send, the slave role, acknowledged or waiting
 * messages, and midnight. A test sets the next send times first, because the fixture leaves beacon
 * and position far in the future. Sends are found by comparing whole writes, so the expected text
 * must match to the carriage return.
 */
#include <gtest/gtest.h>

#include "transmit/cycle.h"
#include "transmit/own_position.h"
#include "tx_fixture.h"

namespace lork {
namespace test {
// Also used by objects_test.cpp, so both files must be linked into one program. Elapsed starts
// again from zero after a day, so a run has to end within 24 hours of the fixture's start or the
// loop would not finish.
void TxFixture::RunCycles(double seconds, double step) {
  const double until = Elapsed() + seconds;
  while (Elapsed() < until) {
    pf.clock.Advance(step);
    transmit::TransmitCycle(lk);
  }
}
}  // namespace test

namespace {

using test::TxFixture;

constexpr char kBeacon[] = ">Beacon text here\r";

// One gap fewer than there are times; none for an empty or single-entry list.
std::vector<double> Gaps(const std::vector<double>& t) {
  std::vector<double> g;
  for (size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
  return g;
}

class Schedule : public TxFixture {
 protected:
  Schedule() {
    lk.core.runLimit = 0;  // simulated hours
    lk.cfg.maxPeriod = 1200;
    // A moving station keeps its stamp, so the text stays the same.
    SetCols(lk.stations.PositsTable[0], 45, "090/030");
    // Taken after the course is written above, since TimesOf looks for this exact text. A test
    // that alters the record afterwards can no longer find its sends with it.
    posit = RTrim(Cols(lk.stations.PositsTable[0], 18, 80)) + "\r";
  }
  std::string posit;
};

TEST_F(Schedule, BeaconIntervalDoublesUpToTwiceTheMaximum) {
  lk.cfg.beaconPeriod = 120;
  lk.tx.beaconNextTime = start + 120;
  RunCycles(4 * 3600 + 3000, 1);
  const auto beacons = TimesOf(kBeacon);
  ASSERT_GE(beacons.size(), 8u);
  // The first entry is the wait before the first beacon, the rest are gaps. Each is twice the last
  // plus 2: 120, 242, 486, 974, 1950. Next would be 3902, which is cut to 2400, twice maxPeriod.
  const std::vector<double> want{120, 242, 486, 974, 1950, 2400, 2400};
  std::vector<double> got{beacons[0]};
  for (double g : Gaps(beacons)) got.push_back(g);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.5) << "beacon " << i;
}

TEST_F(Schedule, UnchangedPositionIntervalGrowsToTheMaximum) {
  lk.tx.positNextTime = start;
  RunCycles(4000, 0.5);
  const auto gaps = Gaps(TimesOf(posit));
  // The same doubling plus 2, but limited to maxPeriod itself: 638 would give 1278 and becomes
  // 1200.
  const std::vector<double> want{8, 18, 38, 78, 158, 318, 638, 1200};
  ASSERT_GE(gaps.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(gaps[i], want[i], 1) << "gap " << i;
}

struct ChangeCase {
  const char* name;
  int column;
  const char* text;
  bool gps;
  // Seconds expected after the change: 8 normally, or the sensorPeriod of 120 when the GPS port is
  // on.
  double period;
};

class PositionChange : public Schedule, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(PositionChange, ResetsTheInterval) {
  lk.cfg.sensorPeriod = 120;
  lk.cfg.gpsPortEnabled = GetParam().gps ? -1 : 0;
  lk.tx.positNextTime = start;
  // The gaps of 8, 18, 38, 78 and 158 seconds add up to 300, so the run is long enough to take the
  // period past 100.
  RunCycles(400, 1);  // period has grown past 8
  ASSERT_GT(lk.cfg.positPeriod, 100);
  SetCols(lk.stations.PositsTable[0], GetParam().column, GetParam().text);
  lk.tx.positNextTime = pf.clock.Now() - 1;
  transmit::PositPass(lk);
  EXPECT_EQ(lk.cfg.positPeriod, GetParam().period);
  // The changed position is also queued for the TNC as its beacon text, not just sent once.
  EXPECT_EQ(Left(lk.tx.pendingTncCommand, 4), "BT /");
  EXPECT_NEAR(lk.tx.positNextTime - pf.clock.Now(), GetParam().period, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Texts, PositionChange,
                         ::testing::Values(ChangeCase{"Latitude", 27, "9", false, 8},
                                           ChangeCase{"Comment", 60, "xyz", false, 8},
                                           ChangeCase{"WithGps", 27, "9", true, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Schedule, ForcedSendsLeavePeriodsAlone) {
  lk.tx.positNextTime = start;
  RunCycles(100, 1);  // first sends done; periods grown
  const double beacon = lk.cfg.beaconPeriod, posit_ = lk.cfg.positPeriod;
  const double nextB = lk.tx.beaconNextTime;
  Take();
  // Any pending text here makes beacon and position go out in the next cycle, though neither is
  // due; the cycle must clear it, as checked last.
  lk.core.forceSend = "X";
  transmit::TransmitCycle(lk);
  const std::string sent = Take();
  EXPECT_NE(sent.find(kBeacon), std::string::npos);
  EXPECT_NE(sent.find(posit), std::string::npos);
  EXPECT_EQ(lk.cfg.beaconPeriod, beacon);
  EXPECT_EQ(lk.cfg.positPeriod, posit_);
  EXPECT_EQ(lk.tx.beaconNextTime, nextB);
  // The position counts its unchanged period from this send.
  EXPECT_NEAR(lk.tx.positNextTime, pf.clock.Now() + posit_, 1);
  EXPECT_TRUE(lk.core.forceSend.empty());
}

TEST_F(Schedule, SlaveSendsNeitherBeaconNorPositionButMessages) {
  lk.cfg.masterSlaveRole = -1;
  // Both are made due, so only the slave role can be holding them back.
  lk.tx.beaconNextTime = lk.tx.positNextTime = start;
  lk.tx.outCount = 1;
  lk.tx.OutMsgs[1] = "To W1AW     :hello{1";
  lk.tx.msgSendPeriod[1] = 8;
  lk.tx.msgNextSend[1] = static_cast<float>(start);
  RunCycles(30, 1);
  const std::string sent = Take();
  EXPECT_EQ(sent.find("MYCALL"), std::string::npos);
  EXPECT_EQ(sent.find(kBeacon), std::string::npos);
  EXPECT_EQ(sent.find(posit), std::string::npos);
  EXPECT_NE(sent.find("W1AW     :hello{1\r"), std::string::npos);
}

TEST_F(Schedule, MessagesGrowByHalfAndWaitForTheFirstToTheSameStation) {
  auto& tx = lk.tx;
  tx.outCount = 3;
  tx.OutMsgs[1] = "To W1AW     :one{1";
  tx.OutMsgs[2] = "To W1AW     :two{2";
  // The acknowledgement mark stands where the colon was, in column 13, and this message is no
  // longer sent although it is due.
  tx.OutMsgs[3] = "To K1ABC    *ACK* ee{3";
  for (int j = 1; j <= 3; ++j) {
    tx.msgSendPeriod[j] = 8;
    tx.msgNextSend[j] = static_cast<float>(start);
  }
  RunCycles(60, 1);
  const auto one = TimesOf("W1AW     :one{1\r");
  ASSERT_GE(one.size(), 3u);
  // Message periods grow by half plus 2: 8 gives 14, and 14 gives 23.
  EXPECT_NEAR(one[1] - one[0], 14, 1);
  EXPECT_NEAR(one[2] - one[1], 23, 1.5);
  // Message 2 is due as well, but message 1 to the same station has not been acknowledged, so it
  // waits.
  EXPECT_EQ(Count("W1AW     :two{2\r"), 0);
  EXPECT_EQ(Take().find("ee{3"), std::string::npos);
}

class AtMidnight : public TxFixture {
 protected:
  AtMidnight() : TxFixture({.startSeconds = 86400 - 3}) {}
};

// Times are seconds of the day, so one set before midnight, such as 86399 + 242, would lie out of
// reach once the clock restarts at zero. The cycles on either side of midnight must bring each one
// back to its period counted from zero.
TEST_F(AtMidnight, EverySchedulesCountsFromTheNewDay) {
  auto& tx = lk.tx;
  auto& st = lk.stations;
  lk.cfg.beaconPeriod = 242;
  lk.cfg.positPeriod = 38;
  tx.beaconNextTime = 86400 - 1 + 242;  // would wait a day
  tx.positNextTime = 86400 - 1 + 38;
  tx.msgSendPeriod[4] = 23;
  tx.msgNextSend[4] = 86400 + 20;
  st.positCount = 2;
  st.positSendPeriod[2] = 16;
  st.positNextSend[2] = 86400 + 10;
  transmit::TransmitCycle(lk);
  // From 3 seconds before midnight to 2 seconds after it.
  pf.clock.Advance(5);
  ASSERT_LT(pf.clock.Now(), 10);
  transmit::TransmitCycle(lk);
  EXPECT_EQ(tx.beaconNextTime, 242);
  EXPECT_EQ(tx.positNextTime, 38);
  EXPECT_EQ(tx.msgNextSend[4], 23);
  EXPECT_EQ(st.positNextSend[2], 16);
  EXPECT_EQ(Take(), "");  // no burst
}

}  // namespace
}  // namespace lork
