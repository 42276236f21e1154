// Map projection and the full map redraw.
#pragma once

namespace lork {
struct Lork;
}

namespace lork::map {

// The full redraw, map choice included.
void DrawMap(Lork& lk);
// The map position that the projection places at pixel (x, y): the inverse
// of Xval/Yval around (320, centreY).
void PixelToLatLon(Lork& lk, double x, double y, double& lat, double& lon);

}  // namespace lork::map
