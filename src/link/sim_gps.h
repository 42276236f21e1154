// The simulator's own GPS: the operator's station driving a loop around a
// centre, as NMEA ($GPGGA then $GPVTG every 2 s of program time).
//   OwnDrive    the sentences as they fall due; the TNC simulator passes
//               them through its stream when the GPS shares its port.
//   SimGpsPort  a GPS alone on the second port ("SIM:" there).
#pragma once

#include <string>

#include "platform/serial.h"

namespace lork::platform {
class Clock;
}

namespace lork::link {

class OwnDrive {
 public:
  static constexpr double kRadius = 0.02;    // degrees of latitude
  static constexpr double kPeriod = 600;     // seconds a lap
  static constexpr double kInterval = 2;     // seconds between fixes
  static constexpr size_t kMaxPending = 8192;

  // Centre in degrees, north and west positive.
  OwnDrive(double lat, double lon) : lat_(lat), lon_(lon) {}
  // Where the car is at `epoch` (program seconds), and its course (degrees
  // true) and speed (knots).
  double Lat(double epoch) const;
  double Lon(double epoch) const;
  double Course(double epoch) const;
  double Knots() const;
  // The sentences of the fixes due up to `epoch`, at most kMaxPending bytes;
  // a clock that jumped starts afresh instead of catching up.
  std::string Due(double epoch);

 private:
  double lat_, lon_;
  double next_ = -1;
};

class SimGpsPort : public platform::SerialPort {
 public:
  SimGpsPort(const platform::Clock& clock, double lat, double lon) : clock_(clock), drive_(lat, lon) {}
  std::string Name() const override { return "SIM:"; }
  bool IsOpen() const override { return open_; }
  int BytesWaiting() override;
  std::string Read(size_t max) override;
  bool Write(std::string_view) override { return open_; }  // a GPS takes no input
  void SetDtr(bool on) override { dtr_ = on; }
  void SetRts(bool on) override { rts_ = on; }
  bool Dtr() const override { return dtr_; }
  bool Rts() const override { return rts_; }
  void Close() override { open_ = false; }
  const OwnDrive& Drive() const { return drive_; }

 private:
  const platform::Clock& clock_;
  OwnDrive drive_;
  std::string out_;
  bool open_ = true, dtr_ = true, rts_ = true;
};

}  // namespace lork::link
