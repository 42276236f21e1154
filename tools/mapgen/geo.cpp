/*
 * Cuts, clips, joins and recolours lines of longitude/latitude points, treating degrees as plane
 * coordinates. ClipToBox sends each line through CutAtDateLine, shifts the pieces by whole turns
 * and has ClipOne trim them segment by segment. JoinPieces works the other way and chains lines
 * that meet at their ends. RecolourNear asks a NearIndex, a grid of reference segments filled in
 * its constructor and only read afterwards, which points lie close to a reference line. Results
 * come back as new vectors, so the caller's lines stay as they were.
 */
#include "geo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace lork::mapgen {

namespace {

Pt Lerp(Pt a, Pt b, double t) { return {a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t}; }

// Liang-Barsky: the part t0..t1 of a-b inside the box; false when none.
bool ClipSegment(Pt a, Pt b, const Box& box, double& t0, double& t1) {
  // A point of the segment is a + t * (b - a). The sides west, east, south and north, in that
  // order, each demand p * t <= q.
  const double dx = b.lon - a.lon, dy = b.lat - a.lat;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.lon - box.west, box.east - a.lon, a.lat - box.south, box.north - a.lat};
  t0 = 0;
  t1 = 1;
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so it is either wholly beyond it or not limited by
    // it; dividing by p is impossible here.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p means the segment enters across this side and can raise t0; a positive p means
    // it leaves and can lower t1. From longitude -10 to 10 with the west side at 0, p is -20 and q
    // is -10, so t0 becomes 0.5.
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return true;
}

void ClipOne(const Polyline& line, const Box& box, std::vector<Polyline>& out) {
  std::vector<Pt> cur;
  // A single point is no line and is dropped. The clear also gives the moved-from vector a known
  // state before it is filled again.
  auto flush = [&] {
    if (cur.size() >= 2) out.push_back({std::move(cur), line.colour});
    cur.clear();
  };
  const auto& p = line.pts;
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    double t0, t1;
    if (!ClipSegment(p[i], p[i + 1], box, t0, t1)) {
      flush();
      continue;
    }
    // A t0 above 0 means the segment starts outside, so a new piece begins at the entry point.
    // Otherwise p[i] is already the last point of cur and must not be added twice.
    if (cur.empty() || t0 > 0) {
      flush();
      cur.push_back(t0 > 0 ? Lerp(p[i], p[i + 1], t0) : p[i]);
    }
    cur.push_back(t1 < 1 ? Lerp(p[i], p[i + 1], t1) : p[i + 1]);
    if (t1 < 1) flush();
  }
  flush();
}

}  // namespace

std::vector<Polyline> CutAtDateLine(const Polyline& line) {
  std::vector<Polyline> out;
  Polyline cur{{}, line.colour};
  for (size_t i = 0; i < line.pts.size(); ++i) {
    const Pt b = line.pts[i];
    if (!cur.pts.empty()) {
      const Pt a = cur.pts.back();
      if (std::fabs(b.lon - a.lon) > 180) {
        // Crossing eastwards past +180 (a east, b west) or the other way.
        const double edge = a.lon > b.lon ? 180.0 : -180.0;
        // Moves b a whole turn so that it lies beyond the edge and the crossing can be
        // interpolated. From 179 to -179 the edge is 180, bLon is 181 and t is 0.5; the next piece
        // starts at -180 on the same latitude.
        const double bLon = b.lon + 2 * edge;
        const double t = (edge - a.lon) / (bLon - a.lon);
        const double lat = a.lat + (b.lat - a.lat) * t;
        cur.pts.push_back({edge, lat});
        if (cur.pts.size() >= 2) out.push_back(std::move(cur));
        cur = Polyline{{{-edge, lat}}, line.colour};
      }
    }
    cur.pts.push_back(b);
  }
  if (cur.pts.size() >= 2) out.push_back(std::move(cur));
  return out;
}

std::vector<Polyline> ClipToBox(const std::vector<Polyline>& lines, const Box& box) {
  std::vector<Polyline> out;
  for (const auto& line : lines) {
    for (const auto& piece : CutAtDateLine(line)) {
      for (double shift : {-360.0, 0.0, 360.0}) {
        // A shifted piece lies within -180 + shift to 180 + shift. A box from 170 to 190 skips
        // shift -360 but takes 0 and 360, the latter bringing longitude -175 to 185.
        if (box.west > 180 + shift || box.east < -180 + shift) continue;
        Polyline moved = piece;
        for (auto& p : moved.pts) p.lon += shift;
        ClipOne(moved, box, out);
      }
    }
  }
  return out;
}

std::vector<Polyline> JoinPieces(std::vector<Polyline> lines) {
  using Key = std::pair<long long, long long>;
  // End points match on integers of 1e-7 degree, so tiny rounding differences do not keep two
  // lines apart.
  auto key = [](Pt p) { return Key{std::llround(p.lon * 1e7), std::llround(p.lat * 1e7)}; };
  std::map<std::pair<int, Key>, std::vector<size_t>> ends;  // (colour, point) -> lines
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].pts.size() < 2) continue;
    ends[{lines[i].colour, key(lines[i].pts.front())}].push_back(i);
    ends[{lines[i].colour, key(lines[i].pts.back())}].push_back(i);
  }
  std::vector<bool> used(lines.size(), false);
  // An unused line other than `self` with an end at p, or -1.
  auto partner = [&](int colour, Pt p, size_t self) -> long {
    auto it = ends.find({colour, key(p)});
    if (it == ends.end()) return -1;
    for (size_t j : it->second)
      if (j != self && !used[j]) return static_cast<long>(j);
    return -1;
  };
  std::vector<Polyline> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (used[i] || lines[i].pts.size() < 2) continue;
    used[i] = true;
    Polyline cur = lines[i];
    // The first pass extends the back of the chain. The reversal makes the front the back for the
    // second pass, and the second reversal restores the direction of lines[i].
    for (int side = 0; side < 2; ++side) {
      // A chain whose ends meet is a closed ring and takes no further lines, even where others
      // touch that point.
      while (key(cur.pts.front()) != key(cur.pts.back())) {
        const long j = partner(cur.colour, cur.pts.back(), i);
        if (j < 0) break;
        used[j] = true;
        auto next = lines[j].pts;
        // The partner may be stored in either direction; it has to start at the chain's end,
        // because its first point is then left out as the shared one.
        if (key(next.front()) != key(cur.pts.back())) std::reverse(next.begin(), next.end());
        cur.pts.insert(cur.pts.end(), next.begin() + 1, next.end());
      }
      std::reverse(cur.pts.begin(), cur.pts.end());
    }
    out.push_back(std::move(cur));
  }
  return out;
}

double SegDistance(Pt p, Pt a, Pt b, double cosLat) {
  const double ax = a.lon * cosLat, ay = a.lat, bx = b.lon * cosLat, by = b.lat;
  const double px = p.lon * cosLat, py = p.lat;
  const double dx = bx - ax, dy = by - ay;
  const double len2 = dx * dx + dy * dy;
  // Projects p onto the line through a and b; clamping t keeps the foot on the segment. A segment
  // of no length uses t = 0, the distance to a.
  double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

NearIndex::NearIndex(const std::vector<Polyline>& ref, double dist) : dist_(dist) {
  for (const auto& line : ref) {
    for (size_t i = 0; i + 1 < line.pts.size(); ++i) {
      const Pt a = line.pts[i], b = line.pts[i + 1];
      // A step this long is a jump across the date line; its bounding box would fill cells nearly
      // all the way round the globe.
      if (std::fabs(a.lon - b.lon) > 180) continue;
      const int s = static_cast<int>(segs_.size());
      segs_.push_back({a, b});
      // The grid cells are dist_ degrees wide, so dist must be above 0. A segment is entered in
      // each cell its bounding box touches, including some it does not pass through.
      const auto x0 = static_cast<long long>(std::floor(std::min(a.lon, b.lon) / dist_));
      const auto x1 = static_cast<long long>(std::floor(std::max(a.lon, b.lon) / dist_));
      const auto y0 = static_cast<long long>(std::floor(std::min(a.lat, b.lat) / dist_));
      const auto y1 = static_cast<long long>(std::floor(std::max(a.lat, b.lat) / dist_));
      for (long long x = x0; x <= x1; ++x)
        for (long long y = y0; y <= y1; ++y) cells_.push_back({Key(x, y), s});
    }
  }
  std::sort(cells_.begin(), cells_.end());
}

bool NearIndex::Near(Pt p) const {
  const auto cx = static_cast<long long>(std::floor(p.lon / dist_));
  const auto cy = static_cast<long long>(std::floor(p.lat / dist_));
  // Longitude distances shrink towards the poles, so look a cell further out
  // there; the exact test below decides.
  const double cosLat = std::max(0.05, std::cos(p.lat * M_PI / 180));
  // At latitude 60 a degree of longitude counts half, so the search reaches 2 cells either way.
  // The floor of 0.05 on cosLat keeps the reach near the poles to about 20.
  const long long reach = static_cast<long long>(std::ceil(1 / cosLat));
  for (long long x = cx - reach; x <= cx + reach; ++x) {
    for (long long y = cy - 1; y <= cy + 1; ++y) {
      // Segment numbers start at 0, so searching with -1 lands on the first entry of the cell.
      // This needs cells_ sorted as the constructor leaves it.
      auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair<long long, int>{Key(x, y), -1});
      for (; it != cells_.end() && it->first == Key(x, y); ++it) {
        const Seg& s = segs_[static_cast<size_t>(it->second)];
        // Different cells can share a key, which merely adds candidates; this distance test
        // settles the answer.
        if (SegDistance(p, s.a, s.b, cosLat) <= dist_) return true;
      }
    }
  }
  return false;
}

std::vector<Polyline> RecolourNear(const std::vector<Polyline>& lines, const NearIndex& near,
                                   int from, int to) {
  std::vector<Polyline> out;
  for (const auto& line : lines) {
    if (line.colour != from || line.pts.size() < 2) {
      out.push_back(line);
      continue;
    }
    std::vector<bool> isNear(line.pts.size());
    for (size_t i = 0; i < line.pts.size(); ++i) isNear[i] = near.Near(line.pts[i]);
    Polyline cur{{line.pts[0]}, -1};
    for (size_t i = 0; i + 1 < line.pts.size(); ++i) {
      // A segment changes colour only when both its ends are near. With near flags no, no, yes,
      // yes, no the pieces run over points 0-2, 2-3 and 3-4.
      const int c = isNear[i] && isNear[i + 1] ? to : from;
      if (cur.colour != c && cur.pts.size() >= 2) {
        out.push_back(cur);
        // The new piece starts at the point where the old one ended, so the recoloured line has no
        // gap.
        cur.pts = {line.pts[i]};
      }
      cur.colour = c;
      cur.pts.push_back(line.pts[i + 1]);
    }
    out.push_back(cur);
  }
  return out;
}

}  // namespace lork::mapgen
