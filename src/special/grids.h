// Grid squares (Maidenhead locators), the chart grid and the national grid
// read-out of the cursor.
//
// Longitudes are degrees west positive, latitudes north positive, as
// everywhere in the program.
#pragma once

#include <array>
#include <string>

namespace lork {
struct Lork;
}

namespace lork::platform {
class InFile;
}

namespace lork::special {

// Chart file entries, 24 characters each: name 1-6, north edge 8-12, west
// edge 14-18, columns 20-21, rows 23-24 of quarter-degree cells.
inline constexpr int kGridCharts = 37;
inline constexpr int kGridEntryWidth = 24;

// A locator report in `line` after position `start` (1-based: the report's
// first character is start + 1): the position text (empty when the locator
// is not valid, with symText "c") and the symbol-and-comment text. A
// meteor-scatter burst moves `start` on past its "/" separator.
void parseGdSq(Lork& lk, std::string& line, int& start, const std::string& fromCall,
               std::string& posText, std::string& symText);

// The 6-character locator of a point, subsquare in lower case. Points on
// or past the edges of the world take the edge squares.
std::string LocatorOf(double lat, double lon);

// PLOTS GridSq: the locator grid over the map and the cursor's locator on
// row 4; gives it back (6 characters).
std::string GridLocator(Lork& lk);

// PLOTS CAP: the chart grid over the map.
void CapGridPlot(Lork& lk);
// Reads the chart entries into `table` (entries 0..36, one line each, cut
// or padded to 24 characters); false when the file ran out first, leaving
// the entries read so far.
bool ReadCapGrid(platform::InFile& in, std::array<std::string, 38>& table);

// One chart of the file: north edge, west edge, columns and rows.
struct Chart {
  std::string name;
  double north = 0, west = 0;
  int columns = 0, rows = 0;
};
Chart ChartOf(const std::string& entry);
// The 1-based cell number of a point in a chart, row by row from the north
// edge, each row west to east; 0 when the point is outside the chart.
int ChartCell(const Chart& chart, double lat, double lon);

// Ordnance Survey National Grid easting and northing in metres of a point on
// the Airy 1830 ellipsoid (no datum shift); `lon` west positive.
void NationalGrid(double lat, double lon, double& easting, double& northing);
// The national grid reference shown for a point: " NGR TQ 300 800", or ""
// outside 49-60 N, 8 W-2 E.
std::string NgrText(double lat, double lon);
// Row 4 read-out of the cursor's national grid reference.
void NgrReadout(Lork& lk, double lon, double lat);

}  // namespace lork::special
