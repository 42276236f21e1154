// NMEA and navigation-device input, NMEA output.
#pragma once

namespace lork::gps {

struct GpsState {
  bool gpsPortEnabled = false;
  bool singlePortGps = false;
  bool gpsPosTaken = false;
};

}  // namespace lork::gps
