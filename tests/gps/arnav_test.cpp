/*
 * Sends ARNAV bursts through the TNC port and checks the reports that come out in the position
 * table. Each burst is injected whole and read by one run of the receive loop. A burst headed by
 * control bytes moves the own station, while one inside a packet belongs to its sender.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gps_fixture.h"
#include "tnc/reader.h"
#include "tnc/tnc_fixture.h"

namespace lork::gps::testing {
namespace {

class Arnav : public GpsTest {
 protected:
  Arnav() {
    auto port = std::make_unique<test::ScheduledPort>(lk.pf.clock, "COM1:");
    // The program owns the port; this plain pointer stays good as long as that port is not
    // replaced.
    tnc = port.get();
    lk.tnc.tncPort = std::move(port);
    lk.cfg.tncPortUsed = -1;
    lk.cfg.arnavEnabled = -1;
  }
  void Burst(const std::string& text) {
    tnc->Inject(text);
    tnc::ReceiveLoop(lk);
  }
  std::string Station(const std::string& unit) {
    stations::FindPosit(lk, unit);
    // A negative index means that the station is not in the table.
    return lk.stations.curPosit < 0 ? "-" : lk.stations.PositsTable[lk.stations.curPosit];
  }
  test::ScheduledPort* tnc;
};

TEST_F(Arnav, OwnBurstBecomesTheOwnReport) {
  lk.cfg.singlePortGps = -1;
  // A packet arriving after the burst is more of the receiver's output.
  tnc->InjectAt(lk.pf.clock.Now() + 0.3, "W9XYZ>LORK:!3800.00N/07600.00W-late\r");
  Burst("\x03\x02" "AN 38 5911\rBW 076 2922\rC123\rD045\r");
  // The digits are joined as they stand: 38 5911 becomes 3859.11N, and C123 with D045 becomes
  // 123/045.
  EXPECT_EQ(Cols(OwnRecord(), 18, 68), "@141200/3859.11N/07629.22W-123/045/ARNAV/ARNAV data");
  tnc::ReceiveLoop(lk);
  EXPECT_EQ(Station("W9XYZ"), "-");

  // No longitude, no track or speed, an altitude and damaged records.
  Burst("\x03\x02" "AS 33 5210\r@b 01234\rBW 1x6 2922\rAN 3x 0000\r");
  // The damaged records change nothing: longitude comes from the stored report and latitude from
  // the good AS record. Altitude 01234 becomes /A=001234.
  EXPECT_EQ(RTrim(Mid(OwnRecord(), 18)), "@141200/3352.10S/07629.22W-//A=001234NAV/ARNAV data");
}

TEST_F(Arnav, RemoteBurstWithAWaypoint) {
  Burst("W1ABC>GPS:\x02" "AN 38 5911\rC0-5\rD045\rWKBWI  N 39 1031 W 076 4004\r");
  // The waypoint becomes a station of its own. The sender has no longitude record, so zeros stand
  // in its report, and the damaged C0-5 gives course 000.
  EXPECT_EQ(Cols(Station("KBWI"), 26, 52), "3910.31N/07640.04WoWayPoint");
  EXPECT_EQ(Cols(Station("W1ABC"), 26, 51), "3859.11N/00000.00W'000/045");
}

TEST_F(Arnav, BurstWithoutALatitudeRecordGivesNoPosition) {
  lk.cfg.singlePortGps = -1;
  Burst("\x03\x02" "Zgarbage\r");
  EXPECT_EQ(Cols(OwnRecord(), 26, 33), "0000.00N");
}

}  // namespace
}  // namespace lork::gps::testing
