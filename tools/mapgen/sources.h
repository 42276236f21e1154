// Readers of the public geographic formats the generator takes.
//
// Every reader throws std::runtime_error with a readable message on input it
// cannot use; none trusts indexes or counts found in the file.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "geo.h"

namespace lork::mapgen {

// A TopoJSON topology: arcs decoded to degrees (delta and transform undone).
struct Topology {
  std::vector<std::vector<Pt>> arcs;
  nlohmann::json objects;
};

Topology ParseTopology(const std::string& text);

// Points of arc reference `index` as a geometry uses it: a negative index ~i
// is arc i walked backwards.
std::vector<Pt> ArcPoints(const Topology& topo, int index);

// How one object of a topology becomes map lines. Each arc is written once:
// an arc that two geometries share is a border between them, an arc that
// only one uses is the edge of the whole (a coast).
struct TopoLayer {
  std::string object;
  int sharedColour = 6;      // -1: leave shared arcs out
  int singleColour = 3;      // -1: leave edge arcs out
  std::string minusObject;   // arcs this other object uses are left out
  std::set<std::string> skipIds;  // arcs used by geometries with these ids are left out
};

std::vector<Polyline> TopoLines(const Topology& topo, const TopoLayer& layer);

// Rings and lines of each geometry of an object, whole (arcs joined in the
// order the geometry gives, reversed ones walked backwards).
std::vector<Polyline> TopoRings(const Topology& topo, const std::string& object, int colour);

// The box around the geometries of an object whose id, or whose "name"
// property, is `key`; false when none matches. A shape that crosses the date
// line gets the narrower box, with east above 180.
bool GeometryBox(const Topology& topo, const std::string& object, const std::string& key, Box& box);

// GeoJSON lines and polygon rings, in one colour.
std::vector<Polyline> ReadGeoJson(const std::string& text, int colour);

// Lines and polygon rings of an ESRI shapefile (path of the .shp).
std::vector<Polyline> ReadShapefile(const std::string& path, int colour);
bool HaveShapefiles();

// Segments of "gmt ... -M" text dumps: "lon lat" lines, segments split by
// lines beginning with ">"; "#" lines are comments.
std::vector<Polyline> ReadGmtLines(const std::string& text, int colour);

// A place for labels.
struct Place {
  std::string name;  // plain ASCII
  double lat = 0, lon = 0;
  double population = 0;
};

// Tab-separated place list: name, latitude, longitude, population; lines
// that do not hold numbers in those columns (a header) are skipped.
std::vector<Place> ReadPlaces(const std::string& text);

// UTF-8 names folded to ASCII: accents dropped, other characters removed.
std::string FoldToAscii(const std::string& utf8);

std::string ReadFile(const std::string& path);

}  // namespace lork::mapgen
