/*
 * Turns source lines and places, all in degrees, into a finished map that keeps to a record
 * budget. BuildMap leads: it takes the box from SpecBox, clips and joins the lines, rates each
 * point once with Significance and fixes the frame. It then searches for a tolerance by calling
 * LinesAt again and again, which filters by those ratings and projects what is left. PlaceLabels
 * works on its own from the same box. The ratings are matched to the lines by index, so neither
 * list may be reordered or filtered alone.
 */
#include "build.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace lork::mapgen {

namespace {

constexpr double kRad = M_PI / 180;

// The floor of 0.05 takes over beyond about 87.1 degrees of latitude, so that divisions by this
// value stay finite at the poles.
double CosAt(double lat) { return std::max(0.05, std::cos(lat * kRad)); }

// Views are powers of two; the largest one this map serves lies below range.
double TopView(double range) {
  // Range 100 gives 2^(7-1) = 64; range 64 gives 32, since the view must lie below the range. The
  // next line makes up for a logarithm that was rounded down.
  double v = std::pow(2.0, std::ceil(std::log2(range)) - 1);
  if (v * 2 < range) v *= 2;
  return v;
}

}  // namespace

// West and east are not wrapped: a centre at 179 with 5 degrees each way gives 174 to 184.
// PlaceLabels counts on this when it shifts places by a full turn.
Box SpecBox(const MapSpec& want) {
  const double halfLat = std::min(90.0, want.range / 60 * want.margin);
  const double halfLon = std::min(180.0, want.range / (45 * CosAt(want.lat)) * want.margin);
  Box b;
  b.south = std::max(-90.0, want.lat - halfLat);
  b.north = std::min(90.0, want.lat + halfLat);
  b.west = want.lon - halfLon;
  b.east = want.lon + halfLon;
  return b;
}

double NiceFloor(double v) {
  // Written as a negation so that NaN is refused too.
  if (!(v > 0)) throw std::invalid_argument("no room for a scale");
  static const double kSteps[] = {8, 6, 5, 4, 3, 2.5, 2, 1.5, 1.2, 1};
  const double p = std::pow(10.0, std::floor(std::log10(v)));
  // For v = 730 the power is 100; 800 is too large, so 600 is returned. The slack of 1e-12 is for
  // products such as 3 * 0.1, which comes out a hair above 0.3 and would otherwise fall to 0.25.
  for (double s : kSteps)
    if (s * p <= v * (1 + 1e-12)) return s * p;
  return p;
}

Frame ChooseFrame(const MapSpec& want, const Box& box) {
  // Values pass through single precision on their way into LORK.
  auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
  Frame comp;
  comp.encoding = Encoding::Compressed;
  // The origin is the north-west corner, rounded outward to hundredths (39.123 becomes 39.13),
  // because compressed coordinates have no negative side.
  comp.originLat = single(std::ceil(box.north * 100) / 100);
  comp.originLon = single(std::floor(box.west * 100) / 100);
  comp.scale = NiceFloor(std::min(kCompressedMaxX / (box.east - comp.originLon + 0.01),
                                  kCompressedMaxY / (comp.originLat - box.south + 0.01)));
  Frame plain;
  plain.originLat = single(std::round((box.north + box.south) / 2 * 100) / 100);
  plain.originLon = single(std::round((box.east + box.west) / 2 * 100) / 100);
  // Rounding moves the origin off the exact middle, so the longer side sets the scale; 0.01 degree
  // is spare room.
  const double halfLon = std::max(box.east - plain.originLon, plain.originLon - box.west) + 0.01;
  const double halfLat = std::max(box.north - plain.originLat, plain.originLat - box.south) + 0.01;
  plain.scale = NiceFloor(std::min(32000 / halfLon, 32000 / halfLat));
  switch (want.encoding) {
    case EncodingChoice::Plain: return plain;
    case EncodingChoice::Compressed: return comp;
    // Auto compares scales: at range 64 the compressed one must reach 40000 / 64 = 625 units per
    // degree. This follows from the 10000 / view pixels per degree used in PlaceLabels, with view
    // = range / 4.
    case EncodingChoice::Auto: break;
  }
  // Compressed when a map unit stays under a pixel at a quarter of the range.
  return comp.scale >= 40000 / want.range ? comp : plain;
}

std::pair<int, int> Project(const Frame& f, Pt p) {
  const double fx = (p.lon - f.originLon) * f.scale;
  const double fy = (f.originLat - p.lat) * f.scale;
  int x = static_cast<int>(std::lround(fx));
  int y = static_cast<int>(std::lround(fy));
  if (f.encoding == Encoding::Compressed) {
    x = std::clamp(x, 1, kCompressedMaxX);
    // Clamped before the blank test, as clamping can itself land on such a point. There y is at
    // least 5, so the step north stays in range.
    y = std::clamp(y, 0, kCompressedMaxY);
    // Such a point's last character would be a blank, which editors and
    // careless copies strip from line ends; one unit north keeps it.
    if (x % 16 == 0 && y % 8 == 5) --y;
  } else {
    x = std::clamp(x, -kPlainLimit, kPlainLimit);
    y = std::clamp(y, -kPlainLimit, kPlainLimit);
    // The sign comes from fx because rounding has lost it: -0.3 rounds to 0 and becomes -1, while
    // exactly 0 becomes 1.
    if (x == 0) x = fx < 0 ? -1 : 1;
  }
  return {x, y};
}

// Works through spans on its own stack instead of recursing, so a very long line can't exhaust the
// call stack. One or two points give only infinite values.
std::vector<double> Significance(const std::vector<Pt>& pts, double cosLat) {
  const size_t n = pts.size();
  std::vector<double> sig(n, 0);
  if (n == 0) return sig;
  sig[0] = sig[n - 1] = std::numeric_limits<double>::infinity();
  struct Span {
    size_t a, b;
    // The value of the split that made this span. A point 0.5 away inside a span split at 0.2 is
    // rated 0.2, so it never outlasts that split.
    double cap;
  };
  std::vector<Span> stack{{0, n - 1, std::numeric_limits<double>::infinity()}};
  while (!stack.empty()) {
    const Span s = stack.back();
    stack.pop_back();
    if (s.b <= s.a + 1) continue;
    size_t best = s.a + 1;
    // Starts below zero so that a span of points lying exactly on the chord still picks one and is
    // split further.
    double bestD = -1;
    for (size_t k = s.a + 1; k < s.b; ++k) {
      const double d = SegDistance(pts[k], pts[s.a], pts[s.b], cosLat);
      if (d > bestD) {
        bestD = d;
        best = k;
      }
    }
    // A point can only stay when the split above it stayed.
    const double v = std::min(bestD, s.cap);
    sig[best] = v;
    stack.push_back({s.a, best, v});
    stack.push_back({best, s.b, v});
  }
  return sig;
}

std::vector<MapLine> LinesAt(const std::vector<Polyline>& lines, const std::vector<std::vector<double>>& sig,
                             const Frame& f, double t, double cosLat) {
  std::vector<MapLine> out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& pts = lines[i].pts;
    // At t = 0 the size test is skipped, and only points that add no shape are lost.
    if (t > 0) {
      double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
      for (const auto& p : pts) {
        minX = std::min(minX, p.lon * cosLat);
        maxX = std::max(maxX, p.lon * cosLat);
        minY = std::min(minY, p.lat);
        maxY = std::max(maxY, p.lat);
      }
      if (std::hypot(maxX - minX, maxY - minY) < t) continue;
    }
    MapLine ml{lines[i].colour, {}};
    for (size_t k = 0; k < pts.size(); ++k) {
      if (sig[i][k] <= t) continue;
      const auto xy = Project(f, pts[k]);
      if (ml.xy.empty() || ml.xy.back() != xy) ml.xy.push_back(xy);
    }
    // A closed ring whose inner points all went has merged into a single point here and is
    // dropped.
    if (ml.xy.size() >= 2) out.push_back(std::move(ml));
  }
  return out;
}

std::vector<MapLabel> PlaceLabels(const std::vector<Place>& places, const Box& box, double top, double cosLat,
                                  int maxLabels) {
  struct Cand {
    const Place* p;
    double lon;
  };
  std::vector<Cand> cands;
  for (const auto& p : places) {
    if (p.lat < box.south || p.lat > box.north) continue;
    // The box may run past 180: for 174 to 184, a place at -179 is found at 181. The first fit
    // ends the search, so a place appears once.
    for (double shift : {-360.0, 0.0, 360.0}) {
      const double lon = p.lon + shift;
      if (lon >= box.west && lon <= box.east) {
        cands.push_back({&p, lon});
        break;
      }
    }
  }
  // Stable, so places of equal population keep their source order and the same input gives the
  // same labels.
  std::stable_sort(cands.begin(), cands.end(),
                   [](const Cand& a, const Cand& b) { return a.p->population > b.p->population; });
  std::vector<MapLabel> placed;
  constexpr int kLevels = 6;
  for (const auto& c : cands) {
    if (static_cast<int>(placed.size()) >= maxLabels) break;
    const std::string name = LabelName(c.p->name);
    if (name.empty()) continue;
    for (int k = 0; k < kLevels; ++k) {
      const double view = top / std::pow(2.0, k);
      // Screen pixels at this view (350-line design, the projection's own
      // factors); the text ends just left of its point, one row high.
      const double ppd = 10000 / view;
      auto extent = [&](double lat, double lon, size_t len, double& x0, double& x1, double& y0, double& y1) {
        const double px = lon * cosLat * 1.3714286 * ppd, py = -lat * ppd;
        x0 = px - 8.0 * static_cast<double>(len) - 8;
        x1 = px + 6;
        y0 = py - 8;
        y1 = py + 8;
      };
      double ax0, ax1, ay0, ay1;
      extent(c.p->lat, c.lon, name.size(), ax0, ax1, ay0, ay1);
      bool clash = false;
      for (const auto& o : placed) {
        // minRange is the largest view at which a label shows; one placed at 8 is no obstacle at
        // 16.
        if (o.minRange < view) continue;  // not shown at this view
        double bx0, bx1, by0, by1;
        extent(o.lat, o.lon, o.name.size(), bx0, bx1, by0, by1);
        // Strict comparisons: boxes that merely touch do not clash.
        if (ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1) {
          clash = true;
          break;
        }
      }
      if (!clash) {
        // Stores the shifted longitude, which lies within the box, rather than the place's own.
        placed.push_back({name, c.p->lat, c.lon, view});
        break;
      }
    }
  }
  return placed;
}

MapModel BuildMap(const MapSpec& want, const std::vector<Polyline>& source, const std::vector<Place>& places,
                  BuildReport* report) {
  if (!(want.range > 0)) throw std::invalid_argument("range must be positive");
  if (want.maxRecords < 1) throw std::invalid_argument("no room for point records");
  const Box box = SpecBox(want);
  const double cosLat = CosAt(want.lat);
  const auto lines = JoinPieces(ClipToBox(source, box));
  std::vector<std::vector<double>> sig;
  int total = 0;
  for (const auto& l : lines) {
    sig.push_back(Significance(l.pts, cosLat));
    total += static_cast<int>(l.pts.size());
  }
  // Chosen once, before the search, so that all tolerances are tried at the same scale and their
  // record counts can be compared.
  const Frame frame = ChooseFrame(want, box);
  // The model holds lines alone, so labels do not count against maxRecords.
  auto records = [&](const std::vector<MapLine>& ml) {
    MapModel m;
    m.lines = ml;
    return RecordCount(m);
  };
  // Smallest tolerance that fits the budget; the record count falls (almost
  // always) as the tolerance grows, and the bisection keeps a fitting end.
  double t = 0;
  auto best = LinesAt(lines, sig, frame, 0, cosLat);
  if (records(best) > want.maxRecords) {
    // The upper end starts at the box diagonal. From here on, best belongs to hi, and a try that
    // is over budget only raises lo.
    double lo = 0, hi = std::hypot((box.east - box.west) * cosLat, box.north - box.south);
    best = LinesAt(lines, sig, frame, hi, cosLat);
    for (int i = 0; i < 60 && hi - lo > 1e-9; ++i) {
      const double mid = (lo + hi) / 2;
      auto cand = LinesAt(lines, sig, frame, mid, cosLat);
      if (records(cand) <= want.maxRecords) {
        hi = mid;
        best = std::move(cand);
      } else {
        lo = mid;
      }
    }
    t = hi;
    // A budget too small for even the largest line: drop lines from the end.
    while (records(best) > want.maxRecords && !best.empty()) best.pop_back();
  }
  MapModel m;
  m.title = want.title;
  m.originLat = frame.originLat;
  m.originLon = frame.originLon;
  m.scale = frame.scale;
  m.encoding = frame.encoding;
  m.north = box.north;
  m.south = box.south;
  m.west = box.west;
  m.east = box.east;
  m.lines = std::move(best);
  m.labels = PlaceLabels(places, box, TopView(want.range), cosLat, std::min(want.maxLabels, kMaxLabels));
  if (report) {
    report->sourcePoints = total;
    report->tolerance = t;
  }
  return m;
}

// Lists the centre and range as asked for, not the box widened by the margin.
ListEntry EntryFor(const MapSpec& want, const std::string& file) {
  return {file, want.lat, want.lon, want.range, want.title};
}

}  // namespace lork::mapgen
