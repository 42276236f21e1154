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

// Map marks, border boxes, border notice and labels over the present picture
// (or the altitude scale in the 3-D view).
void BordersAndLabels(Lork& lk);
// Labels of the map in use.
void PlotLabels(Lork& lk);
// Every station drawn again over the present picture.
void RedrawStations(Lork& lk);
// Centre and range that hold all stations; then DrawMap.
void FitAllStations(Lork& lk);
// The FEATURES menu: 0 nothing, 1 redraw the map, 2 redraw the stations,
// 3 draw the labels.
int FeaturesMenu(Lork& lk);

}  // namespace lork::map
