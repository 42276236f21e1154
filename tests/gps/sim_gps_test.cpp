#include "link/sim_gps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/run.h"
#include "gps_fixture.h"
#include "link/sim.h"

namespace lork::gps::testing {
namespace {

// The simulated own GPS on the second port drives the own station round
// the map centre, with a course that matches where it goes next.
TEST_F(GpsTest, SimulatedGpsDrivesTheOwnStationRoundTheCentre) {
  lk.cfg.gpsPortEnabled = -1;
  auto port = std::make_unique<link::SimGpsPort>(lk.pf.clock, 38.9, 76.5);
  const link::OwnDrive& drive = port->Drive();
  lk.tnc.port2 = std::move(port);
  std::string last;
  for (int i = 0; i < 4; ++i) {
    f.Advance(30);
    lk.core.nextPeriodicTime = lk.pf.clock.Now();
    core::MainLoopPass(lk);
    const stations::RecordPosition pos = stations::RecordToLatLon(OwnRecord());
    const double t = lk.pf.clock.Epoch();
    EXPECT_NEAR(pos.lat, drive.Lat(t), 0.001);
    EXPECT_NEAR(pos.lon, drive.Lon(t), 0.001);
    EXPECT_NEAR(std::hypot(pos.lat - 38.9, (pos.lon - 76.5) * std::cos(38.9 / 57.296)), link::OwnDrive::kRadius,
                0.001);
    const std::string course = Cols(OwnRecord(), 45, 51);
    EXPECT_EQ(course, Cols(OwnRecord(), 45, 47) + "/0" + std::to_string(static_cast<int>(drive.Knots())));
    EXPECT_NE(Cols(OwnRecord(), 26, 43), last) << "the station moves";
    last = Cols(OwnRecord(), 26, 43);
  }
  // Heading: a little later the car is where the course points.
  const double t = lk.pf.clock.Epoch(), c = drive.Course(t) / 57.296;
  const double dn = drive.Lat(t + 5) - drive.Lat(t), de = -(drive.Lon(t + 5) - drive.Lon(t));
  EXPECT_NEAR(std::atan2(de, dn), std::atan2(std::sin(c), std::cos(c)), 0.05);
}

TEST_F(GpsTest, SimulatedTncPassesTheOwnGpsThrough) {
  link::SimOptions o;
  o.lat = 38.9;
  o.lon = 76.5;
  link::SimPort sim(lk.pf.clock, o);
  sim.DriveOwnGps();
  f.Advance(5);
  const std::string out = sim.Read(1 << 16);
  EXPECT_NE(out.find("$GPGGA,"), std::string::npos) << out;
  EXPECT_NE(out.find("$GPVTG,"), std::string::npos) << out;
}

}  // namespace
}  // namespace lork::gps::testing
