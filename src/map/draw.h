// Map projection and the full map redraw.
//
// Latitudes and longitudes are degrees, north and west positive. Pixel x
// runs 0..639 with the map centre at 320; pixel y is a 350-line design
// value times yScale with the centre at centreY. A point more than twice
// the view range from the centre projects to +-20000, which every drawing
// routine takes as off the screen.
#pragma once

#include <string>
#include <string_view>

namespace lork {
struct Lork;
}

namespace lork::map {

// The off-map sentinel of Xval and Yval.
inline constexpr double kOffMap = 20000;
// Limits of the view range.
inline constexpr double kMinRange = 0.03125, kMaxRange = 8192;

// Pixel x of a longitude and pixel y of a latitude, with the factors of the
// last line drawing.
double Xval(Lork& lk, double lon);
double Yval(Lork& lk, double lat);
// The point moved into the perspective (3-D) view.
void Perspective(Lork& lk, double& x, double& y);
// The map position that the projection places at pixel (x, y): the inverse
// of Xval/Yval around (320, centreY).
void PixelToLatLon(Lork& lk, double x, double y, double& lat, double& lon);

// The full redraw, map choice included.
void DrawMap(Lork& lk);
// The redraw from the slot lookup on, keeping currentMap.
void DrawChosenMap(Lork& lk);
// Page preparation, the map's vector lines, the scale line and notices.
void PltLines(Lork& lk);

// Map marks, border boxes, border notice and labels over the present picture
// (or the altitude scale in the 3-D view).
void BordersAndLabels(Lork& lk);
// The centre mark and (in the border display) the box and name of one listed
// map; `hierarchyPass` fills the smaller maps first.
void MapBrdrs(Lork& lk, double lon, double lat, double range, const std::string& name, bool hierarchyPass);
void BorderNotice(Lork& lk);
// Labels of the map in use.
void PlotLabels(Lork& lk);
// One label ending just left of (x, y), `rowOffset` rows up; "$" + symbol +
// colour + text draws that symbol at the point first.
void DrawMapLabel(Lork& lk, double x, double y, const std::string& text, int rowOffset);
// The altitude panel of the 3-D view.
void AltitudeScale(Lork& lk);
void ShowJustLegend(Lork& lk);
void QthHint(Lork& lk);
void FeaturesOffNotice(Lork& lk);

// Every station drawn again over the present picture.
void RedrawStations(Lork& lk);
// Centre and range that hold all stations; then DrawMap. Without any
// positioned station the view stays and the top line says so.
void FitAllStations(Lork& lk);
// The FEATURES menu: 0 nothing, 1 redraw the map, 2 redraw the stations,
// 3 draw the labels.
int FeaturesMenu(Lork& lk);

// Pure rules of the drawing, for the routines above and their tests.
//
// Border box colour of a listed map's range: 9 + floor(log2 range), kept in
// 9..15 by steps of 7 (1, 2 .. 64 give 9..15, 128 .. 8192 9..15 again).
int BorderColour(double range);
// The range limits of a redraw: 0.03125..8192, and not below 0.125 unless
// the map has a scale of 2400 units a degree or more.
double LimitRange(double range, double mapScale);
// The range F9 chooses for stations spread over half-spans of latitude and
// longitude: the power of two above r, r = halfLon x 36 + 1 when the spread
// is wide, else halfLat x 60 + 1.
double FitRange(double halfLat, double halfLon);
// "###,###": a whole number right-aligned in 7 characters with a thousands
// comma.
std::string ThousandsText(double value);

}  // namespace lork::map
