// NMEA and navigation-device input, NMEA output.
#pragma once

namespace lork::gps {

struct GpsState {
  // gpsPortEnabled and singlePortGps are settings (Lork::cfg).
  bool gpsPosTaken = false;
  // The held GPS update is complete and is to be stored now (read by the
  // receive loop after each line).
  bool gpsFlushRequest = false;
};

}  // namespace lork::gps
