/*
 * Reads TopoJSON, GeoJSON, shapefiles, GMT text dumps and tab-separated place lists into the
 * generator's polylines and places, with longitude east-positive. For TopoJSON, ParseTopology
 * decodes the shared arcs first; TopoLines, TopoRings and GeometryBox then look up an object by
 * name, walk its arc lists with ForEachArcList and resolve the indexes through ArcSlot. Malformed
 * map data throws, as std::runtime_error or as the JSON library's own exception, whereas
 * ReadPlaces skips lines it cannot use. The readers share no state beyond the Topology passed to
 * them.
 */
#include "sources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#ifdef MAPGEN_HAVE_SHP
#include <shapefil.h>
#endif

namespace lork::mapgen {

using nlohmann::json;

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

double Num(const json& v, const char* what) {
  if (!v.is_number()) Fail(std::string("not a number: ") + what);
  return v.get<double>();
}

Pt Position(const json& v) {
  // Values after the first two, such as a height, are ignored.
  if (!v.is_array() || v.size() < 2) Fail("bad position");
  return {Num(v[0], "longitude"), Num(v[1], "latitude")};
}

const json& Member(const json& v, const char* key) {
  // The check has to come first: operator[] on a const json object is undefined for a missing key.
  // The returned reference points into v, so v must outlive it.
  if (!v.is_object() || !v.contains(key)) Fail(std::string("missing \"") + key + "\"");
  return v[key];
}

int ArcIndex(const json& v) {
  if (!v.is_number_integer()) Fail("bad arc index");
  const long long i = v.get<long long>();
  // The shift binds tighter than the comparison, so this limits the index to 2^30 either way and
  // the cast to int cannot lose anything.
  if (i > 1 << 30 || i < -(1 << 30)) Fail("bad arc index");
  return static_cast<int>(i);
}

// Calls f(ring) for every list of arc indexes of a geometry and its members.
template <class F>
void ForEachArcList(const json& g, F&& f) {
  if (!g.is_object()) Fail("bad geometry");
  const std::string type = g.value("type", "");
  if (type == "GeometryCollection") {
    for (const auto& m : Member(g, "geometries")) ForEachArcList(m, f);
    return;
  }
  // Points have no arcs, and a geometry without a type is passed over in the same way instead of
  // being rejected.
  if (type == "Point" || type == "MultiPoint" || type.empty()) return;
  const json& arcs = Member(g, "arcs");
  if (!arcs.is_array()) Fail("bad arcs");
  // The depth of the array depends on the type: a LineString has one list such as [0, 1], a
  // Polygon a list per ring such as [[0, 1], [2]], and a MultiPolygon one level more. Whether an
  // element really is a list is left for f to check.
  if (type == "LineString") {
    f(arcs);
  } else if (type == "MultiLineString" || type == "Polygon") {
    for (const auto& r : arcs) f(r);
  } else if (type == "MultiPolygon") {
    for (const auto& poly : arcs) {
      if (!poly.is_array()) Fail("bad polygon");
      for (const auto& r : poly) f(r);
    }
  } else {
    Fail("unknown geometry type " + type);
  }
}

// The leaf geometries of an object, each with its id as text.
void Leaves(const json& g, std::vector<std::pair<const json*, std::string>>& out) {
  // Collections are opened up recursively and their own id is not handed down; a leaf carries just
  // the id it has itself. The pointers stored in out refer into g, which must stay alive and
  // unchanged while they are used.
  if (g.is_object() && g.value("type", "") == "GeometryCollection") {
    for (const auto& m : Member(g, "geometries")) Leaves(m, out);
    return;
  }
  std::string id;
  // A numeric id 840 and a string id "840" both become the text 840, so callers can compare
  // without knowing how the source wrote it.
  if (g.is_object() && g.contains("id")) id = g["id"].is_string() ? g["id"].get<std::string>() : g["id"].dump();
  out.push_back({&g, id});
}

const json& Object(const Topology& topo, const std::string& name) {
  if (!topo.objects.is_object() || !topo.objects.contains(name)) Fail("no object \"" + name + "\" in the topology");
  return topo.objects[name];
}

size_t ArcSlot(const Topology& topo, int index) {
  // A negative index means the arc is walked backwards, and its complement is the position: -1 is
  // arc 0, -3 is arc 2. Plain negation would be off by one and could not express arc 0 reversed.
  const long long i = index < 0 ? ~static_cast<long long>(index) : index;
  if (i < 0 || static_cast<size_t>(i) >= topo.arcs.size()) Fail("arc index out of range");
  return static_cast<size_t>(i);
}

void GeoJsonGeometry(const json& g, int colour, std::vector<Polyline>& out) {
  // A feature may have a null geometry; it adds no lines and is no error.
  if (g.is_null()) return;
  const std::string type = Member(g, "type").get<std::string>();
  auto line = [&](const json& coords) {
    if (!coords.is_array()) Fail("bad coordinates");
    Polyline p{{}, colour};
    for (const auto& c : coords) p.pts.push_back(Position(c));
    // Lines of fewer than two points are dropped quietly, but a malformed position has already
    // thrown by then.
    if (p.pts.size() >= 2) out.push_back(std::move(p));
  };
  if (type == "FeatureCollection") {
    for (const auto& f : Member(g, "features")) GeoJsonGeometry(f, colour, out);
  } else if (type == "Feature") {
    GeoJsonGeometry(Member(g, "geometry"), colour, out);
  } else if (type == "GeometryCollection") {
    for (const auto& m : Member(g, "geometries")) GeoJsonGeometry(m, colour, out);
  } else if (type == "LineString") {
    line(Member(g, "coordinates"));
  } else if (type == "MultiLineString" || type == "Polygon") {
    for (const auto& l : Member(g, "coordinates")) line(l);
  } else if (type == "MultiPolygon") {
    for (const auto& poly : Member(g, "coordinates"))
      for (const auto& l : poly) line(l);
  } else if (type != "Point" && type != "MultiPoint") {
    Fail("unknown geometry type " + type);
  }
}

bool ParseNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  // v is written even when the result is false: "12 km" stores 12 and then fails on the rest.
  // Callers must not use v after a failure.
  v = std::strtod(s.c_str(), &end);
  while (end && (*end == ' ' || *end == '\r')) ++end;
  return end && *end == '\0';
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> f;
  std::string cur;
  // Empty fields are kept, so n tabs give n + 1 fields and the columns stay in place. Carriage
  // returns are dropped, which takes care of CR LF files.
  for (char c : line) {
    if (c == '\t') {
      f.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  f.push_back(cur);
  return f;
}

}  // namespace

Topology ParseTopology(const std::string& text) {
  const json doc = json::parse(text);  // throws json::parse_error on bad text
  if (!doc.is_object() || doc.value("type", "") != "Topology") Fail("not a TopoJSON topology");
  Topology topo;
  topo.objects = Member(doc, "objects");
  double sx = 1, sy = 1, tx = 0, ty = 0;
  const bool quantized = doc.contains("transform");
  if (quantized) {
    const json& t = doc["transform"];
    const json& s = Member(t, "scale");
    const json& tr = Member(t, "translate");
    if (!s.is_array() || s.size() < 2 || !tr.is_array() || tr.size() < 2) Fail("bad transform");
    sx = Num(s[0], "scale");
    sy = Num(s[1], "scale");
    tx = Num(tr[0], "translate");
    ty = Num(tr[1], "translate");
  }
  for (const auto& arc : Member(doc, "arcs")) {
    if (!arc.is_array()) Fail("bad arc");
    std::vector<Pt> pts;
    pts.reserve(arc.size());
    // The running sums restart for each arc, because its first position is absolute.
    double x = 0, y = 0;
    for (const auto& p : arc) {
      if (!p.is_array() || p.size() < 2) Fail("bad arc position");
      if (quantized) {
        // Quantized arcs hold the first position and then steps.
        x += Num(p[0], "arc x");
        y += Num(p[1], "arc y");
        // The sums are scaled after adding, not step by step. With scale 0.5 and translate -180,
        // the x values 10 and 3 sum to 10 and 13 and give longitudes -175 and -173.5.
        pts.push_back({x * sx + tx, y * sy + ty});
      } else {
        pts.push_back({Num(p[0], "arc x"), Num(p[1], "arc y")});
      }
    }
    // Empty and one-point arcs are stored too, since dropping one would shift the indexes of those
    // after it.
    topo.arcs.push_back(std::move(pts));
  }
  return topo;
}

std::vector<Pt> ArcPoints(const Topology& topo, int index) {
  // Works on a copy, so reversing it leaves the arc in the topology as stored.
  std::vector<Pt> pts = topo.arcs[ArcSlot(topo, index)];
  if (index < 0) std::reverse(pts.begin(), pts.end());
  return pts;
}

std::vector<Polyline> TopoLines(const Topology& topo, const TopoLayer& layer) {
  // uses counts how often an arc is walked, users how many different geometries walk it. A border
  // between two countries has 2 and 2, a coast 1 and 1, and a seam inside one country 2 and 1.
  std::vector<int> uses(topo.arcs.size(), 0), users(topo.arcs.size(), 0);
  std::vector<bool> banned(topo.arcs.size(), false);
  std::vector<std::pair<const json*, std::string>> leaves;
  Leaves(Object(topo, layer.object), leaves);
  for (const auto& [g, id] : leaves) {
    // The set makes a geometry count once as a user, however often it walks the arc.
    std::set<size_t> mine;
    ForEachArcList(*g, [&](const json& list) {
      if (!list.is_array()) Fail("bad arc list");
      for (const auto& a : list) {
        const size_t i = ArcSlot(topo, ArcIndex(a));
        ++uses[i];
        mine.insert(i);
      }
    });
    const bool skip = layer.skipIds.count(id) > 0;
    for (size_t i : mine) {
      ++users[i];
      // An arc of a skipped geometry goes altogether, even where a neighbour that is not skipped
      // shares it.
      if (skip) banned[i] = true;
    }
  }
  // Arcs are compared by position, not by shape, so this removes a line only if both objects refer
  // to the same arc of this topology.
  if (!layer.minusObject.empty()) {
    ForEachArcList(Object(topo, layer.minusObject), [&](const json& list) {
      if (!list.is_array()) Fail("bad arc list");
      for (const auto& a : list) banned[ArcSlot(topo, ArcIndex(a))] = true;
    });
  }
  std::vector<Polyline> out;
  for (size_t i = 0; i < topo.arcs.size(); ++i) {
    // Each arc comes out at most once and in its stored direction, however many geometries share
    // it.
    if (banned[i] || uses[i] == 0 || topo.arcs[i].size() < 2) continue;
    int colour;
    if (users[i] >= 2) colour = layer.sharedColour;
    else if (uses[i] == 1) colour = layer.singleColour;
    else continue;  // walked twice by one geometry: a seam inside it, no border
    // A negative colour in the layer switches off that class of arcs, for example to take shared
    // borders without the outer edges.
    if (colour < 0) continue;
    out.push_back({topo.arcs[i], colour});
  }
  return out;
}

std::vector<Polyline> TopoRings(const Topology& topo, const std::string& object, int colour) {
  std::vector<Polyline> out;
  // Follows each arc list as a whole, so an arc shared by two polygons is drawn in both rings,
  // unlike in TopoLines.
  ForEachArcList(Object(topo, object), [&](const json& list) {
    if (!list.is_array()) Fail("bad arc list");
    Polyline ring{{}, colour};
    for (const auto& a : list) {
      // Reversed arcs must be turned round here; otherwise an arc's first point would not be the
      // end of the ring so far, and leaving it out would lose a real point.
      const auto pts = ArcPoints(topo, ArcIndex(a));
      // Consecutive arcs share their joining point.
      ring.pts.insert(ring.pts.end(), pts.begin() + (ring.pts.empty() || pts.empty() ? 0 : 1), pts.end());
    }
    if (ring.pts.size() >= 2) out.push_back(std::move(ring));
  });
  return out;
}

bool GeometryBox(const Topology& topo, const std::string& object, const std::string& key, Box& box) {
  std::vector<std::pair<const json*, std::string>> leaves;
  Leaves(Object(topo, object), leaves);
  // Longitudes are measured twice, as given and with negative ones raised by 360, so that a shape
  // on both sides of the date line shows its true width in the second range. The limits start
  // inverted so that the first point replaces them.
  double s = 90, n = -90, w = 1e9, e = -1e9, w360 = 1e9, e360 = -1e9;
  bool any = false;
  for (const auto& [g, id] : leaves) {
    std::string name;
    if (g->contains("properties") && (*g)["properties"].is_object() && (*g)["properties"].contains("name") &&
        (*g)["properties"]["name"].is_string())
      name = (*g)["properties"]["name"].get<std::string>();
    // A leaf counts if either its id or its name property equals key; several matches are merged
    // into one box.
    if (id != key && name != key) continue;
    ForEachArcList(*g, [&](const json& list) {
      if (!list.is_array()) Fail("bad arc list");
      for (const auto& a : list) {
        // The direction of an arc does not matter for its extent, so the stored points are read
        // without a copy.
        for (const Pt& p : topo.arcs[ArcSlot(topo, ArcIndex(a))]) {
          any = true;
          s = std::min(s, p.lat);
          n = std::max(n, p.lat);
          w = std::min(w, p.lon);
          e = std::max(e, p.lon);
          const double l360 = p.lon < 0 ? p.lon + 360 : p.lon;
          w360 = std::min(w360, l360);
          e360 = std::max(e360, l360);
        }
      }
    });
  }
  // Without a match, or when the matches have no points, box is left untouched.
  if (!any) return false;
  box.south = s;
  box.north = n;
  // Takes the narrower of the two ranges. Points at 170 and -170 span 340 degrees as given but 20
  // when read as 170 to 190, so the box runs from 170 to 190. On a tie the plain range wins.
  if (e360 - w360 < e - w) {
    // Crossing the date line: west stays in -180..180, east may pass 180.
    box.west = w360 > 180 ? w360 - 360 : w360;
    box.east = box.west + (e360 - w360);
  } else {
    box.west = w;
    box.east = e;
  }
  return true;
}

std::vector<Polyline> ReadGeoJson(const std::string& text, int colour) {
  std::vector<Polyline> out;
  GeoJsonGeometry(json::parse(text), colour, out);
  return out;
}

// Tells callers at run time whether ReadShapefile can work; in a build without the library that
// function throws for any path.
bool HaveShapefiles() {
#ifdef MAPGEN_HAVE_SHP
  return true;
#else
  return false;
#endif
}

std::vector<Polyline> ReadShapefile(const std::string& path, int colour) {
  std::vector<Polyline> out;
#ifdef MAPGEN_HAVE_SHP
  SHPHandle h = SHPOpen(path.c_str(), "rb");
  if (!h) Fail("cannot open shapefile " + path);
  int count = 0, type = 0;
  SHPGetInfo(h, &count, &type, nullptr, nullptr);
  for (int i = 0; i < count; ++i) {
    SHPObject* o = SHPReadObject(h, i);
    // A record the library cannot read is skipped and the rest of the file is still used.
    if (!o) continue;
    const int n = o->nVertices;
    // Each part is a line of its own, and a record without parts is taken as one run of vertices.
    // With 10 vertices and parts starting at 0 and 6, the lines cover vertices 0-5 and 6-9.
    for (int part = 0; part < std::max(1, o->nParts); ++part) {
      const int from = o->nParts > 0 ? o->panPartStart[part] : 0;
      const int to = o->nParts > part + 1 ? o->panPartStart[part + 1] : n;
      if (from < 0 || to > n || from >= to) continue;
      Polyline p{{}, colour};
      for (int k = from; k < to; ++k) p.pts.push_back({o->padfX[k], o->padfY[k]});
      if (p.pts.size() >= 2) out.push_back(std::move(p));
    }
    // The library allocates each object and leaves freeing it to the caller; the coordinates have
    // been copied into p before this.
    SHPDestroyObject(o);
  }
  SHPClose(h);
#else
  (void)colour;
  Fail("built without shapefile support: " + path);
#endif
  return out;
}

std::vector<Polyline> ReadGmtLines(const std::string& text, int colour) {
  std::vector<Polyline> out;
  Polyline cur{{}, colour};
  // Runs at each ">" line and once more after the loop, since the last segment has no separator
  // behind it.
  auto flush = [&] {
    if (cur.pts.size() >= 2) out.push_back(cur);
    cur.pts.clear();
  };
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and comments do not end a segment; the points after them continue the same line.
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '>') {
      flush();
      continue;
    }
    std::istringstream f(line);
    double lon, lat;
    // Further columns are ignored, but a line that does not begin with two numbers throws, quoting
    // at most 40 characters of it.
    if (!(f >> lon >> lat)) Fail("bad line in GMT dump: " + line.substr(0, 40));
    cur.pts.push_back({lon, lat});
  }
  flush();
  return out;
}

std::string FoldToAscii(const std::string& s) {
  static const char* const kLatin1[64] = {
      "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
      "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "Th", "ss",
      "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
      "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "th", "y"};
  static const char kExtA[] =
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlL"
      "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  // One character for each code point from U+0100 to U+017F, plus the terminating zero. A
  // character added or lost would shift all those after it, and this stops the build.
  static_assert(sizeof(kExtA) == 129);
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    unsigned cp = 0;
    int len = 1;
    // The lead byte gives the length and the top bits, and each following byte adds six more. The
    // bytes C3 A9 give 3 * 64 + 0x29 = 0xE9, which is slot 41 of kLatin1, "e".
    if (c < 0x80) cp = c;
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else { ++i; continue; }  // a stray continuation byte
    // A sequence cut off by the end of the text is dropped, and nothing is read past the end.
    if (i + static_cast<size_t>(len) > s.size()) break;
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // After a broken sequence only the lead byte is passed over, so the character that interrupted
    // it is still read: C3 followed by "A" gives "A".
    i += ok ? static_cast<size_t>(len) : 1;
    if (!ok) continue;
    // Double quotes are left out, and so are control characters and code points that none of these
    // branches covers.
    if (cp >= 0x20 && cp < 0x7F) {
      if (cp != '"') out += static_cast<char>(cp);
    } else if (cp >= 0xC0 && cp <= 0xFF) {
      out += kLatin1[cp - 0xC0];
    } else if (cp >= 0x100 && cp <= 0x17F) {
      out += kExtA[cp - 0x100];
    } else if (cp == 0x2019 || cp == 0x2018) {
      out += '\'';
    } else if (cp == 0x2013 || cp == 0x2014) {
      out += '-';
    }
  }
  return out;
}

std::vector<Place> ReadPlaces(const std::string& text) {
  std::vector<Place> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const auto f = SplitTabs(line);
    // The columns are name, latitude, longitude and optionally population. Lines that do not fit
    // are skipped without an error, which also passes over a heading row.
    if (f.size() < 3) continue;
    Place p;
    if (!ParseNumber(f[1], p.lat) || !ParseNumber(f[2], p.lon)) continue;
    if (p.lat < -90 || p.lat > 90 || p.lon < -180 || p.lon > 180) continue;
    // Reset explicitly, because a failed ParseNumber may have left part of a number behind.
    if (f.size() >= 4 && !ParseNumber(f[3], p.population)) p.population = 0;
    p.name = FoldToAscii(f[0]);
    // A name in a script FoldToAscii has no letters for can end up empty, and such a place could
    // not be labelled.
    if (p.name.empty()) continue;
    out.push_back(std::move(p));
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  // Binary mode delivers the bytes unchanged on each platform; the line readers above remove
  // carriage returns themselves.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot open " + path);
  std::ostringstream s;
  // An empty file sets the fail bit of s, but str() still returns the empty text, so it is not
  // treated as an error.
  s << in.rdbuf();
  return s.str();
}

}  // namespace lork::mapgen
