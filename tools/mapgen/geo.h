// Plane geometry on longitude/latitude for the map generator.
//
// Inside the generator longitudes are east-positive, as every source format
// has them; only the files LORK reads carry west-positive longitudes.
#pragma once

#include <vector>

namespace lork::mapgen {

struct Pt {
  double lon = 0, lat = 0;
  bool operator==(const Pt&) const = default;
};

struct Polyline {
  std::vector<Pt> pts;
  int colour = 3;
};

// A box in degrees; west may lie below -180 and east above 180 for maps that
// straddle the date line.
struct Box {
  double south = -90, west = -180, north = 90, east = 180;
};

// Splits a line wherever it jumps across the date line (a step of more than
// 180 degrees of longitude), ending and starting the pieces at +-180.
std::vector<Polyline> CutAtDateLine(const Polyline& line);

// The parts of the lines inside the box. Lines are first cut at the date
// line; a box reaching past +-180 also takes the lines from the other side,
// shifted by 360 degrees so that the map stays continuous.
std::vector<Polyline> ClipToBox(const std::vector<Polyline>& lines, const Box& box);

// Joins lines of one colour that share an end point into longer lines, so
// that the simplifier sees whole coasts and borders rather than pieces, and
// a map spends one break per line instead of one per piece.
std::vector<Polyline> JoinPieces(std::vector<Polyline> lines);

// Finds whether a point lies within a distance of a set of reference lines.
class NearIndex {
 public:
  NearIndex(const std::vector<Polyline>& ref, double dist);
  bool Near(Pt p) const;

 private:
  struct Seg {
    Pt a, b;
  };
  long long Key(long long cx, long long cy) const { return cx * 1000003LL + cy; }
  double dist_;
  std::vector<Seg> segs_;
  std::vector<std::pair<long long, int>> cells_;  // sorted (cell key, segment)
};

// Gives the stretches of lines of colour `from` that run along the
// reference lines the colour `to` (a national border that the source draws
// as the edge of its land).
std::vector<Polyline> RecolourNear(const std::vector<Polyline>& lines, const NearIndex& near,
                                   int from, int to);

// Distance of p from segment a-b, in degrees with longitude shrunk by cosLat.
double SegDistance(Pt p, Pt a, Pt b, double cosLat);

}  // namespace lork::mapgen
