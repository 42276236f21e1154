// Today's packet forms for the simulated channel: the encoders that the
// scenario's "modern" stations use (about half of them).
#pragma once

#include <string>
#include <utility>

namespace lork::link::sim {

// Base-91 compressed position (13 characters from the table on): table,
// latitude, longitude, symbol and, with a speed of 0 or more, course and
// speed (knots). Degrees, north and west positive.
std::string CompressedPosition(double lat, double lon, char table, char sym, int course = -1, int speed = -1);

// A position packed into the destination (6 characters) and the first
// information bytes ("`", longitude, speed and course, symbol, table),
// with the "en route" message bits.
std::pair<std::string, std::string> DestinationEncoded(double lat, double lon, int course, int speed, char sym,
                                                       char table = '/');

}  // namespace lork::link::sim
