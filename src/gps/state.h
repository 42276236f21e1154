// NMEA and navigation-device input, NMEA output.
#pragma once

#include <string>

#include "tnc/line_buffer.h"

namespace lork::gps {

struct GpsState {
  // gpsPortEnabled and singlePortGps are settings (Lork::cfg); ownCourse is
  // the map's (Lork::map); the held update is the core's (gpsHoldRecord).
  bool gpsPosTaken = false;
  // The held GPS update is complete and is to be stored now (read by the
  // receive loop after each line).
  bool gpsFlushRequest = false;
  // Lines of the own GPS on the second port, as they arrive.
  tnc::LineBuffer port2Lines{'\n', 512, true};
  // The sentence being decoded came from the own GPS on the second port.
  bool fromPort2 = false;
  // Time of day of the last good fix (-1 none yet).
  double lastGpsFixTime = -1;

  // What a replayed NMEA log has given so far: a course line completes the
  // position before it.
  std::string replayStamp = "*******/", replayLatLon, replayCourse = "000/000";

  // A navigation-device burst without a longitude reuses the last one.
  std::string arnavLon;
};

}  // namespace lork::gps
