// NMEA and navigation-device input, NMEA output.
#pragma once

namespace lork::gps {

struct GpsState {
  // gpsPortEnabled and singlePortGps are settings (Lork::cfg).
  bool gpsPosTaken = false;
};

}  // namespace lork::gps
