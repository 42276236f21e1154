// From source lines and places to a finished map: clip, join, simplify to
// the point budget, place the labels.
#pragma once

#include <vector>

#include "geo.h"
#include "mapfile.h"
#include "sources.h"

namespace lork::mapgen {

enum class EncodingChoice { Auto, Plain, Compressed };

struct MapSpec {
  std::string title;
  double lat = 0, lon = 0;  // centre as listed, lon east-positive
  double range = 64;        // as listed: the view range out to which it serves
  int maxRecords = kMaxRecords;
  int maxLabels = kMaxLabels;
  EncodingChoice encoding = EncodingChoice::Auto;
  // How far past the area the map choice assumes the lines go: a view is a
  // little wider than that area, and a neighbour's edge looks better drawn.
  double margin = 1.12;
};

// The area a map covers: range/60 degrees of latitude and range/(45 cos lat)
// degrees of longitude each way from the centre (the map choice's own
// measure), times the margin; at most the whole globe once round.
Box SpecBox(const MapSpec& want);

// Where the map's origin and scale go and which encoding the map takes.
struct Frame {
  double originLat = 0, originLon = 0, scale = 1;
  Encoding encoding = Encoding::Plain;
};
Frame ChooseFrame(const MapSpec& want, const Box& box);

// The largest value of the series 1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 times
// a power of ten that does not exceed v.
double NiceFloor(double v);

// Map coordinates of a point: x eastward, y southward from the origin, in
// map units. A point that would land on x = 0 (the break mark) moves one unit
// east, or west for a plain map whose point lies west of the origin. In a
// compressed map no point ends its line with a blank.
std::pair<int, int> Project(const Frame& f, Pt p);

// Douglas-Peucker significance of each point: the point stays at tolerance t
// exactly when its value is above t (end points are infinite). Distances in
// degrees, longitude shrunk by cosLat.
std::vector<double> Significance(const std::vector<Pt>& pts, double cosLat);

// The map lines at tolerance t: lines smaller than t are dropped, points of
// lesser significance go, repeated map points merge.
std::vector<MapLine> LinesAt(const std::vector<Polyline>& lines, const std::vector<std::vector<double>>& sig,
                             const Frame& f, double t, double cosLat);

// Labels chosen from places inside the box: biggest first, each given the
// largest view (of top, top/2 ... top/32) at which it does not run into a
// label already shown; those that fit nowhere are left out.
std::vector<MapLabel> PlaceLabels(const std::vector<Place>& places, const Box& box, double top, double cosLat,
                                  int maxLabels);

struct BuildReport {
  int sourcePoints = 0;  // inside the box, after joining
  double tolerance = 0;  // degrees
};

MapModel BuildMap(const MapSpec& want, const std::vector<Polyline>& lines, const std::vector<Place>& places,
                  BuildReport* report = nullptr);

// The list record of a map built from the want.
ListEntry EntryFor(const MapSpec& want, const std::string& file);

}  // namespace lork::mapgen
