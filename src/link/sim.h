// "SIM:": the built-in simulated TNC. A platform::SerialPort whose far
// side is the TNC-2 interpreter (link/tnc2.h) on a simulated channel
// (link/sim_scenario.h): the program initialises it like a real TNC, the
// stations of the scenario are heard as monitor lines while MONITOR is ON,
// and what the program sends in converse mode goes on the air, where the
// scenario's digipeater repeats it back and its stations answer.
//
// Port names:
//   SIM:                          the defaults
//   SIM:seed=N,rate=R,stations=K  any of the options, in any order
// Options (names in any case):
//   seed=N      whole number; the same seed gives the same channel (default 1)
//   rate=R      packets per minute on average, bursts allowed (default 20,
//               at most 1200)
//   stations=K  simulated stations, 1 to 200 (default 40)
//   lat=X       centre of the scenario, degrees north (negative: south)
//   lon=Y       centre, degrees west (negative: east); without lat/lon the
//               centre given at registration, else 38.9 N 76.5 W
// Anything else in the name is refused (error 64, bad file name).
//
// Time is the program clock, read at every BytesWaiting, Read and Write:
// with a stepped virtual clock the channel moves only when the clock is
// advanced. A clock set back or jumped forward by more than ten minutes
// moves the channel with it instead of replaying the gap.
//
// The shared line: with DTR off (the line switched to the GPS) the port
// gives NMEA sentences ($GPRMC and $GPGGA of a fixed position near the
// centre, once a second of program time) instead of TNC output, and what
// the program writes goes to the GPS, which ignores it. The TNC's output
// meanwhile waits (bounded) until DTR is on again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "link/sim_gps.h"
#include "link/sim_scenario.h"
#include "link/tnc2.h"
#include "platform/serial.h"

namespace lork::platform {
class PortFactory;
class Clock;
class ErrorHub;
}  // namespace lork::platform

namespace lork::link {

class SimPort : public platform::SerialPort {
 public:
  static constexpr double kMaxCatchUp = 600;
  static constexpr size_t kMaxGpsBuffer = 8192;
  static constexpr const char* kBanner = "LORK simulated TNC-2 1.0\r\n";

  SimPort(const platform::Clock& clock, const SimOptions& options, std::string name = "SIM:");

  std::string Name() const override { return name_; }
  bool IsOpen() const override { return open_; }
  int BytesWaiting() override;
  std::string Read(size_t max) override;
  bool Write(std::string_view bytes) override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override { open_ = false; }

  // The own GPS position of the NMEA answer.
  double GpsLat() const { return gpsLat_; }
  double GpsLon() const { return gpsLon_; }
  const SimScenario& Scenario() const { return scenario_; }
  // The own GPS shares the TNC's line and the TNC passes its sentences
  // through: the own station drives a loop around the scenario's centre.
  void DriveOwnGps() { drive_.emplace(scenario_.CentreLat(), scenario_.CentreLon()); }
  const Tnc2& Tnc() const { return tnc_; }

 private:
  bool GpsSide() const { return !dtr_; }
  void Step();
  void TakeOwnFrames();
  void Deliver(const SimEvent& e);
  void GpsFixes();
  std::string Eol() const;

  const platform::Clock& clock_;
  std::string name_;
  Tnc2 tnc_;
  SimScenario scenario_;
  double last_;
  bool open_ = true, dtr_ = true, rts_ = true;
  double gpsLat_, gpsLon_;
  std::string gps_;
  double nextFix_ = 0;
  std::optional<OwnDrive> drive_;
};

// The options of the text after "SIM:", centred on lat/lon unless the
// text gives a centre; nullopt when the text is not a valid option list.
std::optional<SimOptions> SimPortOptions(std::string_view rest, double lat, double lon);

// Registers "SIM:" with the factory. The centre (north and west positive,
// both 0 for the default) is the station's map centre; `errors`, when
// given, hears of a malformed option list (error 64).
void RegisterSimPort(platform::PortFactory& factory, platform::Clock& clock, double lat, double lon,
                     platform::ErrorHub* errors = nullptr);

}  // namespace lork::link
