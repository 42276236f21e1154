// Station plotting and the map cursor.
#pragma once

#include <string>

namespace lork {
struct Lork;
}

namespace lork::map {

// Moves the map cursor sprite to (cursorLat, cursorLon) and refreshes the
// read-out; gives the 18-character LatLonText of the cursor.
std::string PlotCur(Lork& lk);

}  // namespace lork::map
